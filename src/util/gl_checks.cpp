/*
 * Reports GL and Win32 errors to the log and follows whether a glBegin is open. The wrappers
 * sgl_begin and sgl_end move one shared counter, and the balance functions read it. The GL error
 * is read before glBegin and after glEnd, since GL does not allow glGetError between the two.
 */
#include "util/gl_checks.h"

#include <stdio.h>

#include "loader/generated/dispatch.h"
#include "log/log.h"
#include "platform/gl_constants.h"
#include "platform/platform.h"

namespace {
// Holds 0 or 1: a balanced sgl_begin takes it from 0 to 1 and the matching sgl_end back to 0.
int begin_counter;

GLenum gl_error()
{
    // Reading the error also clears it in GL, and an unloaded glGetError counts as no error.
    return disp__glGetError ? disp__glGetError() : GL_NO_ERROR;
}
}  // namespace

extern "C" {

TAVORO_EXPORT void print_gl_error(const char *text, const char *file, int line, GLenum code)
{
    if (code == 0)
        return;
    const GLubyte *s = disp__gluErrorString ? disp__gluErrorString(code) : nullptr;
    if (s)
        log_print(LOG_ERR, LOG_NO_FLUSH, "\n\n****\n**%s %s:%d>0x%X %s\n****\n", text, file, line, code,
                  reinterpret_cast<const char *>(s));
    else
        log_print(LOG_ERR, LOG_NO_FLUSH, "\n\n****\n**%s %s:%d>0x%X <unknown>\n****\n", text, file, line, code);
}

TAVORO_EXPORT void check_gl_error(const char *file, int line)
{
    print_gl_error("GLCHECK", file, line, gl_error());
}

TAVORO_EXPORT void check_wgl_error(unsigned int, const char *file, int line)
{
    LPSTR text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the message and stores its address in text, hence
    // the cast of &text; it is freed with LocalFree. On failure text stays null and an empty
    // string is logged.
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(),
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
    log_print(LOG_ERR, LOG_NO_FLUSH, "\n\n****\n** %s:%d>%s\n****\n", file, line, text ? text : "");
    if (text)
        LocalFree(text);
}

void sgl_begin(const char *file, int line, GLenum mode)
{
    print_gl_error("GL-PreBEGIN-CHECK", file, line, gl_error());
    if (begin_counter != 0) {
        log_print(LOG_OUT, LOG_NO_FLUSH,
                  "\n\n****\n** GL-BEGIN-ERROR %s:%d> glBegin was called %d times (reset now)\n****\n", file, line,
                  begin_counter);
        begin_counter = 0;
    } else {
        begin_counter = 1;
    }
    if (disp__glBegin)
        disp__glBegin(mode);
}
TAVORO_EXPORT_ENTRY("__sglBegin");

void sgl_end(const char *file, int line)
{
    if (begin_counter != 1) {
        log_print(LOG_OUT, LOG_NO_FLUSH,
                  "\n\n****\n** GL-END-ERROR %s:%d> glBegin was called %d times (reset now)\n****\n", file, line,
                  begin_counter);
        begin_counter = 1;
    } else {
        begin_counter = 0;
    }
    if (disp__glEnd)
        disp__glEnd();
    print_gl_error("GL-PostEND-CHECK", file, line, gl_error());
}
TAVORO_EXPORT_ENTRY("__sglEnd");

// Reports an open glBegin but leaves the counter as it is, so a later sgl_end still balances.
TAVORO_EXPORT void checkGlBeginEndBalance(const char *file, int line)
{
    if (begin_counter != 0)
        log_print(LOG_OUT, LOG_NO_FLUSH, "\n****\n** GL-BeginEnd-ERROR %s:%d> glBegin was called %d times\n****\n",
                  file, line, begin_counter);
    print_gl_error("GL-BeginEnd-CHECK", file, line, gl_error());
}

TAVORO_EXPORT void showGlBeginEndBalance(const char *file, int line)
{
    log_print(LOG_OUT, LOG_NO_FLUSH, "\n****\n** GL-BeginEnd %s:%d> glBegin was called %d times\n****\n", file, line,
              begin_counter);
}

}  // extern "C"

void gl_checks_reset()
{
    begin_counter = 0;
}
