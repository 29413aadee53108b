// WGL over EGL: desktop GL compatibility contexts, current per thread.
//
// A memory DC renders into a pbuffer of its bitmap's size.  What GL drew
// reaches the DIB bits when the context lets go of the DC (wglMakeCurrent
// with another DC or context or NULL, wglDeleteContext of the current
// context) and at SwapBuffers on the DC; the bits are not read back into GL,
// so writes to them between passes do not show in GL.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/gl_constants.h"
#include "platform/gltypes.h"
#include "platform/providers.h"
#include "platform/platform_internal.h"

namespace {
// Implements the WGL context calls on EGL. wglCreateContext picks a config for the DC's pixel
// format; wglMakeCurrent releases what the thread holds, and make_current then checks the format,
// gets a surface from surface_of, binds and records the pair. release_current is the counterpart
// and delivers the drawing before it unbinds. current_rc and current_dc are set and cleared
// together and must agree with rc->current and rc->owner, which calls from other threads check.
// The helpers expect the platform lock to be held by the exported call that uses them.
thread_local HGLRC current_rc;
thread_local HDC current_dc;

typedef const GLubyte *(*GetStringFn)(GLenum);
typedef const GLubyte *(*GetStringiFn)(GLenum, GLuint);
typedef void (*GetIntegervFn)(GLenum, GLint *);
typedef GLboolean (*IsFn)(GLuint);

EglDisplay *display_of(HDC dc)
{
    return platform_display_of(dc);
}

const PixelFormat *format_of(HDC dc)
{
    // Formats count from 1, so format 3 is element 2; 0, meaning none set, and numbers past the
    // list give null.
    int n = platform_dc_format(dc);
    const std::vector<PixelFormat> &formats = platform_formats_of(dc);
    return n >= 1 && n <= int(formats.size()) ? &formats[size_t(n - 1)] : nullptr;
}

EGLContext create_context(const EglApi *egl, EglDisplay *d, EGLConfig config, EGLContext share,
                          const std::vector<EGLint> &attribs)
{
    static const EGLint compat[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                    EGL_NONE};
    if (!egl->BindAPI(EGL_OPENGL_API)) {
        platform_egl_error("eglBindAPI(EGL_OPENGL_API)");
        return EGL_NO_CONTEXT;
    }
    // Attributes asked for are given as asked: no fallback to another context.
    if (!attribs.empty()) {
        EGLContext ctx = egl->CreateContext(d->dpy, config, share, attribs.data());
        if (ctx == EGL_NO_CONTEXT)
            platform_egl_error("eglCreateContext");
        return ctx;
    }
    EGLContext ctx = egl->CreateContext(d->dpy, config, share, compat);
    if (ctx == EGL_NO_CONTEXT)
        ctx = egl->CreateContext(d->dpy, config, share, nullptr);
    if (ctx == EGL_NO_CONTEXT)
        platform_egl_error("eglCreateContext");
    return ctx;
}

// The surface GL draws to through a DC, made when first needed.
bool surface_of(HDC dc, HGLRC rc, EGLSurface *out)
{
    const EglApi *egl = platform_egl();
    *out = EGL_NO_SURFACE;
    if (dc->kind == DcKind::Memory) {
        PlatformBitmap *b = dc->bitmap;
        if (!b || (b->bits != 16 && b->bits != 24 && b->bits != 32)) {
            platform_set_error(PLATFORM_ERROR_INVALID_PARAMETER,
                               "wglMakeCurrent: the memory DC has no 16, 24 or 32-bit DIB section selected.");
            return false;
        }
        if (dc->pbuffer && (dc->pbuffer_w != b->width || dc->pbuffer_h != b->height)) {
            egl->DestroySurface(rc->egl->dpy, dc->pbuffer);
            dc->pbuffer = EGL_NO_SURFACE;
        }
        if (!dc->pbuffer) {
            const EGLint size[] = {EGL_WIDTH, b->width, EGL_HEIGHT, b->height, EGL_NONE};
            dc->pbuffer = egl->CreatePbufferSurface(rc->egl->dpy, rc->config, size);
            if (!dc->pbuffer) {
                platform_egl_error("eglCreatePbufferSurface");
                return false;
            }
            dc->pbuffer_w = b->width;
            dc->pbuffer_h = b->height;
        }
        *out = dc->pbuffer;
        return true;
    }
    if (dc->kind != DcKind::Window)
        return true;  // screen and display DCs: a context with no surface
    WindowRecord *w = dc->window;
    if (!w->surface) {
        if (!platform_x_window_exists(w->x, w->drawable))
            return false;
        const PixelFormat *f = format_of(dc);
        EGLConfig config = platform_format_config(*f, rc->egl, w->visual);
        platform_x_trap_begin(w->x);
        w->egl = rc->egl;
        const EGLAttrib srgb[] = {EGL_GL_COLORSPACE, EGL_GL_COLORSPACE_SRGB, EGL_NONE};
        w->surface = config ? egl->CreatePlatformWindowSurface(rc->egl->dpy, config, &w->drawable,
                                                               f->srgb ? srgb : nullptr)
                            : EGL_NO_SURFACE;
        if (!w->surface)
            platform_egl_error("eglCreatePlatformWindowSurface");
        bool x_ok = platform_x_trap_end();
        if (w->surface && !x_ok) {
            egl->DestroySurface(rc->egl->dpy, w->surface);
            w->surface = EGL_NO_SURFACE;
        }
        if (!w->surface)
            return false;
        // Mesa's X11 surfaces accept EGL_SINGLE_BUFFER but show nothing at
        // glFlush.  Single-buffered formats draw to a back buffer whose
        // content is kept and shown when the context lets go of the window
        // and at SwapBuffers.
        w->present_on_release = !f->doublebuffer;
        if (w->present_on_release)
            egl->SurfaceAttrib(rc->egl->dpy, w->surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED);
    }
    if (w->egl != rc->egl) {
        platform_set_error(PLATFORM_ERROR_INVALID_PIXEL_FORMAT,
                           "wglMakeCurrent: the window's surface belongs to another EGL display.");
        return false;
    }
    *out = w->surface;
    return true;
}

bool present(WindowRecord *w)
{
    platform_x_trap_begin(w->x);
    bool ok = platform_egl()->SwapBuffers(w->egl->dpy, w->surface);
    if (!ok)
        platform_egl_error("eglSwapBuffers");
    // platform_x_trap_end stands first so that a failed swap cannot short-circuit it and leave the
    // trap open.
    return platform_x_trap_end() && ok;
}

// Lets go of the calling thread's context, bringing its drawing to the DC.
void release_current()
{
    HGLRC rc = current_rc;
    HDC dc = current_dc;
    if (!rc)
        return;
    if (dc->kind == DcKind::Memory)
        platform_dib_copy_out(dc, rc->major, rc->core);
    else if (dc->kind == DcKind::Window && dc->window->present_on_release)
        present(dc->window);
    const EglApi *egl = platform_egl();
    if (dc->kind == DcKind::Window)
        platform_x_trap_begin(dc->window->x);
    egl->MakeCurrent(rc->egl->dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (dc->kind == DcKind::Window)
        platform_x_trap_end();
    rc->current = false;
    rc->dc = nullptr;
    current_rc = nullptr;
    current_dc = nullptr;
    platform_dc_unref(dc);
}

void read_info(HGLRC rc)
{
    rc->info_read = true;
    rc->major = rc->minor = 0;
    rc->extensions = " ";
    auto get_string = platform_symbol_cast<GetStringFn>(platform_gl_proc("glGetString"));
    if (!get_string)
        return;
    const char *version = reinterpret_cast<const char *>(get_string(GL_VERSION));
    if (version)
        sscanf(version, "%d.%d", &rc->major, &rc->minor);
    auto get_stringi = platform_symbol_cast<GetStringiFn>(platform_gl_proc("glGetStringi"));
    auto get_integerv = platform_symbol_cast<GetIntegervFn>(platform_gl_proc("glGetIntegerv"));
    if (get_integerv && rc->major * 10 + rc->minor >= 32) {
        GLint mask = 0;
        get_integerv(GL_CONTEXT_PROFILE_MASK, &mask);
        rc->core = (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    }
    // A core profile and a forward-compatible 3.x context refuse
    // GL_EXTENSIONS in glGetString with an error the program would find:
    // from 3.0 on the indexed list, which every such context has, is read.
    const bool indexed = rc->major >= 3 && get_stringi && get_integerv;
    const char *ext = indexed ? nullptr : reinterpret_cast<const char *>(get_string(GL_EXTENSIONS));
    if (ext) {
        rc->extensions += ext;
        rc->extensions += " ";
        return;
    }
    GLint n = 0;
    if (indexed)
        get_integerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; i++)
        if (const GLubyte *e = get_stringi(GL_EXTENSIONS, GLuint(i)))
            rc->extensions += std::string(reinterpret_cast<const char *>(e)) + " ";
}

bool make_current(HDC dc, HGLRC rc)
{
    const EglApi *egl = platform_egl();
    const PixelFormat *f = format_of(dc);
    // Configs are compared, not format numbers. The double-buffered and single-buffered twins of a
    // format carry the same config, so they count as equal here.
    if (!f || f->config != rc->format_key) {
        platform_set_error(PLATFORM_ERROR_INVALID_PIXEL_FORMAT,
                           "wglMakeCurrent: the DC's pixel format is not the context's.");
        return false;
    }
    EGLSurface surface;
    if (!surface_of(dc, rc, &surface))
        return false;
    if (!egl->BindAPI(EGL_OPENGL_API)) {
        platform_egl_error("eglBindAPI(EGL_OPENGL_API)");
        return false;
    }
    if (dc->kind == DcKind::Window)
        platform_x_trap_begin(dc->window->x);
    bool ok = egl->MakeCurrent(rc->egl->dpy, surface, surface, rc->ctx);
    if (!ok)
        platform_egl_error("eglMakeCurrent");
    // The trap is closed whether or not the bind worked, so its call stands before ok. An X error
    // after a successful bind undoes that bind, since nothing has been recorded yet.
    if (dc->kind == DcKind::Window && !platform_x_trap_end() && ok) {
        egl->MakeCurrent(rc->egl->dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        ok = false;
    }
    if (!ok)
        return false;
    rc->current = true;
    rc->ever_current = true;
    rc->owner = std::this_thread::get_id();
    rc->dc = dc;
    platform_dc_ref(dc);
    // The context keeps a reference to the last window it was current on. release_current leaves
    // it in place, a DC without a window does not change it, and wglDeleteContext drops it.
    if (dc->window != rc->window && dc->window) {
        if (rc->window)
            platform_window_unref(rc->window);
        rc->window = dc->window;
        rc->window->refs++;
    }
    current_rc = rc;
    current_dc = dc;
    // GL answers these queries only for a current context, so they wait until the first successful
    // bind.
    if (!rc->info_read)
        read_info(rc);
    return true;
}

// Whether a context already holds display lists, textures, buffers or
// programs.  GL cannot list its objects; names are handed out from 1 up, so
// the lowest names tell.  The context is current on the calling thread.
bool holds_objects(HGLRC rc)
{
    static const char *const probes[] = {"glIsList", "glIsTexture", "glIsBuffer", "glIsProgram", "glIsProgramARB"};
    for (const char *name : probes) {
        // A lookup may return a pointer even for a function the context lacks, so each later
        // function is tried only from the version or extension that brings it. Version 1.4 gives
        // 14 and skips glIsBuffer; 1.5 gives 15 and tries it.
        if (!strcmp(name, "glIsBuffer") && rc->major * 10 + rc->minor < 15)
            continue;
        if (!strcmp(name, "glIsProgram") && rc->major < 2)
            continue;
        if (!strcmp(name, "glIsProgramARB") && !strstr(rc->extensions.c_str(), " GL_ARB_vertex_program "))
            continue;
        IsFn is = platform_symbol_cast<IsFn>(platform_gl_proc(name));
        for (GLuint n = 1; is && n <= 64; n++)
            if (is(n))
                return true;
    }
    return false;
}

bool offered(HGLRC rc, const char *providers)
{
    // The providers are separated by spaces, and one that holds is enough. A "-" token counts for
    // nothing, so a list of only those gives false.
    const char *p = providers;
    while (*p) {
        while (*p == ' ')
            p++;
        const char *end = p;
        while (*end && *end != ' ')
            end++;
        std::string token(p, size_t(end - p));
        p = end;
        if (token.empty() || token == "-")
            continue;
        int major = 0, minor = 0;
        // GL_VERSION_2_0 holds for a 2.1 or 3.0 context but not for 1.5. Any other token is looked
        // up as an extension name.
        if (sscanf(token.c_str(), "GL_VERSION_%d_%d", &major, &minor) == 2) {
            if (rc->major > major || (rc->major == major && rc->minor >= minor))
                return true;
        } else if (rc->extensions.find(" " + token + " ") != std::string::npos) {
            return true;
        }
    }
    return false;
}
}  // namespace

EglDisplay *platform_display_of(HDC dc)
{
    return dc->kind == DcKind::Window ? platform_egl_x11(dc->window->x) : platform_egl_surfaceless();
}

EGLContext platform_create_egl_context(EglDisplay *d, EGLConfig config, EGLContext share,
                                       const std::vector<EGLint> &attribs)
{
    const EglApi *egl = platform_egl();
    return egl ? create_context(egl, d, config, share, attribs) : EGL_NO_CONTEXT;
}

HGLRC platform_current_rc()
{
    return current_rc;
}

HDC platform_current_dc()
{
    return current_dc;
}

HGLRC platform_create_rc(HDC dc, HGLRC share, const std::vector<EGLint> &attribs, const char *who)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    const EglApi *egl = platform_egl();
    if (!egl)
        return nullptr;
    if (!platform_dc_valid(dc)) {
        platform_set_error(PLATFORM_ERROR_DC_NOT_FOUND, "Invalid device context (DC) handle.");
        return nullptr;
    }
    const PixelFormat *f = format_of(dc);
    if (!f) {
        platform_set_errorf(PLATFORM_ERROR_INVALID_PIXEL_FORMAT, "%s: the DC has no pixel format.", who);
        return nullptr;
    }
    EglDisplay *d = display_of(dc);
    if (!d)
        return nullptr;
    if (share && !platform_rc_valid(share)) {
        platform_set_errorf(PLATFORM_ERROR_INVALID_HANDLE, "%s: invalid share context handle.", who);
        return nullptr;
    }
    if (share && share->egl != d) {
        platform_set_errorf(PLATFORM_ERROR_INVALID_PARAMETER,
                            "%s: EGL cannot share between a window's X display and the surfaceless display.", who);
        return nullptr;
    }
    EGLConfig config = platform_format_config(*f, d, dc->window ? dc->window->visual : 0);
    if (!config) {
        platform_set_errorf(PLATFORM_ERROR_INVALID_PIXEL_FORMAT, "%s: the X display has no config for the pixel format.",
                            who);
        return nullptr;
    }
    EGLContext ctx = create_context(egl, d, config, share ? share->ctx : EGL_NO_CONTEXT, attribs);
    if (ctx == EGL_NO_CONTEXT)
        return nullptr;
    auto *rc = new PlatformGLRC{};
    rc->egl = d;
    rc->config = config;
    rc->ctx = ctx;
    rc->format = platform_dc_format(dc);
    rc->format_key = f->config;
    rc->attribs = attribs;
    platform_rc_register(rc, true);
    return rc;
}

HGLRC wglCreateContext(HDC dc)
{
    return platform_create_rc(dc, nullptr, {}, "wglCreateContext");
}

HGLRC wglCreateLayerContext(HDC dc, int layer)
{
    if (layer != 0) {
        platform_set_error(PLATFORM_ERROR_INVALID_PARAMETER, "wglCreateLayerContext: there are no overlay planes.");
        return nullptr;
    }
    return wglCreateContext(dc);
}

BOOL wglDeleteContext(HGLRC rc)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (!platform_rc_valid(rc)) {
        platform_set_error(PLATFORM_ERROR_INVALID_HANDLE, "The handle is invalid.");
        return FALSE;
    }
    // Releasing first brings the drawing to the DC and clears rc->current, so the test that
    // follows catches only a context current on another thread.
    if (rc == current_rc)
        release_current();
    if (rc->current) {
        platform_set_error(PLATFORM_ERROR_BUSY, "wglDeleteContext: the context is current on another thread.");
        return FALSE;
    }
    platform_egl()->DestroyContext(rc->egl->dpy, rc->ctx);
    if (rc->window)
        platform_window_unref(rc->window);
    // Unregistered before the delete, so the handle stops being valid before its memory can be
    // reused.
    platform_rc_register(rc, false);
    delete rc;
    return TRUE;
}

