// The font natives' handling of the VM's refusals.
#include <gtest/gtest.h>

#include "glf/glf_natives.h"
#include "native/glu_test_support.h"
#include "native/jni_recording.h"

TEST(GlfNatives, ARefusedPinOfTheBoundsEndsTheCallWithTheVmsException)
{
    JNIEnv *env = test_env();
    jfloatArray a[4] = {env->NewFloatArray(1), env->NewFloatArray(1), env->NewFloatArray(1), env->NewFloatArray(1)};
    jstring text = jstr("Hi");
    RecordingEnv r;
    // One pin succeeds and the next is refused, so a[0] is held when a[1] fails.
    pins_left = 1;
    Java_tavoro_utils_glf_GLFFuncJNI_glfGetStringBounds(&r.env, nullptr, text, a[0], a[1], a[2], a[3]);
    EXPECT_EQ(take_exception(env), "java.lang.OutOfMemoryError: refused");
    // No pin of the last two with the exception pending.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(env->IsSameObject(events[1].array, a[1]));
    EXPECT_EQ(events[2].what, "release");
    EXPECT_TRUE(env->IsSameObject(events[2].array, a[0]));
}
