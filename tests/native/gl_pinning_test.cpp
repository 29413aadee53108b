// The pin and release sequence of array natives, seen through a JNI
// function table that records (and can refuse) each critical pin.
#include <string.h>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "gl/generated/gl46_natives_decl.h"
#include "gl/generated/gl_natives_decl.h"
#include "loader/generated/dispatch.h"
#include "native/jni_recording.h"
#include "support/array_cases.h"
#include "support/fake.h"
#include "support/jvm.h"

namespace {
// An int[] read by a native is overwritten right after the read, as another
// thread could do it between the native's check and its GL call.
const JNINativeInterface_ *unchanged_jni;
void JNICALL read_then_overwrite(JNIEnv *env, jintArray a, jsize start, jsize n, jint *to)
{
    unchanged_jni->GetIntArrayRegion(env, a, start, n, to);
    const jint large[2] = {1 << 20, 1 << 20};
    if (unchanged_jni->GetArrayLength(env, a) >= 2)
        unchanged_jni->SetIntArrayRegion(env, a, 0, 2, large);
}

// The same for an int[] pinned: written where the native reads it once it
// holds the pointer.
void *JNICALL pin_then_overwrite(JNIEnv *env, jarray a, jboolean *is_copy)
{
    void *p = unchanged_jni->GetPrimitiveArrayCritical(env, a, is_copy);
    jclass ints = unchanged_jni->FindClass(env, "[I");
    if (p && unchanged_jni->IsInstanceOf(env, a, ints) && unchanged_jni->GetArrayLength(env, a) >= 2) {
        const jint large[2] = {1 << 20, 1 << 20};
        memcpy(p, large, sizeof large);
    }
    unchanged_jni->DeleteLocalRef(env, ints);
    return p;
}
}  // namespace

