// The Win32 API that the rest of the library calls on.  On Windows it is the
// real API; elsewhere the platform backends (linux_*.cpp) provide the same
// names over dlopen, EGL and X11.
#pragma once

#include <string.h>

// A looked-up symbol as the function pointer it is, or a function as the
// address a lookup table hands out. C++ has no cast between data and
// function pointers; every platform this builds for gives them one size.
template <typename To, typename From> inline To platform_symbol_cast(From from)
{
    static_assert(sizeof(To) == sizeof(From), "function and data pointers differ");
    To to;
    memcpy(&to, &from, sizeof to);
    return to;
}

#if defined(_WIN32)
#  include <windows.h>
// 32-bit Windows decorates a stdcall symbol with its argument bytes (name@N),
// which an alias by plain name cannot reach; x86-64 Windows has one calling
// convention and plain symbol names, as Linux has.
#  if !defined(_WIN64)
#    define TAVORO_STDCALL_NAMES
#  endif
#else
#include <stdint.h>

typedef int BOOL;
typedef unsigned int UINT;
typedef uint32_t DWORD;
typedef const char *LPCSTR;
typedef char *LPSTR;
typedef void *HANDLE;
typedef void *HLOCAL;
typedef struct PlatformModule *HMODULE;
typedef HMODULE HINSTANCE;
typedef struct PlatformDC *HDC;
typedef struct PlatformGLRC *HGLRC;
typedef int (*PROC)(void);
typedef int (*FARPROC)(void);

#ifndef TRUE
#  define TRUE 1
#  define FALSE 0
#endif
#define WINAPI

extern "C" {
// Library loading.
HMODULE LoadLibraryA(LPCSTR name);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

// Last error of the calling thread, with the text the failing call left.
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(p, s) ((((unsigned)(s)) << 10) | (unsigned)(p))
DWORD GetLastError(void);
void SetLastError(DWORD code);
DWORD FormatMessageA(DWORD flags, const void *source, DWORD messageId, DWORD languageId,
                     LPSTR buffer, DWORD size, void *arguments);
HLOCAL LocalFree(HLOCAL mem);

typedef struct PlatformWindow *HWND;
typedef void *HGDIOBJ;
typedef HGDIOBJ HBITMAP;
typedef HGDIOBJ HPALETTE;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef int32_t LONG;
typedef void *LPVOID;

// Device contexts.
HDC GetWindowDC(HWND window);  // NULL: the screen
int ReleaseDC(HWND window, HDC dc);
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void *initData);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
#define BITSPIXEL 12
#define PLANES 14
int GetDeviceCaps(HDC dc, int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);

// Pixel formats.
typedef struct tagPIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
} PIXELFORMATDESCRIPTOR, *LPPIXELFORMATDESCRIPTOR;
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "PIXELFORMATDESCRIPTOR is 40 bytes");

#define PFD_TYPE_RGBA 0
#define PFD_TYPE_COLORINDEX 1
#define PFD_MAIN_PLANE 0
#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_STEREO 0x00000002
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_DRAW_TO_BITMAP 0x00000008
#define PFD_SUPPORT_GDI 0x00000010
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_GENERIC_FORMAT 0x00000040
#define PFD_NEED_PALETTE 0x00000080
#define PFD_NEED_SYSTEM_PALETTE 0x00000100
#define PFD_SWAP_EXCHANGE 0x00000200
#define PFD_SWAP_COPY 0x00000400
#define PFD_SWAP_LAYER_BUFFERS 0x00000800
#define PFD_GENERIC_ACCELERATED 0x00001000
#define PFD_SUPPORT_DIRECTDRAW 0x00002000
#define PFD_DEPTH_DONTCARE 0x20000000
#define PFD_DOUBLEBUFFER_DONTCARE 0x40000000
#define PFD_STEREO_DONTCARE 0x80000000

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR *pfd);
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR *pfd);
int GetPixelFormat(HDC dc);
int DescribePixelFormat(HDC dc, int format, UINT bytes, LPPIXELFORMATDESCRIPTOR pfd);
BOOL SwapBuffers(HDC dc);

