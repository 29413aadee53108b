// Draws from the vendor vertex arrays the library keeps copies of, against
// the recording fake GL (Mesa offers none of these extensions): a draw that
// would read past a copy is refused as for the core arrays, how far GL reads
// coming from the arguments the array was set with.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gl/context_release.h"
#include "gl/generated/gl46_natives_decl.h"
#include "gl/generated/gl_natives_decl.h"
#include "gl/vertex_layouts.h"
#include "loader/generated/dispatch.h"
#include "support/array_cases.h"
#include "support/fake.h"
#include "support/jvm.h"

namespace {
enum : jint { GL_POINTS = 0, GL_SHORT = 0x1402, GL_UNSIGNED_BYTE = 0x1401, GL_FLOAT = 0x1406 };

struct Case {
    const char *array;     // as the refusal names it
    const char *enable;    // the query that says whether GL reads it
    jint enable_cap;       // its first argument
    jsize floats;          // the Java float[] it is set from
    jint vertices;         // vertices that fit in it
    jint vertex_bytes;     // bytes GL reads per vertex (the last one's)
    jint stride;           // bytes from vertex to vertex
    std::function<void(JNIEnv *, jarray)> set;  // null: drops the array
    std::function<void(JNIEnv *, jobject)> hold;  // the same from a direct buffer (GL46)
};

const Case kCases[] = {
    {"weight array", "glIsEnabled", 0x86AD, 4, 2, 8, 8,
     [](JNIEnv *e, jarray a) { Java_tavoro_GLFuncZekJNI_glWeightPointerARB__III_3F(e, nullptr, 2, GL_FLOAT, 0, a); },
     [](JNIEnv *e, jobject b) {
         Java_tavoro_GL46_glWeightPointerARB__IIILjava_nio_Buffer_2(e, nullptr, 2, GL_FLOAT, 0, b);
     }},
    {"matrix index array", "glIsEnabled", 0x8844, 2, 2, 4, 4,
     [](JNIEnv *e, jarray a) {
         Java_tavoro_GLFuncZekJNI_glMatrixIndexPointerARB__III_3F(e, nullptr, 4, GL_UNSIGNED_BYTE, 0, a);
     },
     [](JNIEnv *e, jobject b) {
         Java_tavoro_GL46_glMatrixIndexPointerARB__IIILjava_nio_Buffer_2(e, nullptr, 4, GL_UNSIGNED_BYTE, 0, b);
     }},
    {"tangent array", "glIsEnabled", 0x8439, 6, 2, 12, 12,
     [](JNIEnv *e, jarray a) { Java_tavoro_GLFuncZekJNI_glTangentPointerEXT__II_3F(e, nullptr, GL_FLOAT, 0, a); },
     [](JNIEnv *e, jobject b) { Java_tavoro_GL46_glTangentPointerEXT__IILjava_nio_Buffer_2(e, nullptr, GL_FLOAT, 0, b); }},
    // Three shorts every 8 bytes: a third vertex would end at 22 bytes of 20.
    {"binormal array", "glIsEnabled", 0x843A, 5, 2, 6, 8,
     [](JNIEnv *e, jarray a) { Java_tavoro_GLFuncZekJNI_glBinormalPointerEXT__II_3F(e, nullptr, GL_SHORT, 8, a); },
     [](JNIEnv *e, jobject b) { Java_tavoro_GL46_glBinormalPointerEXT__IILjava_nio_Buffer_2(e, nullptr, GL_SHORT, 8, b); }},
    {"vertex weight array", "glIsEnabled", 0x850C, 2, 2, 4, 4,
     [](JNIEnv *e, jarray a) {
         Java_tavoro_GLFuncZekJNI_glVertexWeightPointerEXT__III_3F(e, nullptr, 1, GL_FLOAT, 0, a);
     },
     [](JNIEnv *e, jobject b) {
         Java_tavoro_GL46_glVertexWeightPointerEXT__IIILjava_nio_Buffer_2(e, nullptr, 1, GL_FLOAT, 0, b);
     }},
    {"vertex attribute array 3", "glIsEnabled", 0x8653, 8, 2, 16, 16,
     [](JNIEnv *e, jarray a) {
         Java_tavoro_GLFuncZekJNI_glVertexAttribPointerNV__IIII_3F(e, nullptr, 3, 4, GL_FLOAT, 0, a);
     },
     [](JNIEnv *e, jobject b) {
         Java_tavoro_GL46_glVertexAttribPointerNV__IIIILjava_nio_Buffer_2(e, nullptr, 3, 4, GL_FLOAT, 0, b);
     }},
    {"variant array", "glIsVariantEnabledEXT", 5, 2, 2, 4, 4,
     [](JNIEnv *e, jarray a) { Java_tavoro_GLFuncZekJNI_glVariantPointerEXT__III_3F(e, nullptr, 5, GL_FLOAT, 0, a); },
     [](JNIEnv *e, jobject b) { Java_tavoro_GL46_glVariantPointerEXT__IIILjava_nio_Buffer_2(e, nullptr, 5, GL_FLOAT, 0, b); }},
};

void draw(JNIEnv *env, jint count) { Java_tavoro_GLFuncZekJNI_glDrawArrays(env, nullptr, GL_POINTS, 0, count); }
}  // namespace

