// Helpers of the generated GL conformance test.
#pragma once

#include <stdint.h>
#include <string.h>

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "support/fake.h"

inline float bit_float(uint32_t bits)
{
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

inline double bit_double(uint64_t bits)
{
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

// The fake saw exactly one call since its reset: this one, with these bits.
inline void expect_last_call(const char *name, std::initializer_list<uint64_t> args)
{
    auto calls = fake().calls();
    fake().reset();
    ASSERT_EQ(calls.size(), 1u) << name;
    EXPECT_STREQ(calls[0].name, name);
    ASSERT_EQ(calls[0].nargs, static_cast<int>(args.size())) << name;
    int i = 0;
    for (uint64_t a : args) {
        EXPECT_EQ(calls[0].args[i], a) << name << " argument " << i;
        i++;
    }
}
