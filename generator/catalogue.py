"""The function catalogue: reading, writing and the shapes derived from it."""
import os
import re

# The Khronos registry the catalogue is derived from and the later GL
# commands are read from: the repository's own copy, so that the output does
# not change with the build machine (catalogue/registry/PROVENANCE).
REGISTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'catalogue', 'registry')
GL_XML = os.path.join(REGISTRY, 'gl.xml')
WGL_XML = os.path.join(REGISTRY, 'wgl.xml')


def source_name(path):
    """A generator input as a banner names it: relative to the repository."""
    return os.path.relpath(os.path.abspath(path), os.path.join(REGISTRY, '..', '..'))

HEADER = """\
# The function catalogue: every GL, GLU and WGL entry of the dispatch tables,
# in table order (GL, then GLU, then WGL with wglGetProcAddress first).
#
# Columns, separated by '|':
#   table      gl, glu or wgl
#   name       the function's name (dispatch entry disp__<name>)
#   return     C result type
#   params     C parameter list, GL order ("" for none)
#   overload   argument signature of the byte overload for functions with
#              untyped data, - when the Java method is not overloaded
#   provider   GL version(s) or extension(s) that offer it, - for none known
#
# The return, params and provider columns are refreshed by derive.py from the
# Khronos registry, GLU's header and overrides.txt; the other columns are ours.
# What each pointer parameter is (direction, size, null rule, the slot that
# keeps it...) is its row of parameters.cat; the steps of a native beyond
# load, test and call (a draw's check, the tessellation's data...) are its
# row of commands.cat.
"""

COLUMNS = ('table', 'name', 'ret', 'params', 'overload', 'provider')
# What an entry takes from its parameters' rows of parameters.cat: the
# direction of each array parameter in order (in/out, - for none; GLU
# objects are handles, not arrays) and the slot that keeps its pointer.
FROM_PARAMETERS = ('arrays', 'keeps')

# GL scalar types by size, as Java carries them.
JAVA_SCALAR = {
    'GLenum': 'int', 'GLbitfield': 'int', 'GLint': 'int', 'GLuint': 'int', 'GLsizei': 'int',
    'GLboolean': 'boolean', 'GLbyte': 'byte', 'GLubyte': 'byte', 'GLshort': 'short',
    'GLushort': 'short', 'GLfloat': 'float', 'GLclampf': 'float', 'GLdouble': 'double',
    'GLclampd': 'double',
    # The later registry's scalars.
    'GLfixed': 'int', 'GLclampx': 'int', 'GLhandleARB': 'int', 'GLchar': 'byte', 'GLcharARB': 'byte',
    'GLhalf': 'short', 'GLhalfNV': 'short', 'GLhalfARB': 'short', 'GLint64': 'long', 'GLuint64': 'long',
    'GLint64EXT': 'long', 'GLuint64EXT': 'long', 'GLintptr': 'long', 'GLsizeiptr': 'long', 'GLintptrARB': 'long',
    'GLsizeiptrARB': 'long', 'GLsync': 'long', 'GLeglImageOES': 'long', 'GLeglClientBufferEXT': 'long',
    'GLvdpauSurfaceNV': 'long', 'GLVULKANPROCNV': 'long',
}
JNI_OF_JAVA = {'int': 'jint', 'boolean': 'jboolean', 'byte': 'jbyte', 'short': 'jshort',
               'float': 'jfloat', 'double': 'jdouble', 'long': 'jlong', 'void': 'void'}
JNI_ARRAY = {'int': 'jintArray', 'boolean': 'jbooleanArray', 'byte': 'jbyteArray', 'short': 'jshortArray',
             'float': 'jfloatArray', 'double': 'jdoubleArray', 'long': 'jlongArray'}
LETTER_OF_JAVA = {'int': 'I', 'boolean': 'Z', 'byte': 'B', 'short': 'S', 'float': 'F',
                  'double': 'D', 'long': 'J'}
