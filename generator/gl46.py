"""The registry-wide GL class tavoro.GL46: every command of the Khronos
registry's GL API (every version to 4.6, every extension), the catalogue's
functions with their own natives' bodies and the rest with natives of their
own, in several Java forms per pointer parameter:

    array   a Java array of the element type (untyped data: one overload per
            primitive array type)
    array_offset
            the same with an int offset after each array (JOGL's shape):
            GL gets the array from that element
    buffer  a direct java.nio buffer, position to limit
    offset  a long: an offset into the bound buffer object
    string  the String-returning form of the info-log style queries

What each pointer parameter is (its kind, size rule, whether null has a
meaning, the binding that makes it an offset) is its row of
catalogue/parameters.cat."""
import os
import re
import sys
import xml.etree.ElementTree as ET

import catalogue as C
import check_docs
import domains
import emit
import java_api
import lengths as L
from render import snippet

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'catalogue'))
import derive  # noqa: E402

KLASS = 'GL46'
PREFIX = 'Java_tavoro_GL46_'


STEPS = {name: (tuple(extra.split(',')), roles)
         for name, (extra, roles) in C.command_steps(os.path.join(C.REGISTRY, '..', 'functions.cat')).items()}
# The debug-output setters: natives written by hand in src/gl/debug_output.cpp.
HAND_WRITTEN = tuple(n for n, (extra, _) in STEPS.items() if 'hand' in extra)
# The native GL46's own Java code calls, written by hand (src/gl/mappings.cpp).
TEMPLATE_NATIVES = ('nglMappedView',)
# Untyped data as each Java primitive array, in the catalogue's overload order.
LETTERS = C.OVERLOAD_LETTERS
BUFFER_OF_JAVA = {'int': 'java.nio.IntBuffer', 'short': 'java.nio.ShortBuffer', 'byte': 'java.nio.ByteBuffer',
                  'float': 'java.nio.FloatBuffer', 'double': 'java.nio.DoubleBuffer', 'long': 'java.nio.LongBuffer',
                  'boolean': 'java.nio.ByteBuffer'}
STRING_TYPES = ('GLchar', 'GLcharARB')
# Pointer-sized values GL passes as scalars.
POINTER_SCALARS = ('GLsync', 'GLeglImageOES', 'GLeglClientBufferEXT', 'GLVULKANPROCNV')
CPP_WIDTH = {'int': 4, 'short': 2, 'byte': 1, 'float': 4, 'double': 8, 'long': 8, 'boolean': 1}


# ---- the registry and the parameter table ------------------------------------------

class Command(C.Entry):
    """A registry command the catalogue lacks, as the generator sees it."""

    def __init__(self, name, ret, params, provider):
        ps = [C.Param(p) for p in C.split_params(params)]
        dirs = ['in' if 'const' in p.ctype else 'out' for p in ps if p.is_array]
        untyped = any(p.base == 'void' and p.depth == 1 for p in ps)
        super().__init__(['gl46', name, ret, params, 'x' if untyped else '-', provider], ','.join(dirs) or '-')
        self.rules = {}
        self.kinds = {}
        self.catalogue = False


def length_rule(row):
    """A parameter's row, with the room its native copy holds; a draw's
    lists go to GL as the copy its check read."""
    row.draw_copy = L.draw_copied(row, 'draw' in STEPS.get(row.function, ((), {}))[0])
    row.room = L.DRAW_ROOM if row.draw_copy else L.room(row, {})
    return row


def any_size(rule, null):
    """The rule of untyped data the library cannot size, as GL works on it:
    native room for any answer."""
    return length_rule(L.Length([rule.function, rule.parameter, rule.kind, rule.dir, rule.len, 'any', null, rule.binding,
                                 rule.keeps]))


OFFSET_TARGETS = L.OFFSET_TARGETS


def offset_binding(cmd, p):
    """(the binding GL takes an offset parameter from, whether GL takes NULL
    there) of a parameter that may be an offset; None where GL never reads it
    through a buffer object."""
    rule = cmd.rules.get(p.name)
    return rule.offset if rule is not None else None


def is_offset(cmd, p):
    """Whether GL reads or writes this array parameter through a bound buffer object."""
    return cmd.kinds.get(p.name) == 'array' and offset_binding(cmd, p) is not None


def build(gl_xml, entries, table):
    """The registry's commands the catalogue lacks, with their parameters'
    rows of the table (parameters without one are plain numbers)."""
    root = ET.parse(gl_xml).getroot()
    cmds, _ = derive.registry_commands(gl_xml)
    prov = derive.gl_providers(root)
    known = {e.name for e in entries if e.table == 'gl'}
    rows = {(r.function, r.parameter): r for r in table}
    out = []
    for name in derive.registry_names(root):
        if name in known:
            continue
        ret, params = cmds[name]
        c = Command(name, ret, params, ' '.join(prov.get(name, [])) or '-')
        c.arrays = ','.join(rows[(name, p.name)].dir for p in C.Entry.params_of(c) if p.is_array) or '-'
        for p in c.plist:
            row = rows.get((name, p.name))
            if row is None and p.is_pointer:
                raise ValueError('parameters.cat: no row for %s.%s (catalogue/derive.py adds it)' % (name, p.name))
            c.kinds[p.name] = row.kind if row else 'scalar'
            if row and row.kind not in ('handle', 'raw', 'callback'):
                c.rules[p.name] = length_rule(row)
        out.append(c)
    return out


# ---- Java forms -----------------------------------------------------------------------

def java_scalar(p):
    return C.JAVA_SCALAR[p.base]


def element_java(p):
    return 'long' if p.base == 'void' and p.depth == 2 else C.JAVA_SCALAR.get(p.base, 'byte')


def string_form_target(c):
    """(length, chars) of an info-log style output: a GLsizei *length beside
    the one GLchar * output; None where there is none."""
    ps = c.plist
    outs = [p for p in ps if p.is_pointer and p.base in STRING_TYPES and p.direction == 'out' and p.depth == 1]
    lens = [p for p in ps if p.is_pointer and p.name == 'length' and p.base == 'GLsizei' and p.direction == 'out']
    if len(outs) != 1 or len(lens) != 1 or c.ret != 'void':
        return None
    if not re.match(r'^\w+$', c.rules[outs[0].name].size) or c.rules[outs[0].name].size not in {q.name for q in ps}:
        return None
    return lens[0], outs[0]


class Form:
    """One Java method of a command: its parameter types and result."""

    def __init__(self, kind, letter, params, result):
        self.kind, self.letter, self.params, self.result = kind, letter, params, result
        # (java type, form of the parameter: scalar/array/buffer/offset/string/...)


def result_java(c):
    r = c.ret.replace('const', '').strip()
    if r == 'void':
        return 'void'
    if r == 'GLubyte *':
        return 'String'
    if r == 'void *':
        return 'java.nio.ByteBuffer'
    if r in POINTER_SCALARS or r.endswith('*') or r.endswith('PROC'):
        return 'long'
    return C.JAVA_SCALAR[r]


def param_java(c, p, form, letter):
    kind = c.kinds[p.name]
    if kind == 'scalar':
        return java_scalar(p), 'scalar'
    if kind in ('handle', 'raw', 'callback'):
        return 'long', kind
    if kind == 'string':
        return 'String', 'string'
    if kind == 'strings':
        return 'String[]', 'strings'
    if kind in ('pointers', 'address'):
        return 'long[]', kind
    if kind == 'lengths':
        return 'int[]', kind
    untyped = p.base == 'void'
    if form == 'offset' and is_offset(c, p):
        return 'long', 'offset'
    if form == 'buffer':
        return ('java.nio.Buffer' if untyped else BUFFER_OF_JAVA[java_scalar(p)]), 'buffer'
    if untyped:
        return (C.JAVA_OF_LETTER[letter] if form == 'array' else 'byte') + '[]', 'array'
    return java_scalar(p) + '[]', 'array'


def forms(c):
    """Every Java method of a command the catalogue lacks."""
    ps = c.plist
    arrays = [p for p in ps if c.kinds[p.name] == 'array']
    out = []
    untyped = any(p.base == 'void' for p in arrays)
    for letter in (LETTERS if untyped else ('B',)):
        out.append(('array', letter))
    if offset_forms(c):
        for letter in (LETTERS if untyped else ('B',)):
            out.append(('array_offset', letter))
    if arrays:
        out.append(('buffer', 'B'))
    if any(is_offset(c, p) for p in arrays):
        out.append(('offset', 'B'))
    if string_form_target(c):
        out.append(('string', 'B'))
    return out


def form_params(c, form, letter):
    """(java type, parameter form, Param) of a form's Java parameters; an
    array's offset is ('int', 'array_offset', the array's Param)."""
    out = []
    drop = string_form_target(c) if form == 'string' else ()
    for p in c.plist:
        if drop and p.name in (d.name for d in drop):
            continue
        jt, pk = param_java(c, p, 'array' if form in ('string', 'array_offset') else form, letter)
        out.append((jt, pk, p))
        if form == 'array_offset' and pk == 'array' and p.depth == 1:
            out.append(('int', 'array_offset', p))
    return out


def offset_forms(c):
    """Whether a command's array forms come with JOGL's offsets: a Java
    array with an offset after it, of which GL gets the elements from the
    offset on.  The array form without offsets is the same with 0."""
    return 'callback' not in c.kinds.values() and any(c.kinds[p.name] == 'array' and p.depth == 1 for p in c.plist)


def java_param_name(pk, p):
    """A form's Java name of a parameter: an array's offset is <array>_offset."""
    return C.jname(p.name) + ('_offset' if pk == 'array_offset' else '')


def form_result(c, form):
    return 'String' if form == 'string' else result_java(c)


