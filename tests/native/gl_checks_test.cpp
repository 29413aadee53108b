// The GL error and glBegin/glEnd balance checks.
#include <gtest/gtest.h>

#include "support/capture.h"
#include "support/fake.h"
#include "loader/loader.h"
#include "util/gl_checks.h"

// Code 0 prints nothing, so the expected text begins with the second call. Reports go to the
// capture's second stream, with the code in hex followed by GLU's text.
TEST(GLChecks, ErrorReports)
{
    fetch_from_fake();
    static const char invalid_enum[] = "invalid enumerant";
    fake().set_result("gluErrorString", reinterpret_cast<uintptr_t>(invalid_enum));
    capture_start();
    print_gl_error("T", "f.c", 7, 0);
    print_gl_error("T", "f.c", 7, 0x500);
    // A null text from gluErrorString has to come out as <unknown>.
    fake().set_result("gluErrorString", 0);
    print_gl_error("T", "f.c", 8, 0x1234);
    // check_gl_error is handed no code: it takes 0x502 from glGetError and reports it under the
    // label GLCHECK.
    fake().set_result("glGetError", 0x502);
    check_gl_error("g.c", 9);
    auto out = capture_end();
    EXPECT_EQ(out.first, "");
    EXPECT_EQ(out.second, "\n\n****\n**T f.c:7>0x500 invalid enumerant\n****\n"
                          "\n\n****\n**T f.c:8>0x1234 <unknown>\n****\n"
                          "\n\n****\n**GLCHECK g.c:9>0x502 <unknown>\n****\n");
}

TEST(GLChecks, NoGluErrorStringEntryMeansUnknown)
{
    capture_start();
    print_gl_error("T", "f.c", 1, 0x500);
    EXPECT_EQ(capture_end().second, "\n\n****\n**T f.c:1>0x500 <unknown>\n****\n");
}

// The call list fixes where glGetError runs: before glBegin and after glEnd, since GL allows no
// query between the two. The ninth call comes from the closing balance check.
TEST(GLChecks, BalancedPairsReportNothing)
{
    fetch_from_fake();
    capture_start();
    sgl_begin("a.c", 1, 4);
    sgl_end("a.c", 2);
    sgl_begin("a.c", 3, 5);
    sgl_end("a.c", 4);
    checkGlBeginEndBalance("a.c", 5);
    auto out = capture_end();
    EXPECT_EQ(out.first, "");
    EXPECT_EQ(out.second, "");
    auto c = fake().calls();
    std::vector<std::string> names;
    for (auto &x : c)
        names.push_back(x.name);
    EXPECT_EQ(names, (std::vector<std::string>{"glGetError", "glBegin", "glEnd", "glGetError", "glGetError",
                                               "glBegin", "glEnd", "glGetError", "glGetError"}));
}

// showGlBeginEndBalance leaves the count alone, so the begin at b.c:3 still finds 1. That report
// resets the count, which is why the end at b.c:4 reports 0 times; the end at b.c:5 and the check
// at b.c:6 print nothing.
TEST(GLChecks, UnbalancedPairsAreReportedAndReset)
{
    fetch_from_fake();
    capture_start();
    sgl_begin("b.c", 1, 4);
    showGlBeginEndBalance("b.c", 2);
    sgl_begin("b.c", 3, 4);
    sgl_end("b.c", 4);
    sgl_end("b.c", 5);
    checkGlBeginEndBalance("b.c", 6);
    sgl_begin("b.c", 7, 4);
    checkGlBeginEndBalance("b.c", 8);
    auto out = capture_end();
    EXPECT_EQ(out.first,
              "\n****\n** GL-BeginEnd b.c:2> glBegin was called 1 times\n****\n"
              "\n\n****\n** GL-BEGIN-ERROR b.c:3> glBegin was called 1 times (reset now)\n****\n"
              "\n\n****\n** GL-END-ERROR b.c:4> glBegin was called 0 times (reset now)\n****\n"
              "\n****\n** GL-BeginEnd-ERROR b.c:8> glBegin was called 1 times\n****\n");
    // Reported calls still reach GL: three begins and two ends.
    EXPECT_EQ(fake().calls_of("glBegin").size(), 3u);
    EXPECT_EQ(fake().calls_of("glEnd").size(), 2u);
}

TEST(GLChecks, WglErrorReportsTheLastErrorText)
{
    capture_start();
    loadGLLibrary("/nonexistent/library.so", "/nonexistent/glu.so", 0);
    check_wgl_error(0, "w.c", 3);
    auto err = capture_end().second;
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(err.rfind("\n\n****\n** w.c:3>", 0), 0u) << err;
    EXPECT_NE(err.find("/nonexistent/glu.so"), std::string::npos) << err;
    EXPECT_EQ(err.substr(err.size() - 6), "\n****\n");
}
