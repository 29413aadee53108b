// The SGI image reader, bitmap font loading (textures, display lists) and
// plain and masked bitmap drawing against the recording fake GL.
#include <stdlib.h>

#include <gtest/gtest.h>

#include "glf/glf.h"
#include "glf_fixture.h"

using namespace glft;
// Builds SGI images and bitmap fonts byte by byte, gives them to the glf reader and loader, and
// compares the pixels or the recorded GL calls with values worked out here. The two image builders
// share one header, bmf puts an image behind a glyph table, and the byte pattern of value lets
// expected_pixel predict the decoded result. Tests that draw or load call fetch_from_fake and
// glfInit first and glfClose last, because loaded fonts and the current font outlast a call.
// Between steps fake().reset() empties the record, so that calls() shows one step alone.
typedef std::vector<std::string> Calls;

namespace {
// High byte first, as SGI files store their numbers: 474 becomes 0x01, 0xDA.
void be16(Bytes &b, unsigned v)
{
    b.push_back(static_cast<unsigned char>(v >> 8));
    b.push_back(static_cast<unsigned char>(v));
}

// Overwrites four bytes that must already be there. The row tables need this, as a row's offset is
// known only once the rows before it are written.
void be32_at(Bytes &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// The byte of channel z at (x, y).
unsigned char value(unsigned x, unsigned y, unsigned z)
{
    // In a 3 by 2 image of up to five channels no two bytes are equal, so a swapped row, column or
    // channel shows. The largest is 1 + 2 + 10 + 200 = 213, and starting at 1 keeps every byte
    // apart from unwritten zeros.
    return static_cast<unsigned char>(1 + x + 10 * y + 50 * z);
}

Bytes sgi_header(bool rle, unsigned X, unsigned Y, unsigned Z)
{
    Bytes b;
    // The order is fixed by the format: magic number, storage (1 for RLE), bytes per channel,
    // number of dimensions, then the three sizes.
    be16(b, 474);
    b.push_back(rle ? 1 : 0);
    b.push_back(1);
    be16(b, 3);
    be16(b, X);
    be16(b, Y);
    be16(b, Z);
    // Pixel data or row tables begin at byte 512, whatever the header uses of it.
    b.resize(512, 0);
    return b;
}

Bytes sgi_verbatim(unsigned X, unsigned Y, unsigned Z)
{
    Bytes b = sgi_header(false, X, Y, Z);
    // Channels are stored one whole plane after another, not interleaved, so z is the outermost
    // loop.
    for (unsigned z = 0; z < Z; z++)
        for (unsigned y = 0; y < Y; y++)
            for (unsigned x = 0; x < X; x++)
                b.push_back(value(x, y, z));
    return b;
}

// Each row: a literal run of all but the last byte, then a repeat run of one.
Bytes sgi_rle(unsigned X, unsigned Y, unsigned Z)
{
    Bytes b = sgi_header(true, X, Y, Z);
    size_t tables = b.size(), rows = size_t(Y) * Z;
    // Two tables of 4-byte entries, all row starts and then all row lengths. A 3 by 2 image with
    // one channel has 2 rows, so 16 bytes of tables, and its first row begins at 512 + 16.
    b.resize(tables + 8 * rows, 0);
    for (unsigned z = 0; z < Z; z++)
        for (unsigned y = 0; y < Y; y++) {
            size_t start = b.size();
            // The high bit marks a literal run and the low seven bits hold its length, so X must
            // lie between 2 and 128: with X = 1 the length would be 0, which ends a row.
            b.push_back(static_cast<unsigned char>(0x80 | (X - 1)));
            for (unsigned x = 0; x + 1 < X; x++)
                b.push_back(value(x, y, z));
            b.push_back(1);
            b.push_back(value(X - 1, y, z));
            // A count of zero ends the row. It belongs to the row's length, which is X + 3 bytes:
            // 6 for a row of 3.
            b.push_back(0);
            // Table entries run through all rows of channel 0 first, then those of channel 1, and
            // so on. The starts count from the beginning of the image, not from the end of the
            // tables.
            size_t k = y + size_t(z) * Y;
            be32_at(b, tables + 4 * k, static_cast<uint32_t>(start));
            be32_at(b, tables + 4 * rows + 4 * k, static_cast<uint32_t>(b.size() - start));
        }
    return b;
}

// One channel is grey, two are grey and alpha, three are colour with alpha 255; a fifth channel is
// dropped. Values for channels the image lacks are computed but not used.
std::vector<unsigned> expected_pixel(unsigned x, unsigned y, unsigned Z)
{
    unsigned p0 = value(x, y, 0), p1 = value(x, y, 1), p2 = value(x, y, 2), p3 = value(x, y, 3);
    if (Z >= 4)
        return {p0, p1, p2, p3};
    if (Z == 3)
        return {p0, p1, p2, 255};
    if (Z == 2)
        return {p0, p0, p0, p1};
    return {p0, p0, p0, 255};
}

Bytes bmf(const Bytes &image, float scale = 1.0f / 16)
{
    // The image starts at byte 4195: 99 bytes of magic and filler, then 256 glyphs of four 4-byte
    // floats, 4096 bytes.
    Bytes b = {'B', 'M', 'F'};
    b.resize(99, 'n');
    for (int i = 0; i < 256; i++) {
        // Each glyph is x, y, width and height in a grid of 16 by 16 cells. At the default scale
        // code 1 has x = 1/16, y = 0, width 2/16 and height 1/16.
        put_float(b, float(i % 16) * scale);
        put_float(b, float(i / 16) * scale);
        put_float(b, scale * (1 + float(i % 3)));  // widths 1, 2, 3 sixteenths
        put_float(b, scale);
    }
    b.insert(b.end(), image.begin(), image.end());
    return b;
}

int load(const Bytes &b)
{
    return glf_load_bfont_from_memory(b.data(), b.size());
}
}  // namespace

TEST(GlfSgi, PixelsForEachChannelCountVerbatimAndRle)
{
    for (unsigned Z : {1u, 2u, 3u, 4u, 5u})
        for (bool rle : {false, true}) {
            SCOPED_TRACE(std::to_string(Z) + (rle ? " rle" : " verbatim"));
            Bytes img = rle ? sgi_rle(3, 2, Z) : sgi_verbatim(3, 2, Z);
            unsigned char *px;
            unsigned w, h;
            ASSERT_TRUE(glf_read_sgi_image(img.data(), img.size(), 0, &px, &w, &h));
            ASSERT_EQ(w, 3u);
            ASSERT_EQ(h, 2u);
            for (unsigned y = 0; y < 2; y++)
                for (unsigned x = 0; x < 3; x++) {
                    // Pixels come out as four interleaved bytes with rows in file order, so (2, 1)
                    // is at byte 4 * (1 * 3 + 2) = 20. The caller frees the buffer.
                    const unsigned char *p = px + 4 * (y * 3 + x);
                    EXPECT_EQ((std::vector<unsigned>{p[0], p[1], p[2], p[3]}), expected_pixel(x, y, Z))
                        << x << "," << y;
                }
            free(px);
        }
}

TEST(GlfSgi, MalformedImagesFailInsideTheirBuffers)
{
    struct Case {
        const char *what;
        Bytes image;
    };
    std::vector<Case> cases;
    Bytes short_header = sgi_verbatim(3, 2, 1);
    // Eleven bytes end in the middle of the channel count, which takes bytes 10 and 11.
    short_header.resize(11);
    cases.push_back({"header cut short", short_header});
    Bytes short_data = sgi_verbatim(3, 2, 3);
    short_data.pop_back();
    cases.push_back({"verbatim data ends early", short_data});
    Bytes run_past_row = sgi_rle(3, 2, 1);
    run_past_row[512 + 16] = 0x84;  // literal run of 4 in a row of 3
    cases.push_back({"literal run past the row", run_past_row});
    Bytes repeat_past_row = sgi_rle(3, 2, 1);
    // The repeat count follows the literal run's count byte and its two bytes. Two pixels are done
    // by then, so nine more would pass the end of a row of 3.
    repeat_past_row[512 + 16 + 3] = 9;  // repeat run of 9
    cases.push_back({"repeat run past the row", repeat_past_row});
    Bytes start_past_end = sgi_rle(3, 2, 1);
    // Entry 1 of the start table, for the second row.
    be32_at(start_past_end, 512 + 4, 0xFFFFFFF0u);
    cases.push_back({"row start past the end", start_past_end});
    Bytes length_past_end = sgi_rle(3, 2, 1);
    // The length table follows two 4-byte starts, so this is the second row's length.
    be32_at(length_past_end, 512 + 8 + 4, 1000);
    cases.push_back({"row length past the end", length_past_end});
    Bytes run_past_encoded = sgi_rle(3, 2, 1);
    // A length of 2 covers the count byte and one of the two literal bytes, though the bytes after
    // it do exist in the file.
    be32_at(run_past_encoded, 512 + 8, 2);  // the literal run's bytes lie beyond the row's length
    cases.push_back({"run past the encoded bytes", run_past_encoded});
    // 200 rows in 4 channels need 8 * 800 = 6400 bytes of tables, and 100 are left.
    Bytes tables_cut = sgi_rle(3, 200, 4);
    tables_cut.resize(512 + 100);
    cases.push_back({"row tables cut", tables_cut});
    // At four bytes a pixel this is over 17 billion bytes, more than 32 bits can count.
    Bytes huge = sgi_header(false, 65535, 65535, 1);
    cases.push_back({"image too large", huge});
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Exactly-sized heap copies: ASan sees any read past the end.
        unsigned char *copy = static_cast<unsigned char *>(malloc(c.image.size()));
        memcpy(copy, c.image.data(), c.image.size());
        // Starts out non-null, so the check below proves that a failing read sets it to null.
        unsigned char *px = reinterpret_cast<unsigned char *>(1);
        unsigned w, h;
        EXPECT_FALSE(glf_read_sgi_image(copy, c.image.size(), 0, &px, &w, &h));
        EXPECT_EQ(px, nullptr);
        free(copy);
    }
}

