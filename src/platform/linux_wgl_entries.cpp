// The WGL functions this platform layer implements, found by name.
#include <string.h>

#include "platform/platform.h"

namespace {
// Pairs a WGL name with its function's address, held as a data pointer so that functions of
// different signatures fit one table.
struct Entry {
    const char *name;
    void *address;
};
}  // namespace

// Matches the whole name, case included: "wglShareLists" gives its address, "wglShare" gives null.
// The caller must cast the result back to the function's own type before calling it.
void *platform_wgl_entry(const char *name)
{
    // A WGL function added to platform.h also needs a row here, or lookups of it return null.
    static const Entry entries[] = {
        {"wglAllocateMemoryNV", platform_symbol_cast<void *>(&wglAllocateMemoryNV)},
        {"wglCopyContext", platform_symbol_cast<void *>(&wglCopyContext)},
        {"wglCreateContext", platform_symbol_cast<void *>(&wglCreateContext)},
        {"wglCreateLayerContext", platform_symbol_cast<void *>(&wglCreateLayerContext)},
        {"wglDeleteContext", platform_symbol_cast<void *>(&wglDeleteContext)},
        {"wglFreeMemoryNV", platform_symbol_cast<void *>(&wglFreeMemoryNV)},
        {"wglGetCurrentContext", platform_symbol_cast<void *>(&wglGetCurrentContext)},
        {"wglGetCurrentDC", platform_symbol_cast<void *>(&wglGetCurrentDC)},
        {"wglGetProcAddress", platform_symbol_cast<void *>(&wglGetProcAddress)},
        {"wglMakeCurrent", platform_symbol_cast<void *>(&wglMakeCurrent)},
        {"wglShareLists", platform_symbol_cast<void *>(&wglShareLists)},
    };
    // strcmp must not be given a null pointer.
    if (!name)
        return nullptr;
    // A linear scan, so the order of the rows does not matter.
    for (const Entry &e : entries)
        if (!strcmp(e.name, name))
            return e.address;
    // An unknown name leaves the last error untouched.
    return nullptr;
}
