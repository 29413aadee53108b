// Access to the recording fake GL library that the loader is pointed at.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "fakegl/fakegl_record.h"

struct Fake {
    void (*reset)(void);
    int (*call_count)(void);
    const FakeCall *(*call)(int);
    int (*set_result)(const char *, uint64_t);
    void (*answer_wgl)(int);

    std::vector<FakeCall> calls() const;
    // The calls of one function, in order.
    std::vector<FakeCall> calls_of(const std::string &name) const;
};

// The fake library's path; the loader finds it through the environment.
const char *fake_path();
// Opens the fake (the same handle the loader gets) and resets its log.
Fake &fake();
// Points GLTOOL_USE_GLLIB and GLTOOL_USE_GLULIB at the fake and fills the
// dispatch tables from it.
void fetch_from_fake();

// Names of the catalogue's entries of one table ("gl", "glu", "wgl"), in order.
std::vector<std::string> catalogue_names(const std::string &table);
