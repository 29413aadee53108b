#include "gl/offsets.h"

#include <atomic>

#include "gl/context_state.h"
#include "jni/jnitools.h"
#include "loader/generated/dispatch.h"
#include "platform/gl_constants.h"

namespace {
struct Binding {
    GLenum pname;
    const char *name;
};

const Binding kBindings[] = {
    {GL_ARRAY_BUFFER_BINDING, "GL_ARRAY_BUFFER_BINDING"},
    {GL_ELEMENT_ARRAY_BUFFER_BINDING, "GL_ELEMENT_ARRAY_BUFFER_BINDING"},
    {GL_DRAW_INDIRECT_BUFFER_BINDING, "GL_DRAW_INDIRECT_BUFFER_BINDING"},
    {GL_PIXEL_PACK_BUFFER_BINDING, "GL_PIXEL_PACK_BUFFER_BINDING"},
    {GL_PIXEL_UNPACK_BUFFER_BINDING, "GL_PIXEL_UNPACK_BUFFER_BINDING"},
    {GL_QUERY_BUFFER_BINDING, "GL_QUERY_BUFFER_BINDING"},
};
// Set once, when the first answer is kept: until then binds have nothing
// to forget.
std::atomic<bool> answers_kept{false};

static_assert(sizeof kBindings / sizeof kBindings[0] <= sizeof ContextState::bindings / sizeof(GLint),
              "a cached answer per binding");

// GL's answer for the binding: the name bound (0 for none), or false where
// the context does not know the binding (the error the query raised is
// taken back from GL).
bool ask(const Binding &b, GLint &bound)
{
    // GL leaves the answer as it was for a pname it does not know.
    const GLint kUnanswered = -1;
    bound = kUnanswered;
    if (disp__glGetIntegerv)
        disp__glGetIntegerv(b.pname, &bound);
    if (bound != kUnanswered)
        return true;
    if (!disp__glGetIntegerv)
        return false;
    // Unanswered, or a buffer named 0xFFFFFFFF: only GL's error tells.
    const GLenum error = disp__glGetError ? disp__glGetError() : GL_INVALID_ENUM;
    return error == GL_NO_ERROR;
}
}  // namespace

bool offset_target_bound(JNIEnv *env, OffsetTarget target, const char *function, const char *argument)
{
    const Binding &b = kBindings[target];
    const unsigned char bit = static_cast<unsigned char>(1u << target);
    ContextState *s = context_state();
    const bool cached = s && s->own_context;
    GLint bound = 0;
    bool known = true;
    if (cached && (s->bindings_known & bit)) {
        bound = s->bindings[target];
    } else {
        known = ask(b, bound);
        if (known && cached) {
            s->bindings[target] = bound;
            s->bindings_known |= bit;
            if (!answers_kept.load(std::memory_order_relaxed))
                answers_kept.store(true, std::memory_order_release);
        }
    }
    if (known && bound != 0)
        return true;
    const char *state = "java/lang/IllegalStateException";
    if (known)
        jnitoolsThrowByName(env, state, "%s: %s is an offset, but no buffer object is bound (%s is 0)", function,
                            argument, b.name);
    else
        jnitoolsThrowByName(env, state, "%s: %s is an offset, but the context has no %s", function, argument, b.name);
    return false;
}

void offset_bindings_changed()
{
    // A context moves between threads through make-current, which orders
    // this read after the store of the thread that kept an answer for it.
    if (!answers_kept.load(std::memory_order_acquire))
        return;
    if (ContextState *s = context_state())
        s->bindings_known = 0;
}

void offsets_reset()
{
    answers_kept.store(false, std::memory_order_relaxed);
}
