// The WGL functions this platform layer implements, found by name.
#include <string.h>

#include "platform/platform.h"

void *platform_wgl_entry(const char *name)
{
    (void)name;
    return nullptr;
}
