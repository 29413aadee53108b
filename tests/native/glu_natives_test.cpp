// GLU natives against Mesa (headless EGL context): quadrics, NURBS,
// mipmaps, image scaling, projection, strings; export names of both builds;
// copy reports of the diagnostic build.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "glu/callbacks.h"
#include "glu/generated/glu_natives_decl.h"
#include "loader/generated/dispatch.h"
#include "native/glu_test_support.h"
#include "support/capture.h"
#include "support/egl_context.h"
#include "support/jvm.h"

#define N(name) Java_tavoro_GLUFuncZekJNI_##name

namespace {

const int GL_COLOR_BUFFER_BIT = 0x4000, GL_RGBA = 0x1908, GL_UNSIGNED_BYTE = 0x1401, GL_TEXTURE_2D = 0x0DE1;
const int GL_UNSIGNED_SHORT = 0x1403, GL_TEXTURE_WIDTH = 0x1000, GL_MAP1_VERTEX_3 = 0x0D97;
const int GL_MAP2_VERTEX_3 = 0x0DB7, GL_LINE_STRIP = 3;

// The number the natives see as the current context. It is shared by the tests in this file, so a
// test that changes it must set it back to 5.
int64_t fake_context = 5;
HGLRC fake_current() { return reinterpret_cast<HGLRC>(static_cast<intptr_t>(fake_context)); }

// Gives each test a fresh context and recorder. Rendering checks use the default view, where 32
// pixels span -1 to 1 and one unit is 16 pixels.
class GluNatives : public ::testing::Test {
protected:
    void SetUp() override
    {
        env = test_env();
        ctx = egl_context_open(32, 32);
        ASSERT_NE(ctx, nullptr);
        // Callback entries are looked up by callback type and context; with this replacement the
        // tests can ask for context 5 and need not know a real handle.
        disp__wglGetCurrentContext = fake_current;
        jclass c = test_class("tavoro/glu/fixtures/TessRecorder");
        // The recorder is kept in a field across calls, so it is held by a global reference, which
        // TearDown must delete.
        recorder = env->NewGlobalRef(env->NewObject(c, env->GetMethodID(c, "<init>", "()V")));
    }
    void TearDown() override
    {
        env->DeleteGlobalRef(recorder);
        egl_context_close(ctx);
    }
    std::string str(jstring s)
    {
        const char *t = env->GetStringUTFChars(s, nullptr);
        // The text is copied before the release, after which t is no longer valid.
        std::string r = t;
        env->ReleaseStringUTFChars(s, t);
        return r;
    }
    std::string log()
    {
        jclass c = env->GetObjectClass(recorder);
        jstring s = static_cast<jstring>(
            env->CallObjectMethod(recorder, env->GetMethodID(c, "log", "()Ljava/lang/String;")));
        // Few JNI calls are allowed with an exception pending, and this helper returns a string,
        // so a fatal gtest assertion cannot be used here.
        if (env->ExceptionCheck())
            abort();
        return str(s);
    }
    // Number of pixels that are not the clear colour.
    int drawn()
    {
        std::vector<unsigned char> px(32 * 32 * 4);
        disp__glReadPixels(0, 0, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        int n = 0;
        // Red alone is enough because clear() paints black and sets white as the drawing colour.
        for (size_t i = 0; i < px.size(); i += 4)
            n += px[i] > 128;
        return n;
    }
    // Call it before each shape that drawn() is to count, or pixels of the previous shape are
    // counted too.
    void clear()
    {
        disp__glClearColor(0, 0, 0, 1);
        disp__glClear(GL_COLOR_BUFFER_BIT);
        disp__glColor3f(1, 1, 1);
    }
    // The values are copied into the Java array, so the vector may go away on return.
    jfloatArray floats(std::vector<float> v)
    {
        jfloatArray a = env->NewFloatArray(static_cast<jsize>(v.size()));
        env->SetFloatArrayRegion(a, 0, static_cast<jsize>(v.size()), v.data());
        return a;
    }
    jdoubleArray doubles(std::vector<double> v)
    {
        jdoubleArray a = env->NewDoubleArray(static_cast<jsize>(v.size()));
        env->SetDoubleArrayRegion(a, 0, static_cast<jsize>(v.size()), v.data());
        return a;
    }

    JNIEnv *env;
    EglContext *ctx;
    jobject recorder;
};

TEST_F(GluNatives, Strings)
{
    EXPECT_EQ(str(N(gluErrorString)(env, nullptr, 100900)), "invalid enumerant");
    EXPECT_EQ(str(N(gluErrorString)(env, nullptr, 12345678)), "GLU-String not avaiable !");
    // Only the leading version number is compared, since an implementation may add its own text
    // after it.
    EXPECT_EQ(str(N(gluGetString)(env, nullptr, 100800)).substr(0, 3), "1.3");
    EXPECT_EQ(str(N(gluGetString)(env, nullptr, 1)), "GLU-String not avaiable !");
    // A null dispatch pointer imitates a GLU library that lacks the function. The pointer is
    // global, so it is restored below; the check between is an EXPECT, which lets the restoring
    // line run even on failure.
    auto saved = disp__gluErrorString;
    disp__gluErrorString = nullptr;
    EXPECT_EQ(str(N(gluErrorString)(env, nullptr, 100900)), "GLU-String not avaiable !");
    disp__gluErrorString = saved;
    auto saved_new = disp__gluNewTess;
    disp__gluNewTess = nullptr;
    // A missing constructor yields handle 0, which the other tests treat as no object.
    EXPECT_EQ(N(gluNewTess)(env, nullptr), 0);
    disp__gluNewTess = saved_new;
}

TEST_F(GluNatives, QuadricsRenderAndReportErrors)
{
    jlong q = N(gluNewQuadric)(env, nullptr);
    ASSERT_NE(q, 0);
    // The lambdas capture nothing, so they convert to plain function pointers; the quadric
    // therefore comes in as a parameter.
    struct Case {
        const char *name;
        void (*draw)(JNIEnv *, jlong);
    } cases[] = {
        {"sphere", [](JNIEnv *e, jlong q) { N(gluSphere)(e, nullptr, q, 0.8, 16, 16); }},
        {"cylinder",
         [](JNIEnv *e, jlong q) {
             // Seen from the side: along z it would be edge-on.
             disp__glPushMatrix();
             // A quarter turn about x moves the far end of the axis from (0, 0, 0.8) to (0, -0.8,
             // 0), still within the view. The push and pop keep the turn from affecting the disks
             // that follow.
             disp__glRotatef(90, 1, 0, 0);
             N(gluCylinder)(e, nullptr, q, 0.5, 0.5, 0.8, 16, 2);
             disp__glPopMatrix();
         }},
        {"disk", [](JNIEnv *e, jlong q) { N(gluDisk)(e, nullptr, q, 0.2, 0.8, 16, 2); }},
        {"partial disk", [](JNIEnv *e, jlong q) { N(gluPartialDisk)(e, nullptr, q, 0.2, 0.8, 16, 2, 0, 90); }},
    };
    for (const Case &c : cases) {
        clear();
        c.draw(env, q);
        // A low bar that proves something visible was drawn, not its shape: the quarter ring, the
        // smallest case, covers about 120 pixels.
        EXPECT_GT(drawn(), 20) << c.name;
    }
    jstring m = jstr("error"), s = jstr("(I)V");
    N(gluQuadricCallback)(env, nullptr, q, 100100, recorder, m, s);
    EXPECT_EQ(take_exception(env), "java.lang.IllegalArgumentException: Wrong Callback-Function type (\"which\") !");
    // A refused callback type must leave no entry behind.
    EXPECT_EQ(FirstCallbackNode(), nullptr);
    N(gluQuadricCallback)(env, nullptr, q, 100103, recorder, m, s);
    // The entry is found by callback type and the context number that was current at registration.
    CallbackEntry *e = FindCallbackEntry(100103, 5);
    ASSERT_NE(e, nullptr);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(e->arrayElements[i], 0);
    // A negative radius makes GLU report an error during the call, which must arrive at the
    // recorder and not as a Java exception.
    N(gluSphere)(env, nullptr, q, -1, 8, 8);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(log(), "R 100901\n");  // GLU_INVALID_VALUE
    N(gluDeleteQuadric)(env, nullptr, q);
    // Deleting the quadric also removes its callback entry; otherwise the list would keep one for
    // an object that is gone.
    EXPECT_EQ(FirstCallbackNode(), nullptr);
}

TEST_F(GluNatives, NurbsCurveAndSurfaceRenderAndReportErrors)
{
    jlong n = N(gluNewNurbsRenderer)(env, nullptr);
    ASSERT_NE(n, 0);
    // Four control points plus order 4 need eight knots. Repeating 0 and 1 four times makes the
    // curve start at the first control point and end at the last.
    jfloatArray knots = floats({0, 0, 0, 0, 1, 1, 1, 1});
    jfloatArray curve = floats({-0.9f, -0.9f, 0, -0.3f, 0.9f, 0, 0.3f, -0.9f, 0, 0.9f, 0.9f, 0});
    clear();
    N(gluBeginCurve)(env, nullptr, n);
    N(gluNurbsCurve)(env, nullptr, n, 8, knots, 3, curve, 4, GL_MAP1_VERTEX_3);
    N(gluEndCurve)(env, nullptr, n);
    EXPECT_GT(drawn(), 10);

    std::vector<float> pts;
    // A flat 4 by 4 grid from -0.9 to 0.9 in steps of 0.6. The inner loop runs over v, so
    // neighbours in v are 3 floats apart and neighbours in u 12, which are the strides passed
    // below.
    for (int u = 0; u < 4; u++)
        for (int v = 0; v < 4; v++) {
            pts.push_back(-0.9f + 0.6f * u);
            pts.push_back(-0.9f + 0.6f * v);
            pts.push_back(0);
        }
    jfloatArray control = floats(pts);
    clear();
    N(gluBeginSurface)(env, nullptr, n);
    N(gluNurbsSurface)(env, nullptr, n, 8, knots, 8, knots, 4 * 3, 3, control, 4, 4, GL_MAP2_VERTEX_3);
    N(gluEndSurface)(env, nullptr, n);
    // The filled square is 1.8 units wide, about 29 pixels, or some 830 in area; more than 500
    // rules out a mere outline.
    EXPECT_GT(drawn(), 500);

    jstring m = jstr("error"), s = jstr("(I)V");
    N(gluNurbsCallback)(env, nullptr, n, 100103, recorder, m, s);
    ASSERT_NE(FindCallbackEntry(100103, 5), nullptr);
    // Order 4 with 3 knots is an error the renderer reports.
    N(gluBeginCurve)(env, nullptr, n);
    // The array still holds eight knots; only the count passed is too small.
    N(gluNurbsCurve)(env, nullptr, n, 3, knots, 3, curve, 4, GL_MAP1_VERTEX_3);
    N(gluEndCurve)(env, nullptr, n);
    EXPECT_FALSE(env->ExceptionCheck());
    // Only the start of the code is compared, so the test does not depend on which of the NURBS
    // errors is reported.
    EXPECT_EQ(log().substr(0, 4), "R 10") << log();
    N(gluDeleteNurbsRenderer)(env, nullptr, n);
    EXPECT_EQ(FirstCallbackNode(), nullptr);
}

TEST_F(GluNatives, DeletingOneObjectKeepsTheOthersEntries)
{
    jlong q = N(gluNewQuadric)(env, nullptr);
    jlong n = N(gluNewNurbsRenderer)(env, nullptr);
    jstring m = jstr("error"), s = jstr("(I)V");
    N(gluQuadricCallback)(env, nullptr, q, 100103, recorder, m, s);
    // Both objects register the same callback type, so a different context number is what keeps
    // their entries apart.
    fake_context = 6;
    N(gluNurbsCallback)(env, nullptr, n, 100103, recorder, m, s);
    fake_context = 5;
    // Must remove the entry under 5 and leave the one under 6.
    N(gluDeleteQuadric)(env, nullptr, q);
    EXPECT_EQ(FindCallbackEntry(100103, 5), nullptr);
    EXPECT_NE(FindCallbackEntry(100103, 6), nullptr);
    // Context 5 is current again while this entry is filed under 6, so removal has to follow the
    // object and not the current context.
    N(gluDeleteNurbsRenderer)(env, nullptr, n);
    EXPECT_EQ(FirstCallbackNode(), nullptr);
}

// Only a live handle of the native's kind reaches GLU: 0, made-up, deleted
// and other kinds' handles (and the object's own address) are refused, so
// deleting twice neither aborts nor hangs.
TEST_F(GluNatives, HandlesThatNameNoLiveObjectAreRefused)
{
    jlong quad = N(gluNewQuadric)(env, nullptr), nurbs = N(gluNewNurbsRenderer)(env, nullptr);
    jlong tess = N(gluNewTess)(env, nullptr);
    ASSERT_TRUE(quad && nurbs && tess);
    // Made by GLU directly and not by the native, so it is a real quadric whose address was never
    // handed out as a handle. It is freed the same way at the end.
    GLUquadric *raw = disp__gluNewQuadric();
    const jlong madeUp = 0x1234, rawAddress = static_cast<jlong>(reinterpret_cast<intptr_t>(raw));
    // The uses, deletes and live arrays are indexed together, so their order of quadric, NURBS
    // renderer, tessellator must stay the same. The native and kind strings must match the
    // exception text.
    struct Case {
        const char *native, *kind;
        void (*call)(JNIEnv *, jlong);
    } uses[] = {
        {"gluSphere", "quadric", [](JNIEnv *e, jlong h) { N(gluSphere)(e, nullptr, h, 1, 8, 8); }},
        {"gluBeginCurve", "NURBS renderer", [](JNIEnv *e, jlong h) { N(gluBeginCurve)(e, nullptr, h); }},
        {"gluTessBeginContour", "tessellator", [](JNIEnv *e, jlong h) { N(gluTessBeginContour)(e, nullptr, h); }},
    }, deletes[] = {
        {"gluDeleteQuadric", "quadric", [](JNIEnv *e, jlong h) { N(gluDeleteQuadric)(e, nullptr, h); }},
        {"gluDeleteNurbsRenderer", "NURBS renderer",
         [](JNIEnv *e, jlong h) { N(gluDeleteNurbsRenderer)(e, nullptr, h); }},
        {"gluDeleteTess", "tessellator", [](JNIEnv *e, jlong h) { N(gluDeleteTess)(e, nullptr, h); }},
    };
    // Makes the call and compares the whole message, for example "gluSphere: 0 is not a live
    // quadric" after the exception's class name. A call that throws nothing therefore counts as
    // not refused.
    auto refused = [&](const Case &c, jlong h) {
        c.call(env, h);
        return take_exception(env) == std::string("java.lang.IllegalArgumentException: ") + c.native + ": " +
                                          std::to_string(h) + " is not a live " + c.kind;
    };
    const jlong live[3] = {quad, nurbs, tess};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(uses[i].native);
        // The last value is a handle of the next kind. For the first two rounds that object is
        // still live; in the third it is the quadric, deleted in the first round.
        for (jlong bad : {jlong(0), madeUp, rawAddress, live[(i + 1) % 3]})
            EXPECT_TRUE(refused(uses[i], bad)) << bad;
        EXPECT_TRUE(refused(deletes[i], live[(i + 1) % 3])) << "another kind's handle is not deleted";
        // Comes after the refused deletion above and must succeed, which shows that the wrong
        // handle did no harm to this object.
        deletes[i].call(env, live[i]);
        EXPECT_FALSE(env->ExceptionCheck());
        EXPECT_TRUE(refused(uses[i], live[i])) << "deleted";
        EXPECT_TRUE(refused(deletes[i], live[i])) << "deleted twice";
    }
    jlong again = N(gluNewQuadric)(env, nullptr);
    // If names were reused, a stale handle kept by the caller would quietly reach the new object.
    EXPECT_NE(again, quad) << "a new object gets a new name";
    clear();
    N(gluSphere)(env, nullptr, again, 0.5, 16, 16);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_GT(drawn(), 0);
    N(gluDeleteQuadric)(env, nullptr, again);
    disp__gluDeleteQuadric(raw);
}

TEST_F(GluNatives, MipmapsAndScaling)
{
    // One grey value throughout, 4 by 4 pixels of 4 bytes, so that the scaling check below has a
    // known answer.
    std::vector<jbyte> img(4 * 4 * 4, 0x7f);
    jbyteArray a = env->NewByteArray(static_cast<jsize>(img.size()));
    env->SetByteArrayRegion(a, 0, static_cast<jsize>(img.size()), img.data());
    unsigned tex;
    disp__glGenTextures(1, &tex);
    disp__glBindTexture(GL_TEXTURE_2D, tex);
    EXPECT_EQ(N(gluBuild2DMipmaps__IIIIII_3B)(env, nullptr, GL_TEXTURE_2D, GL_RGBA, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, a), 0);
    int w = 0;
    // Widths halve from 4 to 2 to 1, so level 2 is the last one and its width of 1 shows the chain
    // is complete.
    disp__glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 1);
    // Its 256 elements stay zero; the test looks at the level sizes and not at the colours.
    jshortArray sh = env->NewShortArray(8 * 8 * 4);
    EXPECT_EQ(N(gluBuild2DMipmaps__IIIIII_3S)(env, nullptr, GL_TEXTURE_2D, GL_RGBA, 8, 8, GL_RGBA, GL_UNSIGNED_SHORT, sh), 0);
    // From 8 the chain is 8, 4, 2, 1, one level longer than before.
    disp__glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 1);
    // A bad size comes back as GLU's error code in the return value.
    EXPECT_EQ(N(gluBuild2DMipmaps__IIIIII_3B)(env, nullptr, GL_TEXTURE_2D, GL_RGBA, -1, 4, GL_RGBA, GL_UNSIGNED_BYTE, a),
              100901);

    jbyteArray out = env->NewByteArray(8 * 8 * 4);
    EXPECT_EQ(N(gluScaleImage__IIII_3BIII_3B)(env, nullptr, GL_RGBA, 4, 4, GL_UNSIGNED_BYTE, a, 8, 8, GL_UNSIGNED_BYTE, out), 0);
    jbyte px[8 * 8 * 4];
    env->GetByteArrayRegion(out, 0, 8 * 8 * 4, px);
    // Enlarging a uniform image must leave the value unchanged, whatever filter is used. 0x7f also
    // fits a signed jbyte, so the comparison needs no cast.
    for (jbyte b : px)
        ASSERT_EQ(b, 0x7f);
}

