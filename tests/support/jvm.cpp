#include "support/jvm.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

namespace {
JavaVM *vm;
JNIEnv *env;
}

JNIEnv *test_env()
{
    if (env)
        return env;
    std::string cp = std::string("-Djava.class.path=") + TAVORO_JAR_PATH;
#ifdef TAVORO_TEST_FIXTURES_PATH
    cp += std::string(":") + TAVORO_TEST_FIXTURES_PATH;
#endif
    std::vector<JavaVMOption> options = {
        {const_cast<char *>(cp.c_str()), nullptr},
        {const_cast<char *>("-Xss8m"), nullptr},
        {const_cast<char *>("-XX:+UseSerialGC"), nullptr},
    };
    // TAVORO_TEST_JNI_CHECK=0 runs the VM without its JNI checks (which also
    // make every pinned array a copy).
    const char *check = getenv("TAVORO_TEST_JNI_CHECK");
    if (!check || strcmp(check, "0") != 0)
        options.push_back({const_cast<char *>("-Xcheck:jni"), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;
    void *e = nullptr;
    if (JNI_CreateJavaVM(&vm, &e, &args) != JNI_OK)
        abort();
    env = static_cast<JNIEnv *>(e);
    return env;
}

JNIEnv *test_env_if_started()
{
    return env;
}

jstring jstr(const std::string &s)
{
    return test_env()->NewStringUTF(s.c_str());
}

jclass test_class(const char *name)
{
    jclass c = test_env()->FindClass(name);
    if (!c) {
        test_env()->ExceptionDescribe();
        abort();
    }
    return c;
}

// HotSpot uses SEGV itself, and the JVM's own allocations are not ours to
// report: the sanitized test binary runs with these settings.
extern "C" __attribute__((visibility("default"))) const char *__asan_default_options()
{
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0:use_sigaltstack=0:"
           "detect_stack_use_after_return=0";
}

extern "C" __attribute__((visibility("default"))) const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

namespace {
struct Environment {
    Environment() { setenv("XDG_RUNTIME_DIR", TAVORO_XDG_DIR, 0); }
} environment;
}  // namespace
