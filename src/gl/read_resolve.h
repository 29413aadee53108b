// Reads of a multisampled default framebuffer the library made (an
// offscreen surface of a context asked for samples): GL hands out one sample
// per pixel there, so the read rectangle is resolved into a framebuffer
// object of its own and read from that, as GL does for a window.
#pragma once

#include <jni.h>

#include <atomic>

#include "platform/gltypes.h"

// Set once the first such surface is made: until then a read costs one load.
extern std::atomic<bool> read_resolve_surfaces;

// The context current on the calling thread draws to such a surface.
void read_resolve_mark_current();

// A resolve in progress: the objects made and the state put back at its end.
struct ReadResolve {
    bool active = false;
    GLuint fbo = 0, renderbuffer = 0;
    GLint draw_fb = 0, bound_renderbuffer = 0;
    GLboolean scissor = 0, srgb = 0, discard = 0;
};

// Resolves the rectangle when framebuffer 0 is bound for reading, is
// multisampled (`multisampled`: known to be, a marked surface; else as
// GL_SAMPLE_BUFFERS says, which tells of the framebuffer bound for drawing),
// has a colour buffer selected and `format` is a colour format, on GL 3.0
// on; x and y become the rectangle's place in the resolved copy.  False,
// nothing changed, otherwise.
bool read_resolve_begin(ReadResolve *r, GLint *x, GLint *y, GLsizei width, GLsizei height, GLenum format,
                        bool multisampled);
// Whether the current context's default framebuffer is a marked surface.
bool read_resolve_marked();
// Deletes the copy and puts the bindings and state back.
void read_resolve_end(ReadResolve *r);

// What a readback native holds around GL's read: a resolve where the
// current context's default framebuffer is a marked surface, else nothing.
class ResolvedRead {
public:
    ResolvedRead(jint &x, jint &y, jint width, jint height, jint format)
    {
        if (read_resolve_surfaces.load(std::memory_order_relaxed))
            marked(x, y, width, height, format);
    }
    ~ResolvedRead()
    {
        if (r_.active)
            read_resolve_end(&r_);
    }
    ResolvedRead(const ResolvedRead &) = delete;
    ResolvedRead &operator=(const ResolvedRead &) = delete;

private:
    void marked(jint &x, jint &y, jint width, jint height, jint format);
    ReadResolve r_;
};
