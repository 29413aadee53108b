// DIB sections: bitmaps in plain memory with Windows' row layout, and the
// copy of GL's rendering into them.
#include <stdlib.h>
#include <string.h>

#include "platform/gl_constants.h"
#include "platform/gltypes.h"
#include "platform/platform_internal.h"

namespace {
// Limits the pixels of one bitmap to 1 GiB.
const size_t max_dib_bytes = size_t(1) << 30;

struct GlCalls {
    void (*Finish)();
    void (*GetIntegerv)(GLenum, GLint *);
    void (*GetFloatv)(GLenum, GLfloat *);
    void (*PixelStorei)(GLenum, GLint);
    void (*PixelTransferf)(GLenum, GLfloat);
    void (*ReadBuffer)(GLenum);
    void (*ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void *);
    void (*BindFramebuffer)(GLenum, GLuint);
    void (*BindBuffer)(GLenum, GLuint);
    // For a multisampled pbuffer, resolved before it is read.
    void (*GenFramebuffers)(GLsizei, GLuint *);
    void (*DeleteFramebuffers)(GLsizei, const GLuint *);
    void (*GenRenderbuffers)(GLsizei, GLuint *);
    void (*DeleteRenderbuffers)(GLsizei, const GLuint *);
    void (*BindRenderbuffer)(GLenum, GLuint);
    void (*RenderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei);
    void (*FramebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
    void (*BlitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
    GLboolean (*IsEnabled)(GLenum);
    void (*Enable)(GLenum);
    void (*Disable)(GLenum);
};

// The pointer type is deduced from the field, so each entry is cast to the signature declared in
// GlCalls. A missing entry leaves the field null and gives false.
template <typename F>
bool gl(const char *name, F &fn)
{
    void *p = platform_gl_proc(name);
    fn = platform_symbol_cast<F>(p);
    return p != nullptr;
}

const GlCalls *gl_calls()
{
    static GlCalls c;
    static int state;  // 0 unknown, 1 ok, -1 missing
    if (state == 0) {
        bool ok = gl("glFinish", c.Finish) && gl("glGetIntegerv", c.GetIntegerv) &&
                  gl("glGetFloatv", c.GetFloatv) &&
                  gl("glPixelStorei", c.PixelStorei) && gl("glPixelTransferf", c.PixelTransferf) &&
                  gl("glReadBuffer", c.ReadBuffer) && gl("glReadPixels", c.ReadPixels);
        gl("glBindFramebuffer", c.BindFramebuffer);
        gl("glBindBuffer", c.BindBuffer);
        c.BlitFramebuffer = nullptr;
        if (!(gl("glGenFramebuffers", c.GenFramebuffers) && gl("glDeleteFramebuffers", c.DeleteFramebuffers) &&
              gl("glGenRenderbuffers", c.GenRenderbuffers) && gl("glDeleteRenderbuffers", c.DeleteRenderbuffers) &&
              gl("glBindRenderbuffer", c.BindRenderbuffer) && gl("glRenderbufferStorage", c.RenderbufferStorage) &&
              gl("glFramebufferRenderbuffer", c.FramebufferRenderbuffer) && gl("glIsEnabled", c.IsEnabled) &&
              gl("glEnable", c.Enable) && gl("glDisable", c.Disable) &&
              gl("glBlitFramebuffer", c.BlitFramebuffer)))
            c.BlitFramebuffer = nullptr;
        state = ok ? 1 : -1;
    }
    return state == 1 ? &c : nullptr;
}

}  // namespace

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section, DWORD)
{
    // Cleared before any check, so a failed call leaves the caller with null and not an old
    // pointer.
    if (bits)
        *bits = nullptr;
    if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
        platform_set_error(PLATFORM_ERROR_INVALID_PARAMETER, "CreateDIBSection: no bitmap header.");
        return nullptr;
    }
    if (usage == DIB_PAL_COLORS && !platform_dc_valid(dc)) {
        platform_set_error(PLATFORM_ERROR_DC_NOT_FOUND, "CreateDIBSection: DIB_PAL_COLORS needs a DC.");
        return nullptr;
    }
    if (section) {
        platform_set_error(PLATFORM_ERROR_INVALID_PARAMETER, "CreateDIBSection: file mappings are not supported.");
        return nullptr;
    }
    const BITMAPINFOHEADER &h = info->bmiHeader;
    int count = h.biBitCount;
    bool bitfields = h.biCompression == BI_BITFIELDS;
    // INT32_MIN is refused because its magnitude does not fit an int. Bit masks are accepted for
    // 16 and 32 bits only.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || h.biPlanes != 1 ||
        !(count == 1 || count == 4 || count == 8 || count == 16 || count == 24 || count == 32) ||
        !(h.biCompression == BI_RGB || (bitfields && (count == 16 || count == 32)))) {
        platform_set_error(PLATFORM_ERROR_INVALID_PARAMETER,
                           "CreateDIBSection: unsupported size, bit count or compression.");
        return nullptr;
    }
    // A negative height marks a top-down bitmap. The value is widened before it is negated.
    size_t width = size_t(h.biWidth), height = size_t(h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight);
    // Rounds a row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 gives
    // 3 words, and the stride is 12 bytes.
    size_t stride = (width * size_t(count) + 31) / 32 * 4;
    // Dividing the limit avoids the overflow that height * stride could cause. The stride is at
    // least 4, so the divisor is not zero.
    if (stride > max_dib_bytes || height > max_dib_bytes / stride) {
        platform_set_error(PLATFORM_ERROR_NOT_ENOUGH_MEMORY, "CreateDIBSection: the bitmap is too large.");
        return nullptr;
    }
    auto *b = new PlatformBitmap{};
    b->kind = GdiKind::Bitmap;
    b->refs = 1;
    b->width = int(width);
    b->height = int(height);
    b->top_down = h.biHeight < 0;
    b->bits = count;
    b->compression = h.biCompression;
    if (bitfields) {
        const DWORD *masks = reinterpret_cast<const DWORD *>(reinterpret_cast<const char *>(info) + h.biSize);
        memcpy(b->masks, masks, sizeof b->masks);
    }
    b->stride = stride;
    b->pixels = static_cast<unsigned char *>(calloc(height, stride));
    if (!b->pixels) {
        delete b;
        platform_set_error(PLATFORM_ERROR_NOT_ENOUGH_MEMORY, "CreateDIBSection: out of memory.");
        return nullptr;
    }
    // Only now does the handle pass platform_gdi_valid. Its first reference is given back by
    // DeleteObject.
    platform_gdi_register(b);
    if (bits)
        *bits = b->pixels;
    return b;
}

