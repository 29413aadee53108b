// The arithmetic of the context units, free of platform calls so that it can
// be checked on its own: descriptor fills, requested descriptors, the dump
// text, DIB headers and palette entries.
#pragma once

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "context/context.h"

// Fills a capabilities record from a pixel format descriptor; gl_supported
// stays, color stays for pixel types other than RGBA and colour index.
inline void caps_from_descriptor(const PIXELFORMATDESCRIPTOR &pfd, int format, GLCapabilities *rec)
{
    rec->buffer = (pfd.dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0;
    rec->stereo = (pfd.dwFlags & PFD_STEREO) ? 1 : 0;
    if (pfd.iPixelType == PFD_TYPE_RGBA)
        rec->color = 1;
    else if (pfd.iPixelType == PFD_TYPE_COLORINDEX)
        rec->color = 0;
    rec->depthBits = pfd.cDepthBits;
    rec->stencilBits = pfd.cStencilBits;
    rec->redBits = pfd.cRedBits;
    rec->greenBits = pfd.cGreenBits;
    rec->blueBits = pfd.cBlueBits;
    // Derived from the totals: drivers report cAlphaBits and cAccumAlphaBits unreliably.
    rec->alphaBits = int32_t(pfd.cColorBits) - pfd.cRedBits - pfd.cGreenBits - pfd.cBlueBits;
    rec->accumRedBits = pfd.cAccumRedBits;
    rec->accumGreenBits = pfd.cAccumGreenBits;
    rec->accumBlueBits = pfd.cAccumBlueBits;
    rec->accumAlphaBits = int32_t(pfd.cAccumBits) - pfd.cAccumRedBits - pfd.cAccumGreenBits - pfd.cAccumBlueBits;
    rec->nativeVisualID = format;
}

// The descriptor asked of ChoosePixelFormat; bpp is the device's colour depth
// (0 without a device context).  Accumulation sizes are set only when their
// byte sum is non-zero, so a wrapping sum leaves them as the caller had them.
inline void pfd_request(PIXELFORMATDESCRIPTOR *pfd, const GLCapabilities *rec, int offscreen, int bpp)
{
    pfd->cColorBits = BYTE(bpp);
    pfd->nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd->nVersion = 1;
    pfd->cRedBits = pfd->cRedShift = pfd->cGreenBits = pfd->cGreenShift = 0;
    pfd->cBlueBits = pfd->cBlueShift = pfd->cAlphaBits = pfd->cAlphaShift = 0;
    pfd->cAccumBits = BYTE(uint32_t(rec->accumBlueBits) + uint32_t(rec->accumAlphaBits) +
                           uint32_t(rec->accumGreenBits) + uint32_t(rec->accumRedBits));
    if (pfd->cAccumBits) {
        pfd->cAccumRedBits = BYTE(rec->accumRedBits);
        pfd->cAccumGreenBits = BYTE(rec->accumGreenBits);
        pfd->cAccumBlueBits = BYTE(rec->accumBlueBits);
        pfd->cAccumAlphaBits = BYTE(rec->accumAlphaBits);
    }
    pfd->cDepthBits = BYTE(rec->depthBits);
    pfd->cStencilBits = BYTE(rec->stencilBits);
    pfd->cAuxBuffers = 0;
    pfd->iLayerType = PFD_MAIN_PLANE;
    pfd->bReserved = 0;
    pfd->dwLayerMask = pfd->dwVisibleMask = pfd->dwDamageMask = 0;
    pfd->iPixelType = rec->color == 1 ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    DWORD flags = PFD_SUPPORT_OPENGL | PFD_GENERIC_ACCELERATED | (offscreen ? PFD_DRAW_TO_BITMAP : PFD_DRAW_TO_WINDOW);
    if (rec->buffer == 1)
        flags |= PFD_DOUBLEBUFFER;
    flags |= rec->stereo == 1 ? PFD_STEREO : PFD_STEREO_DONTCARE;
    pfd->dwFlags = flags;
}

// Appends to a bounded text; the text stays terminated when it is full.
struct TextBuf {
    char *buf;
    size_t size;
    size_t len;
    void add(const char *format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (len + 1 >= size)
            return;
        va_list ap;
        va_start(ap, format);
        int n = vsnprintf(buf + len, size - len, format, ap);
        va_end(ap);
        if (n > 0)
            len = (size_t(n) < size - len) ? len + size_t(n) : size - 1;
    }
};

inline void pfd_text(char *buf, size_t size, const PIXELFORMATDESCRIPTOR *p, int format)
{
    TextBuf t{buf, size, 0};
    buf[0] = 0;
    t.add("Pixel format %d\n", format);
    t.add("  dwFlags - 0x%x\n", unsigned(p->dwFlags));
    static const struct {
        DWORD bit;
        const char *line;
    } flags[] = {
        {PFD_DOUBLEBUFFER, "\tPFD_DOUBLEBUFFER\n "},
        {PFD_STEREO, "\tPFD_STEREO\n "},
        {PFD_DRAW_TO_WINDOW, "\tPFD_DRAW_TO_WINDOW\n "},
        {PFD_DRAW_TO_BITMAP, "\tPFD_DRAW_TO_BITMAP\n "},
        {PFD_SUPPORT_GDI, "\tPFD_SUPPORT_GDI\n "},
        {PFD_SUPPORT_OPENGL, "\tPFD_SUPPORT_OPENGL\n "},
        {PFD_GENERIC_ACCELERATED, "\tPFD_GENERIC_ACCELERATED\n "},
        {PFD_GENERIC_FORMAT, "\tPFD_GENERIC_FORMAT\n "},
        {PFD_NEED_PALETTE, "\tPFD_NEED_PALETTE\n "},
        {PFD_NEED_SYSTEM_PALETTE, "\tPFD_NEED_SYSTEM_PALETTE\n "},
    };
    for (const auto &f : flags)
        if (p->dwFlags & f.bit)
            t.add("%s", f.line);
    t.add("\n");
    t.add("  iPixelType - %d\n", p->iPixelType);
    if (p->iPixelType == PFD_TYPE_RGBA)
        t.add("\tPGD_TYPE_RGBA\n");
    else if (p->iPixelType == PFD_TYPE_COLORINDEX)
        t.add("\tPGD_TYPE_COLORINDEX\n");
    t.add("  cColorBits - %d\n", p->cColorBits);
    t.add("  cRedBits - %d\n", p->cRedBits);
    t.add("  cRedShift - %d\n", p->cRedShift);
    t.add("  cGreenBits - %d\n", p->cGreenBits);
    t.add("  cGreenShift - %d\n", p->cGreenShift);
    t.add("  cBlueBits - %d\n", p->cBlueBits);
    t.add("  cBlueShift - %d\n", p->cBlueShift);
    t.add("  cAlphaBits - %d (N.A.)\n", p->cAlphaBits);
    t.add("  cAlphaShift - 0x%x (N.A.)\n", p->cAlphaShift);
    t.add("  cAccumBits - %d\n", p->cAccumBits);
    t.add("  cAccumRedBits - %d\n", p->cAccumRedBits);
    t.add("  cAccumGreenBits - %d\n", p->cAccumGreenBits);
    t.add("  cAccumBlueBits - %d\n", p->cAccumBlueBits);
    t.add("  cAccumAlphaBits - %d (N.A.) \n", p->cAccumAlphaBits);
    t.add("  cDepthBits - %d\n", p->cDepthBits);
    t.add("  cStencilBits - %d\n", p->cStencilBits);
    t.add("  cAuxBuffers - %d\n", p->cAuxBuffers);
    t.add("  iLayerType - %d\n", p->iLayerType);
    t.add("  bReserved - %d\n", p->bReserved);
    t.add("  dwLayerMask - 0x%x\n", unsigned(p->dwLayerMask));
    t.add("  dwVisibleMask - 0x%x\n", unsigned(p->dwVisibleMask));
    t.add("  dwDamageMask - 0x%x\n", unsigned(p->dwDamageMask));
}

// The CreateDIBSection header for a screen depth, with its colour table;
// heap memory for the caller to free.
struct DibHeader {
    BITMAPINFO *info;
    size_t bytes;
    UINT usage;
};

inline DibHeader dib_header(int depth, int width, int height)
{
    DibHeader h{nullptr, sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD), DIB_RGB_COLORS};
    int64_t pixels = int64_t(width) * height;
    DWORD image;
    if (depth == 8) {
        h.bytes = sizeof(BITMAPINFOHEADER) + 256 * sizeof(WORD);
        h.usage = DIB_PAL_COLORS;
        image = DWORD(pixels);
    } else if (depth == 16) {
        h.bytes = sizeof(BITMAPINFOHEADER) + 3 * sizeof(DWORD);
        image = DWORD(pixels * 16 / 8);
    } else {
        image = DWORD(int64_t(depth) * pixels / 8);
    }
    h.info = static_cast<BITMAPINFO *>(calloc(1, h.bytes));
    if (!h.info)
        return h;
    BITMAPINFOHEADER &b = h.info->bmiHeader;
    b.biSize = sizeof(BITMAPINFOHEADER);
    b.biWidth = width;
    b.biHeight = height;
    b.biPlanes = 1;
    b.biBitCount = WORD(depth);
    b.biCompression = BI_RGB;
    b.biSizeImage = image;
    unsigned char *table = reinterpret_cast<unsigned char *>(h.info) + sizeof(BITMAPINFOHEADER);
    if (depth == 8) {
        for (WORD i = 0; i < 256; i++)
            memcpy(table + i * sizeof(WORD), &i, sizeof(WORD));
    } else if (depth == 16) {
        const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
        memcpy(table, masks, sizeof masks);
    }
    return h;
}

