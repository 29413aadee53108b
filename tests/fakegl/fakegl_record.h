// Recording support of the fake GL library: the call log and the results.
#pragma once

#include <stdint.h>
#include <string.h>

#include <type_traits>

#include "loader/gltypes.h"

#define FAKE_EXPORT __attribute__((visibility("default")))

struct FakeEntry {
    const char *name;
    void *function;
};
extern const FakeEntry fake_entries[];
extern const int fake_entry_count;

#define FAKE_MAX_ARGS 16
struct FakeCall {
    const char *name;
    int nargs;
    uint64_t args[FAKE_MAX_ARGS];
};

void fake_record(int entry, const uint64_t *args, int nargs);
uint64_t fake_result_bits(int entry);
void *fake_wgl_lookup(const char *name);

// The raw bits of an argument, zero-extended from its own width.
template <typename T>
uint64_t fake_bits(T v)
{
    if constexpr (std::is_pointer<T>::value) {
        return reinterpret_cast<uintptr_t>(v);
    } else {
        uint64_t bits = 0;
        memcpy(&bits, &v, sizeof v);
        return bits;
    }
}

template <typename T>
T fake_result(int entry)
{
    uint64_t bits = fake_result_bits(entry);
    if constexpr (std::is_pointer<T>::value) {
        return reinterpret_cast<T>(static_cast<uintptr_t>(bits));
    } else {
        T v;
        memcpy(&v, &bits, sizeof v);
        return v;
    }
}

// The control interface that tests reach with dlsym.
extern "C" {
FAKE_EXPORT void fakegl_reset(void);
FAKE_EXPORT int fakegl_call_count(void);
FAKE_EXPORT const FakeCall *fakegl_call(int index);
FAKE_EXPORT int fakegl_set_result(const char *name, uint64_t bits);
FAKE_EXPORT void fakegl_answer_wgl(int on);
}
