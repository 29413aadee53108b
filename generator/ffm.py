"""GL46 through java.lang.foreign, from gl46.py's records:

    the C entry points   one plain C function per command and form it can
                         serve (numbers, addresses and each array's or
                         buffer's length in bytes in, a status out), running
                         the checks of the JNI native of the same form and
                         calling GL through the same dispatch entry
    the Java 22 class    tavoro.GL46 for META-INF/versions/22/ of tavoro.jar:
                         the same public methods; each served one calls its
                         entry point through a downcall handle (heap arrays
                         as MemorySegment.ofArray, direct buffers as their
                         address), the others stay the JNI natives

A served method keeps its JNI native under a private name of its own
(`jni$name`), bound at first use to the JNI function of the public name:
it serves the calls the entry point leaves to JNI (an answer of no known
size, more data than a critical call should hold, tavoro.ffm=false)."""
import re

import catalogue as C
import domains
import gl46 as G

ENTRY = 'tavoro_gl46_'
CTYPE = {'int': 'int32_t', 'long': 'int64_t', 'float': 'float', 'double': 'double', 'short': 'int16_t',
         'byte': 'int8_t', 'boolean': 'uint8_t'}
# A parameter's layout in a handle's shape (tavoro.Ffm.handle); A is an address.
LAYOUT = {'int': 'I', 'long': 'J', 'float': 'F', 'double': 'D', 'short': 'S', 'byte': 'B', 'boolean': 'Z'}
DESCRIPTOR = dict(C.LETTER_OF_JAVA, void='V')
# Commands that may take long: a plain downcall, which does not hold the
# garbage collector up.
PLAIN = ('glFinish',)


def descriptor(jt):
    if jt.endswith('[]'):
        return '[' + descriptor(jt[:-2])
    if jt in DESCRIPTOR:
        return DESCRIPTOR[jt]
    return 'L%s;' % {'String': 'java.lang.String'}.get(jt, jt).replace('.', '/')


class Served:
    """A command with an entry point: its C parameters (type, name, java
    layout), its body and the Java methods that call it."""

    def __init__(self, name, fn_expr, params, buffers):
        self.name, self.fn_expr, self.params, self.buffers = name, fn_expr, params, buffers
        self.symbol = ENTRY + name
        self.holder = 'H_' + name
        self.critical = name not in PLAIN


def plain_value(pk):
    return pk in ('scalar', 'handle')


def scalar_only(params):
    return all(plain_value(pk) and jt in CTYPE for jt, pk, _ in params)


def served_command(c, form, params, jr, catalogue):
    """The entry point of a GL46 method record, or None where the JNI native
    keeps it: void results only; scalars with no step of their own; direct
    buffers whose native has a common case (counts known without GL, no
    offsets, draws, strings or kept pointers)."""
    if jr != 'void' or c.name in G.HAND_WRITTEN or G.STEPS.get(c.name, ((), {}))[0] not in ((), ('',), ('-',)):
        return None
    if 'callback' in c.kinds.values() or 'raw' in c.kinds.values():
        return None
    fn = ('disp__' if catalogue else 'gl46__') + c.name
    if form == 'array' and scalar_only(params):
        return Served(c.name, fn, params, [])
    if form == 'buffer' and G.fast_buffers(c, form, params):
        if any(pk == 'buffer' and (p.base != 'void' and G.java_scalar(p) == 'boolean') for _, pk, p in params):
            return None
        return Served(c.name, fn, params, [p for _, pk, p in params if pk == 'buffer'])
    return None


# ---- the C entry points ------------------------------------------------------------------

def native_entry_lines(c, form, params, jr, fn_expr):
    """The common case of a JNI address native that has an entry point: the
    entry point's checks and call, its status settled here (messages
    delivered, a failed check thrown); an answer of no known size goes on
    to the native's checked path. None where there is no entry point."""
    s = served_command(c, form, params, jr, fn_expr.startswith('disp__'))
    if not s or not s.buffers:
        return None
    # Not critical: GL's callbacks may call Java during the call, as in every JNI native.
    args = [q.split()[-1] for q in core_params(s)] + ['false']
    return ['    const int32_t status = %s_core(%s);' % (s.symbol, ', '.join(args)),
            '    if (!(status & FFM_JNI))',
            '        return ffm_settle(env, status);']


