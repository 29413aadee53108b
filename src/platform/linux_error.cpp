// GetLastError and FormatMessageA over a per-thread code and text.
#include <stdlib.h>
#include <stdio.h>
#include <string.h>

#include "platform/platform_internal.h"

namespace {
thread_local DWORD last_code;
thread_local char last_text[512];
}

void platform_set_error(DWORD code, const char *text)
{
    last_code = code;
    strncpy(last_text, text ? text : "", sizeof last_text - 1);
    last_text[sizeof last_text - 1] = 0;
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
    const char *text = messageId == 0 ? "The operation completed successfully."
                       : messageId == last_code && last_text[0] ? last_text : "Unknown error.";
    size_t n = strlen(text) + 2;  // with the line end Windows appends
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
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
    return static_cast<DWORD>(strlen(buffer));
}

HLOCAL LocalFree(HLOCAL mem)
{
    free(mem);
    return nullptr;
}
