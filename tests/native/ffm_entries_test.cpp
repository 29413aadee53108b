// GL46's C entry points against the JNI natives of the same forms, on the
// recording fake GL: the same calls reach GL, the same inputs are refused
// with the same exception and message, and what the entries leave to JNI.
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gl/generated/gl46_entries_decl.h"
#include "gl/generated/gl46_natives_decl.h"
#include "jni/ffm_calls.h"
#include "support/array_cases.h"
#include "support/fake.h"
#include "support/jvm.h"

namespace {
const int32_t kViewport = 0x0BA2, kUnknownPname = 0xDEAD;

std::string fault_message()
{
    char text[256];
    const int32_t n = tavoro_ffm_fault_message(text, int32_t(sizeof text));
    return n > 0 ? std::string(text) : std::string();
}

struct Case {
    const char *what;
    const char *exception;  // the JNI form's, slash form
    std::function<int32_t()> entry;
    std::function<void(JNIEnv *)> native;
};
}  // namespace

TEST(FfmEntries, RefuseWhatTheJniFormsRefuseWithTheSameMessage)
{
    fetch_from_fake();
    JNIEnv *env = test_env();
    float floats[32] = {};
    int32_t ints[4] = {};
    const int64_t f = reinterpret_cast<intptr_t>(floats), i = reinterpret_cast<intptr_t>(ints);
    const std::vector<Case> cases = {
        {"a short float[] of a count", "java/lang/ArrayIndexOutOfBoundsException",
         [&] { return tavoro_gl46_glUniformMatrix4fv(0, 2, 0, f, 16 * 4); },
         [&](JNIEnv *e) {
             jfloatArray a = e->NewFloatArray(16);
             Java_tavoro_GL46_nglUniformMatrix4fvPinned(e, nullptr, 0, 2, JNI_FALSE, a, 0, 16);
         }},
        {"a null array GL reads", "java/lang/NullPointerException",
         [&] { return tavoro_gl46_glUniformMatrix4fv(0, 1, 0, 0, ARG_NULL_BUFFER); },
         [&](JNIEnv *e) { Java_tavoro_GL46_nglUniformMatrix4fvPinned(e, nullptr, 0, 1, JNI_FALSE, nullptr, 0, -1); }},
        {"a short buffer of a pname", "java/lang/ArrayIndexOutOfBoundsException",
         [&] { return tavoro_gl46_glGetIntegerv(kViewport, i, 2 * 4); },
         [&](JNIEnv *e) { Java_tavoro_GL46_nglGetIntegerv(e, nullptr, kViewport, i, 2); }},
        {"a read-only buffer GL writes", "java/nio/ReadOnlyBufferException",
         [&] { return tavoro_gl46_glGetIntegerv(kViewport, i, ARG_READ_ONLY); },
         [&](JNIEnv *e) { Java_tavoro_GL46_nglGetIntegerv(e, nullptr, kViewport, i, ARG_READ_ONLY); }},
        {"a heap buffer", "java/lang/IllegalArgumentException",
         [&] { return tavoro_gl46_glGetIntegerv(kViewport, 0, ARG_NOT_DIRECT); },
         [&](JNIEnv *e) { Java_tavoro_GL46_nglGetIntegerv(e, nullptr, kViewport, 0, ARG_NOT_DIRECT); }},
    };
    for (const Case &c : cases) {
        fake().reset();
        EXPECT_EQ(c.entry(), FFM_FAULT) << c.what;
        EXPECT_STREQ(tavoro_ffm_fault_class(), c.exception) << c.what;
        const std::string mine = fault_message();
        c.native(env);
        EXPECT_EQ(mine, exception_message(env, c.exception)) << c.what;
        EXPECT_EQ(fake().call_count(), 0) << c.what << ": GL was called";
    }
}

TEST(FfmEntries, CallGLAsTheJniFormsDoAndLeaveAnswersOfNoKnownSizeToThem)
{
    fetch_from_fake();
    float m[16] = {1, 2, 3};
    EXPECT_EQ(tavoro_gl46_glUniformMatrix4fv(7, 1, 1, reinterpret_cast<intptr_t>(m), sizeof m), FFM_OK);
    auto calls = fake().calls_of("glUniformMatrix4fv");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0], 7u);
    EXPECT_EQ(calls[0].args[1], 1u);
    EXPECT_EQ(calls[0].args[2], 1u);
    EXPECT_EQ(calls[0].args[3], uint64_t(reinterpret_cast<intptr_t>(m))) << "GL gets the caller's memory";

    // A null where GL reads nothing passes, as on JNI.
    fake().reset();
    EXPECT_EQ(tavoro_gl46_glUniformMatrix4fv(7, 0, 0, 0, ARG_NULL_BUFFER), FFM_OK);
    EXPECT_EQ(fake().calls_of("glUniformMatrix4fv").size(), 1u);

    // A pname the library cannot size: JNI's room for any answer serves it, GL is not called here.
    fake().reset();
    int32_t v[4] = {};
    EXPECT_EQ(tavoro_gl46_glGetIntegerv(kUnknownPname, reinterpret_cast<intptr_t>(v), sizeof v), FFM_JNI);
    EXPECT_EQ(fake().calls_of("glGetIntegerv").size(), 0u);
}
