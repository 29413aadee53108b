#include "gl/array_sizes.h"
#include "gl/debug_output.h"

#include "gl/image_size.h"
#include "jni/jnitools.h"
#include "loader/generated/dispatch.h"
#include "platform/gl_constants.h"

namespace {
// The current pixel-store state of one direction.
PixelStore pixel_store(bool pack)
{
    // The volume fields, image_height and skip_images, are left to image(), which fills them for
    // three dimensions only.
    PixelStore s;
    s.row_length = get_integer(pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH);
    s.skip_pixels = get_integer(pack ? GL_PACK_SKIP_PIXELS : GL_UNPACK_SKIP_PIXELS);
    s.skip_rows = get_integer(pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS);
    s.alignment = get_integer(pack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT);
    return s;
}

int64_t image(bool pack, int dims, GLenum format, GLenum type, int64_t width, int64_t height, int64_t depth)
{
    // An empty image is settled before any query is made to GL.
    if (width <= 0 || height <= 0 || depth <= 0)
        return 0;
    bool bitmap;
    // A size of 0 has two meanings, and the bitmap flag separates them: a refused bitmap touches
    // nothing, an unknown format must still get a size.
    int64_t group = pixel_group_bytes(format, type, &bitmap);
    if (bitmap && !group)
        return 0;  // GL refuses a bitmap of any other format
    if (!group)
        group = 16;  // a format or type not known here: the widest pixel
    PixelStore s = pixel_store(pack);
    // GL applies these two settings to 3D images only, and a GL before 1.2 would raise an error
    // for the queries.
    if (dims >= 3) {
        s.image_height = get_integer(pack ? GL_PACK_IMAGE_HEIGHT : GL_UNPACK_IMAGE_HEIGHT);
        s.skip_images = get_integer(pack ? GL_PACK_SKIP_IMAGES : GL_UNPACK_SKIP_IMAGES);
    }
    // GL's own alignments are 1, 2, 4 and 8, so 0 means the query gave no answer; 1 stands for
    // rows without padding.
    if (s.alignment <= 0)
        s.alignment = 1;
    const int64_t bytes = image_bytes(s, dims, group, bitmap, width, height, depth);
    // A negative result becomes the largest value, which no array can satisfy; 0 would claim that
    // nothing is touched.
    return bytes >= 0 ? bytes : INT64_MAX;
}

int64_t level_parameter(GLenum target, GLint level, GLenum pname)
{
    GLint v = 0;
    OwnGLQueries own;
    if (disp__glGetTexLevelParameteriv)
        disp__glGetTexLevelParameteriv(target, level, pname, &v);
    return nonneg(v);
}

// The first of the core, EXT and SGI forms of a table query that GL offers.
template <typename F>
int64_t table_parameter(F core, F ext, F sgi, GLenum target, GLenum pname)
{
    GLint v = 0;
    F fn = core ? core : ext ? ext : sgi;
    OwnGLQueries own;
    if (fn)
        fn(target, pname, &v);
    return nonneg(v);
}

// Components of an evaluator map's control points; 0 for another target.
int64_t map_components(GLenum target)
{
    // One- and two-dimensional targets run in the same order, so one table serves both: 0x0D97 and
    // 0x0DB7 each pick entry 7, three components.
    static const int8_t classic[9] = {4, 1, 3, 1, 2, 3, 4, 3, 4};  // COLOR_4 .. VERTEX_4
    if (target >= 0x0D90 && target <= 0x0D98)
        return classic[target - 0x0D90];
    if (target >= 0x0DB0 && target <= 0x0DB8)
        return classic[target - 0x0DB0];
    if (target >= 0x8660 && target <= 0x867F)  // GL_MAP1/2_VERTEX_ATTRIBi_4_NV
        return 4;
    return 0;
}

// Components of a NURBS point: an evaluator map's, or a trimming curve's.
int64_t nurbs_components(GLenum type)
{
    if (type == 100210 || type == 100211)  // GLU_MAP1_TRIM_2, GLU_MAP1_TRIM_3
        return type - 100208;
    return map_components(type);
}

// The NV range splits in half: 0x8660 to 0x866F are one-dimensional, 0x8670 to 0x867F
// two-dimensional.
bool is_map2(GLenum target)
{
    return (target >= 0x0DB0 && target <= 0x0DB8) || (target >= 0x8670 && target <= 0x867F);
}
}  // namespace

