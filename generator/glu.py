"""GLU output: the natives of the two GLU classes, their Java signatures
and the Win32 export aliases of the plain build's overload families.

A GLU native loads its entry, tests it and calls it. What differs between
natives is data: GLU objects travel as handles, callbacks are registered by
name, and each array argument is pinned around the call, copied (when GLU
may call Java back during the call, which no pin may span) or copied into
the tessellator's memory (keeps column); the parameter table
(catalogue/parameters.cat) says which arrays must be there and how long they
must be.
"""
import re

import catalogue as C
import domains
import emit
import lengths as L
from catalogue import cname, neutral
from render import snippet, template

CLASSES = (('GLUFuncZekJNI', 'diagnostic', 'TavoroZekTvoJNI13tst'),
           ('GLUFuncZekJNInf', 'plain', 'TavoroZekTvoJNI13nf'))
PLAIN_CLASS = 'GLUFuncZekJNInf'
# GLU may call Java back (error and tessellator callbacks) while it works
# on these objects: their arrays are copied instead of pinned.
CALLING_BACK = ('GLUnurbs', 'GLUtesselator')
JNI_OF_JAVA = dict(C.JNI_OF_JAVA, Object='jobject', String='jstring')
# The array type code (jni/jnitools.h) of each overload's element type.
ARRAY_TYPE = {'B': 'JNITOOLS_T_BYTE_ARRAY', 'D': 'JNITOOLS_T_DOUBLE_ARRAY', 'F': 'JNITOOLS_T_FLOAT_ARRAY',
              'I': 'JNITOOLS_T_INT_ARRAY', 'J': 'JNITOOLS_T_LONG_ARRAY', 'S': 'JNITOOLS_T_SHORT_ARRAY',
              'Z': 'JNITOOLS_T_BOOLEAN_ARRAY'}


class Rule:
    def __init__(self):
        self.required = False
        self.size = ''
        self.pad = 0
        # The binding GL would read GLU's copies of the array through.
        self.offset = None


def read_rules(path):
    """The rules of the GLU functions' arrays: their rows of the parameter
    table (null: GLU takes NULL; a size: elements GLU reads or writes, bytes
    for untyped data; pad(N): GLU reads N elements, a shorter array is
    copied and padded with zeros; -: any length)."""
    rules = {}
    for row in L.read(path):
        if not row.function.startswith('glu'):
            continue
        rule = rules.setdefault((row.function, row.parameter), Rule())
        rule.required = row.null != 'null'
        rule.offset = row.offset
        m = re.match(r'^pad\((\d+)\)$', row.size)
        if m:
            rule.pad = int(m.group(1))
        elif row.size != '-':
            rule.size = row.size
    return rules


# ---- Java view of a GLU function ---------------------------------------------

def is_untyped(p):
    return p.is_array and p.base in ('void', 'GLvoid')


def java_params(e, letter='B'):
    """(java type, name) per Java parameter; the letter types untyped data."""
    out = []
    for p in e.plist:
        if p.is_handle:
            out.append(('long', p.name))
        elif p.base == '_GLUfuncptr':
            out += [('Object', 'target'), ('String', 'methodName'), ('String', 'signature')]
            if handle_of(e).base == 'GLUtesselator':
                out += [('int', 'count%d' % i) for i in range(1, 6)]
        elif is_untyped(p):
            out.append((C.JAVA_OF_LETTER[letter] + '[]', p.name))
        elif p.is_array:
            out.append((C.JAVA_SCALAR[p.base] + '[]', p.name))
        else:
            out.append((C.JAVA_SCALAR[p.base], p.name))
    return out


java_result = C.java_result


def handle_of(e):
    return next((p for p in e.plist if p.is_handle), None)


# ---- natives -------------------------------------------------------------------

def jni_params(e):
    """The JNI parameters after env and the object, as (type, name)."""
    out = []
    untyped = {p.name for p in e.plist if is_untyped(p)} if e.overload != '-' else set()
    for jt, n in java_params(e):
        if jt.endswith('[]'):
            out.append(('jarray' if n in untyped else C.JNI_ARRAY[jt[:-2]], cname(n)))
        else:
            out.append((JNI_OF_JAVA[jt], cname(n)))
    return out


