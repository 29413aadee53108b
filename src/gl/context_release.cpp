#include "gl/context_release.h"

#include "gl/context_state.h"
#include "gl/debug_output.h"
#include "gl/deferred.h"
#include "gl/kept_buffers.h"
#include "gl/mappings.h"
#include "gl/offsets.h"
#include "gl/vertex_layouts.h"

namespace {
void release(JNIEnv *env, ContextState *s, bool written)
{
    deferred_release(env, *s, written);
    kept_buffers_release(env, *s);
    mappings_release(env, *s);
    debug_output_release(env, *s);
    delete s;
}
}  // namespace

void context_state_release(JNIEnv *env, void *context)
{
    if (ContextState *s = context_state_take(context))
        release(env, s, true);
}

void context_state_release_all(JNIEnv *env)
{
    while (ContextState *s = context_state_take_any())
        release(env, s, false);
    deferred_reset();
    vertex_layouts_reset();
    debug_output_reset();
    offsets_reset();
}
