"""Array lengths: the parameter table (catalogue/parameters.cat) and
pnames.cat, and the checks the GL natives make with them before anything is
pinned or GL is called."""
import os
import re

import catalogue as C
from render import snippet

COLUMNS = ('function', 'parameter', 'kind', 'dir', 'len', 'size', 'null', 'binding', 'keeps')
# The native's name of each binding (src/gl/offsets.h).
OFFSET_TARGETS = {'GL_ARRAY_BUFFER_BINDING': 'OFFSET_ARRAY', 'GL_ELEMENT_ARRAY_BUFFER_BINDING': 'OFFSET_ELEMENT',
                  'GL_DRAW_INDIRECT_BUFFER_BINDING': 'OFFSET_INDIRECT', 'GL_PIXEL_PACK_BUFFER_BINDING': 'OFFSET_PACK',
                  'GL_PIXEL_UNPACK_BUFFER_BINDING': 'OFFSET_UNPACK', 'GL_QUERY_BUFFER_BINDING': 'OFFSET_QUERY'}
# A small array moves through native storage with one Get/Set<Type>ArrayRegion
# (cheaper than a critical pin); larger ones are pinned after the check.
COPY_LIMIT = 64
ELEMENT = {'int': 'jint', 'boolean': 'jboolean', 'byte': 'jbyte', 'short': 'jshort', 'float': 'jfloat',
           'double': 'jdouble', 'long': 'jlong'}
WIDTHS = {'B': 1, 'D': 8, 'F': 4, 'I': 4, 'J': 8, 'S': 2, 'Z': 1}


class Length:
    def __init__(self, fields):
        for k, v in zip(COLUMNS, fields):
            setattr(self, k, v)

    @property
    def nullable(self):
        return self.null == 'null'

    @property
    def offset(self):
        """(the binding GL takes an offset from, whether GL takes NULL
        there), or None where GL reads client memory only."""
        if self.binding == '-':
            return None
        binding, _, null = self.binding.partition('/')
        return binding, null == 'null'


def split_lines(path):
    for line in open(path):
        line = line.rstrip('\n')
        if line and not line.startswith('#'):
            yield line.split('|')


def header(path):
    return ''.join(line for line in open(path) if line.startswith('#'))


def read(path):
    rows = []
    for fields in split_lines(path):
        if len(fields) != len(COLUMNS):
            raise ValueError('bad parameters.cat line: ' + '|'.join(fields))
        rows.append(Length(fields))
    return rows


def format(head, rows):
    return head + ''.join('|'.join(getattr(r, c) for c in COLUMNS) + '\n' for r in rows)


def by_parameter(rows, entries, pnames):
    """The rules of the catalogue's functions by (function, parameter): one
    for every pointer parameter of every GL function, first in the table and
    in catalogue order, each naming pname tables that exist."""
    want = [(e.name, p.name) for e in entries if e.table == 'gl' for p in e.plist if p.is_pointer]
    rows = rows[:len(want)]
    rules = {(r.function, r.parameter): r for r in rows}
    if [(r.function, r.parameter) for r in rows] != want:
        missing = sorted(set(want) - set(rules))[:3]
        raise ValueError('parameters.cat: not one row per GL pointer parameter in catalogue order (missing %s)'
                         % missing)
    tables = {'pname_' + t for t, _, _, _ in pnames}
    for r in rows:
        for used in re.findall(r'\bpname_\w+', r.size):
            if used not in tables:
                raise ValueError('parameters.cat: %s.%s uses %s, which pnames.cat lacks' % (r.function, r.parameter,
                                                                                          used))
    largest = {}
    for t, _, _, count in pnames:
        if count.isdigit():
            largest['pname_' + t] = max(largest.get('pname_' + t, 0), int(count))
    # The first and count arrays a draw's check reads go to GL as the copy
    # checked: read again from the Java array, another thread could have
    # changed them in between.
    draws = {e.name for e in entries if 'draw' in e.extras}
    for r in rows:
        r.draw_copy = draw_copied(r, r.function in draws)
        r.room = DRAW_ROOM if r.draw_copy else room(r, largest)
    return rules


DRAW_ROOM = 16
# A draw's lists of firsts, counts and base vertices: what its check reads.
DRAW_LISTS = ('first', 'count', 'basevertex')


def draw_copied(rule, draws):
    """Whether GL gets the copy of an array (or buffer) the check of a draw
    (`draws`: the rule's function draws) reads."""
    return draws and rule.parameter in DRAW_LISTS and rule.kind == 'array'


def room(rule, largest):
    """The elements a native copy holds in itself: every count the rule
    gives but the unknown ones and those GL is asked for."""
    s = rule.size
    if s.isdigit():
        return int(s)
    m = re.match(r'^(pname_\w+)\(', s)
    return largest.get(m.group(1), 0) if m else 0


