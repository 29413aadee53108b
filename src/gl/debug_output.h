// GL debug output delivered to Java listeners (tavoro.GLDebugListener), one
// listener per rendering context.
#pragma once

#include <jni.h>

#include <atomic>

#include "gl/context_state.h"

// Listeners set, on all contexts.
extern std::atomic<int> debug_listener_count;

// Whether a debug listener threw during the GL call just made on this
// thread: its exception is pending, and the native must make no JNI call
// but releases before it returns.  Asks the VM only while listeners are set
// (a JNI call costs what a small native does).
inline bool debug_listener_threw(JNIEnv *env)
{
    return debug_listener_count.load(std::memory_order_relaxed) > 0 && env->ExceptionCheck();
}

// The span of the library's own GL queries (how much GL will write, from GL
// state): their messages reach no listener, and the errors they raise are
// taken back from GL, the error the program left pending put back (an
// invalid enum, value or operation; GL has no call that raises the others
// without changing state).  So a throwing listener leaves no exception
// pending before the program's own GL call.
class OwnGLQueries {
public:
    OwnGLQueries();
    ~OwnGLQueries();
    OwnGLQueries(const OwnGLQueries &) = delete;
    OwnGLQueries &operator=(const OwnGLQueries &) = delete;

private:
    unsigned pending_;
};

// Drops the listener of a context that is gone, deleting its global
// reference.
void debug_output_release(JNIEnv *env, ContextState &s);
// Drops the messages waiting for the calling thread's last release, as the
// library is loaded.
void debug_output_reset();
