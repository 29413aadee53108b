// The WGL extensions through which contexts get a GL version, profile,
// flags, multisampled and sRGB pixel formats and a swap interval
// (WGL_ARB_create_context and its profile, robustness and no-error parts,
// WGL_ARB_pixel_format, WGL_ARB_multisample, WGL_ARB_framebuffer_sRGB,
// WGL_EXT_swap_control).  Windows' drivers hand them out through
// wglGetProcAddress with a context current; the platform layer of the other
// systems implements them over EGL and hands them out with or without one.
#pragma once

#include "platform/platform.h"

#ifndef WGL_CONTEXT_MAJOR_VERSION_ARB
#define WGL_CONTEXT_MAJOR_VERSION_ARB 0x2091
#define WGL_CONTEXT_MINOR_VERSION_ARB 0x2092
#define WGL_CONTEXT_LAYER_PLANE_ARB 0x2093
#define WGL_CONTEXT_FLAGS_ARB 0x2094
#define WGL_CONTEXT_DEBUG_BIT_ARB 0x0001
#define WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB 0x0002
#define ERROR_INVALID_VERSION_ARB 0x2095
#endif
#ifndef WGL_CONTEXT_PROFILE_MASK_ARB
#define WGL_CONTEXT_PROFILE_MASK_ARB 0x9126
#define WGL_CONTEXT_CORE_PROFILE_BIT_ARB 0x00000001
#define WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB 0x00000002
#define ERROR_INVALID_PROFILE_ARB 0x2096
#endif
#ifndef WGL_CONTEXT_ROBUST_ACCESS_BIT_ARB
#define WGL_CONTEXT_ROBUST_ACCESS_BIT_ARB 0x00000004
#define WGL_LOSE_CONTEXT_ON_RESET_ARB 0x8252
#define WGL_CONTEXT_RESET_NOTIFICATION_STRATEGY_ARB 0x8256
#define WGL_NO_RESET_NOTIFICATION_ARB 0x8261
#endif
#ifndef WGL_CONTEXT_OPENGL_NO_ERROR_ARB
#define WGL_CONTEXT_OPENGL_NO_ERROR_ARB 0x31B3
#endif
#ifndef WGL_NUMBER_PIXEL_FORMATS_ARB
#define WGL_NUMBER_PIXEL_FORMATS_ARB 0x2000
#define WGL_DRAW_TO_WINDOW_ARB 0x2001
#define WGL_DRAW_TO_BITMAP_ARB 0x2002
#define WGL_ACCELERATION_ARB 0x2003
#define WGL_SUPPORT_GDI_ARB 0x200F
#define WGL_SUPPORT_OPENGL_ARB 0x2010
#define WGL_DOUBLE_BUFFER_ARB 0x2011
#define WGL_STEREO_ARB 0x2012
#define WGL_PIXEL_TYPE_ARB 0x2013
#define WGL_COLOR_BITS_ARB 0x2014
#define WGL_RED_BITS_ARB 0x2015
#define WGL_GREEN_BITS_ARB 0x2017
#define WGL_BLUE_BITS_ARB 0x2019
#define WGL_ALPHA_BITS_ARB 0x201B
#define WGL_ACCUM_BITS_ARB 0x201D
#define WGL_DEPTH_BITS_ARB 0x2022
#define WGL_STENCIL_BITS_ARB 0x2023
#define WGL_TYPE_RGBA_ARB 0x202B
#define WGL_TYPE_COLORINDEX_ARB 0x202C
#endif
#ifndef WGL_SAMPLE_BUFFERS_ARB
#define WGL_SAMPLE_BUFFERS_ARB 0x2041
#define WGL_SAMPLES_ARB 0x2042
#endif
#ifndef WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB
#define WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB 0x20A9
#endif

typedef HGLRC(WINAPI *TavoroCreateContextAttribsARB)(HDC dc, HGLRC share, const int *attribs);
typedef BOOL(WINAPI *TavoroChoosePixelFormatARB)(HDC dc, const int *iattribs, const float *fattribs, UINT max,
                                                 int *formats, UINT *count);
typedef BOOL(WINAPI *TavoroGetPixelFormatAttribivARB)(HDC dc, int format, int layer, UINT count, const int *attribs,
                                                      int *values);
typedef BOOL(WINAPI *TavoroSwapIntervalEXT)(int interval);
typedef const char *(WINAPI *TavoroGetExtensionsStringARB)(HDC dc);

#if !defined(_WIN32)
extern "C" {
HGLRC wglCreateContextAttribsARB(HDC dc, HGLRC share, const int *attribs);
BOOL wglChoosePixelFormatARB(HDC dc, const int *iattribs, const float *fattribs, UINT max, int *formats,
                             UINT *count);
BOOL wglGetPixelFormatAttribivARB(HDC dc, int format, int layer, UINT count, const int *attribs, int *values);
BOOL wglSwapIntervalEXT(int interval);
int wglGetSwapIntervalEXT(void);
const char *wglGetExtensionsStringARB(HDC dc);
}
#endif