def read_pnames(path):
    return [tuple(f) for f in split_lines(path)]


def catalogue_paths(catalogue_path):
    here = os.path.dirname(catalogue_path)
    return os.path.join(here, 'parameters.cat'), os.path.join(here, 'pnames.cat')


# ---- pname tables -------------------------------------------------------------

def pname_files(pnames):
    """Per table a two-level lookup by the pname's high and low byte (one
    load each, where a switch over hundreds of pnames costs a search), and
    a switch for the counts GL is asked for."""
    values = {name: value for _, name, value, _ in pnames}
    tables = {}
    for table, name, value, count in pnames:
        tables.setdefault(table, []).append((name, int(value, 16), count))
    decls, defs = [], []
    for table, rows in tables.items():
        f = 'pname_' + table
        pages = {}
        for name, value, count in rows:
            if value > 0xFFFF:
                raise ValueError('pnames.cat: %s is not a 16-bit pname' % name)
            n = int(count) if not count.startswith('@') else PNAME_ASKED
            if not PNAME_ASKED <= n <= 127:
                raise ValueError('pnames.cat: %s count %s does not fit the table' % (name, count))
            pages.setdefault(value >> 8, [-1] * 256)[value & 0xFF] = n
        order = sorted(pages)
        index = [0] * 256
        for i, high in enumerate(order):
            index[high] = i + 1
        asked = [(name, value, count) for name, value, count in rows if count.startswith('@')]
        decls.append('extern PNAME_TABLE const uint8_t %s_pages[256];\nextern PNAME_TABLE const int8_t %s_counts[%d][256];'
                     % (f, f, len(order) + 1))
        # The table alone (PNAME_ASKED where GL is asked) makes no call: a native's
        # common case reads it without the frame a call would need.
        decls.append('inline int64_t %s_listed(GLenum pname)\n{\n    return __builtin_expect(pname <= 0xFFFF, 1) ? '
                     '%s_counts[%s_pages[pname >> 8]][pname & 0xFF] : -1;\n}' % (f, f, f))
        if asked:
            decls.append('int64_t %s_asked(GLenum pname);' % f)
            tail = 'c != %d ? c : %s_asked(pname)' % (PNAME_ASKED, f)
        else:
            tail = 'c'
        decls.append('inline int64_t %s(GLenum pname)\n{\n    const int64_t c = %s_listed(pname);\n    return %s;\n}\n'
                     % (f, f, tail))
        rows_text = ['    {%s},' % ', '.join(['-1'] * 256)]
        for high in order:
            rows_text.append('    {%s},  // 0x%02Xnn' % (', '.join(str(c) for c in pages[high]), high))
        defs.append('const uint8_t %s_pages[256] = {%s};\n' % (f, ', '.join(str(i) for i in index)))
        defs.append('const int8_t %s_counts[%d][256] = {\n%s\n};\n' % (f, len(order) + 1, '\n'.join(rows_text)))
        if asked:
            cases = ['    case 0x%04X: return get_integer(%s);  // %s' % (value, values[count[1:]], name)
                     for name, value, count in asked]
            defs.append('int64_t %s_asked(GLenum pname)\n{\n    switch (pname) {\n%s\n    default: return -1;\n    }\n}\n'
                        % (f, '\n'.join(cases)))
    banner = '// Generated by generator/lengths.py from catalogue/pnames.cat. Do not edit.\n'
    h = (banner + '// Element counts by pname, -1 for a pname not in the table.\n#pragma once\n\n'
         '#include <stdint.h>\n\n#include "platform/gltypes.h"\n\n'
         '// The tables are the library\'s own: reached without the GOT.\n'
         '#if defined(__GNUC__) && !defined(_WIN32)\n#  define PNAME_TABLE __attribute__((visibility("hidden")))\n'
         '#else\n#  define PNAME_TABLE\n#endif\n\n' + '\n'.join(decls) + '\n')
    cpp = banner + '#include "gl/array_sizes.h"\n\n' + '\n'.join(defs)
    return {'src/gl/generated/pname_counts.h': h, 'src/gl/generated/pname_counts.cpp': cpp}


# A count the table leaves to GL (glGetIntegerv of another pname).
PNAME_ASKED = -2


# ---- checks in the natives ----------------------------------------------------

def kind(rule, p):
    """copy (native storage), pin (checked, then pinned) or none."""
    s = rule.size
    if s in ('kept', 'query'):
        return 'none'
    if getattr(rule, 'draw_copy', False) and p.depth == 1:
        return 'copy'
    if p.depth == 1 and (s == 'any' or s.startswith('pname_') or (s.isdigit() and 0 < int(s) <= COPY_LIMIT)):
        return 'copy'
    return 'pin'


