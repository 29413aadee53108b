// The platform layer headless: memory DCs with DIB sections on EGL's
// surfaceless platform, pixel formats from the driver's configs, contexts,
// palettes and last-error texts.  Runs with no X server.
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/platform.h"
#include "platform_test_support.h"

using namespace platform_test;

namespace {
// Calls the GDI and WGL functions as a Windows program would and checks their results, the last
// error and the pixels that land in DIB memory. Most tests open an Offscreen, which brings a
// memory DC, a bitmap selected into it and a context. They make the context current, draw through
// gl() and let go again, because pixels reach the bitmap's bits at the release or at SwapBuffers
// and not while drawing. Refused calls must leave their error code and text for the caller to
// read.
const DWORD BITMAP_REQUEST = 0x80001028, WINDOW_REQUEST = 0x80001024, WINDOW_DOUBLE_REQUEST = 0x80001025;

// Format numbers start at 1, and each successful call returns the highest one, so a call with a
// null descriptor serves to ask for the count. A DC without formats gives an empty vector.
std::vector<PIXELFORMATDESCRIPTOR> formats_of(HDC dc)
{
    std::vector<PIXELFORMATDESCRIPTOR> v;
    int n = DescribePixelFormat(dc, 1, sizeof(PIXELFORMATDESCRIPTOR), nullptr);
    for (int i = 1; i <= n; i++) {
        PIXELFORMATDESCRIPTOR p{};
        EXPECT_EQ(DescribePixelFormat(dc, i, sizeof p, &p), n);
        v.push_back(p);
    }
    return v;
}

// Only for 32-bit bottom-up DIBs, whose rows have no padding. In a bitmap 64 wide, pixel (10, 47)
// starts at byte 47 * 64 * 4 + 10 * 4 = 12072. On a little-endian machine the bytes B, G, R, A
// read as 0xAARRGGBB.
uint32_t pixel_of(const Offscreen &o, int x, int y_from_bottom)
{
    uint32_t v;
    memcpy(&v, o.bits + size_t(y_from_bottom) * size_t(o.width) * 4 + size_t(x) * 4, 4);
    return v;
}

// Also counts ".", ".." and the descriptor opendir itself holds. These are the same on each call,
// so the result is good for comparing two moments, not as an exact number.
size_t open_fds()
{
    size_t n = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (readdir(d))
            n++;
        closedir(d);
    }
    return n;
}

// The second field of statm is the resident size in pages; with 4096-byte pages each one adds 4
// kB. Returns 0 if the file cannot be read.
long resident_kb()
{
    long pages = 0, resident = 0;
    FILE *f = fopen("/proc/self/statm", "r");
    if (f) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
}  // namespace

TEST(PlatformOffscreen, ScreenAndMemoryDcsReportTheirColourDepth)
{
    // Without DISPLAY the screen DC has to work with no X server behind it.
    unsetenv("DISPLAY");
    HDC screen = GetWindowDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(GetDeviceCaps(display, BITSPIXEL), 32);
    EXPECT_EQ(CreateDCA("PRINTER", nullptr, nullptr, nullptr), nullptr);

    Offscreen o16;
    HDC mem = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 32);  // the screen's until a bitmap is selected
    BITMAPINFO info{};
    info.bmiHeader = {40, 8, 8, 1, 16, BI_RGB, 0, 0, 0, 0, 0};
    HBITMAP b16 = CreateDIBSection(mem, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    ASSERT_NE(b16, nullptr);
    // SelectObject returns the bitmap that was selected before. It has to be kept, because b16 can
    // be deleted only after something else has taken its place in the DC.
    HGDIOBJ stock = SelectObject(mem, b16);
    EXPECT_NE(stock, nullptr);
    EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 16);
    EXPECT_FALSE(DeleteObject(b16)) << "a selected bitmap stays";
    EXPECT_EQ(SelectObject(mem, stock), b16);
    EXPECT_TRUE(DeleteObject(b16));
    EXPECT_TRUE(DeleteDC(mem));
    EXPECT_FALSE(DeleteDC(mem)) << "a deleted DC is no longer a handle";
    // Asking a deleted DC gives 0, as for any value that is not a handle.
    EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 0);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_TRUE(DeleteDC(display));
}

