// Vector drawing against the recording fake GL: the exact call sequences of
// the symbol styles and of the string walker, and string bounds.
#include <gtest/gtest.h>

#include "glf/glf.h"
#include "glf_fixture.h"

using namespace glft;
// Draws symbols and strings from small box fonts and compares the GL calls logged by the fake, as
// text and in order, with lists built by hand. setup() loads the font and empties the log, so
// calls() then returns only what the test itself caused; a second check in the same test needs
// another fake().reset(). solid_box() and cat() assemble the expected lists and format numbers
// with the same fmt() as the log, so both sides round alike. The last two tests compare returned
// bounds and settings instead of drawing.
typedef std::vector<std::string> Calls;

namespace {
// A: x -0.5..0.5, y -1..1; B: x -0.8..0.6, y -0.9..0.7; code 200 a small box.
void setup(bool with_b = true)
{
    fetch_from_fake();
    glfInit();
    std::vector<Sym> syms = {box('A', -0.5f, 0.5f, -1, 1), box(200, 0, 0.25f, 0, 0.25f)};
    // Without B the font has a hole at that code, which is how a test reaches the path for a
    // missing symbol.
    if (with_b)
        syms.push_back(box('B', -0.8f, 0.6f, -0.9f, 0.7f));
    Bytes b = glf_file(syms);
    ASSERT_EQ(glf_load_font_from_memory(b.data(), b.size()), 0);
    // Drops whatever initialising and loading logged, so index 0 in a test is the first call of
    // its own drawing.
    fake().reset();
}

// Corners run a, b, c, d around the box from (x0, y0), and the triangles are a-b-c and a-c-d, the
// index order that box() writes into the font. A change to the triangles there has to be repeated
// here. glBegin(4) is GL_TRIANGLES.
Calls solid_box(float x0, float x1, float y0, float y1)
{
    std::string a = fmt(x0) + "," + fmt(y0), b = fmt(x1) + "," + fmt(y0), c = fmt(x1) + "," + fmt(y1),
                d = fmt(x0) + "," + fmt(y1);
    return {"glBegin(4)", "glVertex2f(" + a + ")", "glVertex2f(" + b + ")", "glVertex2f(" + c + ")",
            "glVertex2f(" + a + ")", "glVertex2f(" + c + ")", "glVertex2f(" + d + ")", "glEnd()"};
}
Calls A() { return solid_box(-0.5f, 0.5f, -1, 1); }
Calls B() { return solid_box(-0.8f, 0.6f, -0.9f, 0.7f); }

Calls cat(std::initializer_list<Calls> parts)
{
    Calls all;
    for (auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}
}  // namespace

TEST(GlfDraw, SingleSymbolStringShiftsOnceAndRestoresTheMatrix)
{
    setup();
    glfDrawSolidString("A");
    // The single shift is as large as A's extent of 0.5. No advance follows A, because it is the
    // last symbol.
    EXPECT_EQ(calls(), cat({{"glPushMatrix()", "glTranslatef(-0.5,0,0)"}, A(), {"glPopMatrix()"}}));
}

TEST(GlfDraw, SpaceBetweenSymbolsAdvancesByGapThenSpace)
{
    setup();
    glfSetSymbolSpace(0.25f);
    glfSetSpaceSize(1.5f);
    glfDrawSolidString("A B");
    // Next to a space the extents of A and B do not count: the gap of 0.25 and the space of 1.5
    // are two separate translations, 1.75 together.
    EXPECT_EQ(calls(), cat({{"glPushMatrix()", "glTranslatef(-0.5,0,0)"}, A(),
                            {"glTranslatef(0.25,0,0)", "glTranslatef(1.5,0,0)"}, B(), {"glPopMatrix()"}}));
}

TEST(GlfDraw, MissingSymbolDrawsNothingAndAdvancesBySpace)
{
    setup(false);
    glfDrawSolidString("AB");
    // The missing B advances by the default space size of 2 alone, without the default gap of 0.2,
    // and the matrix is still popped.
    EXPECT_EQ(calls(), cat({{"glPushMatrix()", "glTranslatef(-0.5,0,0)"}, A(), {"glTranslatef(2,0,0)", "glPopMatrix()"}}));
}

TEST(GlfDraw, LeadingSpaceHasNoInitialShift)
{
    setup();
    glfDrawSolidString(" A");
    EXPECT_EQ(calls(), cat({{"glPushMatrix()", "glTranslatef(2,0,0)"}, A(), {"glPopMatrix()"}}));
}

TEST(GlfDraw, DirectionsShiftAndAdvanceAlongTheirAxis)
{
    // shift is the translation before the first symbol, pair the one between A and B. The pair
    // adds the gap to the two facing edges: direction 1 gives 0.2 + 0.5 (right of A) + 0.8 (left
    // of B) = 1.5, direction 2 gives -(0.2 + 0.6 + 0.5) = -1.3. Directions 3 and 4 do the same
    // with y, giving 2.1 and -1.9. The -0 of direction 4 is a negative zero, which %g prints with
    // its sign.
    struct Case {
        int direction;
        std::string shift, pair;
    };
    // G = 0.2; A then B.
    std::vector<Case> cases = {
        {1, "glTranslatef(-0.5,0,0)", "glTranslatef(" + fmt(0.2f + 0.5f + 0.8f) + ",0,0)"},
        {2, "glTranslatef(0.5,0,0)", "glTranslatef(" + fmt(-(0.2f + 0.6f + 0.5f)) + ",0,0)"},
        {3, "glTranslatef(0,0,0)", "glTranslatef(0," + fmt(0.2f + 0.9f + 1.0f) + ",0)"},
        {4, "glTranslatef(0,-0,0)", "glTranslatef(0," + fmt(-(0.2f + 0.7f + 1.0f)) + ",0)"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.direction);
        // setup() expects the font in slot 0, so each round has to close the library again before
        // the next one loads.
        setup();
        glfStringDirection(c.direction);
        glfStringDirection(5);  // ignored
        EXPECT_EQ(glfGetStringDirection(), c.direction);
        glfDrawSolidString("AB");
        EXPECT_EQ(calls(), cat({{"glPushMatrix()", c.shift}, A(), {c.pair}, B(), {"glPopMatrix()"}}));
        glfClose();
    }
}

TEST(GlfDraw, CenteringShiftsByHalfTheMeasuredLength)
{
    setup();
    glfStringCentering(true);
    EXPECT_TRUE(glfGetStringCentering());
    // L = S (space) + G + |B.min_x| + |A.max_x| ... for "A B": A->space: G; space: S; B last: nothing.
    glfDrawSolidString("A B");
    // Neither symbol has a direct neighbour, so their widths do not enter: 0.2 + 2 = 2.2, and the
    // shift is -1.1.
    float L = 0.2f + 2.0f;
    Calls got = calls();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[1], "glTranslatef(" + fmt(-0.5f * L) + ",0,0)");
    fake().reset();
    glfDrawSolidString("AB");
    // Gap, left of B and right of A: 1.5 in all, so the shift is -0.75.
    float w = 0.2f + 0.8f + 0.5f;
    EXPECT_EQ(calls()[1], "glTranslatef(" + fmt(-0.5f * w) + ",0,0)");
    fake().reset();
    glfStringDirection(4);
    glfDrawSolidString("AB");
    // Direction 4 runs downwards, so the length is negative and the shift positive: -0.5 * -2.2 =
    // 1.1. B's y bounds of -0.9 and 0.7 do not enter.
    float h = 0.2f + 1.0f + 1.0f;  // both bounds of the current symbol
    EXPECT_EQ(calls()[1], "glTranslatef(0," + fmt(-0.5f * -h) + ",0)");
}

