// Shared by the generated GL natives.
#pragma once

#include <jni.h>

#include "jni/version.h"
#include "platform/gltypes.h"

#if defined(TAVORO_PLAIN_BUILD)
#  define GLNATIVE(name) Java_tavoro_GLFuncZekJNInf_##name
#  define GLNATIVE_NAME(name) "Java_tavoro_GLFuncZekJNInf_" #name
#else
#  define GLNATIVE(name) Java_tavoro_GLFuncZekJNI_##name
#  define GLNATIVE_NAME(name) "Java_tavoro_GLFuncZekJNI_" #name
#endif

// A second export name of a native (GL46's names of the catalogue's
// natives, the plain build's GLU overloads).
#if defined(TAVORO_STDCALL_NAMES)
// stdcall symbols carry their argument bytes (_name@N), which an alias by
// plain name cannot reach: the 32-bit Windows build exports these names
// through the generated aliases_*.def instead, and the declarations stay
// undefined.
#  define TAVORO_ALIAS(target)
#else
#  define TAVORO_ALIAS(target) __attribute__((alias(target)))
#endif

// glGetString's Java result: GL's text, or the fallback when there is none.
jstring gl_string_result(JNIEnv *env, const GLubyte *text);
