#!/usr/bin/env python3
"""Refresh the prototype and provider columns of functions.cat, the len
column of parameters.cat (with rows for the registry's new commands), and
glu_enums.txt, the constants of GLU's header;
check the enumerant values of pnames.cat.

The catalogue's own columns (table, name, order, array directions, overload
signature, kept pointers) are the project's data and stay as they are; the
C return type, the parameter list and the providing GL version or extension
are read again from the Khronos registry (gl.xml, wgl.xml), GLU's header and
overrides.txt.

The registry read is the repository's copy in catalogue/registry/, described
by its PROVENANCE file; --refresh-registry DIR first replaces that copy with
the gl.xml and wgl.xml of DIR (a newer system copy, taken on purpose).
--check exits 1 when the catalogue or the copy's recorded digests disagree
with the copy.

Run: catalogue/derive.py [--refresh-registry [DIR]] [--glu-h F] [--check]
"""
import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'generator'))
import catalogue  # noqa: E402
import lengths  # noqa: E402


def registry_lens(path):
    """The len attribute of every pointer parameter, by (command, parameter)."""
    root = ET.parse(path).getroot()
    return {(c.find('proto').find('name').text, p.find('name').text): p.get('len')
            for c in root.find('commands') for p in c.findall('param')}


def registry_enums(path):
    root = ET.parse(path).getroot()
    return {e.get('name'): e.get('value') for es in root.findall('enums') for e in es.findall('enum')
            if e.get('api') in (None, 'gl')}


def refresh_parameters(gl_xml, renames, entries):
    """parameters.cat with the registry's len column; the other columns are
    ours.  The catalogue's rows come first; the rows of the registry's other
    commands follow in registry order, a command new to the registry getting
    rows proposed from its prototype and len attributes (no offset form
    until its binding column says so), a command gone from it losing its
    rows."""
    path, pnames = lengths.catalogue_paths(os.path.join(HERE, 'functions.cat'))
    lens = registry_lens(gl_xml)
    rows = lengths.read(path)
    ours = {e.name for e in entries if e.table in ('gl', 'glu')}
    kept = {(r.function, r.parameter): r for r in rows}
    head = []
    for e in entries:
        if e.table == 'gl':
            reg = renames.get(e.name, e.name)
            for p in e.plist:
                if p.is_pointer:
                    row = kept.get((e.name, p.name)) or catalogue_row(e, p, lens.get((reg, p.name)))
                    row.len = lens.get((reg, p.name)) or '-'
                    head.append(row)
        elif e.table == 'glu':
            # GLU gets NULL and any length unless the row says otherwise.
            head += [kept.get((e.name, p.name)) or
                     lengths.Length([e.name, p.name, 'array', p.direction, '-', '-', 'null', '-', e.keeps])
                     for p in e.plist if p.is_array]
    cmds, _ = registry_commands(gl_xml)
    later = []
    for name in registry_names(ET.parse(gl_xml).getroot()):
        if name in ours:
            continue
        proposed = proposed_rows(name, cmds[name][1], lens)
        for p in [catalogue.Param(t) for t in catalogue.split_params(cmds[name][1])]:
            row = kept.get((name, p.name)) or proposed.get(p.name)
            if row:
                row.len = lens.get((name, p.name)) or '-'
                later.append(row)
    enums = registry_enums(gl_xml)
    bad = [n for _, n, v, _ in lengths.read_pnames(pnames) if enums.get(n) != v]
    if bad:
        sys.exit('pnames.cat: values differ from the registry for ' + ', '.join(bad))
    return path, lengths.format(lengths.header(path), head + later)


# What the registry's C types make of a parameter, for the rows of a new command.
STRING_TYPES = ('GLchar', 'GLcharARB')
POINTER_SCALARS = ('GLsync', 'GLeglImageOES', 'GLeglClientBufferEXT', 'GLVULKANPROCNV')
# Of those, the ones GL dereferences and cannot validate: refused without the opt-in.
RAW_POINTERS = ('GLeglImageOES', 'GLeglClientBufferEXT')


