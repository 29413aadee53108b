/*
 * Runs the work a thread postponed while pinned.
 */
#include "jni/critical.h"

thread_local int jni_pin_depth;
thread_local void (*jni_unpin_work)(JNIEnv *env);

void jni_run_unpin_work(JNIEnv *env)
{
    void (*work)(JNIEnv *) = jni_unpin_work;
    // Cleared first, or a nested unpin would rerun it.
    jni_unpin_work = nullptr;
    work(env);
}