TEST_F(GluNatives, ProjectionRoundTrips)
{
    // Matrices are stored by column, so the translation (0.5, -0.25, -3) sits in elements 12 to
    // 14.
    jdoubleArray model = doubles({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5, -0.25, -3, 1});
    // A 45 degree field of view: f is 1 / tan(22.5 degrees), about 2.414.
    const double f = 1 / tan(M_PI / 8), nearV = 1, farV = 10;
    jdoubleArray proj = doubles({f, 0, 0, 0, 0, f, 0, 0, 0, 0, (farV + nearV) / (nearV - farV), -1, 0, 0,
                                 2 * farV * nearV / (nearV - farV), 0});
    jintArray view = env->NewIntArray(4);
    const jint vp[4] = {0, 0, 640, 480};
    env->SetIntArrayRegion(view, 0, 4, vp);
    jdoubleArray wx = env->NewDoubleArray(1), wy = env->NewDoubleArray(1), wz = env->NewDoubleArray(1);
    // The point moves to (0.8, -0.05, -4) in eye space. Its x becomes 0.8 * 2.414 / 4, about
    // 0.483, and so about 474.5 in a window 640 wide, right of the centre at 320.
    ASSERT_EQ(N(gluProject)(env, nullptr, 0.3, 0.2, -1, model, proj, view, wx, wy, wz), 1);
    double w[3];
    env->GetDoubleArrayRegion(wx, 0, 1, w);
    env->GetDoubleArrayRegion(wy, 0, 1, w + 1);
    env->GetDoubleArrayRegion(wz, 0, 1, w + 2);
    EXPECT_GT(w[0], 320);
    jdoubleArray ox = env->NewDoubleArray(1), oy = env->NewDoubleArray(1), oz = env->NewDoubleArray(1),
                 ow = env->NewDoubleArray(1);
    // Feeds the window coordinates back with the same matrices and viewport, so the original point
    // must return.
    ASSERT_EQ(N(gluUnProject)(env, nullptr, w[0], w[1], w[2], model, proj, view, ox, oy, oz), 1);
    double o[4];
    env->GetDoubleArrayRegion(ox, 0, 1, o);
    env->GetDoubleArrayRegion(oy, 0, 1, o + 1);
    env->GetDoubleArrayRegion(oz, 0, 1, o + 2);
    EXPECT_NEAR(o[0], 0.3, 1e-9);
    EXPECT_NEAR(o[1], 0.2, 1e-9);
    EXPECT_NEAR(o[2], -1, 1e-9);
    // With clip w 1 and a depth range of 0 to 1 this describes the same point, but the result is
    // homogeneous and has to be divided by its fourth component.
    ASSERT_EQ(N(gluUnProject4)(env, nullptr, w[0], w[1], w[2], 1, model, proj, view, 0, 1, ox, oy, oz, ow), 1);
    env->GetDoubleArrayRegion(ox, 0, 1, o);
    env->GetDoubleArrayRegion(oy, 0, 1, o + 1);
    env->GetDoubleArrayRegion(oz, 0, 1, o + 2);
    env->GetDoubleArrayRegion(ow, 0, 1, o + 3);
    ASSERT_NE(o[3], 0);
    EXPECT_NEAR(o[0] / o[3], 0.3, 1e-9);
    EXPECT_NEAR(o[1] / o[3], 0.2, 1e-9);
    EXPECT_NEAR(o[2] / o[3], -1, 1e-9);
    // GLU writes through every output pointer: a null array is refused
    // (Mesa would crash on NULL); a short matrix is refused before GLU reads
    // past it.
    EXPECT_EQ(N(gluProject)(env, nullptr, 0.3, 0.2, -1, model, proj, view, wx, wy, nullptr), 0);
    // The message names the argument at fault, so the caller can tell which of the nine parameters
    // was null.
    EXPECT_EQ(take_exception(env), "java.lang.NullPointerException: gluProject: winZ is null");
    jdoubleArray short_model = env->NewDoubleArray(4);
    EXPECT_EQ(N(gluProject)(env, nullptr, 0, 0, 0, short_model, proj, view, wx, wy, wz), 0);
    EXPECT_EQ(take_exception(env),
              "java.lang.ArrayIndexOutOfBoundsException: gluProject: model needs 16 elements, has 4");
}