TEST(VendorArrays, DrawsPastAKeptVendorArrayAreRefusedAndWithinItReachGl)
{
    fetch_from_fake();
    JNIEnv *env = test_env();
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.array);
        env->PushLocalFrame(8);
        fake().reset();
        c.set(env, env->NewFloatArray(c.floats));
        fake().set_result(c.enable, 1);
        draw(env, c.vertices + 1);
        const std::string want = std::string("glDrawArrays: ") + c.array + " needs " +
                                 std::to_string(c.vertices * c.stride + c.vertex_bytes) + " bytes, has " +
                                 std::to_string(c.floats * 4);
        EXPECT_EQ(exception_message(env, "java/lang/ArrayIndexOutOfBoundsException"), want);
        EXPECT_TRUE(fake().calls_of("glDrawArrays").empty());
        const auto asked = fake().calls_of(c.enable);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back().args[0], uint64_t(c.enable_cap));
        draw(env, c.vertices);
        EXPECT_FALSE(env->ExceptionCheck()) << exception_message(env, "java/lang/Throwable");
        EXPECT_EQ(fake().calls_of("glDrawArrays").size(), 1u);

        // Not enabled: GL does not read it, and the draw goes ahead.
        fake().set_result(c.enable, 0);
        draw(env, c.vertices + 1);
        EXPECT_FALSE(env->ExceptionCheck()) << exception_message(env, "java/lang/Throwable");
        EXPECT_EQ(fake().calls_of("glDrawArrays").size(), 2u);
        // Between glBegin and glEnd GL answers no queries: every kept array counts.
        Java_tavoro_GLFuncZekJNI_glArrayElement(env, nullptr, c.vertices);
        EXPECT_NE(exception_message(env, "java/lang/ArrayIndexOutOfBoundsException"), "(no exception)");
        Java_tavoro_GLFuncZekJNI_glArrayElement(env, nullptr, c.vertices - 1);
        EXPECT_FALSE(env->ExceptionCheck()) << exception_message(env, "java/lang/Throwable");

        c.set(env, nullptr);  // the slot lets its copy go
        fake().set_result(c.enable, 1);
        draw(env, c.vertices + 1);
        EXPECT_FALSE(env->ExceptionCheck()) << exception_message(env, "java/lang/Throwable");
        env->PopLocalFrame(nullptr);
    }
}

