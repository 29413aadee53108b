// Contexts made from the context fields of the capabilities: the pixel
// format through wglChoosePixelFormatARB when samples or sRGB are asked, the
// context through wglCreateContextAttribsARB, and one line that says what
// was asked and what the driver offers when it cannot be had.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "context/context.h"
#include "context/context_attribs.h"
#include "context/context_internal.h"
#include "loader/generated/dispatch.h"
#include "log/log.h"
#include "platform/wgl_arb.h"

namespace {
struct WglArb {
    TavoroCreateContextAttribsARB create;
    TavoroChoosePixelFormatARB choose;
    TavoroGetPixelFormatAttribivARB attrib;
};

template <typename F> F arb_proc(const char *name)
{
    return disp__wglGetProcAddress ? platform_symbol_cast<F>(disp__wglGetProcAddress(name)) : nullptr;
}

void arb_lookup(WglArb *w)
{
    w->create = arb_proc<TavoroCreateContextAttribsARB>("wglCreateContextAttribsARB");
    w->choose = arb_proc<TavoroChoosePixelFormatARB>("wglChoosePixelFormatARB");
    w->attrib = arb_proc<TavoroGetPixelFormatAttribivARB>("wglGetPixelFormatAttribivARB");
}

// Windows' drivers hand out their WGL extensions only with a context of
// theirs current: a helper context of the same driver (on a hidden window
// for a window, on a 1 x 1 bitmap offscreen) is made current for the
// lookup, then let go of.
void arb_lookup_with_helper(HDC reference, bool offscreen, WglArb *w)
{
    arb_lookup(w);
    if (w->create || !disp__wglCreateContext || !disp__wglMakeCurrent)
        return;
    HDC dc = reference;
    HBITMAP bitmap = nullptr;
    HWND window = nullptr;
    if (offscreen) {
        if (!CreateCompatibleDIBDC(&dc, &bitmap, 1, 1))
            return;
    } else if (!(dc = platform_scratch_window_dc(&window))) {
        return;
    }
    PIXELFORMATDESCRIPTOR pfd;
    memset(&pfd, 0, sizeof pfd);
    GLCapabilities plain{};
    plain.buffer = offscreen ? 0 : 1;
    plain.color = 1;
    plain.depthBits = 16;
    plain.nativeVisualID = -1;
    setPixelFormatByGLCapabilities(&pfd, &plain, offscreen, dc);
    int format = ChoosePixelFormat(dc, &pfd);
    HGLRC helper = nullptr;
    if (format > 0 && SetPixelFormat(dc, format, &pfd))
        helper = disp__wglCreateContext(dc);
    if (helper && disp__wglMakeCurrent(dc, helper))
        arb_lookup(w);
    if (helper)
        context_discard(helper);
    if (offscreen) {
        DeleteDC(dc);
        DeleteObject(bitmap);
    } else {
        platform_scratch_window_release(window, dc);
    }
}

std::string last_error_text()
{
    DWORD code = GetLastError();
    char *text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string t = text ? text : "";
    if (text)
        LocalFree(text);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == '.'))
        t.pop_back();
    char code_text[32];
    snprintf(code_text, sizeof code_text, "error %lu", (unsigned long)code);
    return t.empty() ? code_text : t;
}

void refuse(const ContextAttribs &asked, const std::string &offer)
{
    log_print(LOG_ERR, LOG_FLUSH, "%s requested; %s\n", context_attribs_text(asked).c_str(), offer.c_str());
}

// wglCreateContextAttribsARB's attributes for a request; profile is the mask
// to give (0: none, the driver's default).
std::vector<int> context_request(const ContextAttribs &a, int profile)
{
    std::vector<int> v;
    int major = a.majorVersion, minor = a.minorVersion;
    if (a.profile == CONTEXT_PROFILE_CORE && major * 10 + minor < 32)
        major = 3, minor = 2;  // the first core profile: the driver gives its latest compatible one
    if (major || minor)
        v.insert(v.end(), {WGL_CONTEXT_MAJOR_VERSION_ARB, major, WGL_CONTEXT_MINOR_VERSION_ARB, minor});
    if (profile)
        v.insert(v.end(), {WGL_CONTEXT_PROFILE_MASK_ARB, profile});
    int flags = (a.debug ? WGL_CONTEXT_DEBUG_BIT_ARB : 0) |
                (a.forwardCompatible ? WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB : 0) |
                (a.robust ? WGL_CONTEXT_ROBUST_ACCESS_BIT_ARB : 0);
    if (flags)
        v.insert(v.end(), {WGL_CONTEXT_FLAGS_ARB, flags});
    if (a.robust)
        v.insert(v.end(), {WGL_CONTEXT_RESET_NOTIFICATION_STRATEGY_ARB, WGL_LOSE_CONTEXT_ON_RESET_ARB});
    if (a.noError)
        v.insert(v.end(), {WGL_CONTEXT_OPENGL_NO_ERROR_ARB, 1});
    v.push_back(0);
    return v;
}

