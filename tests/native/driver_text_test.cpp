// Text from the driver reaches Java through one conversion from UTF-8, for
// every native that returns it: bytes that are no UTF-8 (modified UTF-8's
// own forms among them) become U+FFFD, never what JNI's modified UTF-8
// reader would make of them.
#include <stdint.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "gl/generated/gl46_natives_decl.h"
#include "gl/generated/gl_natives_decl.h"
#include "glu/generated/glu_natives_decl.h"
#include "support/fake.h"
#include "support/jvm.h"

namespace {
std::u16string units(JNIEnv *env, jstring s)
{
    if (!s)
        return u"<null>";
    std::u16string r(size_t(env->GetStringLength(s)), u'\0');
    env->GetStringRegion(s, 0, jsize(r.size()), reinterpret_cast<jchar *>(&r[0]));
    env->DeleteLocalRef(s);
    return r;
}
}  // namespace

TEST(DriverText, EveryTextResultIsConvertedFromUtf8)
{
    fetch_from_fake();
    JNIEnv *env = test_env();
    struct Text {
        const char *bytes;
        std::u16string java;
    } texts[] = {
        {"Mesa \xc3\xa9", u"Mesa \u00e9"},
        {"\xf0\x9f\x99\x82", u"\U0001F642"},              // four bytes: a surrogate pair
        {"a\xffz", u"a\uFFFDz"},                           // no UTF-8 byte at all
        {"\xc0\x80!", u"\uFFFD\uFFFD!"},                   // modified UTF-8's NUL, overlong in UTF-8
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},           // a lone surrogate
        {"\xc3(", u"\uFFFD("},                             // a sequence cut short
    };
    struct Native {
        const char *gl;
        std::function<jstring()> call;
    } natives[] = {
        {"glGetString", [env] { return Java_tavoro_GLFuncZekJNI_glGetString(env, nullptr, 0x1F00); }},
        {"glGetString", [env] { return Java_tavoro_GL46_glGetString(env, nullptr, 0x1F01); }},
        {"glGetStringi", [env] { return Java_tavoro_GL46_glGetStringi(env, nullptr, 0x1F03, 0); }},
        {"gluGetString", [env] { return Java_tavoro_GLUFuncZekJNI_gluGetString(env, nullptr, 100800); }},
        {"gluErrorString", [env] { return Java_tavoro_GLUFuncZekJNI_gluErrorString(env, nullptr, 100900); }},
    };
    for (const Native &n : natives) {
        for (const Text &t : texts) {
            SCOPED_TRACE(std::string(n.gl) + " of text " + std::to_string(&t - texts));
            ASSERT_TRUE(fake().set_result(n.gl, uint64_t(reinterpret_cast<uintptr_t>(t.bytes))));
            EXPECT_TRUE(units(env, n.call()) == t.java);
            ASSERT_FALSE(env->ExceptionCheck());
        }
        fake().set_result(n.gl, 0);
    }
    // No text: the design's classes keep their fallback, GL46 gives null.
    EXPECT_TRUE(units(env, Java_tavoro_GLFuncZekJNI_glGetString(env, nullptr, 0x1F00)) == u"GL-String not avaiable !");
    EXPECT_TRUE(units(env, Java_tavoro_GLUFuncZekJNI_gluErrorString(env, nullptr, 1)) == u"GLU-String not avaiable !");
    EXPECT_TRUE(units(env, Java_tavoro_GL46_glGetStringi(env, nullptr, 0x1F03, 0)) == u"<null>");
}
