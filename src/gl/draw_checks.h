// Draws from kept vertex arrays stay inside them: a draw whose vertices
// would be read past the copy of an enabled kept array, or past the extent
// of a direct buffer GL holds, is refused with an
// ArrayIndexOutOfBoundsException before GL is called.  Until some context
// keeps an array a draw pays one load of shared memory, and then the
// lookup of its context's record.  The checks run while
// index arrays are pinned, so they only describe a refusal; the native
// throws it once the pins are released.
#pragma once

#include <jni.h>
#include <stdint.h>
#include <stdlib.h>

#include "gl/deferred.h"
#include "gl/vertex_layouts.h"
#include "platform/gltypes.h"

// Why a draw was refused: a vertex below 0, an array too short, or no
// memory for the copy of its indices.
struct DrawRefusal {
    const char *function = nullptr;
    const char *array = nullptr;  // null for a negative vertex
    int64_t index = -1;           // an indexed array's index, else -1
    int64_t need = 0, has = 0, vertex = 0;
    bool memory = false;
};

// The indices GL reads are the ones the check read: with arrays kept, a
// copy of the pinned ones (another thread may change the Java array between
// the check and GL's read), else the pinned ones themselves, unchecked.
class DrawIndices {
public:
    explicit DrawIndices(const void *pinned) : data_(pinned) {}
    DrawIndices(const DrawIndices &) = delete;
    DrawIndices &operator=(const DrawIndices &) = delete;
    ~DrawIndices() { free(copy_); }
    // Their first `bytes` in native storage instead; false without memory.
    bool copy(size_t bytes);
    const void *data() const { return data_; }

private:
    const void *data_;
    void *copy_ = nullptr;
};

// The same for lists of indices: one block, a table of the lists' copies
// followed by the lists.
class DrawIndexLists {
public:
    explicit DrawIndexLists(const void *const *pinned) : data_(pinned) {}
    DrawIndexLists(const DrawIndexLists &) = delete;
    DrawIndexLists &operator=(const DrawIndexLists &) = delete;
    ~DrawIndexLists() { free(copy_); }
    // The first count[i] indices of each of the `primcount` lists; false
    // without memory.
    bool copy(const GLsizei *count, GLenum type, GLsizei primcount);
    const void *const *data() const { return data_; }

private:
    const void *const *data_;
    void *copy_ = nullptr;
};

// The same for the first and count lists of a multi-draw of ranges.
class DrawRanges {
public:
    DrawRanges(const GLint *first, const GLsizei *count) : first_(first), count_(count) {}
    DrawRanges(const DrawRanges &) = delete;
    DrawRanges &operator=(const DrawRanges &) = delete;
    ~DrawRanges() { free(copy_); }
    // Their first `primcount` elements; false without memory.
    bool copy(GLsizei primcount);
    const GLint *first() const { return first_; }
    const GLsizei *count() const { return count_; }

private:
    const GLint *first_;
    const GLsizei *count_;
    void *copy_ = nullptr;
};

// Throws the refusal's exception; false.
bool refuse_draw(JNIEnv *env, const DrawRefusal &r);

// The instances a draw makes: `count` of them from `base`.  A generic
// attribute with divisor d > 0 is read at elements base to
// base + (count - 1) / d instead of at the draw's vertices.
struct DrawInstances {
    int64_t count = 1, base = 0;
};

inline DrawInstances draw_instances(GLsizei count, GLuint base)
{
    DrawInstances i;
    i.count = count;
    i.base = base;
    return i;
}

// After a call that may have set a divisor: from then on the checks ask GL
// for the divisors of kept generic attributes in this context (a context
// without instanced arrays would raise an error for the query).
void draw_divisors_set();

// Vertices first..last of `instances` read from every enabled kept array
// (every kept one when `any`, for glArrayElement: between glBegin and glEnd
// GL answers no queries); false, with the refusal, when one is too short.
bool kept_arrays_fit(DrawRefusal &r, const char *function, int64_t first, int64_t last, bool any,
                     const DrawInstances &instances = DrawInstances());

// The vertices a draw of indices reads are the indices plus `base_vertex`.
bool draw_indices_fit(DrawRefusal &r, const char *function, GLsizei count, GLenum type, DrawIndices &indices,
                      const DrawInstances &instances, GLint base_vertex);
bool draw_index_lists_fit(DrawRefusal &r, const char *function, const GLsizei *count, GLenum type,
                          DrawIndexLists &indices, GLsizei primcount);
bool draw_ranges_fit(DrawRefusal &r, const char *function, const GLint *first, const GLsizei *count,
                     GLsizei primcount);
bool draw_range_lists_fit(DrawRefusal &r, const char *function, DrawRanges &ranges, GLsizei primcount);

// A multimode draw whose prototype in the catalogue has one mode where GL
// reads an array of modes with their stride (glMultiModeDrawArraysIBM):
// GL gets native storage holding the one mode, stride 0, so that every
// primitive reads it.
template <typename F>
void draw_one_mode(F fn, GLenum mode, const GLint *first, const GLsizei *count, GLsizei primcount, GLint)
{
    const GLenum modes[1] = {mode};
    // Through void (*)(void), the type GCC takes as any function's.
    typedef void(GLAPIENTRY * Modes)(const GLenum *, const GLint *, const GLsizei *, GLsizei, GLint);
    reinterpret_cast<Modes>(reinterpret_cast<void (*)(void)>(fn))(modes, first, count, primcount, 0);
}

inline bool arrays_kept()
{
    return deferred_arrays_seen.load(std::memory_order_relaxed);
}

// The checks of the draws, by their arguments as GL gets them.
inline bool draw_element(DrawRefusal &r, const char *function, GLint i)
{
    return !arrays_kept() || kept_arrays_fit(r, function, i, i, true);
}

inline bool draw_range(DrawRefusal &r, const char *function, GLint first, GLsizei count,
                       const DrawInstances &instances = DrawInstances())
{
    return !arrays_kept() || count <= 0 || instances.count <= 0 ||
           kept_arrays_fit(r, function, first, int64_t(first) + count - 1, false, instances);
}

inline bool draw_ranges(DrawRefusal &r, const char *function, const GLint *first, const GLsizei *count,
                        GLsizei primcount)
{
    return !arrays_kept() || draw_ranges_fit(r, function, first, count, primcount);
}

// Lists GL reads where they are (pinned or in a direct buffer): GL gets the
// copy the check read.
inline bool draw_ranges(DrawRefusal &r, const char *function, DrawRanges &ranges, GLsizei primcount)
{
    return !arrays_kept() || draw_range_lists_fit(r, function, ranges, primcount);
}

inline bool draw_indices(DrawRefusal &r, const char *function, GLsizei count, GLenum type, DrawIndices &indices,
                         const DrawInstances &instances = DrawInstances(), GLint base_vertex = 0)
{
    return !arrays_kept() || draw_indices_fit(r, function, count, type, indices, instances, base_vertex);
}

inline bool draw_index_lists(DrawRefusal &r, const char *function, const GLsizei *count, GLenum type,
                             DrawIndexLists &indices, GLsizei primcount)
{
    return !arrays_kept() || draw_index_lists_fit(r, function, count, type, indices, primcount);
}

// A draw whose vertices the library cannot tell (indices or commands in a
// buffer object, transform feedback): refused while an enabled client
// array is a native copy of the library's or a direct buffer GL holds,
// which GL could read past.
bool draw_unknown(DrawRefusal &r, const char *function);
