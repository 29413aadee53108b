// The WGL extensions of context attributes over EGL: wglCreateContextAttribsARB
// (GL version, profile, debug, forward-compatible, robust access with its
// reset strategy, no-error), wglChoosePixelFormatARB and
// wglGetPixelFormatAttribivARB over every format of a DC (the extended,
// multisampled and sRGB ones too), wglSwapIntervalEXT and the extension
// string.  They follow the WGL specifications' arguments and errors.
#include <string.h>

#include <algorithm>
#include <string>

#include "platform/platform_internal.h"
#include "platform/wgl_arb.h"

namespace {
enum : DWORD { PLATFORM_ERROR_INVALID_DATA = 13, PLATFORM_ERROR_INVALID_OPERATION = 4317 };
enum { WGL_FULL_ACCELERATION = 0x2027 };

bool has_extension(EglDisplay *d, const char *name)
{
    const char *all = d ? platform_egl()->QueryString(d->dpy, EGL_EXTENSIONS) : nullptr;
    if (!all)
        return false;
    std::string list = std::string(" ") + all + " ";
    return list.find(std::string(" ") + name + " ") != std::string::npos;
}

// The value of a pixel format attribute; false for an attribute this layer does not know.
bool format_attrib(const std::vector<PixelFormat> &formats, const PixelFormat &f, int name, int *value)
{
    switch (name) {
    case WGL_NUMBER_PIXEL_FORMATS_ARB: *value = int(formats.size()); return true;
    case WGL_DRAW_TO_WINDOW_ARB: *value = f.window; return true;
    case WGL_DRAW_TO_BITMAP_ARB: *value = !f.window; return true;
    case WGL_ACCELERATION_ARB: *value = WGL_FULL_ACCELERATION; return true;
    case WGL_SUPPORT_GDI_ARB: *value = 0; return true;
    case WGL_SUPPORT_OPENGL_ARB: *value = 1; return true;
    case WGL_DOUBLE_BUFFER_ARB: *value = f.doublebuffer; return true;
    case WGL_STEREO_ARB: *value = 0; return true;
    case WGL_PIXEL_TYPE_ARB: *value = WGL_TYPE_RGBA_ARB; return true;
    case WGL_COLOR_BITS_ARB: *value = f.color_bits; return true;
    case WGL_RED_BITS_ARB: *value = f.r; return true;
    case WGL_GREEN_BITS_ARB: *value = f.g; return true;
    case WGL_BLUE_BITS_ARB: *value = f.b; return true;
    case WGL_ALPHA_BITS_ARB: *value = f.a; return true;
    case WGL_ACCUM_BITS_ARB: *value = 0; return true;
    case WGL_DEPTH_BITS_ARB: *value = f.depth; return true;
    case WGL_STENCIL_BITS_ARB: *value = f.stencil; return true;
    case WGL_SAMPLE_BUFFERS_ARB: *value = f.samples > 0; return true;
    case WGL_SAMPLES_ARB: *value = f.samples; return true;
    case WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB: *value = f.srgb; return true;
    default: return false;
    }
}

// Whether a value of an attribute at least what is asked meets it (the sizes)
// rather than only the value itself (the flags and the pixel type).
bool at_least(int name)
{
    switch (name) {
    case WGL_COLOR_BITS_ARB:
    case WGL_RED_BITS_ARB:
    case WGL_GREEN_BITS_ARB:
    case WGL_BLUE_BITS_ARB:
    case WGL_ALPHA_BITS_ARB:
    case WGL_ACCUM_BITS_ARB:
    case WGL_DEPTH_BITS_ARB:
    case WGL_STENCIL_BITS_ARB:
    case WGL_SAMPLE_BUFFERS_ARB:
    case WGL_SAMPLES_ARB: return true;
    default: return false;
    }
}
}  // namespace

