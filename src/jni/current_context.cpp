/*
 * Reads the WGL dispatch pointer once, then tests and calls that copy.
 */
#include "jni/current_context.h"

#include "loader/generated/dispatch.h"

void *current_gl_context()
{
    auto f = disp__wglGetCurrentContext;
    return f ? static_cast<void *>(f()) : nullptr;
}
