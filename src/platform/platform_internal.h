// Shared by the non-Windows backends only.
#pragma once

#include "platform/platform.h"

#if !defined(_WIN32)
#define EGL_EGL_PROTOTYPES 0
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Sets the calling thread's last error with a text for FormatMessageA.
void platform_set_error(DWORD code, const char *text);
// The same with a printf-style text.
void platform_set_errorf(DWORD code, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Win32 error codes this layer reports.
enum : DWORD {
    PLATFORM_ERROR_INVALID_HANDLE = 6,
    PLATFORM_ERROR_NOT_ENOUGH_MEMORY = 8,
    PLATFORM_ERROR_INVALID_PARAMETER = 87,
    PLATFORM_ERROR_CALL_NOT_IMPLEMENTED = 120,
    PLATFORM_ERROR_BUSY = 170,
    PLATFORM_ERROR_INVALID_WINDOW_HANDLE = 1400,
    PLATFORM_ERROR_DC_NOT_FOUND = 1425,
    PLATFORM_ERROR_INVALID_PIXEL_FORMAT = 2000,
    PLATFORM_ERROR_NO_SYSTEM_RESOURCES = 1450,
};

// ---- run-time loaded libraries (linux_module.cpp) --------------------------
// Opens the first library of a null-terminated candidate list that loads.
void *platform_module_open(const char *const *names);
void *platform_module_symbol(void *module, const char *name);
template <typename F>
bool platform_module_bind(void *module, const char *name, F &fn)
{
    void *p = platform_module_symbol(module, name);
    fn = platform_symbol_cast<F>(p);
    return p != nullptr;
}

// ---- EGL (linux_egl.cpp) ----------------------------------------------------
struct EglApi {
    PFNEGLGETPROCADDRESSPROC GetProcAddress;
    PFNEGLGETERRORPROC GetError;
    PFNEGLGETPLATFORMDISPLAYPROC GetPlatformDisplay;
    PFNEGLINITIALIZEPROC Initialize;
    PFNEGLQUERYSTRINGPROC QueryString;
    PFNEGLGETCONFIGSPROC GetConfigs;
    PFNEGLGETCONFIGATTRIBPROC GetConfigAttrib;
    PFNEGLBINDAPIPROC BindAPI;
    PFNEGLCREATECONTEXTPROC CreateContext;
    PFNEGLDESTROYCONTEXTPROC DestroyContext;
    PFNEGLMAKECURRENTPROC MakeCurrent;
    PFNEGLGETCURRENTCONTEXTPROC GetCurrentContext;
    PFNEGLCREATEPBUFFERSURFACEPROC CreatePbufferSurface;
    PFNEGLCREATEPLATFORMWINDOWSURFACEPROC CreatePlatformWindowSurface;
    PFNEGLDESTROYSURFACEPROC DestroySurface;
    PFNEGLSWAPBUFFERSPROC SwapBuffers;
    PFNEGLSURFACEATTRIBPROC SurfaceAttrib;
    PFNEGLQUERYSURFACEPROC QuerySurface;
    PFNEGLSWAPINTERVALPROC SwapInterval;
};

// One initialised EGL display: the surfaceless one (x == null) or one per X
// connection.  Never terminated: EGL hands out the same display for the same
// native display, and other code of the process may use it.
struct EglDisplay {
    EGLDisplay dpy;
    void *x;  // Display*
};

// The EGL entry points, or null with the last error set when libEGL cannot be used.
const EglApi *platform_egl();
EglDisplay *platform_egl_surfaceless();
EglDisplay *platform_egl_x11(void *x_display);
// Sets the last error from eglGetError for a failed EGL call.
void platform_egl_error(const char *call);
// GL entry points read through EGL, independent of the dispatch tables.
void *platform_gl_proc(const char *name);

// ---- X11 (linux_x11.cpp) ----------------------------------------------------
// Bits per pixel of the screen of $DISPLAY; 32 when there is no X display.
int platform_screen_bpp();
// Whether a window exists on the display (the last error says why not).
// EGL's X11 platform crashes on drawables the server does not know.
bool platform_x_window_exists(void *x_display, unsigned long drawable);
// Bits per pixel of a drawable depth on a display.
int platform_x_bpp_of_depth(void *x_display, int depth);

// ---- pixel formats (linux_pixel_format.cpp) ---------------------------------
struct PixelFormat {
    int r, g, b, a, depth, stencil;
    bool doublebuffer;
    bool window;  // PFD_DRAW_TO_WINDOW, else PFD_DRAW_TO_BITMAP
    int color_bits;
    int rshift, gshift, bshift, ashift;
    EGLConfig config;  // on the surfaceless display
    int samples;  // 0: not multisampled
    bool srgb;    // surfaces made with EGL_GL_COLORSPACE_SRGB
    bool extended;  // seen only through WGL_ARB_pixel_format, numbered after the described ones
};

// The formats a DC offers, numbered from 1: those DescribePixelFormat counts
// and ChoosePixelFormat picks from, then the extended ones (multisampled,
// sRGB) that only wglChoosePixelFormatARB picks, as on Windows.
const std::vector<PixelFormat> &platform_formats_of(HDC dc);
// How many of them DescribePixelFormat counts.
int platform_formats_described(HDC dc);
// The EGL config of a format on a display: the surfaceless config itself, or
// for an X display the matching window config, preferring the visual given.
EGLConfig platform_format_config(const PixelFormat &f, EglDisplay *egl, unsigned long visual);

// ---- device contexts and GDI objects (linux_dc.cpp, linux_dib.cpp) ----------
enum class DcKind { Screen, Display, Memory, Window };
enum class GdiKind { Bitmap, Palette };

struct GdiObject {
    GdiKind kind;
    int refs;      // the application's handle plus one per DC that has it selected
    bool deleted;  // DeleteObject was called
    bool stock;    // never deleted
};

struct PlatformBitmap : GdiObject {
    int width, height;  // height positive
    bool top_down;
    int bits;  // 16, 24 or 32 (others have no GL formats)
    DWORD compression;
    DWORD masks[3];
    size_t stride;
    unsigned char *pixels;
    HDC selected_in;
};

struct PlatformPalette : GdiObject {
    std::vector<PALETTEENTRY> entries;
};

// A window as the X server knows it; its pixel format and EGL surface outlive
// the DCs of one lock, as a Win32 window's format does.
struct WindowRecord {
    void *x;  // Display*
    unsigned long drawable;
    unsigned long visual;
    int depth;
    int format;  // 0 until SetPixelFormat
    EglDisplay *egl;
    EGLSurface surface;
    bool present_on_release;  // single-buffered format on a back-buffered surface
    int swap_interval;        // as wglSwapIntervalEXT set it; EGL's default is 1
    int refs;  // DCs and contexts that use the record
};

struct PlatformDC {
    DcKind kind;
    int refs;      // the application's handle plus one per context current on it
    bool deleted;  // DeleteDC/ReleaseDC was called
    int format;    // non-window DCs keep their own format
    WindowRecord *window;
    PlatformBitmap *bitmap;
    PlatformPalette *palette;
    EGLSurface pbuffer;  // memory DCs: the surface for the selected bitmap
    int pbuffer_w, pbuffer_h;
};

struct PlatformGLRC {
    EglDisplay *egl;
    EGLConfig config;
    EGLContext ctx;
    int format;
    EGLConfig format_key;  // the format's surfaceless config: formats of two DCs match when these do
    WindowRecord *window;  // the window it last drew to, kept for its surface
    std::thread::id owner;  // thread it is current on
    bool current;
    bool ever_current;
    HDC dc;  // DC it is current on
    // What the context offers, read once when it is first current.
    bool info_read;
    int major, minor;
    bool core;  // core profile: no fixed-function pixel state
    std::string extensions;  // " ext1 ext2 ... "
    // eglCreateContext's attributes from wglCreateContextAttribsARB, which a
    // context made again in a share group is given again; empty: the
    // wglCreateContext way (compatibility profile, else the default).
    std::vector<EGLint> attribs;
};

// The one lock around the handle tables and reference counts.
std::recursive_mutex &platform_lock();
bool platform_dc_valid(HDC dc);
bool platform_gdi_valid(HGDIOBJ object);
bool platform_rc_valid(HGLRC rc);
void platform_rc_register(HGLRC rc, bool live);
void platform_gdi_register(GdiObject *object);
// The palette a DC has before SelectPalette: the 20 static colours.
PlatformPalette *platform_default_palette();
void platform_dc_ref(HDC dc);
void platform_dc_unref(HDC dc);
void platform_gdi_unref(GdiObject *object);
void platform_window_unref(WindowRecord *w);
// The pixel format set on a DC (its window's for a window DC), 0 for none.
int platform_dc_format(HDC dc);
void platform_dc_set_format(HDC dc, int format);
// The colour depth GL formats of a DC follow: window or bitmap depth in bits per pixel.
int platform_dc_bpp(HDC dc);

// Copies what GL drew into the pbuffer of a memory DC into its DIB bits
// (bottom-up rows, BGRA for 32 bits) and leaves the GL state as it was.  The
// context, of GL version gl_major or later (core: of the core profile), must
// be current on the DC.
void platform_dib_copy_out(HDC dc, int gl_major, bool core);

// The EGL context for a config with attributes (wglCreateContextAttribsARB's),
// or empty attributes for the wglCreateContext way; EGL_NO_CONTEXT with the
// last error set when EGL refuses.
EGLContext platform_create_egl_context(EglDisplay *d, EGLConfig config, EGLContext share,
                                       const std::vector<EGLint> &attribs);
// A context for the pixel format of a DC, in the share group of share (may
// be null), with eglCreateContext's attributes (empty: the wglCreateContext
// way); who names the WGL function in the error texts.
HGLRC platform_create_rc(HDC dc, HGLRC share, const std::vector<EGLint> &attribs, const char *who);
// The EGL display a DC's contexts live on.
EglDisplay *platform_display_of(HDC dc);
// The calling thread's current context and DC (null for none).
HGLRC platform_current_rc();
HDC platform_current_dc();
// The WGL extension functions of this layer, by name; null for others.
void *platform_wgl_arb_entry(const char *name);
#endif
