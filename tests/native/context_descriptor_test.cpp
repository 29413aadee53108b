// Descriptor arithmetic of the context units: capabilities from a descriptor,
// requested descriptors, the dump text, DIB headers and palette entries.
#include <gtest/gtest.h>

#include <string>

#include "context/context.h"
#include "context/context_internal.h"

namespace {
std::string dump(const PIXELFORMATDESCRIPTOR *p, int format)
{
    char buf[2000];
    pfd_text(buf, sizeof buf, p, format);
    return buf;
}

PIXELFORMATDESCRIPTOR pfd_with(DWORD flags, int type, int color, int r, int g, int b, int a)
{
    PIXELFORMATDESCRIPTOR p;
    memset(&p, 0, sizeof p);
    p.nSize = sizeof p;
    p.nVersion = 1;
    p.dwFlags = flags;
    p.iPixelType = BYTE(type);
    p.cColorBits = BYTE(color);
    p.cRedBits = BYTE(r);
    p.cGreenBits = BYTE(g);
    p.cBlueBits = BYTE(b);
    p.cAlphaBits = BYTE(a);
    return p;
}

// The colour sizes and gl_supported stay 0; nativeVisualID starts at -1, so a test can see whether
// it was set.
GLCapabilities caps(int buffer, int color, int stereo, int depth, int stencil, int ar = 0, int ag = 0, int ab = 0,
                    int aa = 0)
{
    GLCapabilities c;
    memset(&c, 0, sizeof c);
    c.buffer = buffer;
    c.color = color;
    c.stereo = stereo;
    c.depthBits = depth;
    c.stencilBits = stencil;
    c.accumRedBits = ar;
    c.accumGreenBits = ag;
    c.accumBlueBits = ab;
    c.accumAlphaBits = aa;
    c.nativeVisualID = -1;
    return c;
}
}  // namespace

TEST(ContextDescriptor, CapabilitiesFromADescriptor)
{
    // Alpha sizes are what the total leaves after the three channels: 32 - 8 - 8 - 8 = 8, and 64 -
    // 16 - 16 - 16 = 16 for accumulation. Totals that are too small go negative, as 8 - 255 - 255
    // = -502, and are not clamped.
    struct Case {
        DWORD flags;
        int type, color, r, g, b, a;
        int accum, ar, ag, ab;
        int want_buffer, want_stereo, want_color, want_alpha, want_accum_alpha;
    } cases[] = {
        {0x25, 0, 32, 8, 8, 8, 0, 0, 0, 0, 0, 1, 0, 1, 8, 0},       // alpha from the colour total, not cAlphaBits
        {0x25, 0, 32, 8, 8, 8, 99, 0, 0, 0, 0, 1, 0, 1, 8, 0},
        {0x24, 0, 24, 8, 8, 8, 8, 0, 0, 0, 0, 0, 0, 1, 0, 0},
        {0x27, 0, 16, 5, 6, 5, 0, 64, 16, 16, 16, 1, 1, 1, 0, 16},  // accumulation alpha from the total
        {0x24, 1, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0},        // colour index
        {0x24, 2, 32, 8, 8, 8, 8, 0, 0, 0, 0, 0, 0, 7, 8, 0},       // other pixel types leave color
        {0x24, 0, 8, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0, 1, -502, -255},  // signed differences
    };
    for (const Case &c : cases) {
        PIXELFORMATDESCRIPTOR p = pfd_with(c.flags, c.type, c.color, c.r, c.g, c.b, c.a);
        p.cAccumBits = BYTE(c.accum);
        p.cAccumRedBits = BYTE(c.ar);
        p.cAccumGreenBits = BYTE(c.ag);
        p.cAccumBlueBits = BYTE(c.ab);
        // A decoy: accumAlphaBits has to come from the accumulation total and not from this field.
        p.cAccumAlphaBits = 77;
        p.cDepthBits = 24;
        p.cStencilBits = 8;
        // Starts with values no case expects for buffer and stereo; the 7 in color survives only
        // for a pixel type that is neither RGBA nor colour index.
        GLCapabilities rec = caps(9, 7, 9, 0, 0);
        // caps_from_descriptor has to leave gl_supported as it was.
        rec.gl_supported = 42;
        caps_from_descriptor(p, 5, &rec);
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags << " type " << c.type);
        EXPECT_EQ(rec.buffer, c.want_buffer);
        EXPECT_EQ(rec.stereo, c.want_stereo);
        EXPECT_EQ(rec.color, c.want_color);
        EXPECT_EQ(rec.alphaBits, c.want_alpha);
        EXPECT_EQ(rec.accumAlphaBits, c.want_accum_alpha);
        EXPECT_EQ(rec.redBits, c.r);
        EXPECT_EQ(rec.accumRedBits, c.ar);
        EXPECT_EQ(rec.depthBits, 24);
        EXPECT_EQ(rec.stencilBits, 8);
        EXPECT_EQ(rec.nativeVisualID, 5);
        EXPECT_EQ(rec.gl_supported, 42);
    }
}

