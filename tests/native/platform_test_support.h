// Helpers of the platform layer's tests: real GL entry points, and a memory
// DC with a DIB section set up as the offscreen contexts use it.
#pragma once

#include <dlfcn.h>
#include <string.h>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace platform_test {
// Table of GL entry points that gl() fills once through bind(). The signatures are spelled in
// plain C types, so a test needs no GL header, and each must match the real function because
// nothing checks it. A call acts on whatever context is current on the calling thread.
struct Gl {
    void (*ClearColor)(float, float, float, float);
    void (*Clear)(unsigned);
    void (*ReadPixels)(int, int, int, int, unsigned, unsigned, void *);
    void (*Finish)();
    void (*Flush)();
    void (*Scissor)(int, int, int, int);
    void (*Enable)(unsigned);
    void (*Disable)(unsigned);
    unsigned (*GenLists)(int);
    void (*NewList)(unsigned, unsigned);
    void (*EndList)();
    void (*CallList)(unsigned);
    unsigned char (*IsList)(unsigned);
    void (*ReadBuffer)(unsigned);
    unsigned (*GetError)();
};

// The ASSERT returns from this function only, so a missing symbol fails the test, leaves f
// untouched and lets gl() go on to the next name.
template <typename F>
void bind(void *lib, const char *name, F &f)
{
    void *p = dlsym(lib, name);
    ASSERT_NE(p, nullptr) << name;
    // Copies the address bit for bit, since dlsym gives an object pointer and F is a function
    // pointer; both must have the same size.
    memcpy(&f, &p, sizeof f);
}

// The machine's GL through glvnd, which calls whatever context is current.
inline const Gl &gl()
{
    static Gl g;
    static bool done;
    if (!done) {
        // Set before the lookups, so they run once even if some fail; an entry that was not found
        // stays null because g is static. The first call must return before another thread calls
        // gl().
        done = true;
        void *lib = dlopen("libGL.so.1", RTLD_NOW | RTLD_GLOBAL);
        EXPECT_NE(lib, nullptr);
        bind(lib, "glClearColor", g.ClearColor);
        bind(lib, "glClear", g.Clear);
        bind(lib, "glReadPixels", g.ReadPixels);
        bind(lib, "glFinish", g.Finish);
        bind(lib, "glFlush", g.Flush);
        bind(lib, "glScissor", g.Scissor);
        bind(lib, "glEnable", g.Enable);
        bind(lib, "glDisable", g.Disable);
        bind(lib, "glGenLists", g.GenLists);
        bind(lib, "glNewList", g.NewList);
        bind(lib, "glEndList", g.EndList);
        bind(lib, "glCallList", g.CallList);
        bind(lib, "glIsList", g.IsList);
        bind(lib, "glReadBuffer", g.ReadBuffer);
        bind(lib, "glGetError", g.GetError);
    }
    return g;
}

const unsigned GL_COLOR_BUFFER_BIT = 0x4000, GL_RGBA = 0x1908, GL_UNSIGNED_BYTE = 0x1401, GL_SCISSOR_TEST = 0x0C11;
const unsigned GL_COMPILE = 0x1300, GL_BACK = 0x0405;

// A request as the context code builds it (0x80001028: bitmap, OpenGL, any stereo).
inline PIXELFORMATDESCRIPTOR request(DWORD flags, int color, int depth, int stencil = 0, int accum = 0)
{
    PIXELFORMATDESCRIPTOR p{};
    p.nSize = sizeof p;
    p.nVersion = 1;
    p.dwFlags = flags;
    p.iPixelType = PFD_TYPE_RGBA;
    p.cColorBits = BYTE(color);
    p.cDepthBits = BYTE(depth);
    p.cStencilBits = BYTE(stencil);
    p.cAccumBits = BYTE(accum);
    return p;
}

// Owns a DC, its bitmap and a context, and frees them on destruction. Use open() once per object
// and don't copy it, or two destructors would delete the same handles.
struct Offscreen {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    unsigned char *bits = nullptr;
    HGLRC rc = nullptr;
    int width = 0, height = 0;

    // A memory DC with a DIB section of the given size and bit count
    // (negative height: top-down), a chosen and set pixel format, and a context.
    bool open(int w, int h, int bit_count = 32, DWORD flags = 0x80001028, int depth = 16)
    {
        width = w;
        // Only the stored height loses its sign: for h = -8 this is 8, while biHeight below still
        // gets -8.
        height = h < 0 ? -h : h;
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = WORD(bit_count);
        void *p = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<unsigned char *>(p);
        // On failure here or below, what was already made stays in the members and close() frees
        // it.
        if (!dc || !bitmap || !SelectObject(dc, bitmap))
            return false;
        // The colour depth is asked after the bitmap is selected, so it is the DIB's: 32 with the
        // default bit_count.
        PIXELFORMATDESCRIPTOR want = request(flags, GetDeviceCaps(dc, BITSPIXEL), depth);
        int format = ChoosePixelFormat(dc, &want);
        if (format <= 0 || !SetPixelFormat(dc, format, &want))
            return false;
        rc = wglCreateContext(dc);
        return rc != nullptr;
    }
    // The context goes first, then the DC, then the bitmap, which can't be deleted while a DC has
    // it selected. The handles are nulled so that the destructor may follow an explicit call; bits
    // is not, and must not be read afterwards.
    void close()
    {
        if (rc) {
            EXPECT_TRUE(wglDeleteContext(rc));
        }
        if (dc) {
            EXPECT_TRUE(DeleteDC(dc));
        }
        if (bitmap) {
            EXPECT_TRUE(DeleteObject(bitmap));
        }
        rc = nullptr, dc = nullptr, bitmap = nullptr;
    }
    ~Offscreen() { close(); }
};

inline std::string last_error_text()
{
    char *text = nullptr;
    // The error code is read before any other call can change it. With ALLOCATE_BUFFER the
    // function stores a pointer in text, hence the cast and the LocalFree below.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(),
                             MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string s = n && text ? std::string(text) : std::string();
    LocalFree(text);
    return s;
}
}  // namespace platform_test