# ---- JNI names --------------------------------------------------------------------

def mangle_type(jt):
    dims = jt.count('[]')
    base = jt.replace('[]', '')
    if base in C.LETTER_OF_JAVA:
        code = C.LETTER_OF_JAVA[base]
    else:
        full = {'String': 'java.lang.String'}.get(base, base)
        code = 'L' + full.replace('_', '_1').replace('.', '_') + '_2'
    return '_3' * dims + code


def jni_name(name, types, overloaded):
    """JNI's name of a native: '_' in the method's name is written '_1'."""
    return PREFIX + name.replace('_', '_1') + ('__' + ''.join(mangle_type(t) for t in types) if overloaded else '')


JNI_OF = dict(C.JNI_OF_JAVA, **{'String': 'jstring', 'java.nio.ByteBuffer': 'jobject'})


def jni_type(jt):
    if jt in JNI_OF:
        return JNI_OF[jt]
    if jt == 'String[]':
        return 'jobjectArray'
    if jt.endswith('[]') and jt.count('[]') == 1:
        return C.JNI_ARRAY[jt[:-2]]
    if jt.endswith('[][]'):
        return 'jobjectArray'
    return 'jobject'


# ---- natives of the commands the catalogue lacks -----------------------------------

def neutral_of(jr):
    return {'void': '', 'boolean': ' JNI_FALSE', 'String': ' nullptr', 'java.nio.ByteBuffer': ' nullptr'}.get(jr, ' 0')


def c_arg_cast(p, expr):
    """A Java scalar as GL's parameter type."""
    if p.base in POINTER_SCALARS or p.ctype.startswith('struct') or p.ctype.endswith('PROC') or p.is_pointer:
        return 'reinterpret_cast<%s>(static_cast<intptr_t>(%s))' % (p.ctype, expr)
    if p.base == 'GLboolean':
        return 'static_cast<GLboolean>(%s)' % expr
    return 'static_cast<%s>(%s)' % (p.ctype, expr)


def c_decl(p):
    return ('%s%s' if p.ctype.endswith('*') else '%s %s') % (p.ctype, C.cname(p.name))


def fn_type(c):
    return '%s (GLAPIENTRY *)(%s)' % (c.ret, ', '.join(p.ctype for p in c.plist) or 'void')


def call_result(c, jr, call):
    """The statements that make the call and return its Java result."""
    r = c.ret.replace('const', '').strip()
    if jr == 'void':
        return ['    %s;' % call], []
    if jr == 'String' and r == 'GLubyte *':
        return ['    const GLubyte *r = %s;' % call], ['    return gl46_string(env, r);']
    if has_step(c, 'map') and (jr == 'java.nio.ByteBuffer' or view_map(c)):
        return map_lines(c, call)
    if jr == 'java.nio.ByteBuffer':
        return ['    void *r = %s;' % call], ['    return gl46_mapping(env, r, %s);' % map_capacity(c)]
    if jr == 'long':
        cast = 'reinterpret_cast<intptr_t>(r)' if (r in POINTER_SCALARS or r.endswith('*') or r.endswith('PROC')) \
            else 'static_cast<jlong>(r)'
        return ['    auto r = %s;' % call], ['    return %s;' % cast]
    if jr == 'boolean':
        return ['    GLboolean r = %s;' % call], ['    return r ? JNI_TRUE : JNI_FALSE;']
    return ['    auto r = %s;' % call], ['    return static_cast<%s>(r);' % JNI_OF[jr]]


def map_family(c):
    """How a map, unmap or flush command names its buffer object
    (src/gl/mappings.h), and the parameter that names it."""
    names = {p.name for p in c.plist}
    named = 'buffer' in names
    family = 'MAP_NAMED' if named else 'MAP_BOUND'
    if c.name.endswith('ARB'):
        family = 'MAP_BOUND_ARB'
    elif c.name.endswith('EXT') and named:
        family = 'MAP_NAMED_EXT'
    return family, C.cname('buffer' if named else 'target')


def view_map(c):
    """Whether a command hands out the library's mapped views: its Java
    method makes a view ready (whole, native byte order) in Java, where a
    view handed out again costs no JNI call."""
    return has_step(c, 'map') and not c.name.endswith('ATI')


def native_result(c, form):
    """The Java result of a form's native: a map's gives the stamp of its
    view (src/gl/mappings.h), which its Java method turns into the view."""
    return 'long' if view_map(c) else form_result(c, form)


def map_lines(c, call):
    """A map: refused before GL where the library cannot hand out a view
    (a persistent map without the opt-in), else the library's view of
    GL's mapping."""
    names = {p.name for p in c.plist}
    if c.name.endswith('ATI'):
        return (['    if (!mapping_raw_only(env, "%s"))' % c.name, '        return nullptr;', '    void *r = %s;' % call],
                ['    return gl46_mapping(env, r, %s);' % map_capacity(c)])
    family, obj = map_family(c)
    ranged = 'length' in names
    access = 'static_cast<GLbitfield>(access)' if ranged else 'mapping_access(static_cast<GLenum>(access))'
    req = '    const MapRequest m = {"%s", %s, static_cast<GLuint>(%s), %s, %s, %s};' % (
        c.name, family, obj, C.cname('offset') if ranged else '0', C.cname('length') if ranged else '-1', access)
    return ([req, '    if (!mapping_allowed(env, m))', '        return 0;', '    void *r = %s;' % call],
            ['    return mapping_view(env, m, r);'])


def map_step_line(c, args_line):
    """The step of an unmap, a flush or a delete before GL's call, whose
    line (`args_line`) gives the arguments GL gets."""
    family, obj = map_family(c)
    if has_step(c, 'unmap'):
        return '    mapping_unmap(%s, static_cast<GLuint>(%s));' % (family, obj)
    if has_step(c, 'map_flush'):
        return '    mapping_flush(%s, static_cast<GLuint>(%s), offset, %s);' % (
            family, obj, 'length' if 'length' in {p.name for p in c.plist} else 'size')
    args = re.match(r'^\s*fn\((.*)\);$', args_line).group(1)
    n, buffers = [a.strip() for a in args.split(',', 1)]
    return '    mapping_deleted(%s, %s);' % (n, buffers)


def map_capacity(c):
    names = {p.name for p in c.plist}
    if 'length' in names:
        return 'length'
    if c.name.endswith('ATI'):
        return 'gl46_object_buffer_size(static_cast<GLuint>(buffer))'
    if 'buffer' in names:
        return 'gl46_named_buffer_size(static_cast<GLuint>(buffer))'
    if 'target' in names:
        return 'gl46_buffer_size(static_cast<GLenum>(target))'
    return '0'


def direct_form(c, form):
    """Whether a form's buffers reach the native as address and count, read
    in Java: every buffer form but those whose pointer GL keeps (the native
    holds the buffer object then)."""
    return form == 'buffer' and not kept_slot(c) and 'callback' not in c.kinds.values()


def native_name(c, form, types, overloaded):
    """The JNI name of a form's native; a direct form's and a map's are
    private, of their own name."""
    if direct_form(c, form) or view_map(c):
        return jni_name('n' + c.name, (), False)
    if held_heap(c, form):
        return jni_name('n' + c.name + 'Held', (), False)
    if form == 'array_offset':
        # Each offset comes with the elements Java counted from it.
        ranged = [t for jt in types for t in ([jt, 'int'] if jt == OFFSET_MARK else [jt])]
        return jni_name('n' + c.name + 'Pinned', [t if t != OFFSET_MARK else 'int' for t in ranged],
                        sum(1 for f, _ in forms(c) if f == 'array_offset') > 1)
    return jni_name(c.name, types, overloaded)


def held_heap(c, form):
    """Whether a buffer form whose pointer GL keeps takes heap buffers in
    Java, as the array forms with offsets (GL keeps a copy); its native,
    which holds a direct buffer, is private then."""
    return form == 'buffer' and kept_slot(c) is not None and not c.catalogue and offset_forms(c)


def held_method(c, params, jr, decl):
    """A kept buffer form: a heap buffer goes as its array from the
    position (a copy of its remaining elements where it has no accessible
    array) to the offset form's native, which keeps a copy; a direct one
    to the native that holds it."""
    p = [q for _, pk, q in params if pk == 'buffer'][0]
    n = C.jname(p.name)
    args = ', '.join(C.jname(q.name) for _, _, q in params)
    lines = ['    public %s {' % decl, '        if (DirectBuffers.heap(%s)) {' % n,
             '            Object elements = DirectBuffers.elements(%s);' % n,
             '            int from = DirectBuffers.elementsFrom(%s);' % n]
    for form, letter in forms(c):
        if form != 'array_offset':
            continue
        jt = [t for t, pk, q in form_params(c, form, letter) if pk == 'array' and q.name == p.name][0]
        pinned = ', '.join(x for _, pk, q in params for x in (
            ['(%s) elements' % jt, 'from', '%s.remaining()' % n] if q.name == p.name else [C.jname(q.name)]))
        lines += ['            if (elements instanceof %s) {' % jt,
                  '                n%sPinned(%s);' % (c.name, pinned),
                  '                return;',
                  '            }']
    lines += ['        }', '        n%sHeld(%s);' % (c.name, args), '    }',
              '    // A direct buffer, which GL holds until the pointer is set again.',
              '    private native %s n%sHeld(%s);' % (jr, c.name, ', '.join('%s %s' % (jt, C.jname(q.name))
                                                                         for jt, _, q in params))]
    return lines


# The Java type of an offset in the types native_name takes.
OFFSET_MARK = 'int/offset'