TEST(PlatformOffscreen, EachFormatNumberDescribesTheSameFormatAndOutOfRangeGivesZero)
{
    Offscreen o;
    ASSERT_TRUE(o.open(64, 48));
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    for (HDC dc : {o.dc, display}) {
        std::vector<PIXELFORMATDESCRIPTOR> first = formats_of(dc), second = formats_of(dc);
        ASSERT_FALSE(first.empty());
        ASSERT_EQ(first.size(), second.size());
        for (size_t i = 0; i < first.size(); i++) {
            // Comparing raw bytes works because formats_of zeroes each descriptor first, so a
            // field the call left unset would not differ by chance.
            EXPECT_EQ(memcmp(&first[i], &second[i], sizeof first[i]), 0) << "format " << i + 1;
            EXPECT_EQ(first[i].nSize, 40);
            EXPECT_TRUE(first[i].dwFlags & PFD_SUPPORT_OPENGL);
            EXPECT_EQ(first[i].iPixelType, PFD_TYPE_RGBA);
            // The colour depth includes alpha here: four channels of 8 bits give 32, three without
            // alpha give 24.
            EXPECT_EQ(first[i].cColorBits, first[i].cRedBits + first[i].cGreenBits + first[i].cBlueBits +
                                               first[i].cAlphaBits);
        }
        int n = int(first.size());
        PIXELFORMATDESCRIPTOR p;
        // nSize is two bytes wide, so it reads 0xABAB for as long as nothing writes to it.
        memset(&p, 0xAB, sizeof p);
        EXPECT_EQ(DescribePixelFormat(dc, 0, sizeof p, &p), 0);
        EXPECT_EQ(DescribePixelFormat(dc, n + 1, sizeof p, &p), 0);
        EXPECT_EQ(DescribePixelFormat(dc, -1, sizeof p, &p), 0);
        EXPECT_EQ(p.nSize, 0xABAB) << "a refused number leaves the descriptor alone";
    }
    // Memory DCs offer single-buffered bitmap formats, display DCs window
    // formats in double- and single-buffered pairs.
    for (const PIXELFORMATDESCRIPTOR &p : formats_of(o.dc)) {
        EXPECT_TRUE(p.dwFlags & PFD_DRAW_TO_BITMAP);
        EXPECT_FALSE(p.dwFlags & (PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER));
        // Red at bit 16 and blue at bit 0 match the BGRA byte order in which the DIB tests find
        // their pixels.
        EXPECT_EQ(p.cRedShift, 16);
        EXPECT_EQ(p.cBlueShift, 0);
    }
    std::vector<PIXELFORMATDESCRIPTOR> windows = formats_of(display);
    size_t doubles = 0;
    for (const PIXELFORMATDESCRIPTOR &p : windows) {
        EXPECT_TRUE(p.dwFlags & PFD_DRAW_TO_WINDOW);
        doubles += (p.dwFlags & PFD_DOUBLEBUFFER) != 0;
    }
    // Each double-buffered format has a single-buffered partner, so exactly half of the window
    // formats are double-buffered.
    EXPECT_EQ(doubles * 2, windows.size());
    DeleteDC(display);
}