// One channel of a palette index: its value and the largest value it can have
// (0 for a channel with no bits; widths and shifts past 31 read as nothing).
inline void palette_channel(uint32_t index, unsigned bits, unsigned shift, uint32_t *value, uint32_t *mask)
{
    *mask = bits == 0 ? 0 : bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    *value = shift >= 32 ? 0 : (index >> shift) & *mask;
}

// Largest palette built: palNumEntries is a WORD.
#define TAVORO_MAX_PALETTE_BITS 15

// Entries of a palette that maps indices to RGB by the format's bit layout;
// exact selects double-precision scaling (GetOpenGLPalette) over integer
// scaling (setupPalette).
inline void palette_rgb(PALETTEENTRY *e, uint32_t n, const PIXELFORMATDESCRIPTOR &pfd, bool exact)
{
    for (uint32_t i = 0; i < n; i++) {
        const unsigned bits[3] = {pfd.cRedBits, pfd.cGreenBits, pfd.cBlueBits};
        const unsigned shifts[3] = {pfd.cRedShift, pfd.cGreenShift, pfd.cBlueShift};
        BYTE out[3];
        for (int c = 0; c < 3; c++) {
            uint32_t v, m;
            palette_channel(i, bits[c], shifts[c], &v, &m);
            if (m == 0)
                out[c] = 0;
            else if (exact)
                out[c] = BYTE(int(double(v) * 255.0 / double(m)));
            else
                out[c] = BYTE(uint64_t(v) * 255 / m);
        }
        e[i].peRed = out[0];
        e[i].peGreen = out[1];
        e[i].peBlue = out[2];
        e[i].peFlags = 0;
    }
}

