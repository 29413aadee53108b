// Queued callbacks of GLU's render pass delivered from Java: one call into
// Java runs a whole run of them, each with the registration the single
// path would find, its arrays filled from and copied back to the same
// native memory.
#pragma once

#include <jni.h>
#include <stddef.h>

#include "glu/callbacks.h"
#include "glu/tess_memory.h"

// A callback of GLU's render pass, as GLU made it.
struct RenderCall {
    int which;
    jint value;
    void *p0, *p1;
};

// What a render kind hands its Java method: an optional int (GLU's type or
// edge flag) first, then arrays over the native pointers, each with the
// registration's count of slot `slot0`/`slot1` (-1: none).
struct RenderKind {
    int which;
    int min_args;
    bool with_int;
    int slot0, slot1;
};
constexpr RenderKind kRenderKinds[] = {
    {100100, 0, true, -1, -1},  // GLU_TESS_BEGIN
    {100101, 1, false, 0, -1},  // GLU_TESS_VERTEX
    {100102, 0, false, -1, -1},  // GLU_TESS_END
    {100104, 0, true, -1, -1},  // GLU_TESS_EDGE_FLAG
    {100106, 2, true, 0, -1},  // GLU_TESS_BEGIN_DATA
    {100107, 2, false, 0, 1},  // GLU_TESS_VERTEX_DATA
    {100108, 1, false, 0, -1},  // GLU_TESS_END_DATA
    {100110, 2, true, 0, -1},  // GLU_TESS_EDGE_FLAG_DATA
};

// The calling thread's callback state, and where a callback's native
// blocks are: in the running call's arena, or among the blocks a
// TessRender holds for its queue.
struct Blocks {
    CallbackThread *ct;
    bool live;
    const TessBlocks *held;
    size_t size(const void *p) const { return live ? tess_block_size(p) : tess_blocks_size(held, p); }
};

// Delivers calls[0..n) from the first on, as many as can go in one call
// into Java; returns how many are done (delivered, or passed over as the
// single path would pass them), 0 when calls[0] is to take the single path.
size_t render_batch(const RenderCall *calls, size_t n, const Blocks &b);