TEST(PlatformOffscreen, ChoosePixelFormatFollowsItsRule)
{
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    Offscreen o;
    ASSERT_TRUE(o.open(16, 16));
    // The greatest depth depends on the driver, so it is taken from the formats themselves and not
    // written down as a number.
    int deepest = 0;
    for (const PIXELFORMATDESCRIPTOR &p : formats_of(o.dc))
        deepest = std::max(deepest, int(p.cDepthBits));
    // The chosen format must have all of flags_set, none of flags_clear, a depth from depth_min to
    // depth_max inclusive, at least stencil_min and exactly the given colour depth. Where drivers
    // may differ the range is wide: a request for depth 32 with stencil 8 accepts a depth of 24 to
    // 32 and any stencil.
    struct Case {
        const char *what;
        bool bitmap;
        PIXELFORMATDESCRIPTOR want;
        bool found;
        DWORD flags_set, flags_clear;
        int depth_min, depth_max, stencil_min, color;
    } cases[] = {
        {"bitmap, depth 16", true, request(BITMAP_REQUEST, 32, 16), true, PFD_DRAW_TO_BITMAP, PFD_DOUBLEBUFFER, 16, 16,
         0, 32},
        {"bitmap, depth 24 and stencil", true, request(BITMAP_REQUEST, 32, 24, 8), true, PFD_DRAW_TO_BITMAP, 0, 24, 24,
         8, 32},
        {"window, double-buffered", false, request(WINDOW_DOUBLE_REQUEST, 32, 16), true,
         PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER, 0, 16, 16, 0, 32},
        {"window, single-buffered preferred", false, request(WINDOW_REQUEST, 32, 24), true, PFD_DRAW_TO_WINDOW,
         PFD_DOUBLEBUFFER, 24, 24, 0, 32},
        {"24-bit colour asks for no alpha", false, request(WINDOW_DOUBLE_REQUEST, 24, 0), true, PFD_DOUBLEBUFFER, 0, 0,
         0, 0, 24},
        {"depth 0 takes the smallest", true, request(BITMAP_REQUEST, 32, 0), true, 0, 0, 0, 0, 0, 32},
        {"stereo and accumulation are preferences", false, request(0x1027, 32, 16, 0, 64), true,
         PFD_DOUBLEBUFFER, PFD_STEREO, 16, 16, 0, 32},
        // What no format has gets the closest there is, never none.
        {"more depth than any format has", true, request(BITMAP_REQUEST, 32, 48), true, PFD_DRAW_TO_BITMAP, 0,
         deepest, deepest, 0, 32},
        {"more stencil than any format has", false, request(WINDOW_REQUEST, 32, 16, 16), true, PFD_DRAW_TO_WINDOW, 0,
         16, 32, 8, 32},
        {"depth 32 and stencil 8", false, request(WINDOW_DOUBLE_REQUEST, 32, 32, 8), true,
         PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER, 0, 24, 32, 0, 32},
        {"a window format on a memory DC", true, request(WINDOW_REQUEST, 32, 16), true, PFD_DRAW_TO_BITMAP, 0, 16, 16,
         0, 32},
        {"a bitmap format on a display DC", false, request(BITMAP_REQUEST, 32, 16), true, PFD_DRAW_TO_WINDOW, 0, 16,
         16, 0, 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The kind of DC decides between bitmap and window formats, whatever the request says, as
        // the two crossed cases show.
        HDC dc = c.bitmap ? o.dc : display;
        int n = ChoosePixelFormat(dc, &c.want);
        if (!c.found) {
            EXPECT_EQ(n, 0);
            continue;
        }
        ASSERT_GT(n, 0);
        PIXELFORMATDESCRIPTOR p{};
        ASSERT_GT(DescribePixelFormat(dc, n, sizeof p, &p), 0);
        EXPECT_EQ(p.dwFlags & c.flags_set, c.flags_set);
        EXPECT_EQ(p.dwFlags & c.flags_clear, 0u);
        EXPECT_GE(p.cDepthBits, c.depth_min);
        EXPECT_LE(p.cDepthBits, c.depth_max);
        EXPECT_GE(p.cStencilBits, c.stencil_min);
        EXPECT_EQ(p.cColorBits, c.color);
    }
    // No depth_max is checked for this one; the flag only has to keep the impossible depth of 99
    // from mattering.
    PIXELFORMATDESCRIPTOR dontcare = request(BITMAP_REQUEST | PFD_DEPTH_DONTCARE, 32, 99);
    EXPECT_GT(ChoosePixelFormat(o.dc, &dontcare), 0) << "PFD_DEPTH_DONTCARE ignores the depth asked for";
    DeleteDC(display);
}

TEST(PlatformOffscreen, APixelFormatIsSetOnce)
{
    Offscreen o;
    ASSERT_TRUE(o.open(16, 16));
    // Opening the Offscreen has already set a format, which is what makes the next calls a second
    // attempt.
    int set = GetPixelFormat(o.dc);
    ASSERT_GT(set, 0);
    int other = set == 1 ? 2 : 1;
    EXPECT_TRUE(SetPixelFormat(o.dc, set, nullptr)) << "the same format again is fine";
    EXPECT_FALSE(SetPixelFormat(o.dc, other, nullptr));
    // 2000 is ERROR_INVALID_PIXEL_FORMAT, given both for changing a format and for creating a
    // context on a DC that has none.
    EXPECT_EQ(GetLastError(), 2000u);
    EXPECT_EQ(GetPixelFormat(o.dc), set);
    HDC fresh = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetPixelFormat(fresh), 0);
    EXPECT_EQ(wglCreateContext(fresh), nullptr) << "no context without a pixel format";
    EXPECT_EQ(GetLastError(), 2000u);
    // The null descriptor only asks for the count, so n + 1 is the first number past the end and 0
    // the one before the start.
    int n = DescribePixelFormat(fresh, 1, 40, nullptr);
    EXPECT_FALSE(SetPixelFormat(fresh, n + 1, nullptr));
    EXPECT_FALSE(SetPixelFormat(fresh, 0, nullptr));
    DeleteDC(fresh);
}

