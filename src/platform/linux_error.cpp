// GetLastError and FormatMessageA over a per-thread code and text.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/platform_internal.h"

namespace {
// Keeps each thread's last failure as a code plus an optional message, and turns it back into text
// on request. Both setters and SetLastError replace code and message together, so a code is not
// left paired with an older message. FormatMessageA prefers the recorded message when asked for
// the code that is still current, and otherwise uses the fixed table. Both variables are
// thread_local, so no lock is needed.
thread_local DWORD last_code;
thread_local char last_text[512];

// The system texts of the codes this layer sets without a text of its own.
const char *system_text(DWORD code)
{
    switch (code) {
    case 0: return "The operation completed successfully.";
    case PLATFORM_ERROR_INVALID_HANDLE: return "The handle is invalid.";
    case PLATFORM_ERROR_NOT_ENOUGH_MEMORY: return "Not enough memory resources are available to process this command.";
    case PLATFORM_ERROR_INVALID_PARAMETER: return "The parameter is incorrect.";
    case 126: return "The specified module could not be found.";
    case 127: return "The specified procedure could not be found.";
    case PLATFORM_ERROR_CALL_NOT_IMPLEMENTED: return "This function is not supported on this system.";
    case PLATFORM_ERROR_BUSY: return "The requested resource is in use.";
    case PLATFORM_ERROR_INVALID_WINDOW_HANDLE: return "Invalid window handle.";
    case PLATFORM_ERROR_DC_NOT_FOUND: return "Invalid device context (DC) handle.";
    case PLATFORM_ERROR_NO_SYSTEM_RESOURCES: return "Insufficient system resources exist to complete the requested service.";
    case PLATFORM_ERROR_INVALID_PIXEL_FORMAT: return "The pixel format is invalid.";
    default: return nullptr;
    }
}
}  // namespace

void platform_set_error(DWORD code, const char *text)
{
    last_code = code;
    // A null text is stored as empty, which sends FormatMessageA to the table. strncpy writes no
    // terminator when the text fills all 511 bytes, hence the zero set afterwards.
    strncpy(last_text, text ? text : "", sizeof last_text - 1);
    last_text[sizeof last_text - 1] = 0;
}

void platform_set_errorf(DWORD code, const char *format, ...)
{
    char text[sizeof last_text];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    platform_set_error(code, text);
}

DWORD GetLastError(void)
{
    return last_code;
}

void SetLastError(DWORD code)
{
    last_code = code;
    last_text[0] = 0;
}

DWORD FormatMessageA(DWORD flags, const void *, DWORD messageId, DWORD, LPSTR buffer, DWORD size, void *)
{
    const char *text = messageId == last_code && last_text[0] ? last_text : system_text(messageId);
    if (!text)
        text = "Unknown error.";
    size_t n = strlen(text) + 2;  // with the line end Windows appends
    // In this mode buffer is really the address of a char pointer, and size is ignored. The block
    // comes from malloc, so it must go back through LocalFree.
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        if (!buffer)
            return 0;
        char *mem = static_cast<char *>(malloc(n + 1));
        if (!mem)
            return 0;
        snprintf(mem, n + 1, "%s\r\n", text);
        *reinterpret_cast<char **>(buffer) = mem;
        return static_cast<DWORD>(n);
    }
    if (!buffer || size == 0)
        return 0;
    snprintf(buffer, size, "%s\r\n", text);
    // The text may have been cut, so the length is taken from the buffer: with size 8, "The handle
    // is invalid." gives "The han" and 7.
    return static_cast<DWORD>(strlen(buffer));
}

HLOCAL LocalFree(HLOCAL mem)
{
    free(mem);
    return nullptr;
}
