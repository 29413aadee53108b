// The bench-only native library: JNI floors, an EGL context for the Java side
// and the C reference loops against libGL and libGLU.
#pragma once

#include <time.h>

#define BENCH_EXPORT __attribute__((visibility("default")))

// The loops' clock.
inline long long now_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

extern "C" {
void bench_empty3f(float, float, float);
void bench_empty4f(float, float, float, float);
void bench_empty_iv(int, int *);
void bench_empty_fv(int, int, const float *);

// Exported, so that the compiler reaches them through the GOT as the GL
// natives reach their disp__ entries.
extern void (*bench_ptr3f)(float, float, float);
extern void (*bench_ptr4f)(float, float, float, float);
extern void (*bench_ptr_iv)(int, int *);
extern void (*bench_ptr_fv)(int, int, const float *);
}