// ---- copy reports: a JNI function table whose critical pins copy ----------

JNINativeInterface_ copying_table;
// The replacement functions call through this saved table; calling the pin through env would lead
// back into copying_pin without end.
const JNINativeInterface_ *real_table;
// Copies handed out and not yet released, by address. An empty map at the end means that every pin
// was matched by a release.
std::map<void *, std::pair<jarray, size_t>> copies;

// Does what a VM does when it cannot pin in place: hands out a separate buffer and reports it as a
// copy.
void *JNICALL copying_pin(JNIEnv *env, jarray a, jboolean *is_copy)
{
    jsize n = real_table->GetArrayLength(env, a);
    // Eight bytes per element suits the widest Java type, and the extra eight keep the size above
    // zero for an empty array. Sixteen elements give 136 bytes.
    size_t bytes = static_cast<size_t>(n) * 8 + 8;
    void *p = real_table->GetPrimitiveArrayCritical(env, a, nullptr);
    void *copy = calloc(bytes, 1);
    memcpy(copy, p, static_cast<size_t>(n));  // the first bytes are enough here
    // The array was only read, so JNI_ABORT skips writing back. The real pin ends here, before the
    // native goes on with the copy.
    real_table->ReleasePrimitiveArrayCritical(env, a, p, JNI_ABORT);
    copies[copy] = {a, bytes};
    if (is_copy)
        *is_copy = JNI_TRUE;
    return copy;
}