def proposed_kind(p):
    if not p.is_pointer:
        if p.base.startswith('GLDEBUGPROC'):
            return 'callback'
        if p.base in RAW_POINTERS:
            return 'raw'
        return 'handle' if p.base in POINTER_SCALARS else 'scalar'
    if p.ctype.startswith('struct'):
        return 'handle'
    if p.base in STRING_TYPES and p.direction == 'in':
        return 'strings' if p.depth == 2 else 'string'
    if p.depth == 2:
        return 'address' if p.direction == 'out' else 'pointers'
    return 'array'


def proposed_size(p, names, len_):
    """The size rule and null column the registry's len attribute gives."""
    # GL takes NULL for the length a text query reports.
    null = 'null' if p.name == 'length' and p.base == 'GLsizei' and p.direction == 'out' else '-'
    if not len_ or len_ == '-':
        return ('any' if p.base != 'void' else 'unknown'), null
    s = len_.replace(' ', '')
    if s.isdigit():
        return s, null
    m = re.match(r'^(\w+)(?:([*/])(\d+))?$', s)
    if m and m.group(1) in names and not names[m.group(1)].is_pointer:
        return (m.group(1) + (' %s %s' % (m.group(2), m.group(3)) if m.group(2) else '')), null
    m = re.match(r'^COMPSIZE\((.*)\)$', s)
    args = m.group(1).split(',') if m else []
    if args == ['format', 'type'] and p.direction == 'in':
        return 'unpack_1d(format, type, 1)', null
    if args[:2] == ['format', 'type'] and 2 < len(args) <= 5:
        dims = len(args) - 2
        return '%s_%dd(%s)' % ('unpack' if p.direction == 'in' else 'pack', dims, ', '.join(args)), null
    if len(args) == 1 and args[0] in names and names[args[0]].base in ('GLsizei', 'GLint', 'GLuint') \
            and not names[args[0]].is_pointer:
        return args[0], null
    if p.base == 'void':
        return 'unknown', null
    return 'any', null


def catalogue_row(e, p, len_):
    """The row of a pointer parameter new to the catalogue: its arrays
    column gives the direction."""
    ptrs = [q.name for q in e.plist if q.is_pointer]
    p.direction = e.arrays.split(',')[ptrs.index(p.name)] if e.arrays != '-' else 'in'
    size, null = proposed_size(p, {q.name: q for q in e.plist}, len_)
    return lengths.Length([e.name, p.name, 'array', p.direction, '-', size, null, '-', '-'])


def proposed_rows(name, params, lens):
    ps = [catalogue.Param(t) for t in catalogue.split_params(params)]
    for p in ps:
        if p.is_pointer:
            p.direction = 'in' if 'const' in p.ctype else 'out'
    names = {p.name: p for p in ps}
    out = {}
    for p in ps:
        kind = proposed_kind(p)
        if kind == 'scalar':
            continue
        size, null = proposed_size(p, names, lens.get((name, p.name))) if kind not in ('handle', 'raw', 'callback') \
            else ('-', '-')
        out[p.name] = lengths.Length([name, p.name, kind, p.direction or '-', '-', size, null, '-', '-'])
    if any(r.kind == 'strings' for r in out.values()) and 'length' in out:
        # The lengths beside a String[]: read with the strings.
        out['length'].kind = 'lengths'
    return out


def registry_names(root):
    """Every command a GL version or a GL extension requires, in registry order."""
    want = set()
    for f in root.iter('feature'):
        if f.get('api') == 'gl':
            for r in f.findall('require'):
                want.update(c.get('name') for c in r.findall('command'))
    for x in root.find('extensions'):
        if {'gl', 'glcore'} & set(x.get('supported', '').split('|')):
            for r in x.findall('require'):
                if r.get('api') in (None, 'gl', 'glcore'):
                    want.update(c.get('name') for c in r.findall('command'))
    return [c.find('proto').find('name').text for c in root.find('commands')
            if c.find('proto').find('name').text in want]


def gl_providers(root):
    """The GL versions and extensions offering each command."""
    prov = {}
    for f in root.iter('feature'):
        if f.get('api') == 'gl':
            for r in f.findall('require'):
                for c in r.findall('command'):
                    prov.setdefault(c.get('name'), []).append(f.get('name'))
    for x in root.find('extensions'):
        if {'gl', 'glcore'} & set(x.get('supported', '').split('|')):
            for r in x.findall('require'):
                for c in r.findall('command'):
                    lst = prov.setdefault(c.get('name'), [])
                    if x.get('name') not in lst:
                        lst.append(x.get('name'))
    return prov