HGLRC wglCreateContextAttribsARB(HDC dc, HGLRC share, const int *attribs)
{
    int major = 1, minor = 0, flags = 0, profile = 0, strategy = WGL_NO_RESET_NOTIFICATION_ARB, no_error = 0;
    bool version_given = false, profile_given = false;
    bool version_asked;
    for (const int *a = attribs; a && a[0]; a += 2) {
        switch (a[0]) {
        case WGL_CONTEXT_MAJOR_VERSION_ARB: major = a[1], version_given = true; break;
        case WGL_CONTEXT_MINOR_VERSION_ARB: minor = a[1], version_given = true; break;
        case WGL_CONTEXT_FLAGS_ARB: flags = a[1]; break;
        case WGL_CONTEXT_PROFILE_MASK_ARB: profile = a[1], profile_given = true; break;
        case WGL_CONTEXT_RESET_NOTIFICATION_STRATEGY_ARB: strategy = a[1]; break;
        case WGL_CONTEXT_OPENGL_NO_ERROR_ARB: no_error = a[1]; break;
        case WGL_CONTEXT_LAYER_PLANE_ARB:
            if (a[1] != 0) {
                platform_set_error(PLATFORM_ERROR_INVALID_PARAMETER,
                                   "wglCreateContextAttribsARB: there are no overlay planes.");
                return nullptr;
            }
            break;
        default:
            platform_set_errorf(PLATFORM_ERROR_INVALID_PARAMETER,
                                "wglCreateContextAttribsARB: unknown attribute 0x%X.", unsigned(a[0]));
            return nullptr;
        }
    }
    if (profile_given && profile != WGL_CONTEXT_CORE_PROFILE_BIT_ARB &&
        profile != WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB) {
        platform_set_error(ERROR_INVALID_PROFILE_ARB, "wglCreateContextAttribsARB: the profile mask names no profile.");
        return nullptr;
    }
    if (strategy != WGL_NO_RESET_NOTIFICATION_ARB && strategy != WGL_LOSE_CONTEXT_ON_RESET_ARB) {
        platform_set_error(PLATFORM_ERROR_INVALID_PARAMETER, "wglCreateContextAttribsARB: unknown reset strategy.");
        return nullptr;
    }
    version_asked = version_given;
    // GL_KHR_no_error is defined from GL 2.0 on; Mesa refuses it with the
    // default 1.0 although the context it makes for 1.0 is the same.
    if (no_error && major < 2)
        major = 2, minor = 0, version_given = true;
    std::vector<EGLint> egl;
    if (version_given) {
        egl.insert(egl.end(), {EGL_CONTEXT_MAJOR_VERSION, major, EGL_CONTEXT_MINOR_VERSION, minor});
    }
    if (profile_given) {
        egl.insert(egl.end(), {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               profile == WGL_CONTEXT_CORE_PROFILE_BIT_ARB
                                   ? EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT
                                   : EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT});
    } else if (!version_given || major * 10 + minor < 32) {
        // WGL's default profile is core only from 3.2 on: before, the one there is.
        egl.insert(egl.end(), {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT});
    }
    if (flags & WGL_CONTEXT_DEBUG_BIT_ARB)
        egl.insert(egl.end(), {EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE});
    if (flags & WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB)
        egl.insert(egl.end(), {EGL_CONTEXT_OPENGL_FORWARD_COMPATIBLE, EGL_TRUE});
    if (flags & WGL_CONTEXT_ROBUST_ACCESS_BIT_ARB)
        egl.insert(egl.end(), {EGL_CONTEXT_OPENGL_ROBUST_ACCESS, EGL_TRUE});
    if (strategy == WGL_LOSE_CONTEXT_ON_RESET_ARB)
        egl.insert(egl.end(), {EGL_CONTEXT_OPENGL_RESET_NOTIFICATION_STRATEGY, EGL_LOSE_CONTEXT_ON_RESET});
    if (no_error)
        egl.insert(egl.end(), {EGL_CONTEXT_OPENGL_NO_ERROR_KHR, EGL_TRUE});
    egl.push_back(EGL_NONE);
    HGLRC rc = platform_create_rc(dc, share, egl, "wglCreateContextAttribsARB");
    if (!rc && GetLastError() == PLATFORM_ERROR_INVALID_PIXEL_FORMAT) {
        // EGL_BAD_MATCH: no context of that version and profile with these flags.
        if (version_asked)
            platform_set_errorf(ERROR_INVALID_VERSION_ARB,
                                "wglCreateContextAttribsARB: the driver has no GL %d.%d context with these "
                                "attributes (EGL_BAD_MATCH).",
                                major, minor);
        else
            platform_set_error(PLATFORM_ERROR_INVALID_PIXEL_FORMAT,
                               "wglCreateContextAttribsARB: the driver has no context with these attributes "
                               "(EGL_BAD_MATCH).");
    }
    return rc;
}

BOOL wglChoosePixelFormatARB(HDC dc, const int *iattribs, const float *, UINT max, int *formats, UINT *count)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (!platform_dc_valid(dc)) {
        platform_set_error(PLATFORM_ERROR_DC_NOT_FOUND, "Invalid device context (DC) handle.");
        return FALSE;
    }
    if (!count || (max && !formats)) {
        platform_set_error(PLATFORM_ERROR_INVALID_PARAMETER, "wglChoosePixelFormatARB: no room for the result.");
        return FALSE;
    }
    const std::vector<PixelFormat> &all = platform_formats_of(dc);
    struct Match {
        int number, samples, excess;
    };
    std::vector<Match> found;
    for (size_t i = 0; i < all.size(); i++) {
        bool ok = true;
        int excess = 0;
        for (const int *a = iattribs; ok && a && a[0]; a += 2) {
            int have;
            if (!format_attrib(all, all[i], a[0], &have)) {
                platform_set_errorf(PLATFORM_ERROR_INVALID_PARAMETER,
                                    "wglChoosePixelFormatARB: unknown attribute 0x%X.", unsigned(a[0]));
                return FALSE;
            }
            ok = at_least(a[0]) ? have >= a[1] : have == a[1];
            if (a[0] == WGL_DEPTH_BITS_ARB || a[0] == WGL_STENCIL_BITS_ARB || a[0] == WGL_ALPHA_BITS_ARB)
                excess += have - a[1];
        }
        if (ok)
            found.push_back({int(i + 1), all[i].samples, excess});
    }
    // The fewest samples that meet the request, then the least to spare, then the lowest number.
    std::stable_sort(found.begin(), found.end(), [](const Match &x, const Match &y) {
        return x.samples != y.samples ? x.samples < y.samples : x.excess < y.excess;
    });
    *count = UINT(std::min<size_t>(found.size(), max));
    for (UINT i = 0; i < *count; i++)
        formats[i] = found[i].number;
    return TRUE;
}

