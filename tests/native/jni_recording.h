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
inline int pinsLeft;  // pins that succeed before the next one is refused
inline const JNINativeInterface_ *realJni;
// Elements of object arrays: how often each index was read, the local
// references handed out and not yet deleted, and an array handed out
// instead from the second read of an index on, as when another thread
// stores into the outer array meanwhile.
inline std::map<jsize, int> elementReads;
inline std::set<jobject> elementRefs;
inline jobject storedMeanwhile;

inline void *JNICALL recordPin(JNIEnv *env, jarray a, jboolean *isCopy)
{
    events.push_back({"pin", a, isCopy ? 1 : 0});
    if (pinsLeft-- <= 0) {
        realJni->ThrowNew(env, realJni->FindClass(env, "java/lang/OutOfMemoryError"), "refused");
        return nullptr;
    }
    return realJni->GetPrimitiveArrayCritical(env, a, isCopy);
}

inline void JNICALL recordRelease(JNIEnv *env, jarray a, void *p, jint mode)
{
    events.push_back({"release", a, mode});
    realJni->ReleasePrimitiveArrayCritical(env, a, p, mode);
}

inline jobject JNICALL recordElement(JNIEnv *env, jobjectArray a, jsize i)
{
    jobject e = ++elementReads[i] > 1 && storedMeanwhile ? realJni->NewLocalRef(env, storedMeanwhile)
                                                         : realJni->GetObjectArrayElement(env, a, i);
    if (e)
        elementRefs.insert(e);
    return e;
}

inline void JNICALL recordDelete(JNIEnv *env, jobject o)
{
    elementRefs.erase(o);
    realJni->DeleteLocalRef(env, o);
}

struct RecordingEnv {
    JNINativeInterface_ table;
    JNIEnv &env;
    RecordingEnv() : env(*test_env())
    {
        realJni = env.functions;
        table = *realJni;
        table.GetPrimitiveArrayCritical = recordPin;
        table.ReleasePrimitiveArrayCritical = recordRelease;
        table.GetObjectArrayElement = recordElement;
        table.DeleteLocalRef = recordDelete;
        env.functions = &table;
        events.clear();
        pinsLeft = 1000;
        elementReads.clear();
        elementRefs.clear();
        storedMeanwhile = nullptr;
    }
    ~RecordingEnv() { env.functions = realJni; }
};