def form_native(c, form, letter):
    """(JNI name, C parameters, Java params, Java result) of a form's native;
    None for the array forms that call their offset form."""
    if form == 'array' and offset_forms(c):
        return None
    fs = forms(c)
    params = form_params(c, form, letter)
    types = [OFFSET_MARK if pk == 'array_offset' else jt for jt, pk, _ in params]
    return native_name(c, form, types, len(fs) > 1), jni_params(c, form, params), params, native_result(c, form)


def jni_params(c, form, params, self_name=''):
    """The native's C parameters: a direct form's buffers as address, remaining
    elements and, for java.nio.Buffer, the element width."""
    out = ['JNIEnv *env', 'jobject' + (' ' + self_name if self_name else '')]
    for jt, pk, p in params:
        n = C.cname(p.name)
        if pk == 'buffer' and direct_form(c, form):
            out += ['jlong %s' % n, 'jint %s_remaining' % n]
            if p.base == 'void':
                out.append('jint %s_width' % n)
        elif pk == 'array_offset':
            out += ['jint %s_offset' % n, 'jint %s_length' % n]
        else:
            out.append('%s %s' % (jni_type(jt), n))
    return ', '.join(out)


def buffer_count(c, p):
    """What GL reads or writes through a buffer parameter: a C expression, -1
    where the library does not know it, ARG_KEPT where GL keeps the address."""
    rule = c.rules.get(p.name)
    if rule.size in ('any', 'unknown'):
        return '-1'
    if rule.size == 'kept':
        return 'ARG_KEPT'
    return L.need(rule, c, C.cname)


# What a count of the common case may call: nothing that asks GL.
QUICK_COUNT = r'^(nonneg|int64_t|pname_\w+)$'


def quick_count(c, p):
    """A buffer's count for the common case, or None: a known count that asks
    GL nothing (a pname table's entry where GL is asked is negative, and
    the checked path asks)."""
    n = buffer_count(c, p)
    if n in ('-1', 'ARG_KEPT') or not re.match(r'^[\w\s*/+(),-]*$', n):
        return None
    if any(not re.match(QUICK_COUNT, f) for f in re.findall(r'([A-Za-z_]\w*)\s*\(', n)):
        return None
    return re.sub(r'\b(pname_\w+)\(', r'\1_listed(', n)


def fast_buffers(c, form, params):
    """The buffers of a direct form whose native first tries GL on the
    buffers' own memory: every count quick, no other pointer kinds or
    offsets, no draw check; None where there is no such path."""
    if not direct_form(c, form) or is_draw(c) or form_result(c, form) == 'String':
        return None
    if any(pk not in ('scalar', 'handle', 'buffer') for _, pk, _ in params):
        return None
    bufs = [p for _, pk, p in params if pk == 'buffer']
    if not bufs or any(quick_count(c, p) is None for p in bufs):
        return None
    # A buffer GL may take as an offset is refused with a buffer object bound: the checked path asks.
    if any(offset_binding(c, p) for p in bufs):
        return None
    return bufs


def value_arg(p, pk, n):
    """What GL gets for a scalar or handle parameter."""
    return c_arg_cast(p, n) if pk in ('handle', 'raw') or p.base == 'GLboolean' else n


class SplitBody(list):
    """A native's body that handles the common case itself and leaves the
    rest to a function of its own (`checked`, the whole checked body): the
    common case then runs without that function's frame, which holds the
    room of a buffer of unknown size."""
    def __init__(self, lines, checked):
        super().__init__(lines)
        self.checked = checked
        self.length = len(lines)


def fast_fits(c, params):
    """The conditions of the common case (each buffer long enough) and what
    GL gets for each parameter then."""
    fits, args = [], {}
    for jt, pk, p in params:
        n = C.cname(p.name)
        if pk == 'buffer':
            if p.base == 'void':
                fits.append('buffer_fits_bytes(%s, %s_remaining, %s_width, %s)' % (n, n, n, quick_count(c, p)))
            else:
                fits.append('buffer_fits(%s, %s_remaining, %s)' % (n, n, quick_count(c, p)))
            args[p.name] = 'reinterpret_cast<%s>(static_cast<intptr_t>(%s))' % (p.ctype, n)
        else:
            args[p.name] = value_arg(p, pk, n)
    return fits, args


def fast_lines(c, params, jr):
    """The common case first: each buffer long enough, GL works on the buffers'
    memory with nothing to copy back."""
    lines = []
    fits, args = fast_fits(c, params)
    call_lines, ret_lines = call_result(c, jr, 'fn(%s)' % ', '.join(args[p.name] for p in c.plist))
    lines.append('    if (%s) {' % ' &&\n        '.join(fits))
    lines += ['    ' + l for l in call_lines + (ret_lines or ['    return;'])]
    lines.append('    }')
    return lines


def native_lines(c, form, letter, params, jr, fn_expr, shared=False):
    """The body of one native of a command the catalogue lacks (shared: of
    the body the untyped overloads share, which gets element_bytes)."""
    neutral = neutral_of(jr)
    lines = emit.frame(fn_expr, neutral) + domains.native_lines(c.name, c.plist, neutral)
    framed = len(lines)
    fast = fast_buffers(c, form, params) if not shared else None
    fname = c.name
    untyped_width = '0'
    if form in ('array', 'array_offset') and any(pk == 'array' and p.base == 'void' for _, pk, p in params) \
            and not shared:
        untyped_width = str(L.WIDTHS[letter])
        lines.append('    const jint element_bytes = %s;' % untyped_width)
    args = {}
    pinned = []
    after = []
    string_target = string_form_target(c) if form == 'string' else None
    strings_lengths = {}
    for jt, pk, p in params:
        if pk == 'strings':
            # The length array beside a String[] is read by the string table.
            lp = [q for q in c.plist if q.name == 'length' and q.is_pointer]
            if lp:
                strings_lengths[lp[0].name] = p
    for jt, pk, p in params:
        n = C.cname(p.name)
        rule = c.rules.get(p.name)
        values = dict(name=n, function=fname, argument=p.name, neutral=neutral,
                      nullable='true' if rule and rule.nullable else 'false')
        if pk in ('scalar', 'handle', 'raw'):
            args[p.name] = value_arg(p, pk, n)
        elif pk == 'offset':
            binding, null_ok = offset_binding(c, p)
            lines += snippet('offset', target=OFFSET_TARGETS[binding], null_ok='true' if null_ok else 'false', **values)
            args[p.name] = 'reinterpret_cast<%s>(static_cast<intptr_t>(%s))' % (p.ctype, n)
        elif pk == 'string':
            lines += snippet('string', count=string_count(c, p), **values)
            args[p.name] = 's_%s.chars()' % n
        elif pk == 'strings':
            count = L.need(rule, c, C.cname) if rule.size not in ('any', 'unknown') else '-1'
            lp = [q for q in c.plist if q.name == 'length' and q.is_pointer]
            lines += snippet('strings', count=count, lengths=C.cname(lp[0].name) if lp else 'nullptr', **values)
            args[p.name] = 'const_cast<%s>(t_%s.table())' % (p.ctype, n)
            if lp:
                args[lp[0].name] = 't_%s.lengths()' % n
        elif pk in ('pointers', 'address'):
            count = L.need(rule, c, C.cname) if rule.size not in ('any', 'unknown') else '1'
            binding = offset_binding(c, p) if pk == 'pointers' else None
            if binding:
                lines += snippet('offset_target', is_null=n, target=OFFSET_TARGETS[binding[0]], **values)
            lines += snippet('addresses', count=count, writes='true' if pk == 'address' else 'false', **values)
            args[p.name] = 'static_cast<%s>(static_cast<void *>(a_%s.table()))' % (p.ctype, n)
            after += snippet('addresses_out', name=n)
        elif string_target and p.name in (d.name for d in string_target):
            continue
        elif pk in ('lengths', 'array_offset'):
            continue
        elif pk == 'buffer':
            width = '0' if p.base == 'void' else str(CPP_WIDTH[java_scalar(p)])
            untyped = p.base == 'void'
            lines += null_offset_lines(c, p, rule, '%s_remaining == ARG_NULL_BUFFER' % n if direct_form(c, form)
                                       else '!' + n, neutral)
            lines += L.bound_lines(c, p, rule, C.cname, neutral, 'a buffer',
                                   n + '_remaining >= 0' if direct_form(c, form) else n)
            if rule.size == 'unknown':
                lines += unknown_size_lines(c, p, rule, n + '_remaining >= 0' if direct_form(c, form) else n, values)
                rule = any_size(rule, 'null')
            lines += snippet('buffer', count=buffer_count(c, p), width=width, untyped='true' if untyped else 'false',
                             **values)
            values.update(nullable='true' if rule.nullable else 'false',
                          writes='true' if p.direction == 'out' else 'false')
            if direct_form(c, form):
                lines += snippet('buffer_take', width_expr=n + '_width' if untyped else '0', **values)
            else:
                lines += snippet('buffer_check', **values)
            if getattr(rule, 'draw_copy', False):
                lines += snippet('buffer_copy', **values)
            args[p.name] = 'static_cast<%s>(b_%s.data())' % (p.ctype, n)
            if p.direction == 'out':
                after += snippet('buffer_out', **values)
        else:  # array
            e = c
            lines += null_offset_lines(c, p, rule, '!' + n, neutral)
            lines += L.bound_lines(c, p, rule, C.cname, neutral)
            if rule.size == 'unknown':
                lines += unknown_size_lines(c, p, rule, n + '_remaining >= 0' if direct_form(c, form) else n, values)
                rule = any_size(rule, 'null')
            ranged = form == 'array_offset' and p.depth == 1
            lines += range_check_lines(c, p, rule, neutral) if ranged else L.check_lines(e, p, rule, C.cname, neutral)
            k = L.kind(rule, p)
            if k == 'copy':
                pinned.append(('copy', p, rule))
                args[p.name] = L.gl_argument(p, C.cname)
            else:
                pinned.append(('pin', p, rule))
                args[p.name] = 'array_at(p_%s, %s_offset, %s)' % (n, n, array_width(p)) if ranged else 'p_' + n
    for k, p, rule in pinned:
        if k == 'copy':
            lines += L.copy_in_lines(c, p, rule, C.cname)
    # A raw pointer reaches GL only when the program opted in.
    raw = [p for _, pk, p in params if pk == 'raw'][:1]
    for p in raw:
        lines += snippet('refuse_if', condition='!raw_pointers_allowed(env, "%s", "%s")' % (fname, p.name),
                         neutral=neutral)
    pins = [p for k, p, _ in pinned if k == 'pin']
    if string_target:
        length_p, chars_p = string_target
        lines += snippet('text_result', size=C.cname(c.rules[chars_p.name].size))
        args[length_p.name] = 'text.length()'
        args[chars_p.name] = 'text.chars()'
    lines += L.pin_lines(pins, C.cname, neutral)
    draw = draw_check(c, form, args)
    if draw:
        indices = None
        roles = STEPS.get(c.name, ((), {}))[1]
        if 'i_indices' in draw:
            indices = ('DrawIndices', 'i_indices', args[roles['indices']])
            args[roles['indices']] = 'i_indices.data()'
        elif 'i_ranges' in draw:
            indices = ('DrawRanges', 'i_ranges', '%s, %s' % (args[roles['first']], args[roles['count']]))
            args[roles['first']] = 'i_ranges.first()'
            args[roles['count']] = 'i_ranges.count()'
        lines += emit.draw_refusal(draw, indices, bool(pins), neutral)
    call = 'fn(%s)' % ', '.join(args[p.name] for p in c.plist)
    call_lines, ret_lines = call_result(c, 'void' if string_target else jr, call)
    lines += call_lines
    if pins:
        lines += snippet('pins_release')
    for k, p, rule in pinned:
        if k == 'copy':
            lines += L.copy_out_lines(c, p, rule, C.cname)
    lines += after
    if string_target:
        lines.append('    return text.result(env);')
    else:
        lines += ret_lines
    if fast:
        # The C entry point of the form, where the other front end has one, makes the common case's checks.
        entry = COMMON_CASE(c, form, params, jr, fn_expr) if COMMON_CASE else None
        fast = entry or lines[:framed] + fast_lines(c, params, jr)
    for body in (lines, fast or []):
        if has_step(c, 'read_resolve'):
            emit.read_resolve(body)
    if fast:
        return SplitBody(fast, lines)
    return lines