void platform_dib_copy_out(HDC dc, int gl_major, bool core)
{
    PlatformBitmap *b = dc->bitmap;
    const GlCalls *c = gl_calls();
    if (!b || !c || !dc->pbuffer)
        return;
    GLenum format, type;
    switch (b->bits) {
    case 32: format = GL_BGRA, type = GL_UNSIGNED_BYTE; break;
    case 24: format = GL_BGR, type = GL_UNSIGNED_BYTE; break;
    case 16:
        if (b->compression == BI_BITFIELDS && b->masks[1] == 0x07E0)
            format = GL_RGB, type = GL_UNSIGNED_SHORT_5_6_5;
        else
            format = GL_BGRA, type = GL_UNSIGNED_SHORT_1_5_5_5_REV;
        break;
    default: return;
    }
    int w = b->width < dc->pbuffer_w ? b->width : dc->pbuffer_w;
    int h = b->height < dc->pbuffer_h ? b->height : dc->pbuffer_h;

    c->Finish();
    // What the copy changes is saved and put back one by one, never on the
    // attribute stacks (the program's may be full), and every call is one GL
    // accepts in any state the program left: the copy adds no GL error for
    // the program's next checked call to find.  The copy reads the default
    // framebuffer, whatever framebuffer objects the program has bound.
    GLint read_fb = 0, draw_fb = 0, pack_buffer = 0;
    if (gl_major >= 3 && c->BindFramebuffer) {
        c->GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_fb);
        c->GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_fb);
        if (read_fb)
            c->BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        if (draw_fb)
            c->BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    }
    if (gl_major >= 3 && c->BindBuffer) {
        c->GetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &pack_buffer);
        if (pack_buffer)
            c->BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    // Read what was drawn; with nothing drawn to (GL_NONE) or both buffers,
    // what the program reads from, if anything.
    GLint saved_read = GL_NONE, draw_buffer = GL_NONE;
    c->GetIntegerv(GL_READ_BUFFER, &saved_read);
    c->GetIntegerv(GL_DRAW_BUFFER, &draw_buffer);
    const GLenum source =
        GLenum(draw_buffer == GL_NONE || draw_buffer == GL_FRONT_AND_BACK ? saved_read : draw_buffer);
    static const GLenum stores[] = {GL_PACK_SWAP_BYTES, GL_PACK_LSB_FIRST,   GL_PACK_ROW_LENGTH,
                                    GL_PACK_SKIP_ROWS,  GL_PACK_SKIP_PIXELS, GL_PACK_ALIGNMENT};
    const GLint store_values[] = {0, 0, b->width, 0, 0, 4};  // DIB rows are DWORD-aligned
    GLint saved_stores[6];
    for (int i = 0; i < 6; i++) {
        c->GetIntegerv(stores[i], &saved_stores[i]);
        if (saved_stores[i] != store_values[i])
            c->PixelStorei(stores[i], store_values[i]);
    }
    static const GLenum transfers[] = {GL_MAP_COLOR,   GL_RED_SCALE,   GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE,
                                       GL_RED_BIAS,    GL_GREEN_BIAS,  GL_BLUE_BIAS,   GL_ALPHA_BIAS};
    const GLfloat transfer_values[] = {0, 1, 1, 1, 1, 0, 0, 0, 0};
    GLfloat saved_transfers[9];
    if (!core)
        for (int i = 0; i < 9; i++) {
            c->GetFloatv(transfers[i], &saved_transfers[i]);
            if (saved_transfers[i] != transfer_values[i])
                c->PixelTransferf(transfers[i], transfer_values[i]);
        }
    if (source != GLenum(saved_read))
        c->ReadBuffer(source);
    // A multisampled pbuffer reads as one sample per pixel: it is resolved
    // into a renderbuffer first, with the state the blit depends on put back.
    GLint sample_buffers = 0, renderbuffer = 0;
    GLuint fbo = 0, rb = 0;
    GLboolean scissor = 0, srgb = 0;
    if (gl_major >= 3 && c->BlitFramebuffer && source != GL_NONE)
        c->GetIntegerv(GL_SAMPLE_BUFFERS, &sample_buffers);
    if (sample_buffers > 0) {
        c->GetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
        scissor = c->IsEnabled(GL_SCISSOR_TEST);
        srgb = c->IsEnabled(GL_FRAMEBUFFER_SRGB);
        c->GenRenderbuffers(1, &rb);
        c->BindRenderbuffer(GL_RENDERBUFFER, rb);
        c->RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        c->GenFramebuffers(1, &fbo);
        c->BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        c->FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
        if (scissor)
            c->Disable(GL_SCISSOR_TEST);
        if (srgb)
            c->Disable(GL_FRAMEBUFFER_SRGB);
        c->BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        c->BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        c->ReadBuffer(GL_COLOR_ATTACHMENT0);
    }
    // GL's rows start at the bottom, as a bottom-up DIB's do.
    unsigned char *first = b->pixels + (b->top_down ? size_t(b->height - h) * b->stride : 0);
    if (source != GL_NONE)
        c->ReadPixels(0, 0, w, h, format, type, first);
    if (sample_buffers > 0) {
        c->BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        c->BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        c->BindRenderbuffer(GL_RENDERBUFFER, GLuint(renderbuffer));
        c->DeleteFramebuffers(1, &fbo);
        c->DeleteRenderbuffers(1, &rb);
        if (scissor)
            c->Enable(GL_SCISSOR_TEST);
        if (srgb)
            c->Enable(GL_FRAMEBUFFER_SRGB);
    }
    if (b->top_down) {
        unsigned char *tmp = static_cast<unsigned char *>(malloc(b->stride));
        for (int y = 0; tmp && y < h / 2; y++) {
            unsigned char *top = first + size_t(y) * b->stride, *bottom = first + size_t(h - 1 - y) * b->stride;
            memcpy(tmp, top, b->stride);
            memcpy(top, bottom, b->stride);
            memcpy(bottom, tmp, b->stride);
        }
        free(tmp);
    }
    if (source != GLenum(saved_read))
        c->ReadBuffer(GLenum(saved_read));
    if (!core)
        for (int i = 0; i < 9; i++)
            if (saved_transfers[i] != transfer_values[i])
                c->PixelTransferf(transfers[i], saved_transfers[i]);
    for (int i = 0; i < 6; i++)
        if (saved_stores[i] != store_values[i])
            c->PixelStorei(stores[i], saved_stores[i]);
    if (pack_buffer)
        c->BindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(pack_buffer));
    if (draw_fb)
        c->BindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw_fb));
    if (read_fb)
        c->BindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read_fb));
}
