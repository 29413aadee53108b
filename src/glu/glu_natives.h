// Shared by the generated GLU natives.
#pragma once

#include <jni.h>

#include "gl/gl_natives.h"
#include "jni/jni_handle.h"
#include "platform/gltypes.h"

#if defined(TAVORO_PLAIN_BUILD)
#  define GLUNATIVE(name) Java_tavoro_GLUFuncZekJNInf_##name
#  define GLUNATIVE_NAME(name) "Java_tavoro_GLUFuncZekJNInf_" #name
#else
#  define GLUNATIVE(name) Java_tavoro_GLUFuncZekJNI_##name
#  define GLUNATIVE_NAME(name) "Java_tavoro_GLUFuncZekJNI_" #name
#endif

// A GLU family of the plain build has one native: the other six export names
// are aliases (TAVORO_ALIAS) of the byte overload's.

// gluErrorString's and gluGetString's Java result: GLU's text, or the
// fallback when there is none.
jstring glu_string_result(JNIEnv *env, const GLubyte *text);

// The trampoline GLU calls for a callback kind; NULL for a kind the object
// does not take (quadrics and NURBS renderers take only GLU_ERROR).
_GLUfuncptr glu_error_trampoline(jint which);
_GLUfuncptr glu_tess_trampoline(jint which);
// The exception for a kind that is not taken.
void glu_wrong_callback_kind(JNIEnv *env);
// Enters target.method_name(signature) in the registry under the kind and
// the context current now; counts are the element counts of the method's
// array arguments (zeros for quadrics and NURBS renderers).
void glu_register_callback(JNIEnv *env, jobject target, jstring method_name, jstring signature,
                           const jint counts[5], const void *object, jint which);
