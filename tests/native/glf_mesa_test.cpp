// The font library rendering with Mesa (llvmpipe) in a headless EGL context,
// with the project's fonts compiled from DejaVu.
#include <math.h>
#include <stdlib.h>

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include "glf/glf.h"
#include "loader/generated/dispatch.h"
#include "support/egl_context.h"

namespace {
// Draws strings with loaded font files into a 320 by 80 surface and judges them by the pixels read
// back, the GL error and the state left behind. The fixture opens an EGL context before glfInit
// and runs glfClose before closing it, so each test loads its own fonts and expects the first to
// get id 0. The pixel tests keep one order: load, set the view with ortho, clear, draw, read_back.
const int W = 320, H = 80;

// Returns -2 when the file cannot be opened, so a missing font is not mistaken for the loader's
// own -1, which one test expects.
int load_font(const char *file, bool bitmap)
{
    std::string path = std::string(TAVORO_FONT_DIR) + "/" + file;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return -2;
    int id = bitmap ? glfLoadBFont(f) : glfLoadFont(f);
    fclose(f);
    return id;
}

std::vector<unsigned char> read_back()
{
    std::vector<unsigned char> px(size_t(W) * H * 4);
    disp__glReadPixels(0, 0, W, H, 0x1908 /* GL_RGBA */, 0x1401 /* GL_UNSIGNED_BYTE */, px.data());
    return px;
}

void ortho(double l, double r, double b, double t)
{
    disp__glViewport(0, 0, W, H);
    disp__glMatrixMode(0x1701 /* GL_PROJECTION */);
    disp__glLoadIdentity();
    disp__glOrtho(l, r, b, t, -10, 10);
    // Modelview stays the current matrix, so a later glTranslatef moves the text and not the
    // projection.
    disp__glMatrixMode(0x1700 /* GL_MODELVIEW */);
    disp__glLoadIdentity();
}

class GlfMesa : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("GLTOOL_USE_GLLIB");
        unsetenv("GLTOOL_USE_GLULIB");
        ctx = egl_context_open(W, H);
        ASSERT_NE(ctx, nullptr) << "no headless EGL context";
        glfInit();
    }
    void TearDown() override
    {
        // A failed ASSERT in SetUp skips the test body but TearDown still runs, with ctx null and
        // glfInit never called.
        if (!ctx)
            return;
        glfClose();
        egl_context_close(ctx);
    }
    EglContext *ctx = nullptr;
};
}  // namespace

TEST_F(GlfMesa, SolidHelloLightsPixelsInsideItsBoundsOnly)
{
    ASSERT_EQ(load_font("sans.glf", false), 0);
    float minx, miny, maxx, maxy;
    glfGetStringBounds("Hello", &minx, &miny, &maxx, &maxy);
    ASSERT_LT(minx, maxx);
    ASSERT_LT(miny, maxy);
    // Without a margin the view would end at the bounds and a stray pixel beyond them could not be
    // seen.
    double m = 0.5;  // margin around the bounds, in drawing units
    double l = minx - m, r = maxx + m, b = miny - m, t = maxy + m;
    ortho(l, r, b, t);
    disp__glClearColor(0, 0, 0, 1);
    disp__glClear(0x4000 /* GL_COLOR_BUFFER_BIT */);
    disp__glColor3f(1, 1, 1);
    // The bounds leave out the walker's initial shift: undo it.
    const VectorSymbol *first = glf_font(0)->symbols['H'];
    ASSERT_NE(first, nullptr);
    // Only the first letter counts here: a min_x of -0.75 gives a shift of 0.25.
    disp__glTranslatef(1 - fabsf(first->min_x), 0, 0);
    glfDrawSolidString("Hello");
    EXPECT_EQ(disp__glGetError(), 0u);
    std::vector<unsigned char> px = read_back();
    double sx = (r - l) / W, sy = (t - b) / H;
    int inside = 0, outside = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            if (px[(size_t(y) * W + x) * 4] < 128)
                continue;
            // Maps the pixel's centre back to drawing units; the test below then allows one pixel
            // of slack on each side for rasterisation.
            double wx = l + (x + 0.5) * sx, wy = b + (y + 0.5) * sy;
            bool in = wx >= minx - sx && wx <= maxx + sx && wy >= miny - sy && wy <= maxy + sy;
            (in ? inside : outside)++;
        }
    // A blank image would also have nothing outside, so a minimum of lit pixels is required.
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(GlfMesa, ThreeDSolidWithContouringLeavesLightingAsItWas)
{
    ASSERT_EQ(load_font("serif.glf", false), 0);
    glfEnable(GLF_CONTOURING);
    ortho(-3, 3, -2, 2);
    // Both starting states are needed: a draw that always switched lighting off would pass the
    // first round and fail the second.
    for (bool lighting : {false, true}) {
        if (lighting)
            disp__glEnable(0x0B50);
        else
            disp__glDisable(0x0B50);
        glfDraw3DSolidString("Ag");
        EXPECT_EQ(disp__glIsEnabled(0x0B50), lighting ? 1 : 0);
        EXPECT_EQ(disp__glGetError(), 0u);
    }
    disp__glDisable(0x0B50);
    glfDraw3DWiredString("Wx");
    glfDrawWiredString("Wx");
    EXPECT_EQ(disp__glGetError(), 0u);
}