TEST(ContextDescriptor, RequestedDescriptors)
{
    // The flags build up from 0x1024 for a window or 0x1028 offscreen: double buffering adds 1 and
    // stereo adds 2, while a record without stereo adds 0x80000000 instead. A stereo,
    // double-buffered offscreen request is thus 0x1028 + 1 + 2 = 0x102B.
    struct Case {
        GLCapabilities rec;
        int offscreen, bpp;
        DWORD flags;
        // accum is the sum of the four sizes cut to a byte: 200 + 100 = 300 gives 44, and 128 +
        // 128 = 256 gives 0, in which case the single sizes are not written either.
        int type, accum, ar, ag, ab, aa;
    } cases[] = {
        {caps(1, 1, 0, 16, 0), 0, 32, 0x80001025, 0, 0, 0, 0, 0, 0},
        {caps(1, 1, 0, 16, 0), 1, 32, 0x80001029, 0, 0, 0, 0, 0, 0},
        {caps(0, 1, 0, 16, 0), 0, 32, 0x80001024, 0, 0, 0, 0, 0, 0},
        {caps(1, 1, 1, 16, 0), 0, 32, 0x1027, 0, 0, 0, 0, 0, 0},
        {caps(0, 1, 1, 16, 0), 0, 32, 0x1026, 0, 0, 0, 0, 0, 0},
        {caps(0, 1, 0, 16, 0), 1, 32, 0x80001028, 0, 0, 0, 0, 0, 0},
        {caps(1, 1, 1, 16, 0), 1, 32, 0x102B, 0, 0, 0, 0, 0, 0},
        {caps(2, 0, 2, 16, 0), 0, 8, 0x80001024, 1, 0, 0, 0, 0, 0},  // only 1 means yes
        {caps(1, 5, 0, 16, 0), 0, 32, 0x80001025, 1, 0, 0, 0, 0, 0},
        {caps(1, 1, 0, 24, 8, 16, 16, 16, 0), 0, 32, 0x80001025, 0, 48, 16, 16, 16, 0},
        {caps(1, 1, 0, 24, 8, 128, 128, 0, 0), 0, 32, 0x80001025, 0, 0, 0, 0, 0, 0},  // the byte sum wraps
        {caps(1, 1, 0, 24, 8, 200, 100, 0, 0), 0, 32, 0x80001025, 0, 44, 200, 100, 0, 0},
        {caps(1, 1, 0, 24, 8, 257, 0, 0, 0), 0, 32, 0x80001025, 0, 1, 1, 0, 0, 0},
        {caps(1, 1, 0, 24, 8, 16, 16, 16, 16), 0, 0x120, 0x80001025, 0, 64, 16, 16, 16, 16},
    };
    for (const Case &c : cases) {
        PIXELFORMATDESCRIPTOR p;
        // Cleared so that sizes pfd_request leaves unwritten read as the 0 the wrapped case
        // expects.
        memset(&p, 0, sizeof p);
        GLCapabilities rec = c.rec;
        rec.redBits = 5;  // the device's depth wins over the record's colour sizes
        pfd_request(&p, &rec, c.offscreen, c.bpp);
        SCOPED_TRACE(testing::Message() << "want 0x" << std::hex << c.flags << " accum " << std::dec << c.accum);
        EXPECT_EQ(p.dwFlags, c.flags);
        EXPECT_EQ(p.iPixelType, c.type);
        // The depth is cut to a byte: 0x120 gives 0x20, which is 32.
        EXPECT_EQ(p.cColorBits, c.bpp & 0xFF);
        EXPECT_EQ(p.cRedBits, 0);
        EXPECT_EQ(p.nSize, 40);
        EXPECT_EQ(p.nVersion, 1);
        EXPECT_EQ(p.cDepthBits, c.rec.depthBits);
        EXPECT_EQ(p.cStencilBits, c.rec.stencilBits);
        EXPECT_EQ(p.cAccumBits, c.accum);
        EXPECT_EQ(p.cAccumRedBits, c.ar);
        EXPECT_EQ(p.cAccumGreenBits, c.ag);
        EXPECT_EQ(p.cAccumBlueBits, c.ab);
        EXPECT_EQ(p.cAccumAlphaBits, c.aa);
    }
}