BOOL wglGetPixelFormatAttribivARB(HDC dc, int format, int layer, UINT n, const int *attribs, int *values)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (!platform_dc_valid(dc)) {
        platform_set_error(PLATFORM_ERROR_DC_NOT_FOUND, "Invalid device context (DC) handle.");
        return FALSE;
    }
    const std::vector<PixelFormat> &all = platform_formats_of(dc);
    if (layer != 0 || !attribs || !values) {
        platform_set_error(PLATFORM_ERROR_INVALID_PARAMETER, "wglGetPixelFormatAttribivARB: bad layer or arrays.");
        return FALSE;
    }
    for (UINT i = 0; i < n; i++) {
        bool only_count = attribs[i] == WGL_NUMBER_PIXEL_FORMATS_ARB;
        if (!only_count && (format < 1 || format > int(all.size()))) {
            platform_set_errorf(PLATFORM_ERROR_INVALID_PIXEL_FORMAT,
                                "The pixel format %d is invalid (the DC has %d).", format, int(all.size()));
            return FALSE;
        }
        PixelFormat none{};
        if (!format_attrib(all, only_count ? none : all[size_t(format - 1)], attribs[i], &values[i])) {
            platform_set_errorf(PLATFORM_ERROR_INVALID_PARAMETER,
                                "wglGetPixelFormatAttribivARB: unknown attribute 0x%X.", unsigned(attribs[i]));
            return FALSE;
        }
    }
    return TRUE;
}

BOOL wglSwapIntervalEXT(int interval)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    HGLRC rc = platform_current_rc();
    HDC dc = platform_current_dc();
    if (!rc) {
        platform_set_error(PLATFORM_ERROR_INVALID_OPERATION, "wglSwapIntervalEXT: no context is current.");
        return FALSE;
    }
    if (interval < 0) {
        platform_set_error(PLATFORM_ERROR_INVALID_DATA, "wglSwapIntervalEXT: the interval is negative.");
        return FALSE;
    }
    if (dc->kind != DcKind::Window || !dc->window->surface) {
        platform_set_error(PLATFORM_ERROR_INVALID_OPERATION,
                           "wglSwapIntervalEXT: the current DC is not a window's: nothing is swapped.");
        return FALSE;
    }
    platform_x_trap_begin(dc->window->x);
    bool ok = platform_egl()->SwapInterval(rc->egl->dpy, interval);
    if (!ok)
        platform_egl_error("eglSwapInterval");
    if (!platform_x_trap_end())
        ok = false;
    if (ok)
        dc->window->swap_interval = interval;
    return ok;
}

int wglGetSwapIntervalEXT(void)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    HDC dc = platform_current_dc();
    return dc && dc->kind == DcKind::Window ? dc->window->swap_interval : 1;
}

const char *wglGetExtensionsStringARB(HDC dc)
{
    static std::string text;
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    EglDisplay *d = dc && platform_dc_valid(dc) ? platform_display_of(dc) : platform_egl_surfaceless();
    text = "WGL_ARB_extensions_string WGL_ARB_pixel_format WGL_ARB_multisample WGL_EXT_swap_control";
    if (has_extension(d, "EGL_KHR_create_context"))
        text += " WGL_ARB_create_context WGL_ARB_create_context_profile";
    if (has_extension(d, "EGL_EXT_create_context_robustness") || has_extension(d, "EGL_KHR_create_context"))
        text += " WGL_ARB_create_context_robustness";
    if (has_extension(d, "EGL_KHR_create_context_no_error"))
        text += " WGL_ARB_create_context_no_error";
    if (has_extension(d, "EGL_KHR_gl_colorspace"))
        text += " WGL_ARB_framebuffer_sRGB";
    return text.c_str();
}

void *platform_wgl_arb_entry(const char *name)
{
    static const struct {
        const char *name;
        void *address;
    } entries[] = {
        {"wglChoosePixelFormatARB", platform_symbol_cast<void *>(&wglChoosePixelFormatARB)},
        {"wglCreateContextAttribsARB", platform_symbol_cast<void *>(&wglCreateContextAttribsARB)},
        {"wglGetExtensionsStringARB", platform_symbol_cast<void *>(&wglGetExtensionsStringARB)},
        {"wglGetPixelFormatAttribivARB", platform_symbol_cast<void *>(&wglGetPixelFormatAttribivARB)},
        {"wglGetSwapIntervalEXT", platform_symbol_cast<void *>(&wglGetSwapIntervalEXT)},
        {"wglSwapIntervalEXT", platform_symbol_cast<void *>(&wglSwapIntervalEXT)},
    };
    if (!name)
        return nullptr;
    for (const auto &e : entries)
        if (!strcmp(e.name, name))
            return e.address;
    return nullptr;
}
