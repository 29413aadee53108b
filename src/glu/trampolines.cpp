// Each callback runs on the calling thread's JNI environment. The method of
// a registration is resolved at its first callback and reused by the later
// ones (the object's class and its methods cannot change while the
// registration holds the object), failures included: a method that is not
// there throws the same exception at every callback.
//
// Exceptions: a trampoline that finds an exception pending on its thread
// (thrown by an earlier callback of the same GLU call, or by a trampoline)
// returns at once, so the rest of that GLU call reaches no Java method;
// after a Java method has thrown, its arrays are not copied back and a
// combine output is not handed to GLU.
#include "glu/trampolines.h"

#include <jni.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "glu/callbacks.h"
#include "glu/render_batch.h"
#include "glu/tess_memory.h"
#include "jni/jni_arrays.h"
#include "jni/jnitools.h"

namespace {

const int kMaxArgs = 256;  // above the VM's limit on a method's parameters

// One callback in progress: the registration is held until it returns.
struct Callback {
    CallbackThread *ct = nullptr;
    JNIEnv *env = nullptr;
    CallbackTarget *t = nullptr;
    bool owned = false;
    int pending = -1;  // how it leaves: 1 with an exception, 0 without, -1 not known
    jvalue args[kMaxArgs];
    Callback() = default;
    Callback(const Callback &) = delete;
    Callback &operator=(const Callback &) = delete;
    ~Callback()
    {
        if (env)
            callback_left(ct, env, pending);
        if (owned)
            callback_release(t);
    }
    // Calls the Java method; true when it returned without an exception.
    bool call()
    {
        env->CallVoidMethodA(t->obj, t->mid.load(std::memory_order_relaxed), args);
        pending = env->ExceptionCheck() ? 1 : 0;
        return pending == 0;
    }
    const char *method() const { return t->method ? t->method : "(null)"; }
};

// Steps common to every trampoline; false when the Java method is not to be
// called.
inline __attribute__((always_inline)) bool start(CallbackThread *ct, int which, int min_args, Callback &c)
{
    CallbackStart s;
    callback_start(ct, which, s);
    c.ct = s.ct;
    c.env = s.env;
    c.t = s.t;
    c.owned = s.owned;
    if (!c.env)
        return false;
    if (s.pending) {
        c.pending = 1;
        return false;
    }
    if (!c.t) {
        c.pending = 0;
        return false;
    }
    CallbackTarget *t = c.t;
    // Racing first callbacks of one registration on two threads resolve to
    // the same values.
    if (t->resolved.load(std::memory_order_acquire) == 0)
        callback_resolve(c.env, t);
    if (t->resolved.load(std::memory_order_acquire) < 0) {
        jnitoolsThrowByName(c.env, "java/lang/IllegalArgumentException",
                            "could not find the java callback method: %s %s", c.method(),
                            t->signature ? t->signature : "(null)");
        return false;
    }
    if (min_args > 0 && t->arg_number < min_args) {
        jnitoolsThrowByName(c.env, "java/lang/IllegalArgumentException",
                            "too few arguments in registered callback function");
        return false;
    }
    // Arguments the trampoline does not pass arrive as 0 or null.
    memset(c.args, 0, static_cast<size_t>(t->arg_number) * sizeof c.args[0]);
    return true;
}

// The GLU scalar (type, error or edge flag) as the first Java argument,
// which must be an int or a boolean: anything else would be read as an
// object.
inline __attribute__((always_inline)) bool scalar(Callback &c, jint value)
{
    if (c.t->arg_number < 1)
        return true;
    switch (c.t->types[0]) {
    case JNITOOLS_T_INT:
        c.args[0].i = value;
        return true;
    case JNITOOLS_T_BOOLEAN:
        c.args[0].z = value ? JNI_TRUE : JNI_FALSE;
        return true;
    default:
        jnitoolsThrowByName(c.env, "java/lang/IllegalArgumentException", "%s(arg #1): Type is not int or boolean",
                            c.method());
        return false;
    }
}

// One Java array argument over native memory. Memory of known size that
// is smaller than the registered count reads as zero-padded and is written
// back only up to its size.
struct Arg {
    int type = 0;
    jarray array = nullptr;
    void *native = nullptr;
    int count = 0;
    size_t capacity = 0;
};

size_t width(int type)
{
    return jni_element_width(type);
}

// How count elements of a type meet native memory of `capacity` bytes: the
// whole elements it holds, and the bytes of a last partial one.
struct Extent {
    size_t width;
    jsize whole;
    size_t rest;
};
inline __attribute__((always_inline)) Extent extent(int type, int count, size_t capacity)
{
    size_t w = width(type), need = static_cast<size_t>(count) * w;
    size_t have = capacity < need ? capacity : need;
    jsize whole = have == need ? count : static_cast<jsize>(have / w);
    return Extent{w, whole, have - static_cast<size_t>(whole) * w};
}

// Copies count elements from native memory of `capacity` bytes into the
// array from element `at`.
inline __attribute__((always_inline)) void fill(JNIEnv *env, jarray a, int type, jsize at, int count, const void *native, size_t capacity)
{
    if (!native || count <= 0)
        return;
    const Extent e = extent(type, count, capacity);
    if (e.whole > 0)
        jnitools_set_region(env, a, type, at, e.whole, native);
    if (e.rest) {
        unsigned char element[8] = {0};
        memcpy(element, static_cast<const unsigned char *>(native) + static_cast<size_t>(e.whole) * e.width, e.rest);
        jnitools_set_region(env, a, type, at + e.whole, 1, element);
    }
}

// The way back: count elements from element `at` into native memory of
// `capacity` bytes.
inline __attribute__((always_inline)) void drain(JNIEnv *env, jarray a, int type, jsize at, int count, void *native, size_t capacity)
{
    if (!native || count <= 0)
        return;
    const Extent e = extent(type, count, capacity);
    if (e.whole > 0)
        jnitools_get_region(env, a, type, at, e.whole, native);
    if (e.rest) {
        unsigned char element[8];
        jnitools_get_region(env, a, type, at + e.whole, 1, element);
        memcpy(static_cast<unsigned char *>(native) + static_cast<size_t>(e.whole) * e.width, element, e.rest);
    }
}

bool valid_array(int type, int count)
{
    return type >= JNITOOLS_T_BOOLEAN_ARRAY && type <= JNITOOLS_T_DOUBLE_ARRAY && count >= 0;
}

// The array of Java argument `index`, filled from native memory.
inline __attribute__((always_inline)) bool build(Callback &c, Arg &a, int index, void *native, int count, size_t capacity)
{
    a.type = c.t->types[index];
    a.native = native;
    a.count = count;
    a.capacity = capacity;
    if (!valid_array(a.type, count)) {
        // The helper throws the messages of both faults.
        jnitoolsNativeArray2JavaArray(c.env, a.type, nullptr, count, c.method(), index + 1);
        return false;
    }
    a.array = jnitools_new_array(c.env, a.type, count);
    if (!a.array)
        return false;  // the VM's OutOfMemoryError is pending
    fill(c.env, a.array, a.type, 0, count, native, capacity);
    c.args[index].l = a.array;
    return true;
}

inline __attribute__((always_inline)) void copy_back(Callback &c, Arg &a)
{
    drain(c.env, a.array, a.type, 0, a.count, a.native, a.capacity);
}

inline __attribute__((always_inline)) void drop(Callback &c, Arg &a)
{
    if (a.array)
        c.env->DeleteLocalRef(a.array);
}

inline Blocks live()
{
    return Blocks{callback_thread(), true, nullptr};
}

// Kinds whose Java method takes an optional int, then arrays over native
// pointers (vertex and polygon data). Inlined into each kind's function,
// whose constant arguments leave only its own kind's steps.
inline __attribute__((always_inline)) void forward(int which, int min_args, bool with_int, jint value, void *p0,
                                                   int count0_slot, void *p1, int count1_slot, const Blocks &b)
{
    Callback c;
    if (!start(b.ct, which, min_args, c) || (with_int && !scalar(c, value)))
        return;
    int first = with_int ? 1 : 0;
    Arg a[2];
    void *const natives[2] = {p0, p1};
    const int slots[2] = {count0_slot, count1_slot};
    int n = 0;
    bool ok = true;
    for (; ok && n < 2 && slots[n] >= 0; n++)
        ok = build(c, a[n], first + n, natives[n], c.t->counts[slots[n]], b.size(natives[n]));
    if (ok && c.call())
        for (int i = 0; i < n; i++)
            copy_back(c, a[i]);
    for (int i = 0; i < n; i++)
        drop(c, a[i]);
}

// The thread's queue: entries from `start` on belong to the innermost
// TessRender, which records while `on`.
struct Queue {
    RenderCall *items;
    size_t len, cap, start;
    bool on;
};
thread_local Queue queue;
// Frees the thread's items when it ends.
struct QueueStorage {
    RenderCall *items = nullptr;
    ~QueueStorage() { free(items); }
};
thread_local QueueStorage queue_storage;

void flush_queue(Queue &q, const Blocks &b);

// The kinds GLU calls in its render pass: each delivers at once or, while
// a TessRender records, is queued.
template <int Kind> struct Render {
    static constexpr const RenderKind &k = kRenderKinds[Kind];
    static constexpr int Which = k.which;
    static void deliver(jint value, void *p0, void *p1, const Blocks &b)
    {
        forward(Which, k.min_args, k.with_int, value, p0, k.slot0, p1, k.slot1, b);
    }
    static void call(jint value, void *p0, void *p1)
    {
        Queue &q = queue;
        if (q.on && (q.len < q.cap || grow(q))) {
            q.items[q.len++] = RenderCall{Which, value, p0, p1};
            return;
        }
        deliver(value, p0, p1, live());
    }
    static bool grow(Queue &q)
    {
        size_t cap = q.cap ? q.cap * 2 : 4096;
        RenderCall *items = static_cast<RenderCall *>(realloc(q.items, cap * sizeof *items));
        if (!items) {
            // Out of memory: what is queued goes first, this one at once.
            flush_queue(q, live());
            return false;
        }
        q.items = queue_storage.items = items;
        q.cap = cap;
        return true;
    }
};

typedef Render<0> Begin;
typedef Render<1> Vertex;
typedef Render<2> End;
typedef Render<3> EdgeFlag;
typedef Render<4> BeginData;
typedef Render<5> VertexData;
typedef Render<6> EndData;
typedef Render<7> EdgeFlagData;
static_assert(Begin::Which == GLU_TESS_BEGIN && Vertex::Which == GLU_TESS_VERTEX && End::Which == GLU_TESS_END &&
                  EdgeFlag::Which == GLU_TESS_EDGE_FLAG && BeginData::Which == GLU_TESS_BEGIN_DATA &&
                  VertexData::Which == GLU_TESS_VERTEX_DATA && EndData::Which == GLU_TESS_END_DATA &&
                  EdgeFlagData::Which == GLU_TESS_EDGE_FLAG_DATA,
              "render kinds in their order");

// Delivers the innermost TessRender's queue. Nothing is recorded meanwhile:
// what the Java methods cause reaches Java at once, or belongs to a
// TessRender of their own, which queues past these entries and is done
// before the next one here.
void flush_queue(Queue &q, const Blocks &b)
{
    const bool on = q.on;
    q.on = false;
    for (size_t i = q.start; i < q.len;) {
        // A run from Java first; what it leaves goes the single way.
        if (size_t done = render_batch(q.items + i, q.len - i, b)) {
            i += done;
            continue;
        }
        const RenderCall d = q.items[i++];  // a nested TessRender may move the items
        switch (d.which) {
        case GLU_TESS_BEGIN: Begin::deliver(d.value, d.p0, d.p1, b); break;
        case GLU_TESS_VERTEX: Vertex::deliver(d.value, d.p0, d.p1, b); break;
        case GLU_TESS_END: End::deliver(d.value, d.p0, d.p1, b); break;
        case GLU_TESS_EDGE_FLAG: EdgeFlag::deliver(d.value, d.p0, d.p1, b); break;
        case GLU_TESS_BEGIN_DATA: BeginData::deliver(d.value, d.p0, d.p1, b); break;
        case GLU_TESS_VERTEX_DATA: VertexData::deliver(d.value, d.p0, d.p1, b); break;
        case GLU_TESS_END_DATA: EndData::deliver(d.value, d.p0, d.p1, b); break;
        default: EdgeFlagData::deliver(d.value, d.p0, d.p1, b); break;
        }
    }
    q.len = q.start;
    q.on = on;
}

// Before a callback that GLU waits for.
inline void flush_before_sync()
{
    Queue &q = queue;
    if (q.on && q.len > q.start)
        flush_queue(q, live());
}

void combine(bool with_data, GLdouble coords[3], void *vertex_data[4], GLfloat weight[4], void **out_data,
             void *polygon_data)
{
    const char *kind = with_data ? "GLU_TESS_COMBINE_DATA" : "GLU_TESS_COMBINE";
    flush_before_sync();
    Callback c;
    if (!start(callback_thread(), with_data ? GLU_TESS_COMBINE_DATA : GLU_TESS_COMBINE, with_data ? 5 : 4, c))
        return;
    const int *counts = c.t->counts;
    if (counts[0] > 3) {
        jnitoolsThrowByName(c.env, "java/lang/IllegalArgumentException",
                            "First Array of %s cannot exceed 3 elements !", kind);
        return;
    }
    if (counts[1] % 4 != 0) {
        jnitoolsThrowByName(c.env, "java/lang/IllegalArgumentException",
                            "Secound Array of %s must be a multiple of 4 !", kind);
        return;
    }
    if (counts[2] > 4) {
        jnitoolsThrowByName(c.env, "java/lang/IllegalArgumentException",
                            "Third Array of %s cannot exceed 4 elements !", kind);
        return;
    }
    Arg a[5];
    bool ok = build(c, a[0], 0, coords, counts[0], 3 * sizeof(GLdouble));

    // The vertex data of the four vertices, gathered into one array.
    const int per = counts[1] / 4;
    if (ok) {
        a[1].type = c.t->types[1];
        if (!valid_array(a[1].type, counts[1])) {
            jnitoolsNativePtrArray2JavaArray(c.env, a[1].type, nullptr, 4, counts[1], c.method(), 2);
            ok = false;
        } else if ((a[1].array = jnitools_new_array(c.env, a[1].type, counts[1])) != nullptr) {
            if (vertex_data)
                for (int i = 0; i < 4; i++)
                    fill(c.env, a[1].array, a[1].type, i * per, per, vertex_data[i], tess_block_size(vertex_data[i]));
            c.args[1].l = a[1].array;
        } else {
            ok = false;
        }
    }
    if (ok)
        ok = build(c, a[2], 2, weight, counts[2], 4 * sizeof(GLfloat));
    // Owned by the running tessellation: released when it ends.
    void *out = nullptr;
    size_t out_bytes = 0;
    if (ok && (ok = build(c, a[3], 3, nullptr, counts[3], 0))) {
        // Booleans take four bytes each in native memory.
        out_bytes = static_cast<size_t>(counts[3]) * (a[3].type == JNITOOLS_T_BOOLEAN_ARRAY ? 4 : width(a[3].type));
        out = tess_keep_output(out_bytes);
        if (!out) {
            jnitoolsThrowByName(c.env, "java/lang/OutOfMemoryError", "%s(arg #4): Out of memory", c.method());
            ok = false;
        }
    }
    if (ok && with_data)
        ok = build(c, a[4], 4, polygon_data, counts[4], tess_block_size(polygon_data));
    if (ok && c.call()) {
        copy_back(c, a[0]);
        if (vertex_data)
            for (int i = 0; i < 4; i++)
                drain(c.env, a[1].array, a[1].type, i * per, per, vertex_data[i], tess_block_size(vertex_data[i]));
        copy_back(c, a[2]);
        drain(c.env, a[3].array, a[3].type, 0, counts[3], out, out_bytes);
        *out_data = out;
        if (with_data)
            copy_back(c, a[4]);
    }
    for (int i = 0; i < 5; i++)
        drop(c, a[i]);
}

}  // namespace

