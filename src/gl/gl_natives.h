// Shared by the generated GL natives.
#pragma once

#include <jni.h>

#include "jni/version.h"
#include "platform/gltypes.h"

#if defined(TAVORO_PLAIN_BUILD)
#  define GLNATIVE(name) Java_tavoro_GLFuncZekJNInf_##name
#else
#  define GLNATIVE(name) Java_tavoro_GLFuncZekJNI_##name
#endif

// glGetString's Java result: GL's text, or the fallback when there is none.
jstring gl_string_result(JNIEnv *env, const GLubyte *text);
