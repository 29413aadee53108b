// The JNI side of a failed check: the status becomes the Java exception
// that names the function, the argument and both sizes.  Every form's
// exception text is written here and nowhere else.
#pragma once

#include <jni.h>
#include <stdint.h>

#include "jni/args/arg_status.h"

// Keeps the rare paths out of the natives' own code.
#define ARG_NOINLINE __attribute__((noinline))

// Throws the exception of a failed status; returns false.
ARG_NOINLINE bool arg_refuse(JNIEnv *env, const char *function, const ArgStatus &status);

// The same for the checks that natives make inline, from their numbers:
// the call site passes scalars, the status is made out of line.
ARG_NOINLINE bool arg_refuse_elements(JNIEnv *env, const char *function, const char *argument, bool present,
                                      int64_t length, int64_t need, bool nullable);
ARG_NOINLINE bool arg_refuse_bytes(JNIEnv *env, const char *function, const char *argument, bool present,
                                   int64_t length, int64_t width, int64_t need, bool nullable);
ARG_NOINLINE bool arg_refuse_short(JNIEnv *env, const char *function, const char *argument, int64_t need,
                                   int64_t have, bool bytes);
ARG_NOINLINE bool arg_refuse_null(JNIEnv *env, const char *function, const char *argument);

// True for a passed status, else its exception and false.
inline bool arg_pass(JNIEnv *env, const char *function, const ArgStatus &status)
{
    return status.ok() || arg_refuse(env, function, status);
}
