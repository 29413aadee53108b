#include "gl/deferred.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>

#include "gl/gl_arrays.h"
#include "gl/vertex_layouts.h"
#include "jni/critical.h"
#include "jni/jni_arrays.h"
#include "jni/jnitools.h"
#include "loader/generated/dispatch.h"
#include "loader/generated/gl46_dispatch.h"
#include "platform/gl_constants.h"

std::atomic<bool> deferred_arrays_seen;

struct DeferredBuffer {
    int refs;
    size_t bytes;
    jarray java_array;  // global reference, output buffers only
};

namespace {

// GL's own query for the pointer of a slot, 0 where GL has none.  Only the
// core queries: an extension's enumerant would raise an error the program
// sees when the extension is missing.
GLenum pointer_query(DeferredSlot slot)
{
    switch (slot) {
    case DEFERRED_VERTEX: return GL_VERTEX_ARRAY_POINTER;
    case DEFERRED_NORMAL: return GL_NORMAL_ARRAY_POINTER;
    case DEFERRED_COLOR: return GL_COLOR_ARRAY_POINTER;
    case DEFERRED_INDEX: return GL_INDEX_ARRAY_POINTER;
    case DEFERRED_TEXCOORD: return GL_TEXTURE_COORD_ARRAY_POINTER;
    case DEFERRED_EDGEFLAG: return GL_EDGE_FLAG_ARRAY_POINTER;
    case DEFERRED_FEEDBACK: return GL_FEEDBACK_BUFFER_POINTER;
    case DEFERRED_SELECT: return GL_SELECTION_BUFFER_POINTER;
    default: return 0;
    }
}

void *data_of(DeferredBuffer *b)
{
    return b ? reinterpret_cast<char *>(b) + sizeof(DeferredBuffer) : nullptr;
}

DeferredBuffer *allocate(JNIEnv *env, size_t bytes)
{
    if (bytes > SIZE_MAX - sizeof(DeferredBuffer) - 16) {
        bytes = SIZE_MAX;
    } else {
        auto b = static_cast<DeferredBuffer *>(calloc(1, sizeof(DeferredBuffer) + (bytes ? bytes : 1)));
        if (b) {
            b->refs = 0;
            b->bytes = bytes;
            b->java_array = nullptr;
            return b;
        }
    }
    jnitoolsThrowByName(env, "java/lang/OutOfMemoryError", "no memory for the data GL keeps");
    return nullptr;
}

void copy_back(JNIEnv *env, DeferredBuffer *b)
{
    if (!b || !b->java_array)
        return;
    jsize length = env->GetArrayLength(b->java_array);
    size_t java_bytes = static_cast<size_t>(length) * 4;  // int[] and float[]
    size_t n = java_bytes < b->bytes ? java_bytes : b->bytes;
    void *p = jni_pin(env, b->java_array, nullptr);
    if (!p)
        return;
    memcpy(p, data_of(b), n);
    jni_unpin(env, b->java_array, p, 0);
}

void unref(JNIEnv *env, DeferredBuffer *b, bool written = true)
{
    if (!b || --b->refs > 0)
        return;
    if (b->java_array) {
        if (written)
            copy_back(env, b);
        env->DeleteGlobalRef(b->java_array);
    }
    free(b);
}

bool is_vertex_slot(int slot)
{
    return slot != DEFERRED_FEEDBACK && slot != DEFERRED_SELECT && slot != DEFERRED_INSTRUMENTS;
}

// Set once any context keeps an output buffer, so that glRenderMode looks
// only after that.
std::atomic<bool> outputs_seen;

// Stores only what changes: a flag other threads read keeps its cache line
// shared.
void set_once(std::atomic<bool> &flag)
{
    if (!flag.load(std::memory_order_relaxed))
        flag.store(true, std::memory_order_relaxed);
}

// A copy set in a slot replaces the direct buffer GL held there (a GL46
// buffer form of the same pointer).
void let_go_of_buffer(JNIEnv *env, ContextState &s, const SlotKey &key)
{
    auto it = s.buffers.find(key);
    if (it == s.buffers.end())
        return;
    env->DeleteGlobalRef(it->second.ref);
    s.buffers.erase(it);
}

// `layout`: how GL reads the new storage, where GL cannot be asked.
void set_slot(JNIEnv *env, ContextState &s, const SlotKey &key, DeferredBuffer *b, const ArrayLayout *layout = nullptr)
{
    auto it = s.arrays.find(key);
    if (!b && it == s.arrays.end())
        return;
    HeldArray &held = it != s.arrays.end() ? it->second : s.arrays[key];
    const DeferredSlot slot = static_cast<DeferredSlot>(key.first);
    if (b && is_vertex_slot(slot))
        held.layout = layout ? *layout : array_layout(slot, static_cast<GLuint>(key.second));
    if (b)
        let_go_of_buffer(env, s, key);
    if (held.buffer == b)
        return;
    if (b)
        b->refs++;
    DeferredBuffer *old = held.buffer;
    held.buffer = b;
    if (!old && b && is_vertex_slot(slot)) {
        s.vertex_arrays++;
        set_once(deferred_arrays_seen);
    } else if (b && !is_vertex_slot(slot)) {
        set_once(outputs_seen);
    }
    unref(env, old);
    if (!b) {
        if (old && is_vertex_slot(slot))
            s.vertex_arrays--;
        s.arrays.erase(key);
    }
}

}  // namespace

