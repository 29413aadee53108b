// The natives of tavoro.utils.glf.GLFFuncJNI (glf_jni.cpp), for native
// callers and the tests.
#pragma once

#include <jni.h>

extern "C" {
JNIEXPORT jstring JNICALL Java_tavoro_utils_glf_GLFFuncJNI_getNativeVendor(JNIEnv *, jclass);
JNIEXPORT jstring JNICALL Java_tavoro_utils_glf_GLFFuncJNI_getNativeVersion(JNIEnv *, jclass);
JNIEXPORT jint JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfBeginBFont(JNIEnv *, jclass, jint);
JNIEXPORT jboolean JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfBitmapGetStringCentering(JNIEnv *, jclass);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfBitmapStringCentering(JNIEnv *, jclass, jboolean);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfClose(JNIEnv *, jclass);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfConsoleClear(JNIEnv *, jclass);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfConsoleDraw(JNIEnv *, jclass);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDisable(JNIEnv *, jclass, jint);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDraw3DSolidString(JNIEnv *, jclass, jstring);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDraw3DSolidStringF(JNIEnv *, jclass, jint, jstring);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDraw3DSolidSymbol(JNIEnv *, jclass, jchar);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDraw3DSolidSymbolF(JNIEnv *, jclass, jint, jchar);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDraw3DWiredString(JNIEnv *, jclass, jstring);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDraw3DWiredStringF(JNIEnv *, jclass, jint, jstring);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDraw3DWiredSymbol(JNIEnv *, jclass, jchar);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDraw3DWiredSymbolF(JNIEnv *, jclass, jint, jchar);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDrawBMaskString(JNIEnv *, jclass, jstring);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDrawBMaskSymbol(JNIEnv *, jclass, jchar);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDrawBString(JNIEnv *, jclass, jstring);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDrawBSymbol(JNIEnv *, jclass, jchar);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDrawSolidString(JNIEnv *, jclass, jstring);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDrawSolidStringF(JNIEnv *, jclass, jint, jstring);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDrawSolidSymbol(JNIEnv *, jclass, jchar);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDrawSolidSymbolF(JNIEnv *, jclass, jint, jchar);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDrawWiredString(JNIEnv *, jclass, jstring);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDrawWiredStringF(JNIEnv *, jclass, jint, jstring);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDrawWiredSymbol(JNIEnv *, jclass, jchar);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfDrawWiredSymbolF(JNIEnv *, jclass, jint, jchar);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfEnable(JNIEnv *, jclass, jint);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfEndBFont(JNIEnv *, jclass);
JNIEXPORT jint JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfGetCurrentBFont(JNIEnv *, jclass);
JNIEXPORT jint JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfGetCurrentFont(JNIEnv *, jclass);
JNIEXPORT jfloat JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfGetSpaceSize(JNIEnv *, jclass);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfGetStringBounds(JNIEnv *, jclass, jstring, jfloatArray, jfloatArray, jfloatArray, jfloatArray);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfGetStringBoundsF(JNIEnv *, jclass, jint, jstring, jfloatArray, jfloatArray, jfloatArray, jfloatArray);
JNIEXPORT jboolean JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfGetStringCentering(JNIEnv *, jclass);
JNIEXPORT jint JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfGetStringDirection(JNIEnv *, jclass);
JNIEXPORT jfloat JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfGetSymbolDepth(JNIEnv *, jclass);
JNIEXPORT jfloat JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfGetSymbolSpace(JNIEnv *, jclass);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfInit(JNIEnv *, jclass);
JNIEXPORT jint JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfLoadBFontNative(JNIEnv *, jclass, jlong);
JNIEXPORT jint JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfLoadFontNative(JNIEnv *, jclass, jlong);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfPrint(JNIEnv *, jclass, jstring, jint);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfPrintChar(JNIEnv *, jclass, jchar);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfPrintString(JNIEnv *, jclass, jstring);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfSetAnchorPoint(JNIEnv *, jclass, jint);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfSetBRotateAngle(JNIEnv *, jclass, jfloat);
JNIEXPORT jint JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfSetConsoleFont(JNIEnv *, jclass, jint);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfSetConsoleParam(JNIEnv *, jclass, jint, jint);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfSetContourColor(JNIEnv *, jclass, jfloat, jfloat, jfloat, jfloat);
JNIEXPORT jint JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfSetCurrentBFont(JNIEnv *, jclass, jint);
JNIEXPORT jint JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfSetCurrentFont(JNIEnv *, jclass, jint);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfSetCursorBlinkRate(JNIEnv *, jclass, jint);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfSetRotateAngle(JNIEnv *, jclass, jfloat);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfSetSpaceSize(JNIEnv *, jclass, jfloat);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfSetSymbolDepth(JNIEnv *, jclass, jfloat);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfSetSymbolSpace(JNIEnv *, jclass, jfloat);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfStringCentering(JNIEnv *, jclass, jboolean);
JNIEXPORT void JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfStringDirection(JNIEnv *, jclass, jint);
JNIEXPORT jint JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfUnloadBFont(JNIEnv *, jclass);
JNIEXPORT jint JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfUnloadBFontD(JNIEnv *, jclass, jint);
JNIEXPORT jint JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfUnloadFont(JNIEnv *, jclass);
JNIEXPORT jint JNICALL Java_tavoro_utils_glf_GLFFuncJNI_glfUnloadFontD(JNIEnv *, jclass, jint);
}
