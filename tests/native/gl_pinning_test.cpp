// The pin and release sequence of array natives, seen through a JNI
// function table that records (and can refuse) each critical pin.
#include <gtest/gtest.h>

#include "support/fake.h"
#include "support/jvm.h"

extern "C" {
void JNICALL Java_tavoro_GLFuncZekJNI_glGetSeparableFilter__III_3B_3B_3B(JNIEnv *, jobject, jint, jint, jint, jarray,
                                                                       jarray, jarray);
jboolean JNICALL Java_tavoro_GLFuncZekJNI_glAreTexturesResident(JNIEnv *, jobject, jint, jintArray, jbooleanArray);
void JNICALL Java_tavoro_GLFuncZekJNI_glGetIntegerv(JNIEnv *, jobject, jint, jintArray);
void JNICALL Java_tavoro_GLFuncZekJNI_glLightfv(JNIEnv *, jobject, jint, jint, jfloatArray);
}

namespace {
struct Event {
    std::string what;  // "pin" or "release"
    jarray array;
    int mode;
};
std::vector<Event> events;
int pinsLeft = 1000;  // pins that succeed before the next one is refused
const JNINativeInterface_ *real;

void *JNICALL recordPin(JNIEnv *env, jarray a, jboolean *isCopy)
{
    events.push_back({"pin", a, isCopy ? 1 : 0});
    if (pinsLeft-- <= 0) {
        real->ThrowNew(env, real->FindClass(env, "java/lang/OutOfMemoryError"), "refused");
        return nullptr;
    }
    return real->GetPrimitiveArrayCritical(env, a, isCopy);
}

void JNICALL recordRelease(JNIEnv *env, jarray a, void *p, jint mode)
{
    events.push_back({"release", a, mode});
    real->ReleasePrimitiveArrayCritical(env, a, p, mode);
}

// Swaps the thread's own function table: the checking VM insists on the
// thread's JNIEnv pointer.
struct RecordingEnv {
    JNINativeInterface_ table;
    JNIEnv &env;
    RecordingEnv() : env(*test_env())
    {
        real = env.functions;
        table = *real;
        table.GetPrimitiveArrayCritical = recordPin;
        table.ReleasePrimitiveArrayCritical = recordRelease;
        env.functions = &table;
        events.clear();
        pinsLeft = 1000;
    }
    ~RecordingEnv() { env.functions = real; }
};
}  // namespace

TEST(Pinning, NullArraysAreNeitherPinnedNorReleasedAndOrderIsKept)
{
    fetch_from_fake();
    RecordingEnv r;
    JNIEnv *env = test_env();
    jbyteArray row = env->NewByteArray(8), column = env->NewByteArray(8);
    Java_tavoro_GLFuncZekJNI_glGetSeparableFilter__III_3B_3B_3B(&r.env, nullptr, 1, 2, 3, row, nullptr, column);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].what, "pin");
    EXPECT_TRUE(env->IsSameObject(events[0].array, row));
    EXPECT_TRUE(env->IsSameObject(events[1].array, column));
    EXPECT_EQ(events[2].what, "release");
    EXPECT_TRUE(env->IsSameObject(events[2].array, row));
    EXPECT_EQ(events[2].mode, 0);
    EXPECT_TRUE(env->IsSameObject(events[3].array, column));
    auto calls = fake().calls_of("glGetSeparableFilter");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].args[3], 0u);
    EXPECT_EQ(calls[0].args[4], 0u) << "the null middle array reaches GL as null";
    EXPECT_NE(calls[0].args[5], 0u);
}

TEST(Pinning, InputsAreReleasedWithAbortAndOutputsWithCopyBack)
{
    fetch_from_fake();
    RecordingEnv r;
    JNIEnv *env = test_env();
    jintArray names = env->NewIntArray(4);
    jbooleanArray flags = env->NewBooleanArray(8);  // the fake writes 8 bytes
    fake().set_result("glAreTexturesResident", 0x2A);
    EXPECT_EQ(Java_tavoro_GLFuncZekJNI_glAreTexturesResident(&r.env, nullptr, 4, names, flags), 0x2A);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].mode, 0) << "no copy flag asked for an input";
    EXPECT_EQ(events[2].mode, JNI_ABORT);
    EXPECT_EQ(events[3].mode, 0);
    jfloatArray light = env->NewFloatArray(4);
    events.clear();
    Java_tavoro_GLFuncZekJNI_glLightfv(&r.env, nullptr, 0x4000, 0x1200, light);
    EXPECT_TRUE(events.empty()) << "a small array is copied, not pinned";
}

TEST(Pinning, ARefusedPinCallsNoGlAndReleasesWhatWasPinned)
{
    fetch_from_fake();
    RecordingEnv r;
    JNIEnv *env = test_env();
    jbyteArray a = env->NewByteArray(8), b = env->NewByteArray(8), c = env->NewByteArray(8);
    pinsLeft = 2;
    Java_tavoro_GLFuncZekJNI_glGetSeparableFilter__III_3B_3B_3B(&r.env, nullptr, 1, 2, 3, a, b, c);
    EXPECT_TRUE(env->ExceptionCheck()) << "the VM's exception stays pending";
    env->ExceptionClear();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[3].what, "release");
    EXPECT_TRUE(env->IsSameObject(events[3].array, a));
    EXPECT_TRUE(env->IsSameObject(events[4].array, b));
    EXPECT_TRUE(fake().calls_of("glGetSeparableFilter").empty());

    pinsLeft = 0;
    events.clear();
    fake().set_result("glAreTexturesResident", 1);
    EXPECT_EQ(Java_tavoro_GLFuncZekJNI_glAreTexturesResident(&r.env, nullptr, 1, env->NewIntArray(1),
                                                             env->NewBooleanArray(1)),
              JNI_FALSE);
    env->ExceptionClear();
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(fake().calls_of("glAreTexturesResident").empty());
}

TEST(Pinning, ANullEntryTouchesNoArray)
{
    RecordingEnv r;
    jintArray out = test_env()->NewIntArray(4);
    Java_tavoro_GLFuncZekJNI_glGetIntegerv(&r.env, nullptr, 0x0BA2, out);
    EXPECT_TRUE(events.empty());
}
