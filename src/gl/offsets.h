// The buffer bindings through which GL takes a pointer parameter as an
// offset into a bound buffer object.  The offset forms of the GL46 natives
// (a long) are refused with no buffer object bound where GL would read or
// write through them as an address; a Java array or direct buffer is
// refused with one bound, where GL would take its address as an offset.
// Both before GL is called.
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

// Whether a buffer object is bound to the target, so that GL would take the
// client memory given for the argument (`form`: "an array", "a buffer") as
// an offset into it: true, with an IllegalStateException pending ("f: p is
// an array, but GL_..._BINDING is 3").  A context without the binding, or
// no context, binds nothing there.  The answer is kept as above.
// A null array or buffer GL takes as offset 0 into the buffer object bound
// at `target`: false, with NullPointerException, where none is bound.
bool null_target_bound(JNIEnv *env, OffsetTarget target, const char *function, const char *argument);
bool buffer_object_bound(JNIEnv *env, OffsetTarget target, const char *form, const char *function,
                         const char *argument);

struct ContextState;
// The buffer object bound to the target (0 for none), from the kept answer
// of the current context (whose record is `s`) where it has one, else asked
// of GL and kept as above; false where the context has no such binding or
// GL gave no answer.
bool offset_binding(ContextState *s, OffsetTarget target, GLint *bound);

// A native that may change which buffer objects are bound (glBindBuffer,
// glDeleteBuffers, glBindVertexArray, glPopClientAttrib...): the current
// context's answers are asked of GL again.  Nothing to do (and nothing
// looked up) until an answer was kept in the process.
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
