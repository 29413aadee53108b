// GL debug output delivered to Java listeners (tavoro.GLDebugListener), one
// listener per rendering context.
#pragma once

#include <jni.h>

#include <atomic>

// Drops the listener of a context that is gone, deleting its global
// reference.
void debug_output_release_context(JNIEnv *env, void *context);
// Drops every listener, as the library is loaded.
void debug_output_reset(JNIEnv *env);

// Set once any listener has been called: from then on a native that copies
// GL's output back asks whether a listener threw during its call.  Until
// then no Java code ran inside GL, and the question costs nothing.
extern std::atomic<bool> debug_listener_called;

inline bool debug_listener_threw(JNIEnv *env)
{
    return debug_listener_called.load(std::memory_order_relaxed) && env->ExceptionCheck();
}
