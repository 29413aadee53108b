// The thread's JNI function table swapped for one that records each critical
// pin and release and can refuse a pin, as a VM out of memory does (with an
// OutOfMemoryError pending). The checking VM insists on the thread's own
// JNIEnv pointer, so the table is swapped in place.
#pragma once

#include <jni.h>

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

struct RecordingEnv {
    JNINativeInterface_ table;
    JNIEnv &env;
    RecordingEnv() : env(*test_env())
    {
        realJni = env.functions;
        table = *realJni;
        table.GetPrimitiveArrayCritical = recordPin;
        table.ReleasePrimitiveArrayCritical = recordRelease;
        env.functions = &table;
        events.clear();
        pinsLeft = 1000;
    }
    ~RecordingEnv() { env.functions = realJni; }
};
