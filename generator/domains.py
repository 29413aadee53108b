"""Argument domains: the values each scalar parameter of a command may take
(catalogue/domains.cat and the rules over the registry's types below), as
one pure check per command (src/gl/generated/gl_domains.h, over the
functions of src/jni/args/arg_domains.h) and the one line of each native
that calls it before GL is.

A fact is (parameter, rule, arguments):

    nonneg              0 or more
    length              -1 (up to the terminator) or more
    object              not 0
    index(LIMIT)        0 up to LIMIT, exclusive
    range(COUNT,LIMIT)  first 0 or more, first + COUNT up to LIMIT
    unit                GL_TEXTURE0 + i, i below the context's texture units
    texture_target      an enum of a texture target or its proxy
    advertised          a pname that only extensions define, of one the context
                        advertises (GL is asked only for such a pname)
    offset(SIZE)        0 or more, offset + SIZE not past the largest offset
    any                 no rule (a count whose negative value GL gives a meaning)

LIMIT is a field of DomainLimits (the context's, queried once), nv_attribs
(NV_vertex_program's 16) or int (the sum must not wrap as GL adds it).

Rules over the registry's types, for every GL command unless its rows say
otherwise: a GLsizei or GLsizeiptr value is nonneg; a GLintptr offset
beside the one GLsizeiptr of its command is offset(that size)."""
import fnmatch
import os
import re
import xml.etree.ElementTree as ET

import catalogue as C

SIZE_TYPES = ('GLsizei', 'GLsizeiptr', 'GLsizeiptrARB')
OFFSET_TYPES = ('GLintptr', 'GLintptrARB')
LIMITS = {'vertex_attribs': 'l.vertex_attribs', 'texture_units': 'l.texture_units', 'image_units': 'l.image_units',
          'texture_levels': 'l.texture_levels', 'texture_coords': 'l.texture_coords',
          'viewports': 'l.viewports', 'nv_attribs': 'DOMAIN_NV_ATTRIBS', 'int': 'DOMAIN_INT_MAX'}
RULES = ('nonneg', 'length', 'object', 'index', 'range', 'unit', 'offset', 'texture_target', 'advertised', 'any')
HEADER = 'src/gl/generated/gl_domains.h'


class Fact:
    def __init__(self, param, rule, args=()):
        self.param, self.rule, self.args = param, rule, tuple(args)

    @property
    def uses_limits(self):
        return self.rule == 'unit' or any(a in LIMITS and LIMITS[a].startswith('l.') for a in self.args)

    def check(self):
        """The C++ expression of the rule's status."""
        v, name = C.cname(self.param), '"%s"' % self.param
        a = [LIMITS.get(x, C.cname(x)) for x in self.args]
        if self.rule in ('nonneg', 'length', 'object', 'texture_target'):
            return 'domain_%s(%s, %s)' % (self.rule, v, name)
        if self.rule == 'index':
            return 'domain_index(%s, %s, %s)' % (v, a[0], name)
        if self.rule == 'range':
            return 'domain_range(%s, %s, %s, %s)' % (v, a[0], a[1], name)
        if self.rule == 'unit':
            return 'domain_unit(%s, l.texture_units, %s)' % (v, name)
        if self.rule == 'offset':
            return 'domain_offset(%s, %s, %s)' % (v, a[0], name)
        if self.rule == 'advertised':
            return 'domain_pname(%s_offered, %s, %s)' % (v, v, name)
        raise ValueError(self.rule)


def read_table(path):
    """(command pattern, parameter, rule, arguments) of every row."""
    rows = []
    for line in open(path):
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        fields = [f.strip() for f in line.split('|')]
        if len(fields) != 3:
            raise ValueError('domains.cat: bad line ' + line)
        m = re.match(r'^(\w+)(?:\(([\w, ]*)\))?$', fields[2])
        if not m or m.group(1) not in RULES:
            raise ValueError('domains.cat: bad rule ' + line)
        args = [x.strip() for x in m.group(2).split(',')] if m.group(2) else []
        rows.append((fields[0], fields[1], m.group(1), args))
    return rows


def type_facts(params):
    """The rules over the registry's types."""
    scalars = [p for p in params if not p.is_pointer]
    sizes = [p for p in scalars if p.base in SIZE_TYPES]
    facts = {p.name: Fact(p.name, 'nonneg') for p in sizes}
    wide = [p for p in sizes if p.base != 'GLsizei']
    for p in scalars:
        if p.base in OFFSET_TYPES and p.name.lower().endswith('offset') and len(wide) == 1:
            facts[p.name] = Fact(p.name, 'offset', (wide[0].name,))
    return facts


# command name -> its facts, in parameter order (load() fills it).
FACTS = {}


