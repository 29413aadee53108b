// What one test leaves behind does not reach the next: the reset every test
// starts from, applied to a test that leaves everything it can.
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "context/context.h"
#include "gl/generated/gl_natives_decl.h"
#include "glf/glf.h"
#include "glf_fixture.h"
#include "glu/callbacks.h"
#include "jni/handle_registry.h"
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
    JAWTHolder *holder = nullptr;
    ASSERT_TRUE(jawt_create_offscreen(env, &holder, false));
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
    EXPECT_EQ(handle_count(HANDLE_JAWT_HOLDER), 0);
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

// Run only by the test below, in a child process: the first fails while the
// output is captured, the second captures again.
TEST(FreshState, DISABLED_FailsInsideACapture)
{
    capture_start();
    puts("captured text");
    FAIL() << "failed while capturing";
}

TEST(FreshState, DISABLED_CapturesAfterAFailure)
{
    capture_start();
    puts("again");
    EXPECT_EQ(capture_end().first, "again\n");
}

TEST(FreshState, AFailureInsideACaptureShowsAndTheNextTestRuns)
{
    std::string cmd = "/proc/" + std::to_string(getpid()) +
                      "/exe --gtest_also_run_disabled_tests --gtest_filter='FreshState.DISABLED_*' 2>&1";
    FILE *child = popen(cmd.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, child)) > 0;)
        out.append(buf, n);
    int status = pclose(child);
    EXPECT_TRUE(WIFEXITED(status)) << out;
    EXPECT_NE(out.find("captured text\n"), std::string::npos) << out;
    EXPECT_NE(out.find("failed while capturing"), std::string::npos) << out;
    EXPECT_NE(out.find("[       OK ] FreshState.DISABLED_CapturesAfterAFailure"), std::string::npos) << out;
    EXPECT_NE(out.find("1 FAILED TEST"), std::string::npos) << out;
}
