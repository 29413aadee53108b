"""The javadoc text of what the GL natives check of each array: the size rules
of catalogue/parameters.cat said in words."""
import re

IMAGE_HOLDERS = {
    'color_table_bytes': 'the colour table',
    'histogram_bytes': 'the histogram',
    'convolution_bytes': 'the convolution filter',
}
PNAME_RULE = re.compile(r'pname_\w+\(pname\)$')
IMAGE_RULE = re.compile(r'(un)?pack_([123])d\((\w+), (\w+), (.*)\)$')
CALL_RULE = re.compile(r'(\w+)\((.*)\)$')
ARITHMETIC = re.compile(r'[A-Za-z_]\w*( \* \d+)?$')


def code(text):
    return '{@code %s}' % text


def extent(d):
    return d if d.isdigit() else code(d)


def image_text(unpack, dims, format_, type_):
    """An image GL reads (unpack) or writes (pack) of these extents."""
    state = 'unpack' if unpack else 'pack'
    kind = '' if format_.startswith('0x') else ' of %s and %s' % (code(format_), code(type_))
    filter_side = re.match(r'convolution_(width|height)\(target\)$', dims[0])
    if len(dims) == 1 and filter_side:
        shape = "the filter's %s in pixels" % filter_side.group(1)
    elif len(dims) == 1:
        shape = 'a row of %s pixels' % extent(dims[0])
    else:
        shape = 'a %s image' % ' \u00d7 '.join(extent(d) for d in dims)
    return 'the bytes of %s%s as the %s pixel-store state lays it out' % (shape, kind, state)


def unknown_count_text(writes):
    if writes:
        return ('GL writes into native room for any answer, and the call is refused afterwards when GL '
                'wrote more than the array holds')
    return 'GL reads native room for any answer: the array\'s elements, followed by zeros'


def need_text(size, unit, writes, names):
    """What the array must hold, for a size rule other than any, kept and query."""
    if size.isdigit():
        return '%s %s' % (size, unit if size != '1' else unit[:-1])
    if ARITHMETIC.match(size):
        return '%s %s' % (code(size), unit)
    m = IMAGE_RULE.match(size)
    if m:
        return image_text(m.group(1) == 'un', m.group(5).split(', '), m.group(3), m.group(4))
    if PNAME_RULE.match(size):
        return 'as many %s as GL %s for %s (for a {@code pname} the library does not know, %s)' % (
            unit, 'writes' if writes else 'reads', code('pname'), unknown_count_text(writes))
    m = CALL_RULE.match(size)
    name, args = (m.group(1), m.group(2)) if m else ('', '')
    if name == 'tex_image_bytes':
        return 'the bytes of texture level {@code level} of {@code target} in {@code format} and {@code type}'
    if name == 'compressed_image_bytes':
        return 'the bytes of compressed texture level {@code level} of {@code target}'
    if name in IMAGE_HOLDERS:
        return 'the bytes of %s of {@code target} in {@code format} and {@code type}' % IMAGE_HOLDERS[name]
    if name == 'index_bytes':
        return 'the bytes of {@code count} indices of {@code type}'
    if name == 'call_lists_bytes':
        return 'the bytes of {@code n} list names of {@code type}'
    if name.startswith('map') and name.endswith('_count'):
        return 'the control points that %s span' % ', '.join(code(a) for a in args.split(', ')
                                                              if a != 'target')
    if name == 'map_values':
        return 'as many %s as GL holds for map {@code target} under {@code query}' % unit
    if name == 'pixel_map_size':
        return 'as many %s as pixel map {@code map} holds' % unit
    if name in ('stipple_unpack_bytes', 'stipple_pack_bytes'):
        return 'the bytes of the 32 \u00d7 32 stipple as the %s pixel-store state lays it out' % (
            'unpack' if 'unpack' in name else 'pack')
    if name == 'strided_count':
        count, stride, _ = args.split(', ')
        return '%s values %s bytes apart' % (code(count), code(stride))
    return 'as many %s as the library computes from the arguments and GL\'s state (%s)' % (
        unit, code(named(size, names)))


def named(expr, names):
    """The expression with GL's hex values under their names."""
    return re.sub(r'0x[0-9A-Fa-f]+', lambda m: names.get(int(m.group(0), 16), m.group(0)), expr)


def param_text(rule, untyped, writes, names):
    """The check of one array parameter, or None where nothing is compared
    (size rule 0: GL does not use the array);
    names maps GL's values to their names."""
    if rule.size == 'query':
        return None
    if rule.size == 'kept':
        text = ('checked: a later draw that would read past the copy of an enabled array (a direct buffer: past '
                'its remaining bytes when the pointer was set) is refused with '
                '{@code ArrayIndexOutOfBoundsException}')
    elif rule.size == 'any':
        text = 'checked: the library does not know how many elements GL uses; ' + unknown_count_text(writes)
    else:
        unit = 'bytes' if untyped else 'elements'
        text = 'checked: it must hold at least ' + need_text(rule.size, unit, writes, names)
    text += '; null passes {@code NULL} to GL' if rule.nullable else '; null is refused'
    if rule.offset:
        text += ('; refused while a buffer object is bound to {@code %s}, where GL would take the array as an '
                 'offset into it' % rule.offset[0])
    return text


def refused_after(rule, writes):
    """Whether only GL's answer shows how much it wrote."""
    return writes and (rule.size == 'any' or bool(PNAME_RULE.match(rule.size)))


def throws_lines(checks):
    """The @throws lines of a method with these (rule, GL writes) array parameters."""
    used = [(r, w) for r, w in checks if r.size != '0']
    lines = []
    if any(r.size not in ('query', 'kept') for r, _ in used):
        when = 'before GL is called'
        if any(refused_after(r, w) for r, w in used):
            when += " (where only GL's answer shows the count: after the call, with nothing copied into the array)"
        lines.append('@throws ArrayIndexOutOfBoundsException when an array is shorter than stated above, %s; the '
                     'message names the function, the argument and both sizes' % when)
    if any(not r.nullable for r, _ in used):
        lines.append('@throws NullPointerException when an array that GL reads or writes is null; the message '
                     'names the function and the argument')
    if any(r.offset for r, _ in used):
        lines.append('@throws IllegalStateException when an array or buffer is given while a buffer object is bound '
                     'where GL would take it as an offset, before GL is called; the message names the function, '
                     'the argument and the binding')
    return lines