// Nothing is written back to the array, which suffices for natives that only read their input.
void JNICALL copying_release(JNIEnv *, jarray, void *p, jint)
{
    copies.erase(p);
    free(p);
}

TEST_F(GluNatives, DiagnosticBuildReportsEachCopyOncePerOverloadAndArgument)
{
    real_table = env->functions;
    // The whole table is copied first, so functions other than the two replaced below behave as
    // usual.
    copying_table = *env->functions;
    copying_table.GetPrimitiveArrayCritical = copying_pin;
    copying_table.ReleasePrimitiveArrayCritical = copying_release;
    // A 2 by 2 RGBA image needs 16 elements, in bytes as well as in shorts.
    jbyteArray b = env->NewByteArray(16);
    jshortArray s = env->NewShortArray(16);
    // The thread's own environment with the copying table: the checking VM
    // insists on it.
    capture_start();
    env->functions = &copying_table;
    // Six calls make six copies, but a report is expected only on the first call of each overload.
    for (int i = 0; i < 3; i++) {
        N(gluBuild2DMipmaps__IIIIII_3B)(env, nullptr, GL_TEXTURE_2D, GL_RGBA, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, b);
        N(gluBuild2DMipmaps__IIIIII_3S)(env, nullptr, GL_TEXTURE_2D, GL_RGBA, 2, 2, GL_RGBA, GL_UNSIGNED_SHORT, s);
    }
    // Put back before anything else uses the environment, since the table belongs to the thread
    // and outlives this test.
    env->functions = real_table;
    std::string out = capture_end().first;
    // The same sentence twice, once for the byte overload and once for the short one, with no line
    // break between.
    EXPECT_EQ(out, "COPY by gluBuild2DMipmaps arg: dataCOPY by gluBuild2DMipmaps arg: data");
    EXPECT_TRUE(copies.empty());
}

