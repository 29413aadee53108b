// Vector font loading, unloading, selection and the library lifecycle.
#include <malloc.h>
#include <stdio.h>

#include <gtest/gtest.h>

#include "glf/glf.h"
#include "glf_fixture.h"
#include "support/capture.h"

using namespace glft;

namespace {
// Feeds hand-built font files to the library, through a temporary stream or straight from memory,
// and checks the returned id, the current font and the loaded contents. stream_of() writes the
// bytes to a file and load() wraps it for tests that need only the id. Font slots, the current
// font and the init count are library state shared by all calls, so tests bracket their work with
// glfInit() and glfClose(). The final test cuts a valid file at every length and compares heap use
// before and after.
FILE *stream_of(const Bytes &b)
{
    FILE *f = tmpfile();
    if (!b.empty())
        fwrite(b.data(), 1, b.size(), f);
    // Reading has to start at the first byte, and C requires a reposition between writing and
    // reading the same stream.
    rewind(f);
    return f;
}

int load(const Bytes &b)
{
    FILE *f = stream_of(b);
    int id = glfLoadFont(f);
    // The caller keeps ownership of the stream, so it is closed here after a failed load as well.
    fclose(f);
    return id;
}

Bytes two_symbols()
{
    return glf_file({box('A', -0.5f, 0.5f, -1, 1), box('B', -0.8f, 0.6f, -0.9f, 0.7f)});
}
}  // namespace

TEST(GlfFont, LoadsFromTheStreamAndStopsBehindTheLastRecord)
{
    glfInit();
    Bytes b = two_symbols();
    size_t end = b.size();
    // A byte that belongs to no record. The position after loading has to be just before it, so
    // that a caller can go on reading whatever follows the font.
    b.push_back('X');
    FILE *f = stream_of(b);
    ASSERT_EQ(glfLoadFont(f), 0);
    EXPECT_EQ(static_cast<size_t>(ftell(f)), end);
    fclose(f);
    const VectorFont *font = glf_font(0);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->name, "test font");
    EXPECT_EQ(font->symbol_count, 2);
    const VectorSymbol *B = font->symbols['B'];
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->vertex_count, 4);
    EXPECT_EQ(B->triangle_count, 2);
    EXPECT_EQ(B->contour_count, 1);
    EXPECT_FLOAT_EQ(B->min_x, -0.8f);
    EXPECT_FLOAT_EQ(B->max_x, 0.6f);
    EXPECT_FLOAT_EQ(B->min_y, -0.9f);
    EXPECT_FLOAT_EQ(B->max_y, 0.7f);
    EXPECT_EQ(font->symbols['C'], nullptr);
    EXPECT_EQ(glfGetCurrentFont(), 0);
    glfClose();
}

