#!/usr/bin/env python3
"""Checks the dynamic exports of both deliverables against the catalogue: the
dispatch entries, the GL and GLU natives of the build's classes, the shared
address of the GLU overloads that are one function; the natives of class
GL46, the same names in both builds, those of the catalogue's functions at
the address of the build's own native; and the names of src/exports.txt,
which Java and other native code call, and nothing else. Each count of them
is the generator's figure (FIGURES.json).

    exports_check.py CATALOGUE LIBDIR GL46_EXPORTS FIGURES.json
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'generator'))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue as C  # noqa: E402
import exports_list  # noqa: E402
import surface_figures  # noqa: E402

entries = C.read(sys.argv[1])
libdir = sys.argv[2]
GL46 = exports_list.gl46_names(sys.argv[3])
# GL46's C entry points, listed beside its natives.
ENTRIES = exports_list.gl46_names(os.path.join(os.path.dirname(sys.argv[3]), 'gl46_entries.txt'))
F = surface_figures.read(sys.argv[4])
# A GL46 name of a catalogue native and the native it shares: GL46's long
# name of a function with a buffer form, else the same short name.
GL46_PREFIX = 'Java_tavoro_GL46_'

HAND_WRITTEN = exports_list.names()


def gl_exports(klass):
    names = {'Java_tavoro_%s_%s' % (klass, n) for n in C.LIBRARY_TEXTS}
    return names | {'Java_tavoro_%s_%s' % (klass, e.native_name(letter))
                    for e in entries if e.table == 'gl' for letter in e.letters}


def glu_exports(klass):
    """Export name -> the family it belongs to (None for single natives)."""
    names = {'Java_tavoro_%s_%s' % (klass, n): None for n in C.LIBRARY_TEXTS}
    for e in entries:
        if e.table == 'glu':
            for letter in e.letters:
                names['Java_tavoro_%s_%s' % (klass, e.native_name(letter))] = e.name if e.overload != '-' else None
    return names


def addresses(path):
    out = subprocess.run(['nm', '-D', '--defined-only', path], capture_output=True, text=True, check=True).stdout
    return {line.split()[-1]: line.split()[0] for line in out.splitlines() if line.strip()}


def exports(path):
    out = subprocess.run(['nm', '-D', '--defined-only', path], capture_output=True, text=True, check=True).stdout
    return {line.split()[-1] for line in out.splitlines() if line.strip()}


failures = []
BUILDS = (('tst', 'GLFuncZekJNI', 'GLFuncZekJNInf', 'GLUFuncZekJNI', 7),
          ('nf', 'GLFuncZekJNInf', 'GLFuncZekJNI', 'GLUFuncZekJNInf', 1))
for variant, klass, other, glu_klass, family_addresses in BUILDS:
    syms = exports(os.path.join(libdir, 'libTavoroZekTvoJNI13%s.so' % variant))
    addr = addresses(os.path.join(libdir, 'libTavoroZekTvoJNI13%s.so' % variant))
    disp = {s for s in syms if s.startswith('disp__')}
    want_disp = {'disp__' + e.name for e in entries}
    if disp != want_disp or len(disp) != F['dispatch_entries']:
        failures.append('%s: %d disp__ exports, missing %s, extra %s' % (
            variant, len(disp), sorted(want_disp - disp)[:5], sorted(disp - want_disp)[:5]))
    for name in HAND_WRITTEN:
        if name not in syms:
            failures.append('%s: %s is not exported' % (variant, name))
    extra = exports_list.unlisted(syms)
    if extra:
        failures.append('%s: %d exports not in src/exports.txt: %s' % (variant, len(extra), extra[:5]))
    natives = {s for s in syms if s.startswith('Java_tavoro_%s_' % klass)}
    want = gl_exports(klass)
    if natives != want or len(natives) != F['gl_class_natives']:
        failures.append('%s: %d GL natives, missing %s, extra %s' % (
            variant, len(natives), sorted(want - natives)[:5], sorted(natives - want)[:5]))
    if any(s.startswith('Java_tavoro_%s_' % other) for s in syms):
        failures.append('%s exports natives of class %s' % (variant, other))
    # The diagnostic build has a native per GLU overload (copy reports of its
    # own), the plain build one per family.
    want_glu = glu_exports(glu_klass)
    glu_natives = {s for s in syms if s.startswith('Java_tavoro_GLUFuncZekJNI')}
    if glu_natives != set(want_glu) or len(glu_natives) != F['glu_class_natives']:
        failures.append('%s: %d GLU natives, missing %s, extra %s' % (
            variant, len(glu_natives), sorted(set(want_glu) - glu_natives)[:5], sorted(glu_natives - set(want_glu))[:5]))
    families = {}
    for name, family in want_glu.items():
        if family:
            families.setdefault(family, set()).add(addr.get(name))
    if len(families) != F['glu_families']:
        failures.append('%s: %d GLU families exported, the generator counted %d' % (
            variant, len(families), F['glu_families']))
    for family, addrs in sorted(families.items()):
        if len(addrs) != family_addresses:
            failures.append('%s: the overloads of %s have %d addresses, not %d' % (
                variant, family, len(addrs), family_addresses))
    gl46 = {s for s in syms if s.startswith(GL46_PREFIX)}
    if gl46 != GL46 or len(gl46) != F['gl46_natives']:
        failures.append('%s: %d GL46 natives, missing %s, extra %s' % (
            variant, len(gl46), sorted(GL46 - gl46)[:5], sorted(gl46 - GL46)[:5]))
    entry_points = {s for s in syms if s.startswith('tavoro_gl46_')}
    if entry_points != ENTRIES:
        failures.append('%s: %d GL46 entry points, missing %s, extra %s' % (
            variant, len(entry_points), sorted(ENTRIES - entry_points)[:5], sorted(entry_points - ENTRIES)[:5]))
    shared = java_written = 0
    for e in entries:
        if e.table != 'gl':
            continue
        for letter in e.letters:
            own = 'Java_tavoro_%s_%s' % (klass, e.native_name(letter))
            mine = [n for n in (GL46_PREFIX + e.native_name(letter), GL46_PREFIX + e.name) if n in addr]
            mine += [n for n in addr if n.startswith(GL46_PREFIX + e.name + '__') and '_3' in n
                     and e.overload == '-' and 'java_nio' not in n]
            # An array form GL46 writes in Java calls the offset form's pinning native (or scratch memory).
            pinned = [n for n in addr if n == GL46_PREFIX + 'n%sPinned' % e.name.replace('_', '_1') or
                      n.startswith(GL46_PREFIX + 'n%sPinned__' % e.name.replace('_', '_1'))]
            if not mine and pinned:
                java_written += 1
                continue
            if not mine or any(addr[n] != addr[own] for n in mine[:1]):
                failures.append('%s: GL46 has no alias of %s' % (variant, own))
            else:
                shared += 1
    if shared + java_written != F['gl_export_names']:
        failures.append('%s: %d of GL46\'s names share a native of class %s and %d are written in Java, not %d' % (
            variant, shared, klass, java_written, F['gl_export_names']))
    print('%s: %d disp__ entries, %d GL natives of class %s, %d GLU natives of class %s in %d families, '
          '%d GL46 natives (%d of them the catalogue\'s natives)' % (
              variant, len(disp), len(natives), klass, len(glu_natives), glu_klass, len(families), len(gl46), shared))

if failures:
    print('\n'.join(failures))
    sys.exit(1)