def range_check_lines(c, p, rule, neutral):
    """The check of an array from its offset, over the elements the Java
    side counted from it (it held the offset to the array)."""
    n = C.cname(p.name)
    values = dict(name=n, nullable='true' if rule.nullable else 'false', function=c.name, argument=p.name,
                  neutral=neutral, count=L.need(rule, c, C.cname))
    k = L.kind(rule, p)
    if k == 'copy':
        return snippet('array_copy_range', element=L.element(c, p), room=rule.room,
                       width=', element_bytes' if L.untyped(c, p) else '', **values)
    if k == 'pin':
        return snippet('bytes_range_fit' if L.untyped(c, p) else 'array_range_fits', **values)
    return []


def array_width(p):
    """The bytes of an array parameter's Java element (element_bytes for untyped data)."""
    return 'element_bytes' if p.base == 'void' else str(CPP_WIDTH[java_scalar(p)])


def unknown_size_lines(c, p, rule, present, values):
    """An array or buffer of a size the library cannot know is refused; a
    null one a draw reads as offset 0 only with a buffer object bound there
    (GL reads it at once)."""
    binding = offset_binding(c, p)
    null = []
    if binding and not rule.nullable and is_draw(c):
        null = snippet('null_unbound', present=present, target=OFFSET_TARGETS[binding[0]], **values)
    elif not binding and not rule.nullable and p.direction == 'out':
        # GL writes its answer through it.
        null = snippet('refuse_if', condition='!(%s) && !arg_refuse_null(env, "%s", "%s")' % (
            present, c.name, p.name), neutral=values['neutral'])
    return null + snippet('unknown_size', **values)


def null_offset_lines(c, p, rule, is_null, neutral):
    """A null array or buffer GL takes as offset 0 into a bound buffer object,
    where GL takes no NULL: refused as that offset is without one."""
    binding = offset_binding(c, p) if rule.nullable and is_offset(c, p) else None
    if not binding or binding[1]:
        return []
    return snippet('offset_target', is_null=is_null, target=OFFSET_TARGETS[binding[0]], function=c.name,
                   argument=p.name, neutral=neutral)


def has_step(c, step):
    return step in STEPS.get(c.name, ((), {}))[0]


def is_draw(c):
    """Whether a command draws from the client arrays GL may hold (its row
    of commands.cat says so)."""
    return has_step(c, 'draw')


def draw_check(c, form, args):
    """The check of a draw against the kept client arrays, as an expression
    over the arguments GL gets; None for other commands."""
    n = c.name
    if not is_draw(c):
        return None
    roles = STEPS.get(n, ((), {}))[1]
    instances = 'draw_instances(%s, %s)' % (args[roles['instances']] if 'instances' in roles else '1',
                                           args[roles['base']] if 'base' in roles else '0')
    if 'first' in roles and 'draws' in roles and form in ('array', 'array_offset', 'buffer'):
        # GL reads the lists the check read (DrawRanges).
        return 'draw_ranges(refusal, "%s", i_ranges, %s)' % (n, args[roles['draws']])
    if 'first' in roles and 'draws' not in roles:
        return 'draw_range(refusal, "%s", %s, %s, %s)' % (n, args[roles['first']], args[roles['count']], instances)
    # Lists of indices come as offsets into the element buffer, which the
    # library does not read.
    if 'indices' in roles and 'draws' not in roles and form in ('array', 'array_offset', 'buffer'):
        # GL reads the indices the check read (DrawIndices).
        return 'draw_indices(refusal, "%s", %s, %s, i_indices, %s, %s)' % (
            n, args[roles['count']], args[roles['type']], instances,
            args[roles['vertex']] if 'vertex' in roles else '0')
    return 'draw_unknown(refusal, "%s")' % n


def string_count(c, p):
    """The byte count GL reads of a string input: a length parameter where the
    registry names one, else -1 (up to its NUL)."""
    rule = c.rules[p.name]
    m = re.match(r'^COMPSIZE\((\w+),(\w+)\)$', rule.len.replace(' ', ''))
    if m and m.group(2) in {q.name for q in c.plist} and not m.group(2) == p.name:
        return C.cname(m.group(2))
    if re.match(r'^\w+$', rule.size) and rule.size in {q.name for q in c.plist if not q.is_pointer}:
        return C.cname(rule.size)
    return '-1'


def kept_slot(c):
    """(deferred slot, the parameter that indexes it or None) of an array
    pointer GL keeps, else None."""
    for rule in c.rules.values():
        if rule.keeps != '-':
            slot, _, index = rule.keeps.partition('@')
            return slot, index or None
    return None


def slot_args(slot):
    """The deferred slot and index expressions of a kept pointer."""
    return 'DEFERRED_' + slot[0].upper(), 'static_cast<GLuint>(%s)' % C.cname(slot[1]) if slot[1] else '0'


def command_natives(c):
    """The natives of one command, and its Java methods."""
    fs = forms(c)
    overloaded = len(fs) > 1
    natives, methods = [], []
    fn_expr = 'gl46__' + c.name
    slot = kept_slot(c)
    share = len([f for f, _ in fs if f == 'array']) > 1 and not slot and 'callback' not in c.kinds.values()
    for form, letter in fs:
        params = form_params(c, form, letter)
        native = form_native(c, form, letter)
        if native is None:
            # It calls its offset form.
            methods.append((c, form, letter, params, form_result(c, form)))
            continue
        if share and form in ('array', 'array_offset'):
            natives.append(shared_overload(c, form, letter, params, form_result(c, form), fn_expr, overloaded))
            methods.append((c, form, letter, params, form_result(c, form)))
            continue
        jr = form_result(c, form)
        name, jparams, native_jr = native[0], native[1], native[3]
        if 'callback' in c.kinds.values():
            # Only the debug-output setters of KHR_debug reach Java listeners.
            jparams = ', '.join(['JNIEnv *', 'jobject'] + [jni_type(jt) for jt, _, _ in params])
            body = ['    // No callback of this kind is set.']
        elif slot and form in ('array', 'array_offset'):
            body = kept_array_lines(c, params, fn_expr, slot)
        else:
            body = native_lines(c, form, letter, params, native_jr, fn_expr)
        if slot and form in ('buffer', 'offset'):
            kept_pointer_lines(c, body, form, slot)
        if has_step(c, 'buffer_binds'):
            # Before the call, so that the common case of a split body has it too.
            forget = '    offset_bindings_changed();'
            body.insert(3, forget)
            if isinstance(body, SplitBody):
                body.checked.insert(3, forget)
                body.length += 1
        if any(has_step(c, k) for k in ('unmap', 'map_flush', 'map_delete')):
            # Before GL lets go of the mapping, in each path of a split body.
            for lines in ([body, body.checked] if isinstance(body, SplitBody) else [body]):
                at = [i for i, l in enumerate(lines) if re.match(r'^\s*(\w+ r = )?fn\(', l)]
                for i in reversed(at):
                    indent = re.match(r'^(\s*)', lines[i]).group(1)
                    lines.insert(i, indent[4:] + map_step_line(c, lines[i]))
                if lines is body and isinstance(body, SplitBody):
                    body.length += len(at)
        if has_step(c, 'divisor'):
            body.append('    draw_divisors_set();')
        if has_step(c, 'vertex_array'):
            body.append('    draw_vertex_arrays_bound();')
        natives.append(native_text(native_jr, name, jparams, body))
        methods.append((c, form, letter, params, jr))
    return natives, methods


