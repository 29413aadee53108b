#!/usr/bin/env python3
"""Check a Win32 DLL's export and import tables with objdump -p.

    check_exports.py OBJDUMP LIBRARY.dll tst|nf CATALOGUE pei-i386|pei-x86-64 GL46_EXPORTS FIGURES.json

The DLL must be of the build's width; the GL and GLU natives of the DLL's
classes and the disp__ entries must be exported under exactly the names the
catalogue gives them, undecorated; the seven overload names of a GLU family
in the plain build must lead to one address, and GL46's names of the
catalogue's natives to the address of the build's own native (the diagnostic build has a GLU
native per overload, and each GL overload is a native of its own, passing
its element width to the shared body); the natives of class GL46 must be
exported under exactly the generator's names; the names of src/exports.txt must be
exported and nothing beyond them; each count of them is the generator's
figure; and the DLL may import only system libraries, never a GL, GLU or
JAWT library.
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'generator'))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import catalogue as C  # noqa: E402
import exports_list  # noqa: E402
import surface_figures  # noqa: E402

CLASSES = {'tst': 'GLFuncZekJNI', 'nf': 'GLFuncZekJNInf'}
GLU_CLASSES = {'tst': 'GLUFuncZekJNI', 'nf': 'GLUFuncZekJNInf'}
# The C runtime comes with mingw's libraries; everything else is the design's.
ALLOWED_IMPORTS = {'gdi32.dll', 'user32.dll', 'kernel32.dll', 'msvcrt.dll'}
FORBIDDEN_IMPORTS = {'opengl32.dll', 'glu32.dll', 'jawt.dll'}


def tables(dump):
    """Exported name -> RVA, and the imported DLL names."""
    rvas = [int(m.group(1), 16) for m in
            re.finditer(r'^\s*\[\s*\d+\] \+base\[\s*\d+\]\s+([0-9a-f]+) Export RVA', dump, re.M)]
    names = {}
    table = dump.split('[Ordinal/Name Pointer] Table', 1)
    if len(table) == 2:
        for m in re.finditer(r'^\s*\[\s*(\d+)\] (\S+)\s*$', table[1].split('\n\n', 1)[0], re.M):
            names[m.group(2)] = rvas[int(m.group(1))] if int(m.group(1)) < len(rvas) else None
    imports = {m.group(1).lower() for m in re.finditer(r'DLL Name: (\S+)', dump)}
    return names, imports


def expected_names(entries, table, klass, shared):
    """Export name -> the byte overload's name where its overloads share one
    native, else None."""
    out = {'Java_tavoro_%s_%s' % (klass, n): None for n in C.LIBRARY_TEXTS}
    for e in entries:
        if e.table != table:
            continue
        byte = 'Java_tavoro_%s_%s' % (klass, e.native_name())
        for letter in e.letters:
            out['Java_tavoro_%s_%s' % (klass, e.native_name(letter))] = byte if shared and e.overload != '-' else None
    return out


def main():
    objdump, dll, variant, catalogue, file_format, gl46_list, figures_path = sys.argv[1:8]
    figures = surface_figures.read(figures_path)
    klass = CLASSES[variant]
    dump = subprocess.run([objdump, '-p', dll], check=True, capture_output=True, text=True).stdout
    names, imports = tables(dump)
    entries = C.read(catalogue)
    problems = []

    found = re.search(r'file format (\S+)', dump)
    if not found or found.group(1) != file_format:
        problems.append('file format %s, expected %s' % (found.group(1) if found else '?', file_format))

    decorated = sorted(n for n in names if '@' in n or n.startswith('_Java_'))
    if decorated:
        problems.append('%d decorated export names, e.g. %s' % (len(decorated), decorated[:3]))

    def compare(kind, got, want):
        if got != set(want):
            problems.append('%s natives: %d exported, %d expected; missing %s, extra %s' % (
                kind, len(got), len(want), sorted(set(want) - got)[:5], sorted(got - set(want))[:5]))
        for alias, byte in want.items():
            if byte and alias in names and byte in names and names[alias] != names[byte]:
                problems.append('%s does not share the native of %s' % (alias, byte))

    gl = {n for n in names if n.startswith('Java_tavoro_%s_' % klass)}
    compare('GL', gl, expected_names(entries, 'gl', klass, False))
    other = 'Java_tavoro_%s_' % CLASSES['nf' if variant == 'tst' else 'tst']
    if any(n.startswith(other) for n in names):
        problems.append('natives of the other build\'s class %s are exported' % other)

    glu_want = expected_names(entries, 'glu', GLU_CLASSES[variant], variant == 'nf')
    glu_names = {n for n in names if n.startswith('Java_tavoro_GLUFuncZekJNI')}
    compare('GLU', glu_names, glu_want)
    overloads = [n for n in glu_want if '__' in n]
    if variant == 'tst' and len({names.get(n) for n in overloads}) != len(overloads):
        problems.append('the %d GLU overloads do not have a native each' % len(overloads))

    gl46 = {n for n in names if n.startswith('Java_tavoro_GL46_')}
    want_gl46 = exports_list.gl46_names(gl46_list)
    if gl46 != want_gl46:
        problems.append('GL46 natives: %d exported, %d expected; missing %s, extra %s' % (
            len(gl46), len(want_gl46), sorted(want_gl46 - gl46)[:5], sorted(gl46 - want_gl46)[:5]))
    for e in entries:
        if e.table != 'gl':
            continue
        for letter in e.letters:
            own = 'Java_tavoro_%s_%s' % (klass, e.native_name(letter))
            mine = [n for n in ('Java_tavoro_GL46_' + e.native_name(letter), 'Java_tavoro_GL46_' + e.name) if n in names]
            if mine and names[mine[0]] != names.get(own):
                problems.append('%s is not the native of %s' % (mine[0], own))

    for kind, got, key in (('GL', gl, 'gl_class_natives'), ('GLU', glu_names, 'glu_class_natives'),
                           ('GL46', gl46, 'gl46_natives')):
        if len(got) != figures[key]:
            problems.append('%s natives: %d exported, the generator counts %d' % (kind, len(got), figures[key]))
    disp = {n for n in names if n.startswith('disp__')}
    want_disp = {'disp__' + e.name for e in entries}
    if disp != want_disp or len(disp) != figures['dispatch_entries']:
        problems.append('disp__ entries: %d exported, %d expected; missing %s, extra %s' % (
            len(disp), len(want_disp), sorted(want_disp - disp)[:5], sorted(disp - want_disp)[:5]))

    missing = [n for n in exports_list.names() if n not in names]
    if missing:
        problems.append('%d names of src/exports.txt not exported: %s' % (len(missing), missing[:5]))
    extra = exports_list.unlisted(names)
    if extra:
        problems.append('%d exports not in src/exports.txt: %s' % (len(extra), extra[:5]))

    if imports & FORBIDDEN_IMPORTS:
        problems.append('imports %s' % sorted(imports & FORBIDDEN_IMPORTS))
    if imports - ALLOWED_IMPORTS:
        problems.append('imports beyond the system DLLs: %s' % sorted(imports - ALLOWED_IMPORTS))

    print('%s (%s): %d GL export names of %s, %d GLU export names of %s, %d of GL46, %d disp__ exports, imports %s' % (
        os.path.basename(dll), found.group(1) if found else '?', len(gl), klass, len(glu_names),
        GLU_CLASSES[variant], len(gl46), len(disp),
        ', '.join(sorted(imports))))
    for p in problems:
        print('FAIL: ' + p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
