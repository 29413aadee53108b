"""The shorter forms of class GL46 that stand on its own methods: Java
methods that work out what their base form takes and call it, rules over
every method record of GL46 (the registry's commands and the catalogue's
functions alike):

    sized      an array or buffer whose length the registry gives as another
               parameter (possibly times or over a constant) counts itself:
               glUniform4fv(int location, float[] value), glBufferData(int
               target, FloatBuffer data, int usage), glDeleteBuffers(int[])
    no data    untyped data GL takes NULL for, sized by a parameter, left
               out: glBufferData(int target, long size, int usage)
    text       a String-returning query sized by GL's own length query (or
               a bound, said in its javadoc): glGetShaderInfoLog(int shader)
    chars      String inputs as any CharSequence, their byte counts worked
               out: glGetUniformLocation(int, CharSequence),
               glObjectLabel(int identifier, int name, CharSequence label)
    sources    a String[] sized by a count, as CharSequences: glShaderSource(int
               shader, CharSequence... strings)

Every form calls a public method of GL46, so the checks, buffers and
offsets of the base form are the form's.  No form may make a call of GL46
ambiguous or clash with another method (checked here)."""
import re

import catalogue as C
import gl46
import java_api

# The typed views of untyped data, by element type: arrays and buffers.
UNTYPED_ELEMENTS = ('byte', 'short', 'int', 'long', 'float', 'double')
WIDTH = gl46.CPP_WIDTH
# GL's own length of a text query's answer: the single-value query, its
# arguments (the form's parameters) and pname; terminator included, as GL
# counts it.
TEXT_LENGTHS = {
    'glGetShaderInfoLog': ('glGetShaderi', 'shader', 'GL_INFO_LOG_LENGTH'),
    'glGetProgramInfoLog': ('glGetProgrami', 'program', 'GL_INFO_LOG_LENGTH'),
    'glGetProgramPipelineInfoLog': ('glGetProgramPipelinei', 'pipeline', 'GL_INFO_LOG_LENGTH'),
    'glGetShaderSource': ('glGetShaderi', 'shader', 'GL_SHADER_SOURCE_LENGTH'),
    'glGetActiveAttrib': ('glGetProgrami', 'program', 'GL_ACTIVE_ATTRIBUTE_MAX_LENGTH'),
    'glGetActiveUniform': ('glGetProgrami', 'program', 'GL_ACTIVE_UNIFORM_MAX_LENGTH'),
    'glGetActiveUniformName': ('glGetProgrami', 'program', 'GL_ACTIVE_UNIFORM_MAX_LENGTH'),
    'glGetActiveUniformBlockName': ('glGetActiveUniformBlocki', 'program, uniformBlockIndex',
                                    'GL_UNIFORM_BLOCK_NAME_LENGTH'),
    'glGetTransformFeedbackVarying': ('glGetProgrami', 'program', 'GL_TRANSFORM_FEEDBACK_VARYING_MAX_LENGTH'),
    'glGetTransformFeedbackVaryingEXT': ('glGetProgrami', 'program',
                                         'GL_TRANSFORM_FEEDBACK_VARYING_MAX_LENGTH_EXT'),
    'glGetActiveVaryingNV': ('glGetProgrami', 'program', 'GL_ACTIVE_VARYING_MAX_LENGTH_NV'),
    'glGetActiveSubroutineName': ('glGetProgramStagei', 'program, shadertype', 'GL_ACTIVE_SUBROUTINE_MAX_LENGTH'),
    'glGetActiveSubroutineUniformName': ('glGetProgramStagei', 'program, shadertype',
                                         'GL_ACTIVE_SUBROUTINE_UNIFORM_MAX_LENGTH'),
    'glGetProgramResourceName': ('glGetProgramInterfacei', 'program, programInterface', 'GL_MAX_NAME_LENGTH'),
    'glGetInfoLogARB': ('glGetObjectParameteriARB', 'obj', 'GL_OBJECT_INFO_LOG_LENGTH_ARB'),
    'glGetShaderSourceARB': ('glGetObjectParameteriARB', 'obj', 'GL_OBJECT_SHADER_SOURCE_LENGTH_ARB'),
    'glGetActiveAttribARB': ('glGetObjectParameteriARB', 'programObj', 'GL_OBJECT_ACTIVE_ATTRIBUTE_MAX_LENGTH_ARB'),
    'glGetActiveUniformARB': ('glGetObjectParameteriARB', 'programObj', 'GL_OBJECT_ACTIVE_UNIFORM_MAX_LENGTH_ARB'),
    'glGetObjectLabel': ('glGetInteger', '', 'GL_MAX_LABEL_LENGTH'),
    'glGetObjectPtrLabel': ('glGetInteger', '', 'GL_MAX_LABEL_LENGTH'),
}
# The room of a text whose length GL has no query for.
TEXT_BOUND = 1024
COUNT_RULE = re.compile(r'^(\w+)(?: ([*/]) (\d+))?$')


