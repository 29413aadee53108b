// Helpers shared by the GLU tests.
#pragma once

#include <jni.h>

#include <string>

namespace {

// The pending exception's class and message; clears it.
inline std::string take_exception(JNIEnv *env)
{
    // Without a pending exception the result is empty, so a comparison with an expected message
    // fails then too.
    jthrowable t = env->ExceptionOccurred();
    if (!t)
        return "";
    // Cleared before the lookups, since most JNI functions may not be called with an exception
    // pending.
    env->ExceptionClear();
    jclass c = env->GetObjectClass(t);
    jclass cls = env->FindClass("java/lang/Class");
    jstring name = static_cast<jstring>(
        env->CallObjectMethod(c, env->GetMethodID(cls, "getName", "()Ljava/lang/String;")));
    // Only the act of checking matters: it keeps -Xcheck:jni from warning at the next call.
    env->ExceptionCheck();
    jstring msg = static_cast<jstring>(
        env->CallObjectMethod(t, env->GetMethodID(env->FindClass("java/lang/Throwable"), "getMessage",
                                                  "()Ljava/lang/String;")));
    env->ExceptionCheck();
    const char *n = env->GetStringUTFChars(name, nullptr);
    std::string r = std::string(n) + ": ";
    env->ReleaseStringUTFChars(name, n);
    // getMessage() may return null, which leaves just the class name and ": ".
    if (msg) {
        const char *m = env->GetStringUTFChars(msg, nullptr);
        r += m;
        env->ReleaseStringUTFChars(msg, m);
    }
    env->DeleteLocalRef(t);
    env->DeleteLocalRef(c);
    env->DeleteLocalRef(cls);
    env->DeleteLocalRef(name);
    if (msg)
        env->DeleteLocalRef(msg);
    return r;
}

}  // namespace
