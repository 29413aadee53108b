// How GL reads the vertex arrays the library keeps: GL's queries for each
// kind of array, and the layouts they or the pointer's arguments give.
#pragma once

#include <stdint.h>

#include "gl/context_state.h"
#include "platform/gltypes.h"

// GL's queries for one kind of vertex array; size 0 where the component
// count is fixed (`components`), type 0 where the type is.
struct ArrayQueries {
    DeferredSlot slot;
    const char *name;
    GLenum enabled, pointer, size, type, stride;
    int components;
    int64_t fixed_type_bytes;
};

// Null for a slot that is not a vertex array.
const ArrayQueries *array_queries(DeferredSlot slot);

// GL's layout of the array of a slot (`index`: a generic attribute's),
// asked right after GL took it; none for the vendor arrays, which GL has no
// core query for.
ArrayLayout array_layout(DeferredSlot slot, GLuint index);
// The layout of an array from the arguments GL got it with: `components`
// of `type` every `stride` bytes (0: packed).  None for a type or count GL
// refuses.
ArrayLayout argument_layout(const void *at, GLint components, GLenum type, GLint stride);

// A generic attribute's integer state, 0 where GL has no query for it.
GLint attrib_integer(GLuint index, GLenum pname);
// An integer of GL's state, 0 for pname 0 or without the query.
GLint state_integer(GLenum pname);

// After a call that bound a vertex array object, in any context: from then
// on the checks ask GL which one is bound, where GL has them.  Stores only
// the first time, so that binds on many threads write nothing they share.
void draw_vertex_arrays_bound();

// The vertex array object bound now in the context of `s`: 0 until one was
// bound through the library, and where the context has none.
GLuint bound_vertex_array(ContextState *s);

// Forgets that a vertex array object was bound: the state the library is
// loaded in.
void vertex_layouts_reset();