class Derived:
    """One Java-bodied form: its rule, name, Java parameters (type, name),
    result, the base method it calls (name, Java types), the C command
    that reaches GL, its body and the test table's spec of each base
    argument."""

    def __init__(self, rule, c, params, result, base_types, body, spec, doc):
        self.rule, self.c, self.params, self.result = rule, c, params, result
        self.method = c.name
        self.base_types, self.body, self.spec, self.doc = base_types, body, spec, doc
        # For the tests: the sized parameter, and the elements one count covers.
        self.sized, self.per = -1, 0

    @property
    def types(self):
        return [t for t, _ in self.params]

    def java(self, also):
        decl = '%s %s(%s)' % (self.result, self.method, ', '.join('%s %s' % p for p in self.params))
        text = list(self.doc)
        if also:
            at = text.index('')
            text[at:at] = ['', '<p>' + also]
        doc = ['/**'] + [' * ' + l if l else ' *' for l in text] + [' */']
        return '\n'.join([''] + ['    ' + l for l in doc] + ['    public %s {' % decl] +
                         ['        ' + l for l in self.body] + ['    }'])


# ---- the method records -------------------------------------------------------------------

def records(methods, entries):
    """(command, form, letter, [(java type, parameter form, Param)], result)
    of every GL46 method with a Java body or native of its own, and of the
    catalogue's array methods."""
    out = list(methods)
    for e in entries:
        if e.table != 'gl':
            continue
        c = gl46.catalogue_command(e)
        for letter, params in gl46.catalogue_forms(e):
            ps = gl46.form_params(c, 'array', letter)
            if [t for t, _, _ in ps] == [t for t, _ in params]:
                out.append((c, 'array', letter, ps, C.java_result(e)))
    return out


def jn(p):
    return C.jname(p.name)


def call(c, args):
    return '%s(%s)' % (c.name, ', '.join(args))


def base_doc(c, base_types):
    return '{@code %s(%s)} (%s)' % (c.name, ', '.join(base_types), java_api.provider_text(c.provider))


def returning(jr, expr):
    return ('' if jr == 'void' else 'return ') + expr + ';'


# ---- sized --------------------------------------------------------------------------------

def counts(c, params):
    """{array parameter: (count parameter, per, scale)} of the arrays a count
    sizes alone: the count elements of `per` each (its size `n * per`) or
    `scale` elements of the array per unit (`n / scale`); the count
    parameter sizes nothing else."""
    names = {p.name: pk for _, pk, p in params}
    used = {}
    for q, rule in c.rules.items():
        for w in set(re.findall(r'\b[A-Za-z_]\w*\b', rule.size)):
            used.setdefault(w, []).append(q)
    out = {}
    for _, pk, p in params:
        if pk not in ('array', 'buffer'):
            continue
        m = COUNT_RULE.match(c.rules[p.name].size)
        if not m or names.get(m.group(1)) != 'scalar' or used.get(m.group(1)) != [p.name]:
            continue
        k = int(m.group(3) or 1)
        out[p.name] = (m.group(1), k if m.group(2) == '*' else 1, k if m.group(2) == '/' else 1)
    return out


