// The text console: a grid of cells with wrapping, scrolling and a blinking
// underscore cursor, drawn row by row in the solid style.
#include <stdlib.h>

#include "glf/glf_gl.h"
#include "glf/glf_internal.h"

namespace {
int width, height;
unsigned char *cells;
int cursorX, cursorY;
int consoleFont = 0;
int blinkRate = 10, blinkCounter;
unsigned char cursorVisible = 1;

void new_line()
{
    cursorX = 0;
    if (++cursorY < height)
        return;
    memmove(cells, cells + width, static_cast<size_t>(width) * (height - 1));
    memset(cells + static_cast<size_t>(width) * (height - 1), 0, static_cast<size_t>(width));
    cursorY = height - 1;
}

void put(unsigned char b)
{
    if (b >= 32 && b <= 127) {
        cells[static_cast<size_t>(cursorY) * width + cursorX] = b;
        if (++cursorX == width)
            new_line();
    } else if (b == 10) {
        new_line();
    }
}
}  // namespace

// Sizes that the line buffer or the cell count cannot hold are refused and
// the console stays as it was.
void glfSetConsoleParam(int w, int h)
{
    if (w < 1 || h < 1 || w > GLF_CONSOLE_MAX_WIDTH || static_cast<long>(w) * h > GLF_CONSOLE_MAX_CELLS)
        return;
    unsigned char *fresh = static_cast<unsigned char *>(malloc(static_cast<size_t>(w) * h));
    if (!fresh)
        return;
    free(cells);
    cells = fresh;
    width = w;
    height = h;
    glfConsoleClear();
}

int glfSetConsoleFont(int font)
{
    if (!glfFont(font))
        return -1;
    consoleFont = font;
    return 0;
}

void glfConsoleClear()
{
    if (!cells)
        return;
    memset(cells, 0, static_cast<size_t>(width) * height);
    cursorX = cursorY = 0;
}

void glfPrint(const char *s, int n)
{
    if (!cells || !s)
        return;
    for (int i = 0; i < n; i++)
        put(static_cast<unsigned char>(s[i]));
}

void glfPrintString(const char *s)
{
    if (!cells || !s)
        return;
    for (; *s; s++)
        put(static_cast<unsigned char>(*s));
}

void glfPrintChar(char ch)
{
    if (cells)
        put(static_cast<unsigned char>(ch));
}

void glfConsoleDraw()
{
    if (!cells)
        return;
    char line[512];
    for (int r = 0; r < height; r++) {
        memcpy(line, cells + static_cast<size_t>(r) * width, static_cast<size_t>(width));
        line[width] = 0;
        if (glf_params.consoleCursor == 1 && r == cursorY) {
            if (--blinkCounter < 0) {
                blinkCounter = blinkRate;
                cursorVisible = cursorVisible == 1 ? 2 : 1;
            }
            if (cursorVisible == 1) {
                void *zero = memchr(line, 0, static_cast<size_t>(width));
                if (zero) {
                    char *at = static_cast<char *>(zero);
                    at[0] = '_';
                    at[1] = 0;
                }
            }
        }
        glfDrawSolidStringF(consoleFont, line);
        GLF_CALL(glTranslatef, 0.0f, -2.0f, 0.0f);
    }
}

void glfSetCursorBlinkRate(int rate)
{
    if (rate <= 0)
        return;
    blinkRate = rate;
    blinkCounter = rate;
    cursorVisible = 1;
}

GlfConsoleView glfConsoleState()
{
    return GlfConsoleView{width, height, cells, cursorX, cursorY, blinkCounter, cursorVisible == 1};
}

void glf_console_init()
{
    free(cells);
    cells = nullptr;
    glfSetConsoleParam(40, 20);
}

void glf_console_release()
{
    free(cells);
    cells = nullptr;
}

void glf_console_reset()
{
    glf_console_release();
    width = height = 0;
    cursorX = cursorY = 0;
    consoleFont = 0;
    blinkRate = 10;
    blinkCounter = 0;
    cursorVisible = 1;
}