def call_args(e, array_expr):
    args = []
    for p in e.plist:
        if p.is_handle:
            args.append('obj')
        elif p.base == '_GLUfuncptr':
            args.append('trampoline')
        elif p.is_array:
            args.append(array_expr(p))
        else:
            args.append(cname(p.name))
    return ', '.join(args)


def copy_report(e, p):
    return '"COPY by %s arg: %s"' % (e.name, p.name)


def array_type_of(p):
    """The array type code of an argument's Java array; a family's body has its own."""
    if is_untyped(p):
        return 'ArrayType'
    return ARRAY_TYPE[C.LETTER_OF_JAVA[C.JAVA_SCALAR[p.base]]]


def element_width(p):
    return 'sizeof(%s)' % p.base


def tess_scope(statement, indent='    ', renders=False):
    """The call made with the tessellator owning this thread's combine outputs;
    a call that ends a polygon delivers its render pass's callbacks after GLU returns."""
    render = [indent + '    TessRender render(obj);'] if renders else []
    return [indent + '{', indent + '    TessCall call(obj);'] + render + [indent + '    ' + statement, indent + '}']


def array_handling(e, rules, result):
    """Lines that bring the arrays to GLU and call it, and the expression of
    each array as GLU gets it.  Pinned arrays are released when the pins go
    out of scope; copies are written back (out arrays) and freed at theirs."""
    ps = e.plist
    arrays = [p for p in ps if p.is_array]
    handle = handle_of(e)
    tess = handle is not None and handle.base == 'GLUtesselator'

    def store(call):
        if result == 'boolean':
            return 'r = %s ? JNI_TRUE : JNI_FALSE;' % call
        return call + ';' if result == 'void' else 'r = %s;' % call
    if e.keeps == 'tess':
        # The copies go straight into the memory of the tessellator the call
        # is made for.
        conds = []
        for p in arrays:
            n = cname(p.name)
            pad = rules.get((e.name, p.name), Rule()).pad
            conds.append('glu_keep_for_tess(env, call, %s, %s, %d, k_%s)' % (n, array_type_of(p), pad, n))
        if len(arrays) == 2:
            a, b = (cname(p.name) for p in arrays)
            conds = ['glu_keep_pair_for_tess(env, call, %s, %s, %d, %s, %s, k_%s, k_%s)' % (
                a, array_type_of(arrays[0]), rules.get((e.name, arrays[0].name), Rule()).pad, b,
                array_type_of(arrays[1]), a, b)]
        lines = ['    void %s;' % ', '.join('*k_' + cname(p.name) for p in arrays)]
        scope = tess_scope('if (%s)' % (' &&\n            '.join(conds)))
        lines += scope[:-1] + ['            ' + store('fn(%s)' % call_args(
            e, lambda p: 'static_cast<%s>(k_%s)' % (p.ctype, cname(p.name))))] + scope[-1:]
        return lines
    if handle is not None and handle.base in CALLING_BACK or any(p.base == 'GLubyte' for p in arrays):
        lines = ['    StagedArray %s;' % ', '.join('s_' + cname(p.name) for p in arrays)]
        conds = []
        for p in arrays:
            n = cname(p.name)
            pad = rules.get((e.name, p.name), Rule()).pad
            nul = 1 if p.base == 'GLubyte' else 0  # GLU reads these as strings
            conds.append('s_%s.stage(env, %s, %s, %s, %d, ARG_COPY_FLAG(), %s)' % (
                n, n, element_width(p), '%d * %s' % (pad, element_width(p)) if pad else '0', nul, copy_report(e, p)))
        call = store('fn(%s)' % call_args(e, lambda p: 'static_cast<%s>(s_%s.data())' % (p.ctype, cname(p.name))))
        lines.append('    if (%s)' % ' &&\n        '.join(conds))
        if tess:
            lines[-1] += ' {'
            lines += tess_scope(call)[1:-1]
            lines.append('    }')
        else:
            lines.append('        ' + call)
        lines += ['    s_%s.write_back(env);' % cname(p.name) for p in arrays if p.direction == 'out']
        return lines
    lines = snippet('pins', count=len(arrays)) + ['    void %s;' % ', '.join('*p_' + cname(p.name) for p in arrays)]
    conds = ['pins.%s(%s, p_%s, ARG_COPY_FLAG(), %s)' % ('inout' if p.direction == 'out' else 'in', cname(p.name),
                                                       cname(p.name), copy_report(e, p)) for p in arrays]
    lines.append('    if (%s)' % ' &&\n        '.join(conds))
    lines.append('        ' + store('fn(%s)' % call_args(
        e, lambda p: 'static_cast<%s>(p_%s)' % (p.ctype, cname(p.name)))))
    return lines


