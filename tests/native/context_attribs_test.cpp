// Offscreen contexts asked for by the context fields of GLCapabilities, with
// the machine's GL (Mesa llvmpipe through EGL): what GL reports for each
// request, what the open writes back, the line for a request the driver
// cannot meet, multisampled readback, and sharing between contexts of
// different attributes.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "context/context.h"
#include "context/context_attribs.h"
#include "context/context_natives.h"
#include "loader/generated/dispatch.h"
#include "loader/loader.h"
#include "platform/platform_internal.h"
#include "support/capture.h"
#include "support/jvm.h"


namespace {
enum {
    GL_MAJOR_VERSION = 0x821B, GL_MINOR_VERSION = 0x821C, GL_CONTEXT_FLAGS = 0x821E,
    GL_CONTEXT_PROFILE_MASK = 0x9126, GL_RESET_NOTIFICATION_STRATEGY = 0x8256, GL_LOSE_CONTEXT_ON_RESET = 0x8252,
    GL_NO_RESET_NOTIFICATION = 0x8261, GL_SAMPLES = 0x80A9, GL_INVALID_OPERATION = 0x0502,
    GL_TRIANGLES = 0x0004, GL_COLOR_BUFFER_BIT = 0x4000, GL_RGBA = 0x1908, GL_UNSIGNED_BYTE = 0x1401,
    GL_FRONT = 0x0404, GL_TEXTURE_2D = 0x0DE1, GL_FRAMEBUFFER_SRGB = 0x8DB9,
    DEBUG_BIT = 2, ROBUST_BIT = 4, NO_ERROR_BIT = 8, CORE_BIT = 1, COMPAT_BIT = 2,
};

void fetch_real_gl()
{
    unsetenv("GLTOOL_USE_GLLIB");
    unsetenv("GLTOOL_USE_GLULIB");
    capture_start();
    fetch_GL_FUNCS(libGLName, libGLUName, 0, 0, 0);
    capture_end();
}

JNIEnv *env()
{
    return test_env();
}

jfieldID fid(jobject o, const char *name, const char *sig)
{
    jclass c = env()->GetObjectClass(o);
    jfieldID id = env()->GetFieldID(c, name, sig);
    env()->DeleteLocalRef(c);
    return id;
}
jint get_int(jobject o, const char *name) { return env()->GetIntField(o, fid(o, name, "I")); }
bool get_bool(jobject o, const char *name) { return env()->GetBooleanField(o, fid(o, name, "Z")); }
jlong get_long(jobject o, const char *name) { return env()->GetLongField(o, fid(o, name, "J")); }
void set_int(jobject o, const char *name, jint v) { env()->SetIntField(o, fid(o, name, "I"), v); }
void set_bool(jobject o, const char *name, bool v) { env()->SetBooleanField(o, fid(o, name, "Z"), v); }

// A request: the context fields to set on a default GLCapabilities.
struct Request {
    int major = 0, minor = 0, profile = 0, samples = 0;
    bool debug = false, forward = false, robust = false, no_error = false, srgb = false;
};

jobject caps_of(const Request &r)
{
    jclass c = test_class("tavoro/GLCapabilities");
    jobject caps = env()->NewObject(c, env()->GetMethodID(c, "<init>", "()V"));
    set_int(caps, "majorVersion", r.major);
    set_int(caps, "minorVersion", r.minor);
    set_int(caps, "profile", r.profile);
    set_int(caps, "samples", r.samples);
    set_bool(caps, "debug", r.debug);
    set_bool(caps, "forwardCompatible", r.forward);
    set_bool(caps, "robust", r.robust);
    set_bool(caps, "noError", r.no_error);
    set_bool(caps, "sRGB", r.srgb);
    return caps;
}

struct Ctx {
    jobject obj, caps;
    jlong holder, rc;
    bool opened;
};

Ctx open_ctx(const Request &r, jlong share = 0, int w = 32, int h = 32)
{
    jobject caps = caps_of(r);
    jclass c = test_class("tavoro/GLContext");
    jobject obj = env()->NewObject(c, env()->GetMethodID(c, "<init>", "(IILtavoro/GLCapabilities;)V"), w, h, caps);
    env()->SetLongField(obj, fid(obj, "sharedGLContextNative", "J"), share);
    bool ok = Java_tavoro_GLContext_openOpenGLNative(env(), obj, nullptr);
    return Ctx{obj, caps, get_long(obj, "pData"), get_long(obj, "glContext"), ok};
}

void destroy(const Ctx &c)
{
    Java_tavoro_GLContext_tvoFreeNative(env(), c.obj, nullptr, 0, c.holder, c.rc);
    EXPECT_TRUE(Java_tavoro_GLContext_tvoDestroyNative(env(), c.obj, nullptr));
}

GLint gl_int(GLenum pname)
{
    GLint v = -1;
    disp__glGetIntegerv(pname, &v);
    return v;
}

// Pixels of a 32-bit DIB section between black and white in red.
int dib_between(HBITMAP bitmap)
{
    auto *b = static_cast<PlatformBitmap *>(bitmap);
    int n = 0;
    for (int y = 0; y < b->height; y++)
        for (int x = 0; x < b->width; x++) {
            int red = b->pixels[size_t(y) * b->stride + size_t(x) * 4 + 2];
            n += red > 0 && red < 255;
        }
    return n;
}

// What GL reports against what the open wrote back.
void expect_written_back_as_gl_reports(const Ctx &c)
{
    EXPECT_EQ(get_int(c.caps, "majorVersion"), gl_int(GL_MAJOR_VERSION));
    EXPECT_EQ(get_int(c.caps, "minorVersion"), gl_int(GL_MINOR_VERSION));
    GLint mask = gl_int(GL_CONTEXT_PROFILE_MASK), flags = gl_int(GL_CONTEXT_FLAGS);
    EXPECT_EQ(get_int(c.caps, "profile"), (mask & CORE_BIT) ? 1 : (mask & COMPAT_BIT) ? 2 : 0);
    EXPECT_EQ(get_bool(c.caps, "debug"), (flags & DEBUG_BIT) != 0);
    EXPECT_EQ(get_bool(c.caps, "robust"),
              (flags & ROBUST_BIT) && gl_int(GL_RESET_NOTIFICATION_STRATEGY) == GL_LOSE_CONTEXT_ON_RESET);
    EXPECT_EQ(get_bool(c.caps, "noError"), (flags & NO_ERROR_BIT) != 0);
    EXPECT_EQ(get_int(c.caps, "samples"), gl_int(GL_SAMPLES));
    GLint encoding = 0;
    auto attachment = reinterpret_cast<void (*)(GLenum, GLenum, GLenum, GLint *)>(
        loader_later_entry("glGetFramebufferAttachmentParameteriv"));
    attachment(0x8D40 /* GL_FRAMEBUFFER */, 0x0402 /* GL_BACK_LEFT */, 0x8210 /* COLOR_ENCODING */, &encoding);
    EXPECT_EQ(get_bool(c.caps, "sRGB"), encoding == 0x8C40 /* GL_SRGB */);
    EXPECT_EQ(disp__glGetError(), 0u);
}
}  // namespace