TEST(GlfDraw, RotationOnlyWhenTheAngleIsNotZero)
{
    setup();
    glfDrawWiredString("A");
    for (auto &c : calls())
        EXPECT_EQ(c.find("glRotatef"), std::string::npos);
    fake().reset();
    glfSetRotateAngle(30);
    glfDrawWiredString("A");
    Calls got = calls();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], "glPushMatrix()");
    // The rotation directly follows the push, so the later translations run along the turned axes.
    EXPECT_EQ(got[1], "glRotatef(30,0,0,1)");
}

TEST(GlfDraw, WiredAnd3DWiredSymbols)
{
    // Contour ends are inclusive vertex indices: {2, 5} makes one loop of vertices 0 to 2 and
    // another of 3 to 5.
    Sym two{'T', {{0, 0}, {1, 0}, {0, 1}, {2, 2}, {3, 2}, {2, 3}}, {}, {2, 5}};
    fetch_from_fake();
    glfInit();
    Bytes b = glf_file({two});
    ASSERT_EQ(glf_load_font_from_memory(b.data(), b.size()), 0);
    glfSetSymbolDepth(0.5f);
    fake().reset();
    glfDrawWiredSymbol('T');
    EXPECT_EQ(calls(), (Calls{"glBegin(2)", "glVertex2f(0,0)", "glVertex2f(1,0)", "glVertex2f(0,1)", "glEnd()",
                              "glBegin(2)", "glVertex2f(2,2)", "glVertex2f(3,2)", "glVertex2f(2,3)", "glEnd()"}));
    fake().reset();
    glfDraw3DWiredSymbol('T');
    Calls got = calls();
    // Two outlines of 10 calls each, at z = 1 and z = 1 + 0.5, then one GL_LINES block: begin and
    // end, plus 12 vertices for the six edges joining the outlines. The second outline therefore
    // starts at index 10 and the edges at 20.
    ASSERT_EQ(got.size(), 10u + 10u + 2u + 12u);
    EXPECT_EQ(got[1], "glVertex3f(0,0,1)");
    EXPECT_EQ(got[11], "glVertex3f(0,0,1.5)");
    EXPECT_EQ(got[20], "glBegin(1)");
    EXPECT_EQ(got[21], "glVertex3f(0,0,1)");
    EXPECT_EQ(got[22], "glVertex3f(0,0,1.5)");
    EXPECT_EQ(got.back(), "glEnd()");
}