def registration(e):
    handle = handle_of(e)
    tess = handle.base == 'GLUtesselator'
    lines = ['    _GLUfuncptr trampoline = %s(which);' % ('glu_tess_trampoline' if tess else 'glu_error_trampoline'),
             '    if (!trampoline) {', '        glu_wrong_callback_kind(env);', '        return;', '    }']
    call = 'fn(%s);' % call_args(e, None)
    lines += tess_scope(call) if tess else ['    ' + call]
    counts = ', '.join('count%d' % i for i in range(1, 6)) if tess else '0, 0, 0, 0, 0'
    lines += ['    const jint counts[5] = {%s};' % counts,
              '    glu_register_callback(env, target, methodName, signature, counts, obj, which);']
    return lines


# Sizes by a NURBS type: GLU reads an array of a type the library does not
# know as far as it likes, so such a type is refused.
NURBS_SIZE = re.compile(r'(nurbs_curve_count|nurbs_surface_count|pwl_count)\(')


def array_checks(e, rules):
    """Before anything is pinned: a required array that is null, and an
    array shorter than its size rule (bytes for untyped data)."""
    out = []
    for p in e.plist:
        rule = rules.get((e.name, p.name))
        if not p.is_array or rule is None:
            continue
        n, where = cname(p.name), '"%s", "%s"' % (e.name, p.name)
        if rule.required:
            out.append('!present(env, %s, %s)' % (n, where))
        if rule.size and NURBS_SIZE.match(rule.size):
            out.append('!nurbs_type_known(env, type, %s)' % where)
        if rule.size:
            need = L.need(rule, e, cname)
            if is_untyped(p):  # always in a family, whose body knows the array type
                out.append('!bytes_fit(env, %s, %s, jint(glu_overload_width(env, %s, ArrayType)), true, %s)' % (
                    n, need, n, where))
            else:
                out.append('!array_fits(env, %s, %s, true, %s)' % (n, need, where))
    return out


def take_handle(e, handle):
    """The object a handle names, or the call ends with the registry's
    exception; a delete ends the handle too."""
    return ['    %s *obj;' % handle.base,
            '    if (!glu_handle_%s(env, %s, "%s", &obj))' % (
                'end' if 'delete' in e.extras else 'arg', cname(handle.name), e.name),
            '        return%s;' % neutral(e)]


def body(e, rules):
    """The statements of a native after its entry is loaded."""
    ps = e.plist
    result = java_result(e)
    handle = handle_of(e)
    tess = handle is not None and handle.base == 'GLUtesselator'
    arrays = [p for p in ps if p.is_array]
    lines = ['    auto fn = disp__%s;' % e.name]
    if result == 'String':
        return lines + ['    return glu_string_result(env, fn ? fn(%s) : nullptr);' % call_args(e, None)]
    if result == 'long':
        return lines + ['    return fn ? glu_handle_new(fn()) : 0;']
    lines = emit.frame('disp__' + e.name, neutral(e)) + domains.native_lines(e.name, e.plist, neutral(e))
    if handle is not None:
        lines += take_handle(e, handle)
    if 'context' in e.extras:
        lines += snippet('refuse_if', condition='!glu_context_current(env, "%s")' % e.name, neutral=neutral(e))
    for p in arrays:
        if (e.name, p.name) in rules:
            lines += L.bound_lines(e, p, rules[(e.name, p.name)], cname, neutral(e))
    checks = array_checks(e, rules)
    if checks:
        lines += snippet('refuse_if', condition=' ||\n        '.join(checks), neutral=neutral(e))
    if any(p.base == '_GLUfuncptr' for p in ps):
        return lines + registration(e)
    if 'restart' in e.extras:
        # GLU may still report on the unfinished polygon with its old data.
        lines.append('    TessBlocks *old = tess_take(obj);')
    if result != 'void':
        lines.append('    %s r = %s;' % (JNI_OF_JAVA[result], neutral(e).strip()))
    if arrays:
        lines += array_handling(e, rules, result)
    elif tess:
        lines += tess_scope('fn(%s);' % call_args(e, None), renders='end' in e.extras and 'delete' not in e.extras)
    else:
        lines.append('    fn(%s);' % call_args(e, None))
    if 'end' in e.extras:
        lines.append('    tess_end(obj);')
    if 'delete' in e.extras:
        lines.append('    RemoveCallbackNodes(reinterpret_cast<intptr_t>(obj));')
    if 'restart' in e.extras:
        lines.append('    tess_release(old);')
    if result != 'void':
        lines.append('    return r;')
    return lines


