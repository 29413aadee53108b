// GL debug output delivered to Java listeners (tavoro.GLDebugListener), one
// listener per rendering context.
#pragma once

#include <jni.h>

#include "gl/context_state.h"

// The listeners set on all contexts are counted in arg_java_listeners
// (jni/args/java_calls.h), which the argument forms read.

// Drops the listener of a context that is gone, deleting its global
// reference.
void debug_output_release(JNIEnv *env, ContextState &s);
// Drops the messages waiting for the calling thread's last release, as the
// library is loaded.
void debug_output_reset();
