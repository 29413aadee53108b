// Temporary files handed to Java as stream handles, and the registry of the
// handles that are live. Only a handle made by tmpfileCreate and not yet
// closed reaches the C library.
#pragma once

#include <stdint.h>
#include <stdio.h>

// A new temporary file and its handle; 0 when none could be made.
int64_t tmpfile_open_handle();
// Closes a live handle: 0 on success, EOF on an fclose error, -1 (nothing
// called) for a handle that is not live.
int tmpfile_close_handle(int64_t handle);

// Runs `fn(stream, ctx)` with the stream of a live handle, holding the
// registry so that no other thread closes it meanwhile. Returns false, without
// calling fn, for any other handle.
bool tmpfile_with_stream(int64_t handle, void (*fn)(FILE *, void *), void *ctx);

// Number of live handles (for tests).
int tmpfile_live_count();
// Closes every live handle.
void tmpfile_close_all();
