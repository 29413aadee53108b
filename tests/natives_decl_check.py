#!/usr/bin/env python3
"""Holds the natives' declarations to the natives.

    natives_decl_check.py CXX LIBRARY.so SOURCE_DIR GENERATED_DIR JNI_INCLUDE...

Every Java native the diagnostic library exports is declared once, in a
header of the folder that defines it (src/*/*.h) or in a generated header
(generated/*_decl.h), and nothing else is declared there; every source that
defines a native compiles with all those headers ahead of it, so that a
declaration whose types differ from its definition fails (a C function
declared twice with other parameters does not compile); and no test declares
a native itself, the generated tests included.
"""
import concurrent.futures
import glob
import os
import re
import subprocess
import sys

cxx, library, src, gen = sys.argv[1:5]
includes = sys.argv[5:]
tests = os.path.join(os.path.dirname(os.path.abspath(__file__)))
failures = []

DECLARED = re.compile(r'^JNIEXPORT [\w *]+? JNICALL ((?:GL|GLU)NATIVE\(\w+\)|Java_\w+)\([^;{]*\);', re.M)
MACROS = {'GLNATIVE': 'Java_tavoro_GLFuncZekJNI_', 'GLUNATIVE': 'Java_tavoro_GLUFuncZekJNI_'}


def expand(name):
    m = re.fullmatch(r'(GL|GLU)NATIVE\((\w+)\)', name)
    return MACROS[m.group(1) + 'NATIVE'] + m.group(2) if m else name


headers = sorted(glob.glob(os.path.join(src, '*', '*.h')) +
                 glob.glob(os.path.join(gen, 'src', '*', 'generated', '*_decl.h')))
declared = {}
natives_headers = []
for h in headers:
    names = [expand(n) for n in DECLARED.findall(open(h).read())]
    if names:
        natives_headers.append(h)
    for n in names:
        declared.setdefault(n, []).append(os.path.relpath(h, os.path.dirname(src)))

out = subprocess.run(['nm', '-D', '--defined-only', library], capture_output=True, text=True, check=True).stdout
exported = {line.split()[-1] for line in out.splitlines() if line.split() and line.split()[-1].startswith('Java_')}
twice = sorted(n for n, where in declared.items() if len(where) > 1)
if twice:
    failures.append('declared more than once: %s' % ['%s in %s' % (n, declared[n]) for n in twice[:5]])
if set(declared) != exported:
    failures.append('%d natives declared, %d exported; not declared %s, declared but not exported %s' % (
        len(declared), len(exported), sorted(exported - set(declared))[:5], sorted(set(declared) - exported)[:5]))

# The sources that define natives, compiled after every declaration.
sources = [f for f in glob.glob(os.path.join(src, '**', '*.cpp'), recursive=True) +
           glob.glob(os.path.join(gen, 'src', '*', 'generated', '*.cpp'))
           if '/platform/win32' not in f and 'JNICALL' in open(f).read()]
flags = ['-std=c++17', '-fsyntax-only', '-I', src, '-I', os.path.join(gen, 'src')]
flags += [a for i in includes for a in ('-I', i)]
flags += [a for h in natives_headers for a in ('-include', h)]


def compile_one(path):
    r = subprocess.run([cxx] + flags + [path], capture_output=True, text=True)
    return path, r.returncode, r.stderr


with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
    for path, code, err in pool.map(compile_one, sources):
        if code:
            first = [l for l in err.splitlines() if 'error' in l][:3]
            failures.append('%s does not compile after the declarations: %s' % (os.path.relpath(path), first))

# A test reaches a native through these headers, never a declaration of its own.
DECLARES = re.compile(r'^\s*(?:extern "C"\s*)?(?:JNIEXPORT\s+)?(?:j\w+|void)\s+(?:JNICALL\s+)?'
                      r'(Java_\w+|[A-Z]\w*\(\w+\))\s*\([^;{]*\)\s*;', re.M)
for f in sorted(glob.glob(os.path.join(tests, '**', '*.cpp'), recursive=True) +
                glob.glob(os.path.join(tests, '**', '*.h'), recursive=True) +
                glob.glob(os.path.join(gen, 'tests', '**', '*.cpp'), recursive=True)):
    if '/data/' in f:
        continue
    for m in DECLARES.finditer(open(f).read()):
        failures.append('%s declares %s' % (os.path.relpath(f, os.path.dirname(src)), m.group(1)))

if failures:
    print('\n'.join(failures[:30]))
    sys.exit(1)
print('%d natives declared in %d headers, all exported; %d sources with natives compile after them' % (
    len(declared), len(natives_headers), len(sources)))
