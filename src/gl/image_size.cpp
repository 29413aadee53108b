#include "gl/image_size.h"

namespace {
// Components of a pixel of a format; 0 for a format not known here.
int64_t components(GLenum format)
{
    switch (format) {
    case 0x1900:  // GL_COLOR_INDEX
    case 0x1901:  // GL_STENCIL_INDEX
    case 0x1902:  // GL_DEPTH_COMPONENT
    case 0x1903:  // GL_RED
    case 0x1904:  // GL_GREEN
    case 0x1905:  // GL_BLUE
    case 0x1906:  // GL_ALPHA
    case 0x1909:  // GL_LUMINANCE
    case 0x8D94:  // GL_RED_INTEGER
    case 0x8D95:  // GL_GREEN_INTEGER
    case 0x8D96:  // GL_BLUE_INTEGER
    case 0x8D97:  // GL_ALPHA_INTEGER
        return 1;
    case 0x190A:  // GL_LUMINANCE_ALPHA
    case 0x8227:  // GL_RG
    case 0x8228:  // GL_RG_INTEGER
    case 0x84F9:  // GL_DEPTH_STENCIL
        return 2;
    case 0x1907:  // GL_RGB
    case 0x80E0:  // GL_BGR
    case 0x8D98:  // GL_RGB_INTEGER
    case 0x8D9A:  // GL_BGR_INTEGER
        return 3;
    case 0x1908:  // GL_RGBA
    case 0x80E1:  // GL_BGRA
    case 0x8000:  // GL_ABGR_EXT
    case 0x8D99:  // GL_RGBA_INTEGER
    case 0x8D9B:  // GL_BGRA_INTEGER
        return 4;
    default:
        return 0;
    }
}

// Bytes of one element of a type, and whether it packs a whole pixel.
int64_t type_bytes(GLenum type, bool *packed)
{
    *packed = false;
    switch (type) {
    case 0x1400:  // GL_BYTE
    case 0x1401:  // GL_UNSIGNED_BYTE
        return 1;
    case 0x1402:  // GL_SHORT
    case 0x1403:  // GL_UNSIGNED_SHORT
    case 0x140B:  // GL_HALF_FLOAT
        return 2;
    case 0x1404:  // GL_INT
    case 0x1405:  // GL_UNSIGNED_INT
    case 0x1406:  // GL_FLOAT
        return 4;
    case 0x8032:  // GL_UNSIGNED_BYTE_3_3_2
    case 0x8362:  // GL_UNSIGNED_BYTE_2_3_3_REV
        *packed = true;
        return 1;
    case 0x8033:  // GL_UNSIGNED_SHORT_4_4_4_4
    case 0x8034:  // GL_UNSIGNED_SHORT_5_5_5_1
    case 0x8363:  // GL_UNSIGNED_SHORT_5_6_5
    case 0x8364:  // GL_UNSIGNED_SHORT_5_6_5_REV
    case 0x8365:  // GL_UNSIGNED_SHORT_4_4_4_4_REV
    case 0x8366:  // GL_UNSIGNED_SHORT_1_5_5_5_REV
        *packed = true;
        return 2;
    case 0x8035:  // GL_UNSIGNED_INT_8_8_8_8
    case 0x8036:  // GL_UNSIGNED_INT_10_10_10_2
    case 0x8367:  // GL_UNSIGNED_INT_8_8_8_8_REV
    case 0x8368:  // GL_UNSIGNED_INT_2_10_10_10_REV
    case 0x84FA:  // GL_UNSIGNED_INT_24_8
    case 0x8C3B:  // GL_UNSIGNED_INT_10F_11F_11F_REV
    case 0x8C3E:  // GL_UNSIGNED_INT_5_9_9_9_REV
        *packed = true;
        return 4;
    case 0x8DAD:  // GL_FLOAT_32_UNSIGNED_INT_24_8_REV
        *packed = true;
        return 8;
    default:
        return 0;
    }
}
}  // namespace

int64_t pixel_group_bytes(GLenum format, GLenum type, bool *bitmap)
{
    *bitmap = type == 0x1A00;  // GL_BITMAP
    if (*bitmap)
        return format == 0x1900 || format == 0x1901 ? 1 : 0;
    bool packed;
    int64_t size = type_bytes(type, &packed);
    int64_t n = components(format);
    if (!size || !n)
        return 0;
    return packed ? size : size * n;
}

int64_t image_bytes(const PixelStore &s, int dims, int64_t group, bool bitmap, int64_t width, int64_t height,
                    int64_t depth)
{
    if (width <= 0 || height <= 0 || depth <= 0)
        return 0;
    const int64_t skip_rows = dims >= 2 ? s.skip_rows : 0;
    const int64_t skip_images = dims >= 3 ? s.skip_images : 0;
    const int64_t image_height = dims >= 3 && s.image_height > 0 ? s.image_height : height;
    const int64_t limit = int64_t(1) << 31;
    if (s.row_length < 0 || s.skip_pixels < 0 || skip_rows < 0 || skip_images < 0 || s.image_height < 0 ||
        s.alignment <= 0 || s.row_length >= limit || s.skip_pixels >= limit || skip_rows >= limit ||
        skip_images >= limit || image_height >= limit || width >= limit || height >= limit || depth >= limit)
        return -1;
    const int64_t row = s.row_length > 0 ? s.row_length : width;
    const int64_t a = s.alignment;
    int64_t stride, last;
    if (bitmap) {  // one bit per index, rows padded to the alignment
        stride = (row + 8 * a - 1) / (8 * a) * a;
        last = (s.skip_pixels + width + 7) / 8;
    } else {
        stride = (group * row + a - 1) / a * a;
        last = (s.skip_pixels + width) * group;
    }
    // Every factor is below 2^34 here; rows * stride is checked before it is formed.
    const int64_t rows = (skip_images + depth - 1) * image_height + skip_rows + height - 1;
    if (stride != 0 && rows > ((int64_t(1) << 62) - last) / stride)
        return -1;
    return rows * stride + last;
}