JAVA_OF_LETTER = {v: k for k, v in LETTER_OF_JAVA.items()}
# The element types of the overloads of a function with untyped data, in the
# order of their Java methods and of the natives' exports.
OVERLOAD_LETTERS = ('B', 'D', 'F', 'I', 'J', 'S', 'Z')
JAVA_RESERVED = {'native', 'final', 'package', 'import', 'new', 'class', 'this', 'default',
                 'byte', 'short', 'int', 'long', 'float', 'double', 'boolean', 'char',
                 'public', 'private', 'static', 'goto', 'const', 'case', 'switch', 'interface'}
# GLU objects, which travel as handles in Java longs.
HANDLE_TYPES = ('GLUquadric', 'GLUnurbs', 'GLUtesselator')
# The natives of every GL and GLU class that return a fixed text of the
# library rather than call GL.
LIBRARY_TEXTS = ('getNativeVendor', 'getNativeVersion')
# Vendor vertex arrays GL has no core query for: their components per
# vertex, a parameter of the pointer call or a fixed count (a variant's
# depends on its data type, which the library does not see: 1, the least).
ARGUMENT_LAYOUTS = {'weight': 'size', 'matrixindex': 'size', 'vertexweight': 'size', 'attrib': 'fsize',
                    'tangent': 3, 'binormal': 3, 'variant': 1}
# C++ words, and the locals of the generated natives, that a parameter name
# must not be.
CPP_RESERVED = {'near', 'far', 'new', 'delete', 'class', 'this', 'template', 'default', 'operator', 'register',
                'namespace', 'private', 'public', 'typename',
                'fn', 'env', 'fake_args', 'obj', 'r', 'pins', 'old', 'call', 'counts', 'trampoline'}


def cname(n):
    """A parameter name as a C++ identifier of the generated code."""
    return n + '_' if n in CPP_RESERVED else n


def neutral(e):
    """What a native returns without calling its function, after 'return'."""
    return {'void': '', 'int': ' 0', 'boolean': ' JNI_FALSE', 'long': ' 0'}[java_result(e)]


class Param:
    def __init__(self, text):
        m = re.match(r'^(.*?)(\w+)$', text.strip())
        self.ctype, self.name = m.group(1).strip(), m.group(2)
        self.depth = self.ctype.count('*')
        self.base = self.ctype.replace('const', '').replace('*', '').strip()
        self.direction = None  # set for pointer parameters

    @property
    def is_pointer(self):
        return self.depth > 0

    @property
    def is_handle(self):
        return self.base in HANDLE_TYPES

    @property
    def is_array(self):
        return self.is_pointer and not self.is_handle


class Entry:
    def __init__(self, fields, arrays='-', keeps='-', extra='-', roles=None):
        for k, v in zip(COLUMNS, fields):
            setattr(self, k, v)
        self.arrays, self.keeps = arrays, keeps
        # Its steps (commands.cat): the extra steps and a draw's roles.
        self.extra, self.roles = extra, roles or {}

    def params_of(self):
        """The parameters, without their directions."""
        return [Param(p) for p in split_params(self.params)]

    @property
    def plist(self):
        ps = self.params_of()
        dirs = [] if self.arrays == '-' else self.arrays.split(',')
        ptrs = [p for p in ps if p.is_array]
        if self.table != 'wgl' and len(dirs) != len(ptrs):
            raise ValueError('%s: %d array parameters, %d directions' % (self.name, len(ptrs), len(dirs)))
        for p, d in zip(ptrs, dirs):
            p.direction = d
        return ps

    @property
    def extras(self):
        return () if self.extra == '-' else tuple(self.extra.split(','))

    @property
    def kept(self):
        """(slot, parameter after @ or None) of a GL function that keeps its
        pointer, else None."""
        if self.table != 'gl' or self.keeps == '-':
            return None
        slot, _, param = self.keeps.partition('@')
        return slot, param or None

    @property
    def letters(self):
        """The element-type letters of the Java methods: one per overload."""
        return OVERLOAD_LETTERS if self.overload != '-' else ('B',)

    def native_name(self, letter='B'):
        """The JNI name of the native (class prefix aside): the function's
        name, with the overload's argument signature for untyped data."""
        if self.overload == '-':
            return self.name
        return '%s__%s' % (self.name, self.overload.replace('_3B', '_3' + letter))

    @property
    def shape(self):
        if self.overload != '-':
            return 'overloaded'
        if self.arrays == '-':
            return 'scalar'
        return 'outputs' if 'out' in self.arrays.split(',') else 'inputs'