TEST(ContextDescriptor, ExportedRequestWithoutDeviceContextHasNoColourDepth)
{
    PIXELFORMATDESCRIPTOR p;
    // A non-zero fill separates fields the call writes, such as dwDamageMask, from those it leaves
    // alone.
    memset(&p, 0xAB, sizeof p);
    p.cAccumRedBits = 3;  // a wrapped sum leaves what the caller had
    // 128 + 0 + 128 + 0 is 256, which wraps to 0 in a byte, so cAccumBits becomes 0 and the
    // channel sizes are skipped.
    GLCapabilities rec = caps(1, 1, 0, 16, 0, 128, 0, 128, 0);
    setPixelFormatByGLCapabilities(&p, &rec, 0, nullptr);
    EXPECT_EQ(p.cColorBits, 0);
    EXPECT_EQ(p.dwFlags, 0x80001025u);
    EXPECT_EQ(p.cAccumBits, 0);
    EXPECT_EQ(p.cAccumRedBits, 3);
    EXPECT_EQ(p.dwDamageMask, 0u);
}

TEST(ContextDescriptor, DumpText)
{
    PIXELFORMATDESCRIPTOR p = pfd_with(0x1025, 0, 32, 8, 8, 8, 8);
    p.cRedShift = 16;
    p.cGreenShift = 8;
    p.cAlphaShift = 24;
    p.cAccumBits = 64;
    p.cAccumRedBits = p.cAccumGreenBits = p.cAccumBlueBits = p.cAccumAlphaBits = 16;
    p.cDepthBits = 24;
    p.cStencilBits = 8;
    // Masks and the alpha shift print in hex, the sizes and colour shifts in decimal.
    p.dwVisibleMask = 0xABC;
    std::string text = dump(&p, 7);
    EXPECT_EQ(text,
              "Pixel format 7\n"
              "  dwFlags - 0x1025\n"
              "\tPFD_DOUBLEBUFFER\n \tPFD_DRAW_TO_WINDOW\n \tPFD_SUPPORT_OPENGL\n \tPFD_GENERIC_ACCELERATED\n \n"
              "  iPixelType - 0\n\tPGD_TYPE_RGBA\n"
              "  cColorBits - 32\n  cRedBits - 8\n  cRedShift - 16\n  cGreenBits - 8\n  cGreenShift - 8\n"
              "  cBlueBits - 8\n  cBlueShift - 0\n  cAlphaBits - 8 (N.A.)\n  cAlphaShift - 0x18 (N.A.)\n"
              "  cAccumBits - 64\n  cAccumRedBits - 16\n  cAccumGreenBits - 16\n  cAccumBlueBits - 16\n"
              "  cAccumAlphaBits - 16 (N.A.) \n  cDepthBits - 24\n  cStencilBits - 8\n  cAuxBuffers - 0\n"
              "  iLayerType - 0\n  bReserved - 0\n  dwLayerMask - 0x0\n  dwVisibleMask - 0xabc\n"
              "  dwDamageMask - 0x0\n");
}

TEST(ContextDescriptor, DumpNamesOnlyKnownFlagsAndTypes)
{
    // Every flag bit is set, including ones that have no name in the dump.
    PIXELFORMATDESCRIPTOR all = pfd_with(0xFFFFFFFF, 1, 255, 255, 255, 255, 255);
    // Sets the bytes from cAlphaShift to the end of the 40-byte structure, so the fields there
    // print at their widest.
    memset(&all.cAlphaShift, 0xFF, 40 - offsetof(PIXELFORMATDESCRIPTOR, cAlphaShift));
    std::string text = dump(&all, -1);
    const char *order[] = {"PFD_DOUBLEBUFFER", "PFD_STEREO", "PFD_DRAW_TO_WINDOW", "PFD_DRAW_TO_BITMAP",
                           "PFD_SUPPORT_GDI", "PFD_SUPPORT_OPENGL", "PFD_GENERIC_ACCELERATED",
                           "PFD_GENERIC_FORMAT", "PFD_NEED_PALETTE", "PFD_NEED_SYSTEM_PALETTE"};
    size_t at = 0;
    for (const char *name : order) {
        // Searching on from the last match checks the order too, and the tab and line end keep a
        // name from matching as part of a longer one.
        size_t found = text.find(std::string("\t") + name + "\n ", at);
        ASSERT_NE(found, std::string::npos) << name;
        at = found;
    }
    // The swap flags are set here as well but have no line in the dump.
    EXPECT_EQ(text.find("SWAP"), std::string::npos);
    EXPECT_NE(text.find("PGD_TYPE_COLORINDEX"), std::string::npos);
    EXPECT_NE(text.find("  cColorBits - 255\n"), std::string::npos);
    EXPECT_NE(text.find("  dwDamageMask - 0xffffffff\n"), std::string::npos);
    EXPECT_LT(text.size(), 2000u);
    all.iPixelType = 2;
    EXPECT_EQ(dump(&all, 1).find("PGD_TYPE"), std::string::npos);
}