GLuint deferred_texture_unit()
{
    GLint unit = GL_TEXTURE0;
    if (disp__glGetIntegerv)
        disp__glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &unit);
    return static_cast<GLuint>(unit);
}

bool deferred_copy(JNIEnv *env, jarray array, DeferredData &out)
{
    return deferred_copy_range(env, array, 0, array ? env->GetArrayLength(array) : 0, out);
}

bool deferred_copy_range(JNIEnv *env, jarray array, jint offset, jint length, DeferredData &out)
{
    out = DeferredData();
    if (!array)
        return true;
    const size_t width = jni_array_element_width(env, array);
    size_t bytes = static_cast<size_t>(length) * width;
    DeferredBuffer *b = allocate(env, bytes);
    if (!b)
        return false;
    void *p = jni_pin(env, array, nullptr);
    if (!p) {
        free(b);
        return false;
    }
    memcpy(data_of(b), static_cast<char *>(p) + static_cast<size_t>(offset) * width, bytes);
    jni_unpin(env, array, p, JNI_ABORT);
    out.buffer = b;
    out.data = data_of(b);
    return true;
}

bool deferred_copy_table(JNIEnv *env, jobjectArray array, DeferredData &out)
{
    out = DeferredData();
    if (!array)
        return true;
    // Each inner array is fetched once: another thread may store a different
    // one into the outer array while the block is being sized.
    ArrayTable inner;
    if (!inner.fetch(env, array))
        return false;
    jsize n = inner.count();
    size_t *sizes = static_cast<size_t *>(calloc(static_cast<size_t>(n) + 1, sizeof(size_t)));
    if (!sizes) {
        jnitoolsThrowByName(env, "java/lang/OutOfMemoryError", "no memory for an array table");
        return false;
    }
    // One block: the address table, then each inner array's bytes, 8-aligned.
    size_t total = static_cast<size_t>(n) * sizeof(void *);
    for (jsize i = 0; i < n; i++) {
        jarray a = inner.array(i);
        sizes[i] = a ? static_cast<size_t>(env->GetArrayLength(a)) * jni_array_element_width(env, a) : 0;
        size_t padded = (sizes[i] + 7) & ~size_t(7);
        total = padded < SIZE_MAX - total ? total + padded : SIZE_MAX;
    }
    DeferredBuffer *b = allocate(env, total);
    if (!b || !inner.pin(env)) {
        free(b);
        free(sizes);
        return false;
    }
    void **table = static_cast<void **>(data_of(b));
    char *cursor = reinterpret_cast<char *>(table + n);
    void **pinned = inner.addresses();
    for (jsize i = 0; i < n; i++) {
        table[i] = pinned[i] ? cursor : nullptr;
        if (pinned[i])
            memcpy(cursor, pinned[i], sizes[i]);
        cursor += (sizes[i] + 7) & ~size_t(7);
    }
    inner.release(env);
    free(sizes);
    out.buffer = b;
    out.data = table;
    return true;
}

