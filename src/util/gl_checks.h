// GL error and glBegin/glEnd balance checks for native rendering code.
#pragma once

#include "loader/exports.h"
#include "platform/gltypes.h"

extern "C" {
TAVORO_EXPORT void print_gl_error(const char *text, const char *file, int line, GLenum code);
TAVORO_EXPORT void check_gl_error(const char *file, int line);
TAVORO_EXPORT void check_wgl_error(unsigned int ignored, const char *file, int line);
TAVORO_EXPORT_RENAMED void sgl_begin(const char *file, int line, GLenum mode) TAVORO_EXPORT_NAME("__sglBegin");
TAVORO_EXPORT_RENAMED void sgl_end(const char *file, int line) TAVORO_EXPORT_NAME("__sglEnd");
TAVORO_EXPORT void checkGlBeginEndBalance(const char *file, int line);
TAVORO_EXPORT void showGlBeginEndBalance(const char *file, int line);
}

// Balance as the library is loaded: no glBegin open.
void gl_checks_reset();
