// libEGL loaded at run time, and the EGL displays of this layer: the
// surfaceless one for screen, display and memory DCs (no X server needed) and
// one per X connection for window DCs.
#include <stdio.h>
#include <stdlib.h>

#include "platform/platform_internal.h"

namespace {
// Filled once by load(). Callers get its address from platform_egl(), which stays valid because
// the object is static.
EglApi api;
// Set before loading, so a failed attempt is remembered and not repeated.
bool api_tried;
bool api_ok;
EglDisplay surfaceless{EGL_NO_DISPLAY, nullptr};
bool surfaceless_tried;
// Holds pointers so that a display keeps its address when the vector grows; window records refer
// to displays this way. Entries are not removed.
std::vector<EglDisplay *> x_displays;

const char *egl_error_name(EGLint e)
{
    switch (e) {
    case EGL_SUCCESS: return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_CURRENT_SURFACE: return "EGL_BAD_CURRENT_SURFACE";
    case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_NATIVE_PIXMAP: return "EGL_BAD_NATIVE_PIXMAP";
    case EGL_BAD_NATIVE_WINDOW: return "EGL_BAD_NATIVE_WINDOW";
    case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
    case EGL_CONTEXT_LOST: return "EGL_CONTEXT_LOST";
    default: return "unknown EGL error";
    }
}

// Maps EGL errors to the error codes that callers of the Windows-style functions expect. Several
// EGL errors share one code, so the exact name survives only in the message text.
DWORD win32_code(EGLint e)
{
    switch (e) {
    case EGL_BAD_ALLOC: return PLATFORM_ERROR_NOT_ENOUGH_MEMORY;
    case EGL_BAD_ACCESS: return PLATFORM_ERROR_BUSY;
    case EGL_BAD_CONFIG:
    case EGL_BAD_MATCH: return PLATFORM_ERROR_INVALID_PIXEL_FORMAT;
    case EGL_BAD_NATIVE_WINDOW: return PLATFORM_ERROR_INVALID_WINDOW_HANDLE;
    case EGL_BAD_CONTEXT:
    case EGL_BAD_SURFACE:
    case EGL_BAD_DISPLAY: return PLATFORM_ERROR_INVALID_HANDLE;
    default: return PLATFORM_ERROR_INVALID_PARAMETER;
    }
}

bool load()
{
    static const char *const names[] = {"libEGL.so.1", "libEGL.so", nullptr};
    void *lib = platform_module_open(names);
    if (!lib) {
        platform_set_error(126, "EGL: cannot load libEGL.so.1");
        return false;
    }
    bool ok = platform_module_bind(lib, "eglGetProcAddress", api.GetProcAddress) &&
              platform_module_bind(lib, "eglGetError", api.GetError) &&
              platform_module_bind(lib, "eglInitialize", api.Initialize) &&
              platform_module_bind(lib, "eglQueryString", api.QueryString) &&
              platform_module_bind(lib, "eglGetConfigs", api.GetConfigs) &&
              platform_module_bind(lib, "eglGetConfigAttrib", api.GetConfigAttrib) &&
              platform_module_bind(lib, "eglBindAPI", api.BindAPI) &&
              platform_module_bind(lib, "eglCreateContext", api.CreateContext) &&
              platform_module_bind(lib, "eglDestroyContext", api.DestroyContext) &&
              platform_module_bind(lib, "eglMakeCurrent", api.MakeCurrent) &&
              platform_module_bind(lib, "eglGetCurrentContext", api.GetCurrentContext) &&
              platform_module_bind(lib, "eglCreatePbufferSurface", api.CreatePbufferSurface) &&
              platform_module_bind(lib, "eglDestroySurface", api.DestroySurface) &&
              platform_module_bind(lib, "eglSwapBuffers", api.SwapBuffers) &&
              platform_module_bind(lib, "eglSurfaceAttrib", api.SurfaceAttrib) &&
              platform_module_bind(lib, "eglQuerySurface", api.QuerySurface) &&
              platform_module_bind(lib, "eglSwapInterval", api.SwapInterval);
    // EGL 1.5 entries; Mesa has them, older libraries only the EXT forms.
    if (ok && !platform_module_bind(lib, "eglGetPlatformDisplay", api.GetPlatformDisplay)) {
        api.GetPlatformDisplay =
            platform_symbol_cast<PFNEGLGETPLATFORMDISPLAYPROC>(api.GetProcAddress("eglGetPlatformDisplayEXT"));
    }
    // The EXT form takes EGLint attributes; only the EGL 1.5 one is used.
    ok = ok && platform_module_bind(lib, "eglCreatePlatformWindowSurface", api.CreatePlatformWindowSurface);
    if (!ok || !api.GetPlatformDisplay || !api.CreatePlatformWindowSurface) {
        platform_set_error(127, "EGL: libEGL.so.1 lacks EGL 1.5 platform displays");
        return false;
    }
    return true;
}

// On failure dpy is set back to EGL_NO_DISPLAY, even if a display was obtained but could not be
// initialized. platform_egl_surfaceless tests for that value.
bool init_display(EglDisplay *d, EGLenum platform, void *native)
{
    d->dpy = api.GetPlatformDisplay(platform, native, nullptr);
    EGLint major = 0, minor = 0;
    if (d->dpy == EGL_NO_DISPLAY || !api.Initialize(d->dpy, &major, &minor)) {
        platform_egl_error(native ? "eglInitialize (X11 platform)" : "eglInitialize (surfaceless platform)");
        d->dpy = EGL_NO_DISPLAY;
        return false;
    }
    return true;
}
}  // namespace

