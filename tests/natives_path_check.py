#!/usr/bin/env python3
"""Holds the generated GL natives to their call paths: a scalar native loads
its entry, tests it and calls it; an array native calls only the length
checks, the size rules, the native copies and the pin and release helpers
around the GL call; the seven overloads of a function call one body.  Natives whose storage outlives the call
(kept pointers, arrays of arrays, pointer queries) and the few with Java
results of their own are listed apart."""
import os
import re
import sys

text = open(sys.argv[1]).read()
sizes = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src', 'gl', 'array_sizes.h')).read()
SIZE_RULES = set(re.findall(r'^(?:inline )?int64_t (\w+)\(', sizes, re.M))
CHECKS = {'array_fits', 'bytes_fit', 'check', 'read', 'mark', 'write', 'data', 'reinterpret_cast', 'int64_t'}
# An overload's body: the function its seven exports call.
BODIES = {m.group(1): m.group(2) for m in re.finditer(r'^static \w+ (\w+)_array\([^)]*\)\n\{\n(.*?)\n\}\n', text, re.S | re.M)}
SCALAR = {'fn', 'static_cast'}
ARRAY = SCALAR | {'pin', 'release_input', 'release_output'}
SPECIAL = {
    'glGetString': {'gl_string_result'},
    'glRenderMode': {'deferred_render_mode_done'},
    'getNativeVendor': {'NewStringUTF'},
    'getNativeVersion': {'NewStringUTF'},
}
OUTLIVING = {'deferred_copy', 'deferred_copy_table', 'deferred_output', 'deferred_commit', 'fetch', 'addresses',
             'release', 'store_pointer_query'}

failures = []
counts = {'scalar': 0, 'array': 0, 'other': 0}
for m in re.finditer(r'GLNATIVE\((\w+)\)\(([^)]*)\)\n\{\n(.*?)\n\}\n', text, re.S):
    name, params, body = m.group(1), m.group(2), m.group(3)
    short = name.split('__')[0]
    if short in BODIES and '__' in name:
        body = BODIES[short]
    calls = {c for c in re.findall(r'([A-Za-z_]\w*)\s*\(', body) if c not in SIZE_RULES and not c.startswith(('pname_', 'c_'))}
    calls -= {'if', 'return'} | CHECKS
    loads = re.findall(r'disp__\w+', body)
    if loads != ['disp__' + short] and short not in ('getNativeVendor', 'getNativeVersion'):
        failures.append('%s loads %s' % (name, loads))
    if 'new ' in body or 'alloc' in body:
        failures.append('%s allocates' % name)
    if short in SPECIAL:
        allowed, kind = SCALAR | SPECIAL[short], 'other'
    elif calls & OUTLIVING:
        allowed, kind = ARRAY | OUTLIVING, 'other'
    elif 'Array' in params or 'jarray' in params:
        allowed, kind = ARRAY, 'array'
    else:
        allowed, kind = SCALAR, 'scalar'
    counts[kind] += 1
    if not calls <= allowed:
        failures.append('%s calls %s' % (name, sorted(calls - allowed)))
if failures:
    print('\n'.join(failures[:30]))
    sys.exit(1)
print('natives: %(scalar)d scalar, %(array)d pinning only, %(other)d with storage or results of their own' % counts)
