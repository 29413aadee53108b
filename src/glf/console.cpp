// The text console: a grid of cells with wrapping, scrolling and a blinking
// underscore cursor, drawn row by row in the solid style.
#include <stdlib.h>

#include "glf/glf_gl.h"
#include "glf/glf_internal.h"

namespace {
int width, height;
// Row by row, width * height bytes, with 0 for an empty cell. Null while there is no buffer, which
// the printing and drawing functions test first.
unsigned char *cells;
int cursor_x, cursor_y;
int console_font = 0;
int blink_rate = 10, blink_counter;
unsigned char cursor_visible = 1;

void new_line()
{
    cursor_x = 0;
    if (++cursor_y < height)
        return;
    // On the last row the text moves up by one and the top row is lost. The regions overlap, hence
    // memmove.
    memmove(cells, cells + width, static_cast<size_t>(width) * (height - 1));
    memset(cells + static_cast<size_t>(width) * (height - 1), 0, static_cast<size_t>(width));
    cursor_y = height - 1;
}

// Wraps as soon as a row is full, so cursor_x stays below width. At width 40, forty characters and
// a newline therefore leave an empty row. Codes other than 10 and 32 to 127 are dropped.
void put(unsigned char b)
{
    if (b >= 32 && b <= 127) {
        cells[static_cast<size_t>(cursor_y) * width + cursor_x] = b;
        if (++cursor_x == width)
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
    // The old buffer goes only once the new one exists, so a failed allocation keeps the old text.
    free(cells);
    cells = fresh;
    width = w;
    height = h;
    // The new buffer is uninitialised, and the old cursor may lie outside the new grid.
    glfConsoleClear();
}

int glfSetConsoleFont(int font)
{
    if (!glf_font(font))
        return -1;
    console_font = font;
    return 0;
}

void glfConsoleClear()
{
    if (!cells)
        return;
    memset(cells, 0, static_cast<size_t>(width) * height);
    cursor_x = cursor_y = 0;
}

// Reads n bytes without looking for a terminating zero, so s must hold that many. Zero or less
// prints nothing.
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

// Moves down 2 units after each row and does not restore the matrix, which ends 2 * height lower.
void glfConsoleDraw()
{
    if (!cells)
        return;
    char line[512];
    for (int r = 0; r < height; r++) {
        memcpy(line, cells + static_cast<size_t>(r) * width, static_cast<size_t>(width));
        line[width] = 0;
        if (glf_params.console_cursor == 1 && r == cursor_y) {
            // Counts draws, not time: at a rate of 10 the cursor switches on every 11th draw.
            if (--blink_counter < 0) {
                blink_counter = blink_rate;
                cursor_visible = cursor_visible == 1 ? 2 : 1;
            }
            if (cursor_visible == 1) {
                // Cells left of the cursor are filled, so the first zero is the cursor's column.
                void *zero = memchr(line, 0, static_cast<size_t>(width));
                if (zero) {
                    char *at = static_cast<char *>(zero);
                    at[0] = '_';
                    at[1] = 0;
                }
            }
        }
        glfDrawSolidStringF(console_font, line);
        GLF_CALL(glTranslatef, 0.0f, -2.0f, 0.0f);
    }
}

void glfSetCursorBlinkRate(int rate)
{
    if (rate <= 0)
        return;
    blink_rate = rate;
    blink_counter = rate;
    cursor_visible = 1;
}

// The view borrows the cell buffer; resizing or releasing the console invalidates it.
GlfConsoleView glf_console_state()
{
    return GlfConsoleView{width, height, cells, cursor_x, cursor_y, blink_counter, cursor_visible == 1};
}

void glf_console_init()
{
    free(cells);
    cells = nullptr;
    glfSetConsoleParam(40, 20);
}

// Sizes and cursor keep their values; the null buffer is what turns the console off.
void glf_console_release()
{
    free(cells);
    cells = nullptr;
}

void glf_console_reset()
{
    glf_console_release();
    width = height = 0;
    cursor_x = cursor_y = 0;
    console_font = 0;
    blink_rate = 10;
    blink_counter = 0;
    cursor_visible = 1;
}
