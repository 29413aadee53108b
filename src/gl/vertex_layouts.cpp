#include "gl/vertex_layouts.h"

#include <atomic>

#include "gl/gl_offers.h"
#include "loader/generated/dispatch.h"
#include "loader/generated/gl46_dispatch.h"
#include "platform/gl_constants.h"

namespace {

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

}  // namespace

const ArrayQueries *array_queries(DeferredSlot slot)
{
    for (const ArrayQueries &q : kQueries)
        if (q.slot == slot)
            return &q;
    return nullptr;
}

GLint attrib_integer(GLuint index, GLenum pname)
{
    GLint v = 0;
    if (gl46__glGetVertexAttribiv)
        gl46__glGetVertexAttribiv(index, pname, &v);
    return v;
}

GLint state_integer(GLenum pname)
{
    GLint v = 0;
    if (pname && disp__glGetIntegerv)
        disp__glGetIntegerv(pname, &v);
    return v;
}

ArrayLayout array_layout(DeferredSlot slot, GLuint index)
{
    if (slot == DEFERRED_GENERIC)
        return attrib_layout(index);
    ArrayLayout l;
    const ArrayQueries *q = array_queries(slot);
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

namespace {
std::atomic<bool> vertex_arrays_seen;
}  // namespace

void draw_vertex_arrays_bound()
{
    if (!vertex_arrays_seen.load(std::memory_order_relaxed))
        vertex_arrays_seen.store(true, std::memory_order_relaxed);
}

GLuint bound_vertex_array(ContextState *s)
{
    if (!s || !vertex_arrays_seen.load(std::memory_order_relaxed))
        return 0;
    if (s->vertex_array_objects < 0)
        s->vertex_array_objects = gl_offers(3, 0, "GL_ARB_vertex_array_object") ||
                                  gl_offers(99, 0, "GL_APPLE_vertex_array_object");
    return s->vertex_array_objects ? static_cast<GLuint>(state_integer(GL_VERTEX_ARRAY_BINDING)) : 0;
}

void vertex_layouts_reset()
{
    vertex_arrays_seen.store(false, std::memory_order_relaxed);
}
