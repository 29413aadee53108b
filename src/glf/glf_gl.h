// The GL enumerants the font library passes.
#pragma once

#include "loader/generated/dispatch.h"

#define GLF_GL_LINES 0x0001
#define GLF_GL_LINE_LOOP 0x0002
#define GLF_GL_TRIANGLES 0x0004
#define GLF_GL_QUAD_STRIP 0x0008
#define GLF_GL_QUADS 0x0007
#define GLF_GL_CURRENT_COLOR 0x0B00
#define GLF_GL_LIGHTING 0x0B50
#define GLF_GL_TEXTURE_2D 0x0DE1
#define GLF_GL_UNPACK_ALIGNMENT 0x0CF5
#define GLF_GL_RGBA 0x1908
#define GLF_GL_UNSIGNED_BYTE 0x1401
#define GLF_GL_TEXTURE_MAG_FILTER 0x2800
#define GLF_GL_TEXTURE_MIN_FILTER 0x2801
#define GLF_GL_LINEAR 0x2601
#define GLF_GL_COMPILE 0x1300
#define GLF_GL_CURRENT_BIT 0x00000001
#define GLF_GL_DST_COLOR 0x0306
#define GLF_GL_ZERO 0
#define GLF_GL_ONE 1

// Calls an entry of the dispatch table when it is filled.
#define GLF_CALL(name, ...)              \
    do {                                 \
        if (disp__##name)                \
            disp__##name(__VA_ARGS__);   \
    } while (0)
