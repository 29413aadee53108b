// The font library's calls into GL.
#pragma once

#include "loader/generated/dispatch.h"
#include "platform/gl_constants.h"

// Calls an entry of the dispatch table when it is filled.
#define GLF_CALL(name, ...)              \
    do {                                 \
        if (disp__##name)                \
            disp__##name(__VA_ARGS__);   \
    } while (0)