HGLRC create_asked(const WglArb &w, HDC dc, HGLRC share, const ContextAttribs &a)
{
    if (a.profile == CONTEXT_PROFILE_CORE)
        return w.create(dc, share, context_request(a, WGL_CONTEXT_CORE_PROFILE_BIT_ARB).data());
    if (a.profile == CONTEXT_PROFILE_COMPATIBILITY)
        return w.create(dc, share, context_request(a, WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB).data());
    // Any profile: the compatibility one where the driver has it for the version, else its default.
    if (HGLRC rc = w.create(dc, share, context_request(a, WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB).data()))
        return rc;
    return w.create(dc, share, context_request(a, 0).data());
}

// The latest version the driver makes in the profile asked for, with nothing
// else asked (10 x major + minor), 0 for none.
int latest_version(const WglArb &w, HDC dc, int profile)
{
    static const int versions[] = {46, 45, 44, 43, 42, 41, 40, 33, 32, 31, 30, 21, 20, 15, 14, 13, 12, 11, 10};
    for (int v : versions) {
        if (profile == CONTEXT_PROFILE_CORE && v < 32)
            break;
        ContextAttribs probe{};
        probe.majorVersion = v / 10;
        probe.minorVersion = v % 10;
        probe.profile = profile;
        if (HGLRC rc = create_asked(w, dc, nullptr, probe)) {
            if (disp__wglDeleteContext)
                disp__wglDeleteContext(rc);
            return v;
        }
    }
    return 0;
}

void refuse_context(const WglArb &w, HDC dc, HGLRC share, const ContextAttribs &asked)
{
    std::string why = last_error_text();
    // Made alone but not in the share group: the sharing is what fails.
    if (HGLRC alone = share ? create_asked(w, dc, nullptr, asked) : nullptr) {
        if (disp__wglDeleteContext)
            disp__wglDeleteContext(alone);
        refuse(asked, "the driver makes it, but not sharing objects with the given context (" + why + ")");
        return;
    }
    int latest = latest_version(w, dc, asked.profile);
    int wanted = asked.majorVersion * 10 + asked.minorVersion;
    char offer[160];
    if (latest && wanted > latest)
        snprintf(offer, sizeof offer, "the driver offers at most %d.%d", latest / 10, latest % 10);
    else if (!latest)
        snprintf(offer, sizeof offer, "the driver offers no context of that profile (%s)", why.c_str());
    else
        snprintf(offer, sizeof offer, "the driver offers GL %d.%d, but not with these attributes (%s)", latest / 10,
                 latest % 10, why.c_str());
    refuse(asked, offer);
}

// The multisampled or sRGB format closest to the request, 0 after the refusal line.
int choose_format(const WglArb &w, HDC dc, const GLCapabilities *rec, const ContextAttribs &asked, bool offscreen)
{
    std::vector<int> want = {WGL_SUPPORT_OPENGL_ARB, 1,
                             offscreen ? WGL_DRAW_TO_BITMAP_ARB : WGL_DRAW_TO_WINDOW_ARB, 1,
                             WGL_PIXEL_TYPE_ARB, rec->color == 1 ? WGL_TYPE_RGBA_ARB : WGL_TYPE_COLORINDEX_ARB,
                             WGL_DOUBLE_BUFFER_ARB, rec->buffer == 1,
                             WGL_DEPTH_BITS_ARB, rec->depthBits,
                             WGL_STENCIL_BITS_ARB, rec->stencilBits,
                             WGL_ALPHA_BITS_ARB, rec->alphaBits};
    if (asked.samples)
        want.insert(want.end(), {WGL_SAMPLE_BUFFERS_ARB, 1, WGL_SAMPLES_ARB, asked.samples});
    if (asked.sRGB)
        want.insert(want.end(), {WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB, 1});
    want.push_back(0);
    int format = 0;
    UINT found = 0;
    if (w.choose && w.choose(dc, want.data(), nullptr, 1, &format, &found) && found)
        return format;
    // What there is: the most samples of the formats of this kind, sRGB ones apart.
    const char *kind = offscreen ? "offscreen bitmaps" : "windows";
    int count = 0, most = 0, most_srgb = 0;
    bool any_srgb = false;
    const int count_name = WGL_NUMBER_PIXEL_FORMATS_ARB;
    if (w.attrib && w.attrib(dc, 1, 0, 1, &count_name, &count)) {
        const int names[] = {offscreen ? WGL_DRAW_TO_BITMAP_ARB : WGL_DRAW_TO_WINDOW_ARB, WGL_SAMPLES_ARB,
                             WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB};
        for (int i = 1; i <= count; i++) {
            int v[3] = {0, 0, 0};
            if (!w.attrib(dc, i, 0, 3, names, v) || !v[0])
                continue;
            if (v[2]) {
                any_srgb = true;
                most_srgb = v[1] > most_srgb ? v[1] : most_srgb;
            }
            most = v[1] > most ? v[1] : most;
        }
    }
    char offer[160];
    if (!w.choose)
        snprintf(offer, sizeof offer, "the driver offers no WGL_ARB_pixel_format");
    else if (asked.sRGB && !any_srgb)
        snprintf(offer, sizeof offer, "the driver offers no sRGB framebuffer for %s", kind);
    else if (asked.sRGB)
        snprintf(offer, sizeof offer, "the driver offers at most %d samples with sRGB for %s", most_srgb, kind);
    else if (most == 0)
        snprintf(offer, sizeof offer, "the driver offers no multisampled formats for %s", kind);
    else
        snprintf(offer, sizeof offer, "the driver offers at most %d samples for %s", most, kind);
    refuse(asked, offer);
    return 0;
}