def shared_overload(c, form, letter, params, jr, fn_expr, overloaded):
    """The untyped overloads share one body, which counts in bytes: each
    passes its element width."""
    impl = 'gl46_%s_array' % c.name
    name = form_native(c, form, letter)[0] if form == 'array_offset' else \
        jni_name(c.name, [jt for jt, _, _ in params], overloaded)

    def c_params(pk, p, jtype):
        if pk == 'array_offset':
            return ['jint %s_offset' % C.cname(p.name), 'jint %s_length' % C.cname(p.name)]
        return ['%s %s' % (jtype, C.cname(p.name))]
    args = ', '.join(['env', 'self'] + [q.split()[-1] for jt, pk, p in params for q in c_params(pk, p, 'j')] +
                     [str(L.WIDTHS[letter])])
    jparams = ', '.join(['JNIEnv *env', 'jobject self'] + [q for jt, pk, p in params
                                                           for q in c_params(pk, p, jni_type(jt))])
    call = '    %s%s(%s);' % ('return ' if jr != 'void' else '', impl, args)
    text = ''
    if letter == LETTERS[0]:
        body = native_lines(c, form, letter, params, jr, fn_expr, shared=True)
        impl_params = ', '.join(['JNIEnv *env', 'jobject'] + [
            q for jt, pk, p in params
            for q in c_params(pk, p, 'jarray' if pk == 'array' and p.base == 'void' else jni_type(jt))] +
            ['jint element_bytes'])
        text = 'static %s %s(%s)\n{\n%s\n}\n\n' % (jni_type(jr) if jr != 'void' else 'void', impl, impl_params,
                                                    '\n'.join(body))
    return text + 'JNIEXPORT %s JNICALL %s(%s)\n{\n%s\n}\n' % (jni_type(jr) if jr != 'void' else 'void', name,
                                                                jparams, call)


def native_text(jr, name, jparams, body):
    result = jni_type(jr) if jr != 'void' else 'void'
    checked = ''
    if isinstance(body, SplitBody):
        if len(body) != body.length:
            raise ValueError('%s: lines added after the common case would run in the checked path only' % name)
        # The parameters but the object.
        params = [q for i, q in enumerate(jparams.split(', ')) if i != 1]
        names = [q.split()[-1].lstrip('*') for q in params]
        checked = '[[gnu::cold, gnu::noinline]] static %s %s_checked(%s)\n{\n%s\n}\n\n' % (
            result, name, ', '.join(params), '\n'.join(body.checked))
        body = body + ['    return %s_checked(%s);' % (name, ', '.join(names))]
    text = '\n'.join(body)
    if not re.search(r'\benv\b', text):
        jparams = jparams.replace('JNIEnv *env', 'JNIEnv *', 1)
    return checked + 'JNIEXPORT %s JNICALL %s(%s)\n{\n%s\n}\n' % (result, name, jparams, text)


def kept_pointer_lines(c, body, form, slot):
    """After the call of a buffer or offset form of a pointer GL keeps: GL
    holds the buffer's address until the pointer is set again, so the
    buffer is held reachable (the reference taken before the call: GL may
    call a debug listener) with its extent as it is now, for the draw
    checks; what the slot held before (a copy, another buffer) goes."""
    kept = [p for p in c.plist if c.rules.get(p.name) and c.rules[p.name].keeps != '-'][0]
    n = C.cname(kept.name)
    if form == 'buffer' and c.catalogue and kept.direction != 'out':
        # A heap buffer's memory moves: GL keeps a direct copy of it, held as the buffer would be.
        # (One GL writes into later is refused: a copy would never see GL's answer.)
        at = [i for i, l in enumerate(body) if l.startswith('    DirectBuffer b_%s(' % n)][0]
        body[at:at] = ['    if (%s && !(%s = kept_direct(env, %s)))' % (n, n, n), '        return;']
    if form == 'buffer':
        at = [i for i, l in enumerate(body) if l.startswith('    fn(')][0]
        body.insert(at, '    jobject held = gl46_hold_buffer(env, %s);' % n)
        at = 'b_%s.data()' % n
        held = 'held, %s, b_%s.bytes()' % (at, n)
    else:
        at = 'reinterpret_cast<const void *>(static_cast<intptr_t>(%s))' % n
        held = 'nullptr, ' + at
    if slot[0] == 'interleaved':
        body.append('    gl46_keep_interleaved(env, static_cast<GLenum>(%s), %s);' % (C.cname(slot[1]), held))
        return
    enum, index = slot_args(slot)
    components = C.ARGUMENT_LAYOUTS.get(slot[0])
    if components is not None and form == 'buffer':
        # A vendor array GL has no query for: its layout from the arguments.
        body.append('    gl46_keep_buffer_as(env, %s, %s, %s, %s, static_cast<GLenum>(%s), static_cast<GLint>(%s));' % (
            enum, index, held, C.cname(components) if isinstance(components, str) else components, C.cname('type'),
            C.cname('stride')))
        return
    body.append('    gl46_keep_buffer(env, %s, %s, %s);' % (enum, index, held))
    if slot[0] == 'attrib':
        # GL has no query of its own for an NV attribute's pointer: the
        # generic one answers.
        body.append('    gl46_attrib_elsewhere(env, %s, %s);' % (index, at))
    else:
        body.append('    deferred_pointer_elsewhere(env, %s, %s, %s);' % (enum, index, at))


def kept_array_lines(c, params, fn_expr, slot):
    """An array pointer GL keeps, from a Java array: GL gets a native copy
    owned by the pointer's slot, as the catalogue's pointer functions do."""
    lines = emit.frame(fn_expr, '') + domains.native_lines(c.name, c.plist, '')
    lines += L.bound_lines(c, [p for _, _, p in params if p.name == 'pointer'][0], c.rules['pointer'], C.cname, '')
    ranged = any(pk == 'array_offset' for _, pk, _ in params)
    lines += ['    DeferredData d;', '    if (!%s)' % ('deferred_copy_range(env, pointer, pointer_offset, pointer_length, d)'
                                                   if ranged else 'deferred_copy(env, pointer, d)'), '        return;']
    args = ', '.join('static_cast<%s>(d.data)' % p.ctype if p.name == 'pointer' else
                     c_arg_cast(p, C.cname(p.name)) if p.base == 'GLboolean' else C.cname(p.name)
                     for _, pk, p in params if pk != 'array_offset')
    enum, index = slot_args(slot)
    lines.append('    fn(%s);' % args)
    lines.append('    gl46_keep_buffer(env, %s, %s, nullptr, d.data);' % (enum, index))
    lines.append('    deferred_commit(env, %s, %s, d);' % (enum, index))
    return lines


# ---- the catalogue's functions ---------------------------------------------------------

def catalogue_forms(e):
    """The GL46 methods of a catalogue function: GLFunc's, exactly."""
    return [(letter, C.java_params(e, letter)) for letter in e.letters]


def alias_lines(entries, buffered, offset_names):
    """GL46's names for the catalogue's natives, aliases of their bodies
    (but the array forms GL46 writes in Java, which call their offset form)."""
    out = []
    for e in entries:
        if e.table != 'gl':
            continue
        overloaded = e.overload != '-' or e.name in buffered
        for letter, params in catalogue_forms(e):
            if catalogue_scratch(e, letter, offset_names):
                continue
            name = jni_name(e.name, [t for t, _ in params], overloaded)
            out.append((name, e.native_name(letter), e, params))
    for n in C.LIBRARY_TEXTS:
        out.append((PREFIX + n, n, None, []))
    return out


# ---- the catalogue's functions with a buffer form ----------------------------------------

def buffer_candidates(entries):
    """Catalogue functions that also take direct buffers: every pointer one
    level deep (a list of arrays has no buffer of its own), GL reads or
    writes it during the call or keeps it (vertex arrays, selection and
    feedback buffers: the buffer is held and checked as the later commands'
    kept buffers are); not the pointer queries, whose answer is an address,
    nor the vertex array range, whose extent is its length argument, nor a
    function whose prototype differs from what GL takes (one_mode: the
    design's natives hand GL storage for its one mode)."""
    out = []
    for e in entries:
        if e.table != 'gl' or 'one_mode' in e.extras:
            continue
        ptrs = [p for p in e.plist if p.is_pointer]
        if not ptrs or any(p.depth != 1 for p in ptrs):
            continue
        sizes = [e.lengths[p.name].size for p in ptrs]
        if 'query' in sizes or all(n == '0' for n in sizes) or (e.kept and e.kept[0] in UNKEPT_BUFFERS):
            continue
        out.append(e)
    return out


# Kept pointers without a buffer form.
UNKEPT_BUFFERS = ('vertexarrayrange',)


def offset_candidates(entries):
    """Catalogue functions whose one pointer GL may read or write through a
    bound buffer object: vertex array pointers, draw indices, pixel data."""
    out = []
    for e in entries:
        if e.table != 'gl' or (e.kept and e.kept[0] in ('interleaved',) + java_api.OUTPUT_SLOTS):
            continue
        ptrs = [p for p in e.plist if p.is_pointer]
        c = catalogue_command(e)
        if len(ptrs) == 1 and offset_binding(c, ptrs[0]) and (is_offset(c, ptrs[0]) or
                                                              (e.kept and ptrs[0].base == 'void')):
            out.append(e)
    return out


