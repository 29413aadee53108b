// GL46's natives that tell what the driver and the current context offer:
// a command's entry, and the version, profile and extensions behind
// tavoro.GLFeatures.
#pragma once

#include <jni.h>

extern "C" {
// GL46.isAvailable(String): whether the command's dispatch entry is filled.
JNIEXPORT jboolean JNICALL Java_tavoro_GL46_isAvailable(JNIEnv *env, jobject, jstring command);
// GL46.features(): the current context's GLFeatures.
JNIEXPORT jobject JNICALL Java_tavoro_GL46_features(JNIEnv *env, jobject);
}