def signature(e, name, uses_env=True):
    params = ', '.join(['JNIEnv *env' if uses_env else 'JNIEnv *', 'jobject'] + ['%s %s' % tn for tn in jni_params(e)])
    return 'JNIEXPORT %s JNICALL GLUNATIVE(%s)(%s)' % (JNI_OF_JAVA[java_result(e)], name, params)


def overload_family(e, rules):
    """One body per family, a template over the overload's array type code
    (JNITOOLS_T_NONE: ask the array for its element width). The diagnostic build makes one native per
    overload, each with copy-report flags of its own; the plain build one
    native, exported under every overload name."""
    params = jni_params(e)
    jr = JNI_OF_JAVA[java_result(e)]
    ret = 'return ' if jr != 'void' else ''
    args = ', '.join(['env'] + [n for _, n in params])
    text = 'template <int ArrayType>\n%s %s_body(%s)\n{\n%s\n}\n' % (
        jr, e.name, ', '.join(['JNIEnv *env'] + ['%s %s' % tn for tn in params]), '\n'.join(body(e, rules)))
    diagnostic = ''.join('%s\n{\n    %s%s_body<%s>(%s);\n}\n' % (
        signature(e, e.native_name(l)), ret, e.name, ARRAY_TYPE[l], args) for l in C.OVERLOAD_LETTERS)
    plain = '%s\n{\n    %s%s_body<JNITOOLS_T_NONE>(%s);\n}\n' % (signature(e, e.native_name()), ret, e.name, args)
    plain += ''.join('%s TAVORO_ALIAS(GLUNATIVE_NAME(%s));\n' % (signature(e, e.native_name(l)), e.native_name())
                     for l in C.OVERLOAD_LETTERS[1:])
    return text, diagnostic, plain


def native_files(entries, rules):
    glu = [e for e in entries if e.table == 'glu']
    known = {(e.name, p.name) for e in glu for p in e.plist if p.is_array}
    unknown = sorted(set(rules) - known)
    if unknown:
        raise ValueError('parameters.cat: no such GLU array argument %s' % unknown)
    single, bodies, diagnostic, plain = [], [], [], []
    for e in glu:
        if e.overload == '-':
            lines = body(e, rules)
            uses_env = any('env' in l.replace('JNIEnv', '') for l in lines)
            single.append('%s\n{\n%s\n}\n' % (signature(e, e.name, uses_env), '\n'.join(lines)))
        else:
            b, d, p = overload_family(e, rules)
            bodies.append(b)
            diagnostic.append(d)
            plain.append(p)
    return {'src/glu/generated/glu_natives.cpp': template(
        'glu_natives.cpp.tmpl', natives='\n'.join(single), family_bodies='\n'.join(bodies),
        diagnostic_families='\n'.join(diagnostic), plain_families='\n'.join(plain))}


# ---- Java signatures ---------------------------------------------------------------

def java_signature(e, letter):
    params = ', '.join('%s %s' % (t, n) for t, n in java_params(e, letter))
    return '%s %s(%s)' % (java_result(e), e.name, params)


# ---- Win32 -------------------------------------------------------------------------

def win32_alias_lines(entries, stdcall_bytes):
    """The plain build's overload names of each family, aliasing the byte
    overload's decorated symbol."""
    lines = []
    for e in entries:
        if e.table != 'glu' or e.overload == '-':
            continue
        target = 'Java_tavoro_%s_%s@%d' % (PLAIN_CLASS, e.native_name(), stdcall_bytes(java_params(e)))
        lines += ['    Java_tavoro_%s_%s = %s' % (PLAIN_CLASS, e.native_name(l), target)
                  for l in C.OVERLOAD_LETTERS[1:]]
    return lines