const EglApi *platform_egl()
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (!api_tried) {
        api_tried = true;
        api_ok = load();
    }
    // The error is set on every call that fails, not only on the one that tried to load.
    if (!api_ok)
        platform_set_error(126, "EGL: cannot load libEGL.so.1 with EGL 1.5");
    return api_ok ? &api : nullptr;
}

void platform_egl_error(const char *call)
{
    // Without a loaded library GetError may be unset, so a fixed code takes its place. eglGetError
    // also resets the error, so it is read once and kept for both the code and the text.
    EGLint e = api_ok ? api.GetError() : EGL_NOT_INITIALIZED;
    platform_set_errorf(win32_code(e), "EGL: %s failed: %s (0x%04X)", call, egl_error_name(e), unsigned(e));
}

EglDisplay *platform_egl_surfaceless()
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (!platform_egl())
        return nullptr;
    // The display is opened at most once, and a failure is final. The environment variable has to
    // be set before that, while the library has not yet looked for it.
    if (!surfaceless_tried) {
        surfaceless_tried = true;
        // Mesa warns about a missing runtime dir on every display it opens.
        if (!getenv("XDG_RUNTIME_DIR"))
            setenv("XDG_RUNTIME_DIR", "/tmp", 0);
        // The device platform is tried only if the surfaceless one fails, and it reuses the same
        // object, which the first attempt left without a display.
        if (!init_display(&surfaceless, EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY))
            init_display(&surfaceless, EGL_PLATFORM_DEVICE_EXT, EGL_DEFAULT_DISPLAY);
    }
    if (surfaceless.dpy == EGL_NO_DISPLAY) {
        platform_set_error(PLATFORM_ERROR_NO_SYSTEM_RESOURCES, "EGL: no surfaceless or device display");
        return nullptr;
    }
    return &surfaceless;
}

// Gives one display for each X connection, compared by pointer. Unlike the surfaceless display, a
// failure is not remembered, so the next call tries again.
EglDisplay *platform_egl_x11(void *x_display)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (!x_display || !platform_egl())
        return nullptr;
    for (EglDisplay *d : x_displays)
        if (d->x == x_display)
            return d;
    auto *d = new EglDisplay{EGL_NO_DISPLAY, x_display};
    platform_x_trap_begin(x_display);
    bool ok = init_display(d, EGL_PLATFORM_X11_KHR, x_display);
    // A statement of its own, so the trap is ended even when init_display has failed. An X error
    // caught meanwhile counts as a failure too.
    if (!platform_x_trap_end())
        ok = false;
    if (!ok) {
        delete d;
        return nullptr;
    }
    x_displays.push_back(d);
    return d;
}

// Gives null when EGL cannot be loaded. A non-null result does not show that the current context
// supports the function.
void *platform_gl_proc(const char *name)
{
    const EglApi *egl = platform_egl();
    return egl ? reinterpret_cast<void *>(egl->GetProcAddress(name)) : nullptr;
}
