// GLContext natives on offscreen bitmaps with the machine's GL (no X server):
// open, render, read back, share, destroy; the informational natives and the
// visual queries against the real pixel formats.
#include <malloc.h>
#include <dirent.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "context/context.h"
#include "context/context_natives.h"
#include "gl/generated/gl_natives_decl.h"
#include "jni/handle_registry.h"
#include "loader/generated/dispatch.h"
#include "loader/loader.h"
#include "native/glu_test_support.h"
#include "support/capture.h"
#include "support/jvm.h"

namespace {
// Just the constants these tests use, with the values of the GL standard.
enum {
    GL_RGBA = 0x1908, GL_RGB = 0x1907, GL_UNSIGNED_BYTE = 0x1401, GL_UNSIGNED_SHORT = 0x1403, GL_BACK = 0x0405,
    GL_FRONT = 0x0404, GL_COLOR_BUFFER_BIT = 0x4000, GL_TRIANGLES = 0x0004, GL_PACK_ALIGNMENT = 0x0D05,
    GL_UNPACK_ALIGNMENT = 0x0CF5, GL_PACK_ROW_LENGTH = 0x0D02, GL_COMPILE = 0x1300, GL_QUADS = 0x0007,
    GL_FLOAT = 0x1406, GL_VERTEX_ARRAY = 0x8074,
};

void fetch_real_gl()
{
    // Both variables are removed first, so that a setting left in the environment cannot influence
    // the fetch.
    unsetenv("GLTOOL_USE_GLLIB");
    unsetenv("GLTOOL_USE_GLULIB");
    // The text of the fetch is captured and dropped, which keeps it out of the output that the
    // tests compare.
    capture_start();
    fetch_GL_FUNCS(libGLName, libGLUName, 0, 0, 0);
    capture_end();
    // An ASSERT in a helper leaves the helper and not the test that called it, so the message is
    // there to explain the failures that follow.
    ASSERT_NE(disp__wglCreateContext, nullptr) << "no WGL entries from the platform layer";
}

// This and the helpers below look the field up by name at each call. For an unknown name or
// signature GetFieldID returns null with an exception pending, so both have to match the Java
// class exactly.
jobject field_object(jobject o, const char *name, const char *sig)
{
    JNIEnv *env = test_env();
    return env->GetObjectField(o, env->GetFieldID(env->GetObjectClass(o), name, sig));
}

jlong get_long(jobject o, const char *name)
{
    JNIEnv *env = test_env();
    return env->GetLongField(o, env->GetFieldID(env->GetObjectClass(o), name, "J"));
}

jint get_int(jobject o, const char *name)
{
    JNIEnv *env = test_env();
    return env->GetIntField(o, env->GetFieldID(env->GetObjectClass(o), name, "I"));
}

void set_long(jobject o, const char *name, jlong v)
{
    JNIEnv *env = test_env();
    env->SetLongField(o, env->GetFieldID(env->GetObjectClass(o), name, "J"), v);
}

// A GLContext for an offscreen bitmap, asking for a double-buffered RGBA format.
jobject offscreen_context(int w, int h, jlong visual = -1)
{
    JNIEnv *env = test_env();
    jclass caps_class = test_class("tavoro/GLCapabilities");
    jobject caps = env->NewObject(caps_class, env->GetMethodID(caps_class, "<init>", "()V"));
    // With the default of -1 the open chooses a format itself. Other values are taken as format
    // numbers, of which 0 and 100000 make the open fail in a test below.
    env->SetLongField(caps, env->GetFieldID(caps_class, "nativeVisualID", "J"), visual);
    jclass c = test_class("tavoro/GLContext");
    // This constructor, with a width and height, makes an offscreen context; the one that takes a
    // component makes a window context.
    return env->NewObject(c, env->GetMethodID(c, "<init>", "(IILtavoro/GLCapabilities;)V"), w, h, caps);
}

// holder and rc are copies of the Java fields at the time of the open. They keep their values
// after a destroy has set those fields to zero, so an Open must not be used after that.
struct Open {
    jobject ctx;
    jlong holder, rc;
};

Open open_offscreen(int w, int h)
{
    jobject ctx = offscreen_context(w, h);
    // A successful open leaves the new context current on this thread, so a caller may go straight
    // to free_ctx without calling make_current.
    EXPECT_TRUE(Java_tavoro_GLContext_openOpenGLNative(test_env(), ctx, nullptr));
    return Open{ctx, get_long(ctx, "pData"), get_long(ctx, "glContext")};
}

bool make_current(const Open &o)
{
    return Java_tavoro_GLContext_tvoMakeCurrentNative(test_env(), o.ctx, nullptr, 0, o.holder, o.rc);
}

bool free_ctx(const Open &o)
{
    return Java_tavoro_GLContext_tvoFreeNative(test_env(), o.ctx, nullptr, 0, o.holder, o.rc);
}

// Clear to blue, then a red triangle over the lower-left half.
void draw_scene()
{
    // The viewport is the size of the bitmap the tests open, and expected() uses the same 64 and
    // 48. The three have to change together.
    disp__glViewport(0, 0, 64, 48);
    disp__glClearColor(0, 0, 1, 1);
    disp__glClear(GL_COLOR_BUFFER_BIT);
    disp__glColor3f(1, 0, 0);
    disp__glBegin(GL_TRIANGLES);
    disp__glVertex2f(-1, -1);
    disp__glVertex2f(1, -1);
    disp__glVertex2f(-1, 1);
    disp__glEnd();
}

// The scene's colour at a pixel, as RGBA bytes.
uint32_t expected(int x, int y)
{
    // Adding 0.5 takes the centre of the pixel, and row 0 is the bottom one. Pixel (0, 0) gives
    // 0.008 + 0.010, below 1 and so red; pixel (63, 47) gives 0.992 + 0.990 and is blue.
    bool red = (x + 0.5) / 64 + (y + 0.5) / 48 < 1;
    return red ? 0xFF0000FF : 0xFFFF0000;  // little-endian RGBA bytes read as one int
}

int open_fds()
{
    // The count comes out three too high, for the entries . and .. and for the descriptor that
    // opendir holds itself. Callers only compare two counts, so this cancels.
    int n = 0;
    DIR *d = opendir("/proc/self/fd");
    while (d && readdir(d))
        n++;
    if (d)
        closedir(d);
    return n;
}
}  // namespace