// The counts (and firsts) a multi-draw checks are the very ones GL gets: an
// overwrite of the Java array after the check read it does not reach GL.
TEST(Pinning, MultiDrawsHandGlTheCountsTheyChecked)
{
    fetch_from_fake();
    JNIEnv *env = test_env();
    env->PushLocalFrame(16);
    const jint counts[2] = {2, 3}, firsts[2] = {0, 1};
    struct Case {
        const char *gl;
        std::vector<std::pair<int, const jint *>> checked;  // GL's argument, the values checked
        std::function<void(JNIEnv *, jintArray, jintArray)> call;
    } cases[] = {
        {"glMultiDrawElementsEXT", {{1, counts}},
         [&](JNIEnv *e, jintArray, jintArray count) {
             jobjectArray lists = env->NewObjectArray(2, env->FindClass("[B"), nullptr);
             for (jsize i = 0; i < 2; i++)
                 env->SetObjectArrayElement(lists, i, env->NewByteArray(4));
             Java_tavoro_GLFuncZekJNI_glMultiDrawElementsEXT__I_3II_3_3BI(e, nullptr, 4, count, 0x1401, lists, 2);
         }},
        {"glMultiDrawArraysEXT", {{1, firsts}, {2, counts}},
         [](JNIEnv *e, jintArray first, jintArray count) {
             Java_tavoro_GLFuncZekJNI_glMultiDrawArraysEXT(e, nullptr, 4, first, count, 2);
         }},
        {"glMultiDrawArrays", {{1, firsts}, {2, counts}},
         [](JNIEnv *e, jintArray first, jintArray count) {
             Java_tavoro_GL46_nglMultiDrawArraysPinned(e, nullptr, 4, first, 0, 2, count, 0, 2, 2);
         }},
        {"glMultiDrawElementArrayAPPLE", {{1, firsts}, {2, counts}},
         [](JNIEnv *e, jintArray first, jintArray count) {
             Java_tavoro_GL46_nglMultiDrawElementArrayAPPLEPinned(e, nullptr, 4, first, 0, 2, count, 0, 2, 2);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gl);
        jintArray first = env->NewIntArray(2), count = env->NewIntArray(2);
        env->SetIntArrayRegion(first, 0, 2, firsts);
        env->SetIntArrayRegion(count, 0, 2, counts);
        fake().reset();
        JNINativeInterface_ table = *env->functions;
        unchanged_jni = env->functions;
        table.GetIntArrayRegion = read_then_overwrite;
        table.GetPrimitiveArrayCritical = pin_then_overwrite;
        env->functions = &table;
        c.call(env, first, count);
        env->functions = unchanged_jni;
        EXPECT_FALSE(env->ExceptionCheck()) << exception_message(env, "java/lang/Throwable");
        const auto calls = fake().calls_of(c.gl);
        ASSERT_EQ(calls.size(), 1u);
        for (const auto &arg : c.checked)
            EXPECT_EQ(memcmp(calls[0].bytes[arg.first], arg.second, 2 * sizeof(jint)), 0) << "argument " << arg.first;
    }
    env->PopLocalFrame(nullptr);
}

// A direct buffer's counts, which another thread may write while GL runs,
// reach GL as the copy of what was checked, not as the buffer's memory.
TEST(Pinning, MultiDrawsHandGlACopyOfTheirDirectBuffers)
{
    fetch_from_fake();
    JNIEnv *env = test_env();
    const int drawcount = 300;  // more than a native copy holds in itself
    std::vector<jint> first(drawcount + 1), count(drawcount + 1);
    for (int i = 0; i <= drawcount; i++)
        first[i] = i, count[i] = 3;
    for (int at : {1, 0}) {
        SCOPED_TRACE(at);
        fake().reset();
        Java_tavoro_GL46_nglMultiDrawArrays(env, nullptr, 4, jlong(reinterpret_cast<intptr_t>(&first[at])),
                                            drawcount, jlong(reinterpret_cast<intptr_t>(&count[0])), drawcount,
                                            at ? drawcount : 2);
        ASSERT_FALSE(env->ExceptionCheck()) << exception_message(env, "java/lang/Throwable");
        const auto calls = fake().calls_of("glMultiDrawArrays");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_NE(calls[0].args[1], uint64_t(reinterpret_cast<uintptr_t>(&first[at])));
        EXPECT_NE(calls[0].args[2], uint64_t(reinterpret_cast<uintptr_t>(&count[0])));
        EXPECT_EQ(memcmp(calls[0].bytes[1], &first[at], 2 * sizeof(jint)), 0);
        EXPECT_EQ(memcmp(calls[0].bytes[2], &count[0], 2 * sizeof(jint)), 0);
    }
}

TEST(Pinning, NullArraysAreNeitherPinnedNorReleasedAndOrderIsKept)
{
    fetch_from_fake();
    RecordingEnv r;
    JNIEnv *env = test_env();
    jbyteArray row = env->NewByteArray(8), column = env->NewByteArray(8);
    Java_tavoro_GLFuncZekJNI_glGetSeparableFilter__III_3B_3B_3B(&r.env, nullptr, 1, 2, 3, row, nullptr, column);
    // Three arrays give four events, two pins and two releases: the null one leaves no trace. The
    // releases come in the order of the pins, row before column.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].what, "pin");
    EXPECT_TRUE(env->IsSameObject(events[0].array, row));
    EXPECT_TRUE(env->IsSameObject(events[1].array, column));
    EXPECT_EQ(events[2].what, "release");
    EXPECT_TRUE(env->IsSameObject(events[2].array, row));
    // Mode 0 copies the contents back and frees the buffer. GL writes into these arrays, so any
    // other mode could lose the result where the VM pinned a copy.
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
    // A value other than 0 and 1 shows that GL's result is returned as it came.
    fake().set_result("glAreTexturesResident", 0x2A);
    EXPECT_EQ(Java_tavoro_GLFuncZekJNI_glAreTexturesResident(&r.env, nullptr, 4, names, flags), 0x2A);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].mode, 0) << "no copy flag asked for an input";
    // JNI_ABORT frees without copying back, which is enough for names, as GL only reads it; flags,
    // the output, needs mode 0.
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
    // Two pins succeed and the third is refused. The refused one is recorded too, so five events
    // are expected: three pins, then the releases of a and b.
    pins_left = 2;
    Java_tavoro_GLFuncZekJNI_glGetSeparableFilter__III_3B_3B_3B(&r.env, nullptr, 1, 2, 3, a, b, c);
    EXPECT_TRUE(env->ExceptionCheck()) << "the VM's exception stays pending";
    // JNI allows few calls while an exception is pending, and IsSameObject below is not one of
    // them.
    env->ExceptionClear();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[3].what, "release");
    EXPECT_TRUE(env->IsSameObject(events[3].array, a));
    EXPECT_TRUE(env->IsSameObject(events[4].array, b));
    EXPECT_TRUE(fake().calls_of("glGetSeparableFilter").empty());

    pins_left = 0;
    events.clear();
    // GL's answer would be 1, so the JNI_FALSE expected below can only come from the native giving
    // up before the call.
    fake().set_result("glAreTexturesResident", 1);
    EXPECT_EQ(Java_tavoro_GLFuncZekJNI_glAreTexturesResident(&r.env, nullptr, 1, env->NewIntArray(1),
                                                             env->NewBooleanArray(1)),
              JNI_FALSE);
    env->ExceptionClear();
    // The one event is the refused pin of the first array: the second is not tried, and there is
    // nothing to release.
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(fake().calls_of("glAreTexturesResident").empty());
}

