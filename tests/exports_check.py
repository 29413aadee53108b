#!/usr/bin/env python3
"""Checks the dynamic exports of both deliverables against the catalogue."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'generator'))
import catalogue as C  # noqa: E402

entries = C.read(sys.argv[1])
libdir = sys.argv[2]

LOADER = ['JNI_OnLoad', 'JNI_OnUnload', 'loadGLLibrary', 'unloadGLLibrary', 'getGLProcAddressHelper',
          'fetch_GL_FUNCS', 'fetch_WGL_FUNCS', 'libGLName', 'libGLUName', 'GLTOOL_USE_GLLIB', 'GLTOOL_USE_GLULIB',
          'Java_tavoro_GLContext_tvoFetchGLFunctions0', 'Java_tavoro_GLContext_tvoTestGLProc0',
          'Java_tavoro_GLContext_tvoGetCurrentContext']
CHECKS = ['print_gl_error', 'check_gl_error', 'check_wgl_error', '__sglBegin', '__sglEnd',
          'checkGlBeginEndBalance', 'showGlBeginEndBalance']


def gl_exports(klass):
    names = set()
    for e in entries:
        if e.table != 'gl':
            continue
        prefix = 'Java_tavoro_%s_%s' % (klass, e.name)
        if e.overload == '-':
            names.add(prefix)
        else:
            for letter in C.OVERLOAD_LETTERS:
                names.add(prefix + '__' + e.overload.replace('_3B', '_3' + letter))
    names.add('Java_tavoro_%s_getNativeVendor' % klass)
    names.add('Java_tavoro_%s_getNativeVersion' % klass)
    return names


def addresses(path):
    out = subprocess.run(['nm', '-D', '--defined-only', path], capture_output=True, text=True, check=True).stdout
    return {line.split()[-1]: line.split()[0] for line in out.splitlines() if line.strip()}


def exports(path):
    out = subprocess.run(['nm', '-D', '--defined-only', path], capture_output=True, text=True, check=True).stdout
    return {line.split()[-1] for line in out.splitlines() if line.strip()}


failures = []
for variant, klass, other in (('tst', 'GLFuncZekJNI', 'GLFuncZekJNInf'), ('nf', 'GLFuncZekJNInf', 'GLFuncZekJNI')):
    syms = exports(os.path.join(libdir, 'libTavoroZekTvoJNI13%s.so' % variant))
    disp = {s for s in syms if s.startswith('disp__')}
    want_disp = {'disp__' + e.name for e in entries}
    if disp != want_disp or len(disp) != 1050:
        failures.append('%s: %d disp__ exports, missing %s, extra %s' % (
            variant, len(disp), sorted(want_disp - disp)[:5], sorted(disp - want_disp)[:5]))
    for name in LOADER + CHECKS:
        if name not in syms:
            failures.append('%s: %s is not exported' % (variant, name))
    natives = {s for s in syms if s.startswith('Java_tavoro_%s_' % klass)}
    want = gl_exports(klass)
    if natives != want:
        failures.append('%s: %d GL natives, missing %s, extra %s' % (
            variant, len(natives), sorted(want - natives)[:5], sorted(natives - want)[:5]))
    if any(s.startswith('Java_tavoro_%s_' % other) for s in syms):
        failures.append('%s exports natives of class %s' % (variant, other))
    print('%s: %d disp__ entries, %d GL natives of class %s' % (variant, len(disp), len(natives), klass))

if failures:
    print('\n'.join(failures))
    sys.exit(1)