TEST(ContextOffscreen, OpenWritesHandlesAndTheCapabilitiesObtained)
{
    fetch_real_gl();
    JNIEnv *env = test_env();
    jobject ctx = offscreen_context(64, 48);
    capture_start();
    ASSERT_TRUE(Java_tavoro_GLContext_openOpenGLNative(env, ctx, nullptr));
    auto text = capture_end();
    EXPECT_EQ(text.first, "");
    EXPECT_EQ(text.second, "");
    jlong holder = get_long(ctx, "pData");
    EXPECT_NE(holder, 0);
    // For an offscreen context windowHandle repeats the holder's handle, as there is no window to
    // name.
    EXPECT_EQ(get_long(ctx, "windowHandle"), holder);
    EXPECT_NE(get_long(ctx, "pixmapHandle"), 0);
    jlong rc = get_long(ctx, "glContext");
    EXPECT_EQ(jlong(reinterpret_cast<intptr_t>(disp__wglGetCurrentContext())), rc);  // current after open
    jobject caps = field_object(ctx, "glCaps", "Ltavoro/GLCapabilities;");
    EXPECT_EQ(get_int(caps, "buffer"), 0);  // asked for 1: bitmaps are single-buffered
    EXPECT_EQ(get_int(caps, "color"), 1);
    // The request left the number at -1, so a positive value shows that the open wrote back the
    // format it chose.
    EXPECT_GT(get_long(caps, "nativeVisualID"), 0);
    EXPECT_GE(get_int(caps, "depthBits"), 16);
    EXPECT_GE(get_int(caps, "redBits"), 8);
    Open o{ctx, holder, rc};
    EXPECT_TRUE(free_ctx(o));
    // Freeing takes the context off this thread but keeps it in existence; the destroy below is
    // what ends it.
    EXPECT_EQ(disp__wglGetCurrentContext(), nullptr);

    // The memory DC and bitmap go with the context; a second destroy finds no holder.
    capture_start();
    EXPECT_TRUE(Java_tavoro_GLContext_tvoDestroyNative(env, ctx, nullptr));
    text = capture_end();
    EXPECT_EQ(text.second, "");
    // All four handle fields go to zero, not just the holder's, so Java is left with no number for
    // something that is gone.
    EXPECT_EQ(get_long(ctx, "pixmapHandle"), 0);
    EXPECT_EQ(get_long(ctx, "pData"), 0);
    EXPECT_EQ(get_long(ctx, "windowHandle"), 0);
    EXPECT_EQ(get_long(ctx, "glContext"), 0);
    capture_start();
    EXPECT_FALSE(Java_tavoro_GLContext_tvoDestroyNative(env, ctx, nullptr));
    text = capture_end();
    EXPECT_EQ(text.second, "\nTavoro ERROR: tvoDestroy could not open JAWT reference!\n");
}

