// WGL context creation on a window or an offscreen DIB section, and the
// logical palettes of palette-based pixel formats.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "context/context.h"
#include "context/context_internal.h"
#include "loader/generated/dispatch.h"
#include "log/log.h"

namespace {
// Creates WGL contexts: get_GC takes a window DC or, for an offscreen open, borrows the screen DC
// and has CreateCompatibleDIBDC replace it with a memory DC holding a DIB section. The DC then
// gets its pixel format, a palette if that format needs one, and a context, which is left current
// on the calling thread. The order matters, since both palette and context depend on the pixel
// format already set. context_discard undoes only the context; DC and bitmap stay with the caller.
[[noreturn]] void fatal()
{
    log_flush(LOG_OUT, LOG_FLUSH_STD);
    exit(1);
}

void describe_current(HDC dc, PIXELFORMATDESCRIPTOR *pfd)
{
    // A DC without a usable format yields an all-zero descriptor: no PFD_NEED_PALETTE flag and a
    // pixel type equal to PFD_TYPE_RGBA, so both palette functions return null for it.
    memset(pfd, 0, sizeof *pfd);
    int format = GetPixelFormat(dc);
    if (format <= 0 || DescribePixelFormat(dc, format, sizeof *pfd, pfd) <= 0)
        memset(pfd, 0, sizeof *pfd);
}

LOGPALETTE *new_palette(uint32_t entries, uint32_t room)
{
    // LOGPALETTE already contains one entry, so room counts entries beyond that one. The zeroed
    // memory also gives a defined value to entries that are not filled later.
    LOGPALETTE *p = static_cast<LOGPALETTE *>(
        calloc(1, sizeof(LOGPALETTE) + size_t(room) * sizeof(PALETTEENTRY)));
    if (p) {
        p->palVersion = 0x300;
        p->palNumEntries = WORD(entries);
    }
    return p;
}
}  // namespace

// On entry *dc is the reference DC whose depth the DIB copies; on success it becomes the memory
// DC. When JNI_FALSE is returned, *dc is unchanged.
jboolean CreateCompatibleDIBDC(HDC *dc, HBITMAP *bitmap, int width, int height)
{
    int depth = GetDeviceCaps(*dc, BITSPIXEL);
    if (depth == 0) {
        log_print(LOG_ERR, LOG_NO_FLUSH,
                  "GLERROR: CreateCompatibleDIBDC Failed, because fetched %dbpp from ScreenDevice\n", depth);
        fatal();
    }
    // A size from Java that no bitmap can have fails the open; only the
    // platform's failures with a valid size end the process.
    if (width < 1 || height < 1 || width > TAVORO_MAX_BITMAP_SIDE || height > TAVORO_MAX_BITMAP_SIDE) {
        log_print(LOG_ERR, LOG_NO_FLUSH, "GLERROR: CreateCompatibleDIBDC Failed to create a %dbpp DIBSection\n", depth);
        return JNI_FALSE;
    }
    DibHeader h = dib_header(depth, width, height);
    void *bits = nullptr;
    *bitmap = h.info ? CreateDIBSection(*dc, h.info, h.usage, &bits, nullptr, 0) : nullptr;
    free(h.info);
    if (!*bitmap) {
        log_print(LOG_ERR, LOG_NO_FLUSH, "GLERROR: CreateCompatibleDIBDC Failed to create a %dbpp DIBSection\n", depth);
        fatal();
    }
    HDC memory = CreateCompatibleDC(nullptr);
    if (!memory) {
        log_print(LOG_ERR, LOG_NO_FLUSH, "GLERROR: CreateCompatibleDIBDC Failed to create a memory DC\n");
        // The caller takes a non-null bitmap as the sign that *dc is a memory DC to delete, so the
        // handle must not survive this failure.
        DeleteObject(*bitmap);
        *bitmap = nullptr;
        return JNI_FALSE;
    }
    SelectObject(memory, *bitmap);
    *dc = memory;
    return JNI_TRUE;
}

void resizeDIB(HDC, HBITMAP *, int)
{
}

HPALETTE GetOpenGLPalette(HDC dc)
{
    PIXELFORMATDESCRIPTOR pfd;
    describe_current(dc, &pfd);
    if (!(pfd.dwFlags & PFD_NEED_PALETTE) || pfd.cColorBits > TAVORO_MAX_PALETTE_BITS)
        return nullptr;
    uint32_t n = 1u << pfd.cColorBits;
    LOGPALETTE *lp = new_palette(n, n + 1);
    if (!lp)
        return nullptr;
    palette_rgb(lp->palPalEntry, n, pfd, true);
    HPALETTE palette = CreatePalette(lp);
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    free(lp);
    return palette;
}

