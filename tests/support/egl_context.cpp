/*
 * Ties a pbuffer context to the GL function tables: the context is made current first, and the
 * tables are filled only if that succeeded.
 */
#include "support/egl_context.h"

#include "loader/loader.h"
#include "support/egl_pbuffer.h"

struct EglContext {
    EglPbuffer pbuffer;
};

EglContext *egl_context_open(int width, int height)
{
    EglContext *c = new EglContext;
    if (!egl_pbuffer_open(&c->pbuffer, width, height)) {
        delete c;
        return nullptr;
    }
    fetch_GL_FUNCS(libGLName, libGLUName, 0, 0, 0);
    return c;
}

void egl_context_close(EglContext *c)
{
    if (!c)
        return;
    egl_pbuffer_close(&c->pbuffer);
    delete c;
}