TEST(GlfSgi, ShortRleRowsLeaveZeros)
{
    Bytes img = sgi_rle(3, 1, 1);
    // Row: a repeat run of 2, then the end marker.
    Bytes row = {2, 77, 0};
    // The new row goes behind the old one, and the table entries are turned to it. With a single
    // row the start is at 512 and the length at 516.
    size_t start = img.size();
    img.insert(img.end(), row.begin(), row.end());
    be32_at(img, 512, static_cast<uint32_t>(start));
    be32_at(img, 516, 3);
    unsigned char *px;
    unsigned w, h;
    ASSERT_TRUE(glf_read_sgi_image(img.data(), img.size(), 0, &px, &w, &h));
    // Bytes 0, 4 and 8 are the first channel of the three pixels; the run covers two of them, and
    // the third stays zero.
    EXPECT_EQ(px[0], 77);
    EXPECT_EQ(px[4], 77);
    EXPECT_EQ(px[8], 0);
    free(px);
}

TEST(GlfBitmap, LoadMakesTwoTexturesAndListsAndTheMaskRule)
{
    fetch_from_fake();
    glfInit();
    fake().set_result("glGenLists", 1000);
    // Four pixels: black, (1,0,0), (0,0,1), white.
    Bytes img = sgi_header(false, 2, 2, 3);
    Bytes planes = {0, 1, 0, 255, 0, 0, 0, 255, 0, 0, 1, 255};
    img.insert(img.end(), planes.begin(), planes.end());
    ASSERT_EQ(load(bmf(img)), 0);
    EXPECT_EQ(glfGetCurrentBFont(), 0);
    Calls got = calls();
    ASSERT_GE(got.size(), 13u);
    Calls head(got.begin(), got.begin() + 13);
    // Both textures show the same name because the fake fills in the same bytes for each
    // glGenTextures; the record prints it as a signed number.
    EXPECT_EQ(head, (Calls{"glGenTextures(1,p)", "glGenTextures(1,p)", "glPixelStorei(3317,1)",
                           "glBindTexture(3553," + std::to_string(int32_t(0xCBCAC9C8)) + ")",
                           "glTexImage2D(3553,0,3,2,2,0,6408,5121,p)", "glTexParameterf(3553,10241,9729)",
                           "glTexParameterf(3553,10240,9729)",
                           "glBindTexture(3553," + std::to_string(int32_t(0xCBCAC9C8)) + ")",
                           "glTexImage2D(3553,0,3,2,2,0,6408,5121,p)", "glTexParameterf(3553,10241,9729)",
                           "glTexParameterf(3553,10240,9729)", "glGenLists(256)", "glNewList(1000,4864)"}));
    auto images = fake().calls_of("glTexImage2D");
    ASSERT_EQ(images.size(), 2u);
    // The compared bytes cover the first two pixels. Black becomes white with alpha 0 in the mask,
    // while (1,0,0), one step away from black, becomes all zeros.
    const unsigned char glyph[8] = {0, 0, 0, 255, 1, 0, 0, 255};
    const unsigned char mask[8] = {255, 255, 255, 0, 0, 0, 0, 0};
    EXPECT_EQ(memcmp(images[0].bytes[8], glyph, 8), 0);
    EXPECT_EQ(memcmp(images[1].bytes[8], mask, 8), 0);
    // Code 1's list: the quad and the advance by w + 0.001.
    Calls list1(got.begin() + 12 + 13, got.begin() + 12 + 13 + 17);
    // Twelve calls come before the first list and each list takes 13, so code 1 starts at 25; the
    // 17 calls taken reach 4 into code 2. Code 1 is 2/16 wide, so its quad spans 0.0625 to 0.1875
    // in the texture and 0 to 0.125 in space.
    EXPECT_EQ(list1, (Calls{"glNewList(1001,4864)", "glBegin(7)", "glTexCoord2f(0.0625,0)", "glVertex2f(0,0)",
                            "glTexCoord2f(0.1875,0)", "glVertex2f(0.125,0)", "glTexCoord2f(0.1875,0.0625)",
                            "glVertex2f(0.125,0.0625)", "glTexCoord2f(0.0625,0.0625)", "glVertex2f(0,0.0625)",
                            "glEnd()", "glTranslatef(" + fmt(0.125f + 0.001f) + ",0,0)", "glEndList()", "glNewList(1002,4864)",
                            "glBegin(7)", "glTexCoord2f(0.125,0)", "glVertex2f(0,0)"}));
    EXPECT_EQ(got.size(), 12u + 256u * 13u);
    fake().reset();
    EXPECT_EQ(glfUnloadBFont(), 0);
    EXPECT_EQ(calls(), (Calls{"glDeleteTextures(1,p)", "glDeleteTextures(1,p)", "glDeleteLists(1000,256)"}));
    EXPECT_EQ(glfGetCurrentBFont(), -1);
    // The first unload left no current font, so there is nothing for a second one to unload.
    EXPECT_EQ(glfUnloadBFont(), -1);
    glfClose();
}

