// Whether Java code the library called during a native's GL call (a debug
// listener) left an exception pending.  The layer that calls Java keeps the
// count of its listeners here, below every form that must know: an output
// form then leaves its Java array or buffer as it was, and the exception
// goes to Java.  Asks the VM only while listeners are set (a JNI call costs
// what a small native does).
#pragma once

#include <jni.h>

#include <atomic>

// Java listeners that GL may call during a call, on all contexts.
extern std::atomic<int> arg_java_listeners;

inline bool arg_java_threw(JNIEnv *env)
{
    return arg_java_listeners.load(std::memory_order_relaxed) > 0 && env->ExceptionCheck();
}
