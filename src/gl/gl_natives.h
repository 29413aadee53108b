// Shared by the generated GL natives.
#pragma once

#include <jni.h>

#include "loader/gltypes.h"

#if defined(TAVORO_PLAIN_BUILD)
#  define GLNATIVE(name) Java_tavoro_GLFuncZekJNInf_##name
#else
#  define GLNATIVE(name) Java_tavoro_GLFuncZekJNI_##name
#endif

#define TAVORO_NATIVE_VENDOR "Tavoro native GL binding, built from the tavoro sources"
#define TAVORO_NATIVE_VERSION "2.8.1.0"

// glGetString's Java result: GL's text, or the fallback when there is none.
jstring gl_string_result(JNIEnv *env, const GLubyte *text);
