#include "glu/tess_memory.h"

#include <stdlib.h>
#include <string.h>

#include <unordered_map>
#include <vector>

struct TessBlocks {
    std::vector<void *> blocks;
};

namespace {

// Keyed by tessellator; the null key holds outputs made outside any call
// of ours (other native code driving GLU with the trampolines).
std::unordered_map<GLUtesselator *, TessBlocks> *owners;
std::unordered_map<const void *, size_t> *sizes;
thread_local GLUtesselator *current;
thread_local bool in_call;

void ensure()
{
    if (!owners) {
        owners = new std::unordered_map<GLUtesselator *, TessBlocks>();
        sizes = new std::unordered_map<const void *, size_t>();
    }
}

void *keep(GLUtesselator *tess, size_t bytes)
{
    ensure();
    void *p = calloc(bytes > 0 ? bytes : 1, 1);
    if (!p)
        return nullptr;
    (*owners)[tess].blocks.push_back(p);
    (*sizes)[p] = bytes;
    return p;
}

void release_list(std::vector<void *> &blocks)
{
    for (void *p : blocks) {
        sizes->erase(p);
        free(p);
    }
    blocks.clear();
}

}  // namespace

void *tess_keep(GLUtesselator *tess, const void *src, size_t bytes, size_t min_bytes)
{
    void *p = keep(tess, bytes > min_bytes ? bytes : min_bytes);
    if (p && src && bytes)
        memcpy(p, src, bytes);
    return p;
}

void *tess_keep_output(size_t bytes)
{
    return keep(in_call ? current : nullptr, bytes);
}

void tess_end(GLUtesselator *tess)
{
    if (!owners)
        return;
    auto it = owners->find(tess);
    if (it != owners->end()) {
        release_list(it->second.blocks);
        owners->erase(it);
    }
    auto orphans = owners->find(nullptr);
    if (orphans != owners->end() && !in_call) {
        release_list(orphans->second.blocks);
        owners->erase(orphans);
    }
}

TessBlocks *tess_take(GLUtesselator *tess)
{
    if (!owners)
        return nullptr;
    auto it = owners->find(tess);
    if (it == owners->end())
        return nullptr;
    TessBlocks *b = new TessBlocks(std::move(it->second));
    owners->erase(it);
    return b;
}

void tess_release(TessBlocks *b)
{
    if (!b)
        return;
    release_list(b->blocks);
    delete b;
}

size_t tess_block_size(const void *p)
{
    if (!sizes || !p)
        return static_cast<size_t>(-1);
    auto it = sizes->find(p);
    return it == sizes->end() ? static_cast<size_t>(-1) : it->second;
}

TessCall::TessCall(GLUtesselator *tess) : previous_(in_call ? current : nullptr)
{
    current = tess;
    in_call = true;
}

TessCall::~TessCall()
{
    current = previous_;
    in_call = previous_ != nullptr;
}

size_t tess_live_blocks()
{
    return sizes ? sizes->size() : 0;
}
