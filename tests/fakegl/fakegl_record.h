// Recording support of the fake GL library: the call log and the results.
#pragma once

#include <stdint.h>
#include <string.h>

#include <type_traits>

#include "platform/gltypes.h"

#define FAKE_EXPORT __attribute__((visibility("default")))

struct FakeEntry {
    const char *name;
    void *function;
};
extern const FakeEntry fake_entries[];
extern const int fake_entry_count;

#define FAKE_MAX_ARGS 24
#define FAKE_SNAPSHOT 8
struct FakeCall {
    const char *name;
    int nargs;
    uint64_t args[FAKE_MAX_ARGS];
    // The first bytes an input pointer pointed to (for a table of pointers:
    // its first entry's), with a bit per argument that has them.
    unsigned char bytes[FAKE_MAX_ARGS][FAKE_SNAPSHOT];
    unsigned bytes_mask;
};

void fake_record(int entry, const uint64_t *args, int nargs);
// On the call just recorded: keep what an input points to, or write the
// output pattern (byte j of argument k is 0xC0 + 8k + j) where an output
// points, one element of its type (8 bytes of untyped data); a pointer
// query receives 0xFA00 + entry.
void fake_snapshot(int arg, const void *p);
void fake_snapshot_table(int arg, const void *const *p);
void fake_fill(int arg, void *p, int bytes);
void fake_fill_query(int entry, void **p);
// glGetIntegerv's answer for a pname a test set (fakegl_set_integer); the
// buffer bindings answer 0 until a test sets or erases them.
void fake_answer_integer(GLenum pname, GLint *p);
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
// Whether the fake reads inputs and writes outputs through pointer arguments
// (on after a reset).
FAKE_EXPORT void fakegl_touch_pointers(int on);
// What glGetIntegerv writes for a pname, whether pointers are touched or
// not; a negative value forgets it (none after a reset).
FAKE_EXPORT void fakegl_set_integer(GLenum pname, int64_t value);
}
