"""The generated length test: every GL array native called once with each
checked array one element (one byte, for untyped data) shorter than its
representative call needs, and once with exact lengths, against the
recording fake GL with the state the size rules read answered by stubs.

The expected sizes are computed here, from the size rules and the stubs'
answers, independently of the C++ helpers that the natives use."""
import lengths as L
import catalogue as C

# The stubs' answers, by state query and pname: the C++ stubs of
# tests/support/array_cases.cpp answer from the same table, which
# length_stubs.py writes for them. The pixel store's alignments are 1
# (rows_bytes counts so).
STUB_ANSWERS = {
    # PACK/UNPACK_ALIGNMENT, the NUM_*_FORMATS, FOG_FUNC_POINTS_SGIS, PIXEL_MAP_I_TO_I_SIZE
    'integer': {0x0D05: 1, 0x0CF5: 1, 0x86A2: 2, 0x87FE: 2, 0x8DF9: 2, 0x812B: 3, 0x0CB0: 7},
    # TEXTURE_WIDTH, _HEIGHT, _DEPTH, _COMPRESSED_IMAGE_SIZE
    'tex_level': {0x1000: 4, 0x1001: 3, 0x8071: 2, 0x86A0: 20},
    'tex_parameter': {0x809C: 2, 0x80B0: 2, 0x8147: 4},
    'map_order': {0x0A01: (3, 2)},
    'color_table': {0x80D9: 5},
    'histogram': {0x8026: 6},
    'convolution': {0x8018: 3, 0x8019: 2},
    'nv_map_attrib': {None: 2},
    'nv_program': {0x8627: 9},
}
TEX_LEVEL = STUB_ANSWERS['tex_level']
TEX_PARAMETER = STUB_ANSWERS['tex_parameter']
INTEGER = STUB_ANSWERS['integer']
MAP_ORDER = STUB_ANSWERS['map_order'][0x0A01]
COLOR_TABLE_WIDTH = STUB_ANSWERS['color_table'][0x80D9]
HISTOGRAM_WIDTH = STUB_ANSWERS['histogram'][0x8026]
CONVOLUTION = (STUB_ANSWERS['convolution'][0x8018], STUB_ANSWERS['convolution'][0x8019])
NV_ORDER = STUB_ANSWERS['nv_map_attrib'][None]
PROGRAM_LENGTH = STUB_ANSWERS['nv_program'][0x8627]

# Argument values by parameter name, and per function where a rule needs its own.
VALUES = {'format': 0x1908, 'type': 0x1401, 'width': 3, 'height': 2, 'depth': 2, 'size4d': 2, 'count': 3, 'n': 3,
          'size': 5, 'imageSize': 7, 'primcount': 3, 'mapsize': 4, 'len': 6, 'level': 0, 'stride': 3,
          'ustride': 3, 'vstride': 6, 'wstride': 9, 'order': 2, 'uorder': 2, 'vorder': 2, 'worder': 2,
          'modestride': 8, 'id': 1, 'index': 0, 'packed': 0, 'query': 0x0A00, 'map': 0x0C70, 'target': 0x0DE1}
OVERRIDES = {
    'glMap1d': {'target': 0x0D97}, 'glMap1f': {'target': 0x0D97},
    'glMap2d': {'target': 0x0DB7}, 'glMap2f': {'target': 0x0DB7},
    'glGetMapdv': {'target': 0x0D97}, 'glGetMapfv': {'target': 0x0D97}, 'glGetMapiv': {'target': 0x0D97},
    'glMapControlPointsNV': {'type': 0x1406, 'ustride': 16, 'vstride': 16},
    'glGetMapControlPointsNV': {'type': 0x1406, 'ustride': 16, 'vstride': 16},
    'glGetConvolutionFilter': {'target': 0x8011}, 'glGetConvolutionFilterEXT': {'target': 0x8011},
    'glGetSeparableFilter': {'target': 0x8012}, 'glGetSeparableFilterEXT': {'target': 0x8012},
}
# The state queries the stubs answer: a function under test that is one of
# them is left to the fake (its own size comes from a pname table).
# Each with the table of STUB_ANSWERS it answers from. (glGetMapiv's stub
# answers only the order and leaves the rest to the fake.)
STUBBED = {'glGetIntegerv': 'integer', 'glGetTexLevelParameteriv': 'tex_level',
           'glGetTexParameteriv': 'tex_parameter', 'glGetColorTableParameteriv': 'color_table',
           'glGetColorTableParameterivEXT': 'color_table', 'glGetColorTableParameterivSGI': 'color_table',
           'glGetHistogramParameteriv': 'histogram', 'glGetHistogramParameterivEXT': 'histogram',
           'glGetConvolutionParameteriv': 'convolution', 'glGetConvolutionParameterivEXT': 'convolution',
           'glGetMapAttribParameterivNV': 'nv_map_attrib', 'glGetProgramivNV': 'nv_program'}


def group(fmt, typ):
    return {0x1908: 4}[fmt] * {0x1401: 1}[typ]


