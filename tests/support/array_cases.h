// The generated length test's driver: one GL array native called with each
// checked array one element short and with exact lengths, the GL state the
// size rules read answered by stubs instead of the fake.
#pragma once

#include <jni.h>

#include <initializer_list>
#include <string>

struct ArraySpec {
    const char *name;
    char letter;      // Java element type: B D F I J S Z
    int depth;        // 2 for an array of arrays
    long long need;   // elements (bytes when `bytes`); -1 for an array not checked
    bool bytes;       // untyped data, counted in bytes
};

// The stubs answer from generator/lengths_cases.py's table (written into
// support/generated/length_stubs.h), which the expected sizes come from.
// `self` names a state query under test, which the fake answers instead.
void check_lengths(const char *function, const char *self, std::initializer_list<ArraySpec> arrays,
                   void (*call)(JNIEnv *env, jarray *arrays));

// A Java array of n elements of a type letter (B D F I J S Z).
jarray new_array(JNIEnv *env, char letter, jsize n);
// The pending exception's message, cleared; "(no exception)" without one and
// "(another exception)" for one not of the class (slash form).
std::string exception_message(JNIEnv *env, const char *klass);
