// Fills the GL, GLU and WGL dispatch tables in table order.
#include <string.h>

#include "loader/dispatch_clear.h"
#include "loader/generated/dispatch.h"
#include "loader/loader.h"

namespace {
int glFuncsFirstFetch = 1;
int wglFuncsFirstFetch = 1;

template <size_t N>
void fill(const DispatchSlot (&slots)[N], const char *glName, const char *gluName, int verbose)
{
    for (const DispatchSlot &s : slots) {
        void *address = getGLProcAddressHelper(glName, gluName, s.name, nullptr, verbose);
        memcpy(s.entry, &address, sizeof address);
    }
}

template <size_t N>
void clear(const DispatchSlot (&slots)[N])
{
    for (const DispatchSlot &s : slots)
        memset(s.entry, 0, sizeof(void *));
}
}  // namespace

void dispatch_clear_all(void)
{
    clear(dispatch_gl_glu_slots);
    clear(dispatch_wgl_slots);
    disp__wglGetProcAddress = nullptr;
}

extern "C" {

TAVORO_EXPORT int fetch_GL_FUNCS(const char *glName, const char *gluName, int force, int refetch, int verbose)
{
    if (!refetch) {
        if (force) {
            unloadGLLibrary();
            glFuncsFirstFetch = 1;
        } else if (!glFuncsFirstFetch) {
            return 0;
        }
        if (!loadGLLibrary(glName, gluName, verbose))
            return 0;
    }
    fill(dispatch_gl_glu_slots, glName, gluName, verbose);
    glFuncsFirstFetch = 0;
    return fetch_WGL_FUNCS(glName, gluName, force, refetch, verbose);
}

TAVORO_EXPORT int fetch_WGL_FUNCS(const char *glName, const char *gluName, int force, int refetch, int verbose)
{
    if (!refetch) {
        if (force)
            wglFuncsFirstFetch = 1;
        else if (!wglFuncsFirstFetch)
            return 0;
        if (!loadGLLibrary(glName, gluName, verbose))
            return 0;
    }
    fill(dispatch_wgl_slots, glName, gluName, verbose);
    wglFuncsFirstFetch = 0;
    return 1;
}

}  // extern "C"

void fetch_reset(void)
{
    glFuncsFirstFetch = 1;
    wglFuncsFirstFetch = 1;
}
