// Direct buffers whose address GL keeps (vertex array pointers of the GL46
// natives): each is held reachable, per context and pointer slot, until the
// pointer is set again, so that the collector cannot free its memory while
// GL may read it.
#pragma once

#include <jni.h>

#include "gl/context_state.h"
#include "platform/gltypes.h"

// A global reference taken before the call (null for none), kept after it
// in place of the slot's last one once GL reports the new pointer `now`.
jobject gl46_hold_buffer(JNIEnv *env, jobject buffer);
void gl46_keep_buffer(JNIEnv *env, DeferredSlot slot, GLuint index, jobject held, const void *now);
// A vertex attribute pointer set to memory not of this library: the native
// copy an earlier array form left goes, once GL reports the new pointer.
void gl46_attrib_elsewhere(JNIEnv *env, GLuint index, const void *now);

// Lets go of the buffers held for a context that is gone.
void kept_buffers_release(JNIEnv *env, ContextState &s);