// The same arrays from direct buffers (GL46's forms): GL holds the buffer,
// and draws are checked against its remaining bytes when it was set; a copy
// in its place, or a null pointer, lets it go.
TEST(VendorArrays, DrawsPastAHeldVendorBufferAreRefused)
{
    fetch_from_fake();
    JNIEnv *env = test_env();
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.array);
        env->PushLocalFrame(8);
        fake().reset();
        std::vector<float> memory(size_t(c.floats) + 16);
        c.hold(env, env->NewDirectByteBuffer(memory.data(), jlong(c.floats) * 4));
        ASSERT_FALSE(env->ExceptionCheck()) << exception_message(env, "java/lang/Throwable");
        EXPECT_EQ(fake().calls_of("glDrawArrays").size(), 0u);
        fake().set_result(c.enable, 1);
        draw(env, c.vertices + 1);
        EXPECT_EQ(exception_message(env, "java/lang/ArrayIndexOutOfBoundsException"),
                  std::string("glDrawArrays: ") + c.array + " needs " +
                      std::to_string(c.vertices * c.stride + c.vertex_bytes) + " bytes, has " +
                      std::to_string(c.floats * 4));
        draw(env, c.vertices);
        EXPECT_FALSE(env->ExceptionCheck()) << exception_message(env, "java/lang/Throwable");
        EXPECT_EQ(fake().calls_of("glDrawArrays").size(), 1u);
        // A copy in its place is checked by its own length.
        c.set(env, env->NewFloatArray(c.floats * 2));
        draw(env, c.vertices + 1);
        EXPECT_FALSE(env->ExceptionCheck()) << exception_message(env, "java/lang/Throwable");
        c.hold(env, env->NewDirectByteBuffer(memory.data(), jlong(c.floats) * 4));
        c.hold(env, nullptr);
        draw(env, c.vertices + 1);
        EXPECT_FALSE(env->ExceptionCheck()) << exception_message(env, "java/lang/Throwable");
        c.set(env, nullptr);
        fake().set_result(c.enable, 0);
        env->PopLocalFrame(nullptr);
    }
    // A pointer call GL refuses (a type it does not know) keeps the buffer GL reads.
    env->PushLocalFrame(8);
    fake().set_result("glIsEnabled", 1);
    std::vector<float> memory(600);
    Java_tavoro_GL46_glTangentPointerEXT__IILjava_nio_Buffer_2(env, nullptr, GL_FLOAT, 0,
                                                               env->NewDirectByteBuffer(memory.data(), 24));
    Java_tavoro_GL46_glTangentPointerEXT__IILjava_nio_Buffer_2(env, nullptr, 0, 0,
                                                               env->NewDirectByteBuffer(memory.data(), 2400));
    draw(env, 3);
    EXPECT_EQ(exception_message(env, "java/lang/ArrayIndexOutOfBoundsException"),
              "glDrawArrays: tangent array needs 36 bytes, has 24");
    Java_tavoro_GL46_glTangentPointerEXT__IILjava_nio_Buffer_2(env, nullptr, GL_FLOAT, 0, nullptr);
    fake().set_result("glIsEnabled", 0);
    env->PopLocalFrame(nullptr);
}

// A pointer call GL refuses (a type it does not know) leaves GL's old
// pointer in place: the library keeps the old copy and checks draws by it.
TEST(VendorArrays, ARefusedPointerCallKeepsTheOldCopy)
{
    fetch_from_fake();
    JNIEnv *env = test_env();
    env->PushLocalFrame(8);
    fake().reset();
    fake().set_result("glIsEnabled", 1);
    Java_tavoro_GLFuncZekJNI_glTangentPointerEXT__II_3F(env, nullptr, GL_FLOAT, 0, env->NewFloatArray(6));
    Java_tavoro_GLFuncZekJNI_glTangentPointerEXT__II_3F(env, nullptr, 0, 0, env->NewFloatArray(600));
    draw(env, 3);
    EXPECT_EQ(exception_message(env, "java/lang/ArrayIndexOutOfBoundsException"),
              "glDrawArrays: tangent array needs 36 bytes, has 24");
    Java_tavoro_GLFuncZekJNI_glTangentPointerEXT__II_3F(env, nullptr, GL_FLOAT, 0, nullptr);
    fake().set_result("glIsEnabled", 0);
    env->PopLocalFrame(nullptr);
}

// Every kept array is checked, however many a context keeps: forty
// variants, the last one short.
TEST(VendorArrays, EveryKeptArrayOfManyIsChecked)
{
    fetch_from_fake();
    JNIEnv *env = test_env();
    env->PushLocalFrame(64);
    fake().reset();
    fake().set_result("glIsVariantEnabledEXT", 1);
    const jint variants = 40;
    for (jint id = 0; id < variants; id++)
        Java_tavoro_GLFuncZekJNI_glVariantPointerEXT__III_3F(env, nullptr, id, GL_FLOAT, 0,
                                                            env->NewFloatArray(id == variants - 1 ? 2 : 4));
    draw(env, 3);
    EXPECT_EQ(exception_message(env, "java/lang/ArrayIndexOutOfBoundsException"),
              "glDrawArrays: variant array needs 12 bytes, has 8");
    EXPECT_TRUE(fake().calls_of("glDrawArrays").empty());
    for (jint id = 0; id < variants; id++)
        Java_tavoro_GLFuncZekJNI_glVariantPointerEXT__III_3F(env, nullptr, id, GL_FLOAT, 0, nullptr);
    fake().set_result("glIsVariantEnabledEXT", 0);
    env->PopLocalFrame(nullptr);
}

