// The pnames only extensions define: GL is asked whether the context
// advertises one of them for such a pname only (some drivers crash on a
// query of one they do not have).
#pragma once

#include <stdint.h>

// The extensions that define a pname no GL version has, null-terminated;
// null for any other pname (generated from the registry).
const char *const *pname_extensions(int64_t pname);

// Whether the current context may be asked for the pname.
bool pname_offered(int64_t pname);
