// A headless desktop GL context on Mesa's surfaceless EGL platform with an
// RGBA8 pbuffer, shared by the native tests and the benchmark.
#pragma once

#include <EGL/egl.h>

struct EglPbuffer {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
};

// Makes a width x height context current on this thread; false, with
// nothing left behind, when EGL cannot.
bool egl_pbuffer_open(EglPbuffer *p, int width, int height);
// Releases and destroys what open made; a closed or failed one is left alone.
void egl_pbuffer_close(EglPbuffer *p);