bool deferred_output(JNIEnv *env, jarray array, size_t bytes, DeferredData &out)
{
    out = DeferredData();
    if (!array)
        return true;
    DeferredBuffer *b = allocate(env, bytes);
    if (!b)
        return false;
    b->java_array = static_cast<jarray>(env->NewGlobalRef(array));
    if (!b->java_array) {
        free(b);
        return false;
    }
    out.buffer = b;
    out.data = data_of(b);
    return true;
}

namespace {
// GL's pointer for a slot; false where GL cannot tell.
bool held_pointer(DeferredSlot slot, GLuint index, void **held)
{
    if (slot == DEFERRED_GENERIC) {
        if (!gl46__glGetVertexAttribPointerv)
            return false;
        *held = nullptr;
        gl46__glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, held);
        return true;
    }
    GLenum query = pointer_query(slot);
    if (!query || !disp__glGetPointerv)
        return false;
    *held = nullptr;
    disp__glGetPointerv(query, held);
    return true;
}

// The new storage GL did not take: a call GL refused leaves its old pointer
// in place, and the old storage with it.
void drop(JNIEnv *env, DeferredData &d)
{
    if (d.buffer) {
        d.buffer->refs = 1;
        unref(env, d.buffer, false);  // GL never wrote into it
    }
    d = DeferredData();
}

}  // namespace

int deferred_interleaved_slots(GLenum format, DeferredSlot *slots, size_t *vertex_offset)
{
    // Texture coordinates, colour, normal, and where the vertex starts.
    static const struct {
        bool texcoord, color, normal;
        size_t vertex_offset;
    } formats[] = {
        {false, false, false, 0},  {false, false, false, 0},  {false, true, false, 4},  {false, true, false, 4},
        {false, true, false, 12},  {false, false, true, 12},  {false, true, true, 28},  {true, false, false, 8},
        {true, false, false, 16},  {true, true, false, 12},   {true, true, false, 20},  {true, false, true, 20},
        {true, true, true, 36},    {true, true, true, 44},
    };
    const GLenum first = GL_V2F;  // then in order up to GL_T4F_C4F_N3F_V4F
    if (format < first || format >= first + sizeof formats / sizeof formats[0])
        return 0;
    const auto &f = formats[format - first];
    int n = 0;
    slots[n++] = DEFERRED_VERTEX;
    if (f.normal)
        slots[n++] = DEFERRED_NORMAL;
    if (f.color)
        slots[n++] = DEFERRED_COLOR;
    if (f.texcoord)
        slots[n++] = DEFERRED_TEXCOORD;
    *vertex_offset = f.vertex_offset;
    return n;
}

bool deferred_held_pointer(DeferredSlot slot, GLuint index, void **held)
{
    return held_pointer(slot, index, held);
}

uint64_t deferred_slot_index(ContextState *s, DeferredSlot slot, GLuint index)
{
    return slot == DEFERRED_GENERIC ? uint64_t(bound_vertex_array(s)) << 32 | index : index;
}

void deferred_commit(JNIEnv *env, DeferredSlot slot, GLuint index, DeferredData &d)
{
    if (slot == DEFERRED_TEXCOORD)
        index = deferred_texture_unit();
    // Where GL can tell, keep what it took. A list of arrays is one block,
    // the table and then the arrays: GL may report any address in it.
    void *held;
    if (held_pointer(slot, index, &held)) {
        const char *start = static_cast<const char *>(d.data), *at = static_cast<const char *>(held);
        size_t bytes = d.buffer ? d.buffer->bytes : 0;
        if (!start || at < start || at >= start + (bytes ? bytes : 1)) {
            drop(env, d);
            return;
        }
    }
    ContextState *s = context_state();
    if (!s) {
        drop(env, d);  // no memory for the record
        return;
    }
    set_slot(env, *s, SlotKey(slot, deferred_slot_index(s, slot, index)), d.buffer);
    d = DeferredData();
}

