// The natives of tavoro.GLContext that fill and test the dispatch tables
// (glcontext_fetch.cpp), for native callers and the tests. JNI_OnLoad and
// JNI_OnUnload are declared by jni.h.
#pragma once

#include <jni.h>

extern "C" {
JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoFetchGLFunctions0(JNIEnv *, jclass, jstring, jstring, jboolean,
                                                                     jboolean, jboolean);
JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoTestGLProc0(JNIEnv *, jclass, jstring, jboolean);
}
