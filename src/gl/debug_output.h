// GL debug output delivered to Java listeners (tavoro.GLDebugListener), one
// listener per rendering context.
#pragma once

#include <jni.h>

#include "gl/context_state.h"

// The listeners set on all contexts are counted in arg_java_listeners
// (jni/args/java_calls.h), which the argument forms read.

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
