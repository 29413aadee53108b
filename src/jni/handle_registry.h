// Native objects handed to Java as handles in a long, and the registry of
// the live ones. A handle names one object of one kind from handle_new to
// handle_end and is never handed out again, so 0, a made-up handle, one that
// was ended and one of another kind never reach an object.
#pragma once

#include <jni.h>
#include <stdint.h>

enum HandleKind {
    HANDLE_STREAM = 1,
    HANDLE_JAWT_HOLDER,
    HANDLE_TESSELLATOR,
    HANDLE_QUADRIC,
    HANDLE_NURBS,
    HANDLE_KIND_END
};

// A new handle for the object; 0 when the registry has no room (a million
// live handles) or has handed out every handle it can.
int64_t handle_new(HandleKind kind, void *object);

// The object a live handle of this kind names; null for any other handle.
// Safe on any thread; a handle ended meanwhile on another thread is refused.
void *handle_object(int64_t handle, HandleKind kind);

// Ends a live handle of this kind and returns its object; null, and nothing
// ended, for any other handle.
void *handle_end(int64_t handle, HandleKind kind);

// Ends every live handle of a kind, calling fn with each object.
void handle_end_all(HandleKind kind, void (*fn)(void *));

// Number of live handles of a kind.
int handle_count(HandleKind kind);

// What a kind is called in messages ("quadric", "drawing-surface holder").
const char *handle_kind_name(HandleKind kind);

// The object of a handle that Java passed to a native. Any handle that names
// no live object of the kind, 0 included, gives null with an
// IllegalArgumentException pending ("gluSphere: 0 is not a live quadric").
void *handle_arg(JNIEnv *env, jlong handle, HandleKind kind, const char *native);