TEST(Pinning, ANullEntryTouchesNoArray)
{
    RecordingEnv r;
    jintArray out = test_env()->NewIntArray(4);
    auto entry = disp__glGetIntegerv;  // filled by the tests before
    // The entry is shared by the whole process, so it is put back straight after the call, before
    // anything is checked.
    disp__glGetIntegerv = nullptr;
    Java_tavoro_GLFuncZekJNI_glGetIntegerv(&r.env, nullptr, 0x0BA2, out);
    disp__glGetIntegerv = entry;
    EXPECT_TRUE(events.empty());
}

// Arrays of arrays, copied for GL to keep or pinned for one call: each inner
// array is read once, so one stored meanwhile cannot outgrow the room made
// for the first; no local reference outlives the call; a refused pin ends
// the call with its exception pending and no further pin.
TEST(Pinning, ArraysOfArraysAreReadOnceAndLeaveNoLocalReference)
{
    fetch_from_fake();
    JNIEnv *env = test_env();
    // New int arrays hold zeros, so each of the three draws asks for 0 indices and lists of 8
    // bytes are long enough.
    jintArray count = env->NewIntArray(3);
    struct Case {
        const char *gl;
        // How many pins succeed before the one for the second inner array is refused; 1 means that
        // only the first inner array is pinned by then.
        int pins_before_second_inner;
        void (*call)(JNIEnv *, jintArray, jobjectArray);
    } cases[] = {
        {"glVertexPointerListIBM", 1,
         [](JNIEnv *e, jintArray, jobjectArray lists) {
             Java_tavoro_GLFuncZekJNI_glVertexPointerListIBM__III_3_3BI(e, nullptr, 3, 0x1400, 0, lists, 3);
         }},
        {"glMultiDrawElementsEXT", 1,  // the counts are a native copy, not pinned
         [](JNIEnv *e, jintArray c, jobjectArray lists) {
             Java_tavoro_GLFuncZekJNI_glMultiDrawElementsEXT__I_3II_3_3BI(e, nullptr, 4, c, 0x1401, lists, 3);
         }},
    };
    for (const Case &c : cases) {
        for (bool refused : {false, true}) {
            SCOPED_TRACE(std::string(c.gl) + (refused ? ", a pin refused" : ""));
            env->PushLocalFrame(16);  // as a call from Java has
            jobjectArray lists = env->NewObjectArray(3, env->FindClass("[B"), nullptr);
            for (jsize i = 0; i < 3; i++)
                env->SetObjectArrayElement(lists, i, env->NewByteArray(8));
            // 65536 bytes against the 8 of the arrays stored first: room made for one of those
            // could not hold this one.
            jbyteArray longer = env->NewByteArray(1 << 16);
            fake().reset();
            RecordingEnv r;
            stored_meanwhile = longer;
            if (refused)
                pins_left = c.pins_before_second_inner;
            c.call(&r.env, count, lists);
            for (auto &read : element_reads)
                EXPECT_EQ(read.second, 1) << "element " << read.first;
            EXPECT_TRUE(element_refs.empty());
            EXPECT_EQ(env->ExceptionCheck(), refused);
            env->ExceptionClear();
            EXPECT_EQ(fake().calls_of(c.gl).size(), refused ? 0u : 1u);
            size_t pins = 0;
            for (const PinEvent &e : events)
                pins += e.what == "pin";
            // A refused pin counts as well. Refused: 1 + 1 = 2, and the third inner array is not
            // tried. Otherwise: 1 + 2 = 3, one pin for each inner array.
            EXPECT_EQ(pins, refused ? size_t(c.pins_before_second_inner) + 1 : size_t(c.pins_before_second_inner) + 2);
            env->PopLocalFrame(nullptr);
        }
    }
}