TEST(GlfDraw, ThreeDSolidFacesAndClosedSideWalls)
{
    setup();
    glfSetSymbolDepth(0.5f);
    glfDraw3DSolidSymbol('A');
    Calls got = calls();
    // The front face lies at z = 1 + depth and walks each stored triangle backwards, so 0,1,2 and
    // 0,2,3 come out as 2,1,0 and 3,2,0. The back face at z = 1 keeps the stored order.
    Calls front = {"glBegin(4)", "glNormal3f(0,0,1)", "glVertex3f(0.5,1,1.5)", "glVertex3f(0.5,-1,1.5)",
                   "glVertex3f(-0.5,-1,1.5)", "glVertex3f(-0.5,1,1.5)", "glVertex3f(0.5,1,1.5)",
                   "glVertex3f(-0.5,-1,1.5)", "glEnd()"};
    Calls back = {"glBegin(4)", "glNormal3f(0,0,-1)", "glVertex3f(-0.5,-1,1)", "glVertex3f(0.5,-1,1)",
                  "glVertex3f(0.5,1,1)", "glVertex3f(-0.5,-1,1)", "glVertex3f(0.5,1,1)", "glVertex3f(-0.5,1,1)",
                  "glEnd()"};
    // glBegin(8) is GL_QUAD_STRIP: one vertex pair per corner, with the corner's own x and y as
    // the normal. Repeating the first pair at the end, without a new normal, closes the fourth
    // wall.
    Calls side = {"glBegin(8)"};
    float xs[] = {-0.5f, 0.5f, 0.5f, -0.5f}, ys[] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; i++) {
        std::string xy = fmt(xs[i]) + "," + fmt(ys[i]);
        side.insert(side.end(), {"glNormal3f(" + xy + ",0)", "glVertex3f(" + xy + ",1)", "glVertex3f(" + xy + ",1.5)"});
    }
    side.insert(side.end(), {"glVertex3f(-0.5,-1,1)", "glVertex3f(-0.5,-1,1.5)", "glEnd()"});
    EXPECT_EQ(got, cat({front, back, side}));
}

