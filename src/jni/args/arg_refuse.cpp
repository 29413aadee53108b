#include "jni/args/arg_refuse.h"

#include "jni/args/arg_message.h"
#include "jni/jnitools.h"

namespace {
// An exception whose class has no constructor that takes a message
// (java.nio.ReadOnlyBufferException): made bare, then given its message,
// which JNI may set although the field is private.  Without that field the
// exception goes bare.
void throw_bare(JNIEnv *env, const char *name, const char *message)
{
    jclass k = env->FindClass(name);
    if (!k)
        return;
    jmethodID make = env->GetMethodID(k, "<init>", "()V");
    jthrowable e = make ? static_cast<jthrowable>(env->NewObject(k, make)) : nullptr;
    env->DeleteLocalRef(k);
    if (!e)
        return;
    jclass throwable = env->FindClass("java/lang/Throwable");
    jfieldID detail = throwable ? env->GetFieldID(throwable, "detailMessage", "Ljava/lang/String;") : nullptr;
    if (!detail)
        env->ExceptionClear();
    jstring text = detail ? env->NewStringUTF(message) : nullptr;
    if (text) {
        env->SetObjectField(e, detail, text);
        env->DeleteLocalRef(text);
    } else {
        env->ExceptionClear();
    }
    if (throwable)
        env->DeleteLocalRef(throwable);
    env->Throw(e);
    env->DeleteLocalRef(e);
}
}  // namespace

bool arg_refuse(JNIEnv *env, const char *function, const ArgStatus &s)
{
    if (s.ok())
        return true;
    char message[256];
    arg_message(message, sizeof message, function, s);
    if (s.fault == ArgFault::ReadOnly)
        throw_bare(env, arg_exception_class(s), message);
    else
        jnitoolsThrowByName(env, arg_exception_class(s), "%s", message);
    return false;
}

bool arg_refuse_elements(JNIEnv *env, const char *function, const char *argument, bool present, int64_t length,
                         int64_t need, bool nullable)
{
    return arg_refuse(env, function, check_elements(present, length, need, nullable, argument));
}

bool arg_refuse_bytes(JNIEnv *env, const char *function, const char *argument, bool present, int64_t length,
                      int64_t width, int64_t need, bool nullable)
{
    return arg_refuse(env, function, check_bytes(present, length, width, need, nullable, argument));
}

bool arg_refuse_short(JNIEnv *env, const char *function, const char *argument, int64_t need, int64_t have, bool bytes)
{
    return arg_refuse(env, function, arg_short(argument, need, have, bytes));
}

bool arg_refuse_null(JNIEnv *env, const char *function, const char *argument)
{
    return arg_refuse(env, function, arg_fault(ArgFault::Null, argument));
}