TEST(GlfBitmap, LoadFailures)
{
    fetch_from_fake();
    glfInit();
    Bytes good = bmf(sgi_rle(4, 2, 2));
    Bytes wrong = good;
    wrong[2] = 'G';
    EXPECT_EQ(load(wrong), -1);
    EXPECT_EQ(fake().call_count(), 0);
    // Cuts at each boundary: nothing, inside the magic, before the glyph table, one byte short of
    // the image, no image bytes, one byte short of its header, and the last row without its end
    // marker. Each must fail before any GL call.
    for (size_t n : {size_t(0), size_t(2), size_t(98), size_t(4194), size_t(4195), size_t(4195 + 511),
                     good.size() - 1}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(glf_load_bfont_from_memory(good.data(), n), -1);
    }
    EXPECT_EQ(fake().call_count(), 0);
    EXPECT_EQ(glfGetCurrentBFont(), -1);
    // GL hands out no lists (no context is current): nothing is kept, and
    // the textures go back.
    EXPECT_EQ(load(good), -1);
    EXPECT_EQ(fake().calls_of("glDeleteTextures").size(), 2u);
    EXPECT_EQ(fake().calls_of("glNewList").size(), 0u);
    EXPECT_EQ(glfGetCurrentBFont(), -1);
    // Through a stream, which must stand at the file's start.
    fake().set_result("glGenLists", 1);
    FILE *f = tmpfile();
    fwrite(good.data(), 1, good.size(), f);
    rewind(f);
    // Index 0 shows that the failed loads above used up no place in the font table.
    EXPECT_EQ(glfLoadBFont(f), 0);
    fclose(f);
    glfClose();
}

