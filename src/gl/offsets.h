// The offset forms of the GL46 natives: a long that GL takes as an offset
// into the buffer object bound to a target, and as a client address when
// none is bound.  The natives refuse an offset with no buffer object bound
// where GL would read or write through it, before GL is called.
#pragma once

#include <jni.h>

#include "platform/gltypes.h"

// The binding GL takes an offset from.
enum OffsetTarget {
    OFFSET_ARRAY,     // vertex array pointers
    OFFSET_ELEMENT,   // draw indices (the current vertex array's)
    OFFSET_INDIRECT,  // indirect draw commands
    OFFSET_PACK,      // pixel data GL writes
    OFFSET_UNPACK,    // pixel data GL reads
    OFFSET_QUERY,     // query results GL writes
};

// Whether a buffer object is bound to the target; false, with an
// IllegalStateException pending, when none is or the context does not know
// the binding (the error that query raised is taken from GL).  GL is asked
// once per binding of the context: its answer holds until a native that
// binds, deletes or restores buffer objects or vertex arrays runs.
bool offset_target_bound(JNIEnv *env, OffsetTarget target, const char *function, const char *argument);

// A native that may change which buffer objects are bound (glBindBuffer,
// glDeleteBuffers, glBindVertexArray, glPopClientAttrib...): the current
// context's answers are asked of GL again.  Nothing to do (and nothing
// looked up) until an offset form has run in the process.
void offset_bindings_changed();
// As the library is loaded: no answer kept anywhere.
void offsets_reset();

// An offset GL may use: 0 where GL takes NULL for the parameter (`null_ok`:
// a pointer reset, an image allocated without data), else one into a bound
// buffer object.
inline bool offset_bound(JNIEnv *env, OffsetTarget target, jlong offset, bool null_ok, const char *function,
                         const char *argument)
{
    return (offset == 0 && null_ok) || offset_target_bound(env, target, function, argument);
}
