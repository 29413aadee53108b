/*
 * Raises the Java exception for a refused array and returns false, so that a check can end in
 * `have >= need || refuse_short(...)` and pass the refusal on; the exception stays pending until
 * the native returns.
 */
#include "gl/array_checks.h"

#include <inttypes.h>

#include "jni/jnitools.h"

bool refuse_short(JNIEnv *env, const char *function, const char *argument, int64_t need, int64_t have, bool bytes)
{
    jnitoolsThrowByName(env, "java/lang/ArrayIndexOutOfBoundsException", "%s: %s needs %" PRId64 " %s, has %" PRId64,
                        function, argument, need, bytes ? "bytes" : "elements", have);
    return false;
}

bool refuse_null(JNIEnv *env, const char *function, const char *argument)
{
    jnitoolsThrowByName(env, "java/lang/NullPointerException", "%s: %s is null", function, argument);
    return false;
}

bool refuse_memory(JNIEnv *env)
{
    jnitoolsThrowByName(env, "java/lang/OutOfMemoryError", "no memory for a copy of the array");
    return false;
}
