// Shared by the non-Windows backends only.
#pragma once

#include "platform/platform.h"

// Sets the calling thread's last error with a text for FormatMessageA.
void platform_set_error(DWORD code, const char *text);