def rows_bytes(w, h):  # a bitmap at alignment 1
    return h * ((w + 7) // 8)


def oracle(pnames):
    first = {}
    for table, _, value, count in pnames:
        if count.isdigit():
            first.setdefault(table, (int(value, 16), int(count)))
    ns = {
        'nonneg': lambda x: max(0, x),
        'get_integer': lambda p: INTEGER.get(p, 0),
        'tex_parameter_int': lambda t, p: TEX_PARAMETER.get(p, 0),
        'unpack_1d': lambda f, t, w: w * group(f, t),
        'unpack_2d': lambda f, t, w, h: rows_bytes(w, h) if t == 0x1A00 else w * h * group(f, t),
        'unpack_3d': lambda f, t, w, h, d: w * h * d * group(f, t),
        'pack_1d': lambda f, t, w: w * group(f, t),
        'pack_2d': lambda f, t, w, h: w * h * group(f, t),
        'stipple_unpack_bytes': lambda: rows_bytes(32, 32),
        'stipple_pack_bytes': lambda: rows_bytes(32, 32),
        'tex_image_bytes': lambda t, l, f, ty: TEX_LEVEL[0x1000] * TEX_LEVEL[0x1001] * group(f, ty),
        'compressed_image_bytes': lambda t, l: TEX_LEVEL[0x86A0],
        'color_table_bytes': lambda t, f, ty: COLOR_TABLE_WIDTH * group(f, ty),
        'histogram_bytes': lambda t, f, ty: HISTOGRAM_WIDTH * group(f, ty),
        'convolution_width': lambda t: CONVOLUTION[0],
        'convolution_height': lambda t: CONVOLUTION[1],
        'convolution_bytes': lambda t, f, ty: CONVOLUTION[0] * CONVOLUTION[1] * group(f, ty),
        'index_bytes': lambda c, t: c * {0x1401: 1, 0x1403: 2, 0x1405: 4}[t],
        'call_lists_bytes': lambda c, t: c * {0x1401: 1}[t],
        'strided_count': lambda c, s, z: (c - 1) * s // z + 1,
        'map1_count': lambda t, s, o: (o - 1) * s + 3,
        'map2_count': lambda t, us, uo, vs, vo: (uo - 1) * us + (vo - 1) * vs + 3,
        'map3_count': lambda us, uo, vs, vo, ws, wo: (uo - 1) * us + (vo - 1) * vs + (wo - 1) * ws + 3,
        'map_values': lambda t, q: MAP_ORDER[0] * 3,
        'pixel_map_size': lambda m: INTEGER[0x0CB0],
        'nv_map_order': lambda t, i, p: NV_ORDER,
        'nv_control_points_bytes': lambda t, us, vs, uo, vo, p: (uo - 1) * us + (vo - 1) * vs + 16,
        'program_string_nv_bytes': lambda i: PROGRAM_LENGTH,
    }
    for table, (value, count) in first.items():
        ns['pname_' + table] = (lambda c: lambda p: c)(count)
    return ns, {t: v for t, (v, _) in first.items()}


def argument_values(e, pname_values):
    values = dict(VALUES)
    values.update(OVERRIDES.get(e.name, {}))
    for p in e.plist:
        r = e.lengths.get(p.name)
        if r is not None and r.size.startswith('pname_'):
            values['pname'] = pname_values[r.size[len('pname_'):r.size.index('(')]]
    return values


def need_of(e, p, values, ns):
    env = dict(ns)
    env.update({q.name: values.get(q.name, 0) for q in e.plist if not q.is_pointer})
    return int(eval(e.lengths[p.name].size, env))


def checked(e, p):
    return L.kind(e.lengths[p.name], p) != 'none' and e.lengths[p.name].size != 'any'


def jni_value(jt, v):
    return {'int': 'jint(%d)', 'boolean': 'jboolean(%d)', 'short': 'jshort(%d)', 'byte': 'jbyte(%d)',
            'float': 'jfloat(%d)', 'double': 'jdouble(%d)', 'long': 'jlong(%d)'}[jt] % v


def jni_type(e, jt):
    if jt.count('[]') == 2:
        return 'jobjectArray'
    if jt.endswith('[]'):
        return 'jarray' if e.overload != '-' else 'j%sArray' % jt[:-2]
    return C.JNI_OF_JAVA[jt]


def export_name(e, letter):
    return e.name if e.overload == '-' else '%s__%s' % (e.name, e.overload.replace('_3B', '_3' + letter))


def cases(entries, pnames):
    ns, pname_values = oracle(pnames)
    calls = []
    gl = [e for e in entries if e.table == 'gl' and e.shape != 'scalar']
    for e in gl:
        ptrs = [p for p in e.plist if p.is_pointer]
        if not any(checked(e, p) for p in ptrs):
            continue
        values = argument_values(e, pname_values)
        needs = {p.name: need_of(e, p, values, ns) for p in ptrs if checked(e, p)}
        for letter in (C.OVERLOAD_LETTERS if e.overload != '-' else ('B',)):
            jparams = C.java_params(e, letter)
            name = export_name(e, letter)
            arrays, args = [], []
            for (jt, _), p in zip(jparams, e.plist):
                if not p.is_pointer:
                    args.append(jni_value(jt, values.get(p.name, 0)))
                    continue
                elem = C.LETTER_OF_JAVA[jt.replace('[]', '')]
                bytes_ = L.untyped(e, p)
                need = needs.get(p.name)
                arrays.append('{"%s", \'%s\', %d, %s, %s}' % (
                    p.name, elem, p.depth, need if need is not None else -1, 'true' if bytes_ else 'false'))
                args.append('static_cast<%s>(a[%d])' % (jni_type(e, jt), len(arrays) - 1))
            call = 'Java_tavoro_GLFuncZekJNI_%s(env, nullptr, %s)' % (name, ', '.join(args))
            stub = '"%s"' % e.name if e.name in STUBBED else 'nullptr'
            calls.append('    check_lengths("%s", %s, {%s},\n                  [](JNIEnv *env, jarray *a) { %s; });'
                         % (e.name, stub, ', '.join(arrays), call))
    return calls


def test_files(entries, pnames, template):
    calls = cases(entries, pnames)
    return {'tests/native/generated/gl_lengths.cpp': template(
        'gl_lengths.cpp.tmpl', cases='\n'.join(calls),
        catalogue='catalogue/functions.cat, catalogue/parameters.cat and catalogue/pnames.cat')}