def need(rule, e, cname):
    """The size rule as a C++ int64_t expression over the native's arguments."""
    s = rule.size
    if s == 'any':
        return '-1'
    names = {p.name for p in e.plist}
    helper = re.match(r'^\w+\(', s) is not None

    def arg(m):
        w = m.group(0)
        if w not in names:
            return w
        return cname(w) if helper else 'nonneg(int64_t(%s))' % cname(w)
    return re.sub(r'\b[A-Za-z_]\w*\b', arg, s)


def element(e, p):
    """The native storage's element type: the Java element, char for untyped data."""
    if untyped(e, p):
        return 'char'
    return ELEMENT[C.JAVA_SCALAR[p.base]]


def untyped(e, p):
    """An array whose Java type the overloads vary (an overloaded function's
    other arrays keep their type)."""
    return e.overload != '-' and p.depth == 1 and p.base == 'void'


def uses_width(e, rules):
    return any(untyped(e, p) and kind(rules[p.name], p) != 'none' for p in e.plist if p.is_pointer)


def taken(e, rules):
    """The input array whose region copy is its check too: the last typed
    small input, checked after every other array so that a short one among
    those is refused before any array is read."""
    inputs = [p for p in e.plist if p.is_pointer and kind(rules[p.name], p) == 'copy' and p.direction != 'out'
              and not untyped(e, p)]
    return inputs[-1] if inputs else None


def array_lines(e, ptrs, rules, cname, neutral):
    """Before any pin: every array's binding and check, then the small
    inputs' copies."""
    last = taken(e, rules)
    last = last.name if last else None
    lines = []
    for p in ptrs:
        lines += bound_lines(e, p, rules[p.name], cname, neutral)
    for p in ptrs:
        if p.name != last:
            lines += check_lines(e, p, rules[p.name], cname, neutral)
    for p in ptrs:
        if p.name == last:
            lines += check_lines(e, p, rules[p.name], cname, neutral, take=True)
    for p in ptrs:
        if p.name != last:
            lines += copy_in_lines(e, p, rules[p.name], cname)
    return lines


def bound_lines(e, p, rule, cname, neutral, form='an array', present=None):
    """Client memory where GL takes the pointer as an offset into a bound
    buffer object: a Java array or direct buffer (`present`: the C test that
    one was given, not null) is refused while a buffer object is bound there,
    as GL would take its address as the offset.  Null keeps its meaning."""
    if rule.offset is None:
        return []
    return snippet('bound_refusal', present=present or cname(p.name), target=OFFSET_TARGETS[rule.offset[0]], form=form,
                   function=e.name, argument=p.name, neutral=neutral)


def check_lines(e, p, rule, cname, neutral, take=False):
    """Before any pin: the length and null check of one array argument (for
    a taken input, the check and the copy)."""
    k = kind(rule, p)
    values = dict(name=cname(p.name), nullable='true' if rule.nullable else 'false', function=e.name,
                  argument=p.name, neutral=neutral, count=need(rule, e, cname))
    if k == 'copy':
        return snippet('array_copy', element=element(e, p), room=rule.room, check='take' if take else 'check',
                       width=', element_bytes' if untyped(e, p) else '', **values)
    if k == 'pin':
        return snippet('bytes_fit' if untyped(e, p) else 'array_fits', **values)
    return []


def copy_in_lines(e, p, rule, cname):
    if kind(rule, p) != 'copy':
        return []
    return snippet('array_copy_mark' if p.direction == 'out' else 'array_copy_in', name=cname(p.name))


def copy_out_lines(e, p, rule, cname):
    if kind(rule, p) != 'copy' or p.direction != 'out':
        return []
    return snippet('array_copy_out', name=cname(p.name), function=e.name, argument=p.name)


def pin_lines(pinned, cname, neutral):
    """The pins of a call, in parameter order: one object releases them in
    that order on every way out (pins.release() before results go to Java)."""
    if not pinned:
        return []
    lines = snippet('pins', count=len(pinned))
    conds = []
    for p in pinned:
        n = cname(p.name)
        if p.depth == 2:
            conds.append('pins.table(t_%s)' % n)
        else:
            lines += snippet('pin_pointer', ctype=p.ctype if p.ctype.endswith('*') else p.ctype + ' ', name=n)
            conds.append('pins.%s(%s, p_%s)' % ('out' if p.direction == 'out' else 'in', n, n))
    return lines + snippet('pins_taken', pins=' ||\n        !'.join(conds), neutral=neutral)


def gl_argument(p, cname):
    return 'reinterpret_cast<%s>(c_%s.data())' % (p.ctype, cname(p.name))
