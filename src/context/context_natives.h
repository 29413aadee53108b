// The natives of tavoro.GLContext that context/ defines (glcontext_natives,
// jawt_holder, readback) and of the drawable factory (visual_queries), for
// native callers and the tests.
#pragma once

#include <jni.h>

extern "C" {
// JAWT.
JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_loadJAWT0(JNIEnv *, jobject, jstring);
JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_useJAWT(JNIEnv *, jobject);
JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_hasJAWTSurfaceChanged(JNIEnv *, jobject, jlong);
JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_lockJAWT(JNIEnv *, jobject, jobject, jlong, jboolean);
JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_unlockJAWT(JNIEnv *, jobject, jlong, jboolean);

// The context's life.
JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_openOpenGLNative(JNIEnv *, jobject, jobject);
JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoMakeCurrentNative(JNIEnv *, jobject, jobject, jlong, jlong,
                                                                      jlong);
JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoFreeNative(JNIEnv *, jobject, jobject, jlong, jlong, jlong);
JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoSwapNative(JNIEnv *, jobject, jlong, jlong, jlong, jboolean);
JNIEXPORT void JNICALL Java_tavoro_GLContext_tvoResizeNative(JNIEnv *, jobject, jint, jint);
JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoDestroyNative(JNIEnv *, jobject, jobject);
JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoSwapIntervalNative(JNIEnv *, jobject, jlong, jlong, jint);
JNIEXPORT jint JNICALL Java_tavoro_GLContext_tvoResetStatusNative(JNIEnv *, jobject, jlong);
JNIEXPORT jstring JNICALL Java_tavoro_GLContext_tvoGetNativeLibVersionNative(JNIEnv *, jobject);
JNIEXPORT jstring JNICALL Java_tavoro_GLContext_tvoGetNativeLibVendorNative(JNIEnv *, jobject);
JNIEXPORT jboolean JNICALL Java_tavoro_GLContext_tvoCheckGLTypesNative(JNIEnv *, jobject);

// Readback into AWT arrays.
JNIEXPORT void JNICALL Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3B(JNIEnv *, jobject, jint, jint, jint,
                                                                              jint, jint, jint, jint, jint, jint,
                                                                              jint, jbyteArray);
JNIEXPORT void JNICALL Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3S(JNIEnv *, jobject, jint, jint, jint,
                                                                              jint, jint, jint, jint, jint, jint,
                                                                              jint, jshortArray);
JNIEXPORT void JNICALL Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3I(JNIEnv *, jobject, jint, jint, jint,
                                                                              jint, jint, jint, jint, jint, jint,
                                                                              jint, jintArray);

// Visual queries of the drawable factory (the second int is the pixel format).
JNIEXPORT jboolean JNICALL Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualSupportsOpenGL(
    JNIEnv *, jobject, jint, jint);
JNIEXPORT jboolean JNICALL Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualDoubleBuffered(
    JNIEnv *, jobject, jint, jint);
JNIEXPORT jboolean JNICALL Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualStereo(
    JNIEnv *, jobject, jint, jint);
JNIEXPORT jboolean JNICALL Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualTrueColor(
    JNIEnv *, jobject, jint, jint);
JNIEXPORT jint JNICALL Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualDepthBits(
    JNIEnv *, jobject, jint, jint);
JNIEXPORT jint JNICALL Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualStencilBits(
    JNIEnv *, jobject, jint, jint);
JNIEXPORT jint JNICALL Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualColorBits(
    JNIEnv *, jobject, jint, jint);
JNIEXPORT jint JNICALL Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualColorShiftBits(
    JNIEnv *, jobject, jint, jint);
JNIEXPORT jint JNICALL Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualAlphaBits(
    JNIEnv *, jobject, jint, jint);
JNIEXPORT jint JNICALL Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualAccumBits(
    JNIEnv *, jobject, jint, jint);
}
