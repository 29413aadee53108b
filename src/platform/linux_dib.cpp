// DIB sections: bitmaps in plain memory with Windows' row layout, and the
// copy of GL's rendering into them.
#include <stdlib.h>
#include <string.h>

#include "loader/gltypes.h"
#include "platform/platform_internal.h"

namespace {
const size_t max_dib_bytes = size_t(1) << 30;

struct GlCalls {
    void (*Finish)();
    void (*GetIntegerv)(GLenum, GLint *);
    void (*PushAttrib)(GLbitfield);
    void (*PopAttrib)();
    void (*PushClientAttrib)(GLbitfield);
    void (*PopClientAttrib)();
    void (*PixelStorei)(GLenum, GLint);
    void (*PixelTransferf)(GLenum, GLfloat);
    void (*ReadBuffer)(GLenum);
    void (*ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void *);
    void (*BindFramebuffer)(GLenum, GLuint);
    void (*BindBuffer)(GLenum, GLuint);
};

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
                  gl("glPushAttrib", c.PushAttrib) && gl("glPopAttrib", c.PopAttrib) &&
                  gl("glPushClientAttrib", c.PushClientAttrib) && gl("glPopClientAttrib", c.PopClientAttrib) &&
                  gl("glPixelStorei", c.PixelStorei) && gl("glPixelTransferf", c.PixelTransferf) &&
                  gl("glReadBuffer", c.ReadBuffer) && gl("glReadPixels", c.ReadPixels);
        gl("glBindFramebuffer", c.BindFramebuffer);
        gl("glBindBuffer", c.BindBuffer);
        state = ok ? 1 : -1;
    }
    return state == 1 ? &c : nullptr;
}

const GLenum GL_PIXEL_MODE_BIT_ = 0x20, GL_CLIENT_PIXEL_STORE_BIT_ = 0x1;
const GLenum GL_READ_FRAMEBUFFER_ = 0x8CA8, GL_READ_FRAMEBUFFER_BINDING_ = 0x8CAA;
const GLenum GL_PIXEL_PACK_BUFFER_ = 0x88EB, GL_PIXEL_PACK_BUFFER_BINDING_ = 0x88ED;
const GLenum GL_DRAW_BUFFER_ = 0x0C01, GL_BACK_ = 0x0405;
const GLenum GL_BGR_ = 0x80E0, GL_BGRA_ = 0x80E1, GL_RGB_ = 0x1907, GL_UNSIGNED_BYTE_ = 0x1401;
const GLenum GL_UNSIGNED_SHORT_5_6_5_ = 0x8363, GL_UNSIGNED_SHORT_1_5_5_5_REV_ = 0x8366;
}  // namespace

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section, DWORD)
{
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
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || h.biPlanes != 1 ||
        !(count == 1 || count == 4 || count == 8 || count == 16 || count == 24 || count == 32) ||
        !(h.biCompression == BI_RGB || (bitfields && (count == 16 || count == 32)))) {
        platform_set_error(PLATFORM_ERROR_INVALID_PARAMETER,
                           "CreateDIBSection: unsupported size, bit count or compression.");
        return nullptr;
    }
    size_t width = size_t(h.biWidth), height = size_t(h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight);
    size_t stride = (width * size_t(count) + 31) / 32 * 4;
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
    platform_gdi_register(b);
    if (bits)
        *bits = b->pixels;
    return b;
}

void platform_dib_copy_out(HDC dc, int gl_major)
{
    PlatformBitmap *b = dc->bitmap;
    const GlCalls *c = gl_calls();
    if (!b || !c || !dc->pbuffer)
        return;
    GLenum format, type;
    switch (b->bits) {
    case 32: format = GL_BGRA_, type = GL_UNSIGNED_BYTE_; break;
    case 24: format = GL_BGR_, type = GL_UNSIGNED_BYTE_; break;
    case 16:
        if (b->compression == BI_BITFIELDS && b->masks[1] == 0x07E0)
            format = GL_RGB_, type = GL_UNSIGNED_SHORT_5_6_5_;
        else
            format = GL_BGRA_, type = GL_UNSIGNED_SHORT_1_5_5_5_REV_;
        break;
    default: return;
    }
    int w = b->width < dc->pbuffer_w ? b->width : dc->pbuffer_w;
    int h = b->height < dc->pbuffer_h ? b->height : dc->pbuffer_h;

    c->Finish();
    c->PushAttrib(GL_PIXEL_MODE_BIT_);
    c->PushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT_);
    GLint read_fb = 0, pack_buffer = 0, draw_buffer = GL_BACK_;
    if (gl_major >= 3 && c->BindFramebuffer) {
        c->GetIntegerv(GL_READ_FRAMEBUFFER_BINDING_, &read_fb);
        if (read_fb)
            c->BindFramebuffer(GL_READ_FRAMEBUFFER_, 0);
    }
    if (gl_major >= 3 && c->BindBuffer) {
        c->GetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING_, &pack_buffer);
        if (pack_buffer)
            c->BindBuffer(GL_PIXEL_PACK_BUFFER_, 0);
    }
    static const GLenum stores[] = {0x0D00, 0x0D01, 0x0D02, 0x0D03, 0x0D04};  // swap, lsb, row length, skips
    for (GLenum s : stores)
        c->PixelStorei(s, 0);
    c->PixelStorei(0x0D05, 4);  // GL_PACK_ALIGNMENT: DIB rows are DWORD-aligned
    c->PixelStorei(0x0D02, b->width);
    c->PixelTransferf(0x0D10, 0);  // GL_MAP_COLOR
    static const GLenum scales[] = {0x0D14, 0x0D18, 0x0D1A, 0x0D1C}, biases[] = {0x0D15, 0x0D19, 0x0D1B, 0x0D1D};
    for (GLenum s : scales)
        c->PixelTransferf(s, 1);
    for (GLenum s : biases)
        c->PixelTransferf(s, 0);
    c->GetIntegerv(GL_DRAW_BUFFER_, &draw_buffer);  // read what was drawn
    c->ReadBuffer(GLenum(draw_buffer));
    // GL's rows start at the bottom, as a bottom-up DIB's do.
    unsigned char *first = b->pixels + (b->top_down ? size_t(b->height - h) * b->stride : 0);
    c->ReadPixels(0, 0, w, h, format, type, first);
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
    if (pack_buffer)
        c->BindBuffer(GL_PIXEL_PACK_BUFFER_, GLuint(pack_buffer));
    if (read_fb)
        c->BindFramebuffer(GL_READ_FRAMEBUFFER_, GLuint(read_fb));
    c->PopClientAttrib();
    c->PopAttrib();
}