BOOL wglMakeCurrent(HDC dc, HGLRC rc)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    // The DC is not looked at when rc is null, and the call succeeds even if nothing was current.
    if (!rc) {
        release_current();
        return TRUE;
    }
    if (!platform_rc_valid(rc)) {
        platform_set_error(PLATFORM_ERROR_INVALID_HANDLE, "wglMakeCurrent: invalid context handle.");
        release_current();
        return FALSE;
    }
    if (!platform_dc_valid(dc)) {
        platform_set_error(PLATFORM_ERROR_DC_NOT_FOUND, "Invalid device context (DC) handle.");
        release_current();
        return FALSE;
    }
    if (rc->current && rc->owner != std::this_thread::get_id()) {
        platform_set_error(PLATFORM_ERROR_BUSY, "wglMakeCurrent: the context is current on another thread.");
        release_current();
        return FALSE;
    }
    // Repeating the current pair does not go through release_current, so it neither copies to the
    // DIB nor presents the window.
    if (rc == current_rc && dc == current_dc)
        return TRUE;
    // As on Windows, a failed call leaves the thread with no current context.
    release_current();
    return make_current(dc, rc);
}

HGLRC wglGetCurrentContext(void)
{
    return current_rc;
}

HDC wglGetCurrentDC(void)
{
    return current_dc;
}

