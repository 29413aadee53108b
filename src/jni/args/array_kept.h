// Java arrays copied into native storage that outlives the call, for
// native code that keeps the address (a tessellator reads its vertices
// when the polygon ends).
#pragma once

#include <jni.h>
#include <stddef.h>

// Storage from its owner, which frees it when the owner is done: null
// when there is none, which is refused naming `what`.
struct KeptRoom {
    void *(*take)(void *owner, size_t bytes);
    void *owner;
    const char *what;
};

// A copy of a (null for a null array).  With `reads` > 0 the native side
// reads that many elements, which are all that is copied (a shorter array
// is padded with zeros); with 0 the whole array is.  The elements move
// with one Get<Type>ArrayRegion straight into the storage; type_code is the
// array's (JNITOOLS_T_NONE: asked of the array).  False, with an exception
// pending, when there is no room.
bool array_keep(JNIEnv *env, jarray a, int type_code, jsize reads, const KeptRoom &room, void *&kept);
