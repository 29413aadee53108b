// Vector symbols and strings: wired, solid, 3D wired and 3D solid styles, the
// string walker, string bounds, and the drawing parameters and switches.
#include <math.h>

#include "glf/glf_gl.h"
#include "glf/glf_internal.h"

const GlfParams glf_initial_params = {0.2f, 2.0f, 0.2f, 0.0f, 0, 0, 24, {0, 0, 0, 0}, 2, 2, 2, 2};
GlfParams glf_params = glf_initial_params;

namespace {
typedef void (*SymbolFn)(const VectorSymbol *);

const VectorSymbol *current_symbol(unsigned char code)
{
    const VectorFont *font = glfFont(glf_current_font);
    return font ? font->symbols[code] : nullptr;
}

// The loader guarantees ascending contour ends closing at the last vertex
// and triangle indices below vertexCount.
template <typename VertexFn>
void each_contour(const VectorSymbol *sym, GLenum mode, VertexFn vertex)
{
    int start = 0;
    for (int k = 0; k < sym->contourCount; k++) {
        int end = sym->contourEnds[k];
        GLF_CALL(glBegin, mode);
        for (int i = start; i <= end; i++)
            vertex(sym->vertices[2 * i], sym->vertices[2 * i + 1]);
        GLF_CALL(glEnd);
        start = end + 1;
    }
}

void wired(const VectorSymbol *sym)
{
    each_contour(sym, GLF_GL_LINE_LOOP, [](float x, float y) { GLF_CALL(glVertex2f, x, y); });
}

void wired3d(const VectorSymbol *sym)
{
    float d = glf_params.symbolDepth;
    each_contour(sym, GLF_GL_LINE_LOOP, [](float x, float y) { GLF_CALL(glVertex3f, x, y, 1.0f); });
    each_contour(sym, GLF_GL_LINE_LOOP, [d](float x, float y) { GLF_CALL(glVertex3f, x, y, 1.0f + d); });
    GLF_CALL(glBegin, GLF_GL_LINES);
    for (int i = 0; i < sym->vertexCount; i++) {
        float x = sym->vertices[2 * i], y = sym->vertices[2 * i + 1];
        GLF_CALL(glVertex3f, x, y, 1.0f);
        GLF_CALL(glVertex3f, x, y, 1.0f + d);
    }
    GLF_CALL(glEnd);
}

void solid(const VectorSymbol *sym)
{
    bool tex = glf_params.texturing == 1;
    GLF_CALL(glBegin, GLF_GL_TRIANGLES);
    for (int i = 0; i < 3 * sym->triangleCount; i++) {
        const float *v = sym->vertices + 2 * sym->triangles[i];
        if (tex)
            GLF_CALL(glTexCoord2f, (v[0] + 1) * 0.5f, (v[1] + 1) * 0.5f);
        GLF_CALL(glVertex2f, v[0], v[1]);
    }
    GLF_CALL(glEnd);
    if (glf_params.contouring == 1) {
        GLfloat saved[4] = {0, 0, 0, 0};
        GLF_CALL(glGetFloatv, GLF_GL_CURRENT_COLOR, saved);
        const float *c = glf_params.contourColor;
        GLF_CALL(glColor4f, c[0], c[1], c[2], c[3]);
        wired(sym);
        GLF_CALL(glColor4fv, saved);
    }
}

void solid3d(const VectorSymbol *sym)
{
    float d = glf_params.symbolDepth;
    GLF_CALL(glBegin, GLF_GL_TRIANGLES);
    GLF_CALL(glNormal3f, 0.0f, 0.0f, 1.0f);
    for (int t = 0; t < sym->triangleCount; t++)
        for (int j = 2; j >= 0; j--) {
            const float *v = sym->vertices + 2 * sym->triangles[3 * t + j];
            GLF_CALL(glVertex3f, v[0], v[1], 1.0f + d);
        }
    GLF_CALL(glEnd);
    GLF_CALL(glBegin, GLF_GL_TRIANGLES);
    GLF_CALL(glNormal3f, 0.0f, 0.0f, -1.0f);
    for (int i = 0; i < 3 * sym->triangleCount; i++) {
        const float *v = sym->vertices + 2 * sym->triangles[i];
        GLF_CALL(glVertex3f, v[0], v[1], 1.0f);
    }
    GLF_CALL(glEnd);
    int start = 0;
    for (int k = 0; k < sym->contourCount; k++) {
        int end = sym->contourEnds[k];
        GLF_CALL(glBegin, GLF_GL_QUAD_STRIP);
        for (int i = start; i <= end; i++) {
            float x = sym->vertices[2 * i], y = sym->vertices[2 * i + 1];
            GLF_CALL(glNormal3f, x, y, 0.0f);
            GLF_CALL(glVertex3f, x, y, 1.0f);
            GLF_CALL(glVertex3f, x, y, 1.0f + d);
        }
        float x0 = sym->vertices[2 * start], y0 = sym->vertices[2 * start + 1];
        GLF_CALL(glVertex3f, x0, y0, 1.0f);
        GLF_CALL(glVertex3f, x0, y0, 1.0f + d);
        GLF_CALL(glEnd);
        start = end + 1;
    }
    if (glf_params.contouring == 1) {
        // Room beyond the one value: some recorders and drivers write more.
        GLboolean lighting[8] = {GL_FALSE};
        GLF_CALL(glGetBooleanv, GLF_GL_LIGHTING, lighting);
        GLF_CALL(glDisable, GLF_GL_LIGHTING);
        GLfloat saved[4] = {0, 0, 0, 0};
        GLF_CALL(glGetFloatv, GLF_GL_CURRENT_COLOR, saved);
        const float *c = glf_params.contourColor;
        GLF_CALL(glColor4f, c[0], c[1], c[2], c[3]);
        wired3d(sym);
        GLF_CALL(glColor4fv, saved);
        if (lighting[0] != GL_FALSE)
            GLF_CALL(glEnable, GLF_GL_LIGHTING);
    }
}

void draw_symbol(SymbolFn fn, char s)
{
    const VectorSymbol *sym = current_symbol(static_cast<unsigned char>(s));
    if (sym)
        fn(sym);
}

// Translation by `amount` along the string direction; direction 0 moves nowhere.
void advance(float amount)
{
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

void walk(const char *s, SymbolFn fn)
{
    if (!s || !*s || !glfFont(glf_current_font))
        return;
    const unsigned char *u = reinterpret_cast<const unsigned char *>(s);
    size_t n = strlen(s);
    float G = glf_params.symbolSpace, S = glf_params.spaceSize;
    int dir = glf_params.direction;
    auto symbol_at = [&](size_t i) -> const VectorSymbol * {
        return u[i] == ' ' ? nullptr : current_symbol(u[i]);
    };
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
                    w = G + fabsf(next->minX) + fabsf(sym->maxX);
                else if (dir == GLF_UP || dir == GLF_DOWN)
                    w = G + fabsf(sym->minY) + fabsf(sym->maxY);
                L += sign * w;
            }
        }
    }
    GLF_CALL(glPushMatrix);
    if (glf_params.rotateAngle != 0)
        GLF_CALL(glRotatef, glf_params.rotateAngle, 0.0f, 0.0f, 1.0f);
    if (glf_params.centering) {
        switch (dir) {
        case GLF_LEFT: GLF_CALL(glTranslatef, -0.5f * L, 0.0f, 0.0f); break;
        case GLF_RIGHT: GLF_CALL(glTranslatef, 0.5f * L, 0.0f, 0.0f); break;
        case GLF_UP: GLF_CALL(glTranslatef, 0.0f, 0.5f * L, 0.0f); break;
        case GLF_DOWN: GLF_CALL(glTranslatef, 0.0f, -0.5f * L, 0.0f); break;
        default: break;
        }
    } else if (const VectorSymbol *s0 = symbol_at(0)) {
        switch (dir) {
        case GLF_LEFT: GLF_CALL(glTranslatef, -(1 - fabsf(s0->minX)), 0.0f, 0.0f); break;
        case GLF_RIGHT: GLF_CALL(glTranslatef, 1 - fabsf(s0->maxX), 0.0f, 0.0f); break;
        case GLF_UP: GLF_CALL(glTranslatef, 0.0f, 1 - fabsf(s0->minY), 0.0f); break;
        case GLF_DOWN: GLF_CALL(glTranslatef, 0.0f, -(1 - fabsf(s0->maxY)), 0.0f); break;
        default: break;
        }
    }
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
            case GLF_LEFT: GLF_CALL(glTranslatef, G + fabsf(sym->maxX) + fabsf(next->minX), 0.0f, 0.0f); break;
            case GLF_RIGHT:
                GLF_CALL(glTranslatef, -(G + fabsf(next->maxX) + fabsf(sym->minX)), 0.0f, 0.0f);
                break;
            case GLF_DOWN:
                GLF_CALL(glTranslatef, 0.0f, -(G + fabsf(next->maxY) + fabsf(sym->minY)), 0.0f);
                break;
            default:  // up, and direction 0 before the first glfInit
                GLF_CALL(glTranslatef, 0.0f, G + fabsf(next->minY) + fabsf(sym->maxY), 0.0f);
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
    int saved = glf_current_font;
    glf_current_font = font;
    draw();
    glf_current_font = saved;
}