TEST(GlfBitmap, FullTableReadsTheFileAndKeepsTheCurrentFont)
{
    fetch_from_fake();
    glfInit();
    fake().set_result("glGenLists", 1);
    Bytes b = bmf(sgi_verbatim(2, 2, 1));
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(load(b), i);
    ASSERT_EQ(glfSetCurrentBFont(9), 0);
    fake().reset();
    FILE *f = tmpfile();
    fwrite(b.data(), 1, b.size(), f);
    rewind(f);
    EXPECT_EQ(glfLoadBFont(f), -1);
    // The stream is read to its end even though the table has no room, so its position does not
    // tell whether the load worked.
    EXPECT_EQ(static_cast<size_t>(ftell(f)), b.size());
    fclose(f);
    EXPECT_EQ(fake().call_count(), 0);
    EXPECT_EQ(glfGetCurrentBFont(), 9);
    EXPECT_EQ(glfSetCurrentBFont(256), -1);
    EXPECT_EQ(glfUnloadBFontD(-1), -1);
    glfClose();
    // The record was emptied after the loads and neither failed call deletes anything, so all 256
    // deletions come from glfClose, one for each font.
    EXPECT_EQ(fake().calls_of("glDeleteLists").size(), 256u);
}

TEST(GlfBitmap, BeginAndEndBracket)
{
    fetch_from_fake();
    glfInit();
    // Without a glfBeginBFont before it, the end call turns texturing off.
    glfEndBFont();
    EXPECT_EQ(calls(), (Calls{"glDisable(3553)"}));
    fake().reset();
    EXPECT_EQ(glfBeginBFont(0), -1);
    EXPECT_EQ(fake().call_count(), 0);
    fake().set_result("glGenLists", 1);
    ASSERT_EQ(load(bmf(sgi_verbatim(2, 2, 1))), 0);
    fake().reset();
    EXPECT_EQ(glfBeginBFont(0), 0);
    // The fake reports GL_TEXTURE_2D as enabled (non-zero output).
    glfEndBFont();
    std::string tex = std::to_string(int32_t(0xCBCAC9C8));
    // The first three calls are the begin, which asks for the texturing state before changing it.
    // The last is the end, which restores that state: enabled before, so glEnable and not
    // glDisable.
    EXPECT_EQ(calls(), (Calls{"glGetBooleanv(3553,p)", "glEnable(3553)", "glBindTexture(3553," + tex + ")",
                              "glEnable(3553)"}));
    glfClose();
}