def registry_commands(path):
    root = ET.parse(path).getroot()
    cmds = {}
    for c in root.find('commands'):
        proto = c.find('proto')
        name = proto.find('name').text
        ret = ''.join(proto.itertext())[:-len(name)].strip()
        params = []
        for p in c.findall('param'):
            pname = p.find('name').text
            text = ' '.join(''.join(p.itertext()).split())
            params.append(text)
        cmds[name] = (normalise(ret), ', '.join(normalise(p) for p in params))
    providers = {}
    for f in root.findall('feature'):
        if f.get('api') not in ('gl', 'wgl'):
            continue
        for r in f.findall('require'):
            for c in r.findall('command'):
                providers.setdefault(c.get('name'), []).append(f.get('name'))
    for e in root.find('extensions'):
        supported = e.get('supported', '').split('|')
        if 'gl' not in supported and 'wgl' not in supported:
            continue
        for r in e.findall('require'):
            for c in r.findall('command'):
                lst = providers.setdefault(c.get('name'), [])
                if e.get('name') not in lst:
                    lst.append(e.get('name'))
    return cmds, providers


def normalise(t):
    t = ' '.join(t.split())
    t = re.sub(r'\s*\*\s*', ' *', t).replace('* *', '**').replace('*const*', '*const *')
    return t.replace(' *const *', ' *const*').strip()


def glu_commands(path):
    cmds = {}
    text = open(path).read()
    for m in re.finditer(r'GLAPI\s+(.+?)\s+GLAPIENTRY\s+(glu\w+)\s*\(([^)]*)\)\s*;', text):
        ret, name, params = m.groups()
        params = ', '.join(normalise(p) for p in params.split(',')) if params.strip() not in ('', 'void') else ''
        cmds[name] = (normalise(ret), params)
    return cmds


GLU_ENUMS_HEADER = """\
# Every constant GLU's header defines, in the header's order: name, value and
# the header's group (the comment above it; - outside the groups).
# Written by derive.py from the header; tavoro.GLUEnum is generated from it.
"""


def glu_constants(path):
    """(name, value text, group) of every GLU_ macro with a number for its value."""
    out, group = [], '-'
    for line in open(path):
        m = re.match(r'/\* (\w+) \*/$', line.strip())
        if m:
            group = m.group(1)
        elif line.startswith('/****'):
            group = '-'
        m = re.match(r'#define\s+(GLU_\w+)\s+([0-9][0-9.eE+-]*)\s*$', line)
        if m:
            out.append(m.groups() + (group,))
    return out


REGISTRY_FILES = ('gl.xml', 'wgl.xml')
PROVENANCE = os.path.join(catalogue.REGISTRY, 'PROVENANCE')
PROVENANCE_HEADER = """\
# Where catalogue/registry/ comes from. Written by catalogue/derive.py
# --refresh-registry; the build, the generator and the tests read only this
# copy, and derive.py --check holds the files to the digests below.
"""


def digest(path):
    return hashlib.sha256(open(path, 'rb').read()).hexdigest()


def package_version(path):
    """The Debian package and version that installed a file, or '-'."""
    try:
        owner = subprocess.run(['dpkg-query', '-S', path], capture_output=True, text=True, check=True)
        package = owner.stdout.split(':')[0].strip()
        version = subprocess.run(['dpkg-query', '-W', '-f=${Version}', package], capture_output=True, text=True,
                                 check=True)
        return '%s %s' % (package, version.stdout.strip())
    except (OSError, subprocess.CalledProcessError):
        return '-'


def read_provenance():
    facts = {}
    for line in open(PROVENANCE):
        if line.strip() and not line.startswith('#'):
            key, _, value = line.partition(':')
            facts[key.strip()] = value.strip()
    return facts


