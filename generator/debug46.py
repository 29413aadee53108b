"""tavoro.DebugGL46: the checking wrapper of class GL46, its subclass, with
an override of every public method of GL46 (their javadoc is GL46's).  The
methods are read from GL46's generated text, so that every form any module
adds to GL46 is wrapped with it."""
import re

DECLARATION = re.compile(r'^    public (?:native )?(?P<result>[\w.<>\[\]]+) (?P<name>\w+)\((?P<params>[^)]*)\)'
                         r'(?: \{|;)$', re.M)
# Compile and link: when GL raises no error, the status says whether they worked.
BUILDS = {'glCompileShader': ('shader', 'true'), 'glLinkProgram': ('program', 'false')}


def methods(gl46_text):
    """(result, name, [(type, name)]) per public method of GL46."""
    out = []
    for m in DECLARATION.finditer(gl46_text):
        params = [tuple(p.rsplit(' ', 1)) for p in m.group('params').split(', ')] if m.group('params') else []
        out.append((m.group('result'), m.group('name'), params))
    return out


def method(result, name, params):
    decl = '    public %s %s(%s) {' % (result, name, ', '.join('%s %s' % p for p in params))
    call = 'gl.%s(%s);' % (name, ', '.join(n for _, n in params))
    head = ['    @Override', decl]
    if not name.startswith('gl') or name == 'glGetError':
        # The library's texts and feature queries make no GL call that fails.
        body = ['        %s%s' % ('' if result == 'void' else 'return ', call)]
    elif name == 'glBegin':
        body = ['        ' + call, '        insideBegin = true;']
    elif name == 'glEnd':
        body = ['        ' + call, '        insideBegin = false;', '        check("glEnd");']
    elif name in BUILDS and len(params) == 1 and result == 'void':
        what, shader = BUILDS[name]
        body = ['        ' + call, '        check("%s");' % name,
                '        checkBuilt("%s", "%s", %s, %s);' % (name, what, params[0][1], shader)]
    elif result == 'void':
        body = ['        ' + call, '        check("%s");' % name]
    else:
        body = ['        %s r_ = %s' % (result, call), '        check("%s");' % name, '        return r_;']
    return '\n'.join(head + body + ['    }'])


def files(template, gl46_text):
    body = '\n\n'.join(method(*m) for m in methods(gl46_text))
    return {'java/generated/tavoro/DebugGL46.java': template('DebugGL46.java.tmpl', methods=body)}
