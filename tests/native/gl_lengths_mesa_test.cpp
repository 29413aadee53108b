// Array lengths against Mesa: for each kind of size rule a short array is
// refused with the exception, an exact one works, and an array allocated
// right after it is never written.
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gl/generated/gl_natives_decl.h"
#include "glu/generated/glu_natives_decl.h"
#include "loader/generated/dispatch.h"
#include "loader/loader.h"
#include "support/array_cases.h"
#include "support/capture.h"
#include "support/egl_context.h"
#include "support/jvm.h"

namespace {
enum : jint {
    GL_VIEWPORT = 0x0BA2,
    GL_MODELVIEW_MATRIX = 0x0BA6,
    GL_VIEWPORT_BOUNDS_RANGE = 0x825D,  // a later GL's query the tables do not know
    GL_LIGHT0 = 0x4000,
    GL_POSITION = 0x1203,
    GL_TEXTURE_2D = 0x0DE1,
    GL_RGB = 0x1907,
    GL_RGBA = 0x1908,
    GL_UNSIGNED_BYTE = 0x1401,
    GL_UNSIGNED_SHORT = 0x1403,
    GL_PACK_ALIGNMENT = 0x0D05,
    GL_PACK_ROW_LENGTH = 0x0D02,
    GL_UNPACK_ALIGNMENT = 0x0CF5,
    GL_MAP1_VERTEX_3 = 0x0D97,
    GL_COEFF = 0x0A00,
};

// 64 ints watch 256 bytes behind the array, so a write that runs over by a few elements or a few
// rows lands in marked memory.
const int kSentinel = 64;  // ints after the array under test
const jint kMark = 0x5A5A5A5A;

// One row of a table that run() works through. The same call is made twice, first with exact - 1
// elements and then with exact, so a row states the smallest array that the native may accept.
struct Case {
    const char *rule;
    char letter;     // element type of the array
    // Counted in elements of the array's own type, even where the message counts bytes: 16 ints
    // are reported as 64 bytes, and the short array of 15 as 60.
    jsize exact;     // elements needed
    const char *shortMessage;
    // Must leave the native's exception pending when it returns, because run() looks for it there.
    // A call that has to clean up first saves the exception and throws it again.
    std::function<void(JNIEnv *, jarray)> call;
    // Runs once, before both calls. GL state set here stays in the context, so later rows of the
    // same table inherit it unless they set it again.
    std::function<void()> setup = nullptr;
};

bool sentinel_intact(JNIEnv *env, jintArray sentinel)
{
    jint v[kSentinel];
    // The region is copied out to a local buffer, so the check itself cannot alter the marks.
    env->GetIntArrayRegion(sentinel, 0, kSentinel, v);
    for (jint x : v)
        if (x != kMark)
            return false;
    return true;
}

// The array under test and, right after it on the heap, a marked one.
std::pair<jarray, jintArray> with_sentinel(JNIEnv *env, char letter, jsize n)
{
    jarray a = new_array(env, letter, n);
    // Nothing may be allocated on the Java heap between these two arrays, or the marked one would
    // no longer be the neighbour that an overrun hits. The vector of marks lives on the native
    // heap and does not disturb this.
    jintArray s = env->NewIntArray(kSentinel);
    std::vector<jint> marks(kSentinel, kMark);
    env->SetIntArrayRegion(s, 0, kSentinel, marks.data());
    return {a, s};
}

// Gives every test a GL context of its own, so pixel-store settings, textures and maps left by one
// test do not reach the next. Within a test the rows of a table share that context.
class GLLengthsMesa : public ::testing::Test {
protected:
    EglContext *context = nullptr;
    void SetUp() override { context = egl_context_open(8, 8); }
    void TearDown() override { egl_context_close(context); }

