// What one test leaves behind does not reach the next: the reset every test
// starts from, applied to a test that leaves everything it can.
#include <stdlib.h>
#include <string.h>

#include <gtest/gtest.h>

#include "glf/glf.h"
#include "glf_fixture.h"
#include "glu/callbacks.h"
#include "loader/generated/dispatch.h"
#include "loader/loader.h"
#include "support/capture.h"
#include "support/egl_context.h"
#include "support/fresh_state.h"
#include "support/jvm.h"
#include "util/gl_checks.h"
#include "util/tmpfile.h"

#define GL_SELECT 0x1C02
#define GL_RENDER 0x1C00

extern "C" {
void JNICALL Java_tavoro_GLFuncZekJNI_glSelectBuffer(JNIEnv *, jobject, jint, jintArray);
jint JNICALL Java_tavoro_GLFuncZekJNI_glRenderMode(JNIEnv *, jobject, jint);
}

TEST(FreshState, NothingATestLeavesReachesTheNext)
{
    JNIEnv *env = test_env();
    EglContext *ctx = egl_context_open(8, 8);
    ASSERT_NE(ctx, nullptr);

    // A selection buffer GL still holds, with its Java array.
    jintArray hits = env->NewIntArray(4);
    Java_tavoro_GLFuncZekJNI_glSelectBuffer(env, nullptr, 4, hits);
    ASSERT_EQ(Java_tavoro_GLFuncZekJNI_glRenderMode(env, nullptr, GL_SELECT), 0);
    AddCallbackNode(env, hits, "begin", "(I)V", 0, 0, 0, 0, 0, 0x1000, 100100, 0);
    ASSERT_NE(tmpfile_open_handle(), 0);
    glfInit();
    glft::Bytes font = glft::glf_file({glft::box('A', -0.5f, 0.5f, -1, 1)});
    ASSERT_EQ(glf_load_font_from_memory(font.data(), font.size()), 0);
    glfSetSymbolSpace(5);
    sgl_begin("t.c", 1, 4);
    strcpy(libGLName, "elsewhere.so");
    setenv("GLTOOL_USE_GLLIB", "elsewhere.so", 1);

    fresh_state();

    EXPECT_EQ(disp__glRenderMode, nullptr) << "dispatch tables cleared";
    EXPECT_STREQ(libGLName, DEFAULT_GL_LIBRARY);
    EXPECT_EQ(getenv("GLTOOL_USE_GLLIB"), nullptr);
    EXPECT_EQ(FirstCallbackNode(), nullptr);
    EXPECT_EQ(tmpfile_live_count(), 0);
    EXPECT_EQ(glf_font(0), nullptr);
    EXPECT_EQ(glfGetSymbolSpace(), 0.2f);
    capture_start();
    showGlBeginEndBalance("t.c", 2);
    EXPECT_NE(capture_end().first.find("glBegin was called 0 times"), std::string::npos);

    // The old selection buffer is gone: leaving selection mode on the same
    // context copies nothing into its array.
    const jint marks[4] = {7, 7, 7, 7};
    env->SetIntArrayRegion(hits, 0, 4, marks);
    fetch_GL_FUNCS(libGLName, libGLUName, 0, 0, 0);
    Java_tavoro_GLFuncZekJNI_glRenderMode(env, nullptr, GL_RENDER);
    jint after[4];
    env->GetIntArrayRegion(hits, 0, 4, after);
    EXPECT_EQ(memcmp(after, marks, sizeof marks), 0);
    egl_context_close(ctx);
}
