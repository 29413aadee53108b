// Each tessellator owns an arena: blocks are cut from large chunks, each
// block preceded by its size, and the whole arena goes at once. The map from
// tessellator to arena is process-wide and locked; the thread that drives a
// tessellator reaches its arena through a thread-local cache, which any
// removal from the map invalidates.
#include "glu/tess_memory.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

struct alignas(8) Chunk {
    Chunk *next;
    size_t capacity;  // bytes of data
    size_t used;
    unsigned char *data() { return reinterpret_cast<unsigned char *>(this + 1); }
};
static_assert(sizeof(Chunk) % 8 == 0, "blocks stay 8-byte aligned");

// The block's size. Blocks are 8-byte aligned, enough for any Java element
// type: a vertex's location and data blocks of three doubles share one
// cache line, which the vertex callback's copy reaches once.
const size_t kHeader = 8;
const size_t kFirstChunk = 64 * 1024;
const size_t kLargestChunk = 8 * 1024 * 1024;

}  // namespace

struct TessArena {
    Chunk *chunks = nullptr;              // newest first
    const TessBlocks *retired = nullptr;  // a finished polygon's blocks GLU may still report on
};

struct TessBlocks {
    Chunk *chunks;
};

namespace {

std::mutex lock;
// Keyed by tessellator; the null key holds outputs made outside any call
// of ours (other native code driving GLU with the trampolines).
std::unordered_map<GLUtesselator *, TessArena *> *arenas;
std::atomic<unsigned long> removals;
std::atomic<size_t> live_chunks;

}  // namespace

// What the thread's native calls reach on every vertex, in one place: one
// lookup of the thread's storage per use.
struct TessThread {
    GLUtesselator *cached_tess;
    TessArena *cached_arena;
    unsigned long cached_removals;
    TessArena *current;  // the arena of the running GLU call
    bool in_call;
};

namespace {

thread_local TessThread state;

// One released chunk per thread, reused by the next polygon: no page faults
// and no trips to the allocator for a tessellator used frame after frame.
struct Spare {
    Chunk *chunk = nullptr;
    ~Spare() { free(chunk); }
};
thread_local Spare spare;

size_t round8(size_t n)
{
    return (n + 7) & ~static_cast<size_t>(7);
}

Chunk *new_chunk(size_t at_least, size_t previous)
{
    size_t capacity = previous ? previous * 2 : kFirstChunk;
    if (capacity > kLargestChunk)
        capacity = kLargestChunk;
    if (capacity < at_least)
        capacity = at_least;
    Chunk *c = spare.chunk;
    if (c && c->capacity >= capacity) {
        spare.chunk = nullptr;
    } else {
        c = static_cast<Chunk *>(malloc(sizeof(Chunk) + capacity));
        if (!c)
            return nullptr;
        c->capacity = capacity;
    }
    live_chunks.fetch_add(1, std::memory_order_relaxed);
    c->next = nullptr;
    c->used = 0;
    return c;
}

void free_chunks(Chunk *c)
{
    while (c) {
        Chunk *next = c->next;
        live_chunks.fetch_sub(1, std::memory_order_relaxed);
        if (!spare.chunk || spare.chunk->capacity < c->capacity) {
            free(spare.chunk);
            spare.chunk = c;
        } else {
            free(c);
        }
        c = next;
    }
}

// A block of at least `bytes` that starts with src_bytes from src (NULL:
// none) and is zero past them.
void *take(TessArena *a, size_t bytes, const void *src, size_t src_bytes)
{
    size_t need = kHeader + round8(bytes > 0 ? bytes : 1);
    Chunk *c = a->chunks;
    if (!c || c->capacity - c->used < need) {
        Chunk *fresh = new_chunk(need, c ? c->capacity : 0);
        if (!fresh)
            return nullptr;
        fresh->next = c;
        a->chunks = c = fresh;
    }
    unsigned char *h = c->data() + c->used;
    c->used += need;
    memcpy(h, &bytes, sizeof bytes);
    size_t copied = src ? src_bytes : 0;
    if (copied)
        memcpy(h + kHeader, src, copied);
    memset(h + kHeader + copied, 0, need - kHeader - copied);
    return h + kHeader;
}

size_t size_in(Chunk *c, const void *p)
{
    const unsigned char *q = static_cast<const unsigned char *>(p);
    for (; c; c = c->next) {
        const unsigned char *d = c->data();
        if (q >= d + kHeader && q < d + c->used) {
            size_t bytes;
            memcpy(&bytes, q - kHeader, sizeof bytes);
            return bytes;
        }
    }
    return static_cast<size_t>(-1);
}

// The arena of a tessellator, made on first use; NULL when out of memory.
TessArena *arena_of(TessThread &ts, GLUtesselator *tess)
{
    if (ts.cached_arena && ts.cached_tess == tess && ts.cached_removals == removals.load(std::memory_order_acquire))
        return ts.cached_arena;
    std::lock_guard<std::mutex> hold(lock);
    if (!arenas)
        arenas = new std::unordered_map<GLUtesselator *, TessArena *>();
    TessArena *&a = (*arenas)[tess];
    if (!a)
        a = new TessArena();
    if (tess) {  // the orphans' arena is shared between threads: always under the lock
        ts.cached_tess = tess;
        ts.cached_arena = a;
        ts.cached_removals = removals.load(std::memory_order_acquire);
    }
    return a;
}

TessArena *find_locked(GLUtesselator *tess)
{
    if (!arenas)
        return nullptr;
    auto it = arenas->find(tess);
    return it == arenas->end() ? nullptr : it->second;
}

// Takes the arena out of the map; the caller frees it.
TessArena *remove_arena(GLUtesselator *tess)
{
    std::lock_guard<std::mutex> hold(lock);
    if (!arenas)
        return nullptr;
    auto it = arenas->find(tess);
    if (it == arenas->end())
        return nullptr;
    TessArena *a = it->second;
    arenas->erase(it);
    removals.fetch_add(1, std::memory_order_release);
    return a;
}

}  // namespace