bool switch_code(int what, unsigned char **slot)
{
    switch (what) {
    case GLF_CONSOLE_MESSAGES: *slot = &glf_params.consoleMessages; return true;
    case GLF_TEXTURING: *slot = &glf_params.texturing; return true;
    case GLF_CONTOURING: *slot = &glf_params.contouring; return true;
    case GLF_CONSOLE_CURSOR: *slot = &glf_params.consoleCursor; return true;
    default: return false;
    }
}
}  // namespace

void glfSetSymbolSpace(float s) { glf_params.symbolSpace = s; }
float glfGetSymbolSpace() { return glf_params.symbolSpace; }
void glfSetSpaceSize(float s) { glf_params.spaceSize = s; }
float glfGetSpaceSize() { return glf_params.spaceSize; }
void glfSetSymbolDepth(float s) { glf_params.symbolDepth = s; }
float glfGetSymbolDepth() { return glf_params.symbolDepth; }
void glfSetRotateAngle(float angle) { glf_params.rotateAngle = angle; }
void glfStringCentering(bool center) { glf_params.centering = center ? 1 : 0; }
bool glfGetStringCentering() { return glf_params.centering != 0; }
int glfGetStringDirection() { return glf_params.direction; }
int glfGetAnchorPoint() { return glf_params.anchorPoint; }