TEST(ContextDescriptor, DibHeadersPerDepth)
{
    // bytes is the 40-byte header plus its table: 256 words for 8 bits (552), three masks for 16
    // bits (52) and 4 bytes otherwise (44). image is width * height * depth / 8 in whole bytes: 3
    // pixels of 4 bits are 12 bits and give 1.
    struct Case {
        int depth, width, height;
        size_t bytes;
        DWORD image;
        UINT usage;
    } cases[] = {
        {32, 100, 50, 44, 20000, DIB_RGB_COLORS},
        {8, 10, 10, 552, 100, DIB_PAL_COLORS},
        {24, 3, 1, 44, 9, DIB_RGB_COLORS},
        {16, 3, 3, 52, 18, DIB_RGB_COLORS},
        {4, 3, 1, 44, 1, DIB_RGB_COLORS},  // truncated toward zero
        {1, 7, 1, 44, 0, DIB_RGB_COLORS},
        {32, 64, 48, 44, 12288, DIB_RGB_COLORS},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " bits " << c.width << "x" << c.height);
        DibHeader h = dib_header(c.depth, c.width, c.height);
        ASSERT_NE(h.info, nullptr);
        const BITMAPINFOHEADER &b = h.info->bmiHeader;
        EXPECT_EQ(h.bytes, c.bytes);
        EXPECT_EQ(h.usage, c.usage);
        EXPECT_EQ(b.biSize, 40u);
        EXPECT_EQ(b.biWidth, c.width);
        EXPECT_EQ(b.biHeight, c.height);
        EXPECT_EQ(b.biPlanes, 1);
        EXPECT_EQ(b.biBitCount, c.depth);
        EXPECT_EQ(b.biCompression, DWORD(BI_RGB));
        EXPECT_EQ(b.biSizeImage, c.image);
        EXPECT_EQ(b.biXPelsPerMeter | b.biYPelsPerMeter | LONG(b.biClrUsed | b.biClrImportant), 0);
        const unsigned char *table = reinterpret_cast<const unsigned char *>(h.info) + 40;
        // With DIB_PAL_COLORS the table holds 16-bit indexes into the palette, here each entry its
        // own number.
        if (c.depth == 8) {
            for (int i = 0; i < 256; i++) {
                WORD w;
                memcpy(&w, table + 2 * i, 2);
                ASSERT_EQ(w, i);
            }
        } else if (c.depth == 16) {
            // The 5-6-5 layout: red in the top 5 bits, green in the middle 6, blue in the low 5.
            DWORD m[3];
            memcpy(m, table, sizeof m);
            EXPECT_EQ(m[0], 0xF800u);
            EXPECT_EQ(m[1], 0x07E0u);
            EXPECT_EQ(m[2], 0x001Fu);
        }
        // The header comes from the C heap and belongs to the caller.
        free(h.info);
    }
}