def load(path, commands):
    """The facts of every command (entries of the catalogue and the
    registry's other commands: name, plist, table)."""
    rows = read_table(path)
    FACTS.clear()
    for c in commands:
        params = c.plist
        names = {p.name for p in params if not p.is_pointer}
        facts = type_facts(params) if c.table != 'glu' else {}
        for pattern, param, rule, args in rows:
            takes = all(a in LIMITS or a in names for a in args)
            if param in names and takes and fnmatch.fnmatchcase(c.name, pattern):
                facts[param] = Fact(param, rule, args)
        order = [p.name for p in params]
        kept = [facts[n] for n in order if n in facts and facts[n].rule != 'any']
        if kept:
            FACTS[c.name] = kept
    return FACTS


def _used(facts):
    names = []
    for f in facts:
        for n in (f.param,) + tuple(a for a in f.args if a not in LIMITS):
            if n not in names:
                names.append(n)
    return names


def check_function(name, facts, order):
    """The pure check of one command: its values as int64_t in, a status out."""
    used = sorted(_used(facts), key=order.index)
    limits = any(f.uses_limits for f in facts)
    params = (['const DomainLimits &l'] if limits else []) + ['int64_t %s' % C.cname(n) for n in used] + \
        ['bool %s_offered' % C.cname(f.param) for f in facts if f.rule == 'advertised']
    checks = ',\n                        '.join(f.check() for f in facts)
    return 'inline ArgStatus domains_%s(%s)\n{\n    return domain_first(%s);\n}\n' % (name, ', '.join(params), checks)


def java_file(commands):
    """For the tests: a value inside each parameter's domain, by command and
    parameter position."""
    rows = []
    for c in commands:
        order = [p.name for p in c.plist]
        for f in FACTS.get(c.name, ()):
            # The values every context takes, and one of them (0 reads
            # nothing through the arrays the value sizes).
            low, high, value = {'unit': (0x84C0, 0x84C7, 0x84C2), 'object': (1, 2 ** 31 - 1, 2),
                                'texture_target': (0x0DE1, 0x0DE1, 0x0DE1),
                                'length': (-1, 2 ** 31 - 1, 0), 'index': (0, 7, 0), 'offset': (0, 2 ** 32, 0),
                                'range': (0, 3, 0)}.get(f.rule, (0, 2 ** 31 - 1, 0))
            rows.append('        put("%s:%d", %dL, %dL, %dL);' % (c.name, order.index(f.param), low, high, value))
    return {JAVA: JAVA_TEXT % '\n'.join(rows)}


JAVA = 'tests/java/generated/tavoro/test/Domains.java'
JAVA_TEXT = """// Written by generator/domains.py from catalogue/domains.cat. Do not edit.
package tavoro.test;

import java.util.HashMap;
import java.util.Map;

/** Values inside the domain of each parameter that has one, for the tests that pass made-up arguments. */
public final class Domains {
    private static final Map<String, long[]> INSIDE = new HashMap<>();

    private Domains() {
    }

    private static void put(String key, long low, long high, long value) {
        INSIDE.put(key, new long[] {low, high, value});
    }

    /** The value where it lies inside the domain of parameter {@code index} (its position in GL's prototype)
     * of {@code command} in every context, else one that does, of the value's type. */
    public static Object inside(String command, int index, Object value) {
        long[] d = INSIDE.get(command + ":" + index);
        if (d == null || !(value instanceof Number))
            return value;
        long given = ((Number) value).longValue();
        if (given >= d[0] && given <= d[1])
            return value;
        Long v = d[2];
        if (value instanceof Long)
            return v;
        if (value instanceof Short)
            return v.shortValue();
        if (value instanceof Byte)
            return v.byteValue();
        return v.intValue();
    }

    static {
%s
    }
}
"""


def header_file(commands):
    """The pure checks of every command with facts."""
    fns = []
    seen = set()
    for c in commands:
        if c.name in FACTS and c.name not in seen:
            seen.add(c.name)
            fns.append(check_function(c.name, FACTS[c.name], [p.name for p in c.plist]))
    text = ('// Written by generator/domains.py from catalogue/domains.cat and the registry. Do not edit.\n'
            '// Each command\'s domain rules as one pure check (no JNIEnv): its\n'
            '// scalar arguments as Java passed them, widened to int64_t.\n'
            '#pragma once\n\n#include <stdint.h>\n\n#include "gl/domain_limits.h"\n#include "gl/pname_offers.h"\n'
            '#include "jni/args/arg_domains.h"\n\n')
    return dict({HEADER: text + '\n'.join(fns), PNAMES: pname_file()}, **java_file(commands))


PNAMES = 'src/gl/generated/pname_extensions.cpp'