// The pname must have a single value: GL writes straight into v, and a second value would run past
// it.
int64_t get_integer(GLenum pname)
{
    GLint v = 0;
    if (disp__glGetIntegerv)
        disp__glGetIntegerv(pname, &v);
    return nonneg(v);
}

int64_t tex_parameter_int(GLenum target, GLenum pname)
{
    GLint v = 0;
    OwnGLQueries own;
    if (disp__glGetTexParameteriv)
        disp__glGetTexParameteriv(target, pname, &v);
    return nonneg(v);
}

int64_t unpack_1d(GLenum format, GLenum type, int64_t width) { return image(false, 1, format, type, width, 1, 1); }
int64_t unpack_2d(GLenum format, GLenum type, int64_t width, int64_t height)
{
    return image(false, 2, format, type, width, height, 1);
}
int64_t unpack_3d(GLenum format, GLenum type, int64_t width, int64_t height, int64_t depth)
{
    return image(false, 3, format, type, width, height, depth);
}
int64_t pack_1d(GLenum format, GLenum type, int64_t width) { return image(true, 1, format, type, width, 1, 1); }
int64_t pack_2d(GLenum format, GLenum type, int64_t width, int64_t height)
{
    return image(true, 2, format, type, width, height, 1);
}
// The pattern is 32 by 32 bits, 128 bytes when tightly packed; pixel-store settings can stretch
// that.
int64_t stipple_unpack_bytes() { return image(false, 2, GL_COLOR_INDEX, GL_BITMAP, 32, 32, 1); }
int64_t stipple_pack_bytes() { return image(true, 2, GL_COLOR_INDEX, GL_BITMAP, 32, 32, 1); }

int64_t tex_image_bytes(GLenum target, GLint level, GLenum format, GLenum type)
{
    const int64_t w = level_parameter(target, level, GL_TEXTURE_WIDTH);
    if (target == GL_TEXTURE_1D || target == GL_PROXY_TEXTURE_1D)
        return image(true, 1, format, type, w, 1, 1);
    const int64_t h = level_parameter(target, level, GL_TEXTURE_HEIGHT);
    if (target == GL_TEXTURE_3D || target == GL_PROXY_TEXTURE_3D)
        return image(true, 3, format, type, w, h, level_parameter(target, level, GL_TEXTURE_DEPTH));
    return image(true, 2, format, type, w, h, 1);
}

// GL reports this in bytes, so no pixel-store state is applied. For an uncompressed level GL
// raises an error and the result is 0.
int64_t compressed_image_bytes(GLenum target, GLint level)
{
    return level_parameter(target, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE);
}

int64_t color_table_bytes(GLenum target, GLenum format, GLenum type)
{
    const int64_t w = table_parameter(disp__glGetColorTableParameteriv, disp__glGetColorTableParameterivEXT,
                                      disp__glGetColorTableParameterivSGI, target, GL_COLOR_TABLE_WIDTH);
    return pack_1d(format, type, w);
}

int64_t histogram_bytes(GLenum target, GLenum format, GLenum type)
{
    // The cast gives the absent SGI form the same type as the others; a bare nullptr would defeat
    // the template's deduction.
    const int64_t w = table_parameter(disp__glGetHistogramParameteriv, disp__glGetHistogramParameterivEXT,
                                      decltype(disp__glGetHistogramParameteriv)(nullptr), target, GL_HISTOGRAM_WIDTH);
    return pack_1d(format, type, w);
}

