// Length and null checks of the Java arrays handed to GL and the native
// copies of small ones: the forms of jni/args, with the refusals the GL
// layer's own checks (the draws') raise through them.
#pragma once

#include <jni.h>
#include <stdint.h>

#include "jni/args/arg_refuse.h"
#include "jni/args/array_copy.h"


// Throw the exception and return false.
bool refuse_short(JNIEnv *env, const char *function, const char *argument, int64_t need, int64_t have,
                  bool bytes);
bool refuse_null(JNIEnv *env, const char *function, const char *argument);
bool refuse_memory(JNIEnv *env);