// The descriptor of a format from its ARB attributes: DescribePixelFormat
// knows none of the extended (multisampled, sRGB) formats.
void describe_arb(const WglArb &w, HDC dc, int format, PIXELFORMATDESCRIPTOR *pfd)
{
    memset(pfd, 0, sizeof *pfd);
    if (DescribePixelFormat(dc, format, sizeof *pfd, pfd) > 0)
        return;
    memset(pfd, 0, sizeof *pfd);
    const int names[] = {WGL_DRAW_TO_WINDOW_ARB, WGL_DRAW_TO_BITMAP_ARB, WGL_DOUBLE_BUFFER_ARB, WGL_STEREO_ARB,
                         WGL_PIXEL_TYPE_ARB,     WGL_COLOR_BITS_ARB,     WGL_RED_BITS_ARB,      WGL_GREEN_BITS_ARB,
                         WGL_BLUE_BITS_ARB,      WGL_ALPHA_BITS_ARB,     WGL_ACCUM_BITS_ARB,    WGL_DEPTH_BITS_ARB,
                         WGL_STENCIL_BITS_ARB};
    int v[13] = {0};
    if (!w.attrib || !w.attrib(dc, format, 0, 13, names, v))
        return;
    pfd->nSize = sizeof *pfd;
    pfd->nVersion = 1;
    pfd->dwFlags = PFD_SUPPORT_OPENGL | (v[0] ? PFD_DRAW_TO_WINDOW : 0) | (v[1] ? PFD_DRAW_TO_BITMAP : 0) |
                   (v[2] ? PFD_DOUBLEBUFFER : 0) | (v[3] ? PFD_STEREO : 0);
    pfd->iPixelType = v[4] == WGL_TYPE_COLORINDEX_ARB ? PFD_TYPE_COLORINDEX : PFD_TYPE_RGBA;
    pfd->cColorBits = BYTE(v[5]);
    pfd->cRedBits = BYTE(v[6]);
    pfd->cGreenBits = BYTE(v[7]);
    pfd->cBlueBits = BYTE(v[8]);
    pfd->cAlphaBits = BYTE(v[9]);
    pfd->cAccumBits = BYTE(v[10]);
    pfd->cDepthBits = BYTE(v[11]);
    pfd->cStencilBits = BYTE(v[12]);
}

// What the context lacks of the request; empty when it has everything.
std::string unmet(const ContextAttribs &asked, const ContextAttribs &got)
{
    std::string t;
    auto add = [&t](bool lacks, const char *what) {
        if (lacks)
            t += std::string(t.empty() ? "" : ", ") + what;
    };
    add(got.majorVersion * 10 + got.minorVersion < asked.majorVersion * 10 + asked.minorVersion, "the version");
    add(asked.profile == CONTEXT_PROFILE_CORE && got.profile != CONTEXT_PROFILE_CORE, "the core profile");
    add(asked.profile == CONTEXT_PROFILE_COMPATIBILITY && got.profile == CONTEXT_PROFILE_CORE,
        "the compatibility profile");
    add(asked.debug && !got.debug, "debug");
    add(asked.forwardCompatible && !got.forwardCompatible, "forward-compatible");
    add(asked.robust && !got.robust, "robust access");
    add(asked.noError && !got.noError, "no-error");
    add(asked.samples > got.samples, "the samples");
    add(asked.sRGB && !got.sRGB, "sRGB");
    return t;
}
}  // namespace

