// A handle is a serial number above a slot index. Serial numbers only grow,
// so no handle is ever made twice; the slots are reused. Lookups read the
// slots without the lock: chunks of slots are allocated once and never move,
// and a slot's handle is checked again after its object was read, so a
// lookup racing with an end or a reuse of the slot gives null, never the
// object of another handle.
#include "jni/handle_registry.h"

#include "jni/args/arg_refuse.h"

#include <atomic>
#include <mutex>
#include <new>
#include <vector>

namespace {
const int kSlotBits = 20;
const uint32_t kSlots = uint32_t(1) << kSlotBits;
const uint32_t kChunkSlots = 1024;
const uint32_t kChunks = kSlots / kChunkSlots;
// The long stays positive.
const uint64_t kLastSerial = (uint64_t(1) << (63 - kSlotBits)) - 1;

struct Slot {
    std::atomic<int64_t> handle;  // 0 while the slot is free
    std::atomic<int> kind;
    std::atomic<void *> object;
};

std::atomic<Slot *> chunks[kChunks];

std::mutex lock;  // taken by handle_new and handle_end only
uint32_t slots_made;
std::vector<uint32_t> free_slots;
uint64_t last_serial;
int counts[HANDLE_KIND_END];

Slot *slot_of(int64_t handle)
{
    if (handle <= 0)
        return nullptr;
    uint32_t index = uint32_t(uint64_t(handle) & (kSlots - 1));
    Slot *chunk = chunks[index / kChunkSlots].load(std::memory_order_acquire);
    return chunk ? &chunk[index % kChunkSlots] : nullptr;
}

bool known(HandleKind kind)
{
    return kind > 0 && kind < HANDLE_KIND_END;
}
}  // namespace

int64_t handle_new(HandleKind kind, void *object)
{
    if (!known(kind) || !object)
        return 0;
    std::lock_guard<std::mutex> guard(lock);
    if (last_serial == kLastSerial)
        return 0;
    uint32_t index;
    if (!free_slots.empty()) {
        index = free_slots.back();
        free_slots.pop_back();
    } else {
        if (slots_made == kSlots)
            return 0;
        index = slots_made;
        std::atomic<Slot *> &chunk = chunks[index / kChunkSlots];
        if (!chunk.load(std::memory_order_relaxed)) {
            Slot *fresh = new (std::nothrow) Slot[kChunkSlots]();
            if (!fresh)
                return 0;
            chunk.store(fresh, std::memory_order_release);
        }
        slots_made++;
    }
    Slot *s = &chunks[index / kChunkSlots].load(std::memory_order_relaxed)[index % kChunkSlots];
    int64_t handle = int64_t((++last_serial << kSlotBits) | index);
    s->kind.store(kind, std::memory_order_release);
    s->object.store(object, std::memory_order_release);
    s->handle.store(handle, std::memory_order_release);
    counts[kind]++;
    return handle;
}

void *handle_object(int64_t handle, HandleKind kind)
{
    Slot *s = slot_of(handle);
    if (!s || s->handle.load(std::memory_order_acquire) != handle)
        return nullptr;
    int k = s->kind.load(std::memory_order_acquire);
    void *object = s->object.load(std::memory_order_acquire);
    // An end or a reuse of the slot since the first look changed the handle.
    if (s->handle.load(std::memory_order_acquire) != handle || k != kind)
        return nullptr;
    return object;
}

void *handle_end(int64_t handle, HandleKind kind)
{
    std::lock_guard<std::mutex> guard(lock);
    Slot *s = slot_of(handle);
    if (!s || s->handle.load(std::memory_order_relaxed) != handle || s->kind.load(std::memory_order_relaxed) != kind)
        return nullptr;
    s->handle.store(0, std::memory_order_release);
    void *object = s->object.load(std::memory_order_relaxed);
    free_slots.push_back(uint32_t(uint64_t(handle) & (kSlots - 1)));
    counts[kind]--;
    return object;
}

void handle_end_all(HandleKind kind, void (*fn)(void *))
{
    std::vector<void *> objects;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (uint32_t index = 0; index < slots_made; index++) {
            Slot *s = &chunks[index / kChunkSlots].load(std::memory_order_relaxed)[index % kChunkSlots];
            if (!s->handle.load(std::memory_order_relaxed) || s->kind.load(std::memory_order_relaxed) != kind)
                continue;
            s->handle.store(0, std::memory_order_release);
            objects.push_back(s->object.load(std::memory_order_relaxed));
            free_slots.push_back(index);
            counts[kind]--;
        }
    }
    for (void *object : objects)
        fn(object);
}

int handle_count(HandleKind kind)
{
    std::lock_guard<std::mutex> guard(lock);
    return known(kind) ? counts[kind] : 0;
}

const char *handle_kind_name(HandleKind kind)
{
    switch (kind) {
    case HANDLE_STREAM: return "temporary file";
    case HANDLE_JAWT_HOLDER: return "drawing-surface holder";
    case HANDLE_TESSELLATOR: return "tessellator";
    case HANDLE_QUADRIC: return "quadric";
    case HANDLE_NURBS: return "NURBS renderer";
    default: return "object";
    }
}

void *handle_arg(JNIEnv *env, jlong handle, HandleKind kind, const char *native)
{
    void *object = handle_object(handle, kind);
    arg_pass(env, native, check_handle(object != nullptr, handle, handle_kind_name(kind)));
    return object;
}