TEST(ContextOffscreen, ReadbackInAllThreeFormsHonoursThePackLayout)
{
    fetch_real_gl();
    JNIEnv *env = test_env();
    Open o = open_offscreen(64, 48);
    ASSERT_TRUE(make_current(o));
    draw_scene();
    // 8 is not the GL default of 4. A native that reset the alignment to the default, instead of
    // the value it found, would fail the check at the end of the test.
    disp__glPixelStorei(GL_PACK_ALIGNMENT, 8);
    disp__glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    // Bytes: the whole bitmap, rows of 64 RGBA pixels.
    jbyteArray bytes = env->NewByteArray(64 * 48 * 4);
    // The numbers are row length, skipped pixels and skipped rows for the array, then x, y, width
    // and height in the bitmap. The row length counts pixels, not bytes.
    Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3B(env, o.ctx, 64, 0, 0, 0, 0, 64, 48, GL_RGBA,
                                                            GL_UNSIGNED_BYTE, GL_BACK, bytes);
    std::vector<uint8_t> b(64 * 48 * 4);
    env->GetByteArrayRegion(bytes, 0, jsize(b.size()), reinterpret_cast<jbyte *>(b.data()));
    // Mismatches are counted, so a bad read gives one failure and not thousands. The tolerance of
    // 0.03 reaches just under two pixels to either side of the edge in x, where one pixel is 1/64.
    int wrong = 0;
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 64; x++) {
            uint32_t px;
            // Copied because the byte buffer holds no ints to point at. Pixel (1, 2) starts at
            // byte (2 * 64 + 1) * 4 = 516.
            memcpy(&px, &b[(y * 64 + x) * 4], 4);
            // Pixels on the diagonal may go either way.
            if (px != expected(x, y) && std::abs((x + 0.5) / 64 + (y + 0.5) / 48 - 1) > 0.03)
                wrong++;
        }
    EXPECT_EQ(wrong, 0);

    // Ints: a 10x5 rectangle at (20, 30) into rows of 70 after 2 skipped rows and 3 skipped pixels.
    const int row = 70, skipRows = 2, skipPixels = 3, w = 10, h = 5;
    // The array ends with the last pixel read and has no room for the rest of that row: (2 + 5 -
    // 1) * 70 + 3 + 10 = 433 elements, where seven full rows would be 490.
    const jsize n = (skipRows + h - 1) * row + skipPixels + w;
    jintArray ints = env->NewIntArray(n);
    // The fill is neither of the scene's colours, so a write to a skipped row, a skipped pixel or
    // the gap between rows shows up.
    std::vector<jint> fill(n, 0x5A5A5A5A);
    env->SetIntArrayRegion(ints, 0, n, fill.data());
    Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3I(env, o.ctx, row, skipPixels, skipRows, 20, 30, w, h,
                                                            GL_RGBA, GL_UNSIGNED_BYTE, GL_BACK, ints);
    std::vector<jint> got(n);
    env->GetIntArrayRegion(ints, 0, n, got.data());
    for (int i = 0; i < n; i++) {
        // Element 143 is row 2, column 3, the first one inside, and must hold pixel (20, 30). r
        // needs no upper limit, since the array ends with the rectangle's last row.
        int r = i / row, c = i % row;
        bool inside = r >= skipRows && c >= skipPixels && c < skipPixels + w;
        uint32_t want = inside ? expected(20 + c - skipPixels, 30 + r - skipRows) : 0x5A5A5A5Au;
        ASSERT_EQ(uint32_t(got[i]), want) << "element " << i;
    }

    // Shorts: 16 bits per channel, a 3x2 rectangle at the lower left, rows of 4 after one skipped row.
    jshortArray shorts = env->NewShortArray(4 * 4 * 3);
    // Row length and skips count pixels, here of four shorts each. One skipped row of 4 pixels and
    // one skipped pixel put the first value at (4 + 1) * 4 = 20, which the checks below write as
    // 16 + 4.
    Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3S(env, o.ctx, 4, 1, 1, 0, 0, 3, 2, GL_RGBA,
                                                            GL_UNSIGNED_SHORT, GL_BACK, shorts);
    std::vector<jshort> s(48);
    env->GetShortArrayRegion(shorts, 0, 48, s.data());
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(s[i], 0) << i;  // the skipped row
    // Element 16 is the red of the skipped pixel and stays 0, although the pixel after it is red.
    EXPECT_EQ(s[16], 0);
    EXPECT_EQ(uint16_t(s[16 + 4]), 0xFFFF);  // pixel (0,0) red
    EXPECT_EQ(s[16 + 6], 0);
    EXPECT_EQ(uint16_t(s[16 + 7]), 0xFFFF);

    // Each start value differs from the one expected, so a query that wrote nothing would fail.
    GLint pack = 0, unpack = 0, row_length = -1;
    disp__glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    disp__glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    disp__glGetIntegerv(GL_PACK_ROW_LENGTH, &row_length);
    // The reads needed a pack layout of their own, and the caller's settings must be back in place
    // afterwards.
    EXPECT_EQ(pack, 8);
    EXPECT_EQ(unpack, 4);
    EXPECT_EQ(row_length, 0);
    EXPECT_EQ(disp__glGetError(), 0u);
    EXPECT_TRUE(Java_tavoro_GLContext_tvoSwapNative(env, o.ctx, 0, o.holder, o.rc, JNI_FALSE));
    EXPECT_TRUE(free_ctx(o));
    EXPECT_TRUE(Java_tavoro_GLContext_tvoDestroyNative(env, o.ctx, nullptr));
}

