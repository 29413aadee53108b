// Length and null checks of the Java arrays handed to GL and the native
// copies of small ones: the forms of jni/args, with the refusals the GL
// layer's own checks (the draws') raise through them.
#pragma once

#include <jni.h>
#include <stdint.h>

#include "jni/args/arg_refuse.h"
#include "jni/args/array_copy.h"

// Throw the exception and return false.
inline bool refuse_short(JNIEnv *env, const char *function, const char *argument, int64_t need, int64_t have,
                         bool bytes)
{
    return arg_refuse_short(env, function, argument, need, have, bytes);
}

inline bool refuse_null(JNIEnv *env, const char *function, const char *argument)
{
    return arg_refuse_null(env, function, argument);
}

inline bool refuse_memory(JNIEnv *env)
{
    return arg_refuse(env, "", arg_no_memory("a copy of the array"));
}