    // Tries one row with an array one element short, then with an exact one. The short call must
    // throw the expected message and the exact call must throw nothing; after both, the marks
    // behind the array must be unchanged, GL must hold no error and nothing may have been printed.
    void run(const Case &c)
    {
        JNIEnv *env = test_env();
        SCOPED_TRACE(c.rule);
        // The setup runs before the capture starts, so the check for stray output covers the two
        // calls and not the setup.
        if (c.setup)
            c.setup();
        capture_start();
        // The frame drops the arrays of this row when it is popped. Without it, local references
        // would pile up over a whole table in one native call.
        env->PushLocalFrame(16);
        auto short_one = with_sentinel(env, c.letter, c.exact - 1);
        c.call(env, short_one.first);
        // Reading the message must also clear the exception: the exact call below would otherwise
        // start with it pending and fail its own check.
        EXPECT_EQ(exception_message(env, "java/lang/ArrayIndexOutOfBoundsException"), c.shortMessage);
        EXPECT_TRUE(sentinel_intact(env, short_one.second)) << "short array";
        // A fresh pair, so the second check does not depend on what the short call did to the
        // first one.
        auto exact = with_sentinel(env, c.letter, c.exact);
        c.call(env, exact.first);
        EXPECT_FALSE(env->ExceptionCheck()) << exception_message(env, "java/lang/Throwable");
        EXPECT_TRUE(sentinel_intact(env, exact.second)) << "exact array";
        // Covers the setup and both calls together: a refused call must not have reached GL with
        // bad arguments, and the exact one must have been valid GL.
        EXPECT_EQ(disp__glGetError(), 0u);
        env->PopLocalFrame(nullptr);
        auto out = capture_end();
        EXPECT_EQ(out.first + out.second, "") << "the JVM or the library printed";
    }
};

// Goes through the dispatch entry and not through a Java native, so a row's setup does not depend
// on the natives being tested.
void pixel_store(jint pname, jint value) { disp__glPixelStorei(pname, value); }

TEST_F(GLLengthsMesa, EachKindOfSizeRuleRefusesAShortArrayAndTakesAnExactOne)
{
    // The rows run in this order in one context, and some lean on state from earlier ones. The int
    // overload of glReadPixels, for example, sets the row length back to 0 but keeps the pack
    // alignment of 1 from the row before it.
    std::vector<Case> cases = {
        {"fixed count", 'F', 16, "glLoadMatrixf: m needs 16 elements, has 15",
         [](JNIEnv *env, jarray a) { Java_tavoro_GLFuncZekJNI_glLoadMatrixf(env, nullptr, static_cast<jfloatArray>(a)); }},
        {"pname, output", 'F', 16, "glGetFloatv: data needs 16 elements, has 15",
         [](JNIEnv *env, jarray a) {
             // The size follows from the queried name, not from an argument: a matrix has 16
             // values, while the viewport in the next row has 4.
             Java_tavoro_GLFuncZekJNI_glGetFloatv(env, nullptr, GL_MODELVIEW_MATRIX, static_cast<jfloatArray>(a));
         }},
        {"pname, viewport", 'I', 4, "glGetIntegerv: data needs 4 elements, has 3",
         [](JNIEnv *env, jarray a) {
             Java_tavoro_GLFuncZekJNI_glGetIntegerv(env, nullptr, GL_VIEWPORT, static_cast<jintArray>(a));
         }},
        {"pname, input", 'F', 4, "glLightfv: params needs 4 elements, has 3",
         [](JNIEnv *env, jarray a) {
             // The same kind of rule for an array GL reads: a light position has four coordinates,
             // x, y, z and w.
             Java_tavoro_GLFuncZekJNI_glLightfv(env, nullptr, GL_LIGHT0, GL_POSITION, static_cast<jfloatArray>(a));
         }},
        {"pname the tables lack: what GL wrote", 'I', 2, "glGetIntegerv: data needs 2 elements, has 1",
         [](JNIEnv *env, jarray a) {
             // With no table entry the size has to come from GL's own answer. This query yields
             // two values, the low and high bound, so one element is refused and two are enough.
             Java_tavoro_GLFuncZekJNI_glGetIntegerv(env, nullptr, GL_VIEWPORT_BOUNDS_RANGE, static_cast<jintArray>(a));
         }},
        {"count argument, output", 'I', 3, "glGenTextures: textures needs 3 elements, has 2",
         [](JNIEnv *env, jarray a) { Java_tavoro_GLFuncZekJNI_glGenTextures(env, nullptr, 3, static_cast<jintArray>(a)); }},
        {"count argument, input", 'I', 3, "glDeleteTextures: textures needs 3 elements, has 2",
         [](JNIEnv *env, jarray a) {
             // A new array is filled with zeros and GL silently ignores texture name 0, so the
             // exact call is valid although no texture was created for it.
             Java_tavoro_GLFuncZekJNI_glDeleteTextures(env, nullptr, 3, static_cast<jintArray>(a));
         }},
        {"stipple", 'B', 128, "glGetPolygonStipple: mask needs 128 elements, has 127",
         [](JNIEnv *env, jarray a) { Java_tavoro_GLFuncZekJNI_glGetPolygonStipple(env, nullptr, static_cast<jbyteArray>(a)); },
         [] { pixel_store(GL_PACK_ALIGNMENT, 4); }},
        // 3 RGB pixels are 9 bytes, padded to 12 at alignment 4.
        {"image, unpack alignment", 'B', 33, "glTexImage2D: pixels needs 33 bytes, has 32",
         [](JNIEnv *env, jarray a) {
             // The last row is not padded: two rows of 12 bytes plus 9 make 33. Asking for 36
             // would refuse an array that GL can read without running over.
             Java_tavoro_GLFuncZekJNI_glTexImage2D__IIIIIIII_3B(env, nullptr, GL_TEXTURE_2D, 0, GL_RGB, 3, 3, 0, GL_RGB,
                                                                GL_UNSIGNED_BYTE, a);
         },
         [] { pixel_store(GL_UNPACK_ALIGNMENT, 4); }},
        // Rows of 8 pixels, of which the last row reads 4.
        {"image, pack row length", 'B', 3 * 32 + 16, "glReadPixels: pixels needs 112 bytes, has 111",
         [](JNIEnv *env, jarray a) {
             // With a row length of 8 RGBA pixels, rows start 32 bytes apart although 4 pixels are
             // read. Three such steps plus a last row of 16 bytes give 112.
             Java_tavoro_GLFuncZekJNI_glReadPixels__IIIIII_3B(env, nullptr, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, a);
         },
         [] {
             pixel_store(GL_PACK_ALIGNMENT, 1);
             pixel_store(GL_PACK_ROW_LENGTH, 8);
         }},
        {"image, int overload counted in bytes", 'I', 16, "glReadPixels: pixels needs 64 bytes, has 60",
         [](JNIEnv *env, jarray a) {
             // The pixel type decides the size, not the array's element type: 4 x 4 pixels of 4
             // bytes are 64 bytes, which 16 ints hold.
             Java_tavoro_GLFuncZekJNI_glReadPixels__IIIIII_3I(env, nullptr, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, a);
         },
         [] { pixel_store(GL_PACK_ROW_LENGTH, 0); }},
        {"texture level", 'B', 4 * 2 * 4, "glGetTexImage: pixels needs 32 bytes, has 31",
         [](JNIEnv *env, jarray a) {
             // The arguments carry no width or height, so the size has to come from the bound
             // texture's level: 4 x 2 pixels of 4 bytes.
             Java_tavoro_GLFuncZekJNI_glGetTexImage__IIII_3B(env, nullptr, GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, a);
         },
         [] {
             pixel_store(GL_UNPACK_ALIGNMENT, 1);
             pixel_store(GL_PACK_ALIGNMENT, 1);
             GLuint t = 0;
             disp__glGenTextures(1, &t);
             disp__glBindTexture(GL_TEXTURE_2D, t);
             // Null pixels make GL allocate the level without reading an image, and its size is
             // what this row needs. The texture stays bound for the calls that follow.
             disp__glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
         }},
        // Order 4 with stride 5: the last point starts at 15.
        {"map, order and stride", 'F', 18, "glMap1f: points needs 18 elements, has 17",
         [](JNIEnv *env, jarray a) {
             // Stride 5 and order 4 put the last point at 3 * 5 = 15, and its three coordinates
             // end at 18. The two unused floats after the last point are not asked for.
             Java_tavoro_GLFuncZekJNI_glMap1f(env, nullptr, GL_MAP1_VERTEX_3, 0, 1, 5, 4, static_cast<jfloatArray>(a));
         }},
        {"map, the map's order", 'F', 12, "glGetMapfv: v needs 12 elements, has 11",
         [](JNIEnv *env, jarray a) {
             // The query returns all control points of the map, and their number is known to GL
             // alone: order 4 times 3 coordinates is 12.
             Java_tavoro_GLFuncZekJNI_glGetMapfv(env, nullptr, GL_MAP1_VERTEX_3, GL_COEFF, static_cast<jfloatArray>(a));
         },
         [] {
             // Defines the map tightly packed, with stride 3, so this row does not depend on the
             // map left by the glMap1f row.
             const GLfloat points[12] = {};
             disp__glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 4, points);
         }},
        {"call lists by type", 'B', 6, "glCallLists: lists needs 6 bytes, has 5",
         [](JNIEnv *env, jarray a) { Java_tavoro_GLFuncZekJNI_glCallLists__II_3B(env, nullptr, 3, GL_UNSIGNED_SHORT, a); }},
        {"selection buffer", 'I', 8, "glSelectBuffer: buffer needs 8 elements, has 7",
         [](JNIEnv *env, jarray a) { Java_tavoro_GLFuncZekJNI_glSelectBuffer(env, nullptr, 8, static_cast<jintArray>(a)); }},
    };
    for (const Case &c : cases)
        run(c);
}

