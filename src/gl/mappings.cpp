#include "gl/mappings.h"

#include <stdint.h>
#include <string.h>

#include <atomic>
#include <map>
#include <new>
#include <vector>

#include "gl/gl46_args.h"
#include "gl/offsets.h"
#include "jni/jnitools.h"
#include "loader/generated/dispatch.h"
#include "loader/generated/gl46_dispatch.h"

namespace {
const GLbitfield kRead = 0x1, kWrite = 0x2, kInvalidateRange = 0x4, kInvalidateBuffer = 0x8, kFlushExplicit = 0x10,
                 kPersistent = 0x40;
const GLenum kMapPointer = 0x88BD;  // GL_BUFFER_MAP_POINTER

// A buffer object's view: library memory (or, opted in, GL's), and GL's
// mapping while the buffer is mapped.
struct Mapping {
    jobject view = nullptr;  // global reference
    int64_t stamp = 0;       // the view's, as Java knows it (mappings.h)
    char *memory = nullptr;  // the view's memory
    int64_t capacity = 0;
    bool raw = false;
    char *gl = nullptr;
    int64_t length = 0;
    bool writes = false, explicit_flush = false;
};
}  // namespace

// Keyed by buffer name; a target whose binding the library cannot ask for
// goes by kByTarget | target.
struct BufferMappings {
    std::map<uint64_t, Mapping> buffers;
    int mapped = 0;
    // Views of deleted buffers, let go of at the next map: a delete may
    // come while GL's arguments are pinned, when no JNI call may be made.
    std::vector<jobject> dropped;
    // The view of the last map, for mapping_last_view.
    jobject last = nullptr;
};