TEST(GlfBitmap, PlainAndMaskedDrawing)
{
    fetch_from_fake();
    glfInit();
    fake().set_result("glGenLists", 1000);
    ASSERT_EQ(load(bmf(sgi_verbatim(2, 2, 1))), 0);
    fake().reset();
    std::string tex = std::to_string(int32_t(0xCBCAC9C8));
    // Where char is signed this is -56, and the list would be 944; it must be taken as unsigned,
    // 1000 + 200.
    glfDrawBSymbol(static_cast<char>(200));
    EXPECT_EQ(calls(), (Calls{"glCallList(1200)"}));
    fake().reset();
    const char *s = "ABCDEFGH";  // at least the fake's snapshot width
    glfDrawBString(s);
    EXPECT_EQ(calls(), (Calls{"glListBase(1000)", "glCallLists(8,5121,p)"}));
    EXPECT_EQ(memcmp(fake().calls_of("glCallLists")[0].bytes[2], s, 8), 0);
    fake().reset();
    glfBitmapStringCentering(true);
    EXPECT_TRUE(glfBitmapGetStringCentering());
    glfDrawBString(s);
    // Widths of A..H (codes 65..72): 65 % 3 = 2 -> 3/16, then 1/16, 2/16, ...
    float L = 0;
    // The widths are 3, 1, 2, 3, 1, 2, 3 and 1 sixteenths, together 1, plus eight gaps of 0.001: L
    // is about 1.008, and the string moves left by about 0.504.
    for (int c = 'A'; c <= 'H'; c++)
        L += (1 + float(c % 3)) / 16 + 0.001f;
    EXPECT_EQ(calls(), (Calls{"glListBase(1000)", "glPushMatrix()", "glTranslatef(" + fmt(-0.5f * L) + ",0,0)",
                              "glCallLists(8,5121,p)", "glPopMatrix()"}));
    fake().reset();
    // Centering stays set until changed; left on, it would add a translation to the masked string
    // below.
    glfBitmapStringCentering(false);
    glfDrawBMaskSymbol('A');
    // Blending with 774,0 multiplies the screen by the mask: white leaves it alone and zero blacks
    // it out. The later 1,1 adds the glyph onto the blacked-out places, which is why everything is
    // drawn twice.
    Calls mask_pass = {"glPushMatrix()", "glPushAttrib(1)", "glColor3ub(255,255,255)", "glBlendFunc(774,0)",
                      "glBindTexture(3553," + tex + ")"};
    // Popping the matrix undoes the advance made by the first pass's lists, so the second pass
    // lands on the same spot. The second pass is not bracketed, so its advance remains.
    Calls after = {"glPopAttrib()", "glPopMatrix()", "glBindTexture(3553," + tex + ")", "glBlendFunc(1,1)"};
    Calls expected = mask_pass;
    expected.push_back("glCallList(1065)");
    expected.insert(expected.end(), after.begin(), after.end());
    expected.push_back("glCallList(1065)");
    EXPECT_EQ(calls(), expected);
    fake().reset();
    glfDrawBMaskString(s);
    expected = mask_pass;
    expected.insert(expected.end(), {"glListBase(1000)", "glCallLists(8,5121,p)"});
    expected.insert(expected.end(), after.begin(), after.end());
    expected.insert(expected.end(), {"glListBase(1000)", "glCallLists(8,5121,p)"});
    EXPECT_EQ(calls(), expected);
    fake().reset();
    // With no current font, drawing must return before it makes any GL call.
    glfUnloadBFont();
    fake().reset();
    glfDrawBString(s);
    glfDrawBMaskSymbol('A');
    EXPECT_EQ(fake().call_count(), 0);
    glfClose();
}
