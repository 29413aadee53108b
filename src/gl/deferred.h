// Storage for the arrays GL keeps beyond the call (vertex arrays, selection
// and feedback buffers): GL never holds an address into the Java heap, which
// the collector may move; it gets a native copy owned here, per current
// context and pointer slot, kept until GL no longer refers to it.
#pragma once

#include <jni.h>
#include <stddef.h>
#include <stdint.h>

#include <atomic>

#include "gl/context_state.h"
#include "platform/gltypes.h"

// A native copy on its way to GL: made before the GL call, handed to its
// slot by deferred_commit after it.
struct DeferredData {
    DeferredBuffer *buffer = nullptr;
    void *data = nullptr;  // what GL receives; null for a null Java array
};

// Copies a primitive array (any element type) into native storage.
bool deferred_copy(JNIEnv *env, jarray array, DeferredData &out);
// The same of `length` elements from element `offset`, which the caller
// held to the array.
bool deferred_copy_range(JNIEnv *env, jarray array, jint offset, jint length, DeferredData &out);
// Copies every inner array of an array of arrays, with a table of their
// addresses; data is the table.
bool deferred_copy_table(JNIEnv *env, jobjectArray array, DeferredData &out);
// Native storage of `bytes` that GL writes into; its contents reach the Java
// array when glRenderMode returns and when the buffer is replaced.
bool deferred_output(JNIEnv *env, jarray array, size_t bytes, DeferredData &out);

// After the GL call: the slot keeps the new storage when GL took it, and
// storage GL no longer refers to is released.
void deferred_commit(JNIEnv *env, DeferredSlot slot, GLuint index, DeferredData &d);
// The same for a vendor vertex array, which GL cannot report: the slot
// keeps the new storage unless the arguments are ones GL refuses, and how GL
// reads it comes from the arguments GL got it with (see argument_layout).
void deferred_commit_as(JNIEnv *env, DeferredSlot slot, GLuint index, DeferredData &d, GLint components,
                        GLenum type, GLint stride);
// After a GL call that pointed a slot at memory not of this library (an
// offset into a buffer object, a direct buffer): the slot's copy is released
// once GL no longer refers to it (where GL cannot tell: at once); an output
// copy's contents reach its Java array first.
void deferred_pointer_elsewhere(JNIEnv *env, DeferredSlot slot, GLuint index, const void *now);
// The same for glInterleavedArrays: one block for the arrays its format sets.
void deferred_commit_interleaved(JNIEnv *env, GLenum format, DeferredData &d);

// The arrays a glInterleavedArrays format sets, the vertex array first (at
// most four), and where in each element its vertex starts; 0 for a format
// GL refuses.
int deferred_interleaved_slots(GLenum format, DeferredSlot *slots, size_t *vertex_offset);
// The client texture unit texture coordinate pointers are set for now: the
// index of their slot.
GLuint deferred_texture_unit();

// After glRenderMode: selection and feedback results into their Java arrays.
void deferred_render_mode_done(JNIEnv *env);

// A kept vertex array: its copy, and how GL reads it.
struct KeptArray {
    DeferredSlot slot;
    GLuint index;  // the texture unit of a texture coordinate array
    const char *data;
    size_t bytes;
    ArrayLayout layout;
    GLuint vertex_array;  // a generic attribute's vertex array object
};

// Where a slot's pointer is held: a generic attribute's pointer is state of
// the bound vertex array object, so its slots are per object.
uint64_t deferred_slot_index(ContextState *s, DeferredSlot slot, GLuint index);
// GL's pointer for a slot now; false where GL cannot tell.
bool deferred_held_pointer(DeferredSlot slot, GLuint index, void **held);

// Set once any context keeps a vertex array (a copy, or a direct buffer
// GL holds), and never again: until then draws look no further, and
// nothing is written on their way.
extern std::atomic<bool> deferred_arrays_seen;

// An entry of a record's `arrays` as a kept vertex array; false for one
// that is not a vertex array.
bool deferred_kept_array(const SlotKey &key, const HeldArray &held, KeptArray *out);

// Releases the storage kept for a context that is gone: output buffers
// reach their Java arrays when `written` (GL wrote into them).
void deferred_release(JNIEnv *env, ContextState &s, bool written);
// Forgets that any context kept a copy, once no record holds one: the
// state the library is loaded in.
void deferred_reset();
