#pragma once

// Sets every dispatch entry, wglGetProcAddress included, to null.
void dispatch_clear_all(void);