def catalogue_command(e):
    """A catalogue function as a command of this module, with its rules."""
    c = Command(e.name, e.ret, e.params, e.provider)
    c.catalogue = True
    c.kinds = {q.name: e.lengths[q.name].kind if q.is_pointer else 'scalar' for q in c.plist}
    c.rules = {q.name: e.lengths[q.name] for q in c.plist if q.is_pointer}
    return c


def catalogue_offset_entries(entries):
    """The catalogue functions with offset forms in GL46: those with a
    buffer form, whose one pointer is a Java array GL does not keep (the
    design's arrays GL keeps are copied whole by their own natives)."""
    return [e for e in buffer_candidates(entries) if not e.kept and offset_forms(catalogue_command(e))]


def catalogue_scratch(e, letter, offset_names):
    """Whether GL46 writes an array form of a catalogue function in Java
    (`offset_names`: the functions with offset forms): where its offset
    form copies small arrays through Scratch (else GL46's array form is the
    design's native)."""
    if e.name not in offset_names:
        return False
    c = catalogue_command(e)
    return scratch_arrays(c, form_params(c, 'array', letter))


def catalogue_offset_native(e, letter):
    """The pinning native of a catalogue function's offset form, and the form's record."""
    c = catalogue_command(e)
    params = form_params(c, 'array_offset', letter)
    jr = C.java_result(e)
    name, jparams, _, _ = form_native(c, 'array_offset', letter)
    body = native_lines(c, 'array_offset', letter, params, jr, 'disp__' + e.name)
    return native_text(jr, name, jparams, body), (c, 'array_offset', letter, params, jr)


def catalogue_form_native(e, form):
    """A buffer or offset form of a catalogue function."""
    c = catalogue_command(e)
    params = form_params(c, form, 'B')
    jr = C.java_result(e)
    name = native_name(c, form, [jt for jt, _, _ in params], True)
    jparams = jni_params(c, form, params)
    body = native_lines(c, form, 'B', params, jr, 'disp__' + e.name)
    if e.kept:
        kept_pointer_lines(c, body, form, e.kept)
    return native_text(jr, name, jparams, body), (c, form, 'B', params, jr)


# ---- javadoc ----------------------------------------------------------------------------

def form_doc(c, form, params, jr, names, also=None):
    lines = ['/**', ' * Calls {@code %s} (%s).' % (java_api.c_prototype(c), java_api.provider_text(c.provider))]
    if also:
        lines += [' *', ' * <p>' + also]
    extra = {'buffer': 'Pointer arguments are {@code java.nio} buffers, read or written from their position to '
                       'their limit; GL works on a heap buffer\'s copy, written back where GL writes it.',
             'offset': 'The data argument is an offset in bytes into the buffer object bound for it.',
             'string': 'The text GL writes comes back as the result; GL writes at most its size argument of '
                       'bytes, terminator included.',
             'array_offset': 'Each array comes with the index of its element GL sees first; what GL reads or '
                             'writes is counted from there.'}.get(form)
    if form == 'buffer' and not direct_form(c, form):
        extra = ('Pointer arguments are direct {@code java.nio} buffers, read or written from their position to '
                 'their limit; a heap buffer is refused with {@link IllegalArgumentException}.')
    if extra:
        lines += [' *', ' * <p>' + extra]
    lines.append(' *')
    checks = []
    for jt, pk, p in params:
        rule = c.rules.get(p.name)
        if pk == 'array_offset':
            lines.append(' * @param %s the element of {@code %s} GL sees first' % (java_param_name(pk, p),
                                                                                  C.jname(p.name)))
            continue
        text = param_doc(c, p, pk, rule, names)
        lines.append(' * @param %s {@code %s%s%s}%s' % (C.jname(p.name), p.ctype, '' if p.ctype.endswith('*') else ' ',
                                                        p.name, ': ' + text if text else ''))
        if pk in ('array', 'buffer') and rule:
            checks.append((rule if rule.size != 'unknown' else any_size(rule, rule.null),
                           p.direction == 'out'))
    if jr != 'void':
        lines.append(' * @return ' + result_text(c, form, jr))
    lines += [' * ' + t for t in check_docs.throws_lines(checks)]
    if form == 'array_offset':
        lines.append(' * @throws ArrayIndexOutOfBoundsException when an offset is negative or past the end of its '
                     'array')
    if form == 'buffer' and not direct_form(c, form):
        lines.append(' * @throws IllegalArgumentException when a buffer is not direct')
    if form == 'buffer':
        if any(pk == 'buffer' and p.direction == 'out' for _, pk, p in params):
            lines.append(' * @throws java.nio.ReadOnlyBufferException when a buffer GL writes into is read-only')
    if any(pk == 'offset' or (pk == 'pointers' and offset_binding(c, p)) or
           (pk in ('array', 'buffer') and null_offset_lines(c, p, c.rules[p.name], '', '')) for _, pk, p in params):
        lines.append(' * @throws IllegalStateException when an offset (or a null that GL takes as offset 0) goes '
                     'through a binding with no buffer object bound, or one the context does not know')
    if any(pk in ('string', 'strings') for _, pk, _ in params):
        lines.append(' * @throws NullPointerException when a string GL reads is null')
    if any(pk == 'raw' for _, pk, _ in params):
        lines.append(' * @throws UnsupportedOperationException unless the system property {@code tavoro.rawPointers} '
                     'is {@code true} (read once, at the first such call): GL would dereference the raw pointer')
    lines.append(' */')
    return '\n'.join('    ' + l for l in lines)


def param_doc(c, p, pk, rule, names):
    if pk in ('scalar',):
        return ''
    if pk == 'handle':
        return 'a pointer-sized value, passed as it is'
    if pk == 'raw':
        return ('a raw native pointer that GL dereferences and no one can check (a made-up value crashes the '
                'driver): passed as it is only when the system property {@code tavoro.rawPointers} is {@code true}, '
                'by which the program promises a live object of its kind')
    if pk == 'callback':
        return 'not used: the library sets no callback of this kind, and the method does nothing'
    if pk == 'lengths':
        return ('the byte count GL reads of each string, negative for up to its end; null: every string to its '
                'end; when not null, it needs as many elements as GL reads strings')
    if pk == 'offset':
        binding, null_ok = offset_binding(c, p)
        return ('an offset in bytes into the buffer object of %s%s' % (
            binding, '; 0 with none bound: GL takes NULL' if null_ok else ''))
    if pk == 'string':
        return 'the text as modified UTF-8; null is refused'
    if pk == 'strings':
        return 'the texts, each as modified UTF-8; the array needs as many as GL reads, none null'
    if pk == 'pointers':
        binding = offset_binding(c, p)
        return 'offsets into the buffer object of %s, one per list' % binding[0] if binding else \
            'pointer-sized values, one per list, passed as they are'
    if pk == 'address':
        return 'GL writes an address into element 0'
    if rule.size == 'unknown':
        return ('the library does not know how much GL reads or writes here, so the array and buffer forms '
                'are refused with {@link UnsupportedOperationException}')
    text = check_docs.param_text(rule, p.base == 'void', p.direction == 'out', names)
    what = 'GL writes into it during the call' if p.direction == 'out' else 'GL reads it during the call'
    if rule.keeps != '-':
        what = ('GL keeps the address and writes into it after the call (selection and feedback results are '
                'there once glRenderMode returns)' if p.direction == 'out'
                else 'GL keeps the address and reads it at later draws')
        if pk == 'buffer':
            what += ': the buffer is held reachable until the pointer is set again'
    return what + ('; ' + text if text else '')


def result_text(c, form, jr):
    if form == 'string':
        return 'the text GL wrote; null when the function is not available'
    if jr == 'String':
        return 'the text GL returns; null when it returns none or the function is not available'
    if jr == 'java.nio.ByteBuffer' and has_step(c, 'map') and not c.name.endswith('ATI'):
        return ('a direct buffer in the platform\'s byte order, of the library\'s memory: filled from the mapping '
                'unless the map invalidates it, written into the mapping at flush and unmap; used after unmap, '
                'delete or context destroy it reaches nothing of GL\'s (a later map of the same buffer and '
                'length may return the same buffer). With the system property {@code '
                'tavoro.rawMappedBuffers=true} it is GL\'s own mapping, which the program must not touch after '
                'unmap, delete or destroy. Null when GL maps nothing. A persistent map ({@code '
                'GL_MAP_PERSISTENT_BIT}) without that property throws {@link UnsupportedOperationException}')
    if jr == 'java.nio.ByteBuffer' and has_step(c, 'map'):
        return ('a direct buffer over GL\'s own mapping, only with the system property {@code '
                'tavoro.rawMappedBuffers=true} (else {@link UnsupportedOperationException}); null when GL maps '
                'nothing')
    if jr == 'java.nio.ByteBuffer':
        return 'a direct buffer over the mapped memory; null when GL maps nothing'
    if jr == 'boolean':
        return "GL's result; false when the function is not available"
    return "GL's result; 0 when the function is not available"


# ---- constants -----------------------------------------------------------------------------

def extra_constants(gl_xml, enum_names):
    """The registry's GL constants that GLEnum lacks."""
    root = ET.parse(gl_xml).getroot()
    out, seen = [], set(enum_names)
    for block in root.iter('enums'):
        for e in block.findall('enum'):
            n = e.get('name')
            if n in seen or e.get('api') not in (None, 'gl') or not n.startswith('GL_'):
                continue
            seen.add(n)
            v = int(e.get('value'), 0)
            if e.get('type') == 'ull' or not -2**31 <= v < 2**32:
                out.append('    /** {@code %s}. */\n    public static final long %s = 0x%XL;' % (n, n, v & (2**64 - 1)))
            else:
                out.append('    /** {@code %s}. */\n    public static final int %s = 0x%X;' % (n, n, v & 0xFFFFFFFF))
    return out