TEST(ContextDescriptor, PaletteOfA332Format)
{
    PIXELFORMATDESCRIPTOR p = pfd_with(0x80 | 0x25, 0, 8, 3, 3, 2, 0);
    // Red takes bits 0 to 2, green 3 to 5 and blue 6 to 7, so index 0x38 is full green.
    p.cRedShift = 0;
    p.cGreenShift = 3;
    p.cBlueShift = 6;
    PALETTEENTRY e[256];
    memset(e, 0x55, sizeof e);
    palette_rgb(e, 256, p, true);
    // Each channel is scaled to 255 and cut to a whole number: red 3 of 7 is 3 * 255 / 7 = 109,
    // blue 1 of 3 is 85 and green 1 of 7 is 36.
    struct Case {
        int index, r, g, b;
    } cases[] = {{0xFF, 255, 255, 255}, {0x07, 255, 0, 0}, {0x03, 109, 0, 0}, {0x00, 0, 0, 0},
                 {0x38, 0, 255, 0},     {0xC0, 0, 0, 255}, {0x40, 0, 0, 85},  {0x08, 0, 36, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(e[c.index].peRed, c.r);
        EXPECT_EQ(e[c.index].peGreen, c.g);
        EXPECT_EQ(e[c.index].peBlue, c.b);
        EXPECT_EQ(e[c.index].peFlags, 0);
    }
    // A channel without bits stays black; integer scaling gives the same here.
    p.cBlueBits = 0;
    PALETTEENTRY q[256];
    palette_rgb(q, 256, p, false);
    EXPECT_EQ(q[0xFF].peBlue, 0);
    EXPECT_EQ(q[0x03].peRed, 109);
    // Shifts and widths past a word read as nothing instead of shifting out of range.
    p.cRedShift = 200;
    p.cGreenBits = 40;
    palette_rgb(q, 4, p, true);
    EXPECT_EQ(q[3].peRed, 0);
    EXPECT_EQ(q[3].peGreen, 0);
}

TEST(ContextDescriptor, ColourRampsOf256Entries)
{
    PALETTEENTRY e[256];
    // Red equal to the index and flags 3 identify an entry that was not touched.
    for (int i = 0; i < 256; i++)
        e[i] = PALETTEENTRY{BYTE(i), 1, 2, 3};  // stands for the system palette
    palette_ramps(e, 256);
    // The first and last ten entries stay; these are the ends of the two kept ranges.
    for (int i : {0, 9, 246, 255}) {
        EXPECT_EQ(e[i].peRed, i);
        EXPECT_EQ(e[i].peFlags, 3);
    }
    // The 236 entries between them make three ramps of 78, starting at 10, 88 and 166, and the
    // remaining two, 244 and 245, turn black. Ramp 0 has its middle colour at offsets 57 and 58,
    // where its first part ends and the second begins.
    struct Case {
        int index, r, g, b;
    } cases[] = {
        {10, 0, 0, 0},        {10 + 57, 25, 153, 76}, {10 + 58, 25, 153, 76}, {87, 255, 255, 255},  // ramp 0
        {88, 0, 0, 0},        {88 + 57, 0, 51, 127},  {165, 255, 255, 255},                          // ramp 1
        {166, 0, 12, 12},     {166 + 58, 153, 0, 204}, {243, 255, 255, 255},                         // ramp 2
        {244, 0, 0, 0},       {245, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(e[c.index].peRed, c.r);
        EXPECT_EQ(e[c.index].peGreen, c.g);
        EXPECT_EQ(e[c.index].peBlue, c.b);
        EXPECT_EQ(e[c.index].peFlags, TAVORO_PC_NOCOLLAPSE);
    }
    for (int i = 11; i < 10 + 57; i++)
        ASSERT_GE(e[i].peGreen, e[i - 1].peGreen) << i;  // each part of a ramp runs one way
}

TEST(ContextDescriptor, ColourRampsOfOtherSizes)
{
    // 4096 entries (a colour-index format without a palette flag): k 1358, r 2.
    std::vector<PALETTEENTRY> e(4096, PALETTEENTRY{9, 9, 9, 9});
    palette_ramps(e.data(), 4096);
    EXPECT_EQ(e[9].peFlags, 9);
    EXPECT_EQ(e[10].peFlags, TAVORO_PC_NOCOLLAPSE);
    EXPECT_EQ(e[10 + 1358].peGreen, 0);  // ramp 1 starts black
    // The last entry of ramp 2, index 4083, is white; the remainder of 2 fills 4084 and 4085 with
    // black.
    EXPECT_EQ(e[10 + 3 * 1358 - 1].peRed, 255);
    EXPECT_EQ(e[4084].peRed, 0);
    EXPECT_EQ(e[4085].peFlags, TAVORO_PC_NOCOLLAPSE);
    EXPECT_EQ(e[4086].peFlags, 9);
    // Fewer than 20 entries hold system colours only; 21 have one black entry and no ramps.
    for (int n : {2, 16, 19, 20, 21, 22}) {
        std::vector<PALETTEENTRY> s(n, PALETTEENTRY{9, 9, 9, 9});
        palette_ramps(s.data(), n);
        int changed = 0;
        for (const PALETTEENTRY &p : s)
            changed += p.peFlags != 9;
        // Without the 20 system entries, n = 22 leaves 2, too few for three ramps, so both are
        // flagged as remainder.
        EXPECT_EQ(changed, n < 20 ? 0 : n - 20) << n;
    }
    // 23 entries: one entry per ramp, all of it the second part, so its middle colour.
    PALETTEENTRY t[23];
    memset(t, 0, sizeof t);
    palette_ramps(t, 23);
    // Index 10 is ramp 0 and index 12 is ramp 2, with the same middle colours as in the 256-entry
    // table.
    EXPECT_EQ(t[10].peGreen, 153);
    EXPECT_EQ(t[12].peRed, 153);
    EXPECT_EQ(t[12].peBlue, 204);
}