void deferred_commit_as(JNIEnv *env, DeferredSlot slot, GLuint index, DeferredData &d, GLint components,
                        GLenum type, GLint stride)
{
    const ArrayLayout layout = argument_layout(d.data, components, type, stride);
    // Arguments without a layout (a type, count or stride GL refuses) leave
    // GL's old pointer in place, and the old storage with it.
    ContextState *s = context_state();
    if (!s || (d.data && !layout.at)) {
        drop(env, d);
        return;
    }
    set_slot(env, *s, SlotKey(slot, index), d.buffer, &layout);
    d = DeferredData();
}

void deferred_pointer_elsewhere(JNIEnv *env, DeferredSlot slot, GLuint index, const void *now)
{
    const bool vertex = is_vertex_slot(slot);
    if (!(vertex ? deferred_arrays_seen : outputs_seen).load(std::memory_order_relaxed))
        return;  // no copy to let go
    ContextState *s = context_state();
    if (!s || (vertex && s->vertex_arrays == 0) || !slot_in_use(s->arrays, slot))
        return;
    void *held;
    // A call GL refused leaves its old pointer, and the copy with it.
    if (held_pointer(slot, index, &held) && held != now)
        return;
    if (slot == DEFERRED_TEXCOORD)
        index = deferred_texture_unit();
    set_slot(env, *s, SlotKey(slot, deferred_slot_index(s, slot, index)), nullptr);
}

void deferred_commit_interleaved(JNIEnv *env, GLenum format, DeferredData &d)
{
    DeferredSlot slots[4];
    size_t vertex_offset = 0;
    const int n = deferred_interleaved_slots(format, slots, &vertex_offset);
    void *held;
    ContextState *s = context_state();
    // GL points the vertex array past the components before it.
    if (!s || n == 0 || !d.data ||
        (held_pointer(DEFERRED_VERTEX, 0, &held) && held != static_cast<char *>(d.data) + vertex_offset)) {
        drop(env, d);
        return;
    }
    // The arrays the format does not set keep their pointers, and their storage.
    for (int i = 0; i < n; i++)
        set_slot(env, *s, SlotKey(slots[i], slots[i] == DEFERRED_TEXCOORD ? deferred_texture_unit() : 0), d.buffer);
    d = DeferredData();
}

void deferred_render_mode_done(JNIEnv *env)
{
    if (!outputs_seen.load(std::memory_order_relaxed))
        return;
    ContextState *s = context_state();
    if (!s || s->arrays.empty())
        return;
    for (DeferredSlot slot : {DEFERRED_SELECT, DEFERRED_FEEDBACK, DEFERRED_INSTRUMENTS}) {
        auto it = s->arrays.find(SlotKey(slot, 0));
        if (it != s->arrays.end())
            copy_back(env, it->second.buffer);
    }
}

void deferred_release(JNIEnv *env, ContextState &s, bool written)
{
    for (auto &held : s.arrays)
        unref(env, held.second.buffer, written);
    s.arrays.clear();
    s.vertex_arrays = 0;
}

bool deferred_kept_array(const SlotKey &key, const HeldArray &h, KeptArray *out)
{
    const DeferredSlot slot = static_cast<DeferredSlot>(key.first);
    if (!is_vertex_slot(slot) || !h.buffer)
        return false;
    *out = {slot, static_cast<GLuint>(key.second), static_cast<const char *>(data_of(h.buffer)), h.buffer->bytes,
            h.layout, static_cast<GLuint>(key.second >> 32)};
    return true;
}

void deferred_reset()
{
    deferred_arrays_seen.store(false, std::memory_order_relaxed);
    outputs_seen.store(false, std::memory_order_relaxed);
}