TEST(ContextOffscreen, ReadsThatDoNotFitTheirArrayAreRefused)
{
    fetch_real_gl();
    JNIEnv *env = test_env();
    Open o = open_offscreen(64, 48);
    ASSERT_TRUE(make_current(o));
    draw_scene();
    struct Case {
        int elem;  // 1, 2, 4: the array form
        jint row, skipPixels, skipRows, w, h, format, type;
        jsize exact;  // the smallest array length that fits
        int64_t need;  // the bytes the read covers, which the refusal names
    } cases[] = {
        {1, 3, 0, 0, 3, 2, GL_RGB, GL_UNSIGNED_BYTE, 18, 18},  // rows of 9 bytes, no gap at alignment 1
        {1, 0, 0, 0, 64, 48, GL_RGBA, GL_UNSIGNED_BYTE, 64 * 48 * 4, 64 * 48 * 4},
        {1, 10, 2, 3, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, (3 + 1) * 40 + 6 * 4, (3 + 1) * 40 + 6 * 4},
        {2, 3, 0, 0, 3, 2, GL_RGB, GL_UNSIGNED_SHORT, 3 * 3 + 9, 36},
        {4, 3, 0, 0, 3, 2, GL_RGB, GL_UNSIGNED_BYTE, 3 + 3, 12 + 9},  // rows padded to 12 bytes at alignment 4
        {4, 5, 1, 1, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, 2 * 5 + 3, 52},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "form " << c.elem << " exact " << c.exact);
        for (jsize len : {c.exact - 1, c.exact}) {
            capture_start();
            jarray a;
            std::string thrown;
            std::vector<uint8_t> got(size_t(len) * c.elem);
            if (c.elem == 1) {
                a = env->NewByteArray(len);
                Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3B(env, o.ctx, c.row, c.skipPixels, c.skipRows,
                                                                        0, 0, c.w, c.h, c.format, c.type, GL_BACK,
                                                                        jbyteArray(a));
                thrown = take_exception(env);
                env->GetByteArrayRegion(jbyteArray(a), 0, len, reinterpret_cast<jbyte *>(got.data()));
            } else if (c.elem == 2) {
                a = env->NewShortArray(len);
                Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3S(env, o.ctx, c.row, c.skipPixels, c.skipRows,
                                                                        0, 0, c.w, c.h, c.format, c.type, GL_BACK,
                                                                        jshortArray(a));
                thrown = take_exception(env);
                env->GetShortArrayRegion(jshortArray(a), 0, len, reinterpret_cast<jshort *>(got.data()));
            } else {
                a = env->NewIntArray(len);
                Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3I(env, o.ctx, c.row, c.skipPixels, c.skipRows,
                                                                        0, 0, c.w, c.h, c.format, c.type, GL_BACK,
                                                                        jintArray(a));
                thrown = take_exception(env);
                env->GetIntArrayRegion(jintArray(a), 0, len, reinterpret_cast<jint *>(got.data()));
            }
            auto text = capture_end();
            EXPECT_EQ(text.first + text.second, "");
            const int64_t need = c.need, have = int64_t(len) * c.elem;
            EXPECT_EQ(thrown, len == c.exact ? std::string()
                                             : "java.lang.ArrayIndexOutOfBoundsException: tvoReadPixelGL2AWT: "
                                               "pixels needs " + std::to_string(need) + " bytes, has " +
                                                   std::to_string(have));
            bool touched = false;
            for (uint8_t v : got)
                touched |= v != 0;
            EXPECT_EQ(touched, len == c.exact) << "length " << len;
            // The last element is the last pixel's: it holds its red or blue at full value.
            if (len == c.exact && c.elem == 1) {
                EXPECT_EQ(got.back(), c.format == GL_RGBA ? 0xFF : 0);
            }
            env->DeleteLocalRef(a);
        }
    }
    // Negative layouts and overflowing ones are refused, an unknown format is
    // counted at the widest pixel (16 bytes), as the GL natives count it; null
    // arrays and empty reads touch nothing.
    const std::string too_short =
        "java.lang.ArrayIndexOutOfBoundsException: tvoReadPixelGL2AWT: pixels needs 9223372036854775807 bytes, has 65536";
    jbyteArray big = env->NewByteArray(1 << 16);
    Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3B(env, o.ctx, -1, 0, 0, 0, 0, 2, 2, GL_RGBA,
                                                            GL_UNSIGNED_BYTE, GL_BACK, big);
    EXPECT_EQ(take_exception(env), too_short);
    Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3B(env, o.ctx, 0x7FFFFFFF, 0, 0x7FFFFFFF, 0, 0, 2, 2,
                                                            GL_RGBA, GL_UNSIGNED_BYTE, GL_BACK, big);
    EXPECT_EQ(take_exception(env), too_short);
    jbyteArray small = env->NewByteArray(63);
    Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3B(env, o.ctx, 0, 0, 0, 0, 0, 2, 2, 0x1234,
                                                            GL_UNSIGNED_BYTE, GL_BACK, small);
    EXPECT_EQ(take_exception(env),
              "java.lang.ArrayIndexOutOfBoundsException: tvoReadPixelGL2AWT: pixels needs 64 bytes, has 63");
    Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3B(env, o.ctx, 0, 0, 0, 0, 0, 2, 2, GL_RGBA,
                                                            GL_UNSIGNED_BYTE, GL_BACK, nullptr);
    Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3B(env, o.ctx, 0, 0, 0, 0, 0, 0, 5, GL_RGBA,
                                                            GL_UNSIGNED_BYTE, GL_BACK, small);
    EXPECT_EQ(take_exception(env), "");
    jbyte first[8];
    env->GetByteArrayRegion(big, 0, 8, first);
    for (jbyte v : first)
        EXPECT_EQ(v, 0);
    EXPECT_EQ(disp__glGetError(), 0u);
    free_ctx(o);
    Java_tavoro_GLContext_tvoDestroyNative(env, o.ctx, nullptr);
}

// With a pixel pack buffer bound GL would write the pixels into it, at the
// array's address taken as an offset: refused, the array untouched.
TEST(ContextOffscreen, ReadbackWithAPixelPackBufferBoundIsRefused)
{
    fetch_real_gl();
    JNIEnv *env = test_env();
    Open o = open_offscreen(64, 48);
    ASSERT_TRUE(make_current(o));
    draw_scene();
    auto gen = reinterpret_cast<void (*)(GLsizei, GLuint *)>(loader_later_entry("glGenBuffers"));
    auto bind = reinterpret_cast<void (*)(GLenum, GLuint)>(loader_later_entry("glBindBuffer"));
    auto del = reinterpret_cast<void (*)(GLsizei, const GLuint *)>(loader_later_entry("glDeleteBuffers"));
    ASSERT_TRUE(gen && bind && del);
    GLuint pbo = 0;
    gen(1, &pbo);
    bind(0x88EB, pbo);  // GL_PIXEL_PACK_BUFFER
    jintArray a = env->NewIntArray(4);
    Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3I(env, o.ctx, 0, 0, 0, 0, 0, 2, 2, GL_RGBA,
                                                            GL_UNSIGNED_BYTE, GL_BACK, a);
    EXPECT_EQ(take_exception(env), "java.lang.IllegalStateException: tvoReadPixelGL2AWT: pixels is an array, but "
                                   "GL_PIXEL_PACK_BUFFER_BINDING is " + std::to_string(pbo));
    jint px[4];
    env->GetIntArrayRegion(a, 0, 4, px);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(disp__glGetError(), 0u);
    bind(0x88EB, 0);
    Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3I(env, o.ctx, 0, 0, 0, 0, 0, 2, 2, GL_RGBA,
                                                            GL_UNSIGNED_BYTE, GL_BACK, a);
    EXPECT_EQ(take_exception(env), "");
    env->GetIntArrayRegion(a, 0, 4, px);
    EXPECT_EQ(uint32_t(px[0]), expected(0, 0));
    del(1, &pbo);
    free_ctx(o);
    Java_tavoro_GLContext_tvoDestroyNative(env, o.ctx, nullptr);
}