TEST(GlfDraw, ContouringRestoresTheColour)
{
    setup();
    glfEnable(GLF_CONTOURING);
    glfSetContourColor(1, 0, 0, 1);
    glfDrawSolidSymbol('A');
    Calls got = calls();
    Calls wire = {"glBegin(2)", "glVertex2f(-0.5,-1)", "glVertex2f(0.5,-1)", "glVertex2f(0.5,1)", "glVertex2f(-0.5,1)",
                  "glEnd()"};
    // The current colour (2816, GL_CURRENT_COLOR) has to be read before the contour colour is set;
    // read later, it would be the contour colour that is handed back.
    EXPECT_EQ(got, cat({A(), {"glGetFloatv(2816,p)", "glColor4f(1,0,0,1)"}, wire, {"glColor4fv(p)"}}));
    // The colour handed back is the one glGetFloatv wrote (the fake's output pattern).
    auto saved = fake().calls_of("glColor4fv");
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_TRUE(saved[0].bytes_mask & 1u);
    for (int j = 0; j < int(sizeof(GLfloat)); j++)
        EXPECT_EQ(saved[0].bytes[0][j], 0xC0 + 8 + j);
}

TEST(GlfDraw, ThreeDContouringTurnsLightingBackOnOnlyIfItWasOn)
{
    setup();
    glfEnable(GLF_CONTOURING);
    glfDraw3DSolidSymbol('A');
    Calls got = calls();
    // 2896 is GL_LIGHTING. It has to be off before the outline is drawn, since lit vertices do not
    // simply take the colour given to glColor4f.
    auto at = std::find(got.begin(), got.end(), "glGetBooleanv(2896,p)");
    ASSERT_NE(at, got.end());
    EXPECT_EQ(*(at + 1), "glDisable(2896)");
    EXPECT_EQ(*(at + 2), "glGetFloatv(2816,p)");
    // The fake reports a non-zero GL_LIGHTING: it is enabled again at the end.
    EXPECT_EQ(got[got.size() - 2], "glColor4fv(p)");
    EXPECT_EQ(got.back(), "glEnable(2896)");
}

TEST(GlfDraw, TexturingSendsCoordinatesForSolidSymbolsOnly)
{
    setup();
    glfEnable(GLF_TEXTURING);
    glfDrawSolidSymbol('A');
    Calls got = calls();
    ASSERT_GE(got.size(), 3u);
    // The coordinate precedes its vertex because glVertex picks up the current one. Here (-0.5,
    // -1) becomes (0.25, 0), which fits (x + 1) / 2 and (y + 1) / 2.
    EXPECT_EQ(got[1], "glTexCoord2f(0.25,0)");
    EXPECT_EQ(got[2], "glVertex2f(-0.5,-1)");
    fake().reset();
    glfDraw3DSolidSymbol('A');
    for (auto &c : calls())
        EXPECT_EQ(c.find("glTexCoord"), std::string::npos);
}

TEST(GlfDraw, NothingWithoutFontOrSymbol)
{
    setup();
    glfDrawSolidSymbol('Z');
    glfDrawSolidString("");
    glfDrawSolidString(nullptr);
    glfDrawWiredStringF(9, "AB");
    glfDraw3DSolidSymbolF(9, 'A');
    glfDrawSolidStringF(-3, "A");
    glfDrawSolidStringF(1000, "A");
    // Each call above has to give up before its first GL call, so not even a push and pop of the
    // matrix is logged.
    EXPECT_EQ(fake().call_count(), 0);
    EXPECT_EQ(glfGetCurrentFont(), 0);
    glfUnloadFont();
    glfDrawSolidString("A");
    EXPECT_EQ(fake().call_count(), 0);
}

