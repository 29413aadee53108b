#!/usr/bin/env python3
"""Turn the function catalogue into the dispatch entries, the GL natives, the
Java declarations and the recording fake GL library.

    generate.py CATALOGUE OUTDIR [--outputs FILE]

Files are written under OUTDIR in folders named generated/, and only when
their text changed, so that builds stay incremental.  With --outputs the
generator also writes FILE, the CMake lists of what it wrote by kind, which
the build includes: the generator is the one list of its outputs.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import catalogue as C  # noqa: E402
import convenience  # noqa: E402
import debug46  # noqa: E402
import domains  # noqa: E402
import declarations  # noqa: E402
import emit  # noqa: E402
import ffm  # noqa: E402
import figures  # noqa: E402
import gl46  # noqa: E402
import glu  # noqa: E402
import glu_java  # noqa: E402
import java_api  # noqa: E402
import lengths as L  # noqa: E402
import length_stubs  # noqa: E402
import lengths_cases  # noqa: E402
import model  # noqa: E402
import win32  # noqa: E402
from catalogue import cname, neutral  # noqa: E402
from render import snippet, template  # noqa: E402

GL_CLASSES = (('GLFuncZekJNI', 'diagnostic', 'TavoroZekTvoJNI13tst'), ('GLFuncZekJNInf', 'plain', 'TavoroZekTvoJNI13nf'))


def c_params(e):
    ps = e.plist
    return ', '.join('%s %s' % (p.ctype, cname(p.name)) if not p.ctype.endswith('*')
                     else '%s%s' % (p.ctype, cname(p.name)) for p in ps) or 'void'


# ---- dispatch entries -------------------------------------------------------

def dispatch_files(entries):
    gl_glu = [e for e in entries if e.table in ('gl', 'glu')]
    wgl = [e for e in entries if e.table == 'wgl' and 'lookup' not in e.extras]
    decls = '\n'.join('extern TAVORO_EXPORT %s (GLAPIENTRY *disp__%s)(%s);' % (e.ret, e.name, c_params(e))
                      for e in entries)
    defs = '\n'.join('TAVORO_EXPORT %s (GLAPIENTRY *disp__%s)(%s) = nullptr;' % (e.ret, e.name, c_params(e))
                     for e in entries)

    def slots(es):
        return '\n'.join('    {"%s", &disp__%s},' % (e.name, e.name) for e in es)
    counts = dict(gl_glu_count=len(gl_glu), wgl_count=len(wgl))
    return {
        'src/loader/generated/dispatch.h': template('dispatch.h.tmpl', entries=decls, **counts),
        'src/loader/generated/dispatch.cpp': template('dispatch.cpp.tmpl', definitions=defs,
                                                      gl_glu_slots=slots(gl_glu), wgl_slots=slots(wgl),
                                                      **counts),
    }


def provider_files(entries, later=()):
    gl = sorted([e for e in entries if e.table == 'gl'] + list(later), key=lambda e: e.name.encode())
    rows = '\n'.join('    {"%s", "%s"},' % (e.name, e.provider) for e in gl)
    return {'src/platform/generated/providers.cpp': template('providers.cpp.tmpl', rows=rows, count=len(gl))}


# ---- GL natives -------------------------------------------------------------

def jni_params(e):
    uses_env = C.java_result(e) == 'String' or 'render_mode' in e.extras or 'draw' in e.extras or \
        domains.has_facts(e.name)
    out = ['JNIEnv *env' if uses_env else 'JNIEnv *', 'jobject']
    for (jt, _), p in zip(C.java_params(e), e.plist):
        out.append('%s %s' % (C.JNI_OF_JAVA[jt], cname(p.name)))
    return ', '.join(out)


def draw_check(e, argument):
    """A draw's check of the kept vertex arrays it reads, by its parameters
    (argument: a parameter's name -> the expression GL gets for it)."""
    roles = e.roles
    if 'element' in roles:
        helper, names = 'draw_element', ('element',)
    elif 'indices' in roles:
        lists = 'draws' in roles
        helper = 'draw_index_lists' if lists else 'draw_indices'
        names = ('count', 'type', 'indices', 'draws') if lists else ('count', 'type', 'indices')
    elif 'draws' in roles:
        helper, names = 'draw_ranges', ('first', 'count', 'draws')
    else:
        helper, names = 'draw_range', ('first', 'count')
    return '%s(refusal, "%s", %s)' % (helper, e.name, ', '.join(argument(roles[n]) for n in names))


def scalar_native(e):
    args = ', '.join(cname(p.name) for p in e.plist)
    jr = C.java_result(e)
    head = 'JNIEXPORT %s JNICALL GLNATIVE(%s)(%s)\n{\n    auto fn = disp__%s;\n' % (
        'jstring' if jr == 'String' else C.JNI_OF_JAVA[jr], e.name, jni_params(e), e.name)
    head += ''.join(l + '\n' for l in domains.native_lines(e.name, e.plist, ' nullptr' if jr == 'String' else neutral(e),
                                                            guard='fn'))
    if 'draw' in e.extras:
        body = ('    DrawRefusal refusal;\n    if (fn && (%s || refuse_draw(env, refusal)))\n        fn(%s);\n'
                % (draw_check(e, cname), args))
    elif 'buffer_binds' in e.extras and jr == 'void':
        body = '    if (fn)\n        fn(%s);\n    offset_bindings_changed();\n' % args
    elif jr == 'void':
        body = '    if (fn)\n        fn(%s);\n' % args
    elif jr == 'String':
        body = '    return gl_string_result(env, fn ? fn(%s) : nullptr);\n' % args
    elif jr == 'boolean':
        body = '    return fn ? fn(%s) : JNI_FALSE;\n' % args
    elif 'render_mode' in e.extras:
        body = ('    if (!fn)\n        return 0;\n    jint r = static_cast<jint>(fn(%s));\n'
                '    deferred_render_mode_done(env);\n    return r;\n' % args)
    else:
        body = '    return fn ? static_cast<jint>(fn(%s)) : 0;\n' % args
    return head + body + '}\n'


def jni_type(e, jt):
    if jt.count('[]') == 2:
        return 'jobjectArray'
    if jt.endswith('[]'):
        return 'jarray' if e.overload != '-' else C.JNI_ARRAY[jt[:-2]]
    return C.JNI_OF_JAVA[jt]


def jni_result(e):
    jr = C.java_result(e)
    return 'jstring' if jr == 'String' else C.JNI_OF_JAVA[jr]


def array_native_params(e):
    out = ['JNIEnv *env', 'jobject']
    for (jt, _), p in zip(C.java_params(e), e.plist):
        out.append('%s %s' % (jni_type(e, jt), cname(p.name)))
    return ', '.join(out)


def deferred_body(e):
    """The kept pointer goes to native storage owned by its slot."""
    ps = e.plist
    ptrs = [p for p in ps if p.is_pointer]
    assert len(ptrs) == 1, e.name
    kept = ptrs[0]
    slot, index_param = e.kept
    enum = 'DEFERRED_' + slot.upper()
    index = 'static_cast<GLuint>(%s)' % cname(index_param) if index_param else '0'
    n = cname(kept.name)
    lines = L.bound_lines(e, kept, e.lengths[kept.name], cname, neutral(e))
    lines.append('    DeferredData d;')
    if kept.direction == 'out':
        size, = [cname(p.name) for p in ps if p.base == 'GLsizei']
        lines += L.check_lines(e, kept, e.lengths[kept.name], cname, neutral(e))
        lines.append('    if (!deferred_output(env, %s, %s > 0 ? static_cast<size_t>(%s) * 4 : 0, d))' % (n, size, size))
    elif kept.depth == 2:
        lines.append('    if (!deferred_copy_table(env, %s, d))' % n)
    else:
        lines.append('    if (!deferred_copy(env, %s, d))' % n)
    lines.append('        return%s;' % neutral(e))
    args = ', '.join('static_cast<%s>(d.data)' % p.ctype if p is kept else cname(p.name) for p in ps)
    lines.append('    fn(%s);' % args)
    if slot == 'interleaved':
        lines.append('    deferred_commit_interleaved(env, static_cast<GLenum>(%s), d);' % cname(index_param))
    elif slot in C.ARGUMENT_LAYOUTS:
        n = C.ARGUMENT_LAYOUTS[slot]
        lines.append('    deferred_commit_as(env, %s, %s, d, %s, static_cast<GLenum>(%s), static_cast<GLint>(%s));' % (
            enum, index, cname(n) if isinstance(n, str) else n, cname('type'), cname('stride')))
    else:
        lines.append('    deferred_commit(env, %s, %s, d);' % (enum, index))
    return lines


def pinned_body(e):
    """Check every array, then copy the small ones and pin the others in
    parameter order, one GL call, release in the same order."""
    ps = e.plist
    ptrs = [p for p in ps if p.is_pointer]
    jr = C.java_result(e)
    lines = []
    if any(p.depth == 2 and p.direction == 'out' for p in ptrs):
        # Pointer queries: GL writes a native address into a slot of ours.
        q = [p for p in ptrs if p.depth == 2][0]
        lines.append('    void *address = nullptr;')
        args = ', '.join('&address' if p is q else cname(p.name) for p in ps)
        lines.append('    fn(%s);' % args)
        lines.append('    store_pointer_query(env, %s, address);' % cname(q.name))
        return lines
    lines += L.array_lines(e, ptrs, e.lengths, cname, neutral(e))
    copied = [p for p in ptrs if L.kind(e.lengths[p.name], p) == 'copy']
    pinned = [p for p in ptrs if p not in copied]
    for p in pinned:
        if p.depth != 2:
            continue
        n = cname(p.name)
        lines.append('    ArrayTable t_%s;' % n)
        lines.append('    if (!t_%s.fetch(env, %s))' % (n, n))
        lines.append('        return%s;' % neutral(e))
        counts = [q for q in copied if q.name == 'count']
        if p.name == 'indices' and counts:
            # Lists of indices: each inner array holds its count of them.
            lines.append('    if (!index_lists_fit(env, t_%s, %s, %s, %s, "%s", "%s"))' % (
                n, L.gl_argument(counts[0], cname), cname('type'), cname('primcount'), e.name, p.name))
            lines.append('        return%s;' % neutral(e))
    lines += L.pin_lines(pinned, cname, neutral(e))

    def argument(p):
        if not p.is_pointer:
            return cname(p.name)
        if p in copied:
            return L.gl_argument(p, cname)
        return 't_%s.addresses()' % cname(p.name) if p.depth == 2 else 'p_' + cname(p.name)
    args = ', '.join(argument(p) for p in ps)
    if 'draw' in e.extras:
        by_name = {p.name: p for p in ps}
        checked, indices = {}, None
        if 'indices' in by_name:
            # GL reads the indices the check read (a copy, with arrays kept).
            q = by_name['indices']
            indices = ('DrawIndexLists' if q.depth == 2 else 'DrawIndices', 'i_indices', argument(q))
            checked['indices'] = 'i_indices'
            args = ', '.join('i_indices.data()' if p.name == 'indices' else argument(p) for p in ps)
        lines += emit.draw_refusal(draw_check(e, lambda n: checked.get(n) or argument(by_name[n])), indices,
                                   bool(pinned), neutral(e))
    if 'read_resolve' in e.extras:
        lines += snippet('read_resolve')
    if 'one_mode' in e.extras:
        lines += one_mode_call(e, args)
    elif jr == 'void':
        lines.append('    fn(%s);' % args)
    else:
        lines.append('    %s r = fn(%s);' % ('GLboolean' if jr == 'boolean' else 'jint', args))
    if pinned:
        lines += snippet('pins_release')
    for p in ptrs:
        lines += L.copy_out_lines(e, p, e.lengths[p.name], cname)
    if jr != 'void':
        lines.append('    return r;')
    return lines


def one_mode_call(e, args):
    """The call of a draw whose one mode GL reads as an array of modes
    with their stride (`mode` and `modestride`): every primitive reads the
    same element."""
    return ['    draw_one_mode(fn, %s);' % args]


def array_native(e):
    body = deferred_body(e) if e.keeps != '-' else pinned_body(e)
    check = emit.frame('disp__' + e.name, neutral(e)) + domains.native_lines(e.name, e.plist, neutral(e))
    params = array_native_params(e)
    if e.overload == '-':
        head = 'JNIEXPORT %s JNICALL GLNATIVE(%s)(%s)' % (jni_result(e), e.native_name(), params)
        return '\n'.join([head, '{'] + check + body + ['}']) + '\n'
    # The seven overloads share one body; untyped data is counted in bytes,
    # so each passes its element width.
    wide = L.uses_width(e, e.lengths)
    impl = '%s_array' % e.name
    head = 'static %s %s(%s%s)' % (jni_result(e), impl, params, ', jint element_bytes' if wide else '')
    text = '\n'.join([head, '{'] + check + body + ['}']) + '\n'
    args = ', '.join(['env', 'self'] + [cname(p.name) for p in e.plist])
    for letter in C.OVERLOAD_LETTERS:
        name = e.native_name(letter)
        call = '%s(%s%s)' % (impl, args, ', %d' % L.WIDTHS[letter] if wide else '')
        text += '\nJNIEXPORT %s JNICALL GLNATIVE(%s)(%s)\n{\n    %s%s;\n}\n' % (
            jni_result(e), name, params.replace('jobject', 'jobject self', 1),
            'return ' if C.java_result(e) != 'void' else '', call)
    return text


def alias_declaration(name, target, e):
    """GL46's name for a native of the catalogue: an alias of its body."""
    if e is None:
        return 'JNIEXPORT jstring JNICALL %s(JNIEnv *, jobject) TAVORO_ALIAS(GLNATIVE_NAME(%s));' % (name, target)
    params = jni_params(e) if e.shape == 'scalar' else array_native_params(e)
    return 'JNIEXPORT %s JNICALL %s(%s) TAVORO_ALIAS(GLNATIVE_NAME(%s));' % (jni_result(e), name, params, target)


def gl_native_files(entries, aliases=()):
    gl = [e for e in entries if e.table == 'gl']
    natives = [scalar_native(e) if e.shape == 'scalar' else array_native(e) for e in gl]
    return {'src/gl/generated/gl_natives.cpp': template(
        'gl_natives.cpp.tmpl', natives='\n'.join(natives),
        aliases='\n'.join(alias_declaration(n, t, e) for n, t, e, _ in aliases))}


# ---- Java declarations ------------------------------------------------------

def java_files(entries):
    methods = ['    public native %s %s(%s);' % (r, e.name, java_api.param_list(ps))
               for e, ps, r in java_api.methods(entries)]
    methods += [''] + ['    public native String %s();' % n for n in C.LIBRARY_TEXTS]
    return {'java/generated/tavoro/%s.java' % k: template('GLFunc.java.tmpl', klass=k, build=b, library=lib,
                                                         methods='\n'.join(methods))
            for k, b, lib in GL_CLASSES}


# ---- recording fake GL ------------------------------------------------------

def fake_function(i, e):
    ps = e.plist
    lines = ['FAKE_EXPORT %s GLAPIENTRY %s(%s)\n{' % (e.ret, e.name, c_params(e))]
    if ps:
        lines.append('    const uint64_t fake_args[] = {%s};' % ', '.join('fake_bits(%s)' % cname(p.name) for p in ps))
        lines.append('    fake_record(%d, fake_args, %d);' % (i, len(ps)))
    else:
        lines.append('    fake_record(%d, nullptr, 0);' % i)
    if e.table in ('gl', 'gl46'):
        for k, p in enumerate(ps):
            n = cname(p.name)
            # Pointer-sized values of the later commands are no data.
            if not p.is_pointer or getattr(e, 'kinds', {}).get(p.name) in ('handle', 'raw'):
                continue
            if p.direction == 'out' and p.depth == 2:
                lines.append('    fake_fill_query(%d, reinterpret_cast<void **>(%s));' % (i, n))
            elif p.direction == 'out':
                size = 'FAKE_SNAPSHOT' if p.base == 'void' else 'sizeof(%s)' % p.base
                lines.append('    fake_fill(%d, const_cast<void *>(static_cast<const void *>(%s)), %s);' % (k, n, size))
            elif p.depth == 2:
                lines.append('    fake_snapshot_table(%d, reinterpret_cast<const void *const *>(%s));' % (k, n))
            else:
                lines.append('    fake_snapshot(%d, %s);' % (k, n))
    if e.name == 'glGetIntegerv':
        # The buffer bindings a test sets: the offset forms ask them.
        lines.append('    fake_answer_integer(%s, %s);' % (cname(ps[0].name), cname(ps[1].name)))
    if 'lookup' in e.extras:
        lines.append('    return reinterpret_cast<PROC>(fake_wgl_lookup(%s));' % cname(ps[0].name))
    elif e.ret != 'void':
        lines.append('    return fake_result<%s>(%d);' % (e.ret, i))
    lines.append('}')
    return '\n'.join(lines) + '\n'


def fake_files(entries, later=()):
    every = list(entries) + list(later)
    funcs = '\n'.join(fake_function(i, e) for i, e in enumerate(every))
    table = '\n'.join('    {"%s", reinterpret_cast<void *>(&%s)},' % (e.name, e.name) for e in every)
    return {'tests/fakegl/generated/fakegl.cpp': template('fakegl.cpp.tmpl', functions=funcs, table=table,
                                                          count=len(every))}


# ---- generated conformance test ----------------------------------------------

def java_value(jni, n):
    return {
        'jint': 'static_cast<jint>(0x80000000u + %du)' % n,
        'jshort': 'static_cast<jshort>(%d)' % (-(n % 30000) - 2),
        'jbyte': 'static_cast<jbyte>(%d)' % (-1 - n % 100),
        'jboolean': 'static_cast<jboolean>(%d)' % (2 + n % 200),
        'jfloat': 'bit_float(0x3F800000u + %du)' % (n * 977),
        'jdouble': 'bit_double(0x4000000000000000ull + %dull)' % (n * 0x1000000001),
    }[jni]


def scalar_case(i, e, with_entries):
    ps = e.plist
    jtypes = [C.JNI_OF_JAVA[t] for t, _ in C.java_params(e)]
    values = [domains.inside(e.name, p.name, i * 16 + k) or java_value(j, i * 16 + k)
              for k, (j, p) in enumerate(zip(jtypes, ps))]
    call = 'Java_tavoro_GLFuncZekJNI_%s(%s)' % (e.name, ', '.join(['nullptr', 'nullptr'] + values))
    jr = C.java_result(e)
    if not with_entries:
        if jr in ('void', 'String'):
            return '    %s;\n' % call if jr == 'void' else ''
        return '    EXPECT_EQ(%s, 0) << "%s";\n' % (call, e.name)
    expected = ', '.join('fake_bits(static_cast<%s>(%s))' % (p.ctype, v) for p, v in zip(ps, values))
    lines = ['    {']
    if jr in ('int', 'boolean'):
        lines.append('        fake().set_result("%s", 0x%Xu);' % (e.name, 0x5A000000 + i if jr == 'int' else 0x2A))
        lines.append('        auto r = %s;' % call)
        lines.append('        EXPECT_EQ(static_cast<uint32_t>(r), 0x%Xu) << "%s";' % (0x5A000000 + i if jr == 'int' else 0x2A, e.name))
    elif jr == 'String':
        return ''
    else:
        lines.append('        %s;' % call)
        lines.append('')
    lines.append('        expect_last_call("%s", {%s});' % (e.name, expected))
    lines.append('    }')
    return '\n'.join(l for l in lines if l) + '\n'


C_WIDTH = {'GLenum': 4, 'GLbitfield': 4, 'GLint': 4, 'GLuint': 4, 'GLsizei': 4, 'GLboolean': 1, 'GLbyte': 1,
           'GLubyte': 1, 'GLshort': 2, 'GLushort': 2, 'GLfloat': 4, 'GLclampf': 4, 'GLdouble': 8, 'GLclampd': 8}


def shape_kinds(e):
    kinds = []
    for p in e.plist:
        if 'one_mode' in e.extras and p.name in ('mode', 'modestride'):
            # GL reads the one mode from native storage, stride 0.
            kinds.append('one' if p.name == 'mode' else 'zero')
        elif not p.is_pointer:
            kinds.append(str(C_WIDTH[p.base]))
        elif e.kept:
            kinds.append('keepout' if p.direction == 'out' else 'keep')
        else:
            kinds.append(p.direction + ('2' if p.depth == 2 else ''))
    return kinds


def java_shape_files(entries):
    rows = '\n'.join('        SHAPES.put("%s", new Shape("%s"%s));' % (
        e.name, C.java_result(e), ''.join(', "%s"' % k for k in shape_kinds(e)))
        for e in entries if e.table == 'gl')
    return {'tests/java/generated/tavoro/test/GLShapes.java': template('GLShapes.java.tmpl', rows=rows)}


def conformance_files(entries):
    gl = [e for e in entries if e.table == 'gl' and e.shape == 'scalar']
    return {'tests/native/generated/gl_conformance.cpp': template(
        'gl_conformance.cpp.tmpl',
        scalar_cases=''.join(scalar_case(i, e, True) for i, e in enumerate(gl)),
        null_cases=''.join(scalar_case(i, e, False) for i, e in enumerate(gl)))}


# The CMake list each output belongs to, by the first rule that matches its path.
OUTPUT_LISTS = (
    ('GENERATED_FAKE', lambda rel: rel.startswith('tests/fakegl/')),
    ('GENERATED_TESTS', lambda rel: rel.startswith('tests/native/')),
    ('GENERATED_JAVA_TESTS', lambda rel: rel.startswith('tests/java/')),
    ('GENERATED_JAVA22', lambda rel: rel.startswith('java22/')),
    ('GENERATED_JAVA', lambda rel: rel.startswith('java/')),
    ('GENERATED_DEF', lambda rel: rel.endswith('.def')),
    ('GENERATED_CPP', lambda rel: rel.endswith('.cpp')),
    ('GENERATED_OTHER', lambda rel: True),
)


def outputs_file(out_dir, rels):
    lists = {name: [] for name, _ in OUTPUT_LISTS}
    for rel in sorted(rels):
        name = next(n for n, matches in OUTPUT_LISTS if matches(rel))
        lists[name].append(rel)
    text = '# Written by generator/generate.py: every file it generates, by kind. Do not edit.\n'
    for name, rs in lists.items():
        text += 'set(%s\n%s)\n' % (name, ''.join('  ${GEN}/%s\n' % r for r in rs))
    return text


def main():
    outputs = None
    if len(sys.argv) == 5 and sys.argv[3] == '--outputs':
        outputs = sys.argv.pop(4)
        sys.argv.pop(3)
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    m = model.load(sys.argv[1])
    entries = m.entries
    out = L.pname_files(m.pnames)
    out.update(lengths_cases.test_files(entries, m.pnames, template))
    out.update(glu.native_files(entries, m.glu_rules))
    out.update(glu_java.files(entries, m.glu_rules, m.glu_constants_path))
    forms = convenience.build(template, m)
    later_files, aliases, later = gl46.files(template, entries, m.commands, m.registry, extra=forms, front=ffm)
    out.update(later_files)
    out.update(debug46.files(template, later_files['java/generated/tavoro/GL46.java']))
    out.update(provider_files(entries, later))
    out.update(gl_native_files(entries, aliases))
    out.update(fake_files(entries, later))
    out.update(win32.def_files(entries, aliases))
    for part in (dispatch_files, java_files, conformance_files, java_shape_files):
        out.update(part(entries))
    out.update(java_api.files(template, entries))
    out.update(declarations.files(entries, later, aliases))
    out.update(length_stubs.files())
    out.update(domains.header_file(m.entries + m.commands))
    out.update(figures.files(entries, later, aliases, java_api.GL_XML, len(forms.exports)))
    for rel, text in out.items():
        path = os.path.join(sys.argv[2], rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if not os.path.exists(path) or open(path).read() != text:
            with open(path, 'w') as f:
                f.write(text)
    if outputs:
        text = outputs_file(sys.argv[2], out)
        if not os.path.exists(outputs) or open(outputs).read() != text:
            with open(outputs, 'w') as f:
                f.write(text)


if __name__ == '__main__':
    main()