# ---- files ----------------------------------------------------------------------------------

# The common case of a JNI native as the other front end's C entry point
# makes it (set by files from its `front`), else None.
COMMON_CASE = None


def files(template, entries, cmds, gl_xml, chunks=8, extra=None, front=None):
    """extra: another module's output (convenience.Output) to assemble
    with GL46's: its files, its Java methods, its export names; front: a
    second front end over the same records (ffm), whose C entry points make
    the common case of the JNI natives and whose files go beside GL46's."""
    global COMMON_CASE
    COMMON_CASE = front.native_entry_lines if front else None
    enums = java_api.gl_api_enums(gl_xml)
    names = {}
    for name, value, _ in enums:
        names.setdefault(value, name)
    mine = [c for c in cmds if c.name not in HAND_WRITTEN]
    natives, methods = [], []
    for c in mine:
        n, m = command_natives(c)
        natives.append('\n'.join(n))
        methods += m
    buffered = buffer_candidates(entries)
    offsets = offset_candidates(entries)
    buffer_natives = []
    for form, es in (('buffer', buffered), ('offset', offsets)):
        for e in es:
            text, m = catalogue_form_native(e, form)
            buffer_natives.append(text)
            methods.append(m)
    offset_names = {e.name for e in catalogue_offset_entries(entries)}
    for e in catalogue_offset_entries(entries):
        for letter in e.letters:
            text, m = catalogue_offset_native(e, letter)
            buffer_natives.append(text)
            methods.append(m)
    aliases = alias_lines(entries, {e.name for e in buffered + offsets}, offset_names)
    out = {}
    # The natives in a few files, compiled side by side.
    all_natives = natives + buffer_natives
    size = (len(all_natives) + chunks - 1) // chunks
    for i in range(chunks):
        out['src/gl/generated/gl46_natives_%d.cpp' % i] = template(
            'gl46_natives.cpp.tmpl', natives='\n'.join(all_natives[i * size:(i + 1) * size]))
    decls = '\n'.join('extern %s (GLAPIENTRY *gl46__%s)(%s);' % (c.ret, c.name, ', '.join(p.ctype for p in c.plist)
                                                                 or 'void') for c in cmds)
    defs = '\n'.join('%s (GLAPIENTRY *gl46__%s)(%s) = nullptr;' % (c.ret, c.name, ', '.join(p.ctype for p in c.plist)
                                                                   or 'void') for c in cmds)
    slots = '\n'.join('    {"%s", &gl46__%s},' % (c.name, c.name) for c in cmds)
    out['src/loader/generated/gl46_dispatch.h'] = template('gl46_dispatch.h.tmpl', entries=decls, count=len(cmds))
    out['src/loader/generated/gl46_dispatch.cpp'] = template('gl46_dispatch.cpp.tmpl', definitions=defs, slots=slots,
                                                             count=len(cmds))
    if extra:
        # The forms that stand on GL46's own methods.
        extra.finish(methods, entries)
    java_args = (entries, cmds, methods, offset_names, names, gl_xml, [n for n, _, _ in enums],
                 extra.java if extra else '', extra.also if extra else None)
    out['java/generated/tavoro/GL46.java'] = java_file(template, *java_args)
    if front:
        out.update(front.files(template, java_args, aliases))
    out['tests/java/generated/tavoro/test/GL46Shapes.java'] = shapes_file(template, cmds, methods)
    # Every GL46 export, for the export checks.
    exports = sorted(set(re.findall(r'JNICALL (Java_tavoro_GL46_\w+)\(', ''.join(all_natives))) |
                     {name for name, _, _, _ in aliases} | {PREFIX + n for n in HAND_WRITTEN + TEMPLATE_NATIVES} |
                     (extra.exports if extra else set()))
    if extra:
        out.update(extra.files)
    out['src/gl/generated/gl46_exports.txt'] = ''.join(n + '\n' for n in exports)
    return out, aliases, cmds


def hand_written(gl_xml):
    """The debug-output setters, whatever API of the registry requires them."""
    cmds, _ = derive.registry_commands(gl_xml)
    root = ET.parse(gl_xml).getroot()
    prov = derive.gl_providers(root)
    for name in HAND_WRITTEN:
        ret, params = cmds[name]
        yield Command(name, ret, params, ' '.join(prov.get(name, [])) or 'GL_KHR_debug')


def java_file(template, entries, cmds, methods, offset_names, names, gl_xml, enum_names, more='', also=None,
              front=None):
    """offset_names: the catalogue functions with offset forms; also: the
    javadoc paragraph naming a command's other forms, by name; front:
    another front end's bodies (ffm.JavaFront), else JNI's."""
    also = also or (lambda name: None)
    body = []
    for c, form, letter, params, jr in methods:
        body.append(form_doc(c, form, params, jr, names, also(c.name)))
        decl = '%s %s(%s)' % (jr, c.name, ', '.join('%s %s' % (jt, java_param_name(pk, p)) for jt, pk, p in params))
        converted = front.method(c, form, letter, params, jr, decl) if front else None
        if converted:
            body += converted
        elif direct_form(c, form):
            body += direct_method(c, params, jr, decl)
        elif form == 'array' and offset_forms(c):
            body += at_zero_method(c, params, jr, decl)
        elif held_heap(c, form):
            body += held_method(c, params, jr, decl)
        elif form == 'array_offset':
            body += offset_method(c, letter, params, jr, decl)
        elif view_map(c):
            call_args = ', '.join(C.jname(p.name) for _, _, p in params)
            body += ['    public %s {' % decl,
                     '        return mappedView(n%s(%s));' % (c.name, call_args),
                     '    }',
                     '    private native long n%s(%s);' % (c.name, ', '.join(
                         '%s %s' % (jt, C.jname(p.name)) for jt, _, p in params))]
        else:
            body.append('    public native %s;' % decl)
    for c in hand_written(gl_xml):
            body.append('    /**\n     * Calls {@code %s} (%s) with the library\'s callback, which hands each message '
                        'to the listener\n     * on the thread whose GL call produced it.\n     *\n'
                        '     * @param listener receives the messages; null removes the listener\n     */'
                        % (java_api.c_prototype(c), java_api.provider_text(c.provider)))
            body.append('    public native void %s(GLDebugListener listener);' % c.name)
    catalogue = []
    for e in entries:
        if e.table != 'gl':
            continue
        more_forms = also(e.name)
        for letter, params in catalogue_forms(e):
            doc = '    /**\n     * {@inheritDoc}\n     *\n     * <p>%s\n     */\n' % more_forms if more_forms else ''
            decl = '%s %s(%s)' % (C.java_result(e), e.name, java_api.param_list(params))
            scratch = catalogue_scratch(e, letter, offset_names)
            converted = front.catalogue_method(e, letter, params, decl, scratch) if front else None
            if converted:
                catalogue.append(doc + '    @Override\n    public ' + converted)
                continue
            if scratch:
                c = catalogue_command(e)
                own = form_params(c, 'array', letter)
                catalogue.append(doc + '\n'.join(['    @Override'] + at_zero_method(c, own, C.java_result(e), decl)))
                continue
            catalogue.append('%s    @Override\n    public native %s;' % (doc, decl))
    for n in C.LIBRARY_TEXTS:
        catalogue.append('    @Override\n    public native String %s();' % n)
    return template('GL46.java.tmpl', front_end=front.class_text() if front else JNI_FRONT_END,
                    constants='\n'.join(extra_constants(gl_xml, enum_names)),
                    catalogue_methods='\n'.join(catalogue), methods='\n'.join(body + ([more] if more else [])), count=len(cmds) + sum(
                        1 for e in entries if e.table == 'gl'), registry=C.source_name(gl_xml))


def at_zero_method(c, params, jr, decl):
    """An array form: its offset form from element 0 of each array."""
    args = ', '.join(x for _, pk, p in params for x in ([C.jname(p.name), '0'] if pk == 'array' and p.depth == 1
                                                          else [C.jname(p.name)]))
    return ['    public %s {' % decl, '        %s%s(%s);' % ('' if jr == 'void' else 'return ', c.name, args), '    }']


def scratch_arrays(c, params):
    """Whether small arrays of a form may go through Scratch to the direct
    form's native: it has one, and every array is of one dimension, of a
    type a buffer holds, and never an offset into a bound buffer object
    (whose refusal names the form it was given)."""
    arrays = [(jt, p) for jt, pk, p in params if pk == 'array']
    return direct_form(c, 'buffer') and all(
        p.depth == 1 and jt != 'boolean[]' and c.rules[p.name].offset is None for jt, p in arrays)


