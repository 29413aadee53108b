// The platform layer on X windows under Xvfb: window DCs made from the X11
// drawing-surface info JAWT hands out, EGL on the X11 platform, what the X
// server shows after SwapBuffers, and X errors kept from the previous handler.
#include <dlfcn.h>
#include <string.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/platform.h"
// Xlib's macros (None, Bool) after gtest's headers, which use the names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <jawt_md.h>

namespace {
struct Gl {
    void (*ClearColor)(float, float, float, float);
    void (*Clear)(unsigned);
    void (*ReadPixels)(int, int, int, int, unsigned, unsigned, void *);
    void (*ReadBuffer)(unsigned);
    void (*Flush)();
    unsigned (*GetError)();
    void (*Enable)(unsigned);
    void (*Disable)(unsigned);
    void (*Scissor)(int, int, int, int);
};

const Gl &gl()
{
    static Gl g;
    static bool done;
    if (!done) {
        done = true;
        void *lib = dlopen("libGL.so.1", RTLD_NOW | RTLD_GLOBAL);
        auto bind = [lib](const char *name, auto &f) {
            void *p = dlsym(lib, name);
            ASSERT_NE(p, nullptr) << name;
            memcpy(&f, &p, sizeof f);
        };
        bind("glClearColor", g.ClearColor);
        bind("glClear", g.Clear);
        bind("glReadPixels", g.ReadPixels);
        bind("glReadBuffer", g.ReadBuffer);
        bind("glFlush", g.Flush);
        bind("glGetError", g.GetError);
        bind("glEnable", g.Enable);
        bind("glDisable", g.Disable);
        bind("glScissor", g.Scissor);
    }
    return g;
}

int foreign_errors;
int count_foreign(Display *, XErrorEvent *)
{
    foreign_errors++;
    return 0;
}

// An X connection as AWT opens it, and mapped windows on it.
class PlatformX11Window : public ::testing::Test {
protected:
    static Display *x;
    static void SetUpTestSuite()
    {
        XInitThreads();
        x = XOpenDisplay(nullptr);
    }
    void SetUp() override
    {
        ASSERT_NE(x, nullptr) << "needs an X server (DISPLAY)";
        XSetErrorHandler(count_foreign);  // stands for AWT's handler
        foreign_errors = 0;
    }
    Window window(int w, int h)
    {
        // In the bottom strip of the screen, clear of the Java tests' frames
        // that run beside these and photograph the screen, one slot per process.
        int sx = int(getpid() % 16) * 76, sy = DisplayHeight(x, DefaultScreen(x)) - 60;
        Window win = XCreateSimpleWindow(x, DefaultRootWindow(x), sx, sy, unsigned(w), unsigned(h), 0, 0, 0);
        XSetWindowBackgroundPixmap(x, win, None);  // the server paints nothing over GL's output
        XSelectInput(x, win, StructureNotifyMask);
        XMapWindow(x, win);
        for (XEvent e;;) {
            XNextEvent(x, &e);
            if (e.type == MapNotify && e.xmap.window == win)
                break;
        }
        return win;
    }
    JAWT_X11DrawingSurfaceInfo info(Window win)
    {
        JAWT_X11DrawingSurfaceInfo i{};
        i.drawable = win;
        i.display = x;
        i.visualID = XVisualIDFromVisual(DefaultVisual(x, DefaultScreen(x)));
        i.depth = DefaultDepth(x, DefaultScreen(x));
        return i;
    }
    unsigned long shown(Window win, int px, int py)
    {
        XSync(x, False);
        XImage *img = XGetImage(x, win, px, py, 1, 1, AllPlanes, ZPixmap);
        EXPECT_NE(img, nullptr);
        unsigned long v = img ? XGetPixel(img, 0, 0) & 0xFFFFFF : 0;
        if (img)
            XDestroyImage(img);
        return v;
    }
    int choose(HDC dc, DWORD flags)
    {
        PIXELFORMATDESCRIPTOR p{};
        p.nSize = sizeof p;
        p.nVersion = 1;
        p.dwFlags = flags;
        p.cColorBits = BYTE(GetDeviceCaps(dc, BITSPIXEL));
        p.cDepthBits = 16;
        return ChoosePixelFormat(dc, &p);
    }
};
Display *PlatformX11Window::x;
}  // namespace

