// Vector symbols and strings: wired, solid, 3D wired and 3D solid styles, the
// string walker, string bounds, and the drawing parameters and switches.
#include <math.h>

#include "glf/glf_gl.h"
#include "glf/glf_internal.h"

// Values in force before glfInit and again after glf_reset, which copies this constant back. The
// on/off switches hold 1 for on and 2 for off, so they must be compared with 1 and not tested for
// nonzero.
const GlfParams glf_initial_params = {0.2f, 2.0f, 0.2f, 0.0f, 0, 0, 24, {0, 0, 0, 0}, 2, 2, 2, 2};
GlfParams glf_params = glf_initial_params;

namespace {
// The four styles share this signature, so draw_symbol and walk take the style as an argument.
typedef void (*SymbolFn)(const VectorSymbol *);

// The code is unsigned so that characters above 127 index the upper half of the table instead of
// going negative. Null means either no usable current font or no such symbol in it.
const VectorSymbol *current_symbol(unsigned char code)
{
    const VectorFont *font = glf_font(glf_current_font);
    return font ? font->symbols[code] : nullptr;
}

// The loader guarantees ascending contour ends closing at the last vertex
// and triangle indices below vertex_count.
template <typename VertexFn>
void each_contour(const VectorSymbol *sym, GLenum mode, VertexFn vertex)
{
    // Each contour begins one past the previous end: ends 3 and 7 give vertices 0 to 3 and 4 to 7.
    int start = 0;
    for (int k = 0; k < sym->contour_count; k++) {
        int end = sym->contour_ends[k];
        // The callback runs between glBegin and glEnd, so it may issue only calls that OpenGL
        // allows there, such as vertex calls.
        GLF_CALL(glBegin, mode);
        for (int i = start; i <= end; i++)
            vertex(sym->vertices[2 * i], sym->vertices[2 * i + 1]);
        GLF_CALL(glEnd);
        start = end + 1;
    }
}

void wired(const VectorSymbol *sym)
{
    each_contour(sym, GL_LINE_LOOP, [](float x, float y) { GLF_CALL(glVertex2f, x, y); });
}

// Builds a wire cage from the outline at z = 1, the same outline at z = 1 + depth, and one edge
// per vertex joining the two.
void wired3d(const VectorSymbol *sym)
{
    float d = glf_params.symbol_depth;
    each_contour(sym, GL_LINE_LOOP, [](float x, float y) { GLF_CALL(glVertex3f, x, y, 1.0f); });
    each_contour(sym, GL_LINE_LOOP, [d](float x, float y) { GLF_CALL(glVertex3f, x, y, 1.0f + d); });
    GLF_CALL(glBegin, GL_LINES);
    for (int i = 0; i < sym->vertex_count; i++) {
        float x = sym->vertices[2 * i], y = sym->vertices[2 * i + 1];
        GLF_CALL(glVertex3f, x, y, 1.0f);
        GLF_CALL(glVertex3f, x, y, 1.0f + d);
    }
    GLF_CALL(glEnd);
}

// Draws the outline in the contour colour, the current colour kept.
void in_contour_color(void (*outline)(const VectorSymbol *), const VectorSymbol *sym)
{
    GLfloat saved[4] = {0, 0, 0, 0};
    // OpenGL forbids this query between glBegin and glEnd, so the fill must be finished before the
    // outline is drawn.
    GLF_CALL(glGetFloatv, GL_CURRENT_COLOR, saved);
    const float *c = glf_params.contour_color;
    GLF_CALL(glColor4f, c[0], c[1], c[2], c[3]);
    outline(sym);
    GLF_CALL(glColor4fv, saved);
}

void solid(const VectorSymbol *sym)
{
    bool tex = glf_params.texturing == 1;
    GLF_CALL(glBegin, GL_TRIANGLES);
    // Three indices make a triangle, and each index names an x, y pair: index 5 reads floats 10
    // and 11.
    for (int i = 0; i < 3 * sym->triangle_count; i++) {
        const float *v = sym->vertices + 2 * sym->triangles[i];
        // Maps coordinates from -1..1 to 0..1, so x = 0 lands at 0.5 in the texture. The texture
        // coordinate must come before its vertex, which takes whatever is current.
        if (tex)
            GLF_CALL(glTexCoord2f, (v[0] + 1) * 0.5f, (v[1] + 1) * 0.5f);
        GLF_CALL(glVertex2f, v[0], v[1]);
    }
    GLF_CALL(glEnd);
    if (glf_params.contouring == 1)
        in_contour_color(wired, sym);
}

// Closes the body from three parts: the face at z = 1 + depth, the face at z = 1, and a wall strip
// around each contour. Normals are supplied here for lighting; texture coordinates are not.
void solid3d(const VectorSymbol *sym)
{
    float d = glf_params.symbol_depth;
    GLF_CALL(glBegin, GL_TRIANGLES);
    GLF_CALL(glNormal3f, 0.0f, 0.0f, 1.0f);
    for (int t = 0; t < sym->triangle_count; t++)
        for (int j = 2; j >= 0; j--) {
            const float *v = sym->vertices + 2 * sym->triangles[3 * t + j];
            GLF_CALL(glVertex3f, v[0], v[1], 1.0f + d);
        }
    GLF_CALL(glEnd);
    GLF_CALL(glBegin, GL_TRIANGLES);
    GLF_CALL(glNormal3f, 0.0f, 0.0f, -1.0f);
    for (int i = 0; i < 3 * sym->triangle_count; i++) {
        const float *v = sym->vertices + 2 * sym->triangles[i];
        GLF_CALL(glVertex3f, v[0], v[1], 1.0f);
    }
    GLF_CALL(glEnd);
    int start = 0;
    for (int k = 0; k < sym->contour_count; k++) {
        int end = sym->contour_ends[k];
        GLF_CALL(glBegin, GL_QUAD_STRIP);
        for (int i = start; i <= end; i++) {
            float x = sym->vertices[2 * i], y = sym->vertices[2 * i + 1];
            // The wall normal is the vertex position itself, pointing away from the symbol's
            // origin, and it is not scaled to unit length here.
            GLF_CALL(glNormal3f, x, y, 0.0f);
            GLF_CALL(glVertex3f, x, y, 1.0f);
            GLF_CALL(glVertex3f, x, y, 1.0f + d);
        }
        // Repeating the first pair closes the wall: a contour of 4 vertices sends 5 pairs, which
        // make 4 quads. Without it the side between the last and first vertex would stay open.
        float x0 = sym->vertices[2 * start], y0 = sym->vertices[2 * start + 1];
        GLF_CALL(glVertex3f, x0, y0, 1.0f);
        GLF_CALL(glVertex3f, x0, y0, 1.0f + d);
        GLF_CALL(glEnd);
        start = end + 1;
    }
    if (glf_params.contouring == 1) {
        // Room beyond the one value: some recorders and drivers write more.
        GLboolean lighting[8] = {GL_FALSE};
        GLF_CALL(glGetBooleanv, GL_LIGHTING, lighting);
        // With lighting on, glColor would not by itself decide the line colour. It is turned back
        // on only if it was on before, so the caller's state survives.
        GLF_CALL(glDisable, GL_LIGHTING);
        in_contour_color(wired3d, sym);
        if (lighting[0] != GL_FALSE)
            GLF_CALL(glEnable, GL_LIGHTING);
    }
}

// Draws at the current matrix without moving it; rotation, centering and spacing belong to walk. A
// character the font lacks draws nothing.
void draw_symbol(SymbolFn fn, char s)
{
    const VectorSymbol *sym = current_symbol(static_cast<unsigned char>(s));
    if (sym)
        fn(sym);
}

// Translation by `amount` along the string direction; direction 0 moves nowhere.
void advance(float amount)
{
    // GLF_LEFT runs the string toward +x and GLF_RIGHT toward -x; the steps between symbols in
    // walk follow the same signs.
    switch (glf_params.direction) {
    case GLF_LEFT: GLF_CALL(glTranslatef, amount, 0.0f, 0.0f); break;
    case GLF_RIGHT: GLF_CALL(glTranslatef, -amount, 0.0f, 0.0f); break;
    case GLF_UP: GLF_CALL(glTranslatef, 0.0f, amount, 0.0f); break;
    case GLF_DOWN: GLF_CALL(glTranslatef, 0.0f, -amount, 0.0f); break;
    default: break;
    }
}

float sign_of_direction()
{
    switch (glf_params.direction) {
    case GLF_LEFT:
    case GLF_UP: return 1;
    case GLF_RIGHT:
    case GLF_DOWN: return -1;
    default: return 0;
    }
}

// Draws the string by moving the matrix from one symbol origin to the next. A null or empty
// string, or no current font, returns before any GL call. Centering needs the total length first,
// so that case measures the string in a separate pass before drawing.
void walk(const char *s, SymbolFn fn)
{
    if (!s || !*s || !glf_font(glf_current_font))
        return;
    const unsigned char *u = reinterpret_cast<const unsigned char *>(s);
    size_t n = strlen(s);
    float G = glf_params.symbol_space, S = glf_params.space_size;
    int dir = glf_params.direction;
    // A blank counts as having no symbol even if the font defines one, so it always advances by
    // the space size.
    auto symbol_at = [&](size_t i) -> const VectorSymbol * {
        return u[i] == ' ' ? nullptr : current_symbol(u[i]);
    };
    // L adds up the steps between symbol origins, not the outer edges, which is why the last
    // symbol contributes nothing.
    float L = 0;
    if (glf_params.centering) {
        float sign = sign_of_direction();
        for (size_t i = 0; i < n; i++) {
            const VectorSymbol *sym = symbol_at(i);
            if (!sym)
                L += sign * S;
            else if (i + 1 == n)
                ;
            else if (u[i + 1] == ' ')
                L += sign * G;
            else if (const VectorSymbol *next = symbol_at(i + 1)) {
                float w = 0;
                if (dir == GLF_LEFT || dir == GLF_RIGHT)
                    w = G + fabsf(next->min_x) + fabsf(sym->max_x);
                else if (dir == GLF_UP || dir == GLF_DOWN)
                    w = G + fabsf(sym->min_y) + fabsf(sym->max_y);
                L += sign * w;
            }
        }
    }
    // The matching pop undoes every step below, so drawing a string leaves the caller's matrix as
    // it was.
    GLF_CALL(glPushMatrix);
    // Rotating before any translation makes the later steps run along the turned axes, so the
    // whole string tilts and not each symbol in place.
    if (glf_params.rotate_angle != 0)
        GLF_CALL(glRotatef, glf_params.rotate_angle, 0.0f, 0.0f, 1.0f);
    if (glf_params.centering) {
        switch (dir) {
        // Steps back half the length: L = 6 puts the first origin at x = -3 and the last at 3.
        case GLF_LEFT: GLF_CALL(glTranslatef, -0.5f * L, 0.0f, 0.0f); break;
        case GLF_RIGHT: GLF_CALL(glTranslatef, 0.5f * L, 0.0f, 0.0f); break;
        case GLF_UP: GLF_CALL(glTranslatef, 0.0f, 0.5f * L, 0.0f); break;
        case GLF_DOWN: GLF_CALL(glTranslatef, 0.0f, -0.5f * L, 0.0f); break;
        default: break;
        }
    } else if (const VectorSymbol *s0 = symbol_at(0)) {
        switch (dir) {
        // Puts the first symbol's left edge at x = -1: a min_x of -0.6 shifts by -0.4. If the
        // string starts with a blank or a missing character, no shift is made.
        case GLF_LEFT: GLF_CALL(glTranslatef, -(1 - fabsf(s0->min_x)), 0.0f, 0.0f); break;
        case GLF_RIGHT: GLF_CALL(glTranslatef, 1 - fabsf(s0->max_x), 0.0f, 0.0f); break;
        case GLF_UP: GLF_CALL(glTranslatef, 0.0f, 1 - fabsf(s0->min_y), 0.0f); break;
        case GLF_DOWN: GLF_CALL(glTranslatef, 0.0f, -(1 - fabsf(s0->max_y)), 0.0f); break;
        default: break;
        }
    }
    // Draw first, then move: each translation adds to the matrix, so it is measured from the
    // symbol just drawn.
    for (size_t i = 0; i < n; i++) {
        const VectorSymbol *sym = symbol_at(i);
        if (sym)
            fn(sym);
        if (!sym) {
            advance(S);
        } else if (i + 1 == n) {
        } else if (u[i + 1] == ' ') {
            advance(G);
        } else if (const VectorSymbol *next = symbol_at(i + 1)) {
            switch (dir) {
            // Leaves exactly G between the facing edges when each outline spans its origin. With G
            // = 0.2, max_x = 0.5 and the next min_x = -0.4 the step is 1.1, so the next symbol
            // starts at 0.7, which is 0.2 past the edge at 0.5.
            case GLF_LEFT: GLF_CALL(glTranslatef, G + fabsf(sym->max_x) + fabsf(next->min_x), 0.0f, 0.0f); break;
            case GLF_RIGHT:
                // Mirrored for travel toward -x: the current left edge now faces the next right
                // edge.
                GLF_CALL(glTranslatef, -(G + fabsf(next->max_x) + fabsf(sym->min_x)), 0.0f, 0.0f);
                break;
            case GLF_DOWN:
                GLF_CALL(glTranslatef, 0.0f, -(G + fabsf(next->max_y) + fabsf(sym->min_y)), 0.0f);
                break;
            default:  // up, and direction 0 before the first glfInit
                GLF_CALL(glTranslatef, 0.0f, G + fabsf(next->min_y) + fabsf(sym->max_y), 0.0f);
                break;
            }
        }
    }
    GLF_CALL(glPopMatrix);
}

// Runs `draw` with `font` current for the one call.
template <typename Fn>
void with_font(int font, Fn draw)
{
    // The id is not checked here. One without a font simply draws nothing, because glf_font
    // returns null for it, and the earlier selection comes back afterwards.
    int saved = glf_current_font;
    glf_current_font = font;
    draw();
    glf_current_font = saved;
}

// On false the slot is left unset, so callers must test the result before using it.
bool switch_code(int what, unsigned char **slot)
{
    switch (what) {
    case GLF_CONSOLE_MESSAGES: *slot = &glf_params.console_messages; return true;
    case GLF_TEXTURING: *slot = &glf_params.texturing; return true;
    case GLF_CONTOURING: *slot = &glf_params.contouring; return true;
    case GLF_CONSOLE_CURSOR: *slot = &glf_params.console_cursor; return true;
    default: return false;
    }
}
}  // namespace

