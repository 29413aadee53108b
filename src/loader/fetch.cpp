// Fills the GL, GLU and WGL dispatch tables in table order.
#include <string.h>

#include "loader/dispatch_clear.h"
#include "loader/fill_offers.h"
#include "loader/generated/dispatch.h"
#include "loader/generated/gl46_dispatch.h"
#include "loader/loader.h"

namespace {
// Each flag is 1 until its table has been filled, and again after a forced fetch or fetch_reset;
// unforced fetches use it to skip work already done.
int gl_first_fetch = 1;
int wgl_first_fetch = 1;

template <size_t N>
void fill(const DispatchSlot (&slots)[N], const char *gl_name, const char *glu_name, int verbose)
{
    for (const DispatchSlot &s : slots) {
        void *address = getGLProcAddressHelper(gl_name, glu_name, s.name, nullptr, verbose);
        if (address && !fill_offers(s.name))
            address = nullptr;
        memcpy(s.entry, &address, sizeof address);
    }
}

template <size_t N>
void fill_later(const DispatchSlot (&slots)[N])
{
    for (const DispatchSlot &s : slots) {
        void *address = loader_later_entry(s.name);
        if (address && !fill_offers(s.name))
            address = nullptr;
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

bool fetch_tables_filled()
{
    return !gl_first_fetch;
}

// Leaves the first-fetch flags alone; fetch_reset is what makes the next unforced fetch fill the
// tables again.
void dispatch_clear_all(void)
{
    clear(dispatch_gl_glu_slots);
    clear(dispatch_wgl_slots);
    clear(dispatch_gl46_slots);
    disp__wglGetProcAddress = nullptr;
}

extern "C" {

TAVORO_EXPORT int fetch_GL_FUNCS(const char *gl_name, const char *glu_name, int force, int refetch, int verbose)
{
    if (!refetch) {
        if (force) {
            unloadGLLibrary();
            gl_first_fetch = 1;
        } else if (!gl_first_fetch && loader_glu_loaded()) {
            return 0;
        }
        // A fill made without the GLU library is made again once it loads.
        if (!loadGLLibrary(gl_name, glu_name, verbose) && !loader_gl_loaded())
            return 0;
    }
    fill_offers_begin();
    fill(dispatch_gl_glu_slots, gl_name, glu_name, verbose);
    // The registry's later commands, with every fill; they print no lines.
    fill_later(dispatch_gl46_slots);
    fill_offers_end();
    gl_first_fetch = 0;
    return fetch_WGL_FUNCS(gl_name, glu_name, force, refetch, verbose);
}

TAVORO_EXPORT int fetch_WGL_FUNCS(const char *gl_name, const char *glu_name, int force, int refetch, int verbose)
{
    if (!refetch) {
        if (force)
            wgl_first_fetch = 1;
        else if (!wgl_first_fetch)
            return 0;
        // Does nothing when reached through fetch_GL_FUNCS, which has loaded the library by then;
        // it serves direct calls.
        if (!loader_gl_loaded())
            loadGLLibrary(gl_name, glu_name, verbose);
        if (!loader_gl_loaded())
            return 0;
    }
    fill(dispatch_wgl_slots, gl_name, glu_name, verbose);
    wgl_first_fetch = 0;
    return 1;
}

}  // extern "C"

void fetch_reset(void)
{
    gl_first_fetch = 1;
    wgl_first_fetch = 1;
}
