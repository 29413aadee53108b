// Pins of Java arrays (JNI critical regions), counted per thread.
//
// Between a pin and its release no JNI call may be made, yet GL can call
// back into the library from inside a call that reads a pinned array (debug
// messages go to Java).  Such a callback asks jni_pinned() and, when the
// thread holds a pin, leaves its work to jni_after_unpin: that runs as the
// thread's last pin is released, before the native returns to Java.
#pragma once

#include <jni.h>

// The thread's pins and the work waiting for its last release (null when
// there is none): one plain thread-local (no dynamic initialisation, one
// lookup of its address for both fields), not C++'s thread_local wrapper.
struct JniPins {
    int depth;
    void (*work)(JNIEnv *env);
};
extern __thread JniPins jni_pins;

void jni_run_unpin_work(JNIEnv *env);

inline void *jni_pin(JNIEnv *env, jarray a, jboolean *copied)
{
    void *p = env->GetPrimitiveArrayCritical(a, copied);
    if (p)
        ++jni_pins.depth;
    return p;
}

// Releases a pin jni_pin gave.
inline void jni_unpin(JNIEnv *env, jarray a, void *p, jint mode)
{
    env->ReleasePrimitiveArrayCritical(a, p, mode);
    JniPins &pins = jni_pins;
    if (--pins.depth == 0 && pins.work)
        jni_run_unpin_work(env);
}

inline bool jni_pinned()
{
    return jni_pins.depth > 0;
}

// Has work run at the thread's last release; one piece of work at a time
// (asking again for the same work keeps one).
inline void jni_after_unpin(void (*work)(JNIEnv *env))
{
    jni_pins.work = work;
}