def extension_only_values(gl_xml):
    """value -> the extensions whose enums have it, for the values no GL
    version has."""
    root = ET.parse(gl_xml).getroot()
    values = {}
    for enums in root.iter('enums'):
        for e in enums.findall('enum'):
            if e.get('api') in (None, 'gl'):
                try:
                    values.setdefault(e.get('name'), int(e.get('value'), 0))
                except ValueError:
                    pass
    versioned, by_extension = set(), {}
    for f in root.iter('feature'):
        if f.get('api') == 'gl':
            for r in f.iter('require'):
                versioned.update(values[e.get('name')] for e in r.iter('enum') if e.get('name') in values)
    for x in root.iter('extension'):
        if 'gl' not in (x.get('supported') or '').split('|'):
            continue
        for r in x.iter('require'):
            if r.get('api') not in (None, 'gl'):
                continue
            for e in r.iter('enum'):
                v = values.get(e.get('name'))
                if v is not None:
                    by_extension.setdefault(v, [])
                    if x.get('name') not in by_extension[v]:
                        by_extension[v].append(x.get('name'))
    return {v: xs for v, xs in by_extension.items() if v not in versioned and 0 < v < 2 ** 31}


def pname_file():
    cases = []
    for v, xs in sorted(extension_only_values(C.GL_XML).items()):
        cases.append('    case 0x%X: {\n        static const char *const x[] = {%s, nullptr};\n        return x;\n    }' % (
            v, ', '.join('"%s"' % x for x in xs)))
    return ('// Written by generator/domains.py from the registry. Do not edit.\n'
            '#include "gl/pname_offers.h"\n\n'
            'const char *const *pname_extensions(int64_t pname)\n{\n    switch (pname) {\n%s\n    default:\n'
            '        return nullptr;\n    }\n}\n' % '\n'.join(cases))


def native_lines(name, plist, neutral, guard='', given=None):
    """The one check of a native before GL is called: its arguments by the
    native's C names; `guard` a condition that must hold first (the entry
    loaded); `given`, the parameters a form takes where it fixes the others
    (none then: the form's own values are inside their domains)."""
    facts = FACTS.get(name)
    if not facts or (given is not None and not set(_used(facts)) <= set(given)):
        return []
    order = [p.name for p in plist]
    args = ', '.join(['int64_t(%s)' % C.cname(n) for n in sorted(_used(facts), key=order.index)] +
                     ['pname_offered(%s)' % C.cname(f.param) for f in facts if f.rule == 'advertised'])
    if any(f.uses_limits for f in facts):
        # The least limits first, the context's only for a value past them.
        call = 'domain_pass(env, "%s", [&](const DomainLimits &l) { return domains_%s(l, %s); })' % (name, name, args)
    else:
        call = 'arg_pass(env, "%s", domains_%s(%s))' % (name, name, args)
    return ['    if (%s!%s)' % (guard + ' && ' if guard else '', call), '        return%s;' % neutral]


def entry_lines(name, plist):
    """The same check in a C entry point, which has no JNIEnv: a failed one
    recorded for its caller; a value past the least limits the context's
    own may allow goes to the JNI native, which asks the context."""
    facts = FACTS.get(name)
    if not facts:
        return []
    order = [p.name for p in plist]
    args = ', '.join(['int64_t(%s)' % C.cname(n) for n in sorted(_used(facts), key=order.index)] +
                     ['pname_offered(%s)' % C.cname(f.param) for f in facts if f.rule == 'advertised'])
    limited = any(f.uses_limits for f in facts)
    lines = ['    {', '        const ArgStatus ds = domains_%s(%s%s);' % (name, 'DomainLimits(), ' if limited else '', args),
             '        if (!ds.ok())']
    if limited:
        lines += ['            return ds.rule == DomainRule::Index || ds.rule == DomainRule::Range ||',
                  '                           ds.rule == DomainRule::Unit ? FFM_JNI : ffm_refuse("%s", ds);' % name]
    else:
        lines.append('            return ffm_refuse("%s", ds);' % name)
    return lines + ['    }']


def inside(name, param, n):
    """A value of the parameter's domain, different for each `n` (C), or
    None where it has no rule: what a test passes to see it forwarded."""
    fact = next((f for f in FACTS.get(name, ()) if f.param == param), None)
    if fact is None:
        return None
    if fact.rule == 'unit':
        return 'static_cast<jint>(0x%X)' % (0x84C0 + n % 8)
    if fact.rule == 'texture_target':
        return 'static_cast<jint>(0x0DE1)'
    if fact.rule in ('index', 'range'):
        return 'static_cast<jint>(%d)' % (n % 7)
    return 'static_cast<jint>(%d)' % (1 + n % 100000)


def has_facts(name):
    return name in FACTS


def table_path(catalogue_path):
    return os.path.join(os.path.dirname(catalogue_path), 'domains.cat')
