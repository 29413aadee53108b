// GL debug messages of Mesa reaching a Java listener: fields and text, the
// three registering natives, messages of a call that pins an array, a
// listener that throws, other threads, and the references the library holds.
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "gl/generated/gl_natives_decl.h"
#include "gl/gl_hand_natives.h"
#include "loader/generated/dispatch.h"
#include "loader/loader.h"
#include "native/glu_test_support.h"
#include "platform_test_support.h"
#include "support/capture.h"
#include "support/jvm.h"

namespace {
using platform_test::Offscreen;

const GLenum GL_DEBUG_OUTPUT = 0x92E0, GL_DEBUG_SOURCE_API = 0x8246, GL_DEBUG_SOURCE_APPLICATION = 0x824A,
             GL_DEBUG_TYPE_ERROR = 0x824C, GL_DEBUG_TYPE_MARKER = 0x8268, GL_DEBUG_SEVERITY_HIGH = 0x9146,
             GL_DEBUG_SEVERITY_NOTIFICATION = 0x826B, GL_TEXTURE_2D = 0x0DE1, GL_RGBA = 0x1908,
             GL_UNSIGNED_BYTE = 0x1401, NOT_AN_ENUM = 0xDEAD;

// Shape shared by the three registering natives, so that one table can drive them all.
typedef void (*SetListener)(JNIEnv *, jobject, jobject);
typedef void (*InsertFn)(GLenum, GLenum, GLuint, GLenum, GLsizei, const char *);

// Every test starts with the context current on the test thread and debug output enabled, and has
// to end the same way. A test that hands the context to another thread or releases it makes it
// current again before it returns, because TearDown still registers null through it.
class DebugOutput : public testing::Test {
protected:
    void SetUp() override
    {
        env = test_env();
        capture_start();
        // The function pointers are loaded before any disp__ call. The capture around the load is
        // dropped, so what loading prints stays out of the test output.
        fetch_GL_FUNCS(libGLName, libGLUName, 0, 0, 0);
        capture_end();
        ASSERT_TRUE(ctx.open(8, 8));
        ASSERT_TRUE(disp__wglMakeCurrent(ctx.dc, ctx.rc));
        // This is state of the current context, so it must come after wglMakeCurrent. A context
        // not created as a debug context starts with debug output off, and the listeners would
        // then hear nothing.
        disp__glEnable(GL_DEBUG_OUTPUT);
    }
    void TearDown() override
    {
        // The listener goes first, while the context is still current: registering with no current
        // context sets nothing.
        Java_tavoro_GL46_glDebugMessageCallback(env, nullptr, nullptr);
        disp__wglMakeCurrent(nullptr, nullptr);
    }

    jobject recorder()
    {
        jclass c = test_class("tavoro/gl/fixtures/DebugRecorder");
        jobject r = env->NewObject(c, env->GetMethodID(c, "<init>", "()V"));
        EXPECT_FALSE(env->ExceptionCheck());
        return r;
    }
    // Returns all that the recorder has heard, one line per message: source, type, id and severity
    // in hex, then the thread name, a colon and the text. It makes JNI calls, so no exception may
    // be pending here.
    std::string log(jobject r)
    {
        auto s = static_cast<jstring>(
            env->CallObjectMethod(r, env->GetMethodID(env->GetObjectClass(r), "log", "()Ljava/lang/String;")));
        EXPECT_FALSE(env->ExceptionCheck());
        const char *chars = env->GetStringUTFChars(s, nullptr);
        std::string out(chars ? chars : "");
        env->ReleaseStringUTFChars(s, chars);
        return out;
    }
    jint calls(jobject r) { return env->GetIntField(r, env->GetFieldID(env->GetObjectClass(r), "calls", "I")); }
    // Makes the recorder throw an IllegalStateException from its callback; the tests still see
    // such a message counted in calls.
    void set_fail(jobject r) { env->SetBooleanField(r, env->GetFieldID(env->GetObjectClass(r), "fail", "Z"), 1); }
    InsertFn insert()
    {
        void *p = getGLProcAddressHelper(libGLName, libGLUName, "glDebugMessageInsert", nullptr, 0);
        InsertFn f;
        // Copying the bytes turns the object pointer into a function pointer without a cast
        // between the two kinds. Callers check the result for null before use.
        memcpy(&f, &p, sizeof p);
        return f;
    }
    // The weak reference checks depend on this collection having cleared unreachable objects by
    // the time it returns.
    void gc_now(jclass system, jmethodID gc)
    {
        env->CallStaticVoidMethod(system, gc);
        EXPECT_FALSE(env->ExceptionCheck());
    }
    // Lower case, with no prefix or padding, to match the recorder's lines: 42 gives "2a". Eight
    // digits and the NUL fit easily in the buffer.
    static std::string hex(unsigned v)
    {
        char b[16];
        snprintf(b, sizeof b, "%x", v);
        return b;
    }