TEST(PlatformOffscreen, ClearReadsBackExactlyAndReachesTheDibBottomUpAsBgra)
{
    const Gl &g = gl();
    Offscreen o;
    ASSERT_TRUE(o.open(64, 48));
    ASSERT_TRUE(wglMakeCurrent(o.dc, o.rc));
    EXPECT_EQ(wglGetCurrentContext(), o.rc);
    EXPECT_EQ(wglGetCurrentDC(), o.dc);
    g.ClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    g.Clear(GL_COLOR_BUFFER_BIT);
    // The bottom row in blue, to see which way the rows run.
    g.Enable(GL_SCISSOR_TEST);
    g.Scissor(0, 0, 64, 1);
    g.ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    g.Clear(GL_COLOR_BUFFER_BIT);
    g.Disable(GL_SCISSOR_TEST);
    std::vector<unsigned char> rgba(64 * 48 * 4);
    g.ReadPixels(0, 0, 64, 48, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[2], 255);
    // ReadPixels also starts at the bottom row, so this is column 10 of the topmost row, at byte
    // (47 * 64 + 10) * 4 = 12072.
    size_t top = (47 * 64 + 10) * 4;
    EXPECT_EQ(rgba[top + 0], 255);
    // 0.5 scales to 127.5 of 255 and is expected to round up.
    EXPECT_EQ(rgba[top + 1], 128);
    EXPECT_EQ(rgba[top + 2], 0);
    EXPECT_EQ(rgba[top + 3], 255);
    // Still zero although ReadPixels already sees the colours: the drawing sits in the EGL surface
    // until the copy to the DIB.
    EXPECT_EQ(pixel_of(o, 5, 5), 0u) << "the bits change when the context lets go of the DC";
    EXPECT_EQ(g.GetError(), 0u);

    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    // 0xFF0000FF is alpha FF, red 00, green 00, blue FF, the blue of the scissored row. The orange
    // rows above it read 0xFFFF8000: red FF, green 80, blue 00.
    EXPECT_EQ(pixel_of(o, 0, 0), 0xFF0000FFu) << "bottom row first, BGRA";
    EXPECT_EQ(pixel_of(o, 63, 0), 0xFF0000FFu);
    EXPECT_EQ(pixel_of(o, 10, 47), 0xFFFF8000u);
    EXPECT_EQ(pixel_of(o, 30, 20), 0xFFFF8000u);

    // SwapBuffers on the memory DC is a point where the bits follow too.
    ASSERT_TRUE(wglMakeCurrent(o.dc, o.rc));
    g.ClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    g.Clear(GL_COLOR_BUFFER_BIT);
    // The context stays current here, so the green below can only have come from the swap.
    EXPECT_TRUE(SwapBuffers(o.dc));
    EXPECT_EQ(pixel_of(o, 30, 20), 0xFF00FF00u);
    wglMakeCurrent(nullptr, nullptr);
}

TEST(PlatformOffscreen, OtherDibLayoutsGetTheirOwnRows)
{
    const Gl &g = gl();
    // Each layout lists the bytes expected for a blue pixel in the bottom row and a green one
    // elsewhere. In 5-5-5 blue is 0x001F and green 0x03E0, stored low byte first. The top-down
    // bitmap has a negative height, so its bottom row is the fourth in memory and starts at 3 * 8
    // * 4 = 96.
    struct Layout {
        int height, bits;
        size_t bottom_row_offset;  // where the bottom row starts in memory
        std::vector<unsigned char> bottom, rest;
    } layouts[] = {
        {-4, 32, 3 * 8 * 4, {255, 0, 0, 255}, {0, 255, 0, 255}},  // top-down: the bottom row comes last
        {4, 24, 0, {255, 0, 0}, {0, 255, 0}},                     // BGR, rows padded to 4 bytes
        {4, 16, 0, {0x1F, 0x00}, {0xE0, 0x03}},                   // 5-5-5 for BI_RGB
    };
    for (const Layout &l : layouts) {
        SCOPED_TRACE(l.bits);
        Offscreen o;
        ASSERT_TRUE(o.open(8, l.height, l.bits));
        ASSERT_TRUE(wglMakeCurrent(o.dc, o.rc));
        g.ClearColor(0, 1, 0, 1);
        g.Clear(GL_COLOR_BUFFER_BIT);
        g.Enable(GL_SCISSOR_TEST);
        g.Scissor(0, 0, 8, 1);
        g.ClearColor(0, 0, 1, 1);
        g.Clear(GL_COLOR_BUFFER_BIT);
        g.Disable(GL_SCISSOR_TEST);
        ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
        // Rows are rounded up to whole 32-bit words. Eight pixels of 24 bits are 192 bits, and
        // (192 + 31) / 32 * 4 gives 24 bytes; 16 bits give 16 bytes and 32 bits give 32.
        size_t stride = (8 * size_t(l.bits) + 31) / 32 * 4;
        size_t px = size_t(l.bits) / 8;
        if (l.bits == 16)  // the unused top bit of 5-5-5 is free to be anything
            for (size_t i = 1; i < stride * 4; i += 2)
                o.bits[i] &= 0x7F;
        // The last pixel of the bottom row is compared, not the first, so that a wrong pixel size
        // or a row cut short is noticed as well.
        EXPECT_EQ(std::vector<unsigned char>(o.bits + l.bottom_row_offset + 7 * px,
                                             o.bits + l.bottom_row_offset + 8 * px),
                  l.bottom);
        // Any row but the bottom one will do: the first in memory for the top-down bitmap, the
        // second for the others.
        size_t other_row = l.bottom_row_offset ? 0 : stride;
        EXPECT_EQ(std::vector<unsigned char>(o.bits + other_row, o.bits + other_row + px), l.rest);
    }
}