void *tess_keep_output(size_t bytes)
{
    TessThread &ts = state;
    if (ts.in_call && ts.current)
        return take(ts.current, bytes, nullptr, 0);
    TessArena *a = arena_of(ts, nullptr);
    std::lock_guard<std::mutex> hold(lock);
    return take(a, bytes, nullptr, 0);
}

void tess_end(GLUtesselator *tess)
{
    if (tess) {
        TessArena *a = remove_arena(tess);
        if (a) {
            free_chunks(a->chunks);
            delete a;
        }
    }
    if (!state.in_call) {
        std::lock_guard<std::mutex> hold(lock);
        if (TessArena *orphans = find_locked(nullptr)) {
            free_chunks(orphans->chunks);
            orphans->chunks = nullptr;
        }
    }
}

TessBlocks *tess_take(GLUtesselator *tess)
{
    TessArena *a = arena_of(state, tess);
    if (!a || !a->chunks)
        return nullptr;
    TessBlocks *b = new TessBlocks{a->chunks};
    a->chunks = nullptr;
    a->retired = b;
    return b;
}

void tess_release(TessBlocks *b)
{
    if (!b)
        return;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (arenas)
            for (auto &e : *arenas)
                if (e.second->retired == b)
                    e.second->retired = nullptr;
    }
    free_chunks(b->chunks);
    delete b;
}

size_t tess_blocks_size(const TessBlocks *b, const void *p)
{
    return b && p ? size_in(b->chunks, p) : static_cast<size_t>(-1);
}

size_t tess_block_size(const void *p)
{
    if (!p)
        return static_cast<size_t>(-1);
    TessThread &ts = state;
    if (ts.in_call && ts.current) {
        size_t n = size_in(ts.current->chunks, p);
        if (n == static_cast<size_t>(-1) && ts.current->retired)
            n = size_in(ts.current->retired->chunks, p);
        return n;
    }
    std::lock_guard<std::mutex> hold(lock);
    TessArena *orphans = find_locked(nullptr);
    return orphans ? size_in(orphans->chunks, p) : static_cast<size_t>(-1);
}

TessCall::TessCall(GLUtesselator *tess) : thread_(&state)
{
    TessThread &ts = *thread_;
    previous_ = ts.in_call ? ts.current : nullptr;
    previous_in_ = ts.in_call;
    ts.current = tess ? arena_of(ts, tess) : nullptr;
    ts.in_call = ts.current != nullptr;
}

void *TessCall::keep(size_t bytes)
{
    TessThread &ts = *thread_;
    return ts.in_call ? take(ts.current, bytes, nullptr, 0) : nullptr;
}

TessCall::~TessCall()
{
    TessThread &ts = *thread_;
    ts.current = previous_;
    ts.in_call = previous_in_;
}

size_t tess_live_chunks()
{
    return live_chunks.load(std::memory_order_relaxed);
}
