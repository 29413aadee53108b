#include "jni/critical.h"

__thread JniPins jni_pins;

void jni_run_unpin_work(JNIEnv *env)
{
    void (*work)(JNIEnv *) = jni_pins.work;
    jni_pins.work = nullptr;
    work(env);
}