TEST(PlatformOffscreen, MakeCurrentNeedsABitmapAndTheContextsFormat)
{
    Offscreen o;
    ASSERT_TRUE(o.open(16, 16));
    HDC bare = CreateCompatibleDC(nullptr);
    PIXELFORMATDESCRIPTOR want = request(BITMAP_REQUEST, 32, 16);
    // The bare DC gets a proper format, so the refusal below can only be about the missing bitmap.
    ASSERT_TRUE(SetPixelFormat(bare, ChoosePixelFormat(bare, &want), &want));
    ASSERT_TRUE(wglMakeCurrent(o.dc, o.rc));
    EXPECT_FALSE(wglMakeCurrent(bare, o.rc)) << "no bitmap selected";
    EXPECT_EQ(wglGetCurrentContext(), nullptr) << "a failed call releases the thread's context";
    EXPECT_NE(last_error_text().find("DIB section"), std::string::npos) << last_error_text();

    Offscreen deep;
    ASSERT_TRUE(deep.open(16, 16, 32, BITMAP_REQUEST, 24));
    // The refusal below means something only if the deeper request really led to another format
    // number.
    ASSERT_NE(GetPixelFormat(deep.dc), GetPixelFormat(o.dc));
    EXPECT_FALSE(wglMakeCurrent(deep.dc, o.rc));
    EXPECT_EQ(GetLastError(), 2000u);
    // The address of a local variable stands for a handle that was never given out. It must be
    // refused with 6, ERROR_INVALID_HANDLE, and wglDeleteContext has to turn it down too.
    EXPECT_FALSE(wglMakeCurrent(o.dc, reinterpret_cast<HGLRC>(&want))) << "not a context handle";
    EXPECT_EQ(GetLastError(), 6u);
    EXPECT_FALSE(wglDeleteContext(reinterpret_cast<HGLRC>(&want)));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr)) << "releasing with nothing current succeeds";
    DeleteDC(bare);
}

TEST(PlatformOffscreen, DcAndBitmapDeletedUnderTheCurrentContextStayUntilItLetsGo)
{
    const Gl &g = gl();
    Offscreen o;
    ASSERT_TRUE(o.open(8, 8));
    ASSERT_TRUE(wglMakeCurrent(o.dc, o.rc));
    g.ClearColor(1, 1, 1, 1);
    g.Clear(GL_COLOR_BUFFER_BIT);
    // The DC and bitmap go first; the copy at release must not write into freed bits.
    EXPECT_TRUE(DeleteDC(o.dc));
    EXPECT_TRUE(DeleteObject(o.bitmap));
    // The first call already ended the handle, even though the bitmap itself is kept for the
    // context. The current DC is still reported below for the same reason.
    EXPECT_FALSE(DeleteObject(o.bitmap));
    EXPECT_EQ(wglGetCurrentDC(), o.dc);
    // Both handles are spent, so they are cleared to keep the Offscreen from deleting them again.
    o.dc = nullptr, o.bitmap = nullptr;
    // Deleting the context that is current also releases it, and with it the DC and bitmap that
    // were waiting for that.
    EXPECT_TRUE(wglDeleteContext(o.rc));
    o.rc = nullptr;
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
}

TEST(PlatformOffscreen, ErrorsCarryTheirText)
{
    SetLastError(0);
    EXPECT_EQ(last_error_text(), "The operation completed successfully.\r\n");
    EXPECT_EQ(LoadLibraryA("libNoSuchLibraryAnywhere.so"), nullptr);
    EXPECT_EQ(GetLastError(), 126u);
    EXPECT_NE(last_error_text().find("libNoSuchLibraryAnywhere.so"), std::string::npos);
    // A null context means release, and then the DC argument is not looked at, so even an address
    // that is no DC succeeds.
    EXPECT_EQ(wglMakeCurrent(reinterpret_cast<HDC>(&errno), nullptr), TRUE);
    Offscreen o;
    ASSERT_TRUE(o.open(8, 8));
    // The DC is fine and has a context made for it, but SwapBuffers needs that context to be
    // current.
    EXPECT_FALSE(SwapBuffers(o.dc)) << "nothing current on it";
    EXPECT_NE(last_error_text().find("SwapBuffers"), std::string::npos);
    EXPECT_FALSE(wglCopyContext(o.rc, o.rc, 0));
    EXPECT_EQ(GetLastError(), 120u);
    EXPECT_EQ(last_error_text(), "wglCopyContext: EGL cannot copy context state.\r\n");
    // Layer 0 is the main plane and works as wglCreateContext does; no other plane exists.
    EXPECT_EQ(wglCreateLayerContext(o.dc, 1), nullptr);
    HGLRC main_plane = wglCreateLayerContext(o.dc, 0);
    EXPECT_NE(main_plane, nullptr);
    EXPECT_TRUE(wglDeleteContext(main_plane));
    EXPECT_EQ(wglAllocateMemoryNV(1024, 0, 0, 1), nullptr);
    wglFreeMemoryNV(nullptr);
    char small[8];
    SetLastError(6);
    // Eight bytes hold seven characters and the terminator. The text is cut to fit, and the
    // returned length leaves the terminator out.
    EXPECT_EQ(FormatMessageA(0, nullptr, 6, 0, small, sizeof small, nullptr), 7u);
    EXPECT_STREQ(small, "The han");
}