namespace {
const uint64_t kByTarget = uint64_t(1) << 32;
const uint64_t kRaw = uint64_t(1) << 63;  // | GL's address: a view of GL's own mapping
// The last stamp given to a view: taken only as a view object is made.
std::atomic<int64_t> stamps{0};

// The binding query of each buffer target.
GLenum binding_of(GLenum target)
{
    switch (target) {
    case 0x8892: return 0x8894;  // GL_ARRAY_BUFFER
    case 0x8893: return 0x8895;  // GL_ELEMENT_ARRAY_BUFFER
    case 0x88EB: return 0x88ED;  // GL_PIXEL_PACK_BUFFER
    case 0x88EC: return 0x88EF;  // GL_PIXEL_UNPACK_BUFFER
    case 0x8A11: return 0x8A28;  // GL_UNIFORM_BUFFER
    case 0x8C2A: return 0x8C2A;  // GL_TEXTURE_BUFFER
    case 0x8C8E: return 0x8C8F;  // GL_TRANSFORM_FEEDBACK_BUFFER
    case 0x8F36: return 0x8F36;  // GL_COPY_READ_BUFFER
    case 0x8F37: return 0x8F37;  // GL_COPY_WRITE_BUFFER
    case 0x8F3F: return 0x8F43;  // GL_DRAW_INDIRECT_BUFFER
    case 0x90D2: return 0x90D3;  // GL_SHADER_STORAGE_BUFFER
    case 0x90EE: return 0x90EF;  // GL_DISPATCH_INDIRECT_BUFFER
    case 0x9192: return 0x9193;  // GL_QUERY_BUFFER
    case 0x92C0: return 0x92C1;  // GL_ATOMIC_COUNTER_BUFFER
    case 0x80EE: return 0x80EF;  // GL_PARAMETER_BUFFER
    default: return 0;
    }
}

bool bound_family(MapFamily f)
{
    return f == MAP_BOUND || f == MAP_BOUND_ARB;
}

// The targets whose binding the context's record keeps (offsets.h).
bool kept_binding(ContextState *s, GLenum target, GLint *name)
{
    switch (target) {
    case 0x8892: return offset_binding(s, OFFSET_ARRAY, name);
    case 0x8893: return offset_binding(s, OFFSET_ELEMENT, name);
    case 0x88EB: return offset_binding(s, OFFSET_PACK, name);
    case 0x88EC: return offset_binding(s, OFFSET_UNPACK, name);
    case 0x8F3F: return offset_binding(s, OFFSET_INDIRECT, name);
    case 0x9192: return offset_binding(s, OFFSET_QUERY, name);
    default: return false;
    }
}

// The key of the buffer a map names; asked of GL after a successful map
// only, so that the query raises no error of its own.  A bound buffer
// comes from the context's kept bindings where it has them (offsets.h): the
// key picks the view to hand out again, and an unmap finds GL's mapping by
// its address wherever GL can tell it.
uint64_t key_of(ContextState *s, MapFamily family, GLuint object)
{
    if (!bound_family(family))
        return object;
    GLint name = 0;
    if (kept_binding(s, object, &name))
        return GLuint(name);
    GLenum binding = binding_of(object);
    if (!binding || !disp__glGetIntegerv)
        return kByTarget | object;
    disp__glGetIntegerv(binding, &name);
    return GLuint(name);
}

// A view object new to Java.
void new_view(JNIEnv *env, Mapping &r, jobject v)
{
    if (r.view)
        env->DeleteGlobalRef(r.view);
    r.view = env->NewGlobalRef(v);
    r.stamp = stamps.fetch_add(1, std::memory_order_relaxed) + 1;
}

// GL's mapping of the buffer now, or null; `known` false where GL cannot be asked.
void *gl_pointer(MapFamily family, GLuint object, bool &known)
{
    void (GLAPIENTRY *get)(GLenum, GLenum, void **) = nullptr;
    void (GLAPIENTRY *get_named)(GLuint, GLenum, void **) = nullptr;
    switch (family) {
    case MAP_BOUND: get = gl46__glGetBufferPointerv; break;
    case MAP_BOUND_ARB: get = gl46__glGetBufferPointervARB; break;
    case MAP_NAMED: get_named = gl46__glGetNamedBufferPointerv; break;
    case MAP_NAMED_EXT: get_named = gl46__glGetNamedBufferPointervEXT; break;
    }
    void *p = nullptr;
    known = get || get_named;
    if (get)
        get(object, kMapPointer, &p);
    else if (get_named)
        get_named(object, kMapPointer, &p);
    return p;
}

void unmap_gl(MapFamily family, GLuint object)
{
    GLboolean (GLAPIENTRY *fn)(GLuint) = nullptr;
    switch (family) {
    case MAP_BOUND: fn = gl46__glUnmapBuffer; break;
    case MAP_BOUND_ARB: fn = gl46__glUnmapBufferARB; break;
    case MAP_NAMED: fn = gl46__glUnmapNamedBuffer; break;
    case MAP_NAMED_EXT: fn = gl46__glUnmapNamedBufferEXT; break;
    }
    if (fn)
        fn(object);
}

// The mapping GL still has of the buffer an unmap or flush names: the
// buffer may have been unmapped behind the library's back (glBufferData,
// another context), and then nothing of GL's may be written.
Mapping *live(MapFamily family, GLuint object, BufferMappings *&in)
{
    ContextState *s = context_state();
    if (!s || !s->mappings || !s->mappings->mapped)
        return nullptr;
    BufferMappings &b = *s->mappings;
    in = &b;
    bool known = false;
    if (bound_family(family)) {
        void *p = gl_pointer(family, object, known);
        if (known) {
            for (auto &e : b.buffers)
                if (p && e.second.gl == p)
                    return &e.second;
            return nullptr;
        }
    }
    auto it = b.buffers.find(key_of(s, family, object));
    if (it == b.buffers.end() || !it->second.gl)
        return nullptr;
    if (!bound_family(family) && gl_pointer(family, object, known) != it->second.gl && known)
        return nullptr;
    return &it->second;
}

struct ViewFields {
    jclass byte_buffer = nullptr;
    jmethodID allocate = nullptr;
    bool raw = false;
};

bool property_true(JNIEnv *env, const char *name)
{
    jclass system = env->FindClass("java/lang/System");
    jmethodID get = system ? env->GetStaticMethodID(system, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;")
                           : nullptr;
    jstring key = get ? env->NewStringUTF(name) : nullptr;
    jstring value = key ? static_cast<jstring>(env->CallStaticObjectMethod(system, get, key)) : nullptr;
    bool yes = false;
    if (value && !env->ExceptionCheck()) {
        const char *v = env->GetStringUTFChars(value, nullptr);
        yes = v && strcmp(v, "true") == 0;
        if (v)
            env->ReleaseStringUTFChars(value, v);
    }
    env->ExceptionClear();
    return yes;
}

// Looked up once: the allocation of views, and whether the program opted in
// to GL's own mappings.
const ViewFields &view_fields(JNIEnv *env)
{
    static const ViewFields v = [env] {
        ViewFields f;
        jclass bytes = env->FindClass("java/nio/ByteBuffer");
        f.byte_buffer = static_cast<jclass>(env->NewGlobalRef(bytes));
        f.allocate = env->GetStaticMethodID(bytes, "allocateDirect", "(I)Ljava/nio/ByteBuffer;");
        env->DeleteLocalRef(bytes);
        f.raw = property_true(env, "tavoro.rawMappedBuffers");
        return f;
    }();
    return v;
}

void release_dropped(JNIEnv *env, BufferMappings &b)
{
    for (jobject v : b.dropped)
        if (env)
            env->DeleteGlobalRef(v);
    b.dropped.clear();
}

// No JNI call: the view is let go of later (release_dropped).
void drop(BufferMappings &b, std::map<uint64_t, Mapping>::iterator it)
{
    if (it->second.view)
        b.dropped.push_back(it->second.view);
    if (b.last == it->second.view)
        b.last = nullptr;
    if (it->second.gl)
        b.mapped--;
    b.buffers.erase(it);
}

// Gives up GL's mapping (GL keeps nothing of a map the library cannot hand out).
jlong refuse(JNIEnv *env, const MapRequest &m, const char *why)
{
    if (!env->ExceptionCheck())
        jnitoolsThrowByName(env, "java/lang/UnsupportedOperationException", "%s: %s", m.function, why);
    jthrowable pending = env->ExceptionOccurred();
    env->ExceptionClear();
    unmap_gl(m.family, m.object);
    env->Throw(pending);
    env->DeleteLocalRef(pending);
    return 0;
}
}  // namespace

GLbitfield mapping_access(GLenum access)
{
    switch (access) {
    case 0x88B8: return kRead;           // GL_READ_ONLY
    case 0x88B9: return kWrite;          // GL_WRITE_ONLY
    default: return kRead | kWrite;      // GL_READ_WRITE (GL refuses others)
    }
}

bool mapping_allowed(JNIEnv *env, const MapRequest &m)
{
    if (!(m.access & kPersistent) || view_fields(env).raw)
        return true;
    jnitoolsThrowByName(env, "java/lang/UnsupportedOperationException",
                        "%s: a persistent map (GL_MAP_PERSISTENT_BIT) is GL's own memory, handed out only when the "
                        "program promises not to use a view after unmap, delete or context destroy: start the JVM "
                        "with -Dtavoro.rawMappedBuffers=true",
                        m.function);
    return false;
}

namespace {
// Opted in: a view of GL's mapping, the same object again for the same
// address and length.  Such a record is never counted as mapped, so unmap
// and flush ask GL nothing.
jlong raw_view(JNIEnv *env, const MapRequest &m, BufferMappings &b, char *gl, int64_t length)
{
    const uint64_t key = kRaw | uint64_t(uintptr_t(gl));
    auto it = b.buffers.find(key);
    if (it != b.buffers.end() && it->second.capacity == length) {
        b.last = it->second.view;
        return it->second.stamp;
    }
    // GL may hand out a new address for every map: the views of old ones go.
    if (b.buffers.size() >= 64) {
        while (!b.buffers.empty())
            drop(b, b.buffers.begin());
        release_dropped(env, b);
    }
    jobject v = env->NewDirectByteBuffer(gl, length);
    if (!v)
        return refuse(env, m, "no view");
    Mapping &r = b.buffers[key];
    new_view(env, r, v);
    env->DeleteLocalRef(v);
    r.memory = gl;
    r.capacity = length;
    r.raw = true;
    b.last = r.view;
    return r.stamp;
}
}  // namespace

bool mapping_raw_only(JNIEnv *env, const char *function)
{
    if (view_fields(env).raw)
        return true;
    jnitoolsThrowByName(env, "java/lang/UnsupportedOperationException",
                        "%s: this map is GL's own memory, handed out only when the program promises not to use a "
                        "view after unmap, delete or context destroy: start the JVM with "
                        "-Dtavoro.rawMappedBuffers=true",
                        function);
    return false;
}

jlong mapping_view(JNIEnv *env, const MapRequest &m, void *at)
{
    if (!at)
        return 0;
    ContextState *s = context_state();
    // Only a debug listener runs Java during GL's call.
    if ((!s || s->listener) && env->ExceptionCheck())
        return 0;
    const ViewFields &f = view_fields(env);
    int64_t length = m.length;
    if (length < 0)
        length = bound_family(m.family) ? gl46_buffer_size(m.object) : gl46_named_buffer_size(m.object);
    if (length < 0 || length > INT32_MAX)
        return refuse(env, m, "a view holds at most 2147483647 bytes");
    if (s && !s->mappings)
        s->mappings = new (std::nothrow) BufferMappings;
    if (!s || !s->mappings)
        return refuse(env, m, "no memory for the mapping's record");
    BufferMappings &b = *s->mappings;
    release_dropped(env, b);
    char *gl = static_cast<char *>(at);
    if (f.raw)
        return raw_view(env, m, b, gl, length);
    const uint64_t key = key_of(s, m.family, m.object);
    Mapping &r = b.buffers[key];
    if (!r.view || r.capacity != length) {
        jobject v = env->CallStaticObjectMethod(f.byte_buffer, f.allocate, jint(length));
        if (!v || env->ExceptionCheck()) {
            drop(b, b.buffers.find(key));
            return refuse(env, m, "no memory for the view");
        }
        new_view(env, r, v);
        r.memory = static_cast<char *>(env->GetDirectBufferAddress(v));
        env->DeleteLocalRef(v);
        r.capacity = length;
        r.raw = false;
    }
    // A record whose buffer GL unmapped behind the library's back may hold
    // the same address: it is no longer GL's mapping of that buffer.
    for (auto &e : b.buffers)
        if (b.mapped && e.second.gl == gl && &e.second != &r) {
            e.second.gl = nullptr;
            b.mapped--;
        }
    if (!r.gl)
        b.mapped++;
    r.gl = gl;
    r.length = length;
    r.writes = (m.access & kWrite) != 0;
    r.explicit_flush = (m.access & kFlushExplicit) != 0;
    if (!(m.access & (kInvalidateRange | kInvalidateBuffer)) && length)
        memcpy(r.memory, gl, size_t(length));
    b.last = r.view;
    return r.stamp;
}

jobject mapping_last_view(JNIEnv *env)
{
    ContextState *s = context_state();
    return s && s->mappings && s->mappings->last ? env->NewLocalRef(s->mappings->last) : nullptr;
}

JNIEXPORT jobject JNICALL Java_tavoro_GL46_nglMappedView(JNIEnv *env, jobject)
{
    return mapping_last_view(env);
}

void mapping_unmap(MapFamily family, GLuint object)
{
    BufferMappings *b = nullptr;
    Mapping *r = live(family, object, b);
    if (!r)
        return;
    if (r->writes && !r->explicit_flush && !r->raw && r->length)
        memcpy(r->gl, r->memory, size_t(r->length));
    r->gl = nullptr;
    b->mapped--;
}

void mapping_flush(MapFamily family, GLuint object, int64_t offset, int64_t length)
{
    BufferMappings *b = nullptr;
    Mapping *r = live(family, object, b);
    // GL refuses a range outside the mapping, and so copies nothing.
    if (r && r->writes && !r->raw && offset >= 0 && length > 0 && offset <= r->length - length)
        memcpy(r->gl + offset, r->memory + offset, size_t(length));
}

void mapping_deleted(GLsizei n, const GLuint *buffers)
{
    ContextState *s = context_state();
    if (!s || !s->mappings || !buffers)
        return;
    BufferMappings &b = *s->mappings;
    for (GLsizei i = 0; i < n && !b.buffers.empty(); i++) {
        auto it = b.buffers.find(buffers[i]);
        if (it != b.buffers.end())
            drop(b, it);
    }
}

void mappings_release(JNIEnv *env, ContextState &s)
{
    if (!s.mappings)
        return;
    while (!s.mappings->buffers.empty())
        drop(*s.mappings, s.mappings->buffers.begin());
    release_dropped(env, *s.mappings);
    delete s.mappings;
    s.mappings = nullptr;
}
