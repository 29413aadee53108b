/*
 * Asks GL which buffer object is bound to a target and turns the lack of one into a pending Java
 * exception. The target picks a row of a constant table, the query goes through the dispatch
 * table, and a preset value of -1 shows whether GL answered at all.
 */
#include "gl/offsets.h"

#include "jni/jnitools.h"
#include "loader/generated/dispatch.h"
#include "platform/gl_constants.h"

namespace {
struct Binding {
    GLenum pname;
    const char *name;
};

// Indexed by OffsetTarget, so the rows must keep the order of that enum.
const Binding kBindings[] = {
    {GL_ARRAY_BUFFER_BINDING, "GL_ARRAY_BUFFER_BINDING"},
    {GL_ELEMENT_ARRAY_BUFFER_BINDING, "GL_ELEMENT_ARRAY_BUFFER_BINDING"},
    {GL_DRAW_INDIRECT_BUFFER_BINDING, "GL_DRAW_INDIRECT_BUFFER_BINDING"},
    {GL_PIXEL_PACK_BUFFER_BINDING, "GL_PIXEL_PACK_BUFFER_BINDING"},
    {GL_PIXEL_UNPACK_BUFFER_BINDING, "GL_PIXEL_UNPACK_BUFFER_BINDING"},
    {GL_QUERY_BUFFER_BINDING, "GL_QUERY_BUFFER_BINDING"},
};
}  // namespace

bool offset_target_bound(JNIEnv *env, OffsetTarget target, const char *function, const char *argument)
{
    const Binding &b = kBindings[target];
    // GL leaves the answer as it was for a pname it does not know.
    const GLint kUnanswered = -1;
    GLint bound = kUnanswered;
    if (disp__glGetIntegerv)
        disp__glGetIntegerv(b.pname, &bound);
    if (bound != kUnanswered && bound != 0)
        return true;
    bool known = bound == 0;
    if (bound == kUnanswered && disp__glGetIntegerv) {
        // Unanswered, or a buffer named 0xFFFFFFFF: only GL's error tells.
        const GLenum error = disp__glGetError ? disp__glGetError() : GL_INVALID_ENUM;
        // No error means that GL did answer, and the name 0xFFFFFFFF reads as -1 in a GLint.
        if (error == GL_NO_ERROR)
            return true;
        known = false;
    }
    // The message tells an unbound target from a binding that the context could not report.
    const char *state = "java/lang/IllegalStateException";
    if (known)
        jnitoolsThrowByName(env, state, "%s: %s is an offset, but no buffer object is bound (%s is 0)", function,
                            argument, b.name);
    else
        jnitoolsThrowByName(env, state, "%s: %s is an offset, but the context has no %s", function, argument, b.name);
    return false;
}
