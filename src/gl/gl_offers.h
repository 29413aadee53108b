// What the current context offers.
#pragma once

// Whether it has GL major.minor or the extension (99 for major: the
// extension only).
bool gl_offers(int major, int minor, const char *extension);