TEST_F(PlatformX11Window, ClearReadBackAndSwapShowTheColour)
{
    const Gl &g = gl();
    Window win = window(64, 48);
    JAWT_X11DrawingSurfaceInfo i = info(win);
    HDC dc = platform_jawt_dc(&i);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32) << "depth-24 TrueColor";
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(DescribePixelFormat(dc, 1, 40, nullptr), DescribePixelFormat(display, 1, 40, nullptr))
        << "display and window DCs number the same formats";
    DeleteDC(display);

    int format = choose(dc, 0x80001025);
    ASSERT_GT(format, 0);
    ASSERT_TRUE(SetPixelFormat(dc, format, nullptr));
    HGLRC rc = wglCreateContext(dc);
    ASSERT_NE(rc, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    // The lock ends with the context still current, as after opening a context.
    platform_jawt_dc_release(dc);

    for (int pass = 0; pass < 3; pass++) {
        SCOPED_TRACE(pass);
        HDC pass_dc = platform_jawt_dc(&i);
        EXPECT_EQ(GetPixelFormat(pass_dc), format) << "the format stays with the window";
        ASSERT_TRUE(wglMakeCurrent(pass_dc, rc));
        float red = pass == 1 ? 0.0f : 1.0f;
        g.ClearColor(red, 0.5f, 0.0f, 1.0f);
        g.Clear(0x4000);
        unsigned char px[4] = {};
        g.ReadBuffer(0x0405);  // GL_BACK, before the swap
        g.ReadPixels(5, 5, 1, 1, 0x1908, 0x1401, px);
        EXPECT_EQ(px[0], pass == 1 ? 0 : 255);
        EXPECT_EQ(px[1], 128);
        EXPECT_EQ(px[2], 0);
        // GL's bottom row in blue: X counts rows from the top.
        g.Enable(0x0C11);
        g.Scissor(0, 0, 64, 1);
        g.ClearColor(0, 0, 1, 1);
        g.Clear(0x4000);
        g.Disable(0x0C11);
        EXPECT_TRUE(SwapBuffers(pass_dc));
        EXPECT_EQ(shown(win, 10, 10), pass == 1 ? 0x008000u : 0xFF8000u);
        EXPECT_EQ(shown(win, 63, 46), pass == 1 ? 0x008000u : 0xFF8000u);
        EXPECT_EQ(shown(win, 20, 47), 0x0000FFu);
        ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
        platform_jawt_dc_release(pass_dc);
    }
    HDC again = platform_jawt_dc(&i);
    EXPECT_FALSE(SetPixelFormat(again, format == 1 ? 2 : 1, nullptr)) << "set once per window";
    EXPECT_TRUE(SetPixelFormat(again, format, nullptr));
    platform_jawt_dc_release(again);
    EXPECT_TRUE(wglDeleteContext(rc));
    EXPECT_EQ(g.GetError(), 0u);
    EXPECT_EQ(foreign_errors, 0);
    XDestroyWindow(x, win);
}

TEST_F(PlatformX11Window, SingleBufferedDrawingShowsWhenTheContextLetsGo)
{
    const Gl &g = gl();
    Window win = window(32, 32);
    JAWT_X11DrawingSurfaceInfo i = info(win);
    HDC dc = platform_jawt_dc(&i);
    int format = choose(dc, 0x80001024);
    ASSERT_GT(format, 0);
    PIXELFORMATDESCRIPTOR p{};
    DescribePixelFormat(dc, format, sizeof p, &p);
    EXPECT_FALSE(p.dwFlags & PFD_DOUBLEBUFFER);
    ASSERT_TRUE(SetPixelFormat(dc, format, nullptr));
    HGLRC rc = wglCreateContext(dc);
    for (float blue : {1.0f, 0.0f}) {
        ASSERT_TRUE(wglMakeCurrent(dc, rc));
        g.ClearColor(0, 0, blue, 1);
        g.Clear(0x4000);
        g.Flush();
        ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
        EXPECT_EQ(shown(win, 16, 16), blue ? 0x0000FFu : 0u);
    }
    wglDeleteContext(rc);
    platform_jawt_dc_release(dc);
    EXPECT_EQ(foreign_errors, 0);
    XDestroyWindow(x, win);
}

TEST_F(PlatformX11Window, XErrorsAreTrappedAndReported)
{
    Window win = window(16, 16);
    JAWT_X11DrawingSurfaceInfo i = info(win);
    HDC dc = platform_jawt_dc(&i);
    int format = choose(dc, 0x80001025);
    ASSERT_TRUE(SetPixelFormat(dc, format, nullptr));
    HGLRC rc = wglCreateContext(dc);
    ASSERT_NE(rc, nullptr);
    // A drawable the server does not know, with the same format.
    JAWT_X11DrawingSurfaceInfo gone = i;
    gone.drawable = win + 0x7777;
    HDC bad = platform_jawt_dc(&gone);
    ASSERT_NE(bad, nullptr);
    ASSERT_TRUE(SetPixelFormat(bad, format, nullptr));
    EXPECT_FALSE(wglMakeCurrent(bad, rc));
    char *text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0,
                   reinterpret_cast<LPSTR>(&text), 0, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(strstr(text, "X: ") || strstr(text, "EGL: ")) << text;
    LocalFree(text);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(foreign_errors, 0) << "the previous handler saw nothing of ours";
    // The window itself still works with the same context.
    EXPECT_TRUE(wglMakeCurrent(dc, rc));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    // An X error of someone else's request still reaches the previous handler.
    XMapWindow(x, win + 0x7777);
    XSync(x, False);
    EXPECT_EQ(foreign_errors, 1);
    wglDeleteContext(rc);
    platform_jawt_dc_release(bad);
    platform_jawt_dc_release(dc);
    XDestroyWindow(x, win);
}

// A JAWT lock traps around everything drawn while it is held; the platform's
// own spans inside it still report exactly their own errors.
TEST_F(PlatformX11Window, NestedTrapSpansReportTheirOwnErrors)
{
    const int map_window = 8, unmap_window = 10;  // X protocol request codes
    Window win = window(16, 16), gone = win + 0x7777;
    PlatformXError first{};
    platform_x_trap_begin(x);
    XMapWindow(x, gone);
    platform_x_trap_begin(x);
    XMapWindow(x, win);
    EXPECT_TRUE(platform_x_trap_end(&first)) << "the error before the inner span is not its own";
    platform_x_trap_begin(x);
    XUnmapWindow(x, gone);
    EXPECT_FALSE(platform_x_trap_end(&first)) << "the inner span syncs before it ends";
    EXPECT_EQ(first.code, BadWindow);
    EXPECT_EQ(first.request, unmap_window);
    EXPECT_FALSE(platform_x_trap_end(&first));
    EXPECT_EQ(first.request, map_window);
    EXPECT_EQ(foreign_errors, 0);
    XDestroyWindow(x, win);
}
