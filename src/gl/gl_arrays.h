// Java arrays handed to GL for the duration of one call: the pins of
// jni/args (ArrayPins, ArrayTable), and the steps of arrays of arrays that
// only GL has.
#pragma once

#include <jni.h>

#include "jni/args/array_pins.h"
#include "platform/gltypes.h"

// Lists of indices (glMultiDrawElementsEXT): inner array i holds count[i]
// indices of the type, the counts being the native copy GL gets; false with
// the exception naming "indices[i]" otherwise.
bool index_lists_fit(JNIEnv *env, const ArrayTable &lists, const GLsizei *count, GLenum type, GLsizei primcount,
                     const char *function, const char *argument);

// The address GL wrote for a pointer query, stored into element 0 of a
// long[] first inner array; other element types receive nothing.
void store_pointer_query(JNIEnv *env, jobjectArray params, void *address);