    JNIEnv *env = nullptr;
    Offscreen ctx;
};

TEST_F(DebugOutput, AMessageReachesTheListenerWithItsFieldsAndText)
{
    jobject r = recorder();
    Java_tavoro_GL46_glDebugMessageCallback(env, nullptr, r);
    ASSERT_FALSE(env->ExceptionCheck());
    disp__glEnable(NOT_AN_ENUM);
    std::string first = log(r);
    // rfind with position 0 tests for a prefix, here "8246 824c ". The id that follows is Mesa's
    // own choice, so it is left unchecked.
    EXPECT_EQ(first.rfind(hex(GL_DEBUG_SOURCE_API) + " " + hex(GL_DEBUG_TYPE_ERROR) + " ", 0), 0u) << first;
    EXPECT_NE(first.find(" " + hex(GL_DEBUG_SEVERITY_HIGH) + " main: "), std::string::npos) << first;
    EXPECT_NE(first.find("GL_INVALID_ENUM"), std::string::npos) << first;
    EXPECT_EQ(disp__glGetError(), 0x0500u) << "the error stays GL's to report";

    // Text as the application gave it: UTF-8, bytes that are not, a length or a NUL.
    struct {
        const char *bytes;
        // A negative length means the text ends at its NUL; otherwise only that many bytes count,
        // so 3 turns "cut here" into "cut".
        GLsizei length;
        // In the third case 0xff is never valid UTF-8 and 0xc3 lacks its continuation byte, so
        // each becomes one U+FFFD, written ef bf bd.
        const char *java;  // modified UTF-8 of the Java string
    } cases[] = {
        {"plain marker", -1, "plain marker"},
        {"caf\xc3\xa9 \xe2\x82\xac", -1, "caf\xc3\xa9 \xe2\x82\xac"},
        {"bad \xff\xc3 end", -1, "bad \xef\xbf\xbd\xef\xbf\xbd end"},
        {"cut here", 3, "cut"},
    };
    InsertFn ins = insert();
    ASSERT_NE(ins, nullptr);
    for (auto &c : cases) {
        jobject each = recorder();
        // A fresh recorder for each case keeps its log to a single line, and registering it
        // replaces the one before.
        Java_tavoro_GL46_glDebugMessageCallback(env, nullptr, each);
        ins(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 42, GL_DEBUG_SEVERITY_NOTIFICATION, c.length, c.bytes);
        // The whole line is compared, for example "824a 8268 2a 826b main: cut" and a newline, so
        // a second message or stray bytes after the text would fail too.
        EXPECT_EQ(log(each), hex(GL_DEBUG_SOURCE_APPLICATION) + " " + hex(GL_DEBUG_TYPE_MARKER) + " 2a " +
                                 hex(GL_DEBUG_SEVERITY_NOTIFICATION) + " main: " + c.java + "\n");
    }
    EXPECT_EQ(log(r), first) << "a replaced listener hears no more";
}

TEST_F(DebugOutput, EachRegisteringNativeSetsTheListenerAndNullRemovesIt)
{
    // Mesa offers the core command and the ARB one; the KHR name belongs to GL ES.
    struct {
        const char *name;
        SetListener set;
    } natives[] = {
        {"glDebugMessageCallback", Java_tavoro_GL46_glDebugMessageCallback},
        {"glDebugMessageCallbackARB", Java_tavoro_GL46_glDebugMessageCallbackARB},
        {"glDebugMessageCallbackKHR", Java_tavoro_GL46_glDebugMessageCallbackKHR},
    };
    for (auto &n : natives) {
        // Where the driver lacks the command, the native is expected to set no listener and the
        // count stays 0.
        bool offered = getGLProcAddressHelper(libGLName, libGLUName, n.name, nullptr, 0) != nullptr;
        jobject r = recorder();
        n.set(env, nullptr, r);
        disp__glEnable(NOT_AN_ENUM);
        n.set(env, nullptr, nullptr);
        // This second error comes after the removal. If null did not remove the listener, the
        // count would be 2.
        disp__glEnable(NOT_AN_ENUM);
        EXPECT_EQ(calls(r), offered ? 1 : 0) << n.name;
        // Empties the error flags so that none carries over into the next round.
        while (disp__glGetError()) {
        }
    }
}

TEST_F(DebugOutput, AMessageOfACallThatPinsAnArrayComesAfterTheRelease)
{
    jobject r = recorder();
    Java_tavoro_GL46_glDebugMessageCallback(env, nullptr, r);
    jintArray pixels = env->NewIntArray(4);
    capture_start();
    // The bad target makes GL report an error from inside the native, while the pixels are pinned.
    // Four ints are the 16 bytes of a 2 by 2 RGBA image, so the array itself is large enough.
    Java_tavoro_GLFuncZekJNI_glTexImage2D__IIIIIIII_3I(env, nullptr, NOT_AN_ENUM, 0, GL_RGBA, 2, 2, 0, GL_RGBA,
                                                       GL_UNSIGNED_BYTE, pixels);
    auto out = capture_end();
    EXPECT_EQ(calls(r), 1) << log(r);
    EXPECT_NE(log(r).find("glTexImage2D"), std::string::npos) << log(r);
    // The checking VM reports a JNI call made while an array is pinned.
    EXPECT_EQ(out.first + out.second, "");
    EXPECT_FALSE(env->ExceptionCheck());
    disp__glGetError();
}

TEST_F(DebugOutput, AListenerThatThrowsLeavesItsExceptionAndHearsNoMoreOfTheCall)
{
    jobject r = recorder();
    set_fail(r);
    Java_tavoro_GL46_glDebugMessageCallback(env, nullptr, r);
    // Two messages before the native would return to Java.
    disp__glEnable(NOT_AN_ENUM);
    // Both calls go straight to GL, so the first exception is still pending when this message
    // arrives. It must be dropped, not delivered: the count stays 1 and the exception text names
    // glEnable.
    disp__glDisable(NOT_AN_ENUM);
    // Taken before calls(), since JNI field access is not allowed while an exception is pending.
    std::string e = take_exception(env);
    EXPECT_EQ(calls(r), 1);
    EXPECT_EQ(e.rfind("java.lang.IllegalStateException: listener refuses ", 0), 0u) << e;
    EXPECT_NE(e.find("glEnable"), std::string::npos) << e;
    // The next call is heard again.
    disp__glEnable(NOT_AN_ENUM);
    // Only the clearing matters here; the count below shows that the listener is still registered
    // after it threw.
    take_exception(env);
    EXPECT_EQ(calls(r), 2);
    while (disp__glGetError()) {
    }
}

// Each native gets an invalid enum, so the listener throws in the middle of it. Whatever the
// native would do next through JNI, such as making a string or writing an array back, has to be
// skipped.
TEST_F(DebugOutput, NativesMakeNoJniCallAfterAListenerThrew)
{
    jobject r = recorder();
    set_fail(r);
    Java_tavoro_GL46_glDebugMessageCallback(env, nullptr, r);
    jintArray ints = env->NewIntArray(16);
    // One long[1] inside the outer array, as the three-star pointer form expects.
    jobjectArray pointer = env->NewObjectArray(1, env->FindClass("[J"), env->NewLongArray(1));
    const std::function<void()> natives[] = {
        [&] { EXPECT_EQ(Java_tavoro_GLFuncZekJNI_glGetString(env, nullptr, NOT_AN_ENUM), nullptr); },
        [&] { Java_tavoro_GLFuncZekJNI_glGetIntegerv(env, nullptr, NOT_AN_ENUM, ints); },
        [&] { Java_tavoro_GLFuncZekJNI_glGetPointerv__I_3_3J(env, nullptr, NOT_AN_ENUM, pointer); },
    };
    for (size_t i = 0; i < sizeof natives / sizeof natives[0]; i++) {
        capture_start();
        natives[i]();
        // The capture ends before take_exception makes its own JNI calls, so any output is the
        // checking VM's complaint about the native alone.
        auto out = capture_end();
        std::string e = take_exception(env);
        EXPECT_EQ(out.first + out.second, "") << "native " << i;
        EXPECT_EQ(e.rfind("java.lang.IllegalStateException: listener refuses ", 0), 0u) << "native " << i << e;
        disp__glGetError();
    }
}

TEST_F(DebugOutput, MessagesComeOnTheThreadOfTheCallAndNotOnOnesTheVmDoesNotKnow)
{
    jobject r = recorder();
    Java_tavoro_GL46_glDebugMessageCallback(env, nullptr, r);
    // A context can be current on only one thread at a time, so the test thread gives it up before
    // the workers take it.
    disp__wglMakeCurrent(nullptr, nullptr);
    JavaVM *vm = nullptr;
    ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
    // The unattached thread goes first because the recorder's count adds up over both rounds: 0
    // after the first, 1 after the second.
    for (bool attach : {false, true}) {
        std::thread t([&] {
            JNIEnv *thread_env = nullptr;
            // The name given on attaching is the one the recorder logs, which the check after the
            // loop looks for.
            JavaVMAttachArgs args{JNI_VERSION_1_2, const_cast<char *>("gl-worker"), nullptr};
            if (attach) {
                // A failed ASSERT here leaves only the lambda, not the test.
                ASSERT_EQ(vm->AttachCurrentThread(reinterpret_cast<void **>(&thread_env), &args), JNI_OK);
            }
            ASSERT_TRUE(disp__wglMakeCurrent(ctx.dc, ctx.rc));
            disp__glEnable(NOT_AN_ENUM);
            disp__glGetError();
            // Released before the thread ends, so that the next worker and finally the test thread
            // can make it current.
            disp__wglMakeCurrent(nullptr, nullptr);
            if (attach) {
                EXPECT_FALSE(thread_env->ExceptionCheck());
                vm->DetachCurrentThread();
            }
        });
        // The join also keeps the locals captured by reference alive for as long as the thread
        // uses them, and lets the count be read without a race.
        t.join();
        EXPECT_EQ(calls(r), attach ? 1 : 0) << log(r);
    }
    EXPECT_NE(log(r).find(" gl-worker: "), std::string::npos) << log(r);
    ASSERT_TRUE(disp__wglMakeCurrent(ctx.dc, ctx.rc));
}

TEST_F(DebugOutput, AReplacedOrRemovedListenerIsNoLongerHeld)
{
    jclass system = env->FindClass("java/lang/System");
    jmethodID gc = env->GetStaticMethodID(system, "gc", "()V");
    for (bool by_null : {false, true}) {
        jobject r = recorder();
        // The weak reference watches the recorder without keeping it alive; it compares equal to
        // null once the object is collected.
        jweak weak = env->NewWeakGlobalRef(r);
        Java_tavoro_GL46_glDebugMessageCallback(env, nullptr, r);
        // Without this the local reference would hold the recorder, and the checks could not tell
        // whether the library does.
        env->DeleteLocalRef(r);
        gc_now(system, gc);
        EXPECT_FALSE(env->IsSameObject(weak, nullptr)) << "held while set";
        jobject other = by_null ? nullptr : recorder();
        // Both ways of letting go are tried: a new listener in the first round, null in the
        // second.
        Java_tavoro_GL46_glDebugMessageCallback(env, nullptr, other);
        gc_now(system, gc);
        EXPECT_TRUE(env->IsSameObject(weak, nullptr)) << (by_null ? "removed" : "replaced");
        env->DeleteWeakGlobalRef(weak);
    }
}

TEST_F(DebugOutput, WithNoContextCurrentNothingIsSet)
{
    disp__wglMakeCurrent(nullptr, nullptr);
    jobject r = recorder();
    jweak weak = env->NewWeakGlobalRef(r);
    Java_tavoro_GL46_glDebugMessageCallback(env, nullptr, r);
    env->DeleteLocalRef(r);
    jclass system = env->FindClass("java/lang/System");
    gc_now(system, env->GetStaticMethodID(system, "gc", "()V"));
    // The recorder being collected shows that the native kept no global reference when it had no
    // context to register with.
    EXPECT_TRUE(env->IsSameObject(weak, nullptr));
    env->DeleteWeakGlobalRef(weak);
    ASSERT_TRUE(disp__wglMakeCurrent(ctx.dc, ctx.rc));
}
}  // namespace
