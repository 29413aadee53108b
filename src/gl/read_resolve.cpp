#include "gl/read_resolve.h"

#include <stdio.h>

#include "gl/context_state.h"
#include "loader/generated/dispatch.h"
#include "loader/loader.h"
#include "platform/gl_constants.h"
#include "platform/platform.h"

#define GL_RASTERIZER_DISCARD 0x8C89
#define GL_MAX_RENDERBUFFER_SIZE 0x84E8

std::atomic<bool> read_resolve_surfaces{false};

namespace {
struct Calls {
    void(GLAPIENTRY *GenFramebuffers)(GLsizei, GLuint *);
    void(GLAPIENTRY *DeleteFramebuffers)(GLsizei, const GLuint *);
    void(GLAPIENTRY *BindFramebuffer)(GLenum, GLuint);
    void(GLAPIENTRY *GenRenderbuffers)(GLsizei, GLuint *);
    void(GLAPIENTRY *DeleteRenderbuffers)(GLsizei, const GLuint *);
    void(GLAPIENTRY *BindRenderbuffer)(GLenum, GLuint);
    void(GLAPIENTRY *RenderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei);
    void(GLAPIENTRY *FramebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
    void(GLAPIENTRY *BlitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
};

template <typename F> bool entry(const char *name, F &f)
{
    f = platform_symbol_cast<F>(loader_later_entry(name));
    return f != nullptr;
}

// GL 3.0 on (blits and rasterizer discard), its entries looked up per
// resolve: they are the current context's.
bool calls(Calls *c)
{
    int major = 0;
    const char *version = disp__glGetString ? reinterpret_cast<const char *>(disp__glGetString(GL_VERSION)) : nullptr;
    if (!version || sscanf(version, "%d", &major) != 1 || major < 3)
        return false;
    return disp__glGetIntegerv && disp__glIsEnabled && disp__glEnable && disp__glDisable &&
           entry("glGenFramebuffers", c->GenFramebuffers) && entry("glDeleteFramebuffers", c->DeleteFramebuffers) &&
           entry("glBindFramebuffer", c->BindFramebuffer) && entry("glGenRenderbuffers", c->GenRenderbuffers) &&
           entry("glDeleteRenderbuffers", c->DeleteRenderbuffers) &&
           entry("glBindRenderbuffer", c->BindRenderbuffer) &&
           entry("glRenderbufferStorage", c->RenderbufferStorage) &&
           entry("glFramebufferRenderbuffer", c->FramebufferRenderbuffer) &&
           entry("glBlitFramebuffer", c->BlitFramebuffer);
}

bool colour_format(GLenum format)
{
    return format != GL_DEPTH_COMPONENT && format != GL_STENCIL_INDEX && format != GL_DEPTH_STENCIL;
}

void set(GLenum cap, bool on)
{
    (on ? disp__glEnable : disp__glDisable)(cap);
}
}  // namespace

void read_resolve_mark_current()
{
    if (ContextState *s = context_state())
        s->multisampled_surface = true;
    if (!read_resolve_surfaces.load(std::memory_order_relaxed))
        read_resolve_surfaces.store(true, std::memory_order_relaxed);
}

bool read_resolve_begin(ReadResolve *r, GLint *x, GLint *y, GLsizei width, GLsizei height, GLenum format,
                        bool multisampled)
{
    if (width <= 0 || height <= 0 || !colour_format(format) || !disp__glGetIntegerv)
        return false;
    // Else a read that needs no resolve asks GL one thing.
    GLint sample_buffers = multisampled ? 1 : 0;
    if (!multisampled)
        disp__glGetIntegerv(GL_SAMPLE_BUFFERS, &sample_buffers);
    Calls c;
    if (sample_buffers <= 0 || !calls(&c))
        return false;
    GLint read_fb = -1, read_buffer = GL_NONE;
    disp__glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_fb);
    if (read_fb != 0)
        return false;  // a framebuffer object of the program's: GL reads it as it is
    disp__glGetIntegerv(GL_READ_BUFFER, &read_buffer);
    if (read_buffer == GL_NONE)
        return false;  // GL's own refusal
    // A copy GL cannot make would raise an error GL's read does not.
    GLint most = 0;
    disp__glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &most);
    if (width > most || height > most)
        return false;
    disp__glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &r->draw_fb);
    disp__glGetIntegerv(GL_RENDERBUFFER_BINDING, &r->bound_renderbuffer);
    // The blit is cut by the scissor, converted under GL_FRAMEBUFFER_SRGB
    // and dropped under rasterizer discard.
    r->scissor = disp__glIsEnabled(GL_SCISSOR_TEST);
    r->srgb = disp__glIsEnabled(GL_FRAMEBUFFER_SRGB);
    r->discard = disp__glIsEnabled(GL_RASTERIZER_DISCARD);
    c.GenRenderbuffers(1, &r->renderbuffer);
    c.BindRenderbuffer(GL_RENDERBUFFER, r->renderbuffer);
    c.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    c.GenFramebuffers(1, &r->fbo);
    c.BindFramebuffer(GL_DRAW_FRAMEBUFFER, r->fbo);
    c.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, r->renderbuffer);
    if (r->scissor)
        set(GL_SCISSOR_TEST, false);
    if (r->srgb)
        set(GL_FRAMEBUFFER_SRGB, false);
    if (r->discard)
        set(GL_RASTERIZER_DISCARD, false);
    c.BlitFramebuffer(*x, *y, *x + width, *y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // A new framebuffer object reads its first colour attachment.
    c.BindFramebuffer(GL_READ_FRAMEBUFFER, r->fbo);
    *x = 0;
    *y = 0;
    r->active = true;
    return true;
}

void read_resolve_end(ReadResolve *r)
{
    Calls c;
    if (!calls(&c))
        return;
    c.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    c.BindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(r->draw_fb));
    c.BindRenderbuffer(GL_RENDERBUFFER, GLuint(r->bound_renderbuffer));
    c.DeleteFramebuffers(1, &r->fbo);
    c.DeleteRenderbuffers(1, &r->renderbuffer);
    if (r->scissor)
        set(GL_SCISSOR_TEST, true);
    if (r->srgb)
        set(GL_FRAMEBUFFER_SRGB, true);
    if (r->discard)
        set(GL_RASTERIZER_DISCARD, true);
    r->active = false;
}

bool read_resolve_marked()
{
    ContextState *s = context_state();
    return s && s->multisampled_surface;
}

void ResolvedRead::marked(jint &x, jint &y, jint width, jint height, jint format)
{
    if (!read_resolve_marked())
        return;
    // jint is not GLint everywhere (a long on Windows).
    GLint gx = x, gy = y;
    read_resolve_begin(&r_, &gx, &gy, width, height, GLenum(format), true);
    x = gx;
    y = gy;
}
