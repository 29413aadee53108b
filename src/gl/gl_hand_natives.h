// The natives gl/ writes by hand, for native callers and the tests: GL46's
// debug-output setters (debug_output.cpp), the direct-buffer address of
// tavoro.DirectBuffers (gl46_args.cpp) and GLContext's current context
// (current_context.cpp). The generated natives are declared in
// gl/generated/gl_natives_decl.h and gl/generated/gl46_natives_decl.h.
#pragma once

#include <jni.h>

extern "C" {
JNIEXPORT void JNICALL Java_tavoro_GL46_glDebugMessageCallback(JNIEnv *, jobject, jobject);
JNIEXPORT void JNICALL Java_tavoro_GL46_glDebugMessageCallbackARB(JNIEnv *, jobject, jobject);
JNIEXPORT void JNICALL Java_tavoro_GL46_glDebugMessageCallbackKHR(JNIEnv *, jobject, jobject);
JNIEXPORT jlong JNICALL Java_tavoro_DirectBuffers_address0(JNIEnv *, jclass, jobject);
JNIEXPORT jlong JNICALL Java_tavoro_GLContext_tvoGetCurrentContext(JNIEnv *, jclass);
}
