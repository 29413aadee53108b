// WGL over EGL headless: sharing, contexts per thread, entry-point lookup,
// and the loader finding this layer's WGL functions in a fill with libGL.
#include <stdlib.h>
#include <string.h>

#include <thread>

#include <gtest/gtest.h>

#include "loader/generated/dispatch.h"
#include "loader/loader.h"
#include "platform/platform.h"
#include "platform_test_support.h"
#include "support/capture.h"

using namespace platform_test;

// Compiles a list in A that sets a blue clear colour, shares A with B, and runs the list in B. The
// pixel read back shows that B gained the list's content and not just its name.
TEST(PlatformWgl, ShareListsMakesADisplayListOfACallableInB)
{
    const Gl &g = gl();
    Offscreen a, b;
    ASSERT_TRUE(a.open(8, 8));
    ASSERT_TRUE(b.open(8, 8));
    ASSERT_TRUE(wglMakeCurrent(a.dc, a.rc));
    unsigned list = g.GenLists(1);
    ASSERT_NE(list, 0u);
    // GL_COMPILE records the commands without running them.
    g.NewList(list, GL_COMPILE);
    g.ClearColor(0, 0, 1, 1);
    g.EndList();

    // As the context code does it: the new context current, then shared.
    ASSERT_TRUE(wglMakeCurrent(b.dc, b.rc));
    // Checked before sharing, so that the same question answered with true further down can only
    // be due to wglShareLists.
    EXPECT_FALSE(g.IsList(list));
    // The first context gives its lists and the second receives them.
    ASSERT_TRUE(wglShareLists(a.rc, b.rc));
    EXPECT_EQ(wglGetCurrentContext(), b.rc) << "the handle and currency survive the sharing";
    EXPECT_TRUE(g.IsList(list));
    // Red first, so the outcome tells the cases apart: if the list did nothing the pixel would be
    // 255, 0, 0; with the list run it is 0, 0, 255.
    g.ClearColor(1, 0, 0, 1);
    g.CallList(list);
    g.Clear(GL_COLOR_BUFFER_BIT);
    unsigned char px[4] = {};
    g.ReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[2], 255) << "the list of A set the clear colour in B";
    EXPECT_EQ(g.GetError(), 0u);
    wglMakeCurrent(nullptr, nullptr);
}

// The receiver of a share must be empty. B gets one list and is refused twice, first while current
// and then while C is current, and neither refusal may change the current context.
TEST(PlatformWgl, ShareListsRefusesAContextThatHoldsObjects)
{
    const Gl &g = gl();
    Offscreen a, b, c;
    ASSERT_TRUE(a.open(8, 8));
    ASSERT_TRUE(b.open(8, 8));
    ASSERT_TRUE(c.open(8, 8));
    ASSERT_TRUE(wglMakeCurrent(b.dc, b.rc));
    unsigned list = g.GenLists(1);
    // A list with no commands is enough to count as an object.
    g.NewList(list, GL_COMPILE);
    g.EndList();
    // Current on this thread and not current at all: both are looked into.
    EXPECT_FALSE(wglShareLists(a.rc, b.rc));
    EXPECT_NE(last_error_text().find("already holds"), std::string::npos) << last_error_text();
    EXPECT_EQ(wglGetCurrentContext(), b.rc);
    EXPECT_TRUE(g.IsList(list)) << "the refused context keeps its lists";
    ASSERT_TRUE(wglMakeCurrent(c.dc, c.rc));
    EXPECT_FALSE(wglShareLists(a.rc, b.rc));
    EXPECT_EQ(wglGetCurrentContext(), c.rc) << "looking into B left C current";
    EXPECT_TRUE(wglShareLists(a.rc, c.rc)) << "C is still empty";
    EXPECT_FALSE(wglShareLists(a.rc, nullptr));
    wglMakeCurrent(nullptr, nullptr);
    // The roles are swapped: B may hold a list because it is the giver, and A, the receiver, has
    // still created nothing of its own.
    EXPECT_TRUE(wglShareLists(b.rc, a.rc)) << "A never was current";
}

// A second thread tries to take A, works with B and tries to delete A, while the main thread keeps
// A current. It only stores its results; the main thread checks them after the join.
TEST(PlatformWgl, CurrentContextsArePerThread)
{
    Offscreen a, b;
    ASSERT_TRUE(a.open(8, 8));
    ASSERT_TRUE(b.open(8, 8));
    ASSERT_TRUE(wglMakeCurrent(a.dc, a.rc));
    // Each result starts with a value its check rejects, such as 1 for a handle expected to be
    // null, so a step that never ran can't pass.
    HGLRC seen_before = reinterpret_cast<HGLRC>(1), seen_after = reinterpret_cast<HGLRC>(1);
    BOOL steal = TRUE, own = FALSE, release = FALSE, delete_other = TRUE;
    unsigned char px[4] = {};
    std::thread t([&] {
        seen_before = wglGetCurrentContext();
        steal = wglMakeCurrent(a.dc, a.rc);  // current on the main thread
        own = wglMakeCurrent(b.dc, b.rc);
        seen_after = wglGetCurrentContext();
        gl().ClearColor(0, 1, 0, 1);
        gl().Clear(GL_COLOR_BUFFER_BIT);
        gl().ReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        delete_other = wglDeleteContext(a.rc);
        // B must be released before the thread ends, since the main thread makes it current at the
        // end of the test.
        release = wglMakeCurrent(nullptr, nullptr);
    });
    t.join();
    EXPECT_EQ(seen_before, nullptr);
    EXPECT_FALSE(steal);
    // The failed calls in the other thread left their error there, so this thread still reads 0.
    EXPECT_EQ(GetLastError(), 0u) << "the last error is per thread too";
    EXPECT_TRUE(own);
    EXPECT_EQ(seen_after, b.rc);
    EXPECT_EQ(px[1], 255);
    EXPECT_FALSE(delete_other) << "a context current on another thread is not deleted";
    EXPECT_TRUE(release);
    EXPECT_EQ(wglGetCurrentContext(), a.rc) << "the other thread changed nothing here";
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    // Released there, B can now be current here.
    EXPECT_TRUE(wglMakeCurrent(b.dc, b.rc));
    wglMakeCurrent(nullptr, nullptr);
}

