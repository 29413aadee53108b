// libX11 loaded at run time: the screen's colour depth and the trapping of X
// errors raised while this layer works on an X drawable.
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

#include "platform/platform_internal.h"

namespace {
struct XApi {
    decltype(&XInitThreads) InitThreads;
    decltype(&XOpenDisplay) OpenDisplay;
    decltype(&XCloseDisplay) CloseDisplay;
    decltype(&XListPixmapFormats) ListPixmapFormats;
    decltype(&XFree) Free;
    decltype(&XSetErrorHandler) SetErrorHandler;
    decltype(&XSync) Sync;
    decltype(&XGetErrorText) GetErrorText;
    decltype(&XGetWindowAttributes) GetWindowAttributes;
} x;
bool x_tried, x_ok;

const XApi *xlib()
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (!x_tried) {
        x_tried = true;
        static const char *const names[] = {"libX11.so.6", "libX11.so", nullptr};
        void *lib = platform_module_open(names);
        x_ok = lib && platform_module_bind(lib, "XInitThreads", x.InitThreads) &&
               platform_module_bind(lib, "XOpenDisplay", x.OpenDisplay) &&
               platform_module_bind(lib, "XCloseDisplay", x.CloseDisplay) &&
               platform_module_bind(lib, "XListPixmapFormats", x.ListPixmapFormats) &&
               platform_module_bind(lib, "XFree", x.Free) &&
               platform_module_bind(lib, "XSetErrorHandler", x.SetErrorHandler) &&
               platform_module_bind(lib, "XSync", x.Sync) &&
               platform_module_bind(lib, "XGetErrorText", x.GetErrorText) &&
               platform_module_bind(lib, "XGetWindowAttributes", x.GetWindowAttributes);
    }
    return x_ok ? &x : nullptr;
}

int bpp_of_depth(Display *d, int depth)
{
    int n = 0;
    XPixmapFormatValues *formats = x.ListPixmapFormats(d, &n);
    int bpp = 0;
    for (int i = 0; i < n; i++)
        if (formats[i].depth == depth)
            bpp = formats[i].bits_per_pixel;
    if (formats)
        x.Free(formats);
    return bpp ? bpp : (depth > 16 ? 32 : depth > 8 ? 16 : 8);
}

// Trapping: one handler for the process while any thread traps; errors of
// other threads go on to the handler that was there before (AWT's). Each span
// of a thread keeps the first error of the requests made in it outside the
// spans nested in it: errors arrive late, so the request's serial number says
// which span it belongs to.
struct TrapSpan {
    Display *display;
    unsigned long first_serial;
    bool trapped;
    PlatformXError first;
    char text[256];
};
const int kTrapSpans = 8;  // deeper spans share the last record
thread_local TrapSpan trap_spans[kTrapSpans];
thread_local int trap_depth;
int trapping_threads;
XErrorHandler previous_handler;

TrapSpan &current_span() { return trap_spans[(trap_depth < kTrapSpans ? trap_depth : kTrapSpans) - 1]; }

int on_x_error(Display *d, XErrorEvent *e)
{
    if (trap_depth > 0) {
        int i = (trap_depth < kTrapSpans ? trap_depth : kTrapSpans) - 1;
        while (i > 0 && (d != trap_spans[i].display || e->serial < trap_spans[i].first_serial))
            i--;
        TrapSpan &span = trap_spans[i];
        if (!span.trapped) {
            span.trapped = true;
            span.first = PlatformXError{e->error_code, e->request_code, e->minor_code};
            char name[128] = "";
            x.GetErrorText(d, e->error_code, name, sizeof name);
            snprintf(span.text, sizeof span.text, "X: %s (error %d, request %d.%d)", name, e->error_code,
                     e->request_code, e->minor_code);
        }
        return 0;
    }
    return previous_handler ? previous_handler(d, e) : 0;
}
}  // namespace

int platform_screen_bpp()
{
    static int cached;
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (cached)
        return cached;
    cached = 32;
    const char *name = getenv("DISPLAY");
    if (name && *name && xlib()) {
        // AWT wants a thread-safe Xlib; this may be the process's first Xlib call.
        x.InitThreads();
        if (Display *d = x.OpenDisplay(nullptr)) {
            cached = bpp_of_depth(d, DefaultDepth(d, DefaultScreen(d)));
            x.CloseDisplay(d);
        }
    }
    return cached;
}

int platform_x_bpp_of_depth(void *x_display, int depth)
{
    if (!x_display || !xlib())
        return depth > 16 ? 32 : depth;
    return bpp_of_depth(static_cast<Display *>(x_display), depth);
}

void platform_x_trap_begin(void *x_display)
{
    if (!x_display || !xlib())
        return;
    trap_depth++;
    TrapSpan &span = current_span();
    span.display = static_cast<Display *>(x_display);
    span.first_serial = NextRequest(span.display);
    span.trapped = false;
    if (trap_depth > 1)
        return;
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (trapping_threads++ == 0) {
        XErrorHandler before = x.SetErrorHandler(on_x_error);
        if (before != on_x_error)
            previous_handler = before;
    }
}

bool platform_x_trap_end(PlatformXError *first)
{
    if (trap_depth == 0)
        return true;
    TrapSpan &span = current_span();
    x.Sync(span.display, False);  // errors of the span's requests arrive before it ends
    TrapSpan done = span;
    if (--trap_depth == 0) {
        std::lock_guard<std::recursive_mutex> hold(platform_lock());
        if (--trapping_threads == 0) {
            XErrorHandler now = x.SetErrorHandler(previous_handler);
            if (now != on_x_error)  // someone installed theirs over ours: keep it
                x.SetErrorHandler(now);
        }
    }
    if (!done.trapped)
        return true;
    platform_set_error(PLATFORM_ERROR_INVALID_PARAMETER, done.text);
    if (first)
        *first = done.first;
    return false;
}

bool platform_x_window_exists(void *x_display, unsigned long drawable)
{
    if (!x_display || !xlib())
        return false;
    XWindowAttributes a;
    platform_x_trap_begin(x_display);
    Status ok = x.GetWindowAttributes(static_cast<Display *>(x_display), drawable, &a);
    bool clean = platform_x_trap_end();
    if (!ok && clean)
        platform_set_errorf(PLATFORM_ERROR_INVALID_WINDOW_HANDLE, "X: no window 0x%lx", drawable);
    return ok && clean;
}
