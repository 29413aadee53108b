// The C entry points of GL46's foreign-function front end: what they
// return, the thread's record of a failed check, and the mark that keeps
// GL's callbacks out of Java during a call.
//
// An entry point runs the checks of the JNI native of the same form (the
// checks of jni/args/arg_status.h), calls GL and returns a status.  The
// caller's thread stays in Java during such a call (a critical downcall),
// so nothing may call into Java: the call counts as a pin (jni/critical.h),
// and a debug message GL raises waits, as it does while an array is
// pinned, for the caller to fetch it right after the call
// (Java_tavoro_Ffm_deliver).
#pragma once

#include <jni.h>
#include <stdint.h>

#include "jni/args/arg_status.h"
#include "jni/args/java_calls.h"
#include "jni/critical.h"

// An entry point: exported where the Java side looks it up by name (the
// Windows DLLs export the list of their .def files only, and their Java 22
// class keeps to JNI).
#ifdef _WIN32
#  define FFM_ENTRY
#else
#  define FFM_ENTRY __attribute__((visibility("default")))
#endif

// An entry point's status: bits.
enum : int32_t {
    FFM_OK = 0,
    FFM_WAITING = 1,  // messages wait for delivery on this thread
    FFM_FAULT = 2,    // a check failed: the thread's fault record says which
    FFM_JNI = 4,      // GL's answer has no known size: the JNI native serves this call
};

// The last failed check of the thread: the function and its status.
struct FfmFault {
    const char *function;
    ArgStatus status;
};
extern thread_local FfmFault ffm_fault;

// Records a failed check; returns FFM_FAULT.
[[gnu::cold, gnu::noinline]] int32_t ffm_refuse(const char *function, const ArgStatus &s);

// The elements of an array or buffer passed as its length in bytes; the
// negative counts of arg_status.h (null, not direct, read-only) pass as
// they are.
inline int32_t ffm_remaining(int64_t bytes, int32_t width)
{
    return bytes < 0 ? int32_t(bytes) : int32_t(bytes / (width > 0 ? width : 1));
}

// The thread's pins, one more (the call counts as a pin), and one less
// after it: FFM_WAITING when messages wait.
[[gnu::noinline]] JniPins *ffm_mark();
[[gnu::noinline]] int32_t ffm_unmark(JniPins *pins);

// The length in bytes of a buffer's remaining elements, as a JNI native has
// them; the negative counts as they are.
inline int64_t ffm_bytes(int32_t remaining, int32_t width)
{
    return remaining < 0 ? remaining : int64_t(remaining) * (width > 0 ? width : 1);
}

// A status in a JNI native (or for the Java caller of Ffm's natives): the
// waiting messages delivered, the failed check thrown.
[[gnu::cold, gnu::noinline]] void ffm_settle_status(JNIEnv *env, int32_t status);
inline void ffm_settle(JNIEnv *env, int32_t status)
{
    if (status != FFM_OK)
        ffm_settle_status(env, status);
}

// The span of GL's call.  With no listener on any context no message can
// reach Java, and the call is not marked: the thread-local is not looked up
// (in a library loaded at run time that lookup is a call of its own).  A
// listener of the context current on this thread was set on this thread,
// so the count cannot miss it.
class FfmCall {
public:
    // `critical`: the caller's thread stays in Java (a critical downcall);
    // else (a JNI native) GL's callbacks may call Java at once.
    [[gnu::always_inline]] explicit FfmCall(bool critical)
        : pins_(critical && arg_java_listeners.load(std::memory_order_relaxed) ? ffm_mark() : nullptr)
    {
    }
    FfmCall(const FfmCall &) = delete;
    FfmCall &operator=(const FfmCall &) = delete;
    [[gnu::always_inline]] int32_t done() { return pins_ ? ffm_unmark(pins_) : FFM_OK; }

private:
    JniPins *pins_;
};

extern "C" {
// The thread's last fault as the JNI form's exception message (cut to
// `size` bytes), returning the whole length, and the exception's class.
int32_t tavoro_ffm_fault_message(char *out, int32_t size);
const char *tavoro_ffm_fault_class();

// The natives of tavoro.Ffm: messages delivered, the fault thrown, a
// native method bound to a JNI function of the library.
JNIEXPORT void JNICALL Java_tavoro_Ffm_deliver(JNIEnv *, jclass);
JNIEXPORT void JNICALL Java_tavoro_Ffm_refuse(JNIEnv *, jclass);
JNIEXPORT jboolean JNICALL Java_tavoro_Ffm_bind(JNIEnv *, jclass, jclass, jstring, jstring, jlong);
}
