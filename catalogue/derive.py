#!/usr/bin/env python3
"""Refresh the prototype and provider columns of functions.cat, the len
column of lengths.cat, and glu_enums.txt, the constants of GLU's header;
check the enumerant values of pnames.cat.

The catalogue's own columns (table, name, order, array directions, overload
signature, kept pointers) are the project's data and stay as they are; the
C return type, the parameter list and the providing GL version or extension
are read again from the Khronos registry (gl.xml, wgl.xml), GLU's header and
overrides.txt.  Run: catalogue/derive.py [--gl-xml F] [--wgl-xml F] [--glu-h F]
"""
import argparse
import os
import re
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


def refresh_lengths(gl_xml, renames):
    """lengths.cat with the registry's len column; its other columns are ours."""
    path, pnames = lengths.catalogue_paths(os.path.join(HERE, 'functions.cat'))
    lens = registry_lens(gl_xml)
    rows = lengths.read(path)
    for r in rows:
        r.len = lens.get((renames.get(r.function, r.function), r.parameter)) or '-'
    enums = registry_enums(gl_xml)
    bad = [n for _, n, v, _ in lengths.read_pnames(pnames) if enums.get(n) != v]
    if bad:
        sys.exit('pnames.cat: values differ from the registry for ' + ', '.join(bad))
    return path, lengths.format(lengths.header(path), rows)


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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--gl-xml', default='/usr/share/khronos-api/gl.xml')
    ap.add_argument('--wgl-xml', default='/usr/share/khronos-api/wgl.xml')
    ap.add_argument('--glu-h', default='/usr/include/GL/glu.h')
    ap.add_argument('--check', action='store_true', help='exit 1 when the file would change')
    a = ap.parse_args()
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
    lengths_path, lengths_text = refresh_lengths(a.gl_xml, renames)
    outputs = {path: catalogue.format(entries),
               lengths_path: lengths_text,
               os.path.join(HERE, 'glu_enums.txt'): GLU_ENUMS_HEADER + ''.join(
                   '%s %s %s\n' % c for c in glu_constants(a.glu_h))}
    if a.check:
        sys.exit(0 if all(os.path.exists(p) and open(p).read() == t for p, t in outputs.items()) else 1)
    for p, t in outputs.items():
        open(p, 'w').write(t)


if __name__ == '__main__':
    main()
