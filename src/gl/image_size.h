// Bytes of client memory a pixel transfer covers under the pixel-store state.
#pragma once

#include <stdint.h>

#include "platform/gltypes.h"

struct PixelStore {
    int64_t row_length = 0;
    int64_t skip_pixels = 0;
    int64_t skip_rows = 0;
    int64_t alignment = 4;
    int64_t image_height = 0;
    int64_t skip_images = 0;
};

// Bytes of one pixel group of format and type, 0 when either is unknown
// here; *bitmap is set for GL_BITMAP, where a group is one bit.
int64_t pixel_group_bytes(GLenum format, GLenum type, bool *bitmap);

// Bytes from the start of the data to the end of the last pixel GL reads or
// writes for an image of `dims` dimensions (1, 2 or 3: skip rows apply from
// 2, skip images and image height from 3), with groups of `group` bytes
// (bits for a bitmap).  0 when the image is empty; -1 for negative store
// values or a size beyond 2^62.
int64_t image_bytes(const PixelStore &store, int dims, int64_t group, bool bitmap, int64_t width, int64_t height,
                    int64_t depth);