TEST(ContextAttribs, EachRequestGetsWhatGLReportsAndIsWrittenBack)
{
    fetch_real_gl();
    struct Case {
        const char *name;
        Request r;
        std::function<void()> check;
    };
    Request core33, compat45, debug, robust, no_error, fwd, srgb;
    srgb.srgb = true;
    core33.major = 3, core33.minor = 3, core33.profile = 1;
    compat45.major = 4, compat45.minor = 5, compat45.profile = 2;
    debug.debug = true;
    robust.robust = true;
    no_error.no_error = true;
    fwd.major = 3, fwd.minor = 2, fwd.profile = 1, fwd.forward = true;
    const Case cases[] = {
        {"3.3 core", core33,
         [] {
             EXPECT_TRUE(gl_int(GL_CONTEXT_PROFILE_MASK) & CORE_BIT);
             EXPECT_GE(gl_int(GL_MAJOR_VERSION) * 10 + gl_int(GL_MINOR_VERSION), 33);
             disp__glBegin(GL_TRIANGLES);  // not in the core profile
             EXPECT_EQ(disp__glGetError(), GLenum(GL_INVALID_OPERATION));
         }},
        {"4.5 compatibility", compat45,
         [] {
             EXPECT_TRUE(gl_int(GL_CONTEXT_PROFILE_MASK) & COMPAT_BIT);
             EXPECT_EQ(gl_int(GL_MAJOR_VERSION) * 10 + gl_int(GL_MINOR_VERSION), 45);
             disp__glBegin(GL_TRIANGLES);
             disp__glEnd();
             EXPECT_EQ(disp__glGetError(), 0u);
         }},
        {"debug", debug, [] { EXPECT_TRUE(gl_int(GL_CONTEXT_FLAGS) & DEBUG_BIT); }},
        {"robust", robust,
         [] {
             EXPECT_TRUE(gl_int(GL_CONTEXT_FLAGS) & ROBUST_BIT);
             EXPECT_EQ(gl_int(GL_RESET_NOTIFICATION_STRATEGY), GL_LOSE_CONTEXT_ON_RESET);
         }},
        {"no-error", no_error, [] { EXPECT_TRUE(gl_int(GL_CONTEXT_FLAGS) & NO_ERROR_BIT); }},
        {"3.2 core forward-compatible", fwd, [] { EXPECT_TRUE(gl_int(GL_CONTEXT_FLAGS) & 1); }},
        {"sRGB", srgb,
         [] {
             // GL_FRAMEBUFFER_SRGB converts: a linear half is stored as sRGB 188.
             disp__glEnable(GL_FRAMEBUFFER_SRGB);
             disp__glClearColor(0.5f, 0.5f, 0.5f, 1);
             disp__glClear(GL_COLOR_BUFFER_BIT);
             GLubyte px[4] = {0, 0, 0, 0};
             disp__glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
             EXPECT_EQ(px[0], 188);
             disp__glDisable(GL_FRAMEBUFFER_SRGB);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        env()->PushLocalFrame(64);
        capture_start();
        Ctx ctx = open_ctx(c.r);
        auto text = capture_end();
        ASSERT_TRUE(ctx.opened) << text.second;
        EXPECT_EQ(text.first + text.second, "");
        expect_written_back_as_gl_reports(ctx);
        c.check();
        // The context made current again is the same one, and still what was asked.
        Java_tavoro_GLContext_tvoFreeNative(env(), ctx.obj, nullptr, 0, ctx.holder, ctx.rc);
        ASSERT_TRUE(Java_tavoro_GLContext_tvoMakeCurrentNative(env(), ctx.obj, nullptr, 0, ctx.holder, ctx.rc));
        expect_written_back_as_gl_reports(ctx);
        EXPECT_EQ(Java_tavoro_GLContext_tvoResetStatusNative(env(), ctx.obj, ctx.rc), 0);
        // Offscreen there is no swap to pace.
        EXPECT_FALSE(Java_tavoro_GLContext_tvoSwapIntervalNative(env(), ctx.obj, ctx.holder, ctx.rc, 1));
        destroy(ctx);
        env()->PopLocalFrame(nullptr);
    }
}

TEST(ContextAttribs, AContextThatAsksForNothingIsTheDefaultOneWithItsFieldsWrittenBack)
{
    fetch_real_gl();
    capture_start();
    Ctx ctx = open_ctx(Request{});
    auto text = capture_end();
    ASSERT_TRUE(ctx.opened);
    EXPECT_EQ(text.first + text.second, "");
    // The driver's default: llvmpipe's is 4.5 compatibility, with no flags.
    EXPECT_TRUE(gl_int(GL_CONTEXT_PROFILE_MASK) & COMPAT_BIT);
    EXPECT_EQ(gl_int(GL_CONTEXT_FLAGS), 0);
    expect_written_back_as_gl_reports(ctx);
    EXPECT_EQ(get_int(ctx.caps, "buffer"), 0);
    destroy(ctx);
}

TEST(ContextAttribs, ARequestTheDriverCannotMeetFailsWithOneLine)
{
    fetch_real_gl();
    struct Case {
        Request r;
        const char *line;
    } cases[] = {
        {[] { Request r; r.major = 9, r.minor = 9, r.profile = 1; return r; }(),
         "GL 9.9 core profile requested; the driver offers at most 4.5\n"},
        {[] { Request r; r.major = 4, r.minor = 6, r.profile = 2; return r; }(),
         "GL 4.6 compatibility profile requested; the driver offers at most 4.5\n"},
        {[] { Request r; r.major = 5, r.debug = true; return r; }(),
         "GL 5.0 with debug requested; the driver offers at most 4.5\n"},
        {[] { Request r; r.samples = 64; return r; }(),
         "a context with 64 samples requested; the driver offers at most 4 samples for offscreen bitmaps\n"},
        {[] { Request r; r.debug = true, r.no_error = true; return r; }(),
         nullptr},  // GL_KHR_no_error: never with debug
    };
    for (const Case &c : cases) {
        env()->PushLocalFrame(64);
        capture_start();
        Ctx ctx = open_ctx(c.r);
        auto text = capture_end();
        EXPECT_FALSE(ctx.opened);
        EXPECT_EQ(ctx.rc, 0);
        EXPECT_EQ(text.first, "getGC error");
        if (c.line) {
            EXPECT_EQ(text.second, c.line);
        } else {
            EXPECT_EQ(text.second, "a context with debug, no-error requested; the driver offers GL 4.5, but not with "
                                   "these attributes (wglCreateContextAttribsARB: the driver has no context with these "
                                   "attributes (EGL_BAD_MATCH))\n");
            EXPECT_EQ(std::count(text.second.begin(), text.second.end(), '\n'), 1);
        }
        EXPECT_EQ(disp__wglGetCurrentContext(), nullptr);
        env()->PopLocalFrame(nullptr);
    }
}

TEST(ContextAttribs, AMultisampledSurfaceIsResolvedWhenReadBack)
{
    fetch_real_gl();
    Request r;
    r.samples = 4;
    Ctx ctx = open_ctx(r, 0, 16, 16);
    ASSERT_TRUE(ctx.opened);
    EXPECT_EQ(gl_int(GL_SAMPLES), 4);
    EXPECT_EQ(get_int(ctx.caps, "samples"), 4);
    expect_written_back_as_gl_reports(ctx);
    // A white triangle on black whose slanted edge cuts pixels: only coverage
    // resolved from several samples gives an edge pixel a grey between.
    disp__glViewport(0, 0, 16, 16);
    disp__glClearColor(0, 0, 0, 1);
    disp__glClear(GL_COLOR_BUFFER_BIT);
    disp__glColor3f(1, 1, 1);
    disp__glBegin(GL_TRIANGLES);
    disp__glVertex2f(-1, -1);
    disp__glVertex2f(1, -1);
    disp__glVertex2f(-1, 0.3f);
    disp__glEnd();
    jintArray px = env()->NewIntArray(16 * 16);
    Java_tavoro_GLContext_tvoReadPixelGL2AWT__IIIIIIIIII_3I(env(), ctx.obj, 16, 0, 0, 0, 0, 16, 16, GL_RGBA,
                                                            GL_UNSIGNED_BYTE, GL_FRONT, px);
    jint pixels[256];
    env()->GetIntArrayRegion(px, 0, 256, pixels);
    int between = 0;
    for (jint p : pixels) {
        int red = p & 0xFF;
        between += red > 0 && red < 255;
    }
    EXPECT_GE(between, 8) << "edge pixels with resolved coverage";
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFFFFFF);  // inside
    EXPECT_EQ(pixels[255] & 0xFFFFFF, 0);       // outside
    EXPECT_EQ(disp__glGetError(), 0u);
    // What the copy into the DIB section resolved too (the bits, bottom-up BGRA).
    Java_tavoro_GLContext_tvoFreeNative(env(), ctx.obj, nullptr, 0, ctx.holder, ctx.rc);
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(intptr_t(get_long(ctx.obj, "pixmapHandle")));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(dib_between(bitmap), between);
    destroy(ctx);
}

TEST(ContextAttribs, ContextsOfDifferentAttributesShareObjectsWhereGLAllowsIt)
{
    fetch_real_gl();
    Ctx plain = open_ctx(Request{});
    ASSERT_TRUE(plain.opened);
    GLuint texture = 0;
    disp__glGenTextures(1, &texture);
    disp__glBindTexture(GL_TEXTURE_2D, texture);
    Java_tavoro_GLContext_tvoFreeNative(env(), plain.obj, nullptr, 0, plain.holder, plain.rc);

    // A 3.3 core debug context sees the texture of the compatibility one.
    Request core;
    core.major = 3, core.minor = 3, core.profile = 1, core.debug = true;
    Ctx shared = open_ctx(core, plain.rc);
    ASSERT_TRUE(shared.opened);
    EXPECT_TRUE(gl_int(GL_CONTEXT_PROFILE_MASK) & CORE_BIT);
    EXPECT_TRUE(disp__glIsTexture(texture));
    Java_tavoro_GLContext_tvoFreeNative(env(), shared.obj, nullptr, 0, shared.holder, shared.rc);

    // One reset strategy and one error mode per share group.
    Request robust;
    robust.robust = true;
    capture_start();
    Ctx refused = open_ctx(robust, plain.rc);
    auto text = capture_end();
    EXPECT_FALSE(refused.opened);
    EXPECT_EQ(text.second.find("a context with robust access requested, shared with GL 4.5 compatibility profile"),
              0u);
    EXPECT_NE(text.second.find("; robust access asked for; the shared context has none, and contexts that share "
                               "objects have one reset strategy\n"),
              std::string::npos)
        << text.second;
    Ctx robust_one = open_ctx(robust);
    ASSERT_TRUE(robust_one.opened);
    Java_tavoro_GLContext_tvoFreeNative(env(), robust_one.obj, nullptr, 0, robust_one.holder, robust_one.rc);
    capture_start();
    refused = open_ctx(Request{}, robust_one.rc);
    text = capture_end();
    EXPECT_FALSE(refused.opened);
    EXPECT_EQ(text.second.find("a context requested, shared with GL 4.5 compatibility profile with robust access"), 0u)
        << text.second;
    EXPECT_NE(text.second.find("; the shared context has robust access and this one asks for none;"),
              std::string::npos);
    Request also_robust = robust;
    also_robust.debug = true;
    Ctx both = open_ctx(also_robust, robust_one.rc);
    EXPECT_TRUE(both.opened);
    destroy(both);
    destroy(robust_one);
    destroy(shared);
    destroy(plain);
}

TEST(ContextAttribs, AResetContextStaysLostUntilDestroyed)
{
    fetch_real_gl();
    Request r;
    r.robust = true;
    Ctx ctx = open_ctx(r);
    ASSERT_TRUE(ctx.opened);
    EXPECT_EQ(Java_tavoro_GLContext_tvoResetStatusNative(env(), ctx.obj, ctx.rc), 0);
    // llvmpipe is never reset: the library's side of a reset the driver reported.
    HGLRC rc = reinterpret_cast<HGLRC>(intptr_t(ctx.rc));
    context_mark_lost(rc, 0x8253 /* GL_GUILTY_CONTEXT_RESET */);
    Java_tavoro_GLContext_tvoFreeNative(env(), ctx.obj, nullptr, 0, ctx.holder, ctx.rc);
    EXPECT_EQ(Java_tavoro_GLContext_tvoResetStatusNative(env(), ctx.obj, ctx.rc), 0x8253);
    EXPECT_FALSE(Java_tavoro_GLContext_tvoMakeCurrentNative(env(), ctx.obj, nullptr, 0, ctx.holder, ctx.rc));
    EXPECT_EQ(disp__wglGetCurrentContext(), nullptr);
    EXPECT_TRUE(Java_tavoro_GLContext_tvoDestroyNative(env(), ctx.obj, nullptr));
    EXPECT_FALSE(context_is_lost(rc));
    EXPECT_EQ(Java_tavoro_GLContext_tvoResetStatusNative(env(), ctx.obj, 0), 0);
}
