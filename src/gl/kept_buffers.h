// Direct buffers whose address GL keeps (vertex array pointers, selection
// and feedback buffers of the GL46 natives): each is held reachable, per
// context and pointer slot, until the pointer is set again, so that the
// collector cannot free its memory while GL may read or write it; its
// extent is kept beside it for the draw checks.
#pragma once

#include <jni.h>
#include <stdint.h>

#include "gl/context_state.h"
#include "gl/deferred.h"
#include "platform/gltypes.h"

// A global reference taken before the call (null for none), kept after it
// in place of the slot's last one once GL reports the new pointer `now`,
// with the `bytes` GL may read from there.
jobject gl46_hold_buffer(JNIEnv *env, jobject buffer);
void gl46_keep_buffer(JNIEnv *env, DeferredSlot slot, GLuint index, jobject held, const void *now,
                      int64_t bytes = 0);
// The same for a vendor vertex array GL has no query for: how GL reads it
// comes from the arguments GL got (argument_layout), and a type, count or
// stride GL refuses leaves the slot as it was.  What the slot held before
// (a copy) goes.
void gl46_keep_buffer_as(JNIEnv *env, DeferredSlot slot, GLuint index, jobject held, const void *now, int64_t bytes,
                         GLint components, GLenum type, GLint stride);
// glInterleavedArrays from a direct buffer: every array its format sets
// holds the buffer, and lets go of what it held before.
void gl46_keep_interleaved(JNIEnv *env, GLenum format, jobject held, const void *now, int64_t bytes);
// A vertex attribute pointer set to memory not of this library: the native
// copy an earlier array form left goes, once GL reports the new pointer.
void gl46_attrib_elsewhere(JNIEnv *env, GLuint index, const void *now);

// A held buffer as the draw checks see a kept copy.
KeptArray kept_buffer_array(const SlotKey &key, const HeldBuffer &b);

// Lets go of the buffers held for a context that is gone.
void kept_buffers_release(JNIEnv *env, ContextState &s);
