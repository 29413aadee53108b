#include "gl/domain_limits.h"

#include "gl/context_state.h"
#include "gl/debug_output.h"
#include "loader/generated/dispatch.h"
#include "platform/gl_constants.h"

namespace {
const GLenum kMaxTextureUnits = 0x84E2;
const GLenum kMaxVertexAttribs = 0x8869;
const GLenum kMaxTextureCoords = 0x8871;
const GLenum kMaxCombinedTextureImageUnits = 0x8B4D;
const GLenum kMaxViewports = 0x825B;
const GLenum kMaxImageUnits = 0x8F38;
const GLenum kMaxTextureSize = 0x0D33;

// GL's answer for a limit, or 0 where the context has no such limit or
// answers nothing now (between glBegin and glEnd).
int64_t asked(GLenum pname)
{
    GLint v = -1;
    disp__glGetIntegerv(pname, &v);
    return disp__glGetError() == GL_NO_ERROR && v > 0 ? v : 0;
}

// Whether GL answered: a limit every context has.
bool ask(DomainLimits &l)
{
    const int64_t units = asked(kMaxTextureUnits), coords = asked(kMaxTextureCoords);
    const int64_t combined = asked(kMaxCombinedTextureImageUnits);
    const int64_t most = combined > units ? combined : units;
    if (most <= 0)
        return false;
    l.texture_units = most > coords ? most : coords;
    l.texture_coords = coords > 0 ? coords : units > 0 ? units : l.texture_coords;
    if (const int64_t v = asked(kMaxVertexAttribs))
        l.vertex_attribs = v;
    if (const int64_t v = asked(kMaxImageUnits))
        l.image_units = v;
    if (const int64_t v = asked(kMaxViewports))
        l.viewports = v;
    int64_t levels = 0;
    for (int64_t size = asked(kMaxTextureSize); size > 0; size >>= 1)
        levels++;
    if (levels)
        l.texture_levels = levels;
    return true;
}
}  // namespace

const DomainLimits &domain_limits()
{
    static const DomainLimits least;
    ContextState *s = context_state();
    if (!s || !disp__glGetIntegerv || !disp__glGetError)
        return least;
    if (!s->limits_known) {
        OwnGLQueries own;
        DomainLimits l;
        // A record per thread may see another context next time: it keeps nothing.
        if (ask(l) && s->own_context) {
            s->limits = l;
            s->limits_known = true;
        } else {
            static thread_local DomainLimits answered;
            answered = l;
            return answered;
        }
    }
    return s->limits;
}
