// Pixel formats from the driver's EGL configs, numbered from 1 per DC.
//
// Window and display DCs offer window formats: each distinct colour, depth
// and stencil combination of a single-sample OpenGL config whose channels fit
// the window's depth, first double-buffered, then single-buffered.  Memory
// DCs offer bitmap formats (single-buffered) whose channels fit the selected
// DIB section.  The lists come from the surfaceless display, so a display DC
// and a window DC of the same depth number the same formats alike; a window
// surface takes the matching config of its X display.
//
// After those come the extended formats, which DescribePixelFormat does not
// count and ChoosePixelFormat never picks (wglChoosePixelFormatARB does): the
// multisampled configs, and for windows the sRGB twins of every format.
// Mesa's surfaceless pbuffers take no sRGB colorspace; those with an alpha
// channel are sRGB-capable as they are.  Reading a multisampled surface
// directly gives one sample per pixel there: the readback and the copy into
// the DIB resolve it first.
#include <string.h>

#include <algorithm>
#include <map>

#include "platform/platform_internal.h"

namespace {
struct ConfigKey {
    EGLint r, g, b, a, depth, stencil, samples;
};

EGLint attrib(const EglApi *egl, EGLDisplay d, EGLConfig c, EGLint name)
{
    EGLint v = 0;
    if (!egl->GetConfigAttrib(d, c, name, &v))
        v = 0;
    return v;
}

ConfigKey key_of(const EglApi *egl, EGLDisplay d, EGLConfig c)
{
    return {attrib(egl, d, c, EGL_RED_SIZE),   attrib(egl, d, c, EGL_GREEN_SIZE),
            attrib(egl, d, c, EGL_BLUE_SIZE),  attrib(egl, d, c, EGL_ALPHA_SIZE),
            attrib(egl, d, c, EGL_DEPTH_SIZE), attrib(egl, d, c, EGL_STENCIL_SIZE),
            attrib(egl, d, c, EGL_SAMPLES)};
}

bool usable(const EglApi *egl, EGLDisplay d, EGLConfig c, EGLint surface_bit)
{
    return (attrib(egl, d, c, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) &&
           (attrib(egl, d, c, EGL_SURFACE_TYPE) & surface_bit) &&
           attrib(egl, d, c, EGL_COLOR_BUFFER_TYPE) == EGL_RGB_BUFFER &&
           attrib(egl, d, c, EGL_CONFIG_CAVEAT) != EGL_NON_CONFORMANT_CONFIG &&
           // float configs carry EGL_COLOR_COMPONENT_TYPE_FLOAT_EXT; others do not know the attribute
           attrib(egl, d, c, EGL_COLOR_COMPONENT_TYPE_EXT) != EGL_COLOR_COMPONENT_TYPE_FLOAT_EXT;
}

std::vector<EGLConfig> all_configs(const EglApi *egl, EGLDisplay d)
{
    EGLint n = 0;
    if (!egl->GetConfigs(d, nullptr, 0, &n) || n <= 0)
        return {};
    std::vector<EGLConfig> configs(static_cast<size_t>(n));
    if (!egl->GetConfigs(d, configs.data(), n, &n))
        return {};
    configs.resize(size_t(n));
    return configs;
}

// Channel sizes a format needs for a colour depth in bits per pixel.
bool channels_fit(const ConfigKey &k, int bpp)
{
    if (bpp == 32 || bpp == 24)
        return k.r == 8 && k.g == 8 && k.b == 8 && (k.a == 8 || k.a == 0);
    if (bpp == 16)
        return k.r == 5 && k.g == 6 && k.b == 5 && k.a == 0;
    return false;
}

// The formats of one kind: single-sampled (multisampled false) or multisampled.
std::vector<PixelFormat> build_kind(bool window, int bpp, const PlatformBitmap *bitmap, bool multisampled)
{
    std::vector<PixelFormat> out;
    const EglApi *egl = platform_egl();
    EglDisplay *d = platform_egl_surfaceless();
    if (!egl || !d)
        return out;
    for (EGLConfig c : all_configs(egl, d->dpy)) {
        if (!usable(egl, d->dpy, c, EGL_PBUFFER_BIT))
            continue;
        ConfigKey k = key_of(egl, d->dpy, c);
        if (!channels_fit(k, bpp) || (k.samples > 0) != multisampled)
            continue;
        PixelFormat f{};
        f.r = k.r, f.g = k.g, f.b = k.b, f.a = k.a, f.depth = k.depth, f.stencil = k.stencil;
        f.window = window;
        f.config = c;
        f.samples = k.samples;
        f.extended = multisampled;
        // Mesa's pbuffers with an alpha channel are sRGB-capable (GL_FRAMEBUFFER_SRGB
        // converts, the colour encoding reads GL_SRGB); window surfaces are when made so.
        f.srgb = !window && k.r == 8 && k.g == 8 && k.b == 8 && k.a == 8;
        f.color_bits = k.r + k.g + k.b + k.a;
        if (bpp == 16) {
            f.color_bits = 16;
            // A BI_RGB 16-bit DIB is 5-5-5; BI_BITFIELDS with the usual masks 5-6-5.
            bool rgb555 = bitmap && !(bitmap->compression == BI_BITFIELDS && bitmap->masks[1] == 0x07E0);
            f.rshift = rgb555 ? 10 : 11, f.gshift = 5, f.bshift = 0;
            if (rgb555)
                f.g = 5;
        } else {
            f.rshift = 16, f.gshift = 8, f.bshift = 0, f.ashift = f.a ? 24 : 0;
        }
        bool seen = false;
        for (const PixelFormat &o : out)
            seen |= o.r == f.r && o.g == f.g && o.b == f.b && o.a == f.a && o.depth == f.depth &&
                    o.stencil == f.stencil && o.samples == f.samples;
        if (seen)
            continue;
        f.doublebuffer = window;
        out.push_back(f);
    }
    if (window) {  // the single-buffered twins after the double-buffered ones
        size_t n = out.size();
        for (size_t i = 0; i < n; i++) {
            PixelFormat f = out[i];
            f.doublebuffer = false;
            out.push_back(f);
        }
    }
    return out;
}

std::vector<PixelFormat> build(bool window, int bpp, const PlatformBitmap *bitmap, bool extended)
{
    std::vector<PixelFormat> out = build_kind(window, bpp, bitmap, false);
    if (out.empty() || !extended)
        return out;
    std::vector<PixelFormat> multi = build_kind(window, bpp, bitmap, true);
    out.insert(out.end(), multi.begin(), multi.end());
    if (window) {
        size_t n = out.size();
        for (size_t i = 0; i < n; i++) {
            PixelFormat f = out[i];
            f.srgb = true;
            f.extended = true;
            out.push_back(f);
        }
    }
    return out;
}

void describe(const PixelFormat &f, PIXELFORMATDESCRIPTOR *pfd)
{
    memset(pfd, 0, sizeof *pfd);
    pfd->nSize = sizeof *pfd;
    pfd->nVersion = 1;
    pfd->dwFlags = PFD_SUPPORT_OPENGL | (f.window ? PFD_DRAW_TO_WINDOW : PFD_DRAW_TO_BITMAP) |
                   (f.doublebuffer ? PFD_DOUBLEBUFFER | PFD_SWAP_EXCHANGE : 0);
    pfd->iPixelType = PFD_TYPE_RGBA;
    pfd->cColorBits = BYTE(f.color_bits);
    pfd->cRedBits = BYTE(f.r);
    pfd->cRedShift = BYTE(f.rshift);
    pfd->cGreenBits = BYTE(f.g);
    pfd->cGreenShift = BYTE(f.gshift);
    pfd->cBlueBits = BYTE(f.b);
    pfd->cBlueShift = BYTE(f.bshift);
    pfd->cAlphaBits = BYTE(f.a);
    pfd->cAlphaShift = BYTE(f.ashift);
    pfd->cDepthBits = BYTE(f.depth);
    pfd->cStencilBits = BYTE(f.stencil);
    pfd->iLayerType = PFD_MAIN_PLANE;
}

// ChoosePixelFormat's rule, as Windows' own matcher: the closest format,
// never none while the DC has formats; the description tells what was
// obtained.  In this order: the PFD_DRAW_TO_WINDOW, PFD_DRAW_TO_BITMAP,
// PFD_SUPPORT_OPENGL and PFD_SUPPORT_GDI flags asked for, double buffering
// when asked for (unless PFD_DOUBLEBUFFER_DONTCARE), stereo as asked, the
// depth (unless PFD_DEPTH_DONTCARE) and stencil bits asked for, or the
// fewest of them missing, at least the accumulation bits asked for, the pixel
// type asked for, single buffering when double buffering was not asked for,
// the colour depth closest to cColorBits, at least the alpha bits asked for,
// then the smallest depth and stencil buffers.
struct Score {
    int v[11];
    bool operator<(const Score &o) const { return std::lexicographical_compare(v, v + 11, o.v, o.v + 11); }
};

int missing(int want, int have)
{
    return have < want ? want - have : 0;
}

Score score(const PIXELFORMATDESCRIPTOR &want, const PIXELFORMATDESCRIPTOR &have)
{
    Score s{};
    DWORD required = want.dwFlags & (PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_SUPPORT_GDI);
    bool depth_care = !(want.dwFlags & PFD_DEPTH_DONTCARE);
    bool stereo_asked = (want.dwFlags & PFD_STEREO) && !(want.dwFlags & PFD_STEREO_DONTCARE);
    bool stereo_no = !(want.dwFlags & PFD_STEREO) && !(want.dwFlags & PFD_STEREO_DONTCARE);
    s.v[0] = __builtin_popcount(required & ~have.dwFlags);
    s.v[1] = !(want.dwFlags & PFD_DOUBLEBUFFER_DONTCARE) && (want.dwFlags & PFD_DOUBLEBUFFER) &&
             !(have.dwFlags & PFD_DOUBLEBUFFER);
    s.v[2] = (stereo_asked && !(have.dwFlags & PFD_STEREO)) || (stereo_no && (have.dwFlags & PFD_STEREO));
    s.v[3] = (depth_care ? missing(want.cDepthBits, have.cDepthBits) : 0) + missing(want.cStencilBits, have.cStencilBits);
    s.v[4] = have.cAccumBits < want.cAccumBits;
    s.v[5] = have.iPixelType != want.iPixelType;
    s.v[6] = !(want.dwFlags & (PFD_DOUBLEBUFFER | PFD_DOUBLEBUFFER_DONTCARE)) && (have.dwFlags & PFD_DOUBLEBUFFER);
    s.v[7] = want.cColorBits ? abs(int(have.cColorBits) - int(want.cColorBits)) : 0;
    s.v[8] = have.cAlphaBits < want.cAlphaBits;
    s.v[9] = depth_care ? have.cDepthBits : 0;
    s.v[10] = have.cStencilBits + have.cAccumBits;
    return s;
}
}  // namespace

const std::vector<PixelFormat> &platform_formats_of(HDC dc)
{
    static std::map<std::pair<int, int>, std::vector<PixelFormat>> lists;
    static const std::vector<PixelFormat> none;
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (!platform_dc_valid(dc))
        return none;
    bool window = dc->kind != DcKind::Memory;
    int bpp = platform_dc_bpp(dc);
    // 16-bit DIB sections come as 5-6-5 (key 16) and 5-5-5 (key 15).
    int key = bpp;
    const PlatformBitmap *bm = window ? nullptr : dc->bitmap;
    if (bpp == 16 && !window && !(bm && bm->compression == BI_BITFIELDS && bm->masks[1] == 0x07E0))
        key = 15;
    // A memory DC with no bitmap selected has the described formats alone:
    // the extended ones are for a surface that exists.
    bool extended = window || bm;
    auto k = std::make_pair((window ? 1 : 0) | (extended ? 2 : 0), key);
    auto it = lists.find(k);
    if (it == lists.end()) {
        PlatformBitmap fake555{};
        fake555.compression = BI_RGB;
        auto built = build(window, bpp, key == 15 ? &fake555 : nullptr, extended);
        if (built.empty())  // a failed EGL start is tried again next time
            return none;
        it = lists.emplace(k, std::move(built)).first;
    }
    return it->second;
}

EGLConfig platform_format_config(const PixelFormat &f, EglDisplay *egl_display, unsigned long visual)
{
    const EglApi *egl = platform_egl();
    if (!egl || !egl_display)
        return nullptr;
    if (!egl_display->x)
        return f.config;
    EGLConfig best = nullptr;
    for (EGLConfig c : all_configs(egl, egl_display->dpy)) {
        if (!usable(egl, egl_display->dpy, c, EGL_WINDOW_BIT))
            continue;
        ConfigKey k = key_of(egl, egl_display->dpy, c);
        if (k.r != f.r || k.b != f.b || k.a != f.a || k.depth != f.depth || k.stencil != f.stencil ||
            k.samples != f.samples)
            continue;
        if (k.g != f.g)
            continue;
        if (EGLint(visual) == attrib(egl, egl_display->dpy, c, EGL_NATIVE_VISUAL_ID))
            return c;
        if (!best)
            best = c;
    }
    return best;
}

int DescribePixelFormat(HDC dc, int format, UINT bytes, LPPIXELFORMATDESCRIPTOR pfd)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (!platform_dc_valid(dc)) {
        platform_set_error(PLATFORM_ERROR_DC_NOT_FOUND, "Invalid device context (DC) handle.");
        return 0;
    }
    const std::vector<PixelFormat> &formats = platform_formats_of(dc);
    int n = platform_formats_described(dc);
    if (!pfd)
        return n;
    // As on Windows, the extended formats are only known to wglGetPixelFormatAttribivARB.
    if (format < 1 || format > n) {
        platform_set_errorf(PLATFORM_ERROR_INVALID_PIXEL_FORMAT, "The pixel format %d is invalid (the DC has %d).",
                            format, n);
        return 0;
    }
    PIXELFORMATDESCRIPTOR d;
    describe(formats[size_t(format - 1)], &d);
    memcpy(pfd, &d, std::min<size_t>(bytes, sizeof d));
    return n;
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR *want)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (!platform_dc_valid(dc) || !want) {
        platform_set_error(dc ? PLATFORM_ERROR_INVALID_PARAMETER : PLATFORM_ERROR_DC_NOT_FOUND,
                           "ChoosePixelFormat: no DC or no descriptor");
        return 0;
    }
    const std::vector<PixelFormat> &formats = platform_formats_of(dc);
    int best = 0;
    Score best_score{};
    for (size_t i = 0; i < size_t(platform_formats_described(dc)); i++) {
        PIXELFORMATDESCRIPTOR have;
        describe(formats[i], &have);
        Score s = score(*want, have);
        if (!best || s < best_score)
            best = int(i + 1), best_score = s;
    }
    if (!best)
        platform_set_error(PLATFORM_ERROR_INVALID_PIXEL_FORMAT, "ChoosePixelFormat: the DC has no pixel formats");
    return best;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR *)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (!platform_dc_valid(dc)) {
        platform_set_error(PLATFORM_ERROR_DC_NOT_FOUND, "Invalid device context (DC) handle.");
        return FALSE;
    }
    int n = int(platform_formats_of(dc).size());
    if (format < 1 || format > n) {
        platform_set_errorf(PLATFORM_ERROR_INVALID_PIXEL_FORMAT, "The pixel format %d is invalid (the DC has %d).",
                            format, n);
        return FALSE;
    }
    int now = platform_dc_format(dc);
    if (now && now != format) {
        platform_set_errorf(PLATFORM_ERROR_INVALID_PIXEL_FORMAT,
                            "The pixel format is set once: the %s has format %d already.",
                            dc->kind == DcKind::Window ? "window" : "DC", now);
        return FALSE;
    }
    platform_dc_set_format(dc, format);
    return TRUE;
}

int platform_formats_described(HDC dc)
{
    int n = 0;
    for (const PixelFormat &f : platform_formats_of(dc))
        n += !f.extended;
    return n;
}

int GetPixelFormat(HDC dc)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (!platform_dc_valid(dc)) {
        platform_set_error(PLATFORM_ERROR_DC_NOT_FOUND, "Invalid device context (DC) handle.");
        return 0;
    }
    int f = platform_dc_format(dc);
    if (!f)
        platform_set_error(PLATFORM_ERROR_INVALID_PIXEL_FORMAT, "The DC has no pixel format.");
    return f;
}
