// Native copies of the vertex and polygon data that GLU keeps beyond the
// native call that handed it over, and the combine outputs, owned per
// tessellator until its tessellation has ended. Safe for threads that each
// drive their own tessellators.
#pragma once

#include <stddef.h>

#include "glu/callbacks.h"
#include "platform/gltypes.h"

// A zero-filled block for a combine output, owned by the tessellation that
// is running on this thread (see TessCall).
void *tess_keep_output(size_t bytes);

// Releases every block of the tessellator (at the end of its tessellation
// and when it is deleted).
void tess_end(GLUtesselator *tess);

// Blocks of the tessellator's finished or abandoned tessellation: taken out
// before a new polygon begins and released after GLU has let go of them.
struct TessBlocks;
TessBlocks *tess_take(GLUtesselator *tess);
void tess_release(TessBlocks *blocks);
// Size of a block among `blocks`; (size_t)-1 for memory that is not theirs.
size_t tess_blocks_size(const TessBlocks *blocks, const void *p);

// Size of a block of the tessellator whose GLU call runs on this thread (of
// the outputs made outside our calls when none runs); (size_t)-1 for memory
// that is not ours.
size_t tess_block_size(const void *p);

struct TessArena;
struct TessThread;

// Makes a tessellator the one that owns combine outputs on this thread for
// the duration of a GLU call, which is also a CallbackScope.
class TessCall {
public:
    explicit TessCall(GLUtesselator *tess);
    ~TessCall();
    // A zero-filled block of the tessellator's that lives until
    // tess_end(tess), for data GLU keeps; NULL when out of memory.
    void *keep(size_t bytes);
    TessCall(const TessCall &) = delete;
    TessCall &operator=(const TessCall &) = delete;

private:
    CallbackScope scope_;
    TessThread *thread_;
    TessArena *previous_;
    bool previous_in_;
};

// Number of chunks held by arenas and finished polygons (a thread's one
// spare chunk not counted), for tests.
size_t tess_live_chunks();
