// Functions that do nothing, kept in their own unit so that no caller can
// inline them: the floors call them through exported pointers exactly as the
// GL natives call the driver through their dispatch entries.
#include "bench_native.h"

extern "C" {

__attribute__((noinline)) void bench_empty3f(float, float, float) {}
__attribute__((noinline)) void bench_empty4f(float, float, float, float) {}
__attribute__((noinline)) void bench_empty_iv(int, int *) {}
__attribute__((noinline)) void bench_empty_fv(int, int, const float *) {}

BENCH_EXPORT void (*bench_ptr3f)(float, float, float) = bench_empty3f;
BENCH_EXPORT void (*bench_ptr4f)(float, float, float, float) = bench_empty4f;
BENCH_EXPORT void (*bench_ptr_iv)(int, int *) = bench_empty_iv;
BENCH_EXPORT void (*bench_ptr_fv)(int, int, const float *) = bench_empty_fv;

}
