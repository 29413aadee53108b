#include "support/fresh_state.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include "context/context.h"
#include "gl/context_release.h"
#include "glf/glf.h"
#include "glu/callbacks.h"
#include "glu/glu_pins.h"
#include "loader/loader.h"
#include "support/capture.h"
#include "support/fake.h"
#include "support/jvm.h"
#include "util/gl_checks.h"
#include "util/tmpfile.h"

void fresh_state()
{
    JNIEnv *env = test_env_if_started();
    if (env)
        env->ExceptionClear();
    for (CallbackNode *n = FirstCallbackNode(); n; n = FirstCallbackNode())
        RemoveCallbackNodes(n->entry->gluObj);
    context_state_release_all(env);
    glu_copy_reports_reset();
    tmpfile_close_all();
    gl_checks_reset();
    glf_reset();
    jawt_reset();
    tavoro_native_debug = false;
    loader_reset();
    unsetenv("GLTOOL_USE_GLLIB");
    unsetenv("GLTOOL_USE_GLULIB");
    fake().reset();
    if (wglGetCurrentContext())
        wglMakeCurrent(nullptr, nullptr);
    SetLastError(0);
}

namespace {
class FreshState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override
    {
        fresh_state();
        JNIEnv *env = test_env_if_started();
        framed_ = env && env->PushLocalFrame(64) == JNI_OK;
    }
    void OnTestEnd(const testing::TestInfo &) override
    {
        capture_abandon();
        JNIEnv *env = test_env_if_started();
        // A VM first started by the test itself has no frame from OnTestStart, so nothing is
        // popped then.
        if (framed_) {
            env->ExceptionClear();
            env->PopLocalFrame(nullptr);
        }
        framed_ = false;
    }
    bool framed_ = false;
};
}  // namespace

void install_fresh_state()
{
    // gtest takes ownership of the listener and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
}
