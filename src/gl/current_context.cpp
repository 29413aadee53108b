// GLContext.tvoGetCurrentContext: the calling thread's WGL context.
#include <jni.h>
#include <stdint.h>

#include "loader/generated/dispatch.h"

extern "C" JNIEXPORT jlong JNICALL Java_tavoro_GLContext_tvoGetCurrentContext(JNIEnv *, jclass)
{
    auto f = disp__wglGetCurrentContext;
    return f ? static_cast<jlong>(reinterpret_cast<intptr_t>(f())) : 0;
}
