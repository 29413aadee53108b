#include "jni/ffm_calls.h"

#include "jni/args/arg_message.h"
#include "jni/args/arg_refuse.h"
#include "loader/exports.h"

thread_local FfmFault ffm_fault;

int32_t ffm_refuse(const char *function, const ArgStatus &s)
{
    ffm_fault = FfmFault{function, s};
    return FFM_FAULT;
}

JniPins *ffm_mark()
{
    JniPins *pins = &jni_pins;
    ++pins->depth;
    return pins;
}

int32_t ffm_unmark(JniPins *pins)
{
    return --pins->depth == 0 && pins->work ? FFM_WAITING : FFM_OK;
}

void ffm_settle_status(JNIEnv *env, int32_t status)
{
    if ((status & FFM_WAITING) && jni_pins.work && !jni_pinned())
        jni_run_unpin_work(env);
    if ((status & FFM_FAULT) && ffm_fault.function) {
        arg_refuse(env, ffm_fault.function, ffm_fault.status);
        ffm_fault = FfmFault{};
    }
}

extern "C" {

TAVORO_EXPORT int32_t tavoro_ffm_fault_message(char *out, int32_t size)
{
    if (!ffm_fault.function)
        return 0;
    return arg_message(out, size > 0 ? size_t(size) : 0, ffm_fault.function, ffm_fault.status);
}

TAVORO_EXPORT const char *tavoro_ffm_fault_class()
{
    return ffm_fault.function ? arg_exception_class(ffm_fault.status) : nullptr;
}

JNIEXPORT void JNICALL Java_tavoro_Ffm_deliver(JNIEnv *env, jclass)
{
    ffm_settle_status(env, FFM_WAITING);
}

JNIEXPORT void JNICALL Java_tavoro_Ffm_refuse(JNIEnv *env, jclass)
{
    ffm_settle_status(env, FFM_FAULT);
}

JNIEXPORT jboolean JNICALL Java_tavoro_Ffm_bind(JNIEnv *env, jclass, jclass target, jstring name, jstring signature,
                                                 jlong address)
{
    if (!target || !name || !signature || !address)
        return JNI_FALSE;
    const char *n = env->GetStringUTFChars(name, nullptr);
    const char *s = n ? env->GetStringUTFChars(signature, nullptr) : nullptr;
    jint status = JNI_ERR;
    if (s) {
        JNINativeMethod m = {const_cast<char *>(n), const_cast<char *>(s),
                             reinterpret_cast<void *>(static_cast<intptr_t>(address))};
        status = env->RegisterNatives(target, &m, 1);
    }
    if (s)
        env->ReleaseStringUTFChars(signature, s);
    if (n)
        env->ReleaseStringUTFChars(name, n);
    return status == JNI_OK ? JNI_TRUE : JNI_FALSE;
}
}
