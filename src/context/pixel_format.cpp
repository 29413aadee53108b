// Pixel format selection from a capabilities record, and the descriptor dump.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "context/context.h"
#include "context/context_internal.h"

namespace {
char dump_text[2000];
}

const char *PixelFormatDescriptorText(const PIXELFORMATDESCRIPTOR *pfd, int format)
{
    pfd_text(dump_text, sizeof dump_text, pfd, format);
    return dump_text;
}

const char *DcPixelFormatText(HDC dc)
{
    PIXELFORMATDESCRIPTOR pfd;
    memset(&pfd, 0, sizeof pfd);
    int format = PixelFormatDescriptorFromDc(dc, &pfd);
    if (!format)
        memset(&pfd, 0, sizeof pfd);
    return PixelFormatDescriptorText(&pfd, format);
}

void setPixelFormatByGLCapabilities(PIXELFORMATDESCRIPTOR *pfd, const GLCapabilities *rec, int offscreen, HDC dc)
{
    pfd_request(pfd, rec, offscreen, dc ? GetDeviceCaps(dc, BITSPIXEL) & 0xFF : 0);
}

jboolean SetDCPixelFormat(HDC dc, HDC, GLCapabilities *rec, int offscreen, int verbose)
{
    int bpp = GetDeviceCaps(dc, BITSPIXEL);
    if (bpp == 0) {
        ErrorPrintf("GLERROR: Failed, because fetched %dbpp from Device\n", bpp);
        fflush(stdout);
        fflush(stderr);
        exit(1);
    }
    if (verbose) {
        printf("GLINFO: fetched %dbpp from Device\n", bpp);
        printf("Tavoro SetDCPixelFormat: input capabilities:\n");
        printGLCapabilities(rec);
    }
    PIXELFORMATDESCRIPTOR pfd;
    memset(&pfd, 0, sizeof pfd);
    int chosen = -1;
    if (rec->nativeVisualID < 0) {
        if (verbose) {
            fprintf(stderr, "\n\nUSER no stored PIXELFORMAT number found !!\n");
            fflush(stderr);
        }
        setPixelFormatByGLCapabilities(&pfd, rec, offscreen, dc);
        chosen = ChoosePixelFormat(dc, &pfd);
    } else if (DescribePixelFormat(dc, rec->nativeVisualID, sizeof pfd, &pfd) > 0) {
        chosen = rec->nativeVisualID;
        if (verbose) {
            fprintf(stderr, "\n\nUSER found stored PIXELFORMAT number: %ld\n", long(chosen));
            fflush(stderr);
        }
    } else {
        // A number from Java that this device does not have fails the open.
        ErrorPrintf("GLERROR: SetDCPixelFormat setpixel failed\n");
        fflush(stdout);
        fflush(stderr);
        return JNI_FALSE;
    }
    if (verbose) {
        fprintf(stderr, "\n\nUSER CHOOSED PIXELFORMAT (TRYING):\n");
        fputs(PixelFormatDescriptorText(&pfd, chosen), stderr);
        fflush(stderr);
    }
    if (chosen == 0)
        printf("SetDCPixelFormat: Error with PixelFormat\n");
    if (chosen <= 0 || !SetPixelFormat(dc, chosen, &pfd)) {
        ErrorPrintf("GLERROR: SetDCPixelFormat setpixel failed\n");
        fflush(stdout);
        fflush(stderr);
        exit(1);
    }
    setGLCapabilities(dc, chosen, rec);
    if (verbose) {
        printf("GLERROR SetDCPixelFormat: used capabilities:\n");
        printGLCapabilities(rec);
    }
    fflush(stdout);
    fflush(stderr);
    return JNI_TRUE;
}