TEST(PlatformOffscreen, CreateDibSectionChecksItsHeader)
{
    // Each header breaks one rule. The two extreme sizes guard the arithmetic: the byte count of
    // the huge bitmap overflows 32 bits, and the height INT32_MIN has no positive counterpart in
    // 32 bits.
    struct Case {
        const char *what;
        BITMAPINFOHEADER h;
    } refused[] = {
        {"zero width", {40, 0, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0}},
        {"zero height", {40, 4, 0, 1, 32, BI_RGB, 0, 0, 0, 0, 0}},
        {"two planes", {40, 4, 4, 2, 32, BI_RGB, 0, 0, 0, 0, 0}},
        {"12 bits", {40, 4, 4, 1, 12, BI_RGB, 0, 0, 0, 0, 0}},
        {"short header", {12, 4, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0}},
        {"bit fields of 24 bits", {40, 4, 4, 1, 24, BI_BITFIELDS, 0, 0, 0, 0, 0}},
        {"far too large", {40, 0x7FFFFFFF, 0x7FFFFFFF, 1, 32, BI_RGB, 0, 0, 0, 0, 0}},
        {"most negative height", {40, 4, INT32_MIN, 1, 32, BI_RGB, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : refused) {
        BITMAPINFO info{};
        info.bmiHeader = c.h;
        // Starts out non-null, so the check below proves that a refused call sets the pointer to
        // null.
        void *bits = &info;
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.what;
        EXPECT_EQ(bits, nullptr) << c.what;
    }
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    // An 8-bit palette DIB as the context code builds it for 8-bit screens.
    struct {
        BITMAPINFOHEADER h;
        WORD colours[256];
    } pal{};
    pal.h = {40, 10, 10, 1, 8, BI_RGB, 100, 0, 0, 0, 0};
    HDC screen = GetWindowDC(nullptr);
    void *bits = nullptr;
    HBITMAP b = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(&pal), DIB_PAL_COLORS, &bits, nullptr, 0);
    EXPECT_NE(b, nullptr);
    EXPECT_NE(bits, nullptr);
    HDC mem = CreateCompatibleDC(nullptr);
    SelectObject(mem, b);
    EXPECT_EQ(DescribePixelFormat(mem, 1, 40, nullptr), 0) << "no GL formats on 8-bit bitmaps";
    // Deleting the DC also lets go of the selected bitmap, so it can be deleted next without
    // selecting the old one back.
    DeleteDC(mem);
    EXPECT_TRUE(DeleteObject(b));
    ReleaseDC(nullptr, screen);
}

TEST(PlatformOffscreen, PalettesSelectAndRealizeWithoutChangingColours)
{
    HDC screen = GetWindowDC(nullptr);
    // LOGPALETTE itself has room for one entry; the three after it make up the four that
    // palNumEntries announces.
    struct {
        LOGPALETTE lp;
        PALETTEENTRY more[3];
    } p{};
    p.lp.palVersion = 0x300;
    p.lp.palNumEntries = 4;
    HPALETTE pal = CreatePalette(&p.lp);
    ASSERT_NE(pal, nullptr);
    HPALETTE previous = SelectPalette(screen, pal, FALSE);
    EXPECT_NE(previous, nullptr) << "the default palette";
    EXPECT_EQ(RealizePalette(screen), 0u);
    EXPECT_FALSE(DeleteObject(pal)) << "selected";
    PALETTEENTRY system[256];
    // A marker pattern: the call must return 0 and leave the caller's entries as they were.
    memset(system, 0x5A, sizeof system);
    EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 256, system), 0u);
    EXPECT_EQ(system[0].peRed, 0x5A) << "no system palette on a TrueColor screen";
    // The earlier palette goes back in first, because a palette cannot be deleted while it is
    // selected.
    EXPECT_EQ(SelectPalette(screen, previous, FALSE), pal);
    EXPECT_TRUE(DeleteObject(pal));
    // Only version 0x300 is accepted.
    p.lp.palVersion = 0x200;
    EXPECT_EQ(CreatePalette(&p.lp), nullptr);
    ReleaseDC(nullptr, screen);
    // The DC has been released, so it is no longer valid and the call answers with GDI_ERROR.
    EXPECT_EQ(RealizePalette(screen), 0xFFFFFFFFu);
}

