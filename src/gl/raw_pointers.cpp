#include "gl/raw_pointers.h"

#include <atomic>

#include "jni/jnitools.h"

namespace {
// -1 until read; then 0 or 1.  A race reads the property twice, to the same answer.
std::atomic<int> opted_in{-1};

// Boolean.getBoolean's rule: the property is "true", in any case.
bool read_property(JNIEnv *env)
{
    jclass boolean = env->FindClass("java/lang/Boolean");
    jmethodID get = boolean ? env->GetStaticMethodID(boolean, "getBoolean", "(Ljava/lang/String;)Z") : nullptr;
    jstring name = get ? env->NewStringUTF("tavoro.rawPointers") : nullptr;
    bool yes = name && env->CallStaticBooleanMethod(boolean, get, name);
    if (env->ExceptionCheck()) {  // no class, no memory, a security manager's refusal: not opted in
        env->ExceptionClear();
        yes = false;
    }
    if (name)
        env->DeleteLocalRef(name);
    if (boolean)
        env->DeleteLocalRef(boolean);
    return yes;
}
}  // namespace

bool raw_pointers_allowed(JNIEnv *env, const char *function, const char *argument)
{
    int v = opted_in.load(std::memory_order_relaxed);
    if (v < 0) {
        v = read_property(env) ? 1 : 0;
        opted_in.store(v, std::memory_order_relaxed);
    }
    if (v)
        return true;
    jnitoolsThrowByName(env, "java/lang/UnsupportedOperationException",
                        "%s: %s is a raw native pointer that no one can check; start the JVM with "
                        "-Dtavoro.rawPointers=true to pass it to GL as it is",
                        function, argument);
    return false;
}
