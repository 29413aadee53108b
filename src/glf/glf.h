// The font library: vector fonts, bitmap fonts and the text console. One set
// of process-wide tables and parameters; callers use it from one thread, the
// one on which the drawing context is current.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#define GLF_MAX_FONTS 256

// Switch codes of glfEnable/glfDisable.
#define GLF_CONSOLE_MESSAGES 10
#define GLF_TEXTURING 11
#define GLF_CONTOURING 12
#define GLF_CONSOLE_CURSOR 30

#define GLF_LEFT 1
#define GLF_RIGHT 2
#define GLF_UP 3
#define GLF_DOWN 4

struct VectorSymbol {
    uint8_t vertex_count, triangle_count, contour_count;
    float *vertices;       // x, y pairs
    uint8_t *triangles;    // index triples
    uint8_t *contour_ends;  // last vertex of each contour
    float min_x, max_x, min_y, max_y;
};

struct VectorFont {
    char name[97];
    uint8_t symbol_count;
    VectorSymbol *symbols[256];
};

// Lifecycle.
void glfInit();
void glfClose();
// Back to the state the library is loaded in: every font released without GL
// calls, the parameters and the console as they start, not initialised.
void glf_reset();

// Vector fonts.
int glfLoadFont(FILE *stream);
// The same loader over bytes in memory; the stream form uses it through a
// reader that stops at the last record.
int glf_load_font_from_memory(const unsigned char *data, size_t size);
int glfUnloadFont();
int glfUnloadFontD(int id);
int glfSetCurrentFont(int id);
int glfGetCurrentFont();
const VectorFont *glf_font(int id);

// Parameters and switches.
void glfSetSymbolSpace(float s);
float glfGetSymbolSpace();
void glfSetSpaceSize(float s);
float glfGetSpaceSize();
void glfSetSymbolDepth(float s);
float glfGetSymbolDepth();
void glfSetRotateAngle(float angle);
void glfStringCentering(bool center);
bool glfGetStringCentering();
void glfStringDirection(int direction);
int glfGetStringDirection();
void glfSetAnchorPoint(int anchp);
int glfGetAnchorPoint();
void glfSetContourColor(float r, float g, float b, float a);
void glfEnable(int what);
void glfDisable(int what);
bool glfIsEnabled(int what);

// Vector drawing.
void glfDrawWiredSymbol(char s);
void glfDrawSolidSymbol(char s);
void glfDraw3DWiredSymbol(char s);
void glfDraw3DSolidSymbol(char s);
void glfDrawWiredString(const char *s);
void glfDrawSolidString(const char *s);
void glfDraw3DWiredString(const char *s);
void glfDraw3DSolidString(const char *s);
void glfDrawWiredSymbolF(int font, char s);
void glfDrawSolidSymbolF(int font, char s);
void glfDraw3DWiredSymbolF(int font, char s);
void glfDraw3DSolidSymbolF(int font, char s);
void glfDrawWiredStringF(int font, const char *s);
void glfDrawSolidStringF(int font, const char *s);
void glfDraw3DWiredStringF(int font, const char *s);
void glfDraw3DSolidStringF(int font, const char *s);
void glfGetStringBoundsF(int font, const char *s, float *minx, float *miny, float *maxx, float *maxy);
void glfGetStringBounds(const char *s, float *minx, float *miny, float *maxx, float *maxy);

// Bitmap fonts.
int glfLoadBFont(FILE *stream);
int glf_load_bfont_from_memory(const unsigned char *data, size_t size);
int glfUnloadBFont();
int glfUnloadBFontD(int id);
int glfSetCurrentBFont(int id);
int glfGetCurrentBFont();
int glfBeginBFont(int id);
void glfEndBFont();
void glfDrawBSymbol(char s);
void glfDrawBString(const char *s);
void glfDrawBMaskSymbol(char s);
void glfDrawBMaskString(const char *s);
void glfBitmapStringCentering(bool center);
bool glfBitmapGetStringCentering();
void glfSetBRotateAngle(float angle);

// The SGI image reader of the bitmap fonts. Decodes the image at `offset`
// of `data` into width * height RGBA pixels, row 0 first (free them).
// Returns false, with nothing allocated, when the header does not fit or the
// image is larger than GLF_MAX_IMAGE_PIXELS.
#define GLF_MAX_IMAGE_PIXELS (4096u * 4096u)
bool glf_read_sgi_image(const unsigned char *data, size_t size, size_t offset, unsigned char **pixels,
                     unsigned *width, unsigned *height);

// The text console.
void glfSetConsoleParam(int width, int height);
int glfSetConsoleFont(int font);
void glfConsoleClear();
void glfPrint(const char *s, int n);
void glfPrintString(const char *s);
void glfPrintChar(char ch);
void glfConsoleDraw();
void glfSetCursorBlinkRate(int rate);

// Console state for tests and diagnostics.
struct GlfConsoleView {
    int width, height;
    const unsigned char *cells;  // null when the console has no buffer
    int cursor_x, cursor_y;
    int blink_counter;
    bool cursor_visible;
};
GlfConsoleView glf_console_state();

// The largest console: a row must fit the 512-byte line buffer with its
// terminating zero and the cursor; the cell count is capped as well.
#define GLF_CONSOLE_MAX_WIDTH 511
#define GLF_CONSOLE_MAX_CELLS (1 << 20)