def sized_forms(rec):
    c, form, letter, params, jr = rec
    if form not in ('array', 'buffer') or letter == 'Z':
        return []
    sized = counts(c, params)
    # A base whose other data the library cannot size refuses it all the same.
    if not sized or any(pk in ('array', 'buffer') and c.rules[p.name].size == 'unknown' for _, pk, p in params):
        return []
    param = {p.name: p for _, _, p in params}
    by_count = {count: a for a, (count, _, _) in sized.items()}
    untyped = form == 'buffer' and any(param[a].base == 'void' for a in sized)
    base_types = [t for t, _, _ in params]
    out = []
    for element in (UNTYPED_ELEMENTS if untyped else [None]):
        fparams, index = [], {}
        for jt, pk, p in params:
            if p.name not in by_count:
                index[p.name] = len(fparams)
                fparams.append((gl46.BUFFER_OF_JAVA[element] if element and jt == 'java.nio.Buffer' else jt, jn(p)))
        args, spec = [], []
        for jt, pk, p in params:
            if p.name not in by_count:
                args.append(jn(p))
                spec.append('j%d' % index[p.name])
                continue
            arr = by_count[p.name]
            _, per, scale = sized[arr]
            t = fparams[index[arr]][0]
            elem = t[:-2] if t.endswith('[]') else [k for k, v in gl46.BUFFER_OF_JAVA.items() if v == t][0]
            mul = scale * (WIDTH[elem] if param[arr].base == 'void' else 1)
            a = jn(param[arr])
            length = '%s.%s' % (a, 'length' if t.endswith('[]') else 'remaining()')
            if per > 1:
                expr = 'FormSizes.count("%s", "%s", %s, %d)' % (c.name, arr, length, per)
            elif mul > 1 and jt == 'int':
                expr = 'FormSizes.bytes("%s", "%s", %s, %d)' % (c.name, arr, length, mul)
            elif mul > 1:
                expr = '(long) %s * %d' % (length, mul)
            else:
                expr = length
            if c.rules[arr].nullable:
                expr = '%s == null ? 0 : %s' % (a, expr)
            args.append(expr)
            spec.append('c%d:%d:%d' % (index[arr], mul, per))
        doc = ['Calls %s with %s.' % (base_doc(c, base_types), '; '.join(count_words(sized, param, a) for a in sized)),
               '']
        for t, n in fparams:
            arr = [a for a in sized if jn(param[a]) == n]
            if not arr:
                doc.append('@param %s as the base form takes it' % n)
                continue
            doc.append('@param %s GL %s all of its %selements, which give {@code %s}%s' % (
                n, 'reads' if param[arr[0]].direction == 'in' else 'writes', '' if t.endswith('[]') else 'remaining ',
                sized[arr[0]][0], '; null: a count of 0' if c.rules[arr[0]].nullable else ''))
        if jr != 'void':
            doc.append('@return what the base form returns')
        if any(per > 1 for _, per, _ in sized.values()):
            doc.append('@throws IllegalArgumentException when an array\'s length is no multiple of what one count '
                       'covers')
        f = Derived('sized', c, fparams, jr, base_types, [returning(jr, call(c, args))], spec, doc)
        # The parameter the tests size, and what one count of it covers.
        last = list(sized)[-1]
        f.sized, f.per = index[last], sized[last][1]
        out.append(f)
    return out


def count_words(sized, param, arr):
    count, per, scale = sized[arr]
    what = 'the bytes' if param[arr].base == 'void' else 'the elements'
    if per > 1:
        return '{@code %s} %s of {@code %s} over %d' % (count, what, arr, per)
    if scale > 1:
        return '{@code %s} %s of {@code %s} times %d' % (count, what, arr, scale)
    return '{@code %s} %s of {@code %s}' % (count, what, arr)