def width_of(p):
    return '%s_width' % C.cname(p.name) if p.base == 'void' else str(G.CPP_WIDTH[G.java_scalar(p)])


def c_params(s):
    out = []
    for jt, pk, p in s.params:
        n = C.cname(p.name)
        if pk == 'buffer':
            out += ['int64_t %s' % n, 'int64_t %s_bytes' % n] + (['int32_t %s_width' % n] if p.base == 'void' else [])
        else:
            out.append('%s %s' % (CTYPE[jt], n))
    return out


def core_params(s):
    """The parameters of a buffer entry's core: each buffer as its address and
    remaining elements (and width for untyped data), as the JNI native has it."""
    out = []
    for jt, pk, p in s.params:
        n = C.cname(p.name)
        if pk == 'buffer':
            out += ['int64_t %s' % n, 'int32_t %s_remaining' % n] + (
                ['int32_t %s_width' % n] if p.base == 'void' else [])
        else:
            out.append('%s %s' % (CTYPE[jt], n))
    return out


def core_text(s, c):
    """The checks and the call of an entry point with buffers, inline in the
    exported entry point and in the JNI address native of the same form."""
    params = core_params(s)
    fits, args = G.fast_fits(c, s.params)
    names = [q.split()[-1] for q in params]
    # Scalars count only where a size rule names them.
    checked = checks_text(s, c, ', '.join(('[[maybe_unused]] ' + q) if not q.endswith('_remaining') else q
                                          for q in params))
    lines = ['[[gnu::always_inline]] inline int32_t %s_core(%s, bool critical)' % (s.symbol, ', '.join(params)),
             '{',
             '    auto fn = %s;' % s.fn_expr, '    if (!fn)', '        return FFM_OK;'] + \
        domains.entry_lines(c.name, c.plist) + [
             '    if (!(%s)) {' % ' &&\n          '.join(fits),
             '        const int32_t status = %s_checks(%s);' % (s.symbol, ', '.join(names)),
             '        if (status != FFM_OK)', '            return status;', '    }',
             '    FfmCall call(critical);', '    fn(%s);' % ', '.join(args[p.name] for p in c.plist),
             '    return call.done();', '}']
    return checked + '\n'.join(lines) + '\n'


def entry_text(s, c):
    params = c_params(s)
    lines = ['extern "C" FFM_ENTRY int32_t %s(%s)' % (s.symbol, ', '.join(params) or 'void'), '{']
    if s.buffers:
        args = []
        for jt, pk, p in s.params:
            n = C.cname(p.name)
            if pk == 'buffer':
                args += [n, 'ffm_remaining(%s_bytes, %s)' % (n, width_of(p))] + (
                    ['%s_width' % n] if p.base == 'void' else [])
            else:
                args.append(n)
        lines += ['    return %s_core(%s, true);' % (s.symbol, ', '.join(args)), '}']
        return '\n'.join(lines) + '\n'
    args = {p.name: G.value_arg(p, pk, C.cname(p.name)) for jt, pk, p in s.params}
    lines += ['    auto fn = %s;' % s.fn_expr, '    if (!fn)', '        return FFM_OK;'] + \
        domains.entry_lines(c.name, c.plist) + [
              '    FfmCall call(true);', '    fn(%s);' % ', '.join(args[p.name] for p in c.plist),
              '    return call.done();', '}']
    return '\n'.join(lines) + '\n'


