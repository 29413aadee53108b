// State shared by the units of the font library.
#pragma once

#include <stddef.h>
#include <string.h>

#include "glf/glf.h"

// Exactly-sized reads from a stream or from memory; a read that the data
// cannot satisfy fails and leaves the destination untouched.
struct GlfSource {
    bool (*read)(GlfSource *self, void *dst, size_t n);
    FILE *stream;
    const unsigned char *data;
    size_t size, offset;
};
GlfSource glf_stream_source(FILE *f);
GlfSource glf_memory_source(const unsigned char *data, size_t size);

// Little-endian IEEE single from four bytes, on any host.
inline float glf_le_float(const unsigned char *b)
{
    uint32_t u = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                 static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    float f;
    memcpy(&f, &u, sizeof f);
    return f;
}

// The whole of a bitmap font file from a stream (magic checked), on the heap;
// null when it is not one or does not fit in memory.
unsigned char *glf_read_bfont_file(FILE *stream, size_t *size);

extern VectorFont *glf_fonts[GLF_MAX_FONTS];
extern int glf_current_font;

struct GlfParams {
    float symbol_space, space_size, symbol_depth, rotate_angle;
    unsigned char centering;
    int direction;
    unsigned char anchor_point;
    float contour_color[4];
    unsigned char console_messages, texturing, contouring, console_cursor;
};
extern GlfParams glf_params;
extern const GlfParams glf_initial_params;

// Parts of glfInit and glfClose that belong to the other units.
void glf_reset_bitmap_fonts();
void glf_unload_all_bitmap_fonts();
void glf_console_init();
void glf_console_release();

// Each unit back to the state the library is loaded in (see glf_reset).
void glf_bitmap_reset();
void glf_console_reset();