int64_t convolution_width(GLenum target)
{
    return table_parameter(disp__glGetConvolutionParameteriv, disp__glGetConvolutionParameterivEXT,
                           decltype(disp__glGetConvolutionParameteriv)(nullptr), target, GL_CONVOLUTION_WIDTH);
}

int64_t convolution_height(GLenum target)
{
    // A 1D filter has one row, so convolution_bytes can treat both kinds as 2D images.
    if (target == GL_CONVOLUTION_1D)
        return 1;
    return table_parameter(disp__glGetConvolutionParameteriv, disp__glGetConvolutionParameterivEXT,
                           decltype(disp__glGetConvolutionParameteriv)(nullptr), target, GL_CONVOLUTION_HEIGHT);
}

int64_t convolution_bytes(GLenum target, GLenum format, GLenum type)
{
    return pack_2d(format, type, convolution_width(target), convolution_height(target));
}

int64_t index_bytes(int64_t count, GLenum type)
{
    switch (type) {
    case GL_UNSIGNED_BYTE: return nonneg(count);
    case GL_UNSIGNED_SHORT: return nonneg(count) * 2;
    case GL_UNSIGNED_INT: return nonneg(count) * 4;
    default: return 0;
    }
}

int64_t call_lists_bytes(int64_t n, GLenum type)
{
    switch (type) {
    case GL_BYTE: case GL_UNSIGNED_BYTE: return nonneg(n);
    case GL_SHORT: case GL_UNSIGNED_SHORT: case GL_2_BYTES: return nonneg(n) * 2;
    // GL_2_BYTES, GL_3_BYTES and GL_4_BYTES build each list name from that many bytes, so 5 names
    // of GL_3_BYTES take 15.
    case GL_3_BYTES: return nonneg(n) * 3;
    case GL_INT: case GL_UNSIGNED_INT: case GL_FLOAT: case GL_4_BYTES: return nonneg(n) * 4;
    default: return 0;
    }
}

int64_t strided_count(int64_t count, int64_t stride, int64_t size)
{
    if (count <= 0)
        return 0;
    // A stride of 0 is GL's way of saying tightly packed.
    if (stride <= 0)
        stride = size;
    // The last value needs no full stride: 3 values of 4 bytes, 12 apart, span 2 * 12 / 4 + 1 = 7
    // elements. The size must not be 0.
    return (count - 1) * stride / size + 1;
}

int64_t map1_count(GLenum target, int64_t stride, int64_t order)
{
    const int64_t k = map_components(target);
    if (!k || is_map2(target) || stride < k || order < 1)
        return 0;
    // Strides count values, not bytes. Order 4 with stride 5 and 3 components gives 3 * 5 + 3 =
    // 18.
    return (order - 1) * stride + k;
}

int64_t map2_count(GLenum target, int64_t ustride, int64_t uorder, int64_t vstride, int64_t vorder)
{
    const int64_t k = map_components(target);
    if (!k || !is_map2(target) || ustride < k || vstride < k || uorder < 1 || vorder < 1)
        return 0;
    // A 4 by 4 patch of 3 components with strides 3 and 12 gives 9 + 36 + 3 = 48, exactly its 16
    // points.
    return (uorder - 1) * ustride + (vorder - 1) * vstride + k;
}

int64_t map3_count(int64_t ustride, int64_t uorder, int64_t vstride, int64_t vorder, int64_t wstride, int64_t worder)
{
    const int64_t k = 3;  // the deformation maps' points are (x, y, z)
    if (ustride < k || vstride < k || wstride < k || uorder < 1 || vorder < 1 || worder < 1)
        return 0;
    return (uorder - 1) * ustride + (vorder - 1) * vstride + (worder - 1) * wstride + k;
}