def checks_text(s, c, params):
    """The checks of the JNI native's checked path: each buffer null, direct,
    writable where GL writes and long enough, in the order of the parameters."""
    lines = ['[[gnu::cold, gnu::noinline]] inline int32_t %s_checks(%s)' % (s.symbol, params), '{']
    for p in s.buffers:
        n = C.cname(p.name)
        rule = c.rules[p.name]
        count = G.buffer_count(c, p)
        width = width_of(p)
        lines.append('    {')
        lines.append('        const int64_t ffm_count = %s;' % count)
        if not re.match(r'^\d+$', count):
            # No known size: the JNI native's room for any answer serves it.
            lines += ['        if (ffm_count < 0)', '            return FFM_JNI;']
        lines += ['        const ArgStatus s = check_buffer(%s, %s_remaining, %s, %s, ffm_count, %s, "%s");' % (
            n, n, width, 'true' if p.base == 'void' else 'false', 'true' if rule.nullable else 'false',
            p.name),
            '        if (!s.ok())', '            return ffm_refuse("%s", s);' % s.name, '    }']
    lines += ['    return FFM_OK;', '}', '']
    return '\n'.join(lines) + '\n'


# ---- the Java 22 class --------------------------------------------------------------------

class JavaFront:
    """The bodies of the Java 22 class, for gl46.java_file."""

    def __init__(self, served, aliases):
        self.served = served          # command name -> Served
        self.aliases = aliases        # (command, java types) -> JNI name of a catalogue native
        self.holders = {}             # holder name -> (Served, [(jni$ name, descriptor, symbol)])

    def bind(self, s, name, types, jr, symbol):
        binds = self.holders.setdefault(s.holder, (s, []))[1]
        d = '(%s)%s' % (''.join(descriptor(t) for t in types), descriptor(jr))
        if (name, d) not in [(n, x) for n, x, _ in binds]:
            binds.append((name, d, symbol))

    def method(self, c, form, letter, params, jr, decl):
        s = self.served.get(c.name)
        if not s or jr != 'void':
            return None
        types = [jt for jt, _, _ in params]
        if form == 'buffer' and s.buffers:
            self.holders.setdefault(s.holder, (s, []))
            return buffer_method(s, c, params, decl)
        if form != 'array' or any(t == 'boolean[]' for t in types):
            return None
        if s.buffers and not same_checks(c, params, s):
            return None
        if G.form_native(c, form, letter) is None:
            # No native of its own: what the entry point leaves goes to the offset form.
            return array_method(s, params, decl, c.name, at_zero(c.name, params))
        overloaded = len(G.forms(c)) > 1
        self.bind(s, 'jni$' + c.name, types, jr, G.native_name(c, form, types, overloaded))
        return array_method(s, params, decl, c.name)

    def catalogue_method(self, e, letter, params, decl, at_zero_form=False):
        """at_zero_form: the JNI class writes this method as a call of its
        offset form, which then takes what the entry point leaves."""
        s = self.served.get(e.name)
        types = [t for t, _ in params]
        if not s or C.java_result(e) != 'void' or any(t == 'boolean[]' for t in types):
            return None
        if s.buffers and len([t for t in types if t.endswith('[]')]) != len(s.buffers):
            return None
        if not s.buffers and not all(t in CTYPE for t in types):
            return None
        c = G.catalogue_command(e)
        shaped = [(t, 'array' if t.endswith('[]') else 'scalar', p) for (t, _), p in zip(params, c.plist)]
        if at_zero_form:
            return '\n'.join(array_method(s, shaped, decl, e.name, at_zero(e.name, shaped)))[len('    public '):]
        symbol = self.aliases.get((e.name, tuple(types)))
        if not symbol:
            return None
        self.bind(s, 'jni$' + e.name, types, 'void', symbol)
        return '\n'.join(array_method(s, shaped, decl, e.name))[len('    public '):]

    def class_text(self):
        lines = [
            '    /**',
            '     * Which front end this class calls the library through: {@code "ffm"} when',
            '     * {@code java.lang.foreign} reaches the library\'s C entry points (the',
            '     * system property {@code tavoro.ffm=false} turns it off), else {@code "jni"}.',
            '     *',
            '     * @return {@code "ffm"} or {@code "jni"}',
            '     */',
            '    public static String frontEnd() {',
            '        return Ffm.on() ? "ffm" : "jni";',
            '    }']
        for holder, (s, binds) in sorted(self.holders.items()):
            shape = ''.join(LAYOUT[jt] if pk != 'buffer' else ('JJ' + ('I' if p.base == 'void' else ''))
                            for jt, pk, p in s.params)
            lines += ['', '    private static final class %s {' % holder]
            if s.buffers:
                lines.append('        static final java.lang.invoke.MethodHandle A = Ffm.handle("%s", "%s", %s);' % (
                    s.symbol, array_shape(s), 'true' if s.critical else 'false'))
            lines.append('        static final java.lang.invoke.MethodHandle %s = Ffm.handle("%s", "%s", %s);' % (
                'B' if s.buffers else 'A', s.symbol, shape, 'true' if s.critical else 'false'))
            if binds:
                lines += ['        static {']
                lines += ['            Ffm.bind(GL46.class, "%s", "%s", "%s");' % b for b in binds]
                lines += ['        }']
            lines.append('    }')
        return '\n'.join(lines)


