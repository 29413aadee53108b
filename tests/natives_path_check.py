#!/usr/bin/env python3
"""Holds the generated natives to their call paths.

    natives_path_check.py CATALOGUE FIGURES.json GL_NATIVES.cpp GLU_NATIVES.cpp GL46_EXPORTS GL46_NATIVES.cpp...

GL: a scalar native loads its entry, tests it and calls it; an array native
calls only the length and binding checks, the size rules, the native copies
and the pins of one ArrayPins object sized for them, released right after
the GL call or before a draw's refusal (a pin that fails returns: no release
is written on a way out, no array is pinned outside it); the seven overloads
of a function each call its one body with their element width.  Natives whose
storage outlives the call (kept pointers, arrays of arrays, pointer queries)
and those with steps of their own (the extra column, String results) are
counted apart, and every native's kind must be the one the generator's
model gives it (generator/figures.py).  GLU: every native loads only its
own entry, pins no array around a call on an object that may call Java
back, pins with copy reports through ArrayPins and stages copies through
StagedArray, keeps arrays only where the catalogue says so, and calls GLU on
a tessellator only inside TessCall; each body takes the way the model gives
it.
Every native of the catalogue must be found, and what the text shows (entry
only, pins, copies, kept arrays, registrations, TessCall, the overloads'
array types) in the numbers the generator counted from its model
(FIGURES.json, natives by kind and GLU bodies by way): a pattern that stops
matching fails the check instead of passing it.  GL46: every native the
generator lists (but the catalogue's, which are aliases, and the
hand-written debug-output setters) is defined once, loads its own
command's entry and nothing else, allocates nothing, pins as the GL
natives do, and the untyped overloads only call their shared body.
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'generator'))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue as C  # noqa: E402
import convenience  # noqa: E402
import figures as model  # noqa: E402  (the generator's kinds and ways of natives)
import surface_figures  # noqa: E402
import glu  # noqa: E402
import model as command_model  # noqa: E402

SCALAR = {'fn', 'static_cast'}
# The pins of one call: an ArrayPins object, its pins (in, out, table) and
# the one release after the call.
ARRAY = SCALAR | {'pins', 'in', 'out', 'table', 'release'}
# The length checks, the refusal of client memory beside a bound buffer
# object and the native copies of small arrays.
CHECKS = {'array_fits', 'bytes_fit', 'buffer_object_bound', 'check', 'take', 'read', 'mark', 'write', 'data',
          'reinterpret_cast', 'int64_t'}
SIZES_H = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src', 'gl', 'array_sizes.h')
SIZE_RULES = set(re.findall(r'^(?:inline )?int64_t (\w+)\(', open(SIZES_H).read(), re.M))
# Helpers of the steps a native takes beyond its shape.
EXTRA_CALLS = {'render_mode': {'deferred_render_mode_done'}, 'buffer_binds': {'offset_bindings_changed'},
               'read_resolve': {'resolved'},
               'draw': {'draw_element', 'draw_range', 'draw_ranges', 'draw_indices', 'draw_index_lists', 'refuse_draw', 'index_lists_fit',
                        'i_indices'},
               'one_mode': {'draw_one_mode'}}
STRING_CALLS = {'gl_string_result'}
OUTLIVING = {'deferred_copy', 'deferred_copy_table', 'deferred_output', 'deferred_commit', 'deferred_commit_as',
             'deferred_commit_interleaved', 'fetch', 'addresses', 'release', 'store_pointer_query'}

# The copies into a tessellator's memory, of one array or of two.
KEEPS = re.compile(r'\bglu_keep_(?:pair_)?for_tess\(')
# A call made as the tessellator's (a bare 'TessCall' would match gluTessCallback).
TESS_CALL = re.compile(r'\bTessCall call\(obj\);')
# The copies around a call that may call Java back.
STAGES = re.compile(r'\bs_\w+\.stage\(env, ')

failures = []


def check_pins(name, body):
    """An ArrayPins object sized for its pins, every pin in one test that
    returns, released only right after the call or before a draw's
    refusal: no release is written on a way out of the native."""
    if 'jni_pin' in body or 'jni_unpin' in body or re.search(r'\bpin\(env', body):
        failures.append('%s pins an array outside ArrayPins' % name)
    m = re.search(r'ArrayPins<(\d+)> pins\(env\);', body)
    if not m:
        if re.search(r'\bpins\.', body):
            failures.append('%s pins without an ArrayPins object' % name)
        return False
    made = re.findall(r'\bpins\.(?:in|out|inout|table)\(', body)
    if len(made) != int(m.group(1)):
        failures.append('%s: ArrayPins<%s> for %d pins' % (name, m.group(1), len(made)))
    lines = body.split('\n')
    for i, line in enumerate(lines):
        if line.strip() != 'pins.release();':
            continue
        before, after = lines[i - 1].strip(), lines[i + 1].strip() if i + 1 < len(lines) else ''
        if not (re.match(r'^(\w[\w\s*]* r = |auto r = |)fn\(', before) or after.startswith('refuse_draw(')):
            failures.append('%s releases its pins on a way out: %r' % (name, before))
    if body.count('pins.release();') > 2 or '.release(env)' in body:
        failures.append('%s unwinds by hand' % name)
    return True


# The domain check every kind of native may make first (generator/domains.py).
DOMAIN_CALLS = {'arg_pass', 'domain_pass', 'int64_t'}


def calls_in(body):
    calls = set(re.findall(r'([A-Za-z_]\w*)\s*\(', body)) - {'if', 'return'} - DOMAIN_CALLS
    return {c for c in calls if c not in SIZE_RULES and not c.startswith(('pname_', 'c_', 'domains_'))}


def gl_expected(entries):
    """Native name -> kind, and the allowed calls of each special native."""
    kinds, allowed = {}, {}
    for e in entries:
        if e.table != 'gl':
            continue
        name = e.native_name()
        special = set().union(*[EXTRA_CALLS.get(x, set()) for x in e.extras]) if e.extras else set()
        if C.java_result(e) == 'String':
            special |= STRING_CALLS
        outliving = e.keeps != '-' or any(p.depth == 2 for p in e.plist if p.is_array)
        if special:
            shape = SCALAR if e.arrays == '-' else ARRAY | CHECKS | (OUTLIVING if outliving else set())
            kinds[name], allowed[name] = 'other', shape | special
        elif outliving:
            kinds[name], allowed[name] = 'other', ARRAY | CHECKS | OUTLIVING
        elif e.arrays != '-':
            kinds[name], allowed[name] = 'array', ARRAY | CHECKS
        else:
            kinds[name], allowed[name] = 'scalar', SCALAR
    for name in C.LIBRARY_TEXTS:
        kinds[name], allowed[name] = 'other', {'NewStringUTF'}
    return kinds, allowed


def check_gl(entries, text):
    kinds, allowed = gl_expected(entries)
    modelled = {e.native_name(): model.gl_kind(e) for e in entries if e.table == 'gl'}
    modelled.update({n: 'other' for n in C.LIBRARY_TEXTS})
    differ = []
    found = {}
    seen = {'scalar': 0, 'array': 0, 'other': 0}
    own_steps = set().union(STRING_CALLS, OUTLIVING, {'NewStringUTF'}, *EXTRA_CALLS.values())
    # An overloaded function's body, which each of its seven exports calls.
    bodies = {m.group(1): m.group(2) for m in
              re.finditer(r'^static \w+ (\w+)_array\([^)]*\)\n\{\n(.*?)\n\}\n', text, re.S | re.M)}
    overloads = {}
    for m in re.finditer(r'GLNATIVE\((\w+)\)\(([^)]*)\)\n\{\n(.*?)\n\}\n', text, re.S):
        name, body = m.group(1), m.group(3)
        short = name.split('__')[0]
        if short in bodies:
            if re.fullmatch(r'\s*(return )?%s_array\(env, self[^;]*\);' % short, body) is None:
                failures.append('%s does not only call %s_array' % (name, short))
            overloads[short] = overloads.get(short, 0) + 1
            if name not in kinds:  # checked as the byte overload
                continue
            body = bodies[short]
        found[name] = found.get(name, 0) + 1
        check_pins(name, body)
        # What the text does, apart from what the catalogue says it should.
        shape = calls_in(body)
        read = None
        if 'fn' in shape and shape <= SCALAR:
            read = 'scalar'
        elif 'fn' in shape and shape & ({'pins'} | CHECKS) and shape <= ARRAY | CHECKS:
            read = 'array'
        elif shape & own_steps:
            read = 'other'
        if read:
            seen[read] += 1
        # Each native as the generator's model has it, and as this check
        # reads the catalogue.
        if read != modelled.get(name) or kinds.get(name) != modelled.get(name):
            differ.append('%s: %s in the text, %s here, %s in the model' % (
                name, read, kinds.get(name), modelled.get(name)))
        loads = re.findall(r'disp__\w+', body)
        if loads != ['disp__' + short] and name not in C.LIBRARY_TEXTS:
            failures.append('%s loads %s' % (name, loads))
        if 'new ' in body or 'alloc' in body:
            failures.append('%s allocates' % name)
        calls = calls_in(body)
        if name in allowed and not calls <= allowed[name]:
            failures.append('%s calls %s' % (name, sorted(calls - allowed[name])))
    if set(found) != set(kinds) or any(n != 1 for n in found.values()):
        failures.append('GL natives: %d found, %d in the catalogue; missing %s, extra or repeated %s' % (
            len(found), len(kinds), sorted(set(kinds) - set(found))[:5],
            sorted(n for n, c in found.items() if n not in kinds or c != 1)[:5]))
    if differ:
        failures.append('GL natives of another kind than the model\'s: %s' % differ[:5])
    if any(n != len(C.OVERLOAD_LETTERS) for n in overloads.values()):
        failures.append('GL overloads: not seven exports per body: %s' % sorted(
            f for f, n in overloads.items() if n != len(C.OVERLOAD_LETTERS))[:5])
    counts = {k: sum(1 for v in kinds.values() if v == k) for k in ('scalar', 'array', 'other')}
    # The generator's figures of its model: the catalogue's reading here and
    # the generator's must agree, and a rule that silently stops matching
    # the text changes what is seen.
    figured = {k: F['gl_natives_' + k] for k in counts}
    if counts != figured:
        failures.append('GL natives: %s by the catalogue, %s by the generator\'s figures' % (counts, figured))
    if seen != counts:
        failures.append('GL natives: %d call only their entry, %d pin around it and %d take steps of their own, '
                        'not %d, %d and %d' % (seen['scalar'], seen['array'], seen['other'], counts['scalar'],
                                               counts['array'], counts['other']))
    print('GL natives: %(scalar)d scalar, %(array)d pinning only, %(other)d with storage or steps of their own'
          % counts)


def check_glu(entries, text):
    es = {e.name: e for e in entries if e.table == 'glu'}
    bodies = {}
    for m in re.finditer(r'GLUNATIVE\((\w+)\)\([^)]*\)\n\{\n(.*?)\n\}\n', text, re.S):
        bodies.setdefault(m.group(1), []).append(m.group(2))
    for m in re.finditer(r'template <int ArrayType>\n\w+ (\w+)_body\([^)]*\)\n\{\n(.*?)\n\}\n', text, re.S):
        bodies.setdefault(m.group(1), []).append(m.group(2))
    want = {}
    for e in es.values():
        if e.overload == '-':
            want[e.name] = 1
        else:
            want[e.name] = 1  # the family's body
            # the diagnostic build's native per overload, the plain build's one
            want[e.native_name()] = 2
            for letter in C.OVERLOAD_LETTERS[1:]:
                want[e.native_name(letter)] = 1
    for name in C.LIBRARY_TEXTS:
        want[name] = 1
    # Each overload's native calls its family's body with the array type
    # of its letter; the plain build's one native asks the array.
    forwards = 0
    for e in es.values():
        if e.overload == '-':
            continue
        for letter in C.OVERLOAD_LETTERS:
            for body in bodies.get(e.native_name(letter), []):
                called = re.findall(r'%s_body<(\w+)>\(' % e.name, body)
                if called not in ([glu.ARRAY_TYPE[letter]], ['JNITOOLS_T_NONE']) or (
                        called == ['JNITOOLS_T_NONE'] and letter != 'B'):
                    failures.append('%s calls its family body with %s' % (e.native_name(letter), called))
                forwards += 1
    if forwards != F['glu_families'] * (len(C.OVERLOAD_LETTERS) + 1):
        failures.append('GLU: %d overload natives call a family body, not %d' % (
            forwards, F['glu_families'] * (len(C.OVERLOAD_LETTERS) + 1)))
    got = {n: len(b) for n, b in bodies.items()}
    if got != want:
        failures.append('GLU natives: missing %s, extra or repeated %s' % (
            sorted(set(want) - set(got))[:5], sorted(n for n in got if got[n] != want.get(n))[:5]))
    ways = dict.fromkeys(('pinned', 'copied', 'kept', 'registered', 'scalars only', 'in TessCall'), 0)
    for name, e in es.items():
        for body in bodies.get(name, []):
            way = ('pinned' if 'ArrayPins' in body else 'copied' if STAGES.search(body) else
                   'kept' if KEEPS.search(body) else
                   'registered' if 'glu_register_callback' in body else 'scalars only')
            ways[way] += 1
            in_call = bool(TESS_CALL.search(body))
            ways['in TessCall'] += in_call
            if way.replace(' ', '_') != model.glu_way(e) or in_call != model.glu_in_tess_call(e):
                failures.append('%s: %s%s in the text, %s%s in the model' % (
                    name, way, ' in TessCall' if in_call else '', model.glu_way(e),
                    ' in TessCall' if model.glu_in_tess_call(e) else ''))
            loads = re.findall(r'disp__\w+', body)
            if loads != ['disp__' + name]:
                failures.append('%s loads %s' % (name, loads))
            handle = glu.handle_of(e)
            if 'ArrayPins' in body and handle is not None and handle.base in glu.CALLING_BACK:
                failures.append('%s pins arrays around a call that may call Java' % name)
            if 'ArrayPins' in body:
                check_pins(name, body)
                if 'ARG_COPY_FLAG()' not in body:
                    failures.append('%s pins without copy reports' % name)
            if bool(KEEPS.search(body)) != (e.keeps == 'tess'):
                failures.append('%s: kept arrays do not follow the keeps column' % name)
            if handle is not None and handle.base == 'GLUtesselator' and 'fn(' in body and not TESS_CALL.search(body):
                failures.append('%s calls GLU on a tessellator outside TessCall' % name)
    # The generator's figures of its model, as for GL.
    want_ways = {w: F['glu_bodies_' + w.replace(' ', '_').replace('TessCall', 'tess_call')] for w in ways}
    if ways != want_ways:
        failures.append('GLU bodies: %s, not %s' % (ways, want_ways))
    print('GLU bodies: ' + ', '.join('%d %s' % (n, w) for w, n in ways.items()))
    families = sum(1 for e in es.values() if e.overload != '-')
    if (len(es), families) != (F['glu_functions'], F['glu_families']):
        failures.append('GLU: %d functions in %d families, not %d in %d' % (
            len(es), families, F['glu_functions'], F['glu_families']))
    print('GLU natives: %d functions, %d of them families of %d overloads' % (
        len(es), families, len(C.OVERLOAD_LETTERS)))


def gl46_command(native):
    """The command of a GL46 native's JNI name ('_1' is JNI's '_'; a buffer
    form's private native is the command's name after an 'n', an offset
    form's pinning native the same with 'Pinned' after it, a kept buffer
    form's with 'Held')."""
    name = native[len('Java_tavoro_GL46_'):].split('__')[0].replace('_1', '_')
    for suffix in ('Pinned', 'Held'):
        if name.startswith('ngl') and name.endswith(suffix):
            name = name[:-len(suffix)]
    return name[1:] if name.startswith('ngl') else name


