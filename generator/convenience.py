"""The convenience forms of class GL46, rules of the command model over every
command of the registry (the catalogue's functions included):

    single object   a command that generates, creates or deletes objects
                    through a count and an array of names gets a form for
                    one name: int glGenBuffers(), int glCreateTextures(int
                    target), void glDeleteBuffers(int buffer)
    single value    a glGet*v query whose one output is typed and counted by
                    its pname (a pname table, GL's answer, or a fixed one)
                    gets a form that returns the one value: int
                    glGetInteger(int pname), int glGetShaderi(int shader, int
                    pname), float glGetTexParameterf(...)

Each form calls its base command with a native local where the base form
takes an array: the count 1, the name or the room for the value.  This module
writes their natives (src/gl/generated/gl46_forms.cpp), their Java methods
for GL46.java, their export names and the table of them the tests read; once
GL46's own methods are known, it adds the Java forms that stand on them
(derived_forms), the javadoc paragraph that names each family's shorter
forms, and their rows of the table."""
import re

import catalogue as C
import derived_forms
import domains
import features
import gl46
import java_api

# Vendor suffixes end a command's name after its v: glGetQueryObjectivARB.
SINGLE_VALUE_NAME = r'^(glGet\w*?)_?v([A-Z][A-Z0-9]*)?$'
OBJECT_NAME = r'^gl(Gen|Create|Delete)[A-Z]\w*$'
# Room for any answer to a query whose count the library does not know, as
# NativeCopy has it.
ANY_BYTES = 1024
ZERO = {'int': '0', 'short': '0', 'byte': '0', 'long': '0', 'float': '0', 'double': '0', 'boolean': 'JNI_FALSE'}


class Form:
    """One convenience method: its rule, Java name, parameters (Param, Java
    type) and result, and the base command it calls."""

    def __init__(self, rule, base, method, params, result):
        self.rule, self.base, self.method, self.params, self.result = rule, base, method, params, result

    @property
    def java_types(self):
        return [jt for _, jt in self.params]

    @property
    def export(self):
        return gl46.jni_name(self.method, self.java_types, True)


def commands(model):
    """Every GL command of the model with its parameters' rules: the
    registry's others, then the catalogue's, each with its dispatch entry."""
    out = [(c, 'gl46__' + c.name) for c in model.commands if c.name not in gl46.HAND_WRITTEN]
    out += [(gl46.catalogue_command(e), 'disp__' + e.name) for e in model.entries if e.table == 'gl']
    return out


# ---- the rules --------------------------------------------------------------------------

def object_form(c):
    """The single-object form of a command, or None: a count and an array
    of names as its last parameters, the array sized by the count."""
    m = re.match(OBJECT_NAME, c.name)
    ps = c.plist
    if not m or c.ret != 'void' or len(ps) < 2:
        return None
    count, names = ps[-2], ps[-1]
    rule = c.rules.get(names.name)
    if (not names.is_pointer or names.depth != 1 or names.base not in ('GLuint', 'GLint') or rule is None
            or c.kinds.get(names.name) != 'array' or rule.size != count.name or count.is_pointer):
        return None
    if any(c.kinds.get(p.name) != 'scalar' for p in ps[:-2]):
        return None
    leading = [(p, gl46.java_scalar(p)) for p in ps[:-2]]
    if m.group(1) == 'Delete':
        # One name, as LWJGL calls it: the array's name in the singular.
        one = C.Param('%s %s' % (names.base, re.sub(r's$', '', names.name)))
        return Form('delete', c, c.name, leading + [(one, 'int')], 'void')
    return Form('new', c, c.name, leading, 'int')


