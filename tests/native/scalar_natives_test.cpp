// The scalar GL natives' conventions, beside the generated conformance test.
#include <gtest/gtest.h>

#include "gl/generated/gl_natives_decl.h"
#include "gl/gl_hand_natives.h"
#include "loader/generated/dispatch.h"
#include "support/fake.h"
#include "support/jvm.h"

namespace {
// Copies a Java string into a std::string. Null becomes "<null>", so a check can tell it from an
// empty string, and the copy is made before the release, after which the characters are no longer
// valid.
std::string text(jstring s)
{
    JNIEnv *env = test_env();
    if (!s)
        return "<null>";
    const char *c = env->GetStringUTFChars(s, nullptr);
    std::string r = c;
    env->ReleaseStringUTFChars(s, c);
    return r;
}
}  // namespace

// Holds only while the dispatch tables are unfilled. Each native then gives a zero value or the
// fallback text, and the count of 0 shows that none reached the fake.
TEST(ScalarNatives, BeforeAnyFillNothingIsCalled)
{
    fake();
    // A null environment will do here because these natives don't use it; glGetString below gets a
    // real one, as it has to make a Java string.
    Java_tavoro_GLFuncZekJNI_glClear(nullptr, nullptr, 0x4000);
    EXPECT_EQ(Java_tavoro_GLFuncZekJNI_glIsEnabled(nullptr, nullptr, 0x0B50), JNI_FALSE);
    EXPECT_EQ(Java_tavoro_GLFuncZekJNI_glGenLists(nullptr, nullptr, 3), 0);
    EXPECT_EQ(Java_tavoro_GLContext_tvoGetCurrentContext(nullptr, nullptr), 0);
    EXPECT_EQ(text(Java_tavoro_GLFuncZekJNI_glGetString(test_env(), nullptr, 0x1F00)), "GL-String not avaiable !");
    EXPECT_EQ(fake().call_count(), 0);
}

TEST(ScalarNatives, GlGetStringGivesGlTextOrTheFallback)
{
    fetch_from_fake();
    // The last two bytes are one accented letter in UTF-8, so the comparison also covers text
    // beyond ASCII.
    static const char vendor[] = "Fake GL \xc3\xa9";
    fake().set_result("glGetString", reinterpret_cast<uintptr_t>(vendor));
    EXPECT_EQ(text(Java_tavoro_GLFuncZekJNI_glGetString(test_env(), nullptr, 0x1F00)), vendor);
    // 0 is a null pointer to the native, which selects the fallback text.
    fake().set_result("glGetString", 0);
    EXPECT_EQ(text(Java_tavoro_GLFuncZekJNI_glGetString(test_env(), nullptr, 0x1234)), "GL-String not avaiable !");
    auto calls = fake().calls_of("glGetString");
    ASSERT_EQ(calls.size(), 2u);
    // The unknown name still reached GL unchanged, so the fallback hangs on the returned pointer
    // and not on a check of the argument.
    EXPECT_EQ(calls[1].args[0], 0x1234u);
}

TEST(ScalarNatives, ValuesPassWholeAtTheirWidth)
{
    fetch_from_fake();
    // Java bytes are signed and GL's are not: -1 has to arrive as 255, not widened with its sign,
    // while 127 stays 127.
    Java_tavoro_GLFuncZekJNI_glColor3ub(nullptr, nullptr, -1, 0, 127);
    Java_tavoro_GLFuncZekJNI_glRotated(nullptr, nullptr, 0.1, -2.5e300, 1.0 / 3, 4);
    fake().set_result("glGetError", 0x0500);
    EXPECT_EQ(Java_tavoro_GLFuncZekJNI_glGetError(nullptr, nullptr), 1280);
    auto c = fake().calls();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].args[0], 255u);
    EXPECT_EQ(c[0].args[2], 127u);
    // The fake records a double as its raw 64 bits, so bits are compared. This value is far beyond
    // the range of a float, so a detour through float would turn it into minus infinity.
    double d = -2.5e300;
    uint64_t bits;
    memcpy(&bits, &d, sizeof bits);
    EXPECT_EQ(c[1].args[1], bits);
}

TEST(ScalarNatives, FixedTexts)
{
    EXPECT_EQ(text(Java_tavoro_GLFuncZekJNI_getNativeVersion(test_env(), nullptr)), "2.8.1.0");
    EXPECT_FALSE(text(Java_tavoro_GLFuncZekJNI_getNativeVendor(test_env(), nullptr)).empty());
}

TEST(ScalarNatives, CurrentContextIsTheWglHandle)
{
    fetch_from_fake();
    // A handle with its upper half set, negative as a jlong. If only the low half came through,
    // filled up with zeros, the result would be 0x80001234 and the check would fail.
    fake().set_result("wglGetCurrentContext", 0xFFFFFFFF80001234ull);
    EXPECT_EQ(Java_tavoro_GLContext_tvoGetCurrentContext(nullptr, nullptr), static_cast<jlong>(0xFFFFFFFF80001234ull));
}
