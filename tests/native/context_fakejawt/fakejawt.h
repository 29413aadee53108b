// Control of the stand-in JAWT library.
#pragma once

#define FAKEJAWT_EXPORT __attribute__((visibility("default")))

struct FakeJawtCounts {
    int inits, gets, frees, locks, unlocks, infos, info_frees;
};

extern "C" {
// Types for the pointers a test gets from dlsym, so it need not link against the library.
typedef void (*FakeJawtConfigure)(int lock_result, int throws, int no_info);
typedef FakeJawtCounts (*FakeJawtCountsFn)(void);
}