namespace {
// The table in force before the swap. pin_and_note must go through it, since env's table leads
// back to pin_and_note.
const JNINativeInterface_ *pinning_jni;
std::vector<const void *> pinned_at;
// Notes each address in the order of the pins, so a test can tell whether GL was given the pinned
// memory itself or a copy.
void *JNICALL pin_and_note(JNIEnv *env, jarray a, jboolean *copied)
{
    void *p = pinning_jni->GetPrimitiveArrayCritical(env, a, copied);
    pinned_at.push_back(p);
    return p;
}
}  // namespace

// With vertex arrays kept, GL reads the indices the draw check read: a copy,
// not the pinned Java array another thread could change in between; with
// none kept there is no check and GL reads the pinned array itself.
TEST(Pinning, DrawsFromKeptArraysHandGlTheIndicesTheyChecked)
{
    fetch_from_fake();
    JNIEnv *env = test_env();
    env->PushLocalFrame(16);
    // The highest index is 2, so a draw reads three vertices. The tangent array set below has 9
    // floats at 3 per vertex, just enough for the check to pass.
    const jbyte values[4] = {0, 1, 2, 1};
    jbyteArray indices = env->NewByteArray(4);
    env->SetByteArrayRegion(indices, 0, 4, values);
    jobjectArray lists = env->NewObjectArray(1, env->FindClass("[B"), indices);
    jintArray count = env->NewIntArray(1);
    const jint four = 4;
    env->SetIntArrayRegion(count, 0, 1, &four);
    // Makes GL report the kept array as enabled; a disabled one would not be checked, and no copy
    // of the indices would be needed.
    fake().set_result("glIsEnabled", 1);
    for (bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "an array kept" : "none kept");
        // A vendor array: the fake answers no pointer query, so it is kept as set.
        Java_tavoro_GLFuncZekJNI_glTangentPointerEXT__II_3F(env, nullptr, 0x1406, 0, kept ? env->NewFloatArray(9) : nullptr);
        fake().reset();
        JNINativeInterface_ table = *env->functions;
        pinning_jni = env->functions;
        table.GetPrimitiveArrayCritical = pin_and_note;
        env->functions = &table;
        pinned_at.clear();
        Java_tavoro_GLFuncZekJNI_glDrawElements__III_3B(env, nullptr, 0, 4, 0x1401, indices);
        Java_tavoro_GLFuncZekJNI_glMultiDrawElementsEXT__I_3II_3_3BI(env, nullptr, 0, count, 0x1401, lists, 1);
        env->functions = pinning_jni;
        EXPECT_FALSE(env->ExceptionCheck()) << exception_message(env, "java/lang/Throwable");
        const auto one = fake().calls_of("glDrawElements"), many = fake().calls_of("glMultiDrawElementsEXT");
        ASSERT_EQ(one.size(), 1u);
        ASSERT_EQ(many.size(), 1u);
        // One pin for each draw, whether an array is kept or not, so pinned_at[0] belongs to
        // glDrawElements and pinned_at[1] to the multi-draw.
        ASSERT_EQ(pinned_at.size(), 2u);
        // With an array kept the address must differ from the pin, without one it must be the
        // same. Only this draw is compared by address: the multi-draw's argument 3 points to a
        // list of pointers, not to indices.
        EXPECT_EQ(one[0].args[3] != uint64_t(uintptr_t(pinned_at[0])), kept) << "glDrawElements read the pin";
        EXPECT_EQ(memcmp(one[0].bytes[3], values, 4), 0);
        EXPECT_EQ(memcmp(many[0].bytes[3], values, 4), 0);
    }
    // Put back so that later tests do not find every array enabled.
    fake().set_result("glIsEnabled", 0);
    env->PopLocalFrame(nullptr);
}