TEST_F(GlfMesa, MaskedBitmapStringDraws)
{
    int id = load_font("sans.bmf", true);
    ASSERT_EQ(id, 0);
    EXPECT_EQ(disp__glGetError(), 0u);
    ortho(0, 1, 0, 0.25);
    // Blue 0.5 is 127.5 of 255, hence the accepted range of 126 to 129 below.
    disp__glClearColor(0, 0, 0.5f, 1);
    disp__glClear(0x4000);
    ASSERT_EQ(glfBeginBFont(id), 0);
    disp__glEnable(0x0BE2 /* GL_BLEND */);
    disp__glColor3f(1, 1, 1);
    disp__glTranslatef(0.02f, 0.02f, 0);
    glfDrawBMaskString("Hello");
    glfEndBFont();
    EXPECT_EQ(disp__glIsEnabled(0x0DE1), 0);
    EXPECT_EQ(disp__glGetError(), 0u);
    std::vector<unsigned char> px = read_back();
    int glyph = 0, background = 0, other = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        unsigned char r = px[i], g = px[i + 1], b = px[i + 2];
        if (r == 0 && g == 0 && b >= 126 && b <= 129)
            background++;
        else if (r > 200 && g > 200 && b > 200)
            glyph++;
        else
            other++;  // antialiased edges
    }
    EXPECT_GT(glyph, 50);
    // More than 12800 of the 25600 pixels must keep the clear colour, so a filled quad behind the
    // text would fail.
    EXPECT_GT(background, W * H / 2);
    // A glyph pixel replaced the background rather than adding to it: the
    // mask pass cleared the blue first.
    EXPECT_LT(other, glyph * 4);
}

TEST_F(GlfMesa, BitmapFontNeedsACurrentContextAndLeavesTheCallersListsAlone)
{
    GLuint mine = disp__glGenLists(1);
    disp__glNewList(mine, 0x1300 /* GL_COMPILE */);
    disp__glEndList();
    // Taken while the context is current, because these queries return nothing useful once it is
    // released.
    EGLDisplay d = eglGetCurrentDisplay();
    EGLSurface s = eglGetCurrentSurface(EGL_DRAW);
    EGLContext c = eglGetCurrentContext();
    ASSERT_TRUE(eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
    // -1 shows that the file was opened and the loader refused it.
    EXPECT_EQ(load_font("sans.bmf", true), -1);
    EXPECT_EQ(glfGetCurrentBFont(), -1);
    // glfClose and glIsList need the context back.
    ASSERT_TRUE(eglMakeCurrent(d, s, s, c));
    glfClose();  // unloads every bitmap font there is
    EXPECT_TRUE(disp__glIsList(mine));
    // Starts the library again after the close above, which also gives TearDown's glfClose its
    // partner.
    glfInit();
    EXPECT_EQ(load_font("sans.bmf", true), 0);
}