TEST(GlfDraw, ExplicitFontIsCurrentForTheOneCall)
{
    setup();
    Bytes other = glf_file({box('A', -1, 1, -1, 1)});
    ASSERT_EQ(glf_load_font_from_memory(other.data(), other.size()), 1);
    // Loading made font 1 current. Unless font 0 is selected again, drawing with font 1 could not
    // show that the former current font comes back.
    glfSetCurrentFont(0);
    fake().reset();
    glfDrawWiredSymbolF(1, 'A');
    // The first vertex tells the fonts apart: A starts at (-1,-1) in font 1 and at (-0.5,-1) in
    // font 0.
    EXPECT_EQ(calls()[1], "glVertex2f(-1,-1)");
    EXPECT_EQ(glfGetCurrentFont(), 0);
}

TEST(GlfDraw, HighCodesDrawTheirSymbols)
{
    setup();
    // Where char is signed this passes -56, so the code has to be taken as an unsigned byte to
    // find symbol 200.
    glfDrawWiredSymbol(static_cast<char>(200));
    Calls got = calls();
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[2], "glVertex2f(0.25,0)");
}

TEST(GlfDraw, StringBounds)
{
    setup();
    float minx = 99, miny = 99, maxx = 99, maxy = 99;
    glfGetStringBounds("A B", &minx, &miny, &maxx, &maxy);
    EXPECT_FLOAT_EQ(minx, -0.5f);
    EXPECT_FLOAT_EQ(miny, -1);
    // Each symbol adds its width plus the gap, the last one included, and the space adds 2: -0.5 +
    // 1.2 + 2 + 1.6 = 4.3.
    EXPECT_FLOAT_EQ(maxx, -0.5f + (1 + 0.2f) + 2 + (1.4f + 0.2f));
    EXPECT_FLOAT_EQ(maxy, 1);
    // An empty string measured with a font without symbol 0.
    glfGetStringBoundsF(0, "", &minx, &miny, &maxx, &maxy);
    EXPECT_EQ(minx, 0);
    EXPECT_EQ(maxx, 0);
    EXPECT_EQ(miny, 10);
    EXPECT_EQ(maxy, -10);
    // A pair with a missing member stays untouched.
    minx = miny = maxx = maxy = 99;
    // The pairs are (minx, miny) and (maxx, maxy), not one per axis: with maxx null the minimum is
    // still written, while maxy keeps its 99.
    glfGetStringBounds("A", &minx, &miny, nullptr, &maxy);
    EXPECT_FLOAT_EQ(minx, -0.5f);
    EXPECT_EQ(maxy, 99);
    glfGetStringBoundsF(7, "A", &minx, &miny, &maxx, &maxy);
    glfGetStringBoundsF(0, nullptr, &minx, &miny, &maxx, &maxy);
    EXPECT_EQ(maxx, 99);
    EXPECT_EQ(fake().call_count(), 0);
}

TEST(GlfDraw, ParameterSettersRejectOutOfRangeValues)
{
    glfInit();
    EXPECT_EQ(glfGetAnchorPoint(), 24);
    // 19 and 29 are refused and leave the value alone; 20 is the lowest one accepted.
    glfSetAnchorPoint(19);
    glfSetAnchorPoint(29);
    EXPECT_EQ(glfGetAnchorPoint(), 24);
    glfSetAnchorPoint(20);
    EXPECT_EQ(glfGetAnchorPoint(), 20);
    glfStringDirection(0);
    EXPECT_EQ(glfGetStringDirection(), 1);
    glfEnable(13);
    glfEnable(GLF_TEXTURING);
    EXPECT_TRUE(glfIsEnabled(GLF_TEXTURING));
    glfDisable(GLF_TEXTURING);
    EXPECT_FALSE(glfIsEnabled(GLF_TEXTURING));
    glfClose();
}