def refresh_registry(source):
    """Copies the registry files of `source` into the repository and records
    where they came from."""
    os.makedirs(catalogue.REGISTRY, exist_ok=True)
    for name in REGISTRY_FILES:
        shutil.copyfile(os.path.join(source, name), os.path.join(catalogue.REGISTRY, name))
    package = package_version(os.path.join(source, 'gl.xml'))
    snapshot = re.search(r'git(\d{4})(\d{2})(\d{2})', package)
    lines = ['source: %s' % os.path.abspath(source),
             'package: %s' % package,
             'revision: %s' % ('the registry as of %s-%s-%s' % snapshot.groups() if snapshot else '-'),
             'upstream: the Khronos OpenGL registry (https://github.com/KhronosGroup/OpenGL-Registry)']
    lines += ['sha256 %s: %s' % (n, digest(os.path.join(catalogue.REGISTRY, n))) for n in REGISTRY_FILES]
    open(PROVENANCE, 'w').write(PROVENANCE_HEADER + '\n'.join(lines) + '\n')


def steps_name_commands(gl_xml, entries):
    """Every row of commands.cat names a function of the catalogue or a
    command of the registry."""
    cmds, _ = registry_commands(gl_xml)
    known = set(cmds) | {e.name for e in entries}
    stale = [n for n in catalogue.command_steps(os.path.join(HERE, 'functions.cat')) if n not in known]
    for n in stale:
        print('derive.py: commands.cat names %s, which the registry lacks' % n, file=sys.stderr)
    return not stale


def registry_digests_hold():
    facts = read_provenance()
    bad = [n for n in REGISTRY_FILES if facts.get('sha256 ' + n) != digest(os.path.join(catalogue.REGISTRY, n))]
    for n in bad:
        print('derive.py: catalogue/registry/%s differs from its digest in PROVENANCE' % n, file=sys.stderr)
    return not bad


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--refresh-registry', nargs='?', const='/usr/share/khronos-api', metavar='DIR',
                    help='replace the repository copy of the registry with the one in DIR first')
    ap.add_argument('--glu-h', default='/usr/include/GL/glu.h')
    ap.add_argument('--check', action='store_true', help='exit 1 when the file would change')
    a = ap.parse_args()
    if a.refresh_registry:
        refresh_registry(a.refresh_registry)
    a.gl_xml, a.wgl_xml = catalogue.GL_XML, catalogue.WGL_XML
    gl, glprov = registry_commands(a.gl_xml)
    wgl, wglprov = registry_commands(a.wgl_xml)
    glu = glu_commands(a.glu_h)
    renames, overrides = {}, {}
    for line in open(os.path.join(HERE, 'overrides.txt')):
        line = line.strip()
        if not line or line.startswith('#'):
            continue
        if line.startswith('@rename-from-registry'):
            _, ours, theirs = line.split()
            renames[ours] = theirs
            continue
        name, ret, params, prov = [f.strip() for f in line.split('|')]
        overrides[name] = (ret, params, prov)
    path = os.path.join(HERE, 'functions.cat')
    entries = catalogue.read(path)
    for e in entries:
        if e.name in overrides:
            e.ret, e.params, prov = overrides[e.name]
            e.provider = prov
            continue
        if e.table == 'glu':
            e.ret, e.params = glu[e.name]
            e.provider = 'GLU'
            continue
        src, prov = (gl, glprov) if e.table == 'gl' else (wgl, wglprov)
        reg = renames.get(e.name, e.name)
        e.ret, e.params = src[reg]
        e.provider = ' '.join(prov.get(reg, [])) or '-'
    lengths_path, lengths_text = refresh_parameters(a.gl_xml, renames, entries)
    outputs = {path: catalogue.format(entries),
               lengths_path: lengths_text,
               os.path.join(HERE, 'glu_enums.txt'): GLU_ENUMS_HEADER + ''.join(
                   '%s %s %s\n' % c for c in glu_constants(a.glu_h))}
    if a.check:
        stale = [p for p, t in outputs.items() if not os.path.exists(p) or open(p).read() != t]
        for p in stale:
            print('derive.py: %s disagrees with the registry copy' % os.path.relpath(p), file=sys.stderr)
        sys.exit(0 if registry_digests_hold() and steps_name_commands(a.gl_xml, entries) and not stale else 1)
    for p, t in outputs.items():
        open(p, 'w').write(t)


if __name__ == '__main__':
    main()
