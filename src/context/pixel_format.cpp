// Pixel format selection from a capabilities record, and the descriptor dump.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "context/context.h"
#include "context/context_internal.h"
#include "log/log.h"

namespace {
// One buffer for all callers: each dump overwrites the last, so a returned text must be used or
// copied before the next call.
char dump_text[2000];
}

const char *pixel_format_descriptor_text(const PIXELFORMATDESCRIPTOR *pfd, int format)
{
    pfd_text(dump_text, sizeof dump_text, pfd, format);
    return dump_text;
}

const char *dc_pixel_format_text(HDC dc)
{
    PIXELFORMATDESCRIPTOR pfd;
    memset(&pfd, 0, sizeof pfd);
    int format = PixelFormatDescriptorFromDc(dc, &pfd);
    // Zeroed again because a failed query may have written part of the descriptor; the dump then
    // shows an empty one with format 0.
    if (!format)
        memset(&pfd, 0, sizeof pfd);
    return pixel_format_descriptor_text(&pfd, format);
}

void setPixelFormatByGLCapabilities(PIXELFORMATDESCRIPTOR *pfd, const GLCapabilities *rec, int offscreen, HDC dc)
{
    // Without a DC the colour depth is passed as 0; otherwise its low byte is used, so 32 stays
    // 32.
    pfd_request(pfd, rec, offscreen, dc ? GetDeviceCaps(dc, BITSPIXEL) & 0xFF : 0);
}

jboolean SetDCPixelFormat(HDC dc, HDC, GLCapabilities *rec, int offscreen, int verbose)
{
    int bpp = GetDeviceCaps(dc, BITSPIXEL);
    if (bpp == 0) {
        log_print(LOG_ERR, LOG_FLUSH_STD, "GLERROR: Failed, because fetched %dbpp from Device\n", bpp);
        exit(1);
    }
    if (verbose) {
        log_print(LOG_OUT, LOG_NO_FLUSH, "GLINFO: fetched %dbpp from Device\n", bpp);
        log_print(LOG_OUT, LOG_NO_FLUSH, "Tavoro SetDCPixelFormat: input capabilities:\n");
        printGLCapabilities(rec);
    }
    PIXELFORMATDESCRIPTOR pfd;
    memset(&pfd, 0, sizeof pfd);
    int chosen = -1;
    if (rec->nativeVisualID < 0) {
        if (verbose) {
            log_print(LOG_ERR, LOG_FLUSH, "\n\nUSER no stored PIXELFORMAT number found !!\n");
        }
        setPixelFormatByGLCapabilities(&pfd, rec, offscreen, dc);
        chosen = ChoosePixelFormat(dc, &pfd);
    } else if (DescribePixelFormat(dc, rec->nativeVisualID, sizeof pfd, &pfd) > 0) {
        chosen = rec->nativeVisualID;
        if (verbose) {
            log_print(LOG_ERR, LOG_FLUSH, "\n\nUSER found stored PIXELFORMAT number: %ld\n", long(chosen));
        }
    } else {
        // A number from Java that this device does not have fails the open.
        log_print(LOG_ERR, LOG_FLUSH_STD, "GLERROR: SetDCPixelFormat setpixel failed\n");
        return JNI_FALSE;
    }
    if (verbose) {
        log_print(LOG_ERR, LOG_NO_FLUSH, "\n\nUSER CHOOSED PIXELFORMAT (TRYING):\n");
        log_write(LOG_ERR, LOG_FLUSH, pixel_format_descriptor_text(&pfd, chosen));
    }
    if (chosen == 0)
        log_print(LOG_OUT, LOG_NO_FLUSH, "SetDCPixelFormat: Error with PixelFormat\n");
    if (chosen <= 0 || !SetPixelFormat(dc, chosen, &pfd)) {
        log_print(LOG_ERR, LOG_FLUSH_STD, "GLERROR: SetDCPixelFormat setpixel failed\n");
        // A window keeps the format its first context set (a multisampled
        // one, say): another one for a later context fails that open only.
        int now = GetPixelFormat(dc);
        if (chosen > 0 && now > 0 && now != chosen)
            return JNI_FALSE;
        exit(1);
    }
    setGLCapabilities(dc, chosen, rec);
    if (verbose) {
        log_print(LOG_OUT, LOG_NO_FLUSH, "GLERROR SetDCPixelFormat: used capabilities:\n");
        printGLCapabilities(rec);
    }
    log_flush(LOG_OUT, LOG_FLUSH_STD);
    return JNI_TRUE;
}
