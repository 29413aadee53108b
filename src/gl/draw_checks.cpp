#include "gl/draw_checks.h"

#include <inttypes.h>
#include <string.h>

#include <atomic>

#include "gl/array_checks.h"
#include "gl/array_sizes.h"
#include "jni/jnitools.h"
#include "loader/generated/dispatch.h"
#include "loader/generated/gl46_dispatch.h"
#include "platform/gl_constants.h"

namespace {

// GL's queries for one kind of vertex array; size 0 where the component
// count is fixed (`components`), type 0 where the type is.
struct ArrayQueries {
    DeferredSlot slot;
    const char *name;
    GLenum enabled, pointer, size, type, stride;
    int components;
    int64_t fixed_type_bytes;
};

const ArrayQueries kQueries[] = {
    {DEFERRED_VERTEX, "vertex array", GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_POINTER, GL_VERTEX_ARRAY_SIZE,
     GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE, 0, 0},
    {DEFERRED_NORMAL, "normal array", GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_POINTER, 0, GL_NORMAL_ARRAY_TYPE,
     GL_NORMAL_ARRAY_STRIDE, 3, 0},
    {DEFERRED_COLOR, "color array", GL_COLOR_ARRAY, GL_COLOR_ARRAY_POINTER, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE,
     GL_COLOR_ARRAY_STRIDE, 0, 0},
    {DEFERRED_INDEX, "index array", GL_INDEX_ARRAY, GL_INDEX_ARRAY_POINTER, 0, GL_INDEX_ARRAY_TYPE,
     GL_INDEX_ARRAY_STRIDE, 1, 0},
    {DEFERRED_TEXCOORD, "texture coordinate array", GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_POINTER,
     GL_TEXTURE_COORD_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_STRIDE, 0, 0},
    {DEFERRED_EDGEFLAG, "edge flag array", GL_EDGE_FLAG_ARRAY, GL_EDGE_FLAG_ARRAY_POINTER, 0, 0,
     GL_EDGE_FLAG_ARRAY_STRIDE, 1, 1},
    // Queried only when such an array was set, so the extension is there.
    {DEFERRED_SECONDARYCOLOR, "secondary color array", GL_SECONDARY_COLOR_ARRAY, GL_SECONDARY_COLOR_ARRAY_POINTER,
     GL_SECONDARY_COLOR_ARRAY_SIZE, GL_SECONDARY_COLOR_ARRAY_TYPE, GL_SECONDARY_COLOR_ARRAY_STRIDE, 0, 0},
    {DEFERRED_FOGCOORD, "fog coordinate array", GL_FOG_COORD_ARRAY, GL_FOG_COORD_ARRAY_POINTER, 0,
     GL_FOG_COORD_ARRAY_TYPE, GL_FOG_COORD_ARRAY_STRIDE, 1, 0},
    // Vendor arrays: only the enable is asked; how GL reads them comes from
    // the arguments of the call that set them (argument_layout).  A vertex
    // attribute's enable is per index, a variant's asked by its id.
    {DEFERRED_WEIGHT, "weight array", GL_WEIGHT_ARRAY_ARB, 0, 0, 0, 0, 0, 0},
    {DEFERRED_MATRIXINDEX, "matrix index array", GL_MATRIX_INDEX_ARRAY_ARB, 0, 0, 0, 0, 0, 0},
    {DEFERRED_TANGENT, "tangent array", GL_TANGENT_ARRAY_EXT, 0, 0, 0, 0, 0, 0},
    {DEFERRED_BINORMAL, "binormal array", GL_BINORMAL_ARRAY_EXT, 0, 0, 0, 0, 0, 0},
    {DEFERRED_VERTEXWEIGHT, "vertex weight array", GL_VERTEX_WEIGHT_ARRAY_EXT, 0, 0, 0, 0, 0, 0},
    {DEFERRED_ATTRIB, "vertex attribute array", GL_VERTEX_ATTRIB_ARRAY0_NV, 0, 0, 0, 0, 0, 0},
    {DEFERRED_VARIANT, "variant array", GL_VARIANT_ARRAY_EXT, 0, 0, 0, 0, 0, 0},
    // Asked per index (attrib_layout, attrib_integer).
    {DEFERRED_GENERIC, "vertex attribute array", 0, 0, 0, 0, 0, 0, 0},
};

std::atomic<bool> divisors_set, vertex_arrays_bound;

const ArrayQueries *queries_of(DeferredSlot slot)
{
    for (const ArrayQueries &q : kQueries)
        if (q.slot == slot)
            return &q;
    return nullptr;
}

int64_t type_bytes(GLenum type)
{
    switch (type) {
    case GL_BYTE: case GL_UNSIGNED_BYTE: return 1;
    case GL_SHORT: case GL_UNSIGNED_SHORT: case GL_HALF_FLOAT: return 2;
    case GL_INT: case GL_UNSIGNED_INT: case GL_FLOAT: case GL_FIXED: return 4;
    case GL_DOUBLE: return 8;
    default: return 0;
    }
}

// The types whose one value packs every component.
bool packed_type(GLenum type)
{
    return type == GL_INT_2_10_10_10_REV || type == GL_UNSIGNED_INT_2_10_10_10_REV ||
           type == GL_UNSIGNED_INT_10F_11F_11F_REV;
}

GLint attrib_integer(GLuint index, GLenum pname)
{
    GLint v = 0;
    if (gl46__glGetVertexAttribiv)
        gl46__glGetVertexAttribiv(index, pname, &v);
    return v;
}

// A generic attribute's divisor: 0 (per vertex) until a divisor was set
// through the library.
GLuint attrib_divisor(GLuint index)
{
    if (!divisors_set.load(std::memory_order_relaxed))
        return 0;
    return static_cast<GLuint>(attrib_integer(index, GL_VERTEX_ATTRIB_ARRAY_DIVISOR));
}

ArrayLayout attrib_layout(GLuint index)
{
    ArrayLayout l;
    if (!gl46__glGetVertexAttribPointerv || !gl46__glGetVertexAttribiv)
        return l;
    void *at = nullptr;
    gl46__glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &at);
    GLint size = attrib_integer(index, GL_VERTEX_ATTRIB_ARRAY_SIZE);
    if (size == GL_BGRA)
        size = 4;
    const GLenum type = static_cast<GLenum>(attrib_integer(index, GL_VERTEX_ATTRIB_ARRAY_TYPE));
    const int64_t element = packed_type(type) ? 4 : size * type_bytes(type);
    if (!at || size <= 0 || element <= 0)
        return l;
    l.at = static_cast<const char *>(at);
    l.element = element;
    const GLint stride = attrib_integer(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE);
    l.stride = stride > 0 ? stride : l.element;
    return l;
}