#define TAVORO_PC_NOCOLLAPSE 0x04

// The three colour ramps of a colour-index palette between the ten system
// colours at each end; entries outside the ramps keep what they hold.
inline void palette_ramps(PALETTEENTRY *e, int n)
{
    // Single precision as the ramp colours were tuned in; the products are taken in double.
    static const float ramps[3][3][3] = {
        {{0.0f, 0.0f, 0.0f}, {0.1f, 0.6f, 0.3f}, {1.0f, 1.0f, 1.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.2f, 0.5f}, {1.0f, 1.0f, 1.0f}},
        {{0.0f, 0.05f, 0.05f}, {0.6f, 0.0f, 0.8f}, {1.0f, 1.0f, 1.0f}},
    };
    const double share = 0.75;
    int k = (n - 20) / 3;
    int r = n - 20 - 3 * k;
    if (k > 0) {
        int f = int(k * share);
        int s = k - f;
        for (int j = 0; j < 3; j++) {
            for (int i = 0; i < k; i++) {
                const float *from, *to;
                int t;
                if (i < f) {
                    from = ramps[j][0];
                    to = ramps[j][1];
                    t = f - 1 ? (255 * i) / (f - 1) : 0;
                } else {
                    from = ramps[j][1];
                    to = ramps[j][2];
                    t = s - 1 ? (255 * (i - f)) / (s - 1) : 0;
                }
                PALETTEENTRY &p = e[10 + j * k + i];
                p.peRed = BYTE(int((double(to[0]) - from[0]) * t + double(from[0]) * 255));
                p.peGreen = BYTE(int((double(to[1]) - from[1]) * t + double(from[1]) * 255));
                p.peBlue = BYTE(int((double(to[2]) - from[2]) * t + double(from[2]) * 255));
                p.peFlags = TAVORO_PC_NOCOLLAPSE;
            }
        }
    }
    for (int i = 0; k >= 0 && i < r; i++) {
        PALETTEENTRY &p = e[10 + 3 * k + i];
        p.peRed = p.peGreen = p.peBlue = 0;
        p.peFlags = TAVORO_PC_NOCOLLAPSE;
    }
}