def array_shape(s):
    return ''.join(LAYOUT[jt] if pk != 'buffer' else ('AJ' + ('I' if p.base == 'void' else ''))
                   for jt, pk, p in s.params)


def same_checks(c, params, s):
    """Whether an array form's JNI native checks what the buffer form's does:
    every array pinned or copied whole, its count the buffer's."""
    for jt, pk, p in params:
        if pk == 'array':
            rule = c.rules[p.name]
            if rule.size in ('any', 'unknown', 'kept', 'query') or getattr(rule, 'draw_copy', False):
                return False
            if G.offset_binding(c, p) is not None:
                return False
    return True


def invoke(handle, args):
    # Locals named apart from every GL parameter.
    return ['        int status$;',
            '        try {',
            '            status$ = (int) %s.invokeExact(%s);' % (handle, ', '.join(args)),
            '        } catch (Throwable t$) {',
            '            throw Ffm.unchecked(t$);',
            '        }']


def at_zero(name, params):
    """The call of a method's offset form, every array from element 0."""
    return '%s(%s);' % (name, ', '.join(x for _, pk, p in params for x in (
        [C.jname(p.name), '0'] if pk == 'array' else [C.jname(p.name)])))


def array_method(s, params, decl, name, offset_call=None):
    """A scalar or array form: heap arrays as segments of themselves; what
    the entry point leaves goes to the JNI native, or to `offset_call`."""
    args, jni, sizes = [], [], []
    for jt, pk, p in params:
        n = C.jname(p.name)
        jni.append(n)
        if pk == 'array':
            width = G.CPP_WIDTH[jt[:-2]]
            args += ['Ffm.of(%s)' % n, 'Ffm.bytes(%s)' % n] + (['%d' % width] if p.base == 'void' else [])
            sizes.append('Ffm.bytes(%s)' % n)
        else:
            args.append(n)
    handle = '%s.A' % s.holder
    fallback = offset_call or 'jni$%s(%s);' % (name, ', '.join(jni))
    large = ''.join(' || %s > Ffm.LARGE' % b for b in sizes)
    lines = ['    public %s {' % decl,
             '        if (%s == null%s) {' % (handle, large),
             '            ' + fallback,
             '            return;',
             '        }']
    lines += invoke(handle, args)
    # What the entry point leaves (a value past the least limits, an answer of no known size) goes on.
    lines += ['        if (status$ != 0 && Ffm.settle(status$))', '            ' + fallback]
    lines.append('    }')
    if not offset_call:
        lines.append('    private native %s;' % re.sub(r'^(\w+) (\w+)\(', r'\1 jni$\2(', decl))
    return lines


