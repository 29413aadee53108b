// The exception a failed status becomes: its Java class and its message
// ("glGetFloatv: data needs 16 elements, has 4"), made here for every front
// end, so that the JNI natives and the C entry points say the same.
#pragma once

#include <stddef.h>

#include "jni/args/arg_status.h"

// The binary name of the exception's class ("java/lang/NullPointerException").
const char *arg_exception_class(const ArgStatus &s);

// The message of a failed status of `function`, cut to `size` bytes with
// its terminator; returns the length of the whole message.
int arg_message(char *out, size_t size, const char *function, const ArgStatus &s);