void glfSetSymbolSpace(float s) { glf_params.symbol_space = s; }
float glfGetSymbolSpace() { return glf_params.symbol_space; }
void glfSetSpaceSize(float s) { glf_params.space_size = s; }
float glfGetSpaceSize() { return glf_params.space_size; }
void glfSetSymbolDepth(float s) { glf_params.symbol_depth = s; }
float glfGetSymbolDepth() { return glf_params.symbol_depth; }
// In degrees, as passed to glRotatef. Only strings are turned by it; single symbols ignore it.
void glfSetRotateAngle(float angle) { glf_params.rotate_angle = angle; }
// Stored as 1 or 0, unlike the switches behind glfEnable, which hold 1 or 2.
void glfStringCentering(bool center) { glf_params.centering = center ? 1 : 0; }
bool glfGetStringCentering() { return glf_params.centering != 0; }
int glfGetStringDirection() { return glf_params.direction; }
int glfGetAnchorPoint() { return glf_params.anchor_point; }

void glfStringDirection(int direction)
{
    // Other values are ignored and the earlier direction stays, which keeps direction 0 out once a
    // valid one has been set.
    if (direction >= GLF_LEFT && direction <= GLF_DOWN)
        glf_params.direction = direction;
}

void glfSetAnchorPoint(int anchp)
{
    // Values outside 20..28 are dropped without a report; those inside fit the narrowing cast.
    if (anchp >= 20 && anchp <= 28)
        glf_params.anchor_point = static_cast<unsigned char>(anchp);
}

