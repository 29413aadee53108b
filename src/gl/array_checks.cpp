#include "gl/array_checks.h"

bool refuse_short(JNIEnv *env, const char *function, const char *argument, int64_t need, int64_t have, bool bytes)
{
    return arg_refuse(env, function, arg_short(argument, need, have, bytes));
}

bool refuse_null(JNIEnv *env, const char *function, const char *argument)
{
    return arg_refuse(env, function, arg_fault(ArgFault::Null, argument));
}

bool refuse_memory(JNIEnv *env)
{
    return arg_refuse(env, "", arg_no_memory("a copy of the array"));
}
