#include "gl/draw_checks.h"

#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include "gl/array_checks.h"
#include "gl/array_sizes.h"
#include "gl/kept_buffers.h"
#include "jni/jnitools.h"
#include "loader/generated/dispatch.h"
#include "loader/generated/gl46_dispatch.h"
#include "platform/gl_constants.h"

namespace {

// A generic attribute's divisor: 0 (per vertex) until a divisor was set
// through the library in this context.
GLuint attrib_divisor(const ContextState &s, GLuint index)
{
    if (!s.divisors_set)
        return 0;
    return static_cast<GLuint>(attrib_integer(index, GL_VERTEX_ATTRIB_ARRAY_DIVISOR));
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

bool refusal(DrawRefusal &r, const char *function, const char *array, int64_t need, int64_t has, int64_t vertex,
             int64_t index = -1)
{
    r.function = function;
    r.array = array;
    r.index = index;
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

bool DrawRanges::copy(GLsizei primcount)
{
    if (!first_ || !count_ || primcount <= 0)
        return true;
    const size_t n = static_cast<size_t>(primcount);
    GLint *c = static_cast<GLint *>(malloc(2 * n * sizeof(GLint)));
    if (!c)
        return false;
    memcpy(c, first_, n * sizeof(GLint));
    memcpy(c + n, count_, n * sizeof(GLsizei));
    copy_ = c;
    first_ = c;
    count_ = c + n;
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
    if (r.array && r.index >= 0) {
        char name[64];
        snprintf(name, sizeof name, "%s %" PRId64, r.array, r.index);
        return refuse_short(env, r.function, name, r.need, r.has, true);
    }
    if (r.array)
        return refuse_short(env, r.function, r.array, r.need, r.has, true);
    jnitoolsThrowByName(env, "java/lang/ArrayIndexOutOfBoundsException", "%s: vertex %" PRId64 " is below 0",
                        r.function, r.vertex);
    return false;
}

void draw_divisors_set()
{
    ContextState *s = context_state();
    if (s && !s->divisors_set)
        s->divisors_set = true;
}

namespace {
// The record of the current context when it keeps a vertex array (a copy
// or a held buffer), else null.
ContextState *kept_state()
{
    ContextState *s = context_state();
    return s && (s->vertex_arrays > 0 || !s->buffers.empty()) ? s : nullptr;
}

// The vertices of one draw, and what it asked GL.
struct Drawn {
    const char *function;
    int64_t first, last;
    bool any;
    DrawInstances instances;
    int64_t vertex_array = -1;  // asked once, if a generic attribute is kept
};

bool fits(ContextState *s, DrawRefusal &r, Drawn &d, const KeptArray &k)
{
    const ArrayQueries *q = array_queries(k.slot);
    // A generic attribute's pointer belongs to the bound vertex array
    // object: GL is asked now, but for glArrayElement.
    const bool generic = k.slot == DEFERRED_GENERIC && !d.any;
    if (generic && d.vertex_array < 0)
        d.vertex_array = bound_vertex_array(s);
    // Another vertex array object's array: GL does not read it now.
    if (generic && k.vertex_array != d.vertex_array)
        return true;
    const ArrayLayout l = generic ? array_layout(DEFERRED_GENERIC, k.index) : k.layout;
    // An empty array holds nothing to read: GL pointing at its end is
    // still inside it, and refused any vertex.
    if (!q || !l.at || l.at < k.data || l.at > k.data + k.bytes)
        return true;
    if (!d.any && !enabled(k, *q))
        return true;
    int64_t low = d.first, high = d.last;
    const GLuint divisor = generic ? attrib_divisor(*s, k.index) : 0;
    if (divisor) {
        if (d.instances.count <= 0)
            return true;
        low = d.instances.base;
        high = d.instances.base + (d.instances.count - 1) / divisor;
    }
    if (low < 0)
        return refusal(r, d.function, nullptr, 0, 0, low);
    const int64_t has = static_cast<int64_t>(k.bytes) - (l.at - k.data);
    const int64_t need = high * l.stride + l.element;
    if (need > has) {
        const bool indexed = k.slot == DEFERRED_GENERIC || k.slot == DEFERRED_ATTRIB;
        return refusal(r, d.function, q->name, need, has, 0, indexed ? int64_t(k.index) : -1);
    }
    return true;
}

bool fit(ContextState *s, DrawRefusal &r, const char *function, int64_t first, int64_t last, bool any,
         const DrawInstances &instances = DrawInstances())
{
    Drawn d = {function, first, last, any, instances};
    KeptArray k;
    for (const auto &held : s->arrays)
        if (deferred_kept_array(held.first, held.second, &k) && !fits(s, r, d, k))
            return false;
    for (const auto &held : s->buffers)
        if (!fits(s, r, d, kept_buffer_array(held.first, held.second)))
            return false;
    return true;
}

}  // namespace

bool kept_arrays_fit(DrawRefusal &r, const char *function, int64_t first, int64_t last, bool any,
                     const DrawInstances &instances)
{
    ContextState *s = kept_state();
    return !s || fit(s, r, function, first, last, any, instances);
}

bool draw_indices_fit(DrawRefusal &r, const char *function, GLsizei count, GLenum type, DrawIndices &indices,
                      const DrawInstances &instances, GLint base_vertex)
{
    ContextState *s = kept_state();
    if (!s)
        return true;
    if (!indices.copy(static_cast<size_t>(index_bytes(count, type)))) {
        r.memory = true;
        return false;
    }
    int64_t low = kNone, high = -1;
    if (count <= 0 || instances.count <= 0 || !indices_range(count, type, indices.data(), low, high) || high < 0)
        return true;
    return fit(s, r, function, low + base_vertex, high + base_vertex, false, instances);
}

bool draw_index_lists_fit(DrawRefusal &r, const char *function, const GLsizei *count, GLenum type,
                          DrawIndexLists &lists, GLsizei primcount)
{
    ContextState *s = kept_state();
    if (!s)
        return true;
    if (!lists.copy(count, type, primcount)) {
        r.memory = true;
        return false;
    }
    const void *const *indices = lists.data();
    int64_t low = kNone, high = -1;
    for (GLsizei i = 0; count && indices && i < primcount; i++)
        if (count[i] > 0 && !indices_range(count[i], type, indices[i], low, high))
            return true;
    return high < 0 || fit(s, r, function, low, high, false);
}

bool draw_range_lists_fit(DrawRefusal &r, const char *function, DrawRanges &ranges, GLsizei primcount)
{
    if (!kept_state())
        return true;
    if (!ranges.copy(primcount)) {
        r.memory = true;
        return false;
    }
    return draw_ranges_fit(r, function, ranges.first(), ranges.count(), primcount);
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

bool draw_unknown(DrawRefusal &r, const char *function)
{
    // Any vertex of any instance.
    return !arrays_kept() || kept_arrays_fit(r, function, 0, INT32_MAX, false, draw_instances(INT32_MAX, INT32_MAX));
}
