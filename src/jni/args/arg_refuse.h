// The JNI side of a failed check: the status becomes the Java exception
// that names the function, the argument and both sizes.  Every form's
// exception text is written here and nowhere else.
#pragma once

#include <jni.h>

#include "jni/args/arg_status.h"

// Keeps the rare paths out of the natives' own code.
#define ARG_NOINLINE __attribute__((noinline))

// Throws the exception of a failed status; returns false.
ARG_NOINLINE bool arg_refuse(JNIEnv *env, const char *function, const ArgStatus &status);

// True for a passed status, else its exception and false.
inline bool arg_pass(JNIEnv *env, const char *function, const ArgStatus &status)
{
    return status.ok() || arg_refuse(env, function, status);
}