TEST(ContextOffscreen, ADisplayListCompiledInOneContextDrawsInTheSharingOne)
{
    fetch_real_gl();
    JNIEnv *env = test_env();
    Open a = open_offscreen(64, 48);
    ASSERT_TRUE(make_current(a));
    GLuint list = disp__glGenLists(1);
    disp__glNewList(list, GL_COMPILE);
    disp__glColor3f(0, 1, 0);
    disp__glBegin(GL_QUADS);
    disp__glVertex2f(-1, -1);
    disp__glVertex2f(1, -1);
    disp__glVertex2f(1, 1);
    disp__glVertex2f(-1, 1);
    disp__glEnd();
    disp__glEndList();
    // Released so that the second context can become current, but not destroyed, because the next
    // open names it as the context to share with.
    ASSERT_TRUE(free_ctx(a));

    jobject second = offscreen_context(64, 48);
    // This has to be set before the open, which is the step that creates the second context and
    // ties it to the first.
    set_long(second, "sharedGLContextNative", a.rc);
    ASSERT_TRUE(Java_tavoro_GLContext_openOpenGLNative(env, second, nullptr));
    Open b{second, get_long(second, "pData"), get_long(second, "glContext")};
    // Makes sure that this is a second context, so that finding the list in it proves sharing.
    ASSERT_NE(b.rc, a.rc);
    ASSERT_TRUE(make_current(b));
    disp__glViewport(0, 0, 64, 48);
    // Cleared to black first, so the green read back can come only from the list.
    disp__glClearColor(0, 0, 0, 1);
    disp__glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(disp__glIsList(list));
    disp__glCallList(list);
    jintArray px = env->NewIntArray(1);
    Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3I(env, second, 0, 0, 0, 32, 24, 1, 1, GL_RGBA,
                                                            GL_UNSIGNED_BYTE, GL_BACK, px);
    jint v = 0;
    env->GetIntArrayRegion(px, 0, 1, &v);
    // Opaque green: the bytes 00 FF 00 FF in RGBA order, read as a little-endian int.
    EXPECT_EQ(uint32_t(v), 0xFF00FF00u);
    free_ctx(b);
    EXPECT_TRUE(Java_tavoro_GLContext_tvoDestroyNative(env, second, nullptr));
    EXPECT_TRUE(Java_tavoro_GLContext_tvoDestroyNative(env, a.ctx, nullptr));
}

TEST(ContextOffscreen, OpenDestroyCyclesLeaveMemoryAndDescriptorsFlat)
{
    fetch_real_gl();
    JNIEnv *env = test_env();
    auto cycle = [&] {
        // Each cycle creates local references to contexts and capabilities. Without a frame of its
        // own they would pile up over the 1050 cycles and keep the objects alive.
        env->PushLocalFrame(16);
        Open o = open_offscreen(64, 48);
        make_current(o);
        disp__glClear(GL_COLOR_BUFFER_BIT);
        free_ctx(o);
        Java_tavoro_GLContext_tvoDestroyNative(env, o.ctx, nullptr);
        env->PopLocalFrame(nullptr);
    };
    // The first fifty cycles let one-time allocations and caches settle, so that the baseline
    // holds only what is there to stay.
    for (int i = 0; i < 50; i++)
        cycle();
    size_t heap = mallinfo2().uordblks;
    int fds = open_fds();
    for (int i = 0; i < 1000; i++)
        cycle();
    // Both sides are made signed before the subtraction, since the heap may have shrunk and an
    // unsigned result would wrap. The limit of 64 KiB over 1000 cycles lets through about 65 bytes
    // a cycle, so a larger steady leak fails.
    long grown = long(mallinfo2().uordblks) - long(heap);
    EXPECT_LT(grown, 64 * 1024) << "heap grew by " << grown << " bytes over 1000 cycles";
    EXPECT_EQ(open_fds(), fds);
}

TEST(ContextOffscreen, SizesAndFormatNumbersNoDeviceHasFailTheOpen)
{
    fetch_real_gl();
    JNIEnv *env = test_env();
    const char *no_bitmap = "GLERROR: CreateCompatibleDIBDC Failed to create a ";
    const char *no_format = "GLERROR: SetDCPixelFormat setpixel failed\n";
    // The first six cases fail on their size. The last two have a size that is fine, so their
    // format number is what stops them.
    struct Case {
        int w, h;
        jlong visual;
        const char *message;
    } cases[] = {
        {0, 0, -1, no_bitmap},          {-5, 10, -1, no_bitmap},    {10, -1, -1, no_bitmap},
        {16385, 1, -1, no_bitmap},      {1, 100000, -1, no_bitmap}, {INT32_MAX, INT32_MAX, -1, no_bitmap},
        {16, 16, 100000, no_format},    {16, 16, 0, no_format},
    };
    Open warm = open_offscreen(16, 16);  // EGL's own descriptors come with the first context
    free_ctx(warm);
    Java_tavoro_GLContext_tvoDestroyNative(env, warm.ctx, nullptr);
    // Both baselines are taken once the warm-up context is gone. The failed opens must bring the
    // counts back to these values, with no destroy call to help.
    int holders = handle_count(HANDLE_JAWT_HOLDER);
    int fds = open_fds();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " format " + std::to_string(c.visual));
        env->PushLocalFrame(32);
        jobject ctx = offscreen_context(c.w, c.h, c.visual);
        capture_start();
        EXPECT_FALSE(Java_tavoro_GLContext_openOpenGLNative(env, ctx, nullptr));
        auto text = capture_end();
        // rfind from position 0 succeeds only for a prefix, which is enough here because no_bitmap
        // holds just the start of its message.
        EXPECT_EQ(text.second.rfind(c.message, 0), 0u) << text.second;
        EXPECT_EQ(text.first, "getGC error");
        // The fields stay zero after a failure, so Java has nothing to destroy and the open itself
        // has to give back whatever it made on the way.
        EXPECT_EQ(get_long(ctx, "pData"), 0);
        EXPECT_EQ(get_long(ctx, "glContext"), 0);
        EXPECT_EQ(disp__wglGetCurrentContext(), nullptr);
        env->PopLocalFrame(nullptr);
    }
    EXPECT_EQ(handle_count(HANDLE_JAWT_HOLDER), holders);
    EXPECT_EQ(open_fds(), fds);
}

