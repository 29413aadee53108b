// The WGL functions this platform layer implements, found by name.
#include <string.h>

#include "platform/platform.h"

namespace {
struct Entry {
    const char *name;
    void *address;
};

template <typename F>
void *address_of(F f)
{
    void *p;
    static_assert(sizeof p == sizeof f, "function and data pointers differ");
    memcpy(&p, &f, sizeof p);
    return p;
}
}  // namespace

void *platform_wgl_entry(const char *name)
{
    static const Entry entries[] = {
        {"wglAllocateMemoryNV", address_of(&wglAllocateMemoryNV)},
        {"wglCopyContext", address_of(&wglCopyContext)},
        {"wglCreateContext", address_of(&wglCreateContext)},
        {"wglCreateLayerContext", address_of(&wglCreateLayerContext)},
        {"wglDeleteContext", address_of(&wglDeleteContext)},
        {"wglFreeMemoryNV", address_of(&wglFreeMemoryNV)},
        {"wglGetCurrentContext", address_of(&wglGetCurrentContext)},
        {"wglGetCurrentDC", address_of(&wglGetCurrentDC)},
        {"wglGetProcAddress", address_of(&wglGetProcAddress)},
        {"wglMakeCurrent", address_of(&wglMakeCurrent)},
        {"wglShareLists", address_of(&wglShareLists)},
    };
    if (!name)
        return nullptr;
    for (const Entry &e : entries)
        if (!strcmp(e.name, name))
            return e.address;
    return nullptr;
}