TEST(PlatformOffscreen, ThousandContextCyclesKeepMemoryAndDescriptorsFlat)
{
    // One full life of a DC, bitmap and context, drawn to once; the Offscreen goes out of scope at
    // the end. A failed ASSERT leaves only the lambda, not the test, so the loops carry on.
    auto cycle = [] {
        Offscreen o;
        ASSERT_TRUE(o.open(64, 48));
        ASSERT_TRUE(wglMakeCurrent(o.dc, o.rc));
        gl().Clear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    };
    // Fifty cycles first, so that what the driver and the platform layer allocate once and keep is
    // already in the baseline.
    for (int i = 0; i < 50; i++)
        cycle();
    size_t fds = open_fds();
    long rss = resident_kb();
    for (int i = 0; i < 1000; i++)
        cycle();
    EXPECT_EQ(open_fds(), fds);
#if !defined(__SANITIZE_ADDRESS__)  // ASan's quarantine holds freed memory; its leak check covers this there
    // The limit comes to about 4 kB per cycle. The 64 by 48 bitmap alone takes 64 * 48 * 4 = 12288
    // bytes, so leaking just that would grow memory by some 12,000 kB.
    EXPECT_LT(resident_kb() - rss, 4096) << "kB grown over 1,000 cycles";
#endif
    printf("1000 cycles: fds %zu -> %zu, resident %ld -> %ld kB\n", fds, open_fds(), rss, resident_kb());
}

