// The loader against the machine's own GL and GLU libraries.
#include <stdlib.h>

#include <gtest/gtest.h>

#include "loader/generated/dispatch.h"
#include "loader/loader.h"
#include "loader/loader_natives.h"
#include "support/capture.h"
#include "support/jvm.h"

TEST(RealGL, FetchFillsTheGlAndGluTables)
{
    unsetenv("GLTOOL_USE_GLLIB");
    unsetenv("GLTOOL_USE_GLULIB");
    capture_start();
    fetch_GL_FUNCS(libGLName, libGLUName, 0, 0, 0);
    auto out = capture_end().first;
    EXPECT_NE(disp__glClear, nullptr);
    EXPECT_NE(disp__glTexImage3D, nullptr);
    EXPECT_NE(disp__gluNewQuadric, nullptr);
    EXPECT_NE(disp__gluTessVertex, nullptr);
    // Whether the lookup function is found depends on the process's libraries. Without it the fill
    // must still succeed and print just this one line; with it the text is not checked.
    if (!disp__wglGetProcAddress) {
        EXPECT_EQ(out, "GLINFO: can't find wglGetProcAddress in libGL.so.1\n");
    }
}

TEST(RealGL, TestProcLoadsTheLibrariesAndFindsNames)
{
    unsetenv("GLTOOL_USE_GLLIB");
    unsetenv("GLTOOL_USE_GLULIB");
    capture_start();
    EXPECT_TRUE(Java_tavoro_GLContext_tvoTestGLProc0(test_env(), nullptr, jstr("glClear"), JNI_FALSE));
    // Starts at 0, so the 3 expected below must have been written by the helper.
    int code = 0;
    EXPECT_NE(getGLProcAddressHelper(libGLName, libGLUName, "gluNewQuadric", &code, 0), nullptr);
    EXPECT_EQ(code, 3);
    EXPECT_FALSE(Java_tavoro_GLContext_tvoTestGLProc0(test_env(), nullptr, jstr("glNoSuchFunctionAnywhere"),
                                                       JNI_FALSE));
    // Ends the capture; the text is dropped because this test looks only at return values.
    capture_end();
}
