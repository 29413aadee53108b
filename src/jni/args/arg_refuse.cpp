#include "jni/args/arg_refuse.h"

#include <inttypes.h>
#include <stdio.h>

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
// A value outside its command's domain: IllegalArgumentException naming
// the value and the rule.
void refuse_domain(JNIEnv *env, const char *function, const char *argument, const ArgStatus &s)
{
    const char *iae = "java/lang/IllegalArgumentException";
    const long long v = s.need, limit = s.have;
    switch (s.rule) {
    case DomainRule::Negative:
        jnitoolsThrowByName(env, iae, "%s: %s is %lld: it may not be negative", function, argument, v);
        break;
    case DomainRule::BelowLength:
        jnitoolsThrowByName(env, iae, "%s: %s is %lld: a length, or -1 for up to the terminator", function,
                            argument, v);
        break;
    case DomainRule::NoObject:
        jnitoolsThrowByName(env, iae, "%s: %s is 0: the command needs an object", function, argument);
        break;
    case DomainRule::Index:
        jnitoolsThrowByName(env, iae, "%s: %s is %lld: the context's limit is %lld", function, argument, v, limit);
        break;
    case DomainRule::Range:
        jnitoolsThrowByName(env, iae, "%s: %s is %lld: with the count after it, past the limit %lld", function,
                            argument, v, limit);
        break;
    case DomainRule::Unit:
        jnitoolsThrowByName(env, iae, "%s: %s is 0x%llX: not GL_TEXTURE0 to GL_TEXTURE%lld of this context",
                            function, argument, v, limit - 1);
        break;
    case DomainRule::Overflow:
        jnitoolsThrowByName(env, iae, "%s: %s is %lld: with the size %lld after it, past the largest offset",
                            function, argument, v, limit);
        break;
    case DomainRule::Pname:
        jnitoolsThrowByName(env, iae, "%s: %s is 0x%04llX: a pname of a feature this context does not offer",
                            function, argument, v);
        break;
    case DomainRule::Target:
        jnitoolsThrowByName(env, iae, "%s: %s is 0x%04llX: not a texture target", function, argument, v);
        break;
    case DomainRule::None:
        jnitoolsThrowByName(env, iae, "%s: %s is %lld: outside its domain", function, argument, v);
        break;
    }
}
}  // namespace

bool arg_refuse(JNIEnv *env, const char *function, const ArgStatus &s)
{
    char indexed[96];
    const char *argument = s.argument;
    if (s.index >= 0) {
        snprintf(indexed, sizeof indexed, "%s[%d]", s.argument, static_cast<int>(s.index));
        argument = indexed;
    }
    switch (s.fault) {
    case ArgFault::None:
        return true;
    case ArgFault::Null:
        jnitoolsThrowByName(env, "java/lang/NullPointerException", "%s: %s is null", function, argument);
        break;
    case ArgFault::Short:
        jnitoolsThrowByName(env, "java/lang/ArrayIndexOutOfBoundsException",
                            "%s: %s needs %" PRId64 " %s, has %" PRId64, function, argument, s.need,
                            s.bytes ? "bytes" : "elements", s.have);
        break;
    case ArgFault::NotDirect:
        jnitoolsThrowByName(env, "java/lang/IllegalArgumentException", "%s: %s is not a direct buffer", function,
                            argument);
        break;
    case ArgFault::UnknownSize:
        jnitoolsThrowByName(env, "java/lang/UnsupportedOperationException",
                            "%s: the library does not know how much GL reads or writes through %s", function,
                            argument);
        break;
    case ArgFault::NotLive:
        jnitoolsThrowByName(env, "java/lang/IllegalArgumentException", "%s: %" PRId64 " is not a live %s", function,
                            s.need, s.argument);
        break;
    case ArgFault::ReadOnly: {
        char message[192];
        snprintf(message, sizeof message, "%s: %s is a read-only buffer", function, argument);
        throw_bare(env, "java/nio/ReadOnlyBufferException", message);
        break;
    }
    case ArgFault::Domain:
        refuse_domain(env, function, argument, s);
        break;
    case ArgFault::NoMemory:
        if (s.need >= 0)
            jnitoolsThrowByName(env, "java/lang/OutOfMemoryError", "no memory for %s of %" PRId64 " bytes",
                                s.argument, s.need);
        else
            jnitoolsThrowByName(env, "java/lang/OutOfMemoryError", "no memory for %s", s.argument);
        break;
    }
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
