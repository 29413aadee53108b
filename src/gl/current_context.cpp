// GLContext.tvoGetCurrentContext: the calling thread's WGL context.
#include <jni.h>

#include "jni/current_context.h"
#include "jni/jni_handle.h"

extern "C" JNIEXPORT jlong JNICALL Java_tavoro_GLContext_tvoGetCurrentContext(JNIEnv *, jclass)
{
    return jni_handle(current_gl_context());
}