def check_gl46(entries, exports_path, texts):
    text = '\n'.join(texts)
    # A convenience form (glGenBuffers(), glGetInteger) loads its base command's entry.
    bases = {f.export: f.base.name for f in convenience.forms(command_model.load(sys.argv[1]))}
    bodies = {m.group(1): m.group(2) for m in
              re.finditer(r'^static \w+ gl46_(\w+)_array\([^)]*\)\n\{\n(.*?)\n\}\n', text, re.S | re.M)}
    # The common case of an address native with a C entry point is that entry's core, inline.
    with open(os.path.join(os.path.dirname(exports_path), 'gl46_entry_cores.h')) as f:
        cores = {m.group(1): m.group(2) for m in re.finditer(
            r'^\[\[gnu::always_inline\]\] inline int32_t tavoro_gl46_(\w+)_core\([^)]*\)\n\{\n(.*?)\n\}\n', f.read(),
            re.S | re.M)}
    defined = {}
    scalar = shared = pinning = 0
    for m in re.finditer(r'JNICALL (Java_tavoro_GL46_\w+)\([^)]*\)\n\{\n(.*?)\n\}\n', text, re.S):
        name, body = m.group(1), m.group(2)
        command = bases.get(name) or gl46_command(name)
        core = re.search(r'\btavoro_gl46_(\w+)_core\(', body)
        if core and core.group(1) != command:
            failures.append('%s calls the core of %s' % (name, core.group(1)))
        elif core:
            body = cores[command] + '\n' + body
        defined[name] = defined.get(name, 0) + 1
        if command in bodies and '_3' in name:
            if re.fullmatch(r'\s*(return )?gl46_%s_array\(env, self[^;]*\);' % command, body) is None:
                failures.append('%s does not only call gl46_%s_array' % (name, command))
            shared += 1
            body = bodies[command]
        loads = re.findall(r'auto fn = (\w+);', body)
        if loads != ['gl46__' + command] and loads != ['disp__' + command] and 'No callback' not in body:
            failures.append('%s loads %s' % (name, loads))
        if re.search(r'\b(gl46__|disp__)(?!%s\b)\w+\(' % re.escape(command), body):
            failures.append('%s calls another entry' % name)
        if 'new ' in body or 'alloc' in body:
            failures.append('%s allocates' % name)
        if calls_in(body) <= SCALAR | {'reinterpret_cast'}:
            scalar += 1
        pinning += check_pins(name, body)
    # GL46's names of the catalogue's natives (short, and long where the
    # function has more forms) are aliases; the debug-output setters are
    # written by hand.
    gl = [e for e in entries if e.table == 'gl']
    aliases = {'Java_tavoro_GL46_' + n for n in C.LIBRARY_TEXTS}
    aliases |= {'Java_tavoro_GL46_' + e.native_name(l) for e in gl for l in e.letters}
    aliases |= {'Java_tavoro_GL46_%s__%s' % (e.name, C.descriptor([t for t, _ in C.java_params(e)])) for e in gl}
    hand = {'Java_tavoro_GL46_' + n for n in ('glDebugMessageCallback', 'glDebugMessageCallbackARB',
                                              'glDebugMessageCallbackKHR', 'isAvailable', 'features', 'nglMappedView')}
    own = {n.strip() for n in open(exports_path) if n.strip()} - aliases - hand
    if set(defined) != own or any(c != 1 for c in defined.values()):
        failures.append('GL46 natives: %d defined, %d listed; missing %s, extra or repeated %s' % (
            len(defined), len(own), sorted(own - set(defined))[:5],
            sorted(n for n, c in defined.items() if n not in own or c != 1)[:5]))
    print('GL46 natives: %d defined (%d only load and call, %d pin arrays, %d untyped overloads of %d shared '
          'bodies)' % (len(defined), scalar, pinning, shared, len(bodies)))


entries = C.read(sys.argv[1])
F = surface_figures.read(sys.argv[2])
check_gl(entries, open(sys.argv[3]).read())
check_glu(entries, open(sys.argv[4]).read())
check_gl46(entries, sys.argv[5], [open(f).read() for f in sys.argv[6:]])
if failures:
    print('\n'.join(failures[:30]))
    sys.exit(1)