# ---- no data ---------------------------------------------------------------------------------

def no_data_forms(rec):
    c, form, letter, params, jr = rec
    if form != 'buffer':
        return []
    bufs = [(jt, p) for jt, pk, p in params if pk == 'buffer']
    if len(bufs) != 1 or any(pk not in ('scalar', 'buffer') for _, pk, _ in params):
        return []
    jt, p = bufs[0]
    rule = c.rules[p.name]
    # Storage of a byte count (GLsizeiptr): buffer objects' data.
    sizes = [q for _, pk, q in params if q.name == rule.size and q.base.startswith('GLsizeiptr')]
    if p.base != 'void' or p.direction != 'in' or not rule.nullable or not sizes:
        return []
    fparams = [(t, jn(q)) for t, pk, q in params if q is not p]
    args = ['(java.nio.Buffer) null' if q is p else jn(q) for _, _, q in params]
    spec = ['null' if q is p else 'j%d' % [n for _, n in fparams].index(jn(q)) for _, _, q in params]
    base_types = [t for t, _, _ in params]
    doc = ['Calls %s with no data ({@code NULL}): GL makes {@code %s} bytes of storage and leaves them '
           'undefined.' % (base_doc(c, base_types), rule.size), '']
    doc += ['@param %s as the base form takes it' % n for _, n in fparams]
    return [Derived('nodata', c, fparams, jr, base_types, [returning(jr, call(c, args))], spec, doc)]


# ---- text -------------------------------------------------------------------------------

def text_forms(rec, known):
    """The String query without its size: GL's length query, else a bound."""
    c, form, letter, params, jr = rec
    if form != 'string':
        return []
    _, chars = gl46.string_form_target(c)
    size = c.rules[chars.name].size
    fparams = [(t, jn(p)) for t, pk, p in params if p.name != size]
    base_types = [t for t, _, _ in params]
    query = TEXT_LENGTHS.get(c.name)
    if query:
        method, qargs, pname = query
        if method not in known:
            raise ValueError('%s: its length query %s is no method of GL46' % (c.name, method))
        qargs = [a for a in qargs.split(', ') if a]
        asked = '%s(%s)' % (method, ', '.join(qargs + [pname]))
        room = 'FormSizes.room(%s)' % asked
        how = 'room for the length GL answers to {@code %s}' % asked
        qspec = 'q%s:%s:%s' % (method, '.'.join(str([n for _, n in fparams].index(a)) for a in qargs), pname)
    else:
        room = str(TEXT_BOUND)
        how = ('room for %d bytes, terminator included (GL has no query of the length: a longer text is cut; the '
               'form with {@code %s} takes more)' % (TEXT_BOUND, size))
        qspec = 'k%d' % TEXT_BOUND
    doc_base = base_doc(c, base_types)
    out = []
    for buffered in (False, True):
        outs = [(t, p) for t, pk, p in params if pk == 'array']
        if buffered and (not outs or any(t != 'int[]' or p.direction != 'out' or c.rules[p.name].size != '1'
                                         or c.rules[p.name].nullable for t, p in outs)):
            continue
        body = []
        ps, args, spec = [], [], []
        for t, pk, p in params:
            if p.name == size:
                args.append(room)
                spec.append(qspec)
                continue
            if buffered and pk == 'array':
                body.append('int[] %s_ = new int[1];' % jn(p))
                args.append(jn(p) + '_')
                spec.append('a%d' % len(ps))
                ps.append(('java.nio.IntBuffer', jn(p)))
                continue
            spec.append('j%d' % len(ps))
            args.append(jn(p))
            ps.append((t, jn(p)))
        if buffered:
            body.append('String text = %s;' % call(c, args))
            body.append('if (text != null) {')
            body += ['    %s.put(%s.position(), %s_[0]);' % (jn(p), jn(p), jn(p)) for _, p in outs]
            body.append('}')
            body.append('return text;')
        else:
            body.append('return %s;' % call(c, args))
        doc = ['Calls %s with %s, and returns the text GL wrote.' % (doc_base, how)]
        if buffered:
            doc.append('GL\'s single values go into the buffers at their positions (which stay).')
        doc += ['']
        doc += ['@param %s as the base form takes it' % n for _, n in ps]
        doc.append('@return the text; null when the function is not available')
        out.append(Derived('text', c, ps, jr, base_types, body, spec, doc))
    return out