BOOL wglShareLists(HGLRC share, HGLRC rc)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    const EglApi *egl = platform_egl();
    if (!platform_rc_valid(share) || !platform_rc_valid(rc)) {
        platform_set_error(PLATFORM_ERROR_INVALID_HANDLE, "wglShareLists: invalid context handle.");
        return FALSE;
    }
    if (share == rc)
        return TRUE;
    if (share->egl != rc->egl) {
        platform_set_error(PLATFORM_ERROR_INVALID_PARAMETER,
                           "wglShareLists: EGL cannot share between a window's X display and the surfaceless display.");
        return FALSE;
    }
    if (rc->current && rc->owner != std::this_thread::get_id()) {
        platform_set_error(PLATFORM_ERROR_BUSY, "wglShareLists: the context is current on another thread.");
        return FALSE;
    }
    // EGL shares only at creation: the still-empty context is made again in
    // the share group, under the same handle.
    bool objects = false;
    if (rc->ever_current) {
        if (rc == current_rc) {
            objects = holds_objects(rc);
        } else {
            HGLRC was_rc = current_rc;
            HDC was_dc = current_dc;
            EGLSurface was_surface = EGL_NO_SURFACE;
            if (was_rc)
                surface_of(was_dc, was_rc, &was_surface);
            egl->BindAPI(EGL_OPENGL_API);
            if (egl->MakeCurrent(rc->egl->dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, rc->ctx))
                objects = holds_objects(rc);
            else
                objects = true;  // cannot look: refuse rather than lose its objects
            if (was_rc)
                egl->MakeCurrent(was_rc->egl->dpy, was_surface, was_surface, was_rc->ctx);
            else
                egl->MakeCurrent(rc->egl->dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
    }
    if (objects) {
        platform_set_error(PLATFORM_ERROR_BUSY,
                           "wglShareLists: the context already holds display lists or other objects.");
        return FALSE;
    }
    EGLContext fresh = create_context(egl, rc->egl, rc->config, share->ctx, rc->attribs);
    if (fresh == EGL_NO_CONTEXT)
        return FALSE;
    if (rc == current_rc) {
        EGLSurface surface = EGL_NO_SURFACE;
        if (!surface_of(current_dc, rc, &surface) || !egl->MakeCurrent(rc->egl->dpy, surface, surface, fresh)) {
            platform_egl_error("eglMakeCurrent (shared context)");
            egl->DestroyContext(rc->egl->dpy, fresh);
            return FALSE;
        }
    }
    egl->DestroyContext(rc->egl->dpy, rc->ctx);
    rc->ctx = fresh;
    return TRUE;
}

BOOL wglCopyContext(HGLRC, HGLRC, UINT)
{
    // EGL has no way to copy state between contexts.
    platform_set_error(PLATFORM_ERROR_CALL_NOT_IMPLEMENTED, "wglCopyContext: EGL cannot copy context state.");
    return FALSE;
}

PROC wglGetProcAddress(LPCSTR name)
{
    // This layer's own WGL extensions need no driver: found with or without a context.
    if (void *own = platform_wgl_arb_entry(name))
        return platform_symbol_cast<PROC>(own);
    HGLRC rc = current_rc;
    if (!rc || !name)
        return nullptr;
    const char *providers = catalogue_providers_of(name);
    if (!providers || !offered(rc, providers))
        return nullptr;
    return platform_symbol_cast<PROC>(platform_gl_proc(name));
}

void *wglAllocateMemoryNV(int, float, float, float)
{
    // No driver memory here (GL_NV_vertex_array_range is not offered); callers fall back to their own.
    platform_set_error(PLATFORM_ERROR_NOT_ENOUGH_MEMORY, "wglAllocateMemoryNV: no vertex array range memory.");
    return nullptr;
}

// Does nothing, as wglAllocateMemoryNV hands out no memory.
void wglFreeMemoryNV(void *)
{
}

BOOL SwapBuffers(HDC dc)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (!platform_dc_valid(dc)) {
        platform_set_error(PLATFORM_ERROR_DC_NOT_FOUND, "Invalid device context (DC) handle.");
        return FALSE;
    }
    if (dc != current_dc) {
        platform_set_error(PLATFORM_ERROR_INVALID_PARAMETER,
                           "SwapBuffers: no context of the calling thread is current on the DC.");
        return FALSE;
    }
    switch (dc->kind) {
    case DcKind::Memory: platform_dib_copy_out(dc, current_rc->major, current_rc->core); return TRUE;
    case DcKind::Window: return present(dc->window);
    default: platform_symbol_cast<void (*)()>(platform_gl_proc("glFlush"))(); return TRUE;
    }
}