int64_t map_values(GLenum target, GLenum query)
{
    const int64_t k = map_components(target);
    if (!k)
        return 0;
    const bool two = is_map2(target);
    switch (query) {
    case GL_ORDER:
        return two ? 2 : 1;
    case GL_DOMAIN:
        return two ? 4 : 2;
    case GL_COEFF: {
        GLint order[2] = {0, 0};
        OwnGLQueries own;
        if (disp__glGetMapiv)
            disp__glGetMapiv(target, GL_ORDER, order);
        return two ? nonneg(order[0]) * nonneg(order[1]) * k : nonneg(order[0]) * k;
    }
    default:
        return 0;
    }
}

int64_t pixel_map_size(GLenum map)
{
    if (map < 0x0C70 || map > 0x0C79)  // GL_PIXEL_MAP_I_TO_I .. GL_PIXEL_MAP_A_TO_A
        return 0;
    // The size names follow the map names in the same order, 0x40 higher: 0x0C70 becomes 0x0CB0.
    return get_integer(map + 0x40);     // its _SIZE
}

int64_t nv_control_points_bytes(GLenum type, int64_t ustride, int64_t vstride, int64_t uorder, int64_t vorder,
                                bool packed)
{
    if (uorder < 1 || vorder < 1)
        return 0;
    const int64_t point = 4 * (type == GL_DOUBLE ? 8 : 4);
    if (packed)
        return uorder * vorder * point;
    // Strides are in bytes here. Float points at strides 16 and 64, orders 4 and 4, give 48 + 192
    // + 16 = 256, the same as packed.
    return (uorder - 1) * nonneg(ustride) + (vorder - 1) * nonneg(vstride) + point;
}

int64_t nv_map_order(GLenum target, GLuint index, GLenum pname)
{
    GLint v = 0;
    OwnGLQueries own;
    if (disp__glGetMapAttribParameterivNV)
        disp__glGetMapAttribParameterivNV(target, index, pname, &v);
    return nonneg(v);
}

int64_t program_string_nv_bytes(GLuint id)
{
    GLint v = 0;
    OwnGLQueries own;
    if (disp__glGetProgramivNV)
        disp__glGetProgramivNV(id, GL_PROGRAM_LENGTH_NV, &v);
    return nonneg(v);
}

int64_t nurbs_curve_count(int64_t knots, int64_t stride, int64_t order, GLenum type)
{
    // A spline has as many control points as knots minus order: 8 knots of order 4 make 4 points,
    // or 3 * 3 + 3 = 12 floats at stride 3 with 3 components.
    const int64_t k = nurbs_components(type), points = knots - order;
    if (!k || points < 1 || stride < 0)
        return 0;
    return (points - 1) * stride + k;
}

int64_t nurbs_surface_count(int64_t sKnots, int64_t tKnots, int64_t sStride, int64_t tStride, int64_t sOrder,
                            int64_t tOrder, GLenum type)
{
    const int64_t k = nurbs_components(type), s = sKnots - sOrder, t = tKnots - tOrder;
    // Each direction needs more knots than its order. A stride of 0 passes, and that direction
    // then adds nothing to the reach.
    if (!k || s < 1 || t < 1 || sStride < 0 || tStride < 0)
        return 0;
    return (s - 1) * sStride + (t - 1) * tStride + k;
}

int64_t pwl_count(int64_t count, int64_t stride, GLenum type)
{
    const int64_t k = nurbs_components(type);
    if (!k || count < 1 || stride < 0)
        return 0;
    // Here count is the number of points itself, with no knots to subtract: 10 two-component
    // points at stride 2 give 18 + 2 = 20.
    return (count - 1) * stride + k;
}

bool nurbs_type_known(JNIEnv *env, GLenum type, const char *function, const char *argument)
{
    if (nurbs_components(type))
        return true;
    jnitoolsThrowByName(env, "java/lang/UnsupportedOperationException",
                        "%s: the library does not know how much GLU reads through %s", function, argument);
    return false;
}
