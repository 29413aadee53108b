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
static_assert(sizeof kBindings / sizeof kBindings[0] <= 8 * sizeof ContextState::bindings_known,
              "a bit per binding");

enum Answer {
    ANSWERED,  // the name bound, 0 for none
    ABSENT,    // the context has no such binding (GL_INVALID_ENUM, taken back from GL)
    SILENT,    // GL said nothing, not even an error: no context is current
    UNTOLD,    // GL refused the query otherwise (the error taken back): asked again next time
};

Answer ask(const Binding &b, GLint &bound)
{
    if (!disp__glGetIntegerv)
        return ABSENT;
    // GL leaves the answer as it was for a pname it does not know; a second
    // value tells a buffer named 0xFFFFFFFF from no answer.
    bound = -1;
    disp__glGetIntegerv(b.pname, &bound);
    if (bound != -1)
        return ANSWERED;
    bound = -2;
    disp__glGetIntegerv(b.pname, &bound);
    if (bound != -2)
        return ANSWERED;
    bound = 0;
    const GLenum error = disp__glGetError ? disp__glGetError() : GL_INVALID_ENUM;
    if (error == GL_NO_ERROR)
        return SILENT;
    return error == GL_INVALID_ENUM ? ABSENT : UNTOLD;
}

// The context's answer for the binding: kept in its record once asked
// (only GL made current by the library keeps answers: other contexts may
// change unseen).
Answer binding_of(ContextState *s, OffsetTarget target, GLint &bound)
{
    const unsigned char bit = static_cast<unsigned char>(1u << target);
    const bool cached = s && s->own_context;
    if (cached && (s->bindings_known & bit)) {
        bound = s->bindings[target];
        return (s->bindings_absent & bit) ? ABSENT : ANSWERED;
    }
    const Answer a = ask(kBindings[target], bound);
    if (cached && (a == ANSWERED || a == ABSENT)) {
        s->bindings[target] = bound;
        s->bindings_known |= bit;
        if (a == ABSENT)
            s->bindings_absent |= bit;
        else
            s->bindings_absent &= static_cast<unsigned char>(~bit);
        if (!answers_kept.load(std::memory_order_relaxed))
            answers_kept.store(true, std::memory_order_release);
    }
    return a;
}

const char *const kIllegalState = "java/lang/IllegalStateException";
}  // namespace

bool offset_target_bound(JNIEnv *env, OffsetTarget target, const char *function, const char *argument)
{
    GLint bound = 0;
    const Answer a = binding_of(context_state(), target, bound);
    // Without a context GL does nothing with the call either.
    if ((a == ANSWERED && bound != 0) || a == SILENT)
        return true;
    const char *name = kBindings[target].name;
    if (a == ANSWERED)
        jnitoolsThrowByName(env, kIllegalState, "%s: %s is an offset, but no buffer object is bound (%s is 0)",
                            function, argument, name);
    else
        jnitoolsThrowByName(env, kIllegalState, "%s: %s is an offset, but the context has no %s", function, argument,
                            name);
    return false;
}

bool null_target_bound(JNIEnv *env, OffsetTarget target, const char *function, const char *argument)
{
    GLint bound = 0;
    const Answer a = binding_of(context_state(), target, bound);
    if ((a == ANSWERED && bound != 0) || a == SILENT)
        return true;
    jnitoolsThrowByName(env, "java/lang/NullPointerException", "%s: %s is null and no buffer object is bound (%s)",
                        function, argument, kBindings[target].name);
    return false;
}

bool buffer_object_bound(JNIEnv *env, OffsetTarget target, const char *form, const char *function,
                         const char *argument)
{
    GLint bound = 0;
    if (binding_of(context_state(), target, bound) != ANSWERED || bound == 0)
        return false;
    jnitoolsThrowByName(env, kIllegalState, "%s: %s is %s, but %s is %u", function, argument, form,
                        kBindings[target].name, static_cast<unsigned>(bound));
    return true;
}

bool offset_binding(ContextState *s, OffsetTarget target, GLint *bound)
{
    return binding_of(s, target, *bound) == ANSWERED;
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