HPALETTE setupPalette(HDC dc)
{
    PIXELFORMATDESCRIPTOR pfd;
    describe_current(dc, &pfd);
    uint32_t n;
    if (pfd.dwFlags & PFD_NEED_PALETTE) {
        if (pfd.cColorBits > TAVORO_MAX_PALETTE_BITS)
            return nullptr;
        n = 1u << pfd.cColorBits;
    } else if (pfd.iPixelType == PFD_TYPE_COLORINDEX) {
        n = 4096;
    } else {
        return nullptr;
    }
    LOGPALETTE *lp = new_palette(n, n);
    if (!lp)
        return nullptr;
    if (pfd.iPixelType == PFD_TYPE_RGBA) {
        palette_rgb(lp->palPalEntry, n, pfd, false);
    } else {
        // The system colours must be read first, because palette_ramps overwrites the middle. With
        // n = 256 each ramp has (256 - 20) / 3 = 78 entries: 10 to 243 are ramps, 244 and 245
        // black, and 0 to 9 and 246 to 255 keep the system colours.
        GetSystemPaletteEntries(dc, 0, n, lp->palPalEntry);
        palette_ramps(lp->palPalEntry, int(n));
    }
    HPALETTE palette = CreatePalette(lp);
    free(lp);
    if (palette) {
        SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    return palette;
}

void context_discard(HGLRC rc)
{
    if (disp__wglMakeCurrent)
        disp__wglMakeCurrent(nullptr, nullptr);
    if (disp__wglDeleteContext)
        disp__wglDeleteContext(rc);
}

// Returns null on failure. An offscreen failure after the DIB was made leaves the memory DC in
// *pdc and the bitmap in *bitmap for the caller to delete.
HGLRC get_GC(HDC *pdc, GLCapabilities *rec, HGLRC share, jboolean offscreen, int width, int height,
             HBITMAP *bitmap, jboolean verbose)
{
    HDC screen = nullptr;
    if (!*pdc && offscreen) {
        screen = GetWindowDC(nullptr);
        if (!screen) {
            log_print(LOG_ERR, LOG_NO_FLUSH, "GLERROR: Failed to fetch screen HDC ..\n");
            fatal();
        }
        *pdc = screen;
    }
    if (!*pdc) {
        log_write(LOG_ERR, LOG_FLUSH, "GLERROR: get_GC: Error, HDC is zero\n");
        return nullptr;
    }
    // CreateCompatibleDIBDC overwrites *pdc, so the original DC is kept for choosing the pixel
    // format.
    HDC reference = *pdc;
    if ((offscreen && !CreateCompatibleDIBDC(pdc, bitmap, width, height)) ||
        !SetDCPixelFormat(*pdc, reference, rec, offscreen, verbose)) {
        if (screen)
            ReleaseDC(nullptr, screen);
        return nullptr;
    }
    HDC dc = *pdc;
    GetOpenGLPalette(dc);
    HGLRC rc = disp__wglCreateContext ? disp__wglCreateContext(dc) : nullptr;
    if (verbose) {
        log_write(LOG_ERR, LOG_NO_FLUSH, "\n\nPIXELFORMAT OF GL-Context SETTINGS:\n");
        log_write(LOG_ERR, LOG_NO_FLUSH, dc_pixel_format_text(dc));
    }
    if (!rc) {
        log_write(LOG_ERR, LOG_NO_FLUSH, "getGC context could NOT be created \n");
        if (screen)
            ReleaseDC(nullptr, screen);
        return nullptr;
    }
    bool failed = false;
    if (!disp__wglMakeCurrent || !disp__wglMakeCurrent(dc, rc)) {
        log_print(LOG_ERR, LOG_NO_FLUSH, "wglMakeCurrent(%p,%p) failed on new context!!!\n", static_cast<void *>(dc),
                  static_cast<void *>(rc));
        failed = true;
    } else if (share && (!disp__wglShareLists || !disp__wglShareLists(share, rc))) {
        log_write(LOG_ERR, LOG_NO_FLUSH,
                  "\nERROR: Could not share lists between the new and the given GLContext (Win32Native)!\n");
        failed = true;
    }
    // The error code is read before the cleanup below, whose platform calls can replace it.
    if (failed)
        log_print(LOG_ERR, LOG_NO_FLUSH, "Error code = %d\n", int(GetLastError()));
    if (screen)
        ReleaseDC(nullptr, screen);
    if (failed) {
        context_discard(rc);
        return nullptr;
    }
    if (verbose)
        log_print(LOG_OUT, LOG_NO_FLUSH, "HGLRC (glContext) created: %p\n", static_cast<void *>(rc));
    return rc;
}