TEST(ContextOffscreen, ARequestNoFormatMeetsGetsTheClosestAndSaysWhatItGot)
{
    fetch_real_gl();
    JNIEnv *env = test_env();
    jobject ctx = offscreen_context(16, 16);
    jobject caps = field_object(ctx, "glCaps", "Ltavoro/GLCapabilities;");
    jclass caps_class = env->GetObjectClass(caps);
    // The three wishes are set before the open, which treats them as a request and may settle for
    // less.
    env->SetIntField(caps, env->GetFieldID(caps_class, "depthBits", "I"), 32);
    env->SetIntField(caps, env->GetFieldID(caps_class, "stencilBits", "I"), 8);
    env->SetIntField(caps, env->GetFieldID(caps_class, "accumRedBits", "I"), 16);
    ASSERT_TRUE(Java_tavoro_GLContext_openOpenGLNative(env, ctx, nullptr));
    // Fetched again, so the checks hold whether the open changed the capabilities object or put
    // another in its place.
    caps = field_object(ctx, "glCaps", "Ltavoro/GLCapabilities;");
    GLint depth = -1, stencil = -1, accum = -1;
    disp__glGetIntegerv(0x0D56 /* GL_DEPTH_BITS */, &depth);
    disp__glGetIntegerv(0x0D57 /* GL_STENCIL_BITS */, &stencil);
    disp__glGetIntegerv(0x0D58 /* GL_ACCUM_RED_BITS */, &accum);
    EXPECT_GT(get_long(caps, "nativeVisualID"), 0);
    // GL is asked for comparison, so the capabilities must describe the format in use and not
    // repeat the request.
    EXPECT_EQ(get_int(caps, "depthBits"), depth);
    EXPECT_EQ(get_int(caps, "stencilBits"), stencil);
    EXPECT_EQ(get_int(caps, "accumRedBits"), accum);
    // A format with 24 bits of depth and 8 of stencil meets this exactly, even though 32 bits of
    // depth were asked for.
    EXPECT_GE(depth + stencil, 32);
    // Passes 0 where free_ctx passes the context; the holder alone is enough to let go.
    EXPECT_TRUE(Java_tavoro_GLContext_tvoFreeNative(env, ctx, nullptr, 0, get_long(ctx, "pData"), 0));
    EXPECT_TRUE(Java_tavoro_GLContext_tvoDestroyNative(env, ctx, nullptr));
}

