/*
 * Computes how many bytes of client memory a pixel transfer covers, by arithmetic alone and
 * without calling GL. pixel_group_bytes comes first: it looks up the type's size and the format's
 * component count and combines them into the size of one pixel. image_bytes takes that size as its
 * group, with the pixel-store values and the image dimensions, and finds where the last pixel
 * ends. A group of 0 means an unknown pair and has to be caught between the two calls, because
 * image_bytes would turn it into 0, the same answer as for an empty image.
 */
#include "gl/image_size.h"

#include "platform/gl_constants.h"

namespace {
// Components of a pixel of a format; 0 for a format not known here.
int64_t components(GLenum format)
{
    switch (format) {
    case GL_COLOR_INDEX:
    case GL_STENCIL_INDEX:
    case GL_DEPTH_COMPONENT:
    case GL_RED:
    case GL_GREEN:
    case GL_BLUE:
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_RED_INTEGER:
    case GL_GREEN_INTEGER:
    case GL_BLUE_INTEGER:
    case GL_ALPHA_INTEGER:
        return 1;
    case GL_LUMINANCE_ALPHA:
    case GL_RG:
    case GL_RG_INTEGER:
    case GL_DEPTH_STENCIL:
        return 2;
    case GL_RGB:
    case GL_BGR:
    case GL_RGB_INTEGER:
    case GL_BGR_INTEGER:
        return 3;
    case GL_RGBA:
    case GL_BGRA:
    case GL_ABGR_EXT:
    case GL_RGBA_INTEGER:
    case GL_BGRA_INTEGER:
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
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT:
        return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
        return 4;
    case GL_UNSIGNED_BYTE_3_3_2:
    case GL_UNSIGNED_BYTE_2_3_3_REV:
        *packed = true;
        return 1;
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_5_6_5_REV:
    case GL_UNSIGNED_SHORT_4_4_4_4_REV:
    case GL_UNSIGNED_SHORT_1_5_5_5_REV:
        *packed = true;
        return 2;
    case GL_UNSIGNED_INT_8_8_8_8:
    case GL_UNSIGNED_INT_10_10_10_2:
    case GL_UNSIGNED_INT_8_8_8_8_REV:
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_24_8:
    case GL_UNSIGNED_INT_10F_11F_11F_REV:
    case GL_UNSIGNED_INT_5_9_9_9_REV:
        *packed = true;
        return 4;
    case GL_FLOAT_32_UNSIGNED_INT_24_8_REV:
        *packed = true;
        return 8;
    default:
        return 0;
    }
}
}  // namespace

int64_t pixel_group_bytes(GLenum format, GLenum type, bool *bitmap)
{
    *bitmap = type == GL_BITMAP;
    // A bitmap has one bit per index, so it goes with the two index formats alone; the flag stays
    // set even when the format is refused with 0.
    if (*bitmap)
        return format == GL_COLOR_INDEX || format == GL_STENCIL_INDEX ? 1 : 0;
    bool packed;
    int64_t size = type_bytes(type, &packed);
    int64_t n = components(format);
    // The format must be known even for a packed type, whose size does not depend on the component
    // count.
    if (!size || !n)
        return 0;
    // GL_RGB with GL_UNSIGNED_SHORT_5_6_5 is 2 bytes in total, while GL_RGBA with GL_FLOAT is 4 *
    // 4 = 16.
    return packed ? size : size * n;
}

int64_t image_bytes(const PixelStore &s, int dims, int64_t group, bool bitmap, int64_t width, int64_t height,
                    int64_t depth)
{
    if (width <= 0 || height <= 0 || depth <= 0)
        return 0;
    // Skips that the dimension count does not use become 0 before the range check, so a negative
    // skip_images does not fail a 2D image.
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
        // Ten indices at alignment 4 give (10 + 31) / 32 * 4 = 4 bytes of stride, of which the
        // last row needs (10 + 7) / 8 = 2.
        stride = (row + 8 * a - 1) / (8 * a) * a;
        last = (s.skip_pixels + width + 7) / 8;
    } else {
        // Five GL_RGB byte pixels are 15 bytes, rounded up to a stride of 16 at alignment 4.
        stride = (group * row + a - 1) / a * a;
        last = (s.skip_pixels + width) * group;
    }
    // Every factor is below 2^34 here; rows * stride is checked before it is formed.
    const int64_t rows = (skip_images + depth - 1) * image_height + skip_rows + height - 1;
    // Dividing the bound keeps the test itself from overflowing; a zero stride would divide by
    // zero and is let through.
    if (stride != 0 && rows > ((int64_t(1) << 62) - last) / stride)
        return -1;
    // The last row counts without its padding: three rows of the 15-byte example cover 2 * 16 + 15
    // = 47 bytes.
    return rows * stride + last;
}