TessRender::TessRender(GLUtesselator *tess) : tess_(tess)
{
    Queue &q = queue;
    outer_start_ = q.start;
    outer_on_ = q.on;
    q.start = q.len;
    q.on = true;
}

TessRender::~TessRender()
{
    Queue &q = queue;
    // The blocks leave the arena first: a Java method that deletes the
    // tessellator or begins its next polygon cannot free them under the
    // entries still queued.
    TessBlocks *held = q.len > q.start ? tess_take(tess_) : nullptr;
    flush_queue(q, Blocks{callback_thread(), false, held});
    q.start = outer_start_;
    q.on = outer_on_;
    tess_release(held);
}

extern "C" {

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_BEGIN(GLenum type)
{
    Begin::call(static_cast<jint>(type), nullptr, nullptr);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_VERTEX(void *vertex_data)
{
    Vertex::call(0, vertex_data, nullptr);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_END(void)
{
    End::call(0, nullptr, nullptr);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_ERROR(GLenum error)
{
    flush_before_sync();
    forward(GLU_ERROR, 0, true, static_cast<jint>(error), nullptr, -1, nullptr, -1, live());
}

// The tessellator's error kind has the same value: one function.
#if defined(TAVORO_STDCALL_NAMES)
TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_ERROR(GLenum error) __attribute__((alias("cbf_GLU_ERROR@4")));
#else
TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_ERROR(GLenum error) __attribute__((alias("cbf_GLU_ERROR")));
#endif

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_EDGE_FLAG(GLboolean flag)
{
    EdgeFlag::call(static_cast<jint>(flag), nullptr, nullptr);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_COMBINE(GLdouble coords[3], void *vertex_data[4], GLfloat weight[4],
                                                   void **out_data)
{
    combine(false, coords, vertex_data, weight, out_data, nullptr);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_BEGIN_DATA(GLenum type, void *polygon_data)
{
    BeginData::call(static_cast<jint>(type), polygon_data, nullptr);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_VERTEX_DATA(void *vertex_data, void *polygon_data)
{
    VertexData::call(0, vertex_data, polygon_data);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_END_DATA(void *polygon_data)
{
    EndData::call(0, polygon_data, nullptr);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_ERROR_DATA(GLenum error, void *polygon_data)
{
    flush_before_sync();
    forward(GLU_TESS_ERROR_DATA, 2, true, static_cast<jint>(error), polygon_data, 0, nullptr, -1, live());
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_EDGE_FLAG_DATA(GLboolean flag, void *polygon_data)
{
    EdgeFlagData::call(static_cast<jint>(flag), polygon_data, nullptr);
}

TAVORO_EXPORT void GLAPIENTRY cbf_GLU_TESS_COMBINE_DATA(GLdouble coords[3], void *vertex_data[4],
                                                        GLfloat weight[4], void **out_data, void *polygon_data)
{
    combine(true, coords, vertex_data, weight, out_data, polygon_data);
}

}  // extern "C"
