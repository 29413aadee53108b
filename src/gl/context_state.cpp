#include "gl/context_state.h"

#include <stdint.h>

#include <atomic>
#include <mutex>
#include <new>

#include "jni/current_context.h"

namespace {
// The records, and the lock taken as records come and go.
std::mutex records_lock;
std::map<void *, ContextState *> records;

// What a native reads to find its record without writing anything that
// other threads read: an index over `records` with open addressing,
// written only as records come and go.  A context it has no room for
// is found in `records` under the lock.
const size_t kIndex = 128;
void *const kEmpty = nullptr;                              // never used: a probe ends here
void *const kGone = reinterpret_cast<void *>(uintptr_t(1));  // a record taken: probes go on
struct Entry {
    std::atomic<void *> context{kEmpty};
    std::atomic<ContextState *> state{nullptr};
};
alignas(64) Entry index[kIndex];
// GL made current by other means than the library's (no WGL context) is
// per thread: its record goes by a key of the thread's own.
thread_local char no_context;

size_t slot_of(void *context)
{
    return size_t((uintptr_t(context) >> 4) * 0x9E3779B97F4A7C15ull >> 32) & (kIndex - 1);
}

ContextState *indexed(void *context)
{
    size_t i = slot_of(context);
    for (size_t n = 0; n < kIndex; n++, i = (i + 1) & (kIndex - 1)) {
        void *k = index[i].context.load(std::memory_order_acquire);
        if (k == context)
            return index[i].state.load(std::memory_order_acquire);
        if (k == kEmpty)
            break;
    }
    return nullptr;
}

// Under the lock.
void put_in_index(void *context, ContextState *s)
{
    size_t i = slot_of(context);
    for (size_t n = 0; n < kIndex; n++, i = (i + 1) & (kIndex - 1)) {
        void *k = index[i].context.load(std::memory_order_relaxed);
        if (k == kEmpty || k == kGone) {
            index[i].state.store(s, std::memory_order_relaxed);
            index[i].context.store(context, std::memory_order_release);
            return;
        }
    }
}

// Under the lock.
void take_from_index(void *context)
{
    size_t i = slot_of(context);
    for (size_t n = 0; n < kIndex; n++, i = (i + 1) & (kIndex - 1)) {
        void *k = index[i].context.load(std::memory_order_relaxed);
        if (k == context) {
            index[i].state.store(nullptr, std::memory_order_release);
            index[i].context.store(kGone, std::memory_order_release);
            break;
        }
        if (k == kEmpty)
            break;
    }
    // With no record left no probe can miss one: the index starts afresh.
    if (records.empty())
        for (Entry &e : index)
            e.context.store(kEmpty, std::memory_order_release);
}

ContextState *take(std::map<void *, ContextState *>::iterator it)
{
    ContextState *s = it->second;
    records.erase(it);
    take_from_index(s->context);
    return s;
}
}  // namespace

ContextState *context_state()
{
    void *context = current_gl_context();
    if (!context)
        context = &no_context;
    if (ContextState *s = indexed(context))
        return s;
    std::lock_guard<std::mutex> hold(records_lock);
    ContextState *&s = records[context];
    if (!s) {
        s = new (std::nothrow) ContextState;
        if (!s) {
            records.erase(context);
            return nullptr;
        }
        s->context = context;
        s->own_context = context != &no_context;
        put_in_index(context, s);
    }
    return s;
}

ContextState *context_state_of(void *context)
{
    std::lock_guard<std::mutex> hold(records_lock);
    auto it = records.find(context);
    return it != records.end() ? it->second : nullptr;
}

ContextState *context_state_take(void *context)
{
    std::lock_guard<std::mutex> hold(records_lock);
    auto it = records.find(context);
    return it != records.end() ? take(it) : nullptr;
}

ContextState *context_state_take_any()
{
    std::lock_guard<std::mutex> hold(records_lock);
    return records.empty() ? nullptr : take(records.begin());
}