// The other thread keeps drawing from its DC and its kept vertex array; the
// destroy succeeds once that thread has let go.
TEST(ContextOffscreen, DestroyOfAContextCurrentOnAnotherThreadIsRefusedAndKeepsEverything)
{
    fetch_real_gl();
    JNIEnv *env = test_env();
    Open o = open_offscreen(64, 48);
    // The open left the context current on this thread, and a context can be current on only one
    // thread at a time, so it is let go before the other thread takes it.
    ASSERT_TRUE(free_ctx(o));
    // A local reference is valid only on its own thread, so the other thread gets a global one,
    // deleted at the end.
    jobject ctx = env->NewGlobalRef(o.ctx);
    JavaVM *vm = nullptr;
    env->GetJavaVM(&vm);
    std::mutex m;
    std::condition_variable cv;
    int stage = 0;  // 1: current with a kept array, -1: failed; 2: destroy tried
    uint32_t centre = 0;
    std::thread other([&] {
        JNIEnv *e = nullptr;
        // A JNIEnv belongs to one thread as well, so this one attaches to the JVM to get its own
        // and uses e throughout.
        vm->AttachCurrentThread(reinterpret_cast<void **>(&e), nullptr);
        bool ok = Java_tavoro_GLContext_tvoMakeCurrentNative(e, ctx, nullptr, 0, o.holder, o.rc);
        if (ok) {
            const float triangle[] = {-1, -1, 1, -1, 0, 1};
            jfloatArray a = e->NewFloatArray(6);
            e->SetFloatArrayRegion(a, 0, 6, triangle);
            // GL reads vertex arrays when it draws, long after this call has returned. The native
            // therefore has to keep the contents, and the draw after the refused destroy shows
            // that it still does.
            Java_tavoro_GLFuncZekJNI_glVertexPointer__III_3F(e, nullptr, 2, GL_FLOAT, 0, a);
            disp__glEnableClientState(GL_VERTEX_ARRAY);
        }
        {
            std::unique_lock<std::mutex> hold(m);
            stage = ok ? 1 : -1;
            cv.notify_all();
            // Waits with the context still current, which is the state the destroy has to meet.
            // The condition also covers a wakeup without a notify, and hold gives up the mutex
            // during the wait.
            cv.wait(hold, [&] { return stage == 2; });
        }
        if (ok) {
            disp__glViewport(0, 0, 64, 48);
            disp__glClearColor(0, 0, 1, 1);
            disp__glClear(GL_COLOR_BUFFER_BIT);
            disp__glColor3f(1, 0, 0);
            disp__glDrawArrays(GL_TRIANGLES, 0, 3);
            disp__glReadPixels(32, 24, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &centre);
            // Let go on the thread that holds it, since no other thread can do that. The last
            // destroy of the test depends on it.
            Java_tavoro_GLContext_tvoFreeNative(e, ctx, nullptr, 0, o.holder, o.rc);
        }
        // A thread that attached itself has to detach before it ends.
        vm->DetachCurrentThread();
    });
    {
        std::unique_lock<std::mutex> hold(m);
        // Waits for either outcome, as a failed make current sets -1; waiting for 1 alone would
        // then hang.
        cv.wait(hold, [&] { return stage != 0; });
    }
    ASSERT_EQ(stage, 1);
    jlong bitmap = get_long(o.ctx, "pixmapHandle");
    capture_start();
    // The refusal has to come before anything is taken apart. Holder, context and bitmap keep
    // their numbers in the Java fields, and the other thread can still draw.
    EXPECT_FALSE(Java_tavoro_GLContext_tvoDestroyNative(env, o.ctx, nullptr));
    auto text = capture_end();
    EXPECT_EQ(text.second, "\nTavoro ERROR: tvoDestroy could not delete the GL context (current on another thread?), "
                           "nothing destroyed\n");
    EXPECT_EQ(get_long(o.ctx, "pData"), o.holder);
    EXPECT_EQ(get_long(o.ctx, "glContext"), o.rc);
    EXPECT_EQ(get_long(o.ctx, "pixmapHandle"), bitmap);
    {
        std::lock_guard<std::mutex> hold(m);
        stage = 2;
        cv.notify_all();
    }
    // The join also makes the other thread's write to centre visible here, so centre needs no
    // lock.
    other.join();
    EXPECT_EQ(centre, 0xFF0000FFu) << "the other thread drew from its kept array";
    EXPECT_TRUE(Java_tavoro_GLContext_tvoDestroyNative(env, o.ctx, nullptr));
    EXPECT_EQ(get_long(o.ctx, "pData"), 0);
    env->DeleteGlobalRef(ctx);
}