def split_params(text):
    return [p.strip() for p in text.split(',')] if text.strip() else []


def parameter_rows(catalogue_path):
    """(function, parameter) -> its row of parameters.cat, beside the catalogue:
    the columns of lengths.COLUMNS."""
    rows = {}
    for line in open(os.path.join(os.path.dirname(catalogue_path), 'parameters.cat')):
        line = line.rstrip('\n')
        if line and not line.startswith('#'):
            fields = line.split('|')
            rows[(fields[0], fields[1])] = fields
    return rows


def command_steps(catalogue_path):
    """name -> (extra steps as in commands.cat's column, draw roles: role ->
    parameter) of every function or command with a row in commands.cat."""
    steps = {}
    for line in open(os.path.join(os.path.dirname(catalogue_path), 'commands.cat')):
        line = line.rstrip('\n')
        if not line or line.startswith('#'):
            continue
        fields = line.split('|')
        if len(fields) != 3:
            raise ValueError('commands.cat: bad line ' + line)
        name, extra, draw = fields
        steps[name] = (extra, dict(w.split('=') for w in draw.split()) if draw != '-' else {})
    return steps


def read(path):
    """The catalogue's entries, each with its arrays' directions and kept
    slot from parameters.cat (a parameter without a row yet: in when const,
    else out) and its steps from commands.cat."""
    rows = parameter_rows(path)
    steps = command_steps(path)
    entries = []
    for line in open(path):
        line = line.rstrip('\n')
        if not line or line.startswith('#'):
            continue
        fields = line.split('|')
        if len(fields) != len(COLUMNS):
            raise ValueError('bad catalogue line: ' + line)
        e = Entry(fields)
        if e.table != 'wgl':
            arrays = [p for p in (Param(t) for t in split_params(e.params)) if p.is_array]
            found = [rows.get((e.name, p.name)) for p in arrays]
            e.arrays = ','.join(r[3] if r else ('in' if 'const' in p.ctype else 'out')
                                for p, r in zip(arrays, found)) or '-'
            e.keeps = next((r[8] for r in found if r and r[8] != '-'), '-')
        e.extra, e.roles = steps.get(e.name, ('-', {}))
        entries.append(e)
    return entries


def format(entries):
    return HEADER + ''.join('|'.join(getattr(e, c) for c in COLUMNS) + '\n' for e in entries)


def java_result(e):
    r = e.ret.replace('const', '').strip()
    if r == 'void':
        return 'void'
    if r == 'GLubyte *':
        return 'String'
    if r.rstrip(' *') in HANDLE_TYPES:
        return 'long'
    return JAVA_SCALAR[r]


def java_params(e, letter='B'):
    """(java type, name) per parameter; for overloads the signature decides."""
    ps = e.plist
    if e.overload != '-':
        sig = e.overload.replace('_3B', '_3' + letter) if letter != 'B' else e.overload
        types = signature_types(sig)
        if len(types) != len(ps):
            raise ValueError('%s: signature %s does not fit %d parameters' % (e.name, e.overload, len(ps)))
        return [(t, p.name) for t, p in zip(types, ps)]
    out = []
    for p in ps:
        if p.is_pointer:
            out.append((JAVA_SCALAR[p.base] + '[]' * p.depth, p.name))
        else:
            out.append((JAVA_SCALAR[p.base], p.name))
    return out


def jname(n):
    """A C parameter name as a Java identifier."""
    return n + '_' if n in JAVA_RESERVED else n


def signature_types(sig):
    types, i = [], 0
    while i < len(sig):
        dims = 0
        while sig.startswith('_3', i):
            dims += 1
            i += 2
        types.append(JAVA_OF_LETTER[sig[i]] + '[]' * dims)
        i += 1
    return types


def descriptor(types):
    return ''.join('_3' * t.count('[]') + LETTER_OF_JAVA[t.replace('[]', '')] for t in types)
