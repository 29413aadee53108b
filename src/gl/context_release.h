// The end of a rendering context's record: what the library kept for it goes.
#pragma once

#include <jni.h>

// After the context is deleted: the arrays and buffers GL kept for it (the
// selection and feedback results reach their Java arrays) and its debug
// listener.
void context_state_release(JNIEnv *env, void *context);

// The records of every context, results not copied back: the state the
// library is loaded in.  `env` may be null when no VM runs.
void context_state_release_all(JNIEnv *env);