GLint state_integer(GLenum pname)
{
    GLint v = 0;
    if (pname && disp__glGetIntegerv)
        disp__glGetIntegerv(pname, &v);
    return v;
}

// Whether GL reads the array of a slot now: its client state, on its
// texture unit for texture coordinates.
bool enabled(const KeptArray &k, const ArrayQueries &q)
{
    if (k.slot == DEFERRED_VARIANT)
        return !disp__glIsVariantEnabledEXT || disp__glIsVariantEnabledEXT(k.index, q.enabled) != 0;
    if (k.slot == DEFERRED_GENERIC)
        return !gl46__glGetVertexAttribiv || attrib_integer(k.index, GL_VERTEX_ATTRIB_ARRAY_ENABLED) != 0;
    if (!disp__glIsEnabled)
        return true;
    if (k.slot == DEFERRED_ATTRIB)
        return disp__glIsEnabled(q.enabled + k.index) != 0;
    if (k.slot != DEFERRED_TEXCOORD || !disp__glClientActiveTexture)
        return disp__glIsEnabled(q.enabled) != 0;
    const GLint active = state_integer(GL_CLIENT_ACTIVE_TEXTURE);
    if (static_cast<GLuint>(active) == k.index)
        return disp__glIsEnabled(q.enabled) != 0;
    disp__glClientActiveTexture(k.index);
    const bool on = disp__glIsEnabled(q.enabled) != 0;
    disp__glClientActiveTexture(static_cast<GLenum>(active));
    return on;
}

