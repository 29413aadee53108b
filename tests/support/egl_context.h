// A headless desktop GL context (EGL surfaceless platform, pbuffer) for
// tests that render with the machine's GL before the library's own contexts.
#pragma once

struct EglContext;

// Makes a width x height RGBA8 pbuffer context current on this thread and
// fills the dispatch tables from the machine's GL and GLU libraries.
EglContext *egl_context_open(int width, int height);
void egl_context_close(EglContext *c);