// Null is judged by what GL would do with it. A query's output and a matrix to load need real
// memory, so they raise NullPointerException; a texture image may be missing, so null is passed
// on.
TEST_F(GLLengthsMesa, NullWhereGlReadsIsRefusedAndAllowedWhereGlGivesItAMeaning)
{
    JNIEnv *env = test_env();
    Java_tavoro_GLFuncZekJNI_glGetIntegerv(env, nullptr, GL_VIEWPORT, nullptr);
    EXPECT_EQ(exception_message(env, "java/lang/NullPointerException"), "glGetIntegerv: data is null");
    Java_tavoro_GLFuncZekJNI_glLoadMatrixf(env, nullptr, nullptr);
    EXPECT_EQ(exception_message(env, "java/lang/NullPointerException"), "glLoadMatrixf: m is null");
    // No image data: GL allocates the level and reads nothing.
    Java_tavoro_GLFuncZekJNI_glTexImage2D__IIIIIIII_3B(env, nullptr, GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA,
                                                       GL_UNSIGNED_BYTE, nullptr);
    EXPECT_FALSE(env->ExceptionCheck()) << exception_message(env, "java/lang/Throwable");
    EXPECT_EQ(disp__glGetError(), 0u);
}
// A small input is checked by its region copy, which leaves a mark in the
// last element when it fails: an array whose last element holds that very
// value still reaches GL whole.
TEST_F(GLLengthsMesa, AnInputEndingInTheCopysMarkIsTakenWhole)
{
    JNIEnv *env = test_env();
    capture_start();
    env->PushLocalFrame(8);
    float f[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Fills all four bytes of the last float with the mark. The result is a tiny finite number and
    // not a NaN, so GL can store it and hand it back unchanged.
    memset(&f[15], 0xA5, sizeof f[15]);
    jfloatArray fa = env->NewFloatArray(16);
    env->SetFloatArrayRegion(fa, 0, 16, f);
    Java_tavoro_GLFuncZekJNI_glLoadMatrixf(env, nullptr, fa);
    EXPECT_FALSE(env->ExceptionCheck()) << exception_message(env, "java/lang/Throwable");
    float fback[16] = {};
    Java_tavoro_GLFuncZekJNI_glGetFloatv(env, nullptr, GL_MODELVIEW_MATRIX, fa);
    env->GetFloatArrayRegion(fa, 0, 16, fback);
    // Compares bits, not values, so the last element must come back as exactly the marked pattern.
    EXPECT_EQ(memcmp(f, fback, sizeof f), 0);

    double d[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    // As a double the same byte pattern is about -2 to the power -421, far below the range of
    // float. That is why the value expected back is d[15] converted to float, which is zero.
    memset(&d[15], 0xA5, sizeof d[15]);
    jdoubleArray da = env->NewDoubleArray(16);
    env->SetDoubleArrayRegion(da, 0, 16, d);
    Java_tavoro_GLFuncZekJNI_glLoadMatrixd(env, nullptr, da);
    EXPECT_FALSE(env->ExceptionCheck()) << exception_message(env, "java/lang/Throwable");
    // A separate array receives the result, so the values read back cannot be left over from the
    // input. The diagonal of 2 also differs from the float matrix loaded before.
    jdoubleArray dback = env->NewDoubleArray(16);
    Java_tavoro_GLFuncZekJNI_glGetDoublev(env, nullptr, GL_MODELVIEW_MATRIX, dback);
    double got[16] = {};
    env->GetDoubleArrayRegion(dback, 0, 16, got);
    EXPECT_EQ(got[0], 2.0);
    EXPECT_EQ(got[15], static_cast<double>(static_cast<float>(d[15])));  // Mesa keeps matrices in float

    // Short and marked at the end: refused all the same.
    jfloatArray fshort = env->NewFloatArray(15);
    env->SetFloatArrayRegion(fshort, 0, 15, f);
    Java_tavoro_GLFuncZekJNI_glLoadMatrixf(env, nullptr, fshort);
    EXPECT_EQ(exception_message(env, "java/lang/ArrayIndexOutOfBoundsException"),
              "glLoadMatrixf: m needs 16 elements, has 15");
    EXPECT_EQ(disp__glGetError(), 0u);
    env->PopLocalFrame(nullptr);
    auto out = capture_end();
    EXPECT_EQ(out.first + out.second, "") << "the JVM or the library printed";
}
}  // namespace

// ---- draws from kept vertex arrays ------------------------------------------

namespace {
enum : jint {
    GL_POINTS = 0,
    GL_FLOAT = 0x1406,
    GL_VERTEX_ARRAY = 0x8074,
    GL_COLOR_ARRAY = 0x8076,
    GL_TEXTURE_COORD_ARRAY = 0x8078,
    GL_TEXTURE0 = 0x84C0,
    GL_CLIENT_ACTIVE_TEXTURE = 0x84E1,
    GL_C4UB_V3F = 0x2A23,
};

// Returns a local reference, which goes away with the caller's local frame. The elements are
// copied, so the vector may be a temporary.
jbyteArray bytes(JNIEnv *env, std::vector<jbyte> v)
{
    jbyteArray a = env->NewByteArray(jsize(v.size()));
    env->SetByteArrayRegion(a, 0, jsize(v.size()), v.data());
    return a;
}

jintArray ints(JNIEnv *env, std::vector<jint> v)
{
    jintArray a = env->NewIntArray(jsize(v.size()));
    env->SetIntArrayRegion(a, 0, jsize(v.size()), v.data());
    return a;
}

// Adds to the context a local frame, an output capture and the closing checks, so that a test can
// make many draws in a row and leave GL errors and stray output to TearDown.
class KeptDraws : public GLLengthsMesa {
protected:
    JNIEnv *env = nullptr;
    void SetUp() override
    {
        // The context comes first, because the natives called by the tests need a current one.
        GLLengthsMesa::SetUp();
        env = test_env();
        env->PushLocalFrame(64);
        capture_start();
    }
    void TearDown() override
    {
        // Must run while the context is still open, and so before the base class closes it. It
        // covers the whole test: a draw refused by the check must not have left a GL error either.
        EXPECT_EQ(disp__glGetError(), 0u);
        auto out = capture_end();
        EXPECT_EQ(out.first + out.second, "") << "the JVM or the library printed";
        env->PopLocalFrame(nullptr);
        GLLengthsMesa::TearDown();
    }
    // Three vertices of three floats.
    void three_vertices()
    {
        // Stride 0 means tightly packed, so vertices lie 12 bytes apart and the array holds 36
        // bytes. The test keeps no reference of its own to it; later draws rely on what the native
        // kept.
        Java_tavoro_GLFuncZekJNI_glVertexPointer__III_3F(env, nullptr, 3, GL_FLOAT, 0, env->NewFloatArray(9));
        Java_tavoro_GLFuncZekJNI_glEnableClientState(env, nullptr, GL_VERTEX_ARRAY);
    }
    // Also clears the pending exception, as the draws that follow in the same test need. An empty
    // or different text shows up in the caller's comparison.
    std::string refused() { return exception_message(env, "java/lang/ArrayIndexOutOfBoundsException"); }
    // Looks for an exception only; a GL error from the draw shows up later, in TearDown.
    void expect_drawn(const char *what)
    {
        EXPECT_FALSE(env->ExceptionCheck()) << what << ": " << exception_message(env, "java/lang/Throwable");
    }
};

TEST_F(KeptDraws, EachDrawIsRefusedPastTheKeptArrayAndDrawsWithinIt)
{
    three_vertices();
    // Vertex 3 is the fourth one, so it ends at 4 * 12 = 48 bytes, while the kept array has 36.
    const char *pastVertex = "vertex array needs 48 bytes, has 36";
    // First vertex 1 and count 3 reach vertex 3. The count alone would fit, so the check has to
    // add the first vertex to it.
    Java_tavoro_GLFuncZekJNI_glDrawArrays(env, nullptr, GL_POINTS, 1, 3);
    EXPECT_EQ(refused(), std::string("glDrawArrays: ") + pastVertex);
    Java_tavoro_GLFuncZekJNI_glDrawArrays(env, nullptr, GL_POINTS, 0, 3);
    expect_drawn("glDrawArrays");
    // A negative first vertex would read before the array, so it gets a message of its own instead
    // of a size.
    Java_tavoro_GLFuncZekJNI_glDrawArrays(env, nullptr, GL_POINTS, -1, 2);
    EXPECT_EQ(refused(), "glDrawArrays: vertex -1 is below 0");

    // The largest index decides, wherever it stands in the list: 3 needs 48 bytes, whereas {2, 0,
    // 1} stays within the 36.
    Java_tavoro_GLFuncZekJNI_glDrawElements__III_3B(env, nullptr, GL_POINTS, 3, GL_UNSIGNED_BYTE, bytes(env, {0, 3, 1}));
    EXPECT_EQ(refused(), std::string("glDrawElements: ") + pastVertex);
    Java_tavoro_GLFuncZekJNI_glDrawElements__III_3B(env, nullptr, GL_POINTS, 3, GL_UNSIGNED_BYTE, bytes(env, {2, 0, 1}));
    expect_drawn("glDrawElements");

    // The range promises vertices 0 to 2; the indices say otherwise.
    jshortArray indices = env->NewShortArray(2);
    const jshort values[2] = {0, 3};
    env->SetShortArrayRegion(indices, 0, 2, values);
    Java_tavoro_GLFuncZekJNI_glDrawRangeElements__IIIII_3S(env, nullptr, GL_POINTS, 0, 2, 2, GL_UNSIGNED_SHORT, indices);
    EXPECT_EQ(refused(), std::string("glDrawRangeElements: ") + pastVertex);

    // The ranges are checked one by one: vertices 0 to 2 fit, but the second range runs from 1 to
    // 3. With a count of 2 it ends at vertex 2 and the whole call goes through.
    Java_tavoro_GLFuncZekJNI_glMultiDrawArraysEXT(env, nullptr, GL_POINTS, ints(env, {0, 1}), ints(env, {3, 3}), 2);
    EXPECT_EQ(refused(), std::string("glMultiDrawArraysEXT: ") + pastVertex);
    Java_tavoro_GLFuncZekJNI_glMultiDrawArraysEXT(env, nullptr, GL_POINTS, ints(env, {0, 1}), ints(env, {3, 2}), 2);
    expect_drawn("glMultiDrawArraysEXT");

    // Between glBegin and glEnd GL answers no queries: the check uses what
    // GL said when the array was set.
    Java_tavoro_GLFuncZekJNI_glBegin(env, nullptr, GL_POINTS);
    Java_tavoro_GLFuncZekJNI_glArrayElement(env, nullptr, 2);
    expect_drawn("glArrayElement");
    // Refused between glBegin and glEnd. A GL query made by the check at this point would raise a
    // GL error, which TearDown would find.
    Java_tavoro_GLFuncZekJNI_glArrayElement(env, nullptr, 3);
    EXPECT_EQ(refused(), std::string("glArrayElement: ") + pastVertex);
    // The pair has to be closed even after a refused element, since TearDown calls glGetError,
    // which GL does not allow before glEnd.
    Java_tavoro_GLFuncZekJNI_glEnd(env, nullptr);
}

TEST_F(KeptDraws, OnlyEnabledArraysCountOnTheirOwnTextureUnit)
{
    three_vertices();
    // One colour, kept but disabled, limits nothing until it is enabled.
    Java_tavoro_GLFuncZekJNI_glColorPointer__III_3B(env, nullptr, 4, GL_UNSIGNED_BYTE, 0, env->NewByteArray(4));
    Java_tavoro_GLFuncZekJNI_glDrawArrays(env, nullptr, GL_POINTS, 0, 3);
    expect_drawn("disabled colour");
    Java_tavoro_GLFuncZekJNI_glEnableClientState(env, nullptr, GL_COLOR_ARRAY);
    // The same draw that passed a moment ago now needs 3 colours of 4 bytes, 12 in all, from an
    // array of 4.
    Java_tavoro_GLFuncZekJNI_glDrawArrays(env, nullptr, GL_POINTS, 0, 3);
    EXPECT_EQ(refused(), "glDrawArrays: color array needs 12 bytes, has 4");
    // Takes the short colour array out of play, so the draws below are limited by the texture
    // coordinates alone.
    Java_tavoro_GLFuncZekJNI_glDisableClientState(env, nullptr, GL_COLOR_ARRAY);

    // One texture coordinate on unit 1, drawn while unit 0 is the client's.
    Java_tavoro_GLFuncZekJNI_glClientActiveTexture(env, nullptr, GL_TEXTURE0 + 1);
    // Two floats are one coordinate pair of 8 bytes: enough for the one-vertex draw below, while
    // three vertices need 24.
    Java_tavoro_GLFuncZekJNI_glTexCoordPointer__III_3F(env, nullptr, 2, GL_FLOAT, 0, env->NewFloatArray(2));
    Java_tavoro_GLFuncZekJNI_glEnableClientState(env, nullptr, GL_TEXTURE_COORD_ARRAY);
    Java_tavoro_GLFuncZekJNI_glClientActiveTexture(env, nullptr, GL_TEXTURE0);
    Java_tavoro_GLFuncZekJNI_glDrawArrays(env, nullptr, GL_POINTS, 0, 1);
    expect_drawn("one texture coordinate");
    Java_tavoro_GLFuncZekJNI_glDrawArrays(env, nullptr, GL_POINTS, 0, 3);
    EXPECT_EQ(refused(), "glDrawArrays: texture coordinate array needs 24 bytes, has 8");
    // To look at unit 1 the check may have to select it, so the client's selection must be unit 0
    // again afterwards. Otherwise the program's next glTexCoordPointer would go to the wrong unit.
    GLint active = 0;
    disp__glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
}

TEST_F(KeptDraws, InterleavedArraysAreCheckedWhereEachOneStarts)
{
    // Two vertices of 4 colour bytes then 3 floats, 16 bytes apart.
    Java_tavoro_GLFuncZekJNI_glInterleavedArrays__II_3B(env, nullptr, GL_C4UB_V3F, 0, env->NewByteArray(32));
    Java_tavoro_GLFuncZekJNI_glDrawArrays(env, nullptr, GL_POINTS, 0, 2);
    expect_drawn("two interleaved vertices");
    Java_tavoro_GLFuncZekJNI_glDrawArrays(env, nullptr, GL_POINTS, 0, 3);
    // Sizes count from where the array starts. Positions begin after the 4 colour bytes, which
    // leaves 32 - 4 = 28; the third one ends at 2 * 16 + 12 = 44. Two vertices need 16 + 12 = 28
    // and just fit. The colours would be short as well, but the vertex array is the one reported.
    EXPECT_EQ(refused(), "glDrawArrays: vertex array needs 44 bytes, has 28");
}
}  // namespace

// ---- GLU: images and NURBS ------------------------------------------------------

namespace {
enum : jint {
    GL_MAP2_VERTEX_3 = 0x0DB7,
    GLU_MAP1_TRIM_2 = 100210,
};

// Pastes the JNI prefix onto a name. The result is an ordinary function name, so it can be called
// or, as between() needs, passed as a pointer.
#define GLU(name) Java_tavoro_GLUFuncZekJNI_##name

jfloatArray floats(JNIEnv *env, std::vector<jfloat> v)
{
    jfloatArray a = env->NewFloatArray(jsize(v.size()));
    env->SetFloatArrayRegion(a, 0, jsize(v.size()), v.data());
    return a;
}

// A call between a NURBS renderer's begin and end natives; the exception of
// the call in between, if any, stays pending after the end.
void between(JNIEnv *env, void (*begin)(JNIEnv *, jobject, jlong), void (*end)(JNIEnv *, jobject, jlong),
             const std::function<void(jlong)> &call)
{
    jlong nurb = GLU(gluNewNurbsRenderer)(env, nullptr);
    begin(env, nullptr, nurb);
    call(nurb);
    // The exception is put aside because end and delete are JNI natives too and should not run
    // with one pending. Skipping them would leave the curve or surface open and leak the renderer.
    jthrowable t = env->ExceptionOccurred();
    env->ExceptionClear();
    end(env, nullptr, nurb);
    GLU(gluDeleteNurbsRenderer)(env, nullptr, nurb);
    // Thrown again last, so that run() finds it as if the native had been called on its own.
    if (t)
        env->Throw(t);
}

// Four zeros and four ones: for a cubic of order 4 with 4 control points, the knot count is 4 + 4
// = 8.
const std::vector<jfloat> kKnots8 = {0, 0, 0, 0, 1, 1, 1, 1};

// A 4x4 surface of cubic patches with a square trimming loop of points.
void trimmed_surface(JNIEnv *env, jlong nurb, jfloatArray loop)
{
    // Points are 3 floats apart in one direction and 12 in the other, so 4 x 4 of them take 48
    // floats. These sizes are exact, which leaves the trimming loop as the one array that can be
    // refused.
    GLU(gluNurbsSurface)(env, nullptr, nurb, 8, floats(env, kKnots8), 8, floats(env, kKnots8), 3, 12,
                         env->NewFloatArray(48), 4, 4, GL_MAP2_VERTEX_3);
    GLU(gluBeginTrim)(env, nullptr, nurb);
    // Five points of two coordinates, so the loop needs 10 floats.
    GLU(gluPwlCurve)(env, nullptr, nurb, 5, loop, 2, GLU_MAP1_TRIM_2);
    // The same save and rethrow as in between(), one level further in: the trim has to be closed
    // before the surface around it is.
    jthrowable t = env->ExceptionOccurred();
    env->ExceptionClear();
    GLU(gluEndTrim)(env, nullptr, nurb);
    if (t)
        env->Throw(t);
}

TEST_F(GLLengthsMesa, GluImagesAndNurbsRefuseAShortArrayAndTakeAnExactOne)
{
    std::vector<Case> cases = {
        // 3x3 RGB in at alignment 4 is 33 bytes; 2x2 RGB out is 14.
        {"GLU image in", 'B', 33, "gluScaleImage: dataIn needs 33 bytes, has 32",
         [](JNIEnv *env, jarray a) {
             // The output is exact here, so only dataIn can be refused. Its two full rows take 12
             // bytes each and the last one 9. On the output side a row of 6 bytes is padded to 8,
             // and 8 + 6 gives 14.
             GLU(gluScaleImage__IIII_3BIII_3B)(env, nullptr, GL_RGB, 3, 3, GL_UNSIGNED_BYTE, a, 2, 2, GL_UNSIGNED_BYTE,
                                               env->NewByteArray(14));
         },
         [] {
             // Sets both directions, since the input follows the unpack state and the output the
             // pack state. The next row has no setup and counts on these values.
             pixel_store(GL_UNPACK_ALIGNMENT, 4);
             pixel_store(GL_PACK_ALIGNMENT, 4);
             pixel_store(GL_PACK_ROW_LENGTH, 0);
         }},
        {"GLU image out", 'B', 14, "gluScaleImage: dataOut needs 14 bytes, has 13",
         [](JNIEnv *env, jarray a) {
             // Now the input is the exact one, at 33 bytes, and the output is the array being
             // varied.
             GLU(gluScaleImage__IIII_3BIII_3B)(env, nullptr, GL_RGB, 3, 3, GL_UNSIGNED_BYTE, env->NewByteArray(33), 2, 2,
                                               GL_UNSIGNED_BYTE, a);
         }},
        {"GLU mipmaps", 'B', 32, "gluBuild2DMipmaps: data needs 32 bytes, has 31",
         [](JNIEnv *env, jarray a) {
             // 4 x 2 RGBA pixels are two rows of 16 bytes. The alignment of 4 still in force adds
             // nothing to them.
             GLU(gluBuild2DMipmaps__IIIIII_3B)(env, nullptr, GL_TEXTURE_2D, GL_RGBA, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, a);
         }},
        {"GLU mipmaps, int overload counted in bytes", 'I', 8, "gluBuild2DMipmaps: data needs 32 bytes, has 28",
         [](JNIEnv *env, jarray a) {
             // Eight ints hold the 32 bytes; seven hold 28, the number in the message.
             GLU(gluBuild2DMipmaps__IIIIII_3I)(env, nullptr, GL_TEXTURE_2D, GL_RGBA, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, a);
         }},
        {"NURBS knots", 'F', 8, "gluNurbsCurve: knots needs 8 elements, has 7",
         [](JNIEnv *env, jarray a) {
             between(env, GLU(gluBeginCurve), GLU(gluEndCurve), [&](jlong nurb) {
                 // The 12 control floats fit 4 points at stride 3 exactly, so the knots are the
                 // only array at fault.
                 GLU(gluNurbsCurve)(env, nullptr, nurb, 8, static_cast<jfloatArray>(a), 3, env->NewFloatArray(12), 4,
                                    GL_MAP1_VERTEX_3);
             });
         }},
        // Four points of three floats, five floats apart: the last starts at 15.
        {"NURBS curve points by stride and order", 'F', 18, "gluNurbsCurve: control needs 18 elements, has 17",
         [](JNIEnv *env, jarray a) {
             between(env, GLU(gluBeginCurve), GLU(gluEndCurve), [&](jlong nurb) {
                 // Here the knots are right and the control points vary: 3 * 5 + 3 = 18.
                 GLU(gluNurbsCurve)(env, nullptr, nurb, 8, floats(env, kKnots8), 5, static_cast<jfloatArray>(a), 4,
                                    GL_MAP1_VERTEX_3);
             });
         }},
        // 4x4 points: the last starts at 3 * 12 + 3 * 3.
        {"NURBS surface points", 'F', 48, "gluNurbsSurface: control needs 48 elements, has 47",
         [](JNIEnv *env, jarray a) {
             between(env, GLU(gluBeginSurface), GLU(gluEndSurface), [&](jlong nurb) {
                 GLU(gluNurbsSurface)(env, nullptr, nurb, 8, floats(env, kKnots8), 8, floats(env, kKnots8), 3, 12,
                                      static_cast<jfloatArray>(a), 4, 4, GL_MAP2_VERTEX_3);
             });
         }},
        {"trimming curve", 'F', 10, "gluPwlCurve: data needs 10 elements, has 9",
         [](JNIEnv *env, jarray a) {
             // Both a surface and a trim are open when the short loop is refused, so the exception
             // passes through two save and rethrow steps before run() sees it.
             between(env, GLU(gluBeginSurface), GLU(gluEndSurface),
                     [&](jlong nurb) { trimmed_surface(env, nurb, static_cast<jfloatArray>(a)); });
         }},
        {"sampling matrices", 'I', 4, "gluLoadSamplingMatrices: view needs 4 elements, has 3",
         [](JNIEnv *env, jarray a) {
             jlong nurb = GLU(gluNewNurbsRenderer)(env, nullptr);
             // Both matrices have their full 16 floats, so the viewport, with its 4 ints, is the
             // array that can be refused.
             GLU(gluLoadSamplingMatrices)(env, nullptr, nurb, env->NewFloatArray(16), env->NewFloatArray(16),
                                          static_cast<jintArray>(a));
             // No begin and end are needed for this call, but the renderer still has to be
             // deleted, and that should not happen with an exception pending.
             jthrowable t = env->ExceptionOccurred();
             env->ExceptionClear();
             GLU(gluDeleteNurbsRenderer)(env, nullptr, nurb);
             if (t)
                 env->Throw(t);
         }},
    };
    for (const Case &c : cases)
        run(c);
    JNIEnv *env = test_env();
    // Unlike glTexImage2D, building mipmaps has to read the image, so null is refused.
    GLU(gluBuild2DMipmaps__IIIIII_3B)(env, nullptr, GL_TEXTURE_2D, GL_RGBA, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    EXPECT_EQ(exception_message(env, "java/lang/NullPointerException"), "gluBuild2DMipmaps: data is null");
}
}  // namespace

// GLU's image natives read the pixel-store state from GL: with no context
// current they are refused instead of reading it from nowhere.
TEST(GluContext, ImageNativesRefuseToRunWithoutACurrentContext)
{
    // Loads the GL and GLU entry points without opening a context, so the natives have functions
    // to call but no GL state to read.
    fetch_GL_FUNCS(libGLName, libGLUName, 0, 0, 0);
    JNIEnv *env = test_env();
    // One byte is far too small for either image. Getting IllegalStateException shows that the
    // context is checked before the sizes, which could not be worked out without the pixel-store
    // state.
    EXPECT_EQ(GLU(gluScaleImage__IIII_3BIII_3B)(env, nullptr, GL_RGB, 3, 3, GL_UNSIGNED_BYTE, env->NewByteArray(1), 300,
                                                300, GL_UNSIGNED_BYTE, env->NewByteArray(1)),
              0);
    EXPECT_EQ(exception_message(env, "java/lang/IllegalStateException"), "gluScaleImage: no GL context is current");
    // 32 bytes is the exact size for this image, so the missing context is the sole reason to
    // refuse it.
    EXPECT_EQ(GLU(gluBuild2DMipmaps__IIIIII_3B)(env, nullptr, GL_TEXTURE_2D, GL_RGBA, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE,
                                                env->NewByteArray(32)),
              0);
    EXPECT_EQ(exception_message(env, "java/lang/IllegalStateException"), "gluBuild2DMipmaps: no GL context is current");
}

// Each list of indices holds the count GL reads from it.
TEST_F(GLLengthsMesa, IndexListsHoldTheirCounts)
{
    JNIEnv *env = test_env();
    // The first list holds 3 indices, as its count asks. The second has the given length, so the
    // caller decides whether it matches its count of 2.
    auto lists = [&](jsize second) {
        jobjectArray outer = env->NewObjectArray(2, env->FindClass("[B"), nullptr);
        env->SetObjectArrayElement(outer, 0, env->NewByteArray(3));
        env->SetObjectArrayElement(outer, 1, env->NewByteArray(second));
        return outer;
    };
    jintArray counts = env->NewIntArray(2);
    const jint values[2] = {3, 2};
    env->SetIntArrayRegion(counts, 0, 2, values);
    // No vertex array is enabled in this fresh context, so the index lists are the only thing to
    // refuse. The first list passes, and the message has to name the second by its position.
    Java_tavoro_GLFuncZekJNI_glMultiDrawElementsEXT__I_3II_3_3BI(env, nullptr, 0, counts, GL_UNSIGNED_BYTE, lists(1), 2);
    EXPECT_EQ(exception_message(env, "java/lang/ArrayIndexOutOfBoundsException"),
              "glMultiDrawElementsEXT: indices[1] needs 2 bytes, has 1");
    Java_tavoro_GLFuncZekJNI_glMultiDrawElementsEXT__I_3II_3_3BI(env, nullptr, 0, counts, GL_UNSIGNED_BYTE, lists(2), 2);
    EXPECT_FALSE(env->ExceptionCheck()) << exception_message(env, "java/lang/Throwable");
    EXPECT_EQ(disp__glGetError(), 0u);
}