def buffer_method(s, c, params, decl):
    """A direct-buffer form: the address and remaining elements read as the
    JNI form reads them, then the entry point, or the JNI native for what it
    leaves."""
    lines, args, nargs, nparams, sizes = [], [], [], [], []
    for jt, pk, p in params:
        n = C.jname(p.name)
        if pk != 'buffer':
            args.append(n)
            nargs.append(n)
            nparams.append('%s %s' % (jt, n))
            continue
        direct = '%s.isDirect() ? %s.remaining() : DirectBuffers.NOT_DIRECT' % (n, n)
        if p.direction == 'out':
            direct = '%s.isReadOnly() ? DirectBuffers.READ_ONLY : %s' % (n, direct)
        lines.append('        int %sRemaining = %s == null ? DirectBuffers.NULL : %s;' % (n, n, direct))
        if p.base == 'void':
            lines.append('        int %sWidth = DirectBuffers.width(%s);' % (n, n))
            width = '%sWidth' % n
        else:
            width = '%d' % G.CPP_WIDTH[G.java_scalar(p)]
        lines.append('        long %sAddress = %sRemaining >= 0 ? DirectBuffers.base(%s) + (long) %s * %s.position() : 0;'
                     % (n, n, n, width, n))
        lines.append('        long %sBytes = Ffm.bytes(%sRemaining, %s);' % (n, n, width))
        sizes.append('%sBytes' % n)
        args += ['%sAddress' % n, '%sBytes' % n] + (['%sWidth' % n] if p.base == 'void' else [])
        nargs += ['%sAddress' % n, '%sRemaining' % n] + (['%sWidth' % n] if p.base == 'void' else [])
        nparams += ['long %s' % n, 'int %sRemaining' % n] + (['int %sWidth' % n] if p.base == 'void' else [])
    handle = '%s.B' % s.holder
    fallback = 'n%s(%s);' % (c.name, ', '.join(nargs))
    # A heap buffer goes as the JNI class has it: through a copy to the same native.
    lines = ['    public %s {' % decl] + G.heap_lines(c, params, 'void', nargs) + lines + [
        '        if (%s == null%s) {' % (handle, ''.join(' || %s > Ffm.LARGE' % b for b in sizes)),
        '            ' + fallback,
        '            return;',
        '        }']
    lines += invoke(handle, args)
    lines += ['        if (status$ != 0 && Ffm.settle(status$))', '            ' + fallback, '    }',
              '    // The buffers as their addresses at the position and remaining elements.',
              '    private native void n%s(%s);' % (c.name, ', '.join(nparams))]
    return lines


# ---- files --------------------------------------------------------------------------------------

def files(template, java_args, aliases, chunks=4):
    entries, cmds, methods = java_args[0], java_args[1], java_args[2]
    catalogue = {e.name for e in entries if e.table == 'gl'}
    served, texts = {}, []
    for c, form, letter, params, jr in methods:
        s = served_command(c, form, params, jr, c.name in catalogue)
        if s and (c.name not in served or s.buffers):
            served[c.name] = (s, c)
    for e in entries:
        if e.table == 'gl' and e.name not in served and e.shape == 'scalar' and not e.extras and \
                C.java_result(e) == 'void':
            params = C.java_params(e)
            c = G.catalogue_command(e)
            shaped = [(jt, 'scalar', p) for (jt, _), p in zip(params, c.plist)]
            if scalar_only(shaped):
                served[e.name] = (Served(e.name, 'disp__' + e.name, shaped, []), c)
    cores = []
    for name in sorted(served):
        s, c = served[name]
        texts.append(entry_text(s, c))
        if s.buffers:
            cores.append(core_text(s, c))
    out = {}
    size = (len(texts) + chunks - 1) // chunks
    for i in range(chunks):
        out['src/gl/generated/gl46_entries_%d.cpp' % i] = template(
            'gl46_entries.cpp.tmpl', entries='\n'.join(texts[i * size:(i + 1) * size]))
    out['src/gl/generated/gl46_entry_cores.h'] = template('gl46_entry_cores.h.tmpl', cores='\n'.join(cores))
    out['src/gl/generated/gl46_entries.txt'] = ''.join(ENTRY + n + '\n' for n in sorted(served))
    out['src/gl/generated/gl46_entries_decl.h'] = template('gl46_entries_decl.h.tmpl', declarations='\n'.join(
        'int32_t %s(%s);' % (served[n][0].symbol, ', '.join(c_params(served[n][0])) or 'void') for n in sorted(served)))
    names = {}
    for name, _, e, params in aliases:
        if e is not None:
            names[(e.name, tuple(t for t, _ in params))] = name
    front = JavaFront({n: s for n, (s, _) in served.items()}, names)
    out['java22/generated/tavoro/GL46.java'] = G.java_file(template, *java_args, front=front)
    return out