TEST(PlatformWgl, GetProcAddressAnswersForWhatTheCurrentContextOffers)
{
    EXPECT_EQ(wglGetProcAddress("glActiveTexture"), nullptr) << "no current context";
    Offscreen o;
    ASSERT_TRUE(o.open(8, 8));
    ASSERT_TRUE(wglMakeCurrent(o.dc, o.rc));
    // The expected answers are those of a Mesa driver; one that offers the NV extensions would
    // answer differently for those rows.
    struct {
        const char *name;
        bool found;
    } cases[] = {
        {"glActiveTexture", true},             // GL 1.3
        {"glMultiTexCoord2f", true},           // GL 1.3
        {"glBlendColor", true},                // GL 1.4 / ARB_imaging
        {"glPointParameterfEXT", true},        // EXT_point_parameters, which Mesa offers
        {"glCombinerParameterfvNV", false},    // NV_register_combiners, not in Mesa
        {"glFinalCombinerInputNV", false},
        {"glCreateShader", true},              // GL 2.0, beyond the catalogue
        {"glPathCommandsNV", false},           // NV_path_rendering, not in Mesa
        {"glNoSuchFunctionAnywhere", false},
        {"gluNewQuadric", false},  // GLU is a library of its own
        {"", false},
    };
    for (const auto &c : cases) {
        PROC p = wglGetProcAddress(c.name);
        EXPECT_EQ(p != nullptr, c.found) << c.name;
    }
    EXPECT_EQ(wglGetProcAddress(nullptr), nullptr);
    wglMakeCurrent(nullptr, nullptr);
    // The name was found a moment ago, so an answer kept from then would fail here: the current
    // context is looked at on each call.
    EXPECT_EQ(wglGetProcAddress("glActiveTexture"), nullptr);
}

TEST(PlatformWgl, AFillWithLibGlFindsEveryWglEntryOfThisLayer)
{
    // Dropped so that the settings of the shell running the tests can't steer the fill; they stay
    // unset for the rest of the process.
    unsetenv("GLTOOL_USE_GLLIB");
    unsetenv("GLTOOL_USE_GLULIB");
    capture_start();
    fetch_GL_FUNCS(libGLName, libGLUName, 1, 0, 1);
    std::string out = capture_end().first;
    EXPECT_NE(out.find("GLINFO: found wglGetProcAddress in libGL.so.1\n"), std::string::npos);
    // Offsets in the captured text stand for time: the lookup function is reported before the
    // first GL name.
    EXPECT_LT(out.find("GLINFO: found wglGetProcAddress"), out.find("GLINFO: glGetString ("));
    static const char *const wgl[] = {"wglCopyContext",       "wglCreateContext",     "wglCreateLayerContext",
                                      "wglDeleteContext",     "wglGetCurrentContext", "wglGetCurrentDC",
                                      "wglMakeCurrent",       "wglShareLists",        "wglAllocateMemoryNV",
                                      "wglFreeMemoryNV"};
    // Offset of the last name found. A missing name leaves it alone, so one gap doesn't upset the
    // names after it: offsets 900, none, 1100 are compared with 0, 900, 900.
    size_t at = 0;
    for (const char *name : wgl) {
        std::string line = std::string("GLINFO: ") + name + " (2): loaded !\n";
        size_t found = out.find(line);
        EXPECT_NE(found, std::string::npos) << line;
        EXPECT_GT(found, at) << name << " in table order";
        at = found == std::string::npos ? at : found;
    }
    // Starting one character past the last name skips its own "wgl", so a hit would be a further
    // entry. If that name were missing, npos + 1 wraps to 0 and the search finds the
    // wglGetProcAddress line, which fails the check.
    EXPECT_EQ(out.find("wgl", out.rfind("wglFreeMemoryNV") + 1), std::string::npos) << "ten WGL lines";
    EXPECT_NE(disp__wglCreateContext, nullptr);
    EXPECT_NE(disp__wglGetProcAddress, nullptr);
    EXPECT_NE(disp__wglFreeMemoryNV, nullptr);
    // No context is current during the fill: GL names came from libGL's exports.
    EXPECT_NE(out.find("GLINFO: glClear (2): loaded !\n"), std::string::npos);
    // Called through the filled pointer, which shows that it can be used and not only that it is
    // set.
    EXPECT_EQ(disp__wglGetCurrentContext(), nullptr);
}