TEST(ContextOffscreen, GuardsOfTheLifecycleNatives)
{
    JNIEnv *env = test_env();
    jobject ctx = offscreen_context(8, 8);
    capture_start();
    // A zero holder gives a plain false without text, whatever the context number.
    EXPECT_FALSE(Java_tavoro_GLContext_tvoMakeCurrentNative(env, ctx, nullptr, 0, 0, 5));
    auto text = capture_end();
    EXPECT_EQ(text.first + text.second, "");
    capture_start();
    // The swap does report a missing holder, unlike the make current above.
    EXPECT_FALSE(Java_tavoro_GLContext_tvoSwapNative(env, ctx, 0, 0, 0, JNI_TRUE));
    text = capture_end();
    EXPECT_EQ(text.second, "Swap does not got the window ...\n");
    // A holder that open did not hand out reaches nothing.
    capture_start();
    EXPECT_FALSE(Java_tavoro_GLContext_tvoMakeCurrentNative(env, ctx, nullptr, 0, 5, 0));
    // A nonzero number that is no holder raises an exception, where zero only gives false. It is
    // taken at once, so that the next native does not start with one pending.
    EXPECT_EQ(take_exception(env),
              "java.lang.IllegalArgumentException: tvoMakeCurrentNative: 5 is not a live drawing-surface holder");
    EXPECT_FALSE(Java_tavoro_GLContext_tvoSwapNative(env, ctx, 0, 5, 0, JNI_TRUE));
    EXPECT_EQ(take_exception(env),
              "java.lang.IllegalArgumentException: tvoSwapNative: 5 is not a live drawing-surface holder");
    EXPECT_FALSE(Java_tavoro_GLContext_tvoFreeNative(env, ctx, nullptr, 0, 5, 0));
    EXPECT_EQ(take_exception(env),
              "java.lang.IllegalArgumentException: tvoFreeNative: 5 is not a live drawing-surface holder");
    text = capture_end();
    EXPECT_EQ(text.first + text.second, "");

    // A window context without a component fails late and hands nothing to Java.
    jclass c = test_class("tavoro/GLContext");
    jclass caps_class = test_class("tavoro/GLCapabilities");
    jobject caps = env->NewObject(caps_class, env->GetMethodID(caps_class, "<init>", "()V"));
    jobject window = env->NewObject(c, env->GetMethodID(c, "<init>", "(Ljava/awt/Component;Ltavoro/GLCapabilities;)V"),
                                    nullptr, caps);
    capture_start();
    EXPECT_FALSE(Java_tavoro_GLContext_openOpenGLNative(env, window, nullptr));
    text = capture_end();
    EXPECT_EQ(text.second, "\nTavoro ERROR: canvas == NULL !\n"
                           "\nTavoro ERROR: openOpen could not create&open JAWT reference!\n");
    // Still zero after the late failure, so Java holds nothing that it would have to destroy.
    EXPECT_EQ(get_long(window, "pData"), 0);

    // Without a capabilities object nothing is allocated.
    env->SetObjectField(ctx, env->GetFieldID(c, "glCaps", "Ltavoro/GLCapabilities;"), nullptr);
    capture_start();
    // None of the calls above opened ctx, so this is its first open, and the null glCaps is what
    // stops it.
    EXPECT_FALSE(Java_tavoro_GLContext_openOpenGLNative(env, ctx, nullptr));
    text = capture_end();
    EXPECT_EQ(text.second, "\nTavoro openOpenGL ERROR: ZERO capsObj was fetched by GetObjectField !\n");
    // A missing capabilities object is reported as text and not as a Java exception.
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST(ContextOffscreen, InformationalNatives)
{
    JNIEnv *env = test_env();
    jstring v = Java_tavoro_GLContext_tvoGetNativeLibVersionNative(env, nullptr);
    const char *s = env->GetStringUTFChars(v, nullptr);
    EXPECT_STREQ(s, "2.8.2.0");
    // Released only after the comparison, since s is not valid past this call.
    env->ReleaseStringUTFChars(v, s);
    jstring vendor = Java_tavoro_GLContext_tvoGetNativeLibVendorNative(env, nullptr);
    EXPECT_GT(env->GetStringUTFLength(vendor), 0);
    capture_start();
    // The output of this call and the next two is captured as one text, so their order has to
    // match the expected string.
    EXPECT_TRUE(Java_tavoro_GLContext_tvoCheckGLTypesNative(env, nullptr));
    EXPECT_TRUE(testJavaGLTypes(JNI_FALSE));
    EXPECT_TRUE(testWin32Java());
    auto text = capture_end();
    // The sizes of the GL and JNI types are written as numbers because they are fixed. The size of
    // a pointer depends on the platform and is worked out.
    EXPECT_EQ(text.second, "GLbyte 1\nGLshort 2\nGLint 4\nGLfloat 4\nGLdouble 8\nGLubyte 1\nGLboolean 1\n"
                           "GLushort 2\nGLuint 4\nGLenum 4\nGLbitfield 4\n\njboolean 1\njbyte 1\njchar 2\n"
                           "jshort 2\njint 4\njlong 8\njfloat 4\njdouble 8\n\nPointerHolder " +
                               std::to_string(sizeof(void *)) + "\nTavoro: useJAWT=1\n\n");
}

TEST(ContextOffscreen, VisualQueriesAgainstTheDisplaysFormats)
{
    JNIEnv *env = test_env();
    // The display's formats are numbered from 1 without gaps; each has colour bits.
    int count = 0;
    // Stops at the first number without colour bits, so with formats 1 to n count ends as n. The
    // limit of 10000 ends the loop if the numbers never ran out.
    while (count < 10000 &&
           Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualColorBits(env, nullptr, 0, count + 1) > 0)
        count++;
    ASSERT_GT(count, 0);
    // The conditional expression further down picks one of these two variables, and the ++ behind
    // it then applies to the one picked.
    int doubled = 0, single = 0;
    for (int n = 1; n <= count; n++) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualSupportsOpenGL(env, nullptr, 0, n));
        EXPECT_TRUE(Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualTrueColor(env, nullptr, 0, n));
        EXPECT_FALSE(Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualStereo(env, nullptr, 0, n));
        int color = Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualColorBits(env, nullptr, 0, n);
        int alpha = Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualAlphaBits(env, nullptr, 0, n);
        EXPECT_TRUE(color == 16 || color == 24 || color == 32) << color;
        EXPECT_LE(alpha, 8);
        EXPECT_LE(Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualDepthBits(env, nullptr, 0, n), 32);
        EXPECT_LE(Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualStencilBits(env, nullptr, 0, n), 8);
        int shifts = Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualColorShiftBits(env, nullptr, 0, n);
        // The query returns the shifts of the four channels added together, so the result is the
        // same for every channel order. The sum is known in advance only when each channel has 8
        // bits.
        if (color == 32 && alpha == 8) {
            EXPECT_EQ(shifts, 48);  // red 16, green 8, blue 0, alpha 24 in some order
        }
        EXPECT_GE(Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualAccumBits(env, nullptr, 0, n), 0);
        (Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualDoubleBuffered(env, nullptr, 7, n) ? doubled
                                                                                                        : single)++;
    }
    // Both kinds have to be on offer: the bitmaps of the tests above are single-buffered, although
    // the capabilities ask for double buffering by default.
    EXPECT_GT(doubled, 0);
    EXPECT_GT(single, 0);
    // The numbers just outside the valid range on both sides, and a negative one. Each query has
    // to answer false or 0 for them.
    for (int n : {0, count + 1, -1}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualSupportsOpenGL(env, nullptr, 0, n));
        EXPECT_FALSE(Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualDoubleBuffered(env, nullptr, 0, n));
        EXPECT_FALSE(Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualTrueColor(env, nullptr, 0, n));
        EXPECT_FALSE(Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualStereo(env, nullptr, 0, n));
        EXPECT_EQ(Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualDepthBits(env, nullptr, 0, n), 0);
        EXPECT_EQ(Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualStencilBits(env, nullptr, 0, n), 0);
        EXPECT_EQ(Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualColorBits(env, nullptr, 0, n), 0);
        EXPECT_EQ(Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualColorShiftBits(env, nullptr, 0, n), 0);
        EXPECT_EQ(Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualAlphaBits(env, nullptr, 0, n), 0);
        EXPECT_EQ(Java_tavoro_drawable_Win32SunJDK13GLDrawableFactory_getVisualAccumBits(env, nullptr, 0, n), 0);
    }
}
