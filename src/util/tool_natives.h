// The natives of tavoro.utils.Tool (tmpfile.cpp), for native callers and the
// tests.
#pragma once

#include <jni.h>

extern "C" {
JNIEXPORT jlong JNICALL Java_tavoro_utils_Tool_tmpfileCreate(JNIEnv *, jclass);
JNIEXPORT jboolean JNICALL Java_tavoro_utils_Tool_tmpfileClose(JNIEnv *, jclass, jlong);
JNIEXPORT jint JNICALL Java_tavoro_utils_Tool_tmpfileWrite(JNIEnv *, jclass, jlong, jbyteArray, jint);
JNIEXPORT jint JNICALL Java_tavoro_utils_Tool_tmpfileRead(JNIEnv *, jclass, jlong, jbyteArray, jint);
JNIEXPORT jint JNICALL Java_tavoro_utils_Tool_tmpfileRewind(JNIEnv *, jclass, jlong);
}