def offset_method(c, letter, params, jr, decl):
    """An array form with offsets: each offset held to its array here; small
    arrays copied through the thread's Scratch to the direct form's native
    (a region copy costs less than a pin), others pinned by a native of
    their own."""
    ret = '' if jr == 'void' else 'return '
    arrays = [(jt, p) for jt, pk, p in params if pk == 'array_offset']
    lines = ['    public %s {' % decl]
    for jt, p in arrays:
        n = C.jname(p.name)
        lines.append('        int %s_length = DirectBuffers.from("%s", "%s", %s == null ? -1 : %s.length, %s_offset);'
                     % (n, c.name, p.name, n, n, n))
    pinned = ', '.join(x for _, pk, p in params for x in (
        ['%s_offset' % C.jname(p.name), '%s_length' % C.jname(p.name)] if pk == 'array_offset' else
        [C.jname(p.name)]))
    if scratch_arrays(c, params):
        widths = {p.name: CPP_WIDTH[jt[:-2]] for jt, pk, p in params if pk == 'array'}
        small = ' && '.join('%s_length <= DirectBuffers.COPY_LIMIT / %d' % (C.jname(p.name), widths[p.name])
                            for _, p in arrays)
        direct = ', '.join(x for jt, pk, p in params if pk != 'array_offset' for x in (
            ['%s_address' % C.jname(p.name), '%s_length' % C.jname(p.name)] +
            (['%d' % widths[p.name]] if p.base == 'void' else []) if pk == 'array' else [C.jname(p.name)]))
        lines += ['        if (%s) {' % small,
                  '            Scratch s = Scratch.get();',
                  '            long mark = s.mark();',
                  '            try {']
        for _, p in arrays:
            n = C.jname(p.name)
            lines.append('                long %s_address = s.put(%s, %s_offset, %s_length);' % (n, n, n, n))
        call = 'n%s(%s)' % (c.name, direct)
        outs = [p for _, p in arrays if p.direction == 'out']
        if not outs:
            lines.append('                %s%s;' % (ret, call))
        else:
            lines.append('                %s%s;' % ('' if jr == 'void' else '%s r = ' % jr, call))
        for p in outs:
            n = C.jname(p.name)
            lines.append('                s.get(%s, %s_offset, %s_length, %s_address);' % (n, n, n, n))
        if outs and jr != 'void':
            lines.append('                return r;')
        elif jr == 'void':
            lines.append('                return;')
        lines += ['            } finally {', '                s.release(mark);', '            }', '        }']
    lines += ['        %sn%sPinned(%s);' % (ret, c.name, pinned), '    }']
    nparams = ', '.join(x for jt, pk, p in params for x in (
        ['int %s_offset' % C.jname(p.name), 'int %s_length' % C.jname(p.name)] if pk == 'array_offset' else
        ['%s %s' % (jt, C.jname(p.name))]))
    # The untyped overloads' natives are one per array type, as the forms are.
    lines += ['    // The arrays pinned, each from its offset, of the elements counted from it.',
              '    private native %s n%sPinned(%s);' % (jr, c.name, nparams)]
    return lines


JNI_FRONT_END = """    /**
     * Which front end this class calls the library through: {@code "jni"}
     * here; on Java 22 and later {@code "ffm"} where the library's C entry
     * points are reached through {@code java.lang.foreign}.
     *
     * @return {@code "jni"}
     */
    public static String frontEnd() {
        return "jni";
    }"""


def direct_method(c, params, jr, decl):
    """A buffer form that reads its buffers' addresses and counts and passes
    them to its private native.  The checks are in the method itself, so that
    each method's buffer class profile is its own.  A heap buffer (no
    address) goes through a copy in the thread's Scratch, written back after
    the call where GL writes it."""
    args, nparams, lines = [], [], []
    for jt, pk, p in params:
        n = C.jname(p.name)
        if pk != 'buffer':
            args.append(n)
            nparams.append('%s %s' % (jt, n))
            continue
        width = 'DirectBuffers.width(%s)' % n if p.base == 'void' else '%dL' % CPP_WIDTH[java_scalar(p)]
        # A buffer GL writes: a read-only one is refused (GL would write
        # through its address all the same).
        direct = '%s.isDirect() ? %s.remaining() : DirectBuffers.NOT_DIRECT' % (n, n)
        if p.direction == 'out':
            direct = '%s.isReadOnly() ? DirectBuffers.READ_ONLY : %s' % (n, direct)
        lines += ['        int %sRemaining = %s == null ? DirectBuffers.NULL : %s;' % (n, n, direct)]
        if p.base == 'void':
            lines += ['        int %sWidth = %s;' % (n, width)]
            width = '(long) %sWidth' % n
        lines += ['        long %sAddress = %sRemaining >= 0 ? DirectBuffers.base(%s) + %s * %s.position() : 0;'
                  % (n, n, n, width, n)]
        args += ['%sAddress' % n, '%sRemaining' % n] + (['%sWidth' % n] if p.base == 'void' else [])
        nparams += ['long %s' % n, 'int %sRemaining' % n] + (['int %sWidth' % n] if p.base == 'void' else [])
    return (['    public %s {' % decl] + heap_lines(c, params, jr, args) + lines +
            ['        %sn%s(%s);' % ('' if jr == 'void' else 'return ', c.name, ', '.join(args)),
             '    }',
             '    // The buffers as their addresses at the position and remaining elements.',
             '    private native %s n%s(%s);' % (jr, c.name, ', '.join(nparams))])


def heap_lines(c, params, jr, args):
    """The path of a buffer form given a heap buffer: every buffer's address
    is its own memory or a copy of a heap buffer's remaining elements in the
    thread's Scratch, copied back after the call where GL writes it; a
    read-only buffer GL writes is refused by the native, as for a direct
    one."""
    bufs = [p for _, pk, p in params if pk == 'buffer']
    lines = ['        if (%s) {' % ' || '.join('DirectBuffers.heap(%s)' % C.jname(p.name) for p in bufs),
             '            Scratch s = Scratch.get();',
             '            long mark = s.mark();',
             '            try {']
    for p in bufs:
        n = C.jname(p.name)
        width = '%sWidth' % n if p.base == 'void' else '%d' % CPP_WIDTH[java_scalar(p)]
        lines.append('                int %sRemaining = DirectBuffers.remaining(%s, %s);' % (
            n, n, 'true' if p.direction == 'out' else 'false'))
        if p.base == 'void':
            lines.append('                int %sWidth = DirectBuffers.width(%s);' % (n, n))
        lines.append('                long %sAddress = DirectBuffers.address(s, %s, %sRemaining, %s);' % (n, n, n, width))
    call = 'n%s(%s)' % (c.name, ', '.join(args))
    outs = [p for p in bufs if p.direction == 'out']
    lines.append('                %s%s;' % ('%s r = ' % jr if jr != 'void' else '', call))
    for p in outs:
        n = C.jname(p.name)
        lines.append('                DirectBuffers.written(s, %s, %sRemaining, %sAddress);' % (n, n, n))
    if jr != 'void':
        lines.append('                return r;')
    else:
        lines.append('                return;')
    return lines + ['            } finally {', '                s.release(mark);', '            }', '        }']


def shapes_file(template, cmds, methods):
    """For the conformance test: each new method's parameter forms."""
    rows = []
    for c, form, letter, params, jr in methods:
        kinds = []
        # Scalars that size an array: the test gives them small values.
        counting = set()
        for r in c.rules.values():
            counting.update(re.findall(r'\b[A-Za-z_]\w*\b', r.size))
        for jt, pk, p in params:
            if pk == 'scalar':
                kind = '%s%d' % ('c' if p.name in counting else 's', C_WIDTH.get(p.base, 4))
            elif pk in ('array', 'buffer'):
                rule = c.rules[p.name]
                kind = '%s.%s.%s' % (pk, p.direction, shape_count(c, rule))
            elif pk == 'offset':
                # The binding the offset goes through; n where 0 is NULL to GL.
                binding, null_ok = offset_binding(c, p)
                kind = 'offset.%s.%s' % (binding, 'n' if null_ok else '-')
            elif pk == 'pointers' and offset_binding(c, p):
                kind = 'pointers.%s' % offset_binding(c, p)[0]
            else:
                kind = pk
            index = [q.name for q in c.plist].index(p.name)
            untyped = 1 if p.base == 'void' and pk in ('array', 'buffer') else 0
            kinds.append('%s:%s:%d:%d:%s' % (jt, kind, index, untyped, java_param_name(pk, p) if pk == 'array_offset'
                                             else p.name))
        rows.append('        add("%s", "%s", "%s", %d%s);' % (c.name, form, jr, len(c.plist),
                                                             ''.join(', "%s"' % k for k in kinds)))
    # A method's code has a size limit: the rows in parts.
    parts = [rows[i:i + 400] for i in range(0, len(rows), 400)]
    calls = '\n'.join('        init%d();' % i for i in range(len(parts)))
    inits = ''.join('\n    private static void init%d() {\n%s\n    }\n' % (i, '\n'.join(r)) for i, r in enumerate(parts))
    return template('GL46Shapes.java.tmpl', calls=calls, inits=inits)


def shape_count(c, rule):
    """A count the conformance test can read: a number, a parameter name, kept (GL keeps the address: the
    whole buffer), or ? (state-dependent)."""
    s = rule.size
    if s.isdigit():
        return s
    if re.match(r'^\w+$', s) and s in {p.name for p in c.plist}:
        return s
    m = re.match(r'^(\w+) ([*/]) (\d+)$', s)
    if m:
        return ''.join(m.groups())
    if s in ('any', 'unknown', 'kept'):
        return s
    return '?'


C_WIDTH = {'GLenum': 4, 'GLbitfield': 4, 'GLint': 4, 'GLuint': 4, 'GLsizei': 4, 'GLboolean': 1, 'GLbyte': 1,
           'GLubyte': 1, 'GLshort': 2, 'GLushort': 2, 'GLfloat': 4, 'GLclampf': 4, 'GLdouble': 8, 'GLclampd': 8,
           'GLfixed': 4, 'GLclampx': 4, 'GLhandleARB': 4, 'GLchar': 1, 'GLcharARB': 1, 'GLhalf': 2, 'GLhalfNV': 2,
           'GLhalfARB': 2, 'GLint64': 8, 'GLuint64': 8, 'GLint64EXT': 8, 'GLuint64EXT': 8, 'GLintptr': 8,
           'GLsizeiptr': 8, 'GLintptrARB': 8, 'GLsizeiptrARB': 8, 'GLvdpauSurfaceNV': 8}