namespace {
// The rendering context the library sees as current.
HGLRC current;
HGLRC GLAPIENTRY current_context() { return current; }
HGLRC context(int i) { return reinterpret_cast<HGLRC>(uintptr_t(0x10000 + 64 * i)); }
}  // namespace

// Each context's kept arrays are its own, for more contexts than the
// library's quick index of them holds: a draw is checked by the copy of the
// context current, a released context's copies go, and a new context at a
// released one's address starts with none.
TEST(VendorArrays, EachContextChecksDrawsByItsOwnCopies)
{
    fetch_from_fake();
    JNIEnv *env = test_env();
    auto real = disp__wglGetCurrentContext;
    disp__wglGetCurrentContext = current_context;
    fake().set_result("glIsEnabled", 1);
    const int contexts = 300;
    auto tangents = [&](int i) {  // context i keeps i + 1 tangents
        current = context(i);
        env->PushLocalFrame(4);
        Java_tavoro_GLFuncZekJNI_glTangentPointerEXT__II_3F(env, nullptr, GL_FLOAT, 0, env->NewFloatArray(3 * (i + 1)));
        env->PopLocalFrame(nullptr);
    };
    auto refusal = [&](int i, jint vertices) {
        current = context(i);
        draw(env, vertices);
        return exception_message(env, "java/lang/ArrayIndexOutOfBoundsException");
    };
    auto too_short = [](int i, jint vertices) {
        return "glDrawArrays: tangent array needs " + std::to_string(12 * vertices) + " bytes, has " +
               std::to_string(12 * (i + 1));
    };
    for (int i = 0; i < contexts; i++)
        tangents(i);
    for (int i = 0; i < contexts; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(refusal(i, i + 1), "(no exception)");
        EXPECT_EQ(refusal(i, i + 2), too_short(i, i + 2));
    }
    for (int i = 0; i < contexts; i += 2)
        context_state_release(env, context(i));
    for (int i = 0; i < contexts; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(refusal(i, 1000), i % 2 ? too_short(i, 1000) : "(no exception)");
    }
    tangents(0);
    EXPECT_EQ(refusal(0, 2), too_short(0, 2));
    EXPECT_EQ(refusal(1, 3), too_short(1, 3));
    disp__wglGetCurrentContext = real;
    fake().set_result("glIsEnabled", 0);
}

// The checks ask GL which vertex array object is bound only once one was
// bound through the library, and only in a context that has them: the
// query would raise GL_INVALID_ENUM, which the program sees, in one that
// has none, even when another context bound one.
TEST(VendorArrays, TheBoundVertexArrayIsAskedOnlyWhereGlHasThem)
{
    fetch_from_fake();
    auto real = disp__wglGetCurrentContext;
    disp__wglGetCurrentContext = current_context;
    static const char old_gl[] = "2.1 Mesa", new_gl[] = "3.3 Mesa";
    const int kBinding = 0x85B5;  // GL_VERTEX_ARRAY_BINDING
    auto asked = [&](int i, const char *version) {
        current = context(i);
        fake().reset();
        fake().set_result("glGetString", uint64_t(uintptr_t(version)));
        bound_vertex_array(context_state());
        int n = 0;
        for (const FakeCall &c : fake().calls_of("glGetIntegerv"))
            n += c.args[0] == uint64_t(kBinding);
        return n;
    };
    EXPECT_EQ(asked(1, new_gl), 0) << "no vertex array object bound yet";
    draw_vertex_arrays_bound();
    EXPECT_EQ(asked(1, new_gl), 1);
    EXPECT_EQ(asked(2, old_gl), 0);
    EXPECT_EQ(asked(2, new_gl), 0) << "what the context offers is asked once";
    disp__wglGetCurrentContext = real;
    fake().set_result("glGetString", 0);
}
