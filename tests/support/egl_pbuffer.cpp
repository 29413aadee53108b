/*
 * Builds a display, a pbuffer surface and a context in turn and makes them current, recording them
 * in the caller's EglPbuffer. The close function also cleans up after a half-finished open,
 * telling by the EGL_NO_ values what exists.
 */
#include "support/egl_pbuffer.h"

#include <EGL/eglext.h>

bool egl_pbuffer_open(EglPbuffer *p, int width, int height)
{
    *p = EglPbuffer();
    auto get_platform_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!get_platform_display)
        return false;
    EGLDisplay display = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        return false;
    const EGLint config_attribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                    EGL_DEPTH_SIZE, 16, EGL_NONE};
    EGLConfig config;
    EGLint n = 0;
    if (!eglChooseConfig(display, config_attribs, &config, 1, &n) || n < 1)
        return false;
    const EGLint surface_attribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    // Stored only now, so an earlier failure leaves the struct empty and a later close does
    // nothing.
    p->display = display;
    p->surface = eglCreatePbufferSurface(display, config, surface_attribs);
    // EGL's default API is OpenGL ES, so desktop GL has to be bound before the context is created.
    eglBindAPI(EGL_OPENGL_API);
    p->context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (p->surface == EGL_NO_SURFACE || p->context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, p->surface, p->surface, p->context)) {
        egl_pbuffer_close(p);
        return false;
    }
    return true;
}

void egl_pbuffer_close(EglPbuffer *p)
{
    if (p->display == EGL_NO_DISPLAY)
        return;
    // EGL puts off destroying a context or surface that is still current, so both are let go
    // first.
    eglMakeCurrent(p->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (p->context != EGL_NO_CONTEXT)
        eglDestroyContext(p->display, p->context);
    if (p->surface != EGL_NO_SURFACE)
        eglDestroySurface(p->display, p->surface);
    *p = EglPbuffer();
}