void glfSetContourColor(float r, float g, float b, float a)
{
    glf_params.contour_color[0] = r;
    glf_params.contour_color[1] = g;
    glf_params.contour_color[2] = b;
    glf_params.contour_color[3] = a;
}

void glfEnable(int what)
{
    unsigned char *slot;
    if (switch_code(what, &slot))
        *slot = 1;
}

void glfDisable(int what)
{
    unsigned char *slot;
    // Off is 2, not 0. An unknown code changes nothing.
    if (switch_code(what, &slot))
        *slot = 2;
}

bool glfIsEnabled(int what)
{
    unsigned char *slot;
    // The && keeps the slot from being read when the code is unknown, and such a code reports
    // false.
    return switch_code(what, &slot) && *slot == 1;
}

void glfDrawWiredSymbol(char s) { draw_symbol(wired, s); }
void glfDrawSolidSymbol(char s) { draw_symbol(solid, s); }
void glfDraw3DWiredSymbol(char s) { draw_symbol(wired3d, s); }
void glfDraw3DSolidSymbol(char s) { draw_symbol(solid3d, s); }
void glfDrawWiredString(const char *s) { walk(s, wired); }
void glfDrawSolidString(const char *s) { walk(s, solid); }
void glfDraw3DWiredString(const char *s) { walk(s, wired3d); }
void glfDraw3DSolidString(const char *s) { walk(s, solid3d); }
// The F variants run the plain function under with_font, so a change to the plain one reaches
// both.
void glfDrawWiredSymbolF(int font, char s) { with_font(font, [s] { glfDrawWiredSymbol(s); }); }
void glfDrawSolidSymbolF(int font, char s) { with_font(font, [s] { glfDrawSolidSymbol(s); }); }
void glfDraw3DWiredSymbolF(int font, char s) { with_font(font, [s] { glfDraw3DWiredSymbol(s); }); }
void glfDraw3DSolidSymbolF(int font, char s) { with_font(font, [s] { glfDraw3DSolidSymbol(s); }); }
void glfDrawWiredStringF(int font, const char *s) { with_font(font, [s] { glfDrawWiredString(s); }); }
void glfDrawSolidStringF(int font, const char *s) { with_font(font, [s] { glfDrawSolidString(s); }); }
void glfDraw3DWiredStringF(int font, const char *s) { with_font(font, [s] { glfDraw3DWiredString(s); }); }
void glfDraw3DSolidStringF(int font, const char *s) { with_font(font, [s] { glfDraw3DSolidString(s); }); }