# ---- chars and sources -------------------------------------------------------------------

def char_forms(rec):
    """String inputs as CharSequence, a length GL reads of one worked out."""
    c, form, letter, params, jr = rec
    strs = [p for _, pk, p in params if pk == 'string']
    # The array forms with offsets have their CharSequence forms in the plain array forms'.
    if form in ('string', 'array_offset') or not strs:
        return []
    names = {p.name: pk for _, pk, p in params}
    lengths = {}
    for p in strs:
        n = gl46.string_count(c, p)
        if n != '-1':
            name = [q.name for _, _, q in params if C.cname(q.name) == n][0]
            if names.get(name) == 'scalar' and not any(name in re.findall(r'\w+', r.size) for r in c.rules.values()):
                lengths[name] = p
    body, fparams, args, spec = [], [], [], []
    for jt, pk, p in params:
        if p.name in lengths:
            continue
        fparams.append(('CharSequence' if pk == 'string' else jt, jn(p)))
    for jt, pk, p in params:
        if pk == 'string':
            body.append('String %s_ = FormSizes.text(%s);' % (jn(p), jn(p)))
    for jt, pk, p in params:
        if p.name in lengths:
            s = lengths[p.name]
            args.append('FormSizes.textBytes(%s_)' % jn(s))
            spec.append('u%d' % [n for _, n in fparams].index(jn(s)))
        else:
            k = [n for _, n in fparams].index(jn(p))
            args.append(jn(p) + ('_' if pk == 'string' else ''))
            spec.append(('t%d' if pk == 'string' else 'j%d') % k)
    body.append(returning(jr, call(c, args)))
    base_types = [t for t, _, _ in params]
    doc = ['Calls %s with the text of each {@code CharSequence}%s.' % (
        base_doc(c, base_types), ' and its length in bytes (modified UTF-8, as GL gets it) for {@code %s}'
        % ', '.join(sorted(lengths)) if lengths else ''), '']
    doc += ['@param %s as the base form takes it' % n for _, n in fparams]
    if jr != 'void':
        doc.append('@return what the base form returns')
    doc.append('@throws NullPointerException when a text is null')
    return [Derived('chars', c, fparams, jr, base_types, body, spec, doc)]


def source_forms(rec):
    """A String[] sized by a count (and its lengths) as CharSequences."""
    c, form, letter, params, jr = rec
    if form not in ('array', 'buffer'):
        return []
    lists = [p for _, pk, p in params if pk == 'strings']
    if len(lists) != 1:
        return []
    s = lists[0]
    count = c.rules[s.name].size
    lengths = [p for _, pk, p in params if pk == 'lengths']
    # Arrays of one element per text (glGetUniformIndices): the base form checks their lengths.
    beside = [p for _, pk, p in params if pk in ('array', 'buffer')]
    users = [q for q, r in c.rules.items() if count in re.findall(r'\w+', r.size)]
    if not re.match(r'^\w+$', count) or sorted(users) != sorted([s.name] + [p.name for p in lengths + beside]):
        return []
    if any(c.rules[p.name].size != count for p in beside):
        return []
    fparams, args, spec = [], [], []
    for jt, pk, p in params:
        if p.name == count or pk == 'lengths':
            continue
        fparams.append(('CharSequence[]' if pk == 'strings' else jt, jn(p)))
    at = [n for _, n in fparams].index(jn(s))
    if at == len(fparams) - 1:
        fparams[at] = ('CharSequence...', jn(s))
    for jt, pk, p in params:
        if p.name == count:
            args.append('%s_.length' % jn(s))
            spec.append('n%d' % at)
        elif pk == 'lengths':
            args.append('null')
            spec.append('null')
        elif pk == 'strings':
            args.append(jn(s) + '_')
            spec.append('s%d' % at)
        else:
            k = [n for _, n in fparams].index(jn(p))
            args.append(jn(p))
            spec.append('j%d' % k)
    body = ['String[] %s_ = FormSizes.texts("%s", "%s", %s);' % (jn(s), c.name, s.name, jn(s)),
            returning(jr, call(c, args))]
    base_types = [t for t, _, _ in params]
    doc = ['Calls %s with the texts of {@code %s}, their count%s.' % (
        base_doc(c, base_types), s.name, ' and no lengths (each text to its end)' if lengths else '')]
    if beside:
        doc.append('{@code %s} must hold as many elements as there are texts.' % ', '.join(p.name for p in beside))
    doc.append('')
    doc += ['@param %s as the base form takes it' % n for _, n in fparams]
    if jr != 'void':
        doc.append('@return what the base form returns')
    doc.append('@throws NullPointerException when {@code %s} or one of its texts is null' % s.name)
    return [Derived('sources', c, fparams, jr, base_types, body, spec, doc)]


