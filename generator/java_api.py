"""The Java API over the GL natives: the constants (GLEnum), the interface both
builds implement (GLFunc) with the javadoc of every method, and the checking
wrapper (DebugGL)."""
import xml.etree.ElementTree as ET

import catalogue as C
import check_docs

GL_XML = C.GL_XML
OUTPUT_SLOTS = ('feedback', 'select', 'instruments')
FIXED_TEXT_METHODS = (
    ('getNativeVendor', 'The vendor text of this native library.'),
    ('getNativeVersion', 'The version text of this native library.'),
)


# ---- constants --------------------------------------------------------------

def gl_api_enums(path):
    """(name, value, sources) of every enum that a GL feature or a GL extension
    requires, in the registry's order of definition; sources names the first
    GL version and the extensions that require it."""
    root = ET.parse(path).getroot()
    sources = {}

    def require(owner, label):
        for r in owner.findall('require'):
            if r.get('api') in (None, 'gl', 'glcore'):
                for e in r.findall('enum'):
                    names = sources.setdefault(e.get('name'), [])
                    if label not in names:
                        names.append(label)
    for f in root.iter('feature'):
        if f.get('api') == 'gl':
            require(f, f.get('name'))
    for x in root.find('extensions'):
        if {'gl', 'glcore'} & set(x.get('supported', '').split('|')):
            require(x, x.get('name'))
    out, seen = [], set()
    for block in root.iter('enums'):
        for e in block.findall('enum'):
            n = e.get('name')
            if n in sources and n not in seen and e.get('api') in (None, 'gl'):
                seen.add(n)
                versions = [s for s in sources[n] if s.startswith('GL_VERSION_')]
                exts = [s for s in sources[n] if not s.startswith('GL_VERSION_')]
                out.append((n, int(e.get('value'), 0), versions[:1] + exts))
    return out


def java_constant(name, value, sources):
    """An int where the value fits 32 bits (as GL's unsigned values do), else a long."""
    shown = sources[:4]
    more = ' and %d more' % (len(sources) - len(shown)) if len(sources) > len(shown) else ''
    doc = '    /** From %s%s. */\n' % (provider_text(' '.join(shown)), more)
    if 0 <= value < 2**32:
        return doc + '    int %s = 0x%04X;' % (name, value)
    if -2**31 <= value < 0:
        return doc + '    int %s = %d;' % (name, value)
    return doc + '    long %s = 0x%XL;' % (name, value & (2**64 - 1))


def enum_file(template, gl_xml, enums):
    consts = '\n'.join(java_constant(*e) for e in enums)
    return {'java/generated/tavoro/GLEnum.java': template('GLEnum.java.tmpl', constants=consts,
                                                          registry=C.source_name(gl_xml))}


# ---- javadoc ------------------------------------------------------------------

def provider_text(provider):
    if provider == '-':
        return 'in no version or extension of the Khronos registry'
    parts = []
    for p in provider.split():
        if p.startswith('GL_VERSION_'):
            parts.append('OpenGL ' + p[len('GL_VERSION_'):].replace('_', '.'))
        else:
            parts.append('{@code %s}' % p)
    return ', '.join(parts)


def c_prototype(e):
    params = ', '.join(('%s%s' if p.ctype.endswith('*') else '%s %s') % (p.ctype, p.name) for p in e.plist)
    ret = e.ret if e.ret.endswith('*') else e.ret + ' '
    return '%s%s(%s)' % (ret, e.name, params or 'void')


def array_param_doc(e, p, names):
    """What GL does with the Java array passed for pointer parameter p, and
    what the native checks of it: the text after the parameter's C
    declaration."""
    rule = e.lengths[p.name]
    if rule.size == '0':
        return 'GL does not use it: any array, or null, passes'
    check = check_docs.param_text(rule, e.overload != '-', p.direction == 'out', names)
    slot = e.keeps.split('@')[0] if e.keeps != '-' else None
    if slot in OUTPUT_SLOTS:
        return ('GL keeps this buffer and writes into it later; the results arrive in the Java array when '
                '{@code glRenderMode} returns; ' + check)
    if p.depth == 2 and p.direction == 'out':
        return ('GL stores an address: with a {@code long[][]} argument, element 0 of its first array '
                'receives it; other element types are left unchanged')
    parts = []
    if e.overload != '-':
        if any(q.name == 'type' for q in e.plist):
            parts.append('untyped data, of any primitive array type; GL takes its bytes as {@code type} says')
        else:
            parts.append('untyped data, of any primitive array type; GL takes its bytes as they are')
    if slot:
        parts.append('GL keeps the pointer beyond the call, so it gets a native copy of the array, kept for the '
                     'current context until the pointer is set again: later changes to the Java array do not '
                     'reach GL')
    elif p.depth == 2:
        parts.append('an array of arrays, each read by GL during the call')
    elif p.direction == 'out':
        parts.append('GL writes into this array during the call')
    else:
        parts.append('GL reads this array during the call')
    if check:
        parts.append(check)
    return '; '.join(parts)


