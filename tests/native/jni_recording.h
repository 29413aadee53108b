// The thread's JNI function table swapped for one that records each critical
// pin and release and can refuse a pin, as a VM out of memory does (with an
// OutOfMemoryError pending). The checking VM insists on the thread's own
// JNIEnv pointer, so the table is swapped in place.
#pragma once

#include <jni.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/jvm.h"

struct PinEvent {
    std::string what;  // "pin" or "release"
    jarray array;
    int mode;  // release mode; for a pin, whether a copy flag was asked for
};

inline std::vector<PinEvent> events;
inline int pins_left;  // pins that succeed before the next one is refused
inline const JNINativeInterface_ *real_jni;
// Elements of object arrays: how often each index was read, the local
// references handed out and not yet deleted, and an array handed out
// instead from the second read of an index on, as when another thread
// stores into the outer array meanwhile.
inline std::map<jsize, int> element_reads;
inline std::set<jobject> element_refs;
inline jobject stored_meanwhile;

inline void *JNICALL record_pin(JNIEnv *env, jarray a, jboolean *is_copy)
{
    events.push_back({"pin", a, is_copy ? 1 : 0});
    if (pins_left-- <= 0) {
        real_jni->ThrowNew(env, real_jni->FindClass(env, "java/lang/OutOfMemoryError"), "refused");
        return nullptr;
    }
    return real_jni->GetPrimitiveArrayCritical(env, a, is_copy);
}

inline void JNICALL record_release(JNIEnv *env, jarray a, void *p, jint mode)
{
    events.push_back({"release", a, mode});
    real_jni->ReleasePrimitiveArrayCritical(env, a, p, mode);
}

inline jobject JNICALL record_element(JNIEnv *env, jobjectArray a, jsize i)
{
    jobject e = ++element_reads[i] > 1 && stored_meanwhile ? real_jni->NewLocalRef(env, stored_meanwhile)
                                                         : real_jni->GetObjectArrayElement(env, a, i);
    if (e)
        element_refs.insert(e);
    return e;
}

inline void JNICALL record_delete(JNIEnv *env, jobject o)
{
    element_refs.erase(o);
    real_jni->DeleteLocalRef(env, o);
}

struct RecordingEnv {
    JNINativeInterface_ table;
    JNIEnv &env;
    RecordingEnv() : env(*test_env())
    {
        real_jni = env.functions;
        table = *real_jni;
        table.GetPrimitiveArrayCritical = record_pin;
        table.ReleasePrimitiveArrayCritical = record_release;
        table.GetObjectArrayElement = record_element;
        table.DeleteLocalRef = record_delete;
        env.functions = &table;
        events.clear();
        pins_left = 1000;
        element_reads.clear();
        element_refs.clear();
        stored_meanwhile = nullptr;
    }
    ~RecordingEnv() { env.functions = real_jni; }
};