HGLRC get_GC_attribs(HDC *pdc, GLCapabilities *rec, const ContextAttribs *request, HGLRC share, jboolean offscreen,
                     int width, int height, HBITMAP *bitmap, jboolean verbose)
{
    const ContextAttribs &asked = *request;
    HDC screen = nullptr;
    if (!*pdc && offscreen) {
        screen = GetWindowDC(nullptr);
        if (!screen) {
            log_print(LOG_ERR, LOG_NO_FLUSH, "GLERROR: Failed to fetch screen HDC ..\n");
            log_flush(LOG_OUT, LOG_FLUSH_STD);
            exit(1);
        }
        *pdc = screen;
    }
    if (!*pdc) {
        log_write(LOG_ERR, LOG_FLUSH, "GLERROR: get_GC: Error, HDC is zero\n");
        return nullptr;
    }
    auto give_back = [&screen]() {
        if (screen)
            ReleaseDC(nullptr, screen);
        screen = nullptr;
    };
    HDC reference = *pdc;
    WglArb w;
    arb_lookup_with_helper(reference, offscreen, &w);
    if (!w.create) {
        refuse(asked, "the driver offers no WGL_ARB_create_context");
        give_back();
        return nullptr;
    }
    if (offscreen && !CreateCompatibleDIBDC(pdc, bitmap, width, height)) {
        give_back();
        return nullptr;
    }
    HDC dc = *pdc;
    // A window's pixel format is set once: a later context takes it as it is.
    int existing = offscreen ? 0 : GetPixelFormat(dc);
    int format = 0;
    if (existing > 0 && rec->nativeVisualID < 0) {
        const int names[] = {WGL_SAMPLES_ARB, WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB};
        int v[2] = {0, 0};
        if (w.attrib)
            w.attrib(dc, existing, 0, 2, names, v);
        if (v[0] < asked.samples || (asked.sRGB && !v[1])) {
            char offer[200];
            snprintf(offer, sizeof offer,
                     "the window's pixel format %d, set by an earlier context, has %d samples%s, and a window's "
                     "pixel format is set once",
                     existing, v[0], v[1] ? " with sRGB" : " without sRGB");
            refuse(asked, offer);
            give_back();
            return nullptr;
        }
        format = existing;
    } else if ((asked.samples || asked.sRGB) && rec->nativeVisualID < 0) {
        format = choose_format(w, dc, rec, asked, offscreen);
        if (!format) {
            give_back();
            return nullptr;
        }
    }
    if (format) {
        PIXELFORMATDESCRIPTOR pfd;
        describe_arb(w, dc, format, &pfd);
        if (!SetPixelFormat(dc, format, &pfd)) {
            log_print(LOG_ERR, LOG_FLUSH_STD, "GLERROR: SetDCPixelFormat setpixel failed\n");
            give_back();
            return nullptr;
        }
        caps_from_descriptor(pfd, format, rec);
        if (verbose) {
            log_print(LOG_OUT, LOG_NO_FLUSH, "GLERROR SetDCPixelFormat: used capabilities:\n");
            printGLCapabilities(rec);
        }
    } else if (!SetDCPixelFormat(dc, reference, rec, offscreen, verbose)) {
        give_back();
        return nullptr;
    }
    GetOpenGLPalette(dc);
    HGLRC rc = create_asked(w, dc, share, asked);
    if (verbose) {
        log_write(LOG_ERR, LOG_NO_FLUSH, "\n\nPIXELFORMAT OF GL-Context SETTINGS:\n");
        log_write(LOG_ERR, LOG_NO_FLUSH, dc_pixel_format_text(dc));
    }
    if (!rc) {
        refuse_context(w, dc, share, asked);
        give_back();
        return nullptr;
    }
    if (!disp__wglMakeCurrent || !disp__wglMakeCurrent(dc, rc)) {
        log_print(LOG_ERR, LOG_NO_FLUSH, "wglMakeCurrent(%p,%p) failed on new context!!!\n", static_cast<void *>(dc),
                  static_cast<void *>(rc));
        log_print(LOG_ERR, LOG_NO_FLUSH, "Error code = %d\n", int(GetLastError()));
        context_discard(rc);
        give_back();
        return nullptr;
    }
    give_back();
    // Never a silently different context.
    std::string lacks = unmet(asked, context_attribs_current(rec->buffer == 1));
    if (!lacks.empty()) {
        refuse(asked, "the driver made a context without " + lacks);
        context_discard(rc);
        return nullptr;
    }
    if (verbose)
        log_print(LOG_OUT, LOG_NO_FLUSH, "HGLRC (glContext) created: %p\n", static_cast<void *>(rc));
    return rc;
}