def value_size(c, out):
    """How the single-value form learns the count of the output: ('one',),
    ('table', the pname table's lookup, the selecting parameter), ('asked',
    the count expression, the selecting parameter) or ('marked', room in
    elements); None where the output is not one value of a pname."""
    rule = c.rules[out.name]
    names = {p.name for p in c.plist}
    s = rule.size
    if s == '1':
        return ('one',)
    if s == 'any':
        return ('marked', ANY_BYTES // gl46.CPP_WIDTH[gl46.java_scalar(out)])
    if s.isdigit() and 'pname' in names:
        # A fixed largest answer of a pname that is usually one value.
        return ('marked', int(s))
    m = re.match(r'^(pname_\w+)\((\w+)\)$', s)
    if m and m.group(2) in names:
        return ('table', m.group(1), m.group(2))
    m = re.match(r'^gl46_\w+\(.*\bpname\)$', s)
    if m:
        return ('asked', s, 'pname')
    return None


def value_form(c, taken):
    """The single-value form of a query, or None: glGet...v with one typed
    output last, the other parameters numbers, its count one of a pname's."""
    m = re.match(SINGLE_VALUE_NAME, c.name)
    ps = c.plist
    if not m or c.ret != 'void' or not ps:
        return None
    out = ps[-1]
    if (not out.is_pointer or out.depth != 1 or out.direction != 'out' or c.kinds.get(out.name) != 'array'
            or out.base not in C.JAVA_SCALAR or out.base in gl46.STRING_TYPES or out.base == 'void'):
        return None
    if any(c.kinds.get(p.name) != 'scalar' or p.is_pointer for p in ps[:-1]):
        return None
    size = value_size(c, out)
    if size is None:
        return None
    method = m.group(1) + (m.group(2) or '')
    if method in taken:
        raise ValueError('%s: its single-value form %s is a command of its own' % (c.name, method))
    f = Form('value', c, method, [(p, gl46.java_scalar(p)) for p in ps[:-1]], gl46.java_scalar(out))
    f.size, f.out = size, out
    return f


def forms(model):
    """Every convenience form, in registry order, with its dispatch entry."""
    cmds = commands(model)
    taken = {c.name for c, _ in cmds}
    out = []
    for c, fn in cmds:
        for f in (object_form(c), value_form(c, taken)):
            if f:
                f.fn = fn
                out.append(f)
    return out


# ---- natives ------------------------------------------------------------------------------

def jni_params(f, env=True):
    return ', '.join(['JNIEnv *env' if env else 'JNIEnv *', 'jobject'] +
                     ['%s %s' % (C.JNI_OF_JAVA[jt], C.cname(p.name)) for p, jt in f.params])


def base_args(f, last):
    """The base command's arguments: the form's own, then `last` for the
    count and the array (or for the output)."""
    return ', '.join([gl46.c_arg_cast(p, C.cname(p.name)) if p.base == 'GLboolean' else C.cname(p.name)
                      for p, _ in f.params[:len(f.base.plist) - (2 if f.rule != 'value' else 1)]] + last)


def result_expr(f):
    return 'value_ ? JNI_TRUE : JNI_FALSE' if f.result == 'boolean' else 'static_cast<%s>(value_)' % C.JNI_OF_JAVA[f.result]


def value_where(f, selector):
    """The refusal's words: the method, the array form, the selecting
    parameter and its value."""
    if selector:
        return '"%s", "%s", "%s", static_cast<jint>(%s)' % (f.method, f.base.name, selector, C.cname(selector))
    return '"%s", "%s", nullptr, 0' % (f.method, f.base.name)


def unbound_lines(f):
    """A query GL writes into a bound buffer object instead: refused while
    one is bound, for the form's value is the library's own memory."""
    rule = f.base.rules[f.out.name]
    if rule.offset is None:
        return ''
    binding = rule.offset[0]
    return ('    if (!single_value_unbound(env, %s, "%s", "%s", "%s"))\n        return %s;\n'
            % (binding, binding, f.method, f.base.name, ZERO[f.result]))


def value_native(template, f):
    out = f.out
    ctype = out.base
    size = f.size
    args = base_args(f, ['&value_'])
    common = dict(native=f.export, fn=f.fn, jtype=C.JNI_OF_JAVA[f.result], zero=ZERO[f.result], ctype=ctype,
                  result=result_expr(f), args=args, values_args=base_args(f, ['values_']))
    unbound = ''.join(l + '\n' for l in domains.native_lines(
        f.base.name, f.base.plist, ' ' + ZERO[f.result], given=[p.name for p, _ in f.params])) + unbound_lines(f)
    if size[0] == 'one':
        return template('form_value_one.cpp.tmpl', params=jni_params(f, bool(unbound)), unbound=unbound, **common)
    if size[0] == 'marked':
        return template('form_value_checked.cpp.tmpl', params=jni_params(f), unbound=unbound, room=size[1],
                        count='-1', where=value_where(f, 'pname' if 'pname' in {p.name for p in f.base.plist}
                                                      else None), **common)
    names = {p.name for p in f.base.plist}

    def over_args(expr):
        return re.sub(r'\b[A-Za-z_]\w*\b', lambda m: C.cname(m.group(0)) if m.group(0) in names else m.group(0), expr)
    if size[0] == 'asked':
        return template('form_value_checked.cpp.tmpl', params=jni_params(f), unbound=unbound,
                        room=ANY_BYTES // gl46.CPP_WIDTH[f.result], count=over_args(size[1]),
                        where=value_where(f, size[2]), **common)
    _, table, selector = size
    assert not unbound_lines(f), f.base.name
    checked = ', '.join(['JNIEnv *env'] + ['%s %s' % (C.JNI_OF_JAVA[jt], C.cname(p.name)) for p, jt in f.params])
    return template('form_value_listed.cpp.tmpl', params=jni_params(f), unbound=unbound,
                    checked_params=checked,
                    checked_args=', '.join(['env'] + [C.cname(p.name) for p, _ in f.params]),
                    listed='%s_listed(%s)' % (table, C.cname(selector)),
                    count='%s(%s)' % (table, C.cname(selector)), room=ANY_BYTES // gl46.CPP_WIDTH[f.result],
                    where=value_where(f, selector), **common)


def object_native(template, f):
    names = f.base.plist[-1]
    if f.rule == 'new':
        return template('form_new_object.cpp.tmpl', native=f.export, params=jni_params(f, False), fn=f.fn,
                        type=names.base, args=base_args(f, ['1', '&name_']))
    one = f.params[-1][0]
    # A deleted buffer object or vertex array is unbound: offset checks ask GL again.
    forget = '    offset_bindings_changed();\n' if gl46.has_step(f.base, 'buffer_binds') else ''
    return template('form_delete_object.cpp.tmpl', native=f.export, params=jni_params(f, False), fn=f.fn,
                    type=names.base, value=C.cname(one.name), args=base_args(f, ['1', '&name_']), forget=forget)


def declaration(f):
    return 'JNIEXPORT %s JNICALL %s(%s);' % ('void' if f.result == 'void' else C.JNI_OF_JAVA[f.result], f.export,
                                             ', '.join(['JNIEnv *', 'jobject'] + [C.JNI_OF_JAVA[jt] for _, jt in f.params]))


def native(template, f):
    return value_native(template, f) if f.rule == 'value' else object_native(template, f)


# ---- Java -----------------------------------------------------------------------------------

def method_doc(f, also=None):
    c = f.base
    proto = '{@code %s} (%s)' % (java_api.c_prototype(c), java_api.provider_text(c.provider))
    lines = ['/**']
    if f.rule == 'new':
        lines.append(' * One new name: calls %s with a count of 1 and returns the name GL wrote.' % proto)
    elif f.rule == 'delete':
        lines.append(' * Deletes one name: calls %s with a count of 1 and that name.' % proto)
    else:
        lines.append(' * One value: calls %s with room for the value and returns it.' % proto)
        lines.append(' * A {@code pname} whose answer is more than one value is refused; {@code %s} takes it.' % c.name)
    if also:
        lines += [' *', ' * <p>' + also]
    lines.append(' *')
    for p, _ in f.params:
        lines.append(' * @param %s {@code %s %s}' % (C.jname(p.name), p.ctype, p.name) +
                     (': the name to delete' if f.rule == 'delete' and p is f.params[-1][0] else ''))
    if f.rule == 'new':
        lines.append(' * @return the name; 0 when the function is not available')
    elif f.rule == 'value':
        lines.append(' * @return the value GL wrote; %s when the function is not available or GL writes none' %
                     ('false' if f.result == 'boolean' else '0'))
        lines.append(' * @throws IllegalArgumentException when GL answers more than one value: use {@code %s}'
                     % c.name)
        if f.base.rules[f.out.name].offset:
            lines.append(' * @throws IllegalStateException when a buffer object is bound to {@code %s}, where GL '
                         'would write the value instead: use {@code %s} with an offset'
                         % (f.base.rules[f.out.name].offset[0], c.name))
    lines.append(' */')
    return '\n'.join('    ' + l for l in lines)


def java_method(f, also=None):
    params = ', '.join('%s %s' % (jt, C.jname(p.name)) for p, jt in f.params)
    return '%s\n    public native %s %s(%s);' % (method_doc(f, also), f.result, f.method, params)


# ---- the tests' table -----------------------------------------------------------------------

def test_row(f, pnames):
    """One row of tavoro.test.GL46Forms: what the base command must receive
    for each of its parameters (j<k>: the form's argument k, 1: the count,
    out: room GL writes, in<k>: one name, the form's argument k), and for a
    value the selector's cases."""
    c = f.base
    n = len(c.plist)
    if f.rule == 'value':
        spec = ['j%d' % k for k in range(n - 1)] + ['out']
    else:
        spec = ['j%d' % k for k in range(n - 2)] + ['1', 'out' if f.rule == 'new' else 'in%d' % (n - 2)]
    one, many, count, selector = -1, -1, 0, -1
    binding = 0
    if f.rule == 'value':
        size = f.size
        names = [p.name for p, _ in f.params]
        if size[0] == 'table':
            table = size[1][len('pname_'):]
            selector = names.index(size[2])
            rows = [(int(v, 16), int(k)) for t, _, v, k in pnames if t == table and k.isdigit()]
            ones = [v for v, k in rows if k == 1]
            more = [(v, k) for v, k in rows if k > 1]
            one = ones[0] if ones else -1
            if more:
                many, count = more[0]
        rule = c.rules[f.out.name]
        if rule.offset:
            binding = 1
    return '        add("%s", "%s", "%s", "%s", %d, %d, %d, %d, %d, new String[] {%s}%s);' % (
        f.rule, f.method, f.result, c.name, one, many, count, selector, binding,
        ', '.join('"%s"' % jt for jt in f.java_types), ''.join(', "%s"' % s for s in spec))


def derived_row(f):
    """One row of the forms that stand on a base method: the base method's
    Java types and, per base argument, how the test makes it from the
    form's (derived_forms' spec)."""
    quote = lambda ts: ', '.join('"%s"' % t for t in ts)
    pointers = ''.join('p' if p.is_pointer and f.c.kinds.get(p.name) not in ('handle', 'raw') else 's'
                       for p in f.c.plist)
    return '        derive("%s", "%s", "%s", %d, %d, "%s", new String[] {%s}, new String[] {%s}%s);' % (
        f.rule, f.method, f.result, f.per, f.sized, pointers, quote(f.types), quote(f.base_types),
        ''.join(', "%s"' % s for s in f.spec))


def test_file(template, fs, pnames, derived):
    rows = [test_row(f, pnames) for f in fs] + [derived_row(f) for f in derived]
    parts = [rows[i:i + 300] for i in range(0, len(rows), 300)]
    calls = '\n'.join('        init%d();' % i for i in range(len(parts)))
    inits = ''.join('\n    private static void init%d() {\n%s\n    }\n' % (i, '\n'.join(r)) for i, r in enumerate(parts))
    return template('GL46Forms.java.tmpl', calls=calls, inits=inits)


# ---- files ------------------------------------------------------------------------------------

class Output:
    """What the module adds: its files, its Java methods for GL46.java and
    its export names.  `finish` adds the forms that stand on GL46's own
    methods once those are known, and the tests' table of every form."""

    def __init__(self, template, model, fs, files, flag_java, exports):
        self.template, self.model, self.fs, self.files = template, model, fs, files
        self.flag_java, self.exports = flag_java, exports
        self.derived, self.families = [], {}
        self.java = self._java()

    def finish(self, methods, entries):
        known = {f.method for f in self.fs}
        self.derived = derived_forms.derive(methods, entries, known)
        sigs = [(c.name, [t for t, _, _ in ps]) for c, _, _, ps, _ in derived_forms.records(methods, entries)]
        sigs += [(f.method, f.java_types) for f in self.fs] + [(f.method, f.types) for f in self.derived]
        faults = derived_forms.overload_faults(sigs)
        if faults:
            raise ValueError('GL46: overloads that clash or make calls ambiguous: ' + '; '.join(faults))
        self.families = {}
        for f in self.fs:
            self.families.setdefault(f.base.name, []).append(derived_forms.signature(f.method, f.java_types))
        for f in self.derived:
            self.families.setdefault(f.method, []).append(derived_forms.signature(f.method, f.types))
        # Untyped data GL takes NULL for, in more than one array or buffer
        # form: the cast a null needs, of the buffer form where there is one.
        self.null_casts = {}
        for c, form, _, ps, _ in derived_forms.records(methods, entries):
            if any(pk in ('array', 'buffer') and p.base == 'void' and c.rules[p.name].nullable for _, pk, p in ps):
                cast = 'java.nio.Buffer' if form == 'buffer' else 'byte[]'
                if self.null_casts.get(c.name) != 'java.nio.Buffer':
                    self.null_casts[c.name] = cast
        self.java = self._java()
        self.files['tests/java/generated/tavoro/test/GL46Forms.java'] = test_file(
            self.template, self.fs, self.model.pnames, self.derived)

    def also(self, name):
        """The javadoc paragraph of a command's methods that names its shorter
        forms, and the cast a null of untyped data needs."""
        forms = self.families.get(name)
        text = ''
        if forms:
            text = 'Also: %s.' % ', '.join('{@code %s}' % s for s in forms)
        cast = getattr(self, 'null_casts', {}).get(name)
        if cast:
            text += (' ' if text else '') + (
                'A bare {@code null} for the data matches every array and buffer form alike, so it does not '
                'compile: write {@code (%s) null}.' % cast)
        return text or None

    def _java(self):
        return '\n'.join([self.flag_java, ''] + [java_method(f, self.also(f.base.name)) for f in self.fs] +
                         [f.java(self.also(f.method)) for f in self.derived])


def build(template, model):
    fs = forms(model)
    natives = '\n'.join(native(template, f) for f in fs)
    files = {
        'src/gl/generated/gl46_forms.cpp': template('gl46_forms.cpp.tmpl', natives=natives,
                                                    registry=C.source_name(model.registry)),
        'tests/java/generated/tavoro/test/GL46Forms.java': test_file(template, fs, model.pnames, []),
    }
    files['src/gl/generated/gl46_forms_decl.h'] = template(
        'gl46_forms_decl.h.tmpl', declarations='\n'.join(declaration(f) for f in fs),
        registry=C.source_name(model.registry))
    flag_files, flag_java, flag_exports = features.files(template, model.registry)
    files.update(flag_files)
    return Output(template, model, fs, files, flag_java, {f.export for f in fs} | flag_exports)
