"""The command model: every command of every surface as one record, built
once from the pinned registry and the project's own tables.

    entries    the catalogue's functions (functions.cat), GL, GLU and WGL in
               table order; each GL entry carries `lengths`, its pointer
               parameters' rows of the parameter table
    commands   the registry's other GL commands (class GL46), each with
               `kinds` and `rules` from its parameters' rows
    table      every row of catalogue/parameters.cat
    pnames     catalogue/pnames.cat
    glu_rules  the GLU arrays' rules, from their rows
    domains    the values each command's scalar parameters may take
               (catalogue/domains.cat and the rules over types)
    steps      the later commands' steps beyond their parameters
               (catalogue/commands.cat: hand-written, draws and how their
               vertices are known, divisor setters, vertex array binds)

Every emitter reads the model; none reads a catalogue file itself."""
import os

import catalogue as C
import domains
import gl46
import glu
import lengths as L


class Model:
    def __init__(self, catalogue_path):
        self.catalogue_path = catalogue_path
        self.entries = C.read(catalogue_path)
        self.table_path, pnames_path = L.catalogue_paths(catalogue_path)
        self.pnames = L.read_pnames(pnames_path)
        self.table = L.read(self.table_path)
        rules = L.by_parameter(self.table, self.entries, self.pnames)
        for e in self.entries:
            e.lengths = {p.name: rules[(e.name, p.name)] for p in e.plist if p.is_pointer} if e.table == 'gl' else {}
        self.glu_rules = glu.read_rules(self.table_path)
        self.glu_constants_path = os.path.join(os.path.dirname(catalogue_path), 'glu_enums.txt')
        self.registry = C.GL_XML
        self.steps = gl46.STEPS
        self.commands = gl46.build(self.registry, self.entries, self.table)
        self.domains = domains.load(domains.table_path(catalogue_path),
                                    [e for e in self.entries if e.table in ('gl', 'glu')] + self.commands)

    def surface(self, table):
        """The catalogue's entries of one table: gl, glu or wgl."""
        return [e for e in self.entries if e.table == table]


def load(catalogue_path=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'catalogue',
                                     'functions.cat')):
    return Model(catalogue_path)