void glfStringDirection(int direction)
{
    if (direction >= GLF_LEFT && direction <= GLF_DOWN)
        glf_params.direction = direction;
}

void glfSetAnchorPoint(int anchp)
{
    if (anchp >= 20 && anchp <= 28)
        glf_params.anchorPoint = static_cast<unsigned char>(anchp);
}

void glfSetContourColor(float r, float g, float b, float a)
{
    glf_params.contourColor[0] = r;
    glf_params.contourColor[1] = g;
    glf_params.contourColor[2] = b;
    glf_params.contourColor[3] = a;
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
    if (switch_code(what, &slot))
        *slot = 2;
}

bool glfIsEnabled(int what)
{
    unsigned char *slot;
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
void glfDrawWiredSymbolF(int font, char s) { with_font(font, [s] { glfDrawWiredSymbol(s); }); }
void glfDrawSolidSymbolF(int font, char s) { with_font(font, [s] { glfDrawSolidSymbol(s); }); }
void glfDraw3DWiredSymbolF(int font, char s) { with_font(font, [s] { glfDraw3DWiredSymbol(s); }); }
void glfDraw3DSolidSymbolF(int font, char s) { with_font(font, [s] { glfDraw3DSolidSymbol(s); }); }
void glfDrawWiredStringF(int font, const char *s) { with_font(font, [s] { glfDrawWiredString(s); }); }
void glfDrawSolidStringF(int font, const char *s) { with_font(font, [s] { glfDrawSolidString(s); }); }
void glfDraw3DWiredStringF(int font, const char *s) { with_font(font, [s] { glfDraw3DWiredString(s); }); }
void glfDraw3DSolidStringF(int font, const char *s) { with_font(font, [s] { glfDraw3DSolidString(s); }); }

void glfGetStringBoundsF(int font, const char *s, float *minx, float *miny, float *maxx, float *maxy)
{
    const VectorFont *f = glfFont(font);
    if (!f || !s)
        return;
    const unsigned char *u = reinterpret_cast<const unsigned char *>(s);
    const VectorSymbol *first = f->symbols[u[0]];
    float x0 = first ? first->minX : 0;
    float L = 0, top = -10, bottom = 10;
    for (; *u; u++) {
        const VectorSymbol *sym = *u == ' ' ? nullptr : f->symbols[*u];
        if (sym) {
            L += (sym->maxX - sym->minX) + glf_params.symbolSpace;
            if (sym->maxY > top)
                top = sym->maxY;
            if (sym->minY < bottom)
                bottom = sym->minY;
        } else {
            L += glf_params.spaceSize;
        }
    }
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