# ---- all of them --------------------------------------------------------------------------

def derive(methods, entries, known):
    """Every derived form, in the order of the records."""
    out = []
    for rec in records(methods, entries):
        out += sized_forms(rec) + no_data_forms(rec) + text_forms(rec, known) + char_forms(rec) + source_forms(rec)
    return out


def signature(name, types):
    return '%s(%s)' % (name, ', '.join(t.replace('...', '[]') for t in types))


# ---- overloads -------------------------------------------------------------------------------

PRIMITIVE_ORDER = ('byte', 'short', 'int', 'long', 'float', 'double')
SUPERTYPES = {'String': 'CharSequence', 'java.nio.ByteBuffer': 'java.nio.Buffer', 'java.nio.ShortBuffer': 'java.nio.Buffer',
              'java.nio.IntBuffer': 'java.nio.Buffer', 'java.nio.LongBuffer': 'java.nio.Buffer',
              'java.nio.FloatBuffer': 'java.nio.Buffer', 'java.nio.DoubleBuffer': 'java.nio.Buffer'}


def narrower(a, b):
    """Whether an argument of type a is passed where b is declared (a
    subtype, or a primitive widened): the relation Java's overload
    resolution orders methods by."""
    a, b = a.replace('...', '[]'), b.replace('...', '[]')
    if a == b:
        return True
    if a in PRIMITIVE_ORDER and b in PRIMITIVE_ORDER:
        return PRIMITIVE_ORDER.index(a) < PRIMITIVE_ORDER.index(b)
    if a.endswith('[]') and b.endswith('[]') and a[:-2] not in PRIMITIVE_ORDER + ('boolean',):
        return narrower(a[:-2], b[:-2])
    return SUPERTYPES.get(a) == b


def overload_faults(signatures):
    """The pairs of methods of one name that clash (one erasure) or make a
    call ambiguous (each applicable where the other is, neither the more
    specific); null arguments aside, which any two reference types share."""
    by_name = {}
    for name, types in signatures:
        by_name.setdefault((name, len(types)), []).append(tuple(t.replace('...', '[]') for t in types))
    faults = []
    for (name, _), sigs in sorted(by_name.items()):
        sigs = sorted(sigs)
        for i, a in enumerate(sigs):
            for b in sigs[i + 1:]:
                if a == b:
                    faults.append('%s twice' % signature(name, a))
                    continue
                if not all(narrower(x, y) or narrower(y, x) for x, y in zip(a, b)):
                    continue
                if all(narrower(x, y) for x, y in zip(a, b)) or all(narrower(y, x) for x, y in zip(a, b)):
                    continue
                faults.append('%s and %s' % (signature(name, a), signature(name, b)))
    return faults