bool refusal(DrawRefusal &r, const char *function, const char *array, int64_t need, int64_t has, int64_t vertex)
{
    r.function = function;
    r.array = array;
    r.need = need;
    r.has = has;
    r.vertex = vertex;
    return false;
}

template <typename T>
void index_range(const void *indices, GLsizei count, int64_t &low, int64_t &high)
{
    const T *p = static_cast<const T *>(indices);
    for (GLsizei i = 0; i < count; i++) {
        const int64_t v = p[i];
        low = v < low ? v : low;
        high = v > high ? v : high;
    }
}

// The lowest and highest index of a list; false for a type GL refuses.
bool indices_range(GLsizei count, GLenum type, const void *indices, int64_t &low, int64_t &high)
{
    if (!indices)
        return true;
    switch (type) {
    case GL_UNSIGNED_BYTE: index_range<GLubyte>(indices, count, low, high); return true;
    case GL_UNSIGNED_SHORT: index_range<GLushort>(indices, count, low, high); return true;
    case GL_UNSIGNED_INT: index_range<GLuint>(indices, count, low, high); return true;
    default: return false;
    }
}

const int64_t kNone = INT64_MAX;
}  // namespace

ArrayLayout array_layout(DeferredSlot slot, GLuint index)
{
    if (slot == DEFERRED_GENERIC)
        return attrib_layout(index);
    ArrayLayout l;
    const ArrayQueries *q = queries_of(slot);
    if (!q || !q->pointer || !disp__glGetPointerv || !disp__glGetIntegerv)
        return l;
    void *at = nullptr;
    disp__glGetPointerv(q->pointer, &at);
    GLint size = q->size ? state_integer(q->size) : q->components;
    if (size == GL_BGRA)  // BGRA colours have four components
        size = 4;
    const int64_t bytes = q->type ? type_bytes(static_cast<GLenum>(state_integer(q->type))) : q->fixed_type_bytes;
    if (!at || size <= 0 || bytes == 0)
        return l;
    l.at = static_cast<const char *>(at);
    l.element = size * bytes;
    const GLint stride = state_integer(q->stride);
    l.stride = stride > 0 ? stride : l.element;
    return l;
}

ArrayLayout argument_layout(const void *at, GLint components, GLenum type, GLint stride)
{
    ArrayLayout l;
    const int64_t bytes = type_bytes(type);
    if (!at || components <= 0 || bytes == 0 || stride < 0)
        return l;
    l.at = static_cast<const char *>(at);
    l.element = components * bytes;
    l.stride = stride > 0 ? stride : l.element;
    return l;
}

bool DrawIndices::copy(size_t bytes)
{
    if (!data_ || bytes == 0)
        return true;
    copy_ = malloc((bytes + 7) & ~size_t(7));  // whole words, as the lists' copies are
    if (!copy_)
        return false;
    memcpy(copy_, data_, bytes);
    data_ = copy_;
    return true;
}

bool DrawIndexLists::copy(const GLsizei *count, GLenum type, GLsizei primcount)
{
    if (!data_ || !count || primcount <= 0)
        return true;
    const size_t n = static_cast<size_t>(primcount);
    size_t total = n * sizeof(void *);
    for (size_t i = 0; i < n; i++)
        total += (static_cast<size_t>(index_bytes(count[i], type)) + 7) & ~size_t(7);
    copy_ = malloc(total);
    if (!copy_)
        return false;
    const void **table = static_cast<const void **>(copy_);
    char *cursor = reinterpret_cast<char *>(table + n);
    for (size_t i = 0; i < n; i++) {
        const size_t bytes = static_cast<size_t>(index_bytes(count[i], type));
        table[i] = data_[i] ? cursor : nullptr;
        if (data_[i] && bytes)
            memcpy(cursor, data_[i], bytes);
        cursor += (bytes + 7) & ~size_t(7);
    }
    data_ = table;
    return true;
}

bool refuse_draw(JNIEnv *env, const DrawRefusal &r)
{
    if (r.memory)
        return refuse_memory(env);
    if (r.array)
        return refuse_short(env, r.function, r.array, r.need, r.has, true);
    jnitoolsThrowByName(env, "java/lang/ArrayIndexOutOfBoundsException", "%s: vertex %" PRId64 " is below 0",
                        r.function, r.vertex);
    return false;
}