// Letting go of the DC copies the default framebuffer into the DIB whatever
// the program left bound or set: its framebuffer object, a draw buffer of
// GL_NONE, a full attribute stack.  The copy leaves no GL error and no state
// behind for the program's next checked call to be blamed for.
TEST(PlatformOffscreen, TheCopyIntoTheDibLeavesTheProgramsStateAndErrorsAlone)
{
    struct Fbo {
        void (*GenFramebuffers)(int, unsigned *);
        void (*BindFramebuffer)(unsigned, unsigned);
        void (*DeleteFramebuffers)(int, const unsigned *);
        void (*GenRenderbuffers)(int, unsigned *);
        void (*BindRenderbuffer)(unsigned, unsigned);
        void (*RenderbufferStorage)(unsigned, unsigned, int, int);
        void (*FramebufferRenderbuffer)(unsigned, unsigned, unsigned, unsigned);
        void (*DeleteRenderbuffers)(int, const unsigned *);
        void (*GetIntegerv)(unsigned, int *);
        void (*DrawBuffer)(unsigned);
        void (*PushAttrib)(unsigned);
        void (*PopAttrib)();
        void (*PushClientAttrib)(unsigned);
        void (*PopClientAttrib)();
        void (*PixelTransferf)(unsigned, float);
        void (*GetFloatv)(unsigned, float *);
    } f;
    void *lib = dlopen("libGL.so.1", RTLD_NOW | RTLD_GLOBAL);
    bind(lib, "glGenFramebuffers", f.GenFramebuffers);
    bind(lib, "glBindFramebuffer", f.BindFramebuffer);
    bind(lib, "glDeleteFramebuffers", f.DeleteFramebuffers);
    bind(lib, "glGenRenderbuffers", f.GenRenderbuffers);
    bind(lib, "glBindRenderbuffer", f.BindRenderbuffer);
    bind(lib, "glRenderbufferStorage", f.RenderbufferStorage);
    bind(lib, "glFramebufferRenderbuffer", f.FramebufferRenderbuffer);
    bind(lib, "glDeleteRenderbuffers", f.DeleteRenderbuffers);
    bind(lib, "glGetIntegerv", f.GetIntegerv);
    bind(lib, "glDrawBuffer", f.DrawBuffer);
    bind(lib, "glPushAttrib", f.PushAttrib);
    bind(lib, "glPopAttrib", f.PopAttrib);
    bind(lib, "glPushClientAttrib", f.PushClientAttrib);
    bind(lib, "glPopClientAttrib", f.PopClientAttrib);
    bind(lib, "glPixelTransferf", f.PixelTransferf);
    bind(lib, "glGetFloatv", f.GetFloatv);
    const unsigned READ_FB = 0x8CA8, DRAW_FB = 0x8CA9, READ_FB_BINDING = 0x8CAA, DRAW_FB_BINDING = 0x8CA6,
                   RENDERBUFFER = 0x8D41, COLOR0 = 0x8CE0, RGBA8 = 0x8058, READ_BUFFER = 0x0C02,
                   DRAW_BUFFER = 0x0C01, NONE = 0, ATTRIB_DEPTH = 0x0BB0, MAX_ATTRIB_DEPTH = 0x0D35,
                   CLIENT_DEPTH = 0x0BB1, MAX_CLIENT_DEPTH = 0x0D3B, PIXEL_MODE_BIT = 0x20, ALL_CLIENT = 0xFFFFFFFF,
                   RED_SCALE = 0x0D14;
    enum Bound { Both, DrawOnly, ReadOnly, Neither };
    struct Case {
        const char *what;
        Bound fbo;
        bool draw_none;    // the default framebuffer's draw buffer set to GL_NONE
        bool full_stacks;  // both attribute stacks pushed to their limit
    } cases[] = {
        {"framebuffer object bound", Both, false, false},
        {"framebuffer object bound to draw", DrawOnly, false, false},
        {"framebuffer object bound to read", ReadOnly, false, false},
        {"default draw buffer GL_NONE", Neither, true, false},
        {"attribute stacks full", Neither, false, true},
        {"all of it", Both, true, true},
    };
    const Gl &g = gl();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Offscreen o;
        ASSERT_TRUE(o.open(16, 8));
        ASSERT_TRUE(wglMakeCurrent(o.dc, o.rc));
        g.ClearColor(1.0f, 0.5f, 0.0f, 1.0f);  // the default framebuffer, which the DIB shows
        g.Clear(GL_COLOR_BUFFER_BIT);
        int def_read = -1, def_draw = -1;  // the default framebuffer's, GL_FRONT when single-buffered
        f.GetIntegerv(READ_BUFFER, &def_read);
        f.GetIntegerv(DRAW_BUFFER, &def_draw);
        unsigned fb = 0, rb = 0;
        f.GenRenderbuffers(1, &rb);
        f.BindRenderbuffer(RENDERBUFFER, rb);
        f.RenderbufferStorage(RENDERBUFFER, RGBA8, 16, 8);
        f.GenFramebuffers(1, &fb);
        f.BindFramebuffer(DRAW_FB, fb);
        f.FramebufferRenderbuffer(DRAW_FB, COLOR0, RENDERBUFFER, rb);
        g.ClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        g.Clear(GL_COLOR_BUFFER_BIT);
        f.BindFramebuffer(DRAW_FB, 0);
        if (c.draw_none)
            f.DrawBuffer(NONE);
        if (c.fbo == Both || c.fbo == DrawOnly)
            f.BindFramebuffer(DRAW_FB, fb);
        if (c.fbo == Both || c.fbo == ReadOnly)
            f.BindFramebuffer(READ_FB, fb);
        int depth = 0, max = 0, client_depth = 0, client_max = 0;
        if (c.full_stacks) {
            f.GetIntegerv(MAX_ATTRIB_DEPTH, &max);
            f.GetIntegerv(MAX_CLIENT_DEPTH, &client_max);
            for (int i = 0; i < max; i++)
                f.PushAttrib(PIXEL_MODE_BIT);
            for (int i = 0; i < client_max; i++)
                f.PushClientAttrib(ALL_CLIENT);
            f.PixelTransferf(RED_SCALE, 0.5f);  // the program's, in the level on top
        }
        f.GetIntegerv(ATTRIB_DEPTH, &depth);
        f.GetIntegerv(CLIENT_DEPTH, &client_depth);
        ASSERT_EQ(g.GetError(), 0u);

        ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
        EXPECT_EQ(pixel_of(o, 3, 3), 0xFFFF8000u) << "the default framebuffer, as drawn";
        ASSERT_TRUE(wglMakeCurrent(o.dc, o.rc));
        EXPECT_EQ(g.GetError(), 0u) << "an error the program did not make";
        int read_fb = -1, draw_fb = -1, now_depth = -1, now_client = -1, read = -1, draw = -1;
        f.GetIntegerv(READ_FB_BINDING, &read_fb);
        f.GetIntegerv(DRAW_FB_BINDING, &draw_fb);
        f.GetIntegerv(ATTRIB_DEPTH, &now_depth);
        f.GetIntegerv(CLIENT_DEPTH, &now_client);
        EXPECT_EQ(read_fb, c.fbo == Both || c.fbo == ReadOnly ? int(fb) : 0);
        EXPECT_EQ(draw_fb, c.fbo == Both || c.fbo == DrawOnly ? int(fb) : 0);
        EXPECT_EQ(now_depth, depth);
        EXPECT_EQ(now_client, client_depth);
        f.GetIntegerv(READ_BUFFER, &read);
        f.GetIntegerv(DRAW_BUFFER, &draw);
        EXPECT_EQ(read, c.fbo == Both || c.fbo == ReadOnly ? int(COLOR0) : def_read);
        EXPECT_EQ(draw, c.fbo == Both || c.fbo == DrawOnly ? int(COLOR0) : c.draw_none ? int(NONE) : def_draw);
        if (c.full_stacks) {  // under the bindings they were pushed with
            float scale = 0;
            f.GetFloatv(RED_SCALE, &scale);
            EXPECT_EQ(scale, 0.5f);
            for (int i = 0; i < max; i++)
                f.PopAttrib();
            for (int i = 0; i < client_max; i++)
                f.PopClientAttrib();
        }
        f.BindFramebuffer(READ_FB, 0);
        f.BindFramebuffer(DRAW_FB, 0);
        f.GetIntegerv(READ_BUFFER, &read);
        f.GetIntegerv(DRAW_BUFFER, &draw);
        EXPECT_EQ(read, def_read) << "the default framebuffer's own read buffer";
        EXPECT_EQ(draw, c.draw_none ? int(NONE) : def_draw);
        EXPECT_EQ(g.GetError(), 0u);
        f.DeleteFramebuffers(1, &fb);
        f.DeleteRenderbuffers(1, &rb);
        wglMakeCurrent(nullptr, nullptr);
    }
}