def result_doc(e):
    jr = C.java_result(e)
    if jr == 'String':
        return 'the text GL returns, or "GL-String not avaiable !" when GL returns none'
    if jr == 'boolean':
        return "GL's result; false when the function is not available"
    return "GL's result; 0 when the function is not available"


def method_doc(e, names, indent='    '):
    lines = ['/**',
             ' * Calls {@code %s} (%s).' % (c_prototype(e), provider_text(e.provider)),
             ' *']
    for p in e.plist:
        if p.is_pointer:
            lines.append(' * @param %s {@code %s%s}: %s' % (C.jname(p.name), p.ctype, p.name,
                                                              array_param_doc(e, p, names)))
        else:
            lines.append(' * @param %s {@code %s %s}' % (C.jname(p.name), p.ctype, p.name))
    if C.java_result(e) != 'void':
        lines.append(' * @return ' + result_doc(e))
    checks = [(e.lengths[p.name], p.direction == 'out') for p in e.plist if p.is_pointer]
    lines += [' * ' + t for t in check_docs.throws_lines(checks)]
    lines.append(' */')
    return '\n'.join(indent + l for l in lines)


# ---- the interface and the checking wrapper -------------------------------------

def methods(entries):
    """(entry, java params, result) per Java method of a GL class, in class order."""
    out = []
    for e in entries:
        if e.table != 'gl':
            continue
        letters = C.OVERLOAD_LETTERS if e.overload != '-' else ('B',)
        out += [(e, C.java_params(e, letter), C.java_result(e)) for letter in letters]
    return out


def param_list(params):
    return ', '.join('%s %s' % (t, C.jname(n)) for t, n in params)


def interface_file(template, entries, names):
    body = []
    for e, params, result in methods(entries):
        body.append(method_doc(e, names))
        body.append('    %s %s(%s);' % (result, e.name, param_list(params)))
    for name, doc in FIXED_TEXT_METHODS:
        body += ['    /**', '     * %s' % doc, '     *', '     * @return the text', '     */',
                 '    String %s();' % name]
    return {'java/generated/tavoro/GLFunc.java': template('GLFuncInterface.java.tmpl', methods='\n'.join(body))}


def debug_method(e, params, result):
    args = ', '.join(C.jname(n) for _, n in params)
    head = '    @Override\n    public %s %s(%s) {\n' % (result, e.name, param_list(params))
    call = 'gl.%s(%s);' % (e.name, args)
    if e.name == 'glGetError':
        return head + '        return %s\n    }\n' % call
    if e.name == 'glBegin':
        return head + '        %s\n        insideBegin = true;\n    }\n' % call
    if e.name == 'glEnd':
        return head + '        %s\n        insideBegin = false;\n        check("glEnd");\n    }\n' % call
    if result == 'void':
        return head + '        %s\n        check("%s");\n    }\n' % (call, e.name)
    return head + '        %s r = %s\n        check("%s");\n        return r;\n    }\n' % (result, call, e.name)


def debug_file(template, entries):
    body = [debug_method(e, params, result) for e, params, result in methods(entries)]
    body += ['    @Override\n    public String %s() {\n        return gl.%s();\n    }\n' % (n, n)
             for n, _ in FIXED_TEXT_METHODS]
    return {'java/generated/tavoro/DebugGL.java': template('DebugGL.java.tmpl', methods='\n'.join(body))}


def files(template, entries, gl_xml=GL_XML):
    enums = gl_api_enums(gl_xml)
    names = {}
    for name, value, _ in enums:
        names.setdefault(value, name)
    out = {}
    out.update(enum_file(template, gl_xml, enums))
    out.update(interface_file(template, entries, names))
    out.update(debug_file(template, entries))
    return out
