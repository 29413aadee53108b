// The second table, of the registry's commands the catalogue lacks: filled
// with the disp__ table, from the GL library's exports and then from the
// current context's lookup, and filled again for another renderer.
#include <dlfcn.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include "gl/generated/gl46_natives_decl.h"
#include "loader/generated/dispatch.h"
#include "loader/generated/gl46_dispatch.h"
#include "loader/loader.h"
#include "loader/loader_natives.h"
#include "platform_test_support.h"
#include "support/fake.h"
#include "support/jvm.h"

namespace {
// The two equations differ so that swapped arguments, or one value used for both, would show in
// the checks.
const GLenum kSubtract = 0x800A, kReverseSubtract = 0x800B, kBlendRgb = 0x8009, kBlendAlpha = 0x883D;

void use_machine_gl()
{
    unsetenv("GLTOOL_USE_GLLIB");
    unsetenv("GLTOOL_USE_GLULIB");
    fetch_GL_FUNCS("libGL.so.1", "libGLU.so.1", 1, 0, 0);
}
}  // namespace

TEST(Gl46Entries, ComeFromTheLibraryAndFollowARefillToAnotherRenderer)
{
    fetch_from_fake();
    // RTLD_NOLOAD returns a handle only if the library is already loaded, so this also shows that
    // the fetch loaded the fake. The dlclose below gives back the reference taken here.
    void *fake_lib = dlopen(fake_path(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(fake_lib, nullptr);
    EXPECT_EQ(reinterpret_cast<void *>(gl46__glBlendEquationSeparate), dlsym(fake_lib, "glBlendEquationSeparate"));
    // The env is null, so this native has to reach GL without any JNI call.
    Java_tavoro_GL46_glBlendEquationSeparate(nullptr, nullptr, kSubtract, kReverseSubtract);
    auto calls = fake().calls_of("glBlendEquationSeparate");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0], kSubtract);
    EXPECT_EQ(calls[0].args[1], kReverseSubtract);
    dlclose(fake_lib);

    use_machine_gl();
    platform_test::Offscreen o;
    ASSERT_TRUE(o.open(8, 8));
    ASSERT_TRUE(wglMakeCurrent(o.dc, o.rc));
    // The refill comes after wglMakeCurrent because the context's lookup needs a current context.
    fetch_GL_FUNCS(libGLName, libGLUName, 0, 1, 0);
    // The record is emptied after the refill, so the count below covers the one native call and
    // nothing earlier.
    fake().reset();
    Java_tavoro_GL46_glBlendEquationSeparate(nullptr, nullptr, kSubtract, kReverseSubtract);
    EXPECT_EQ(fake().call_count(), 0) << "the refill left an entry of the fake";
    GLint rgb = 0, alpha = 0;
    // Reading the state back shows that the call reached the current context, and not merely that
    // it missed the fake.
    disp__glGetIntegerv(kBlendRgb, &rgb);
    disp__glGetIntegerv(kBlendAlpha, &alpha);
    EXPECT_EQ(rgb, GLint(kSubtract));
    EXPECT_EQ(alpha, GLint(kReverseSubtract));
    // The context is released before it is closed, so it is not current on this thread while it is
    // torn down.
    wglMakeCurrent(nullptr, nullptr);
    o.close();
}

TEST(Gl46Entries, AnUnloadEmptiesThemAndTestProcAnswersForTheLaterNames)
{
    use_machine_gl();
    EXPECT_NE(gl46__glCreateShader, nullptr) << "libGL.so.1 exports it";
    struct {
        const char *name;
        bool found;
    } cases[] = {
        {"glCreateShader", true}, {"glGetStringi", true}, {"glDebugMessageInsert", true},
        {"glNoSuchFunctionAnywhere", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Java_tavoro_GLContext_tvoTestGLProc0(test_env(), nullptr, jstr(c.name), JNI_FALSE) == JNI_TRUE,
                  c.found)
            << c.name;
    unloadGLLibrary();
    // A pointer kept past the unload could lead into a library that is no longer mapped, so the
    // entries must be null again.
    EXPECT_EQ(gl46__glCreateShader, nullptr);
    EXPECT_EQ(gl46__glBlendEquationSeparate, nullptr);
}
