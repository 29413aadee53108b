// The library's state of one rendering context: the arrays and buffers GL
// keeps of it, what the draw checks need to know of it and its debug
// listener.  A context is current on one thread at a time, and its record
// is read and written only there (or once it is current nowhere, as it is
// released), so the record needs no lock; a native finds it once per call.
#pragma once

#include <jni.h>
#include <stdint.h>

#include <map>
#include <utility>

#include "jni/args/arg_domains.h"
#include "platform/gltypes.h"

enum DeferredSlot {
    DEFERRED_VERTEX,
    DEFERRED_NORMAL,
    DEFERRED_COLOR,
    DEFERRED_INDEX,
    DEFERRED_TEXCOORD,
    DEFERRED_EDGEFLAG,
    DEFERRED_WEIGHT,
    DEFERRED_MATRIXINDEX,
    DEFERRED_SECONDARYCOLOR,
    DEFERRED_FOGCOORD,
    DEFERRED_TANGENT,
    DEFERRED_BINORMAL,
    DEFERRED_REPLACEMENTCODE,
    DEFERRED_VERTEXWEIGHT,
    DEFERRED_VERTEXARRAYRANGE,
    DEFERRED_ATTRIB,
    DEFERRED_VARIANT,
    // A generic vertex attribute (glVertexAttribPointer and its kin), per index.
    DEFERRED_GENERIC,
    DEFERRED_FEEDBACK,
    DEFERRED_SELECT,
    DEFERRED_INSTRUMENTS,
};

// How GL reads a vertex array, as GL reported it when the array was set:
// from `at`, `element` bytes every `stride` bytes; `at` null where GL cannot
// tell.
struct ArrayLayout {
    const char *at = nullptr;
    int64_t stride = 0, element = 0;
};

struct DeferredBuffer;
// The buffer objects mapped through the library (mappings.cpp).
struct BufferMappings;

// A slot and its index; a generic attribute's index carries its vertex
// array object in the high half (deferred_slot_index).
typedef std::pair<int, uint64_t> SlotKey;

struct HeldArray {
    DeferredBuffer *buffer = nullptr;
    ArrayLayout layout;
};

// A direct buffer GL holds the address of: its global reference and what
// GL may read of it, from its position to its limit as they were when the
// pointer was set (later changes of either do not move GL's pointer).
struct HeldBuffer {
    jobject ref = nullptr;
    const char *at = nullptr;
    int64_t bytes = 0;
    ArrayLayout layout;
};

struct ContextState {
    void *context = nullptr;
    // The native copies GL keeps (deferred.cpp), in slot order, and how
    // many of them are vertex arrays.
    std::map<SlotKey, HeldArray> arrays;
    int vertex_arrays = 0;
    // Direct buffers GL holds the address of, checked at draws as the
    // copies are.
    std::map<SlotKey, HeldBuffer> buffers;
    // Whether GL has vertex array objects here: -1 until asked (a context
    // without them would raise an error for the query of the bound one).
    signed char vertex_array_objects = -1;
    // Set once a divisor was set through the library: until then the checks
    // do not ask GL for divisors (a context without instanced arrays would
    // raise an error for the query).
    bool divisors_set = false;
    // The debug listener (global reference) and its method.
    jobject listener = nullptr;
    jmethodID message = nullptr;
    // The buffer object bound to each target an offset is taken from
    // (offsets.h), as GL last answered, for the targets whose bit is set in
    // `bindings_known` (in `bindings_absent` too where the context has no
    // such binding); every bind, delete and restore the library passes to
    // GL clears the bits.  A record per thread (GL made current by other
    // means) keeps none: its context may change unseen.
    GLint bindings[8] = {};
    unsigned char bindings_known = 0;
    unsigned char bindings_absent = 0;
    bool own_context = false;
    // Its default framebuffer is a multisampled surface of the library's,
    // which readback resolves (read_resolve.h).
    bool multisampled_surface = false;
    // The views of mapped buffer objects (mappings.h); null until a map.
    BufferMappings *mappings = nullptr;
    // The limits the domain checks read (domain_limits.h), once GL has
    // answered for them.
    DomainLimits limits;
    bool limits_known = false;
};

// Whether a map of a record holds an entry of the slot, any index: what a
// pointer call asks before it asks GL anything about the slot.
template <typename T>
bool slot_in_use(const std::map<SlotKey, T> &m, int slot)
{
    auto it = m.lower_bound(SlotKey(slot, 0));
    return it != m.end() && it->first.first == slot;
}

// The record of the context current on the calling thread, made on first
// use; null without memory.  GL made current by other means than the
// library's (no WGL context current) has a record per thread.
ContextState *context_state();
// The record of a context, current or not; null for none.
ContextState *context_state_of(void *context);

// Takes a context's record out of reach of every thread: the caller
// releases what it holds and deletes it.  Null for none.
ContextState *context_state_take(void *context);
// Takes one record of any context; null when none is left.
ContextState *context_state_take_any();
