// The rendering context current on the calling thread.
#pragma once

// Null when none is current, and before the WGL table is filled.
void *current_gl_context();
