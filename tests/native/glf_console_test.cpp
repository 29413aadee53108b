// The text console: wrapping, scrolling, ignored bytes, blinking and drawing.
#include <gtest/gtest.h>

#include "glf/glf.h"
#include "glf_fixture.h"

using namespace glft;

namespace {
std::string row(int r)
{
    GlfConsoleView v = glf_console_state();
    std::string s;
    for (int x = 0; x < v.width; x++) {
        unsigned char c = v.cells[r * v.width + x];
        s += c ? static_cast<char>(c) : '.';
    }
    return s;
}

// The strings the console hands to the solid string walker, one per row,
// recovered from the fake's log: each row ends with glTranslatef(0,-2,0).
int translate_rows()
{
    int n = 0;
    for (auto &c : calls())
        n += c == "glTranslatef(0,-2,0)";
    return n;
}
}  // namespace

TEST(GlfConsole, WrapsAtTheWidthAndLineFeeds)
{
    glfInit();
    GlfConsoleView v = glf_console_state();
    EXPECT_EQ(v.width, 40);
    EXPECT_EQ(v.height, 20);
    glfPrintString("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN");
    v = glf_console_state();
    EXPECT_EQ(v.cursor_x, 0);
    EXPECT_EQ(v.cursor_y, 1);
    EXPECT_EQ(row(0), "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN");
    glfPrintChar('\n');
    v = glf_console_state();
    EXPECT_EQ(v.cursor_y, 2);
    EXPECT_EQ(row(1), std::string(40, '.'));
    glfClose();
}

TEST(GlfConsole, IgnoredBytesDoNotMoveTheCursor)
{
    glfInit();
    glfPrintString("a\t\r\xc8" "b");
    glfPrintChar(static_cast<char>(200));
    glfPrintChar(9);
    glfPrintChar(0x7f);
    GlfConsoleView v = glf_console_state();
    EXPECT_EQ(v.cursor_x, 3);
    EXPECT_EQ(row(0).substr(0, 4), "ab\x7f.");
    glfPrint("xyz", 0);
    glfPrint("xyz", -5);
    EXPECT_EQ(glf_console_state().cursor_x, 3);
    glfPrint("xyz", 2);
    EXPECT_EQ(row(0).substr(0, 6), "ab\x7fxy.");
    glfClose();
}

TEST(GlfConsole, TwentyLineFeedsScroll)
{
    glfInit();
    glfPrintString("top\nsecond");
    glfConsoleClear();
    glfPrintString("first");
    for (int i = 0; i < 19; i++)
        glfPrintChar('\n');
    glfPrintString("last");
    EXPECT_EQ(glf_console_state().cursor_y, 19);
    EXPECT_EQ(row(0).substr(0, 5), "first");
    glfPrintChar('\n');  // the twentieth: scrolls
    GlfConsoleView v = glf_console_state();
    EXPECT_EQ(v.cursor_y, 19);
    EXPECT_EQ(v.cursor_x, 0);
    EXPECT_EQ(row(0), std::string(40, '.'));
    EXPECT_EQ(row(18).substr(0, 5), "last.");
    EXPECT_EQ(row(19), std::string(40, '.'));
    glfClose();
}

TEST(GlfConsole, SizesTheBuffersCannotHoldAreRefused)
{
    glfInit();
    glfPrintString("keep");
    for (auto wh : {std::pair<int, int>{0, 5}, {5, 0}, {-1, 5}, {512, 2}, {511, 100000}, {5, -3}}) {
        glfSetConsoleParam(wh.first, wh.second);
        GlfConsoleView v = glf_console_state();
        EXPECT_EQ(v.width, 40);
        EXPECT_EQ(v.height, 20);
        EXPECT_EQ(row(0).substr(0, 4), "keep");
    }
    glfSetConsoleParam(511, 2);
    GlfConsoleView v = glf_console_state();
    EXPECT_EQ(v.width, 511);
    EXPECT_EQ(v.cursor_x, 0);
    EXPECT_EQ(row(0), std::string(511, '.'));
    glfPrintString(std::string(510, 'w').c_str());
    fetch_from_fake();
    glfConsoleDraw();  // the cursor lands in the last cell of the line buffer
    EXPECT_EQ(translate_rows(), 2);
    glfClose();
}

TEST(GlfConsole, BlinkCountsDrawsAndFullRowsShowNoCursor)
{
    fetch_from_fake();
    glfInit();
    Bytes b = glf_file({box('a', -0.5f, 0.5f, -1, 1), box('_', -1, 1, -1, -0.8f)});
    ASSERT_EQ(glf_load_font_from_memory(b.data(), b.size()), 0);
    ASSERT_EQ(glfSetConsoleFont(0), 0);
    EXPECT_EQ(glfSetConsoleFont(5), -1);
    glfSetConsoleParam(3, 2);
    glfPrintString("a");
    auto underscore_drawn = [] {
        fake().reset();
        glfConsoleDraw();
        for (auto &c : calls())
            if (c == "glVertex2f(-1,-0.8)")
                return true;
        return false;
    };
    glfSetCursorBlinkRate(0);
    glfSetCursorBlinkRate(-5);
    glfSetCursorBlinkRate(3);
    std::string seen;
    for (int i = 0; i < 12; i++)
        seen += underscore_drawn() ? 'v' : '-';
    EXPECT_EQ(seen, "vvv----vvvv-");
    EXPECT_EQ(translate_rows(), 2);
    // Cursor switch off: no underscore, and the counter stands still.
    glfDisable(GLF_CONSOLE_CURSOR);
    int counter = glf_console_state().blink_counter;
    EXPECT_FALSE(underscore_drawn());
    EXPECT_EQ(glf_console_state().blink_counter, counter);
    glfEnable(GLF_CONSOLE_CURSOR);
    glfSetCursorBlinkRate(10);
    // A full row: the cursor wraps to row 1; row 0 shows no underscore, row 1 does.
    glfConsoleClear();
    glfPrintString("aaa");
    fake().reset();
    glfConsoleDraw();
    int underscores = 0;
    for (auto &c : calls())
        underscores += c == "glVertex2f(-1,-0.8)";
    EXPECT_EQ(underscores, 1);  // row 0 is full: only row 1 shows the cursor
    glfConsoleClear();
    glfPrintString("aa");
    glfPrintChar('\n');
    glfPrintString("aaa");  // row 1 full, cursor scrolled to the (new) last row
    EXPECT_EQ(glf_console_state().cursor_y, 1);
    EXPECT_EQ(row(1), "...");
    glfClose();
}

TEST(GlfConsole, FontWithoutFontStillMovesDown)
{
    fetch_from_fake();
    glfInit();
    glfSetConsoleParam(4, 3);
    glfPrintString("abc");
    fake().reset();
    glfConsoleDraw();  // console font 0 holds no font
    EXPECT_EQ(calls(), (std::vector<std::string>(3, "glTranslatef(0,-2,0)")));
    glfClose();
    fake().reset();
    glfPrintString("x");
    glfConsoleClear();
    glfConsoleDraw();  // no buffer after the last glfClose
    EXPECT_EQ(fake().call_count(), 0);
    EXPECT_EQ(glf_console_state().cells, nullptr);
}