// ---- export names -------------------------------------------------------------

std::map<std::string, std::string> exports(const std::string &lib, const std::string &prefix)
{
    // Lists the defined dynamic symbols, one per line as address, type letter and name.
    std::string cmd = "nm -D --defined-only " + lib;
    FILE *p = popen(cmd.c_str(), "r");
    std::map<std::string, std::string> r;
    char line[512];
    // If the command cannot be started, p is null and the map stays empty, which the name checks
    // then report.
    while (p && fgets(line, sizeof line, p)) {
        char addr[64], type[8], name[400];
        // The widths in the format are one below the buffer sizes, leaving room for the
        // terminator.
        if (sscanf(line, "%63s %7s %399s", addr, type, name) == 3 && strncmp(name, prefix.c_str(), prefix.size()) == 0)
            r[name + prefix.size()] = addr;
    }
    if (p)
        pclose(p);
    return r;
}

TEST(GluExports, BothBuildsExportTheSameNamesAndThePlainBuildAliasesFamilies)
{
    // Natives without an array overload, whose exported names carry no signature.
    const char *short_names[] = {
        "gluErrorString", "gluGetString", "getNativeVendor", "getNativeVersion", "gluNewQuadric",
        "gluNewNurbsRenderer", "gluNewTess", "gluDeleteQuadric", "gluDeleteNurbsRenderer", "gluDeleteTess",
        "gluQuadricCallback", "gluNurbsCallback", "gluTessCallback", "gluBeginCurve", "gluEndCurve",
        "gluBeginSurface", "gluEndSurface", "gluBeginTrim", "gluEndTrim", "gluNurbsProperty", "gluBeginPolygon",
        "gluEndPolygon", "gluTessBeginContour", "gluTessEndContour", "gluTessEndPolygon", "gluNextContour",
        "gluTessNormal", "gluTessProperty", "gluQuadricDrawStyle", "gluQuadricNormals", "gluQuadricOrientation",
        "gluQuadricTexture", "gluCylinder", "gluDisk", "gluPartialDisk", "gluSphere", "gluLookAt", "gluOrtho2D",
        "gluPerspective", "gluCheckExtension", "gluGetNurbsProperty", "gluGetTessProperty",
        "gluLoadSamplingMatrices", "gluNurbsCurve", "gluNurbsSurface", "gluPickMatrix", "gluProject",
        "gluPwlCurve", "gluUnProject", "gluUnProject4"};
    // A name is pre plus a type letter, and for a second array post plus the same letter:
    // gluScaleImage__IIII_3, B, III_3 and B give the byte version.
    struct Family {
        const char *pre, *post;
    } families[] = {{"gluBuild1DMipmapLevels__IIIIIIII_3", ""}, {"gluBuild1DMipmaps__IIIII_3", ""},
                    {"gluBuild2DMipmapLevels__IIIIIIIII_3", ""}, {"gluBuild2DMipmaps__IIIIII_3", ""},
                    {"gluBuild3DMipmapLevels__IIIIIIIIII_3", ""}, {"gluBuild3DMipmaps__IIIIIII_3", ""},
                    {"gluScaleImage__IIII_3", "III_3"}, {"gluTessBeginPolygon__J_3", ""},
                    {"gluTessVertex__J_3D_3", ""}};
    std::set<std::string> want(std::begin(short_names), std::end(short_names));
    // The set merges duplicates, so a name listed twice above would make this count fall short.
    EXPECT_EQ(want.size(), 50u);
    std::vector<std::vector<std::string>> family_names;
    for (const Family &f : families) {
        family_names.emplace_back();
        for (char t : std::string("BSIFDZJ")) {
            std::string n = std::string(f.pre) + t + (f.post[0] ? std::string(f.post) + t : "");
            want.insert(n);
            family_names.back().push_back(n);
        }
    }
    // Nine families of seven element types make 63 names, added to the 50 plain ones.
    ASSERT_EQ(want.size(), 113u);
    std::string lib = TAVORO_JAR_PATH;
    // The libraries are looked for in the lib directory beside the jar; the build's suffix is
    // added below.
    lib = lib.substr(0, lib.rfind('/')) + "/lib/libTavoroZekTvoJNI13";
    auto tst = exports(lib + "tst.so", "Java_tavoro_GLUFuncZekJNI_");
    auto nf = exports(lib + "nf.so", "Java_tavoro_GLUFuncZekJNInf_");
    std::set<std::string> tst_names, nfNames;
    for (auto &e : tst)
        tst_names.insert(e.first);
    for (auto &e : nf)
        nfNames.insert(e.first);
    // Comparing whole sets catches an extra export as well as a missing one.
    EXPECT_EQ(tst_names, want);
    EXPECT_EQ(nfNames, want);
    for (const auto &names : family_names) {
        std::set<std::string> tst_addrs, nfAddrs;
        for (const std::string &n : names) {
            // Looking up a missing name yields an empty address and does not stop the loop; the
            // comparison of names above is what reports it.
            tst_addrs.insert(tst[n]);
            nfAddrs.insert(nf[n]);
        }
        // Seven addresses mean a separate function for each element type, which the
        // once-per-overload reports rely on.
        EXPECT_EQ(tst_addrs.size(), 7u) << names[0];
        // In the other build the seven names must lead to one shared function.
        EXPECT_EQ(nfAddrs.size(), 1u) << names[0];
    }
    for (auto lib2 : {lib + "tst.so", lib + "nf.so"}) {
        auto cbf = exports(lib2, "cbf_GLU_");
        EXPECT_EQ(cbf.size(), 13u);
        // Two exported names for one callback function, so both must have the same address.
        EXPECT_EQ(cbf["ERROR"], cbf["TESS_ERROR"]);
        auto tools = exports(lib2, "jnitools");
        EXPECT_EQ(tools.size(), 9u);
    }
}

}  // namespace
