#include "gl/kept_buffers.h"

#include "gl/vertex_layouts.h"
#include "loader/generated/gl46_dispatch.h"

namespace {

// The slot's entry becomes `b` (none for a null reference); the buffer it
// held before is let go of.
void set_held(JNIEnv *env, ContextState &s, const SlotKey &key, const HeldBuffer &b)
{
    jobject old = nullptr;
    auto it = s.buffers.find(key);
    if (it != s.buffers.end()) {
        old = it->second.ref;
        if (b.ref)
            it->second = b;
        else
            s.buffers.erase(it);
    } else if (b.ref) {
        s.buffers[key] = b;
    }
    if (b.ref && !deferred_arrays_seen.load(std::memory_order_relaxed))
        deferred_arrays_seen.store(true, std::memory_order_relaxed);  // draws look from now on
    if (old)
        env->DeleteGlobalRef(old);
}

HeldBuffer held_buffer(jobject ref, const void *now, int64_t bytes, const ArrayLayout &layout)
{
    HeldBuffer b;
    b.ref = ref;
    b.at = static_cast<const char *>(now);
    b.bytes = bytes;
    b.layout = layout;
    return b;
}

// The slot's index in the record: texture coordinates are kept per client
// texture unit, as their copies are.
uint64_t slot_index(ContextState *s, DeferredSlot slot, GLuint index)
{
    return deferred_slot_index(s, slot, slot == DEFERRED_TEXCOORD ? deferred_texture_unit() : index);
}

}  // namespace

jobject gl46_hold_buffer(JNIEnv *env, jobject buffer)
{
    return buffer ? env->NewGlobalRef(buffer) : nullptr;
}

void gl46_keep_buffer(JNIEnv *env, DeferredSlot slot, GLuint index, jobject ref, const void *now, int64_t bytes)
{
    ContextState *s = context_state();
    if (!ref && (!s || !slot_in_use(s->buffers, slot)))
        return;  // nothing held to let go
    void *held;
    ArrayLayout layout;
    if (ref && s) {
        layout = array_layout(slot, index);
        // GL reporting another pointer refused the call (fog coordinates and
        // secondary colours have no pointer query of deferred_held_pointer).
        if (layout.at && layout.at != now)
            s = nullptr;
    }
    if (!s || (deferred_held_pointer(slot, index, &held) && held != now)) {
        // GL refused the call: it still reads what it read before.
        if (ref)
            env->DeleteGlobalRef(ref);
        return;
    }
    set_held(env, *s, SlotKey(slot, slot_index(s, slot, index)), held_buffer(ref, now, bytes, layout));
}

void gl46_keep_buffer_as(JNIEnv *env, DeferredSlot slot, GLuint index, jobject ref, const void *now, int64_t bytes,
                         GLint components, GLenum type, GLint stride)
{
    const ArrayLayout layout = argument_layout(now, components, type, stride);
    ContextState *s = context_state();
    // Arguments without a layout (a type, count or stride GL refuses) leave
    // GL's old pointer in place, and what it points into with it.
    if (!s || (now && !layout.at)) {
        if (ref)
            env->DeleteGlobalRef(ref);
        return;
    }
    set_held(env, *s, SlotKey(slot, slot_index(s, slot, index)), held_buffer(ref, now, bytes, layout));
    deferred_pointer_elsewhere(env, slot, index, now);
}

void gl46_keep_interleaved(JNIEnv *env, GLenum format, jobject ref, const void *now, int64_t bytes)
{
    DeferredSlot slots[4];
    size_t vertex_offset = 0;
    const int n = deferred_interleaved_slots(format, slots, &vertex_offset);
    ContextState *s = context_state();
    void *held = nullptr;
    // GL points the vertex array past the components before it.
    if (!s || n == 0 ||
        (deferred_held_pointer(DEFERRED_VERTEX, 0, &held) && held != static_cast<const char *>(now) + vertex_offset)) {
        if (ref)
            env->DeleteGlobalRef(ref);
        return;
    }
    // Each array the format sets holds the buffer; the others keep theirs.
    for (int i = 0; i < n; i++) {
        const ArrayLayout layout = array_layout(slots[i], 0);
        jobject each = ref ? env->NewGlobalRef(ref) : nullptr;
        if (ref && !each)
            break;  // out of memory, pending: GL's old arrays stay held
        set_held(env, *s, SlotKey(slots[i], slot_index(s, slots[i], 0)), held_buffer(each, now, bytes, layout));
        void *at = nullptr;
        if (deferred_held_pointer(slots[i], 0, &at))
            deferred_pointer_elsewhere(env, slots[i], 0, at);
    }
    if (ref)
        env->DeleteGlobalRef(ref);
}

void gl46_attrib_elsewhere(JNIEnv *env, GLuint index, const void *now)
{
    const GLenum kAttribPointer = 0x8645;  // GL_VERTEX_ATTRIB_ARRAY_POINTER
    if (!gl46__glGetVertexAttribPointerv)
        return;
    void *held = nullptr;
    gl46__glGetVertexAttribPointerv(index, kAttribPointer, &held);
    if (held == now)
        deferred_pointer_elsewhere(env, DEFERRED_ATTRIB, index, now);
}

KeptArray kept_buffer_array(const SlotKey &key, const HeldBuffer &b)
{
    return {static_cast<DeferredSlot>(key.first), static_cast<GLuint>(key.second), b.at,
            static_cast<size_t>(b.bytes), b.layout, static_cast<GLuint>(key.second >> 32)};
}

void kept_buffers_release(JNIEnv *env, ContextState &s)
{
    for (auto &held : s.buffers)
        if (env)
            env->DeleteGlobalRef(held.second.ref);
    s.buffers.clear();
}
