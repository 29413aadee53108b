#include "gl/array_checks.h"

#include <inttypes.h>
#include <stdio.h>

namespace {
bool throw_new(JNIEnv *env, const char *klass, const char *message)
{
    jclass c = env->FindClass(klass);
    if (c) {
        env->ThrowNew(c, message);
        env->DeleteLocalRef(c);
    }
    return false;
}
}  // namespace

bool refuse_short(JNIEnv *env, const char *function, const char *argument, int64_t need, int64_t have, bool bytes)
{
    char message[256];
    snprintf(message, sizeof message, "%s: %s needs %" PRId64 " %s, has %" PRId64, function, argument, need,
             bytes ? "bytes" : "elements", have);
    return throw_new(env, "java/lang/ArrayIndexOutOfBoundsException", message);
}

bool refuse_null(JNIEnv *env, const char *function, const char *argument)
{
    char message[256];
    snprintf(message, sizeof message, "%s: %s is null", function, argument);
    return throw_new(env, "java/lang/NullPointerException", message);
}