// Measures the string as one horizontal line; direction, centering and rotation play no part. With
// no such font or a null string the outputs are left untouched.
void glfGetStringBoundsF(int font, const char *s, float *minx, float *miny, float *maxx, float *maxy)
{
    const VectorFont *f = glf_font(font);
    if (!f || !s)
        return;
    const unsigned char *u = reinterpret_cast<const unsigned char *>(s);
    const VectorSymbol *first = f->symbols[u[0]];
    float x0 = first ? first->min_x : 0;
    // Starting extremes that a symbol's bounds are expected to replace. A string of blanks alone
    // keeps them and reports miny 10 and maxy -10.
    float L = 0, top = -10, bottom = 10;
    for (; *u; u++) {
        const VectorSymbol *sym = *u == ' ' ? nullptr : f->symbols[*u];
        if (sym) {
            // Adds the gap after the last symbol too: two symbols 1.0 wide with gap 0.2 and x0 =
            // -0.5 give L = 2.4 and a maxx of 1.9.
            L += (sym->max_x - sym->min_x) + glf_params.symbol_space;
            if (sym->max_y > top)
                top = sym->max_y;
            if (sym->min_y < bottom)
                bottom = sym->min_y;
        } else {
            L += glf_params.space_size;
        }
    }
    // Outputs are written in pairs, so passing only one pointer of a pair yields neither value.
    if (minx && miny) {
        *minx = x0;
        *miny = bottom;
    }
    if (maxx && maxy) {
        *maxx = x0 + L;
        *maxy = top;
    }
}

void glfGetStringBounds(const char *s, float *minx, float *miny, float *maxx, float *maxy)
{
    glfGetStringBoundsF(glf_current_font, s, minx, miny, maxx, maxy);
}
