"""The Java API over the GLU natives: the constants (GLUEnum), the interface
both GLU classes implement (GLUFunc) with the javadoc of every method, and
the two classes."""
import catalogue as C
import glu
import java_api
from render import template

RESULT_DOC = {
    'String': 'GLU\'s text, or "GLU-String not avaiable !" when GLU returns none',
    'long': "the new object's handle; 0 when GLU made none or the function is not available",
    'int': "GLU's result; 0 when the function is not available",
    'boolean': "GLU's result; false when the function is not available",
}
LIBRARY_TEXT_DOCS = {
    'getNativeVendor': 'The vendor text of the GLU part of this native library.',
    'getNativeVersion': 'The version text of this native library.',
}
# What the Java method registered for a tessellator callback kind receives,
# and what each of the five counts gives the length of.
TESS_CALLBACK_DOC = (
    '<p>The Java method is looked up by {@code methodName} and the JNI {@code signature} on the class of '
    '{@code target} and called while GLU tessellates. Its '
    'arguments follow GLU\'s C callback: an {@code int} for a {@code GLenum} or {@code GLboolean}, and a new '
    'Java array, of the element type the signature names, for each pointer. The counts give those arrays\' '
    'lengths in the order of the pointers; what the method writes into them is copied back to GLU. Unused '
    'counts are 0.',
    '<ul>',
    '<li>{@code GLU_TESS_VERTEX}: count1, the vertex data given to {@code gluTessVertex};</li>',
    '<li>{@code GLU_TESS_BEGIN_DATA}, {@code GLU_TESS_END_DATA}, {@code GLU_TESS_ERROR_DATA}, '
    '{@code GLU_TESS_EDGE_FLAG_DATA}: count1, the polygon data given to {@code gluTessBeginPolygon};</li>',
    '<li>{@code GLU_TESS_VERTEX_DATA}: count1, the vertex data; count2, the polygon data;</li>',
    '<li>{@code GLU_TESS_COMBINE} and {@code GLU_TESS_COMBINE_DATA}: count1, the new vertex\'s coordinates '
    '(at most 3); count2, the vertex data of the four vertices combined, one after the other (a multiple of '
    '4); count3, their weights (at most 4); count4, the new vertex\'s data, which the method fills in and '
    'the tessellator keeps until the tessellation ends; for {@code GLU_TESS_COMBINE_DATA} count5, the '
    'polygon data;</li>',
    '<li>{@code GLU_TESS_BEGIN}, {@code GLU_TESS_END}, {@code GLU_TESS_ERROR}, {@code GLU_TESS_EDGE_FLAG}: '
    'no arrays.</li>',
    '</ul>',
)


# ---- constants --------------------------------------------------------------

def read_constants(path):
    """(name, value text, group) per constant of the GLU header's list."""
    out = []
    for line in open(path):
        if line.strip() and not line.startswith('#'):
            out.append(tuple(line.split()))
    return out


def java_constant(name, value, group):
    doc = "    /** From GLU's header%s. */\n" % (', group {@code %s}' % group if group != '-' else '')
    kind = 'double' if any(c in value for c in '.eE') else 'int'
    return doc + '    %s %s = %s;' % (kind, name, value)


def enum_file(constants_path):
    consts = '\n'.join(java_constant(*c) for c in read_constants(constants_path))
    return {'java/generated/tavoro/GLUEnum.java': template('GLUEnum.java.tmpl', constants=consts,
                                                           constants_list='catalogue/glu_enums.txt')}


# ---- javadoc ------------------------------------------------------------------

def creators(entries):
    """GLU object type -> the function that makes one."""
    return {e.ret.rstrip(' *'): e.name for e in entries if e.table == 'glu' and C.java_result(e) == 'long'}


def array_doc(e, p, rule):
    """What the native does with the Java array passed for pointer parameter p."""
    handle = glu.handle_of(e)
    parts = []
    if e.keeps == 'tess':
        if glu.is_untyped(p):
            parts.append('untyped data, of any primitive array type, that GLU hands to the callbacks')
        parts.append('the tessellator keeps this data until the tessellation ends, so it gets a native copy, '
                     'taken now: later changes to the Java array do not reach it, and it is not written back')
    elif glu.is_untyped(p):
        parts.append('untyped data, of any primitive array type, whose bytes GLU %s as the other arguments '
                     'describe' % ('writes' if p.direction == 'out' else 'reads'))
    elif p.base == 'GLubyte':
        parts.append('a text in bytes: GLU reads a copy that ends with a zero byte')
    elif p.direction == 'out':
        parts.append('GLU may write into this array; what it writes reaches the Java array when the call '
                     'returns')
    else:
        parts.append('GLU reads this array during the call')
    if handle is not None and handle.base in glu.CALLING_BACK and e.keeps != 'tess':
        parts.append('it is copied for the call, since GLU may call Java back meanwhile')
    if rule.required:
        parts.append('null throws {@code NullPointerException}')
    else:
        parts.append('null passes NULL')
    if rule.size:
        what = 'bytes' if glu.is_untyped(p) else 'elements'
        parts.append('fewer %s than GLU reads or writes (%s) throw {@code ArrayIndexOutOfBoundsException}' % (
            what, '{@code %s}' % rule.size if not rule.size.isdigit() else rule.size))
    if rule.pad:
        parts.append('GLU uses %d element%s: a shorter array reaches it as a copy padded with zeros' % (
            rule.pad, 's' if rule.pad > 1 else ''))
    if rule.offset:
        parts.append('GLU hands GL its own copies of the image, which GL would take as offsets into a buffer '
                     'object bound to {@code %s}: the call is refused with {@code IllegalStateException} while '
                     'one is' % rule.offset[0])
    return '; '.join(parts)


