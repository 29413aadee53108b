#include "gl/kept_buffers.h"

#include "gl/deferred.h"
#include "loader/generated/gl46_dispatch.h"

jobject gl46_hold_buffer(JNIEnv *env, jobject buffer)
{
    return buffer ? env->NewGlobalRef(buffer) : nullptr;
}

void gl46_keep_buffer(JNIEnv *env, DeferredSlot slot, GLuint index, jobject ref, const void *now)
{
    ContextState *s = context_state();
    if (!ref && (!s || s->buffers.empty()))
        return;  // nothing held to let go
    void *held;
    if (!s || (deferred_held_pointer(slot, index, &held) && held != now)) {
        // GL refused the call: it still reads what it read before.
        if (ref)
            env->DeleteGlobalRef(ref);
        return;
    }
    jobject old = nullptr;
    const SlotKey key(slot, deferred_slot_index(s, slot, index));
    auto it = s->buffers.find(key);
    if (it != s->buffers.end()) {
        old = it->second;
        if (ref)
            it->second = ref;
        else
            s->buffers.erase(it);
    } else if (ref) {
        s->buffers[key] = ref;
    }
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

void kept_buffers_release(JNIEnv *env, ContextState &s)
{
    for (auto &held : s.buffers)
        if (env)
            env->DeleteGlobalRef(held.second);
    s.buffers.clear();
}
