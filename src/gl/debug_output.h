// GL debug output delivered to Java listeners (tavoro.GLDebugListener), one
// listener per rendering context.
#pragma once

#include <jni.h>

// Drops the listener of a context that is gone, deleting its global
// reference.
void debug_output_release_context(JNIEnv *env, void *context);
// Drops every listener, as the library is loaded.
void debug_output_reset(JNIEnv *env);