GLuint bound_vertex_array()
{
    if (!vertex_arrays_bound.load(std::memory_order_relaxed))
        return 0;
    return static_cast<GLuint>(state_integer(GL_VERTEX_ARRAY_BINDING));
}

void draw_vertex_arrays_bound()
{
    vertex_arrays_bound.store(true, std::memory_order_relaxed);
}

void draw_divisors_set()
{
    divisors_set.store(true, std::memory_order_relaxed);
}

bool kept_arrays_fit(DrawRefusal &r, const char *function, int64_t first, int64_t last, bool any,
                     const DrawInstances &instances)
{
    KeptArray kept[32];
    const int n = deferred_kept_arrays(kept, 32);
    int64_t vertex_array = -1;  // asked once, if a generic attribute is kept
    for (int i = 0; i < n; i++) {
        const KeptArray &k = kept[i];
        const ArrayQueries *q = queries_of(k.slot);
        // A generic attribute's pointer belongs to the bound vertex array
        // object: GL is asked now, but for glArrayElement.
        const bool generic = k.slot == DEFERRED_GENERIC && !any;
        if (generic && vertex_array < 0)
            vertex_array = bound_vertex_array();
        // Another vertex array object's copy: GL does not read it now.
        if (generic && k.vertex_array != vertex_array)
            continue;
        const ArrayLayout l = generic ? attrib_layout(k.index) : k.layout;
        // An empty copy holds nothing to read: GL pointing at its end is
        // still inside it, and refused any vertex.
        if (!q || !l.at || l.at < k.data || l.at > k.data + k.bytes)
            continue;
        if (!any && !enabled(k, *q))
            continue;
        int64_t low = first, high = last;
        const GLuint divisor = generic ? attrib_divisor(k.index) : 0;
        if (divisor) {
            if (instances.count <= 0)
                continue;
            low = instances.base;
            high = instances.base + (instances.count - 1) / divisor;
        }
        if (low < 0)
            return refusal(r, function, nullptr, 0, 0, low);
        const int64_t has = static_cast<int64_t>(k.bytes) - (l.at - k.data);
        const int64_t need = high * l.stride + l.element;
        if (need > has)
            return refusal(r, function, q->name, need, has, 0);
    }
    return true;
}

bool draw_indices_fit(DrawRefusal &r, const char *function, GLsizei count, GLenum type, DrawIndices &indices,
                      const DrawInstances &instances, GLint base_vertex)
{
    if (!indices.copy(static_cast<size_t>(index_bytes(count, type)))) {
        r.memory = true;
        return false;
    }
    int64_t low = kNone, high = -1;
    if (count <= 0 || instances.count <= 0 || !indices_range(count, type, indices.data(), low, high) || high < 0)
        return true;
    return kept_arrays_fit(r, function, low + base_vertex, high + base_vertex, false, instances);
}

bool draw_index_lists_fit(DrawRefusal &r, const char *function, const GLsizei *count, GLenum type,
                          DrawIndexLists &lists, GLsizei primcount)
{
    if (!lists.copy(count, type, primcount)) {
        r.memory = true;
        return false;
    }
    const void *const *indices = lists.data();
    int64_t low = kNone, high = -1;
    for (GLsizei i = 0; count && indices && i < primcount; i++)
        if (count[i] > 0 && !indices_range(count[i], type, indices[i], low, high))
            return true;
    return high < 0 || kept_arrays_fit(r, function, low, high, false);
}

bool draw_ranges_fit(DrawRefusal &r, const char *function, const GLint *first, const GLsizei *count, GLsizei primcount)
{
    int64_t low = kNone, high = -1;
    for (GLsizei i = 0; first && count && i < primcount; i++) {
        if (count[i] <= 0)
            continue;
        low = first[i] < low ? first[i] : low;
        const int64_t last = int64_t(first[i]) + count[i] - 1;
        high = last > high ? last : high;
    }
    return high < 0 || kept_arrays_fit(r, function, low, high, false);
}
