#include "gl/kept_buffers.h"

#include "gl/vertex_layouts.h"
#include "loader/generated/gl46_dispatch.h"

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
    HeldBuffer b;
    if (ref && s) {
        b.layout = array_layout(slot, index);
        // GL reporting another pointer refused the call (fog coordinates and
        // secondary colours have no pointer query of deferred_held_pointer).
        if (b.layout.at && b.layout.at != now)
            s = nullptr;
    }
    if (!s || (deferred_held_pointer(slot, index, &held) && held != now)) {
        // GL refused the call: it still reads what it read before.
        if (ref)
            env->DeleteGlobalRef(ref);
        return;
    }
    b.ref = ref;
    b.at = static_cast<const char *>(now);
    b.bytes = bytes;
    jobject old = nullptr;
    const SlotKey key(slot, deferred_slot_index(s, slot, index));
    auto it = s->buffers.find(key);
    if (it != s->buffers.end()) {
        old = it->second.ref;
        if (ref)
            it->second = b;
        else
            s->buffers.erase(it);
    } else if (ref) {
        s->buffers[key] = b;
    }
    if (ref && !deferred_arrays_seen.load(std::memory_order_relaxed))
        deferred_arrays_seen.store(true, std::memory_order_relaxed);  // draws look from now on
    if (old)
        env->DeleteGlobalRef(old);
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
