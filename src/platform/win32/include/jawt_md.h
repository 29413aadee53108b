/* The Win32 platform part of the AWT native interface: what a locked
   drawing surface gives a native renderer on Windows. */
#ifndef TAVORO_JAWT_MD_H
#define TAVORO_JAWT_MD_H

#include <windows.h>
#include "jawt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* platformInfo of a JAWT_DrawingSurfaceInfo.  For a heavyweight component
   the window handle is set; the device context is valid only while the
   surface is locked and must not be released by the native code. */
typedef struct jawt_Win32DrawingSurfaceInfo {
    union {
        HWND hwnd;
        HBITMAP hbitmap;  /* offscreen: the bitmap, when one is drawn to */
        void *pbits;      /* offscreen: its pixel bits */
    };
    HDC hdc;
    HPALETTE hpalette;
} JAWT_Win32DrawingSurfaceInfo;

#ifdef __cplusplus
}
#endif

#endif