def registration_docs(e):
    """@param lines of the callback registration's Java parameters."""
    tess = glu.handle_of(e).base == 'GLUtesselator'
    kinds = 'a {@code GLU_TESS_*} value or {@code GLU_ERROR}' if tess else 'only {@code GLU_ERROR}'
    out = [('which', '{@code GLenum which}: the callback kind, %s' % kinds),
           ('target', 'the object whose method is called; its registration replaces the last one of the same '
                      'kind made while the same GL context was current'),
           ('methodName', 'the name of the Java method'),
           ('signature', 'its JNI signature, e.g. {@code "(I)V"} for {@code void error(int code)}')]
    if tess:
        out += [('count%d' % i, 'the length of the Java method\'s %s array argument, 0 when it has none'
                 % ('first', 'second', 'third', 'fourth', 'fifth')[i - 1]) for i in range(1, 6)]
    return out


def method_doc(e, rules, makers, indent='    '):
    lines = ['/**', ' * Calls {@code %s} (%s).' % (java_api.c_prototype(e), e.provider)]
    registers = any(p.base == '_GLUfuncptr' for p in e.plist)
    if registers:
        lines += [' *', ' * <p>Registers a Java method as the callback of kind {@code which}: GLU calls it '
                  'through the library. The registration goes with the object when it is deleted.']
        if glu.handle_of(e).base == 'GLUtesselator':
            lines += [' *'] + [' * ' + t for t in TESS_CALLBACK_DOC]
        else:
            lines.append(' * The method takes one {@code int}, the GLU error code.')
    if 'delete' in e.extras:
        lines += [' *', ' * <p>The Java callbacks registered for the object go with it; a handle of 0 does '
                  'nothing.']
    if 'restart' in e.extras:
        lines += [' *', ' * <p>A new tessellation: the data the tessellator kept from the last one is '
                  'released after the call.']
    elif 'end' in e.extras:
        lines += [' *', ' * <p>The data the tessellator kept for this tessellation is released after the '
                  'call.']
    lines.append(' *')
    rule_of = {p.name: rules.get((e.name, p.name), glu.Rule()) for p in e.plist}
    for p in e.plist:
        if p.is_handle:
            lines.append(' * @param %s {@code %s%s}: the handle {@code %s} returned' % (
                p.name, p.ctype, p.name, makers[p.base]))
        elif p.base == '_GLUfuncptr':
            lines += [' * @param %s %s' % nd for nd in registration_docs(e)[1:]]
        elif p.is_array:
            lines.append(' * @param %s {@code %s%s}: %s' % (p.name, p.ctype, p.name, array_doc(e, p, rule_of[p.name])))
        elif p.name == 'which' and registers:
            lines.append(' * @param which %s' % registration_docs(e)[0][1])
        else:
            lines.append(' * @param %s {@code %s %s}' % (p.name, p.ctype, p.name))
    result = C.java_result(e)
    if result != 'void':
        lines.append(' * @return ' + RESULT_DOC[result])
    if any(r.required for r in rule_of.values()):
        lines.append(' * @throws NullPointerException when an array GLU dereferences is null')
    if any(r.size for r in rule_of.values()):
        lines.append(' * @throws ArrayIndexOutOfBoundsException when an array is shorter than GLU needs')
    if 'context' in e.extras:
        lines.append(' * @throws IllegalStateException when no GL context is current%s' % (
            ', or a buffer object is bound where GL would take GLU\'s copies as offsets'
            if any(r.offset for r in rule_of.values()) else ''))
    if registers:
        lines.append(' * @throws IllegalArgumentException when {@code which} is not a callback kind of this '
                     'object')
    lines.append(' */')
    return '\n'.join(indent + l for l in lines)


# ---- the interface and the classes ------------------------------------------------

def methods(entries):
    """(entry, Java signature) per Java method of a GLU class, in class order."""
    return [(e, glu.java_signature(e, letter)) for e in entries if e.table == 'glu' for letter in e.letters]


def interface_file(entries, rules):
    makers = creators(entries)
    body = []
    for e, sig in methods(entries):
        body += [method_doc(e, rules, makers), '    %s;' % sig]
    for name in C.LIBRARY_TEXTS:
        body += ['    /**', '     * %s' % LIBRARY_TEXT_DOCS[name], '     *', '     * @return the text', '     */',
                 '    String %s();' % name]
    return {'java/generated/tavoro/GLUFunc.java': template('GLUFunc.java.tmpl', methods='\n'.join(body))}


def class_files(entries):
    decls = '\n'.join('    public native %s;' % sig for _, sig in methods(entries))
    decls += ''.join('\n    public native String %s();' % name for name in C.LIBRARY_TEXTS)
    return {'java/generated/tavoro/%s.java' % k: template('GLUNatives.java.tmpl', klass=k, build=b, library=lib,
                                                         methods=decls)
            for k, b, lib in glu.CLASSES}


def files(entries, rules, constants_path):
    out = enum_file(constants_path)
    out.update(interface_file(entries, rules))
    out.update(class_files(entries))
    return out