TEST(GlfFont, LoadCases)
{
    struct Case {
        const char *what;
        Bytes file;
        int expected;
    };
    Bytes bad_magic[3];
    for (int i = 0; i < 3; i++) {
        bad_magic[i] = two_symbols();
        // Flipping bit 0x20 changes only the letter case, 'G' to 'g' for example, so the magic has
        // to match case as well.
        bad_magic[i][static_cast<size_t>(i)] ^= 0x20;
    }
    Sym empty{'E', {}, {}, {}};
    // expected is 0 for a file that loads and -1 for one that is refused. Contour ends must ascend
    // and finish on the last vertex: four vertices need a final 3, so {2, 1, 3} fails on order and
    // {2} leaves vertex 3 outside any contour.
    std::vector<Case> cases = {
        {"no symbols", glf_file({}), 0},
        {"wrong first magic byte", bad_magic[0], -1},
        {"wrong second magic byte", bad_magic[1], -1},
        {"wrong third magic byte", bad_magic[2], -1},
        {"duplicate code", glf_file({box('A', 0, 1, 0, 1), box('A', 0, 1, 0, 1), box('B', 0, 1, 0, 1)}), -1},
        {"duplicate as the last record", glf_file({box('A', 0, 1, 0, 1), box('B', 0, 1, 0, 1), box('A', 0, 1, 0, 1)}), -1},
        {"symbol without vertices", glf_file({empty}), 0},
        {"codes 128 to 255", glf_file({box(200, 0, 1, 0, 1), box(255, 0, 1, 0, 1)}), 0},
        {"count beyond the records", glf_file({box('A', 0, 1, 0, 1)}, 2), -1},
        {"contour ends not ascending", glf_file({Sym{'A', {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, {2, 1, 3}}}), -1},
        {"last contour end before the last vertex", glf_file({Sym{'A', {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, {2}}}), -1},
        {"contour end past the vertices", glf_file({Sym{'A', {{0, 0}, {1, 0}, {1, 1}}, {}, {3}}}), -1},
        {"triangle index past the vertices", glf_file({Sym{'A', {{0, 0}, {1, 0}, {1, 1}}, {{0, 1, 3}}, {2}}}), -1},
        {"contours without vertices", glf_file({Sym{'A', {}, {}, {0}}}), -1},
        {"vertices without contours", glf_file({Sym{'A', {{0, 0}}, {}, {}}}), -1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        glfInit();
        // A font already loaded stays current through a failed load.
        ASSERT_EQ(load(two_symbols()), 0);
        glfEnable(GLF_CONSOLE_MESSAGES);
        capture_start();
        int id = load(c.file);
        std::string out = capture_end().first;
        // Slot 0 already holds the first font, so a successful load gets id 1 and not the 0 of the
        // table.
        EXPECT_EQ(id, c.expected < 0 ? -1 : 1);
        EXPECT_EQ(glfGetCurrentFont(), c.expected < 0 ? 0 : 1);
        EXPECT_EQ(glf_font(1) != nullptr, c.expected >= 0);
        if (c.expected < 0) {
            // rfind with position 0 can match only at the start, which makes this a prefix check;
            // the rest of the message may differ by case.
            EXPECT_EQ(out.rfind("Error reading font file: ", 0), 0u) << out;
        }
        // Balances the glfInit() of this round; otherwise the next round would find slot 0 still
        // occupied.
        glfClose();
    }
}

TEST(GlfFont, FailureMessagesOnlyWithConsoleMessagesOn)
{
    Bytes wrong = two_symbols();
    wrong[1] = 'X';
    Bytes dup = glf_file({box('A', 0, 1, 0, 1), box('A', 0, 1, 0, 1)});
    glfInit();
    capture_start();
    EXPECT_EQ(load(wrong), -1);
    EXPECT_EQ(load(dup), -1);
    EXPECT_EQ(capture_end().first, "");
    glfEnable(GLF_CONSOLE_MESSAGES);
    capture_start();
    EXPECT_EQ(load(wrong), -1);
    EXPECT_EQ(load(dup), -1);
    EXPECT_EQ(capture_end().first,
              "Error reading font file: incorrect file format\n"
              "Error reading font file: encountered symbols in font\n");
    // A failed load does not become current, and nothing was loaded before it.
    EXPECT_EQ(glfGetCurrentFont(), -1);
    glfClose();
}

TEST(GlfFont, SymbolBoundsStartAtTenAndFoldStrictly)
{
    glfInit();
    // With no vertices to fold in, the bounds keep their start values, leaving the minimum at 10
    // above the maximum at -10.
    Sym empty{'E', {}, {}, {}};
    Sym far{'F', {{10, 12}, {11, 10}, {12, 11}}, {{0, 1, 2}}, {2}};
    ASSERT_EQ(load(glf_file({empty, far})), 0);
    const VectorSymbol *e = glf_font(0)->symbols['E'];
    EXPECT_EQ(e->min_x, 10);
    EXPECT_EQ(e->max_x, -10);
    EXPECT_EQ(e->min_y, 10);
    EXPECT_EQ(e->max_y, -10);
    const VectorSymbol *f = glf_font(0)->symbols['F'];
    EXPECT_EQ(f->min_x, 10);  // x values of 10 or more keep the start value
    EXPECT_EQ(f->max_x, 12);
    EXPECT_EQ(f->min_y, 10);
    EXPECT_EQ(f->max_y, 12);
    glfClose();
}

TEST(GlfFont, TableFullReadsNothingAndIdsAreReused)
{
    glfInit();
    Bytes b = glf_file({});
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(load(b), i);
    // The last load left font 255 current; choosing another one shows that the refused load does
    // not touch the selection.
    glfSetCurrentFont(7);
    FILE *f = stream_of(b);
    EXPECT_EQ(glfLoadFont(f), -1);
    // A full table is noticed before the stream is read, so the caller's position is unchanged.
    EXPECT_EQ(ftell(f), 0);
    fclose(f);
    EXPECT_EQ(glfGetCurrentFont(), 7);
    EXPECT_EQ(glfUnloadFontD(0), 0);
    EXPECT_EQ(glfUnloadFontD(200), 0);
    // The lowest free slot is taken first: 0, and only then 200.
    EXPECT_EQ(load(b), 0);
    EXPECT_EQ(load(b), 200);
    glfClose();
}

TEST(GlfFont, UnloadAndSelect)
{
    glfInit();
    Bytes b = two_symbols();
    for (int i = 0; i < 6; i++)
        ASSERT_EQ(load(b), i);
    EXPECT_EQ(glfGetCurrentFont(), 5);
    EXPECT_EQ(glfUnloadFontD(3), 0);
    // Unloading a font other than the current one keeps the selection, while glfUnloadFont() below
    // drops the current font and leaves -1.
    EXPECT_EQ(glfGetCurrentFont(), 5);
    EXPECT_EQ(glfUnloadFontD(3), -1);
    EXPECT_EQ(glfSetCurrentFont(3), -1);
    EXPECT_EQ(glfSetCurrentFont(-1), -1);
    EXPECT_EQ(glfSetCurrentFont(256), -1);
    EXPECT_EQ(glfUnloadFontD(256), -1);
    EXPECT_EQ(glfUnloadFontD(-1), -1);
    EXPECT_EQ(glfGetCurrentFont(), 5);
    EXPECT_EQ(glfSetCurrentFont(1), 0);
    EXPECT_EQ(glfUnloadFont(), 0);
    EXPECT_EQ(glfGetCurrentFont(), -1);
    EXPECT_EQ(glfUnloadFont(), -1);
    // Slots 1 and 3 are both free here, and the lower one wins.
    EXPECT_EQ(load(b), 1);
    glfClose();
}

TEST(GlfFont, InitAndCloseCount)
{
    // Loaded state: font 0 current though empty, direction 0.
    EXPECT_EQ(glfGetCurrentFont(), 0);
    EXPECT_EQ(glfGetStringDirection(), 0);
    glfClose();  // at count zero: nothing
    glfInit();
    EXPECT_EQ(glfGetCurrentFont(), -1);
    EXPECT_EQ(glfGetStringDirection(), 1);
    EXPECT_TRUE(glfIsEnabled(GLF_CONSOLE_CURSOR));
    EXPECT_FALSE(glfIsEnabled(GLF_CONTOURING));
    glfSetSymbolSpace(0.5f);
    glfStringDirection(3);
    glfInit();
    EXPECT_EQ(glfGetStringDirection(), 3);  // only the first call initialises
    ASSERT_EQ(load(two_symbols()), 0);
    // The count goes from 2 to 1, so font and console buffer survive; the next glfClose() reaches
    // zero and releases both.
    glfClose();
    EXPECT_NE(glf_font(0), nullptr);
    EXPECT_NE(glf_console_state().cells, nullptr);
    glfClose();
    EXPECT_EQ(glf_font(0), nullptr);
    EXPECT_EQ(glfGetCurrentFont(), -1);
    EXPECT_EQ(glf_console_state().cells, nullptr);
    glfInit();
    EXPECT_FLOAT_EQ(glfGetSymbolSpace(), 0.5f);  // glfInit leaves the symbol space alone
    glfClose();
}

TEST(GlfFont, EveryTruncationFailsWithNothingLoaded)
{
    Sym empty{'E', {}, {}, {}};
    // Two triangles and two contours, next to a symbol that is nothing but its header, let the
    // cuts fall inside and between every kind of record field.
    Sym two{'T', {{-1, -1}, {1, -1}, {0, 1}, {-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, {{0, 1, 2}, {3, 4, 5}}, {2, 5}};
    Bytes full = glf_file({box('A', -0.5f, 0.5f, -1, 1), empty, two});
    glfInit();
    // Proves that the whole file is valid, so each later failure comes from the cut alone.
    ASSERT_EQ(glf_load_font_from_memory(full.data(), full.size()), 0);
    glfUnloadFontD(0);
    auto every_cut = [&] {
        for (size_t n = 0; n < full.size(); n++) {
            SCOPED_TRACE(n);
            // The copy holds exactly n bytes, so a read past the cut also leaves the buffer. At n
            // = 0 the loader gets a size of zero.
            Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
            ASSERT_EQ(glf_load_font_from_memory(cut.data(), cut.size()), -1);
            ASSERT_EQ(load(cut), -1);
            ASSERT_EQ(glf_font(0), nullptr);
        }
    };
    every_cut();  // the first round warms up the test framework's own allocations
#if !defined(__SANITIZE_ADDRESS__)
    // uordblks is the number of heap bytes in use. After the second round it has to be the same,
    // so a failed load may not keep even one block.
    size_t before = mallinfo2().uordblks;
#endif
    every_cut();
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(mallinfo2().uordblks, before);  // ASan builds: the fuzzer's leak check covers this
#endif
    glfClose();
}