// DIB sections.
typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;
typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER;
typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO;
#define BI_RGB 0
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section, DWORD offset);

// Palettes.
typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY;
typedef struct tagLOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE;
HPALETTE CreatePalette(const LOGPALETTE *palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY *entries);

// WGL, for the GL libraries of this platform, which export none.
HGLRC wglCreateContext(HDC dc);
BOOL wglDeleteContext(HGLRC rc);
BOOL wglMakeCurrent(HDC dc, HGLRC rc);
HGLRC wglGetCurrentContext(void);
HDC wglGetCurrentDC(void);
BOOL wglShareLists(HGLRC share, HGLRC rc);
BOOL wglCopyContext(HGLRC src, HGLRC dst, UINT mask);
HGLRC wglCreateLayerContext(HDC dc, int layer);
PROC wglGetProcAddress(LPCSTR name);
void *wglAllocateMemoryNV(int size, float readFrequency, float writeFrequency, float priority);
void wglFreeMemoryNV(void *pointer);
}  // extern "C"
#endif

// The platform's own implementation of a WGL function, for GL libraries that
// export none (every GL library but Windows' own); null when there is none.
#if defined(_WIN32)
inline void *platform_wgl_entry(const char *) { return nullptr; }
#else
void *platform_wgl_entry(const char *name);
#endif

// A library of the running JDK by its bare file name (JAWT's), from the JDK's
// own library folder; null when the name has a folder or is not there. On
// Windows LoadLibraryA already searches where the JDK's libraries are.
#if defined(_WIN32)
inline HMODULE platform_load_jdk_library(const char *) { return nullptr; }
#else
HMODULE platform_load_jdk_library(const char *file);
#endif

// Traps the X errors of the calling thread's requests on an X display from
// begin to the matching end, keeping them from the handler installed before
// (AWT's, which would call into Java from native code). End syncs and returns
// false when one was raised in its span (not in a span nested in it), with
// the last error set and the first error's codes in *first when given.
// Nothing to trap on Windows.
struct PlatformXError {
    int code, request, minor;
};
#if defined(_WIN32)
inline void platform_x_trap_begin(void *) {}
inline bool platform_x_trap_end(PlatformXError * = nullptr) { return true; }
#else
void platform_x_trap_begin(void *x_display);
bool platform_x_trap_end(PlatformXError *first = nullptr);
#endif

// The device context of a hidden window of the display's driver, for a
// helper context: Windows' drivers hand out their WGL extensions
// (wglCreateContextAttribsARB, wglChoosePixelFormatARB) only with a context
// of theirs current, and a window's pixel format is set once.  The other
// platforms' layers hand those out without a context: null there.
#if defined(_WIN32)
inline HDC platform_scratch_window_dc(HWND *window)
{
    static ATOM kind;
    HINSTANCE self = GetModuleHandleA(nullptr);
    if (!kind) {
        WNDCLASSA wc = {};
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = self;
        wc.lpszClassName = "TavoroScratchWindow";
        kind = RegisterClassA(&wc);
    }
    *window = CreateWindowA("TavoroScratchWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, self, nullptr);
    return *window ? GetDC(*window) : nullptr;
}
inline void platform_scratch_window_release(HWND window, HDC dc)
{
    if (dc)
        ReleaseDC(window, dc);
    if (window)
        DestroyWindow(window);
}
#else
inline HDC platform_scratch_window_dc(HWND *window)
{
    *window = nullptr;
    return nullptr;
}
inline void platform_scratch_window_release(HWND, HDC) {}
#endif

// The device context of a JAWT drawing surface, from its platform info
// (the X11 drawing-surface info here, the Win32 one on Windows), and its
// release when the surface is given back.
#if defined(_WIN32)
#include "jawt_md.h"
inline HDC platform_jawt_dc(const void *info) { return static_cast<const JAWT_Win32DrawingSurfaceInfo *>(info)->hdc; }
inline void platform_jawt_dc_release(HDC) {}
#else
HDC platform_jawt_dc(const void *info);
void platform_jawt_dc_release(HDC dc);
#endif
