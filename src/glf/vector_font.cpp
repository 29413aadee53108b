// Vector font table, loading, unloading, selection and the library lifecycle.
#include <stdlib.h>

#include "glf/glf_internal.h"
#include "log/log.h"

// The index is the font id and null marks a free slot. The table owns its fonts, which free_font
// releases.
VectorFont *glf_fonts[GLF_MAX_FONTS];
// Becomes -1 when nothing is selected, after glfInit or after the current font is unloaded;
// glf_font turns that into null.
int glf_current_font = 0;

namespace {
// Counts nested glfInit calls, so only the first one sets up and only the matching last glfClose
// tears down.
int init_count;

bool read_stream(GlfSource *self, void *dst, size_t n)
{
    return n == 0 || fread(dst, 1, n, self->stream) == n;
}

bool read_memory(GlfSource *self, void *dst, size_t n)
{
    // Comparing by subtraction avoids a wrapping sum. A failed read leaves the offset where it
    // was.
    if (self->offset > self->size || self->size - self->offset < n)
        return false;
    if (n)
        memcpy(dst, self->data + self->offset, n);
    self->offset += n;
    return true;
}

void message(const char *text)
{
    // glfInit turns this switch off, so load errors stay silent until
    // glfEnable(GLF_CONSOLE_MESSAGES); the return value is the only other sign.
    if (glf_params.console_messages == 1) {
        log_write(LOG_OUT, LOG_FLUSH, text);
    }
}

void free_symbol(VectorSymbol *sym)
{
    if (!sym)
        return;
    // Also used on half-built symbols: an array whose allocation failed is null, which free
    // ignores.
    free(sym->vertices);
    free(sym->triangles);
    free(sym->contour_ends);
    free(sym);
}

void free_font(VectorFont *font)
{
    for (VectorSymbol *sym : font->symbols)
        free_symbol(sym);
    free(font);
}

// Contour ends strictly ascending and closing at the last vertex, triangle
// indices inside the vertex array: drawing relies on both.
bool well_formed(const VectorSymbol *sym)
{
    if (sym->vertex_count == 0)
        return sym->contour_count == 0 && sym->triangle_count == 0;
    // With 8 vertices the last end must be 7: ends 3, 7 pass, while 3, 6 fail here and 7, 7 fail
    // the ascending test below. Together the two tests keep every contour nonempty and inside the
    // array.
    if (sym->contour_count == 0 || sym->contour_ends[sym->contour_count - 1] != sym->vertex_count - 1)
        return false;
    for (int k = 1; k < sym->contour_count; k++)
        if (sym->contour_ends[k] <= sym->contour_ends[k - 1])
            return false;
    for (int i = 0; i < 3 * sym->triangle_count; i++)
        if (sym->triangles[i] >= sym->vertex_count)
            return false;
    return true;
}

// Reads one symbol record into `font`; returns false with nothing kept.
bool read_symbol(GlfSource *src, VectorFont *font)
{
    // Four bytes: character code, vertex count, triangle count and contour count.
    unsigned char head[4];
    if (!src->read(src, head, 4)) {
        message("Error reading font file: unexpected end of file\n");
        return false;
    }
    unsigned code = head[0];
    // A repeated code fails the load; storing it would overwrite, and leak, the symbol already
    // there.
    if (font->symbols[code]) {
        message("Error reading font file: encountered symbols in font\n");
        return false;
    }
    VectorSymbol *sym = static_cast<VectorSymbol *>(calloc(1, sizeof(VectorSymbol)));
    if (!sym)
        return false;
    sym->vertex_count = head[1];
    sym->triangle_count = head[2];
    sym->contour_count = head[3];
    // Inverted extremes, so the first vertex with coordinates inside -10..10 replaces all four.
    sym->min_x = 10;
    sym->max_x = -10;
    sym->min_y = 10;
    sym->max_y = -10;
    // calloc(0) may return null; one spare element keeps the arrays non-null.
    sym->vertices = static_cast<float *>(malloc(sizeof(float) * 2 * (sym->vertex_count + 1u)));
    sym->triangles = static_cast<uint8_t *>(malloc(3u * sym->triangle_count + 1u));
    sym->contour_ends = static_cast<uint8_t *>(malloc(sym->contour_count + 1u));
    // Sized for the largest count one byte can hold, 255 vertices of two 4-byte values, so the
    // read below cannot overrun it.
    unsigned char raw[8 * 255];
    // The && chain tests the allocations before reading into them, then takes the three blocks in
    // file order and stops at the first failure.
    bool ok = sym->vertices && sym->triangles && sym->contour_ends &&
              src->read(src, raw, 8u * sym->vertex_count) &&
              src->read(src, sym->triangles, 3u * sym->triangle_count) &&
              src->read(src, sym->contour_ends, sym->contour_count);
    if (!ok) {
        message("Error reading font file: unexpected end of file\n");
        free_symbol(sym);
        return false;
    }
    for (int i = 0; i < sym->vertex_count; i++) {
        float x = glf_le_float(raw + 8 * i), y = glf_le_float(raw + 8 * i + 4);
        sym->vertices[2 * i] = x;
        sym->vertices[2 * i + 1] = y;
        if (x < sym->min_x)
            sym->min_x = x;
        if (x > sym->max_x)
            sym->max_x = x;
        if (y < sym->min_y)
            sym->min_y = y;
        if (y > sym->max_y)
            sym->max_y = y;
    }
    // Must pass before the symbol is stored, because the drawing code indexes with these values
    // unchecked.
    if (!well_formed(sym)) {
        message("Error reading font file: malformed symbol in font\n");
        free_symbol(sym);
        return false;
    }
    font->symbols[code] = sym;
    return true;
}

// Takes the lowest free slot and returns it as the id, or -1. The font enters the table and
// becomes current only once it is complete, so a failed load leaves the table and the selection as
// they were. A full table is noticed before anything is read.
int load(GlfSource *src)
{
    int id = 0;
    while (id < GLF_MAX_FONTS && glf_fonts[id])
        id++;
    if (id == GLF_MAX_FONTS)
        return -1;
    VectorFont *font = static_cast<VectorFont *>(calloc(1, sizeof(VectorFont)));
    if (!font)
        return -1;
    unsigned char header[128];
    if (!src->read(src, header, 3) || memcmp(header, "GLF", 3) != 0) {
        message("Error reading font file: incorrect file format\n");
        free_font(font);
        return -1;
    }
    // The header is 128 bytes: 3 of signature, 96 of name, the symbol count at 99, and the rest is
    // skipped.
    if (!src->read(src, header + 3, 125)) {
        message("Error reading font file: unexpected end of file\n");
        free_font(font);
        return -1;
    }
    memcpy(font->name, header + 3, 96);
    // The stored name may fill all 96 bytes, so the terminator is added here.
    font->name[96] = 0;
    font->symbol_count = header[99];
    for (int i = 0; i < font->symbol_count; i++) {
        // One bad symbol discards the whole font, including the symbols read before it.
        if (!read_symbol(src, font)) {
            free_font(font);
            return -1;
        }
    }
    glf_fonts[id] = font;
    glf_current_font = id;
    return id;
}
}  // namespace

GlfSource glf_stream_source(FILE *f)
{
    GlfSource s{};
    s.read = read_stream;
    s.stream = f;
    return s;
}

GlfSource glf_memory_source(const unsigned char *data, size_t size)
{
    GlfSource s{};
    // The bytes are borrowed, not copied, and must stay valid while the source is read.
    s.read = read_memory;
    s.data = data;
    s.size = data ? size : 0;
    return s;
}

int glfLoadFont(FILE *stream)
{
    if (!stream)
        return -1;
    // The stream is not closed here; that remains the caller's task.
    GlfSource src = glf_stream_source(stream);
    return load(&src);
}

int glf_load_font_from_memory(const unsigned char *data, size_t size)
{
    GlfSource src = glf_memory_source(data, size);
    return load(&src);
}

int glfUnloadFontD(int id)
{
    if (id < 0 || id >= GLF_MAX_FONTS || !glf_fonts[id])
        return -1;
    free_font(glf_fonts[id]);
    glf_fonts[id] = nullptr;
    // No other font is picked instead, so drawing does nothing until one is loaded or selected.
    if (id == glf_current_font)
        glf_current_font = -1;
    return 0;
}

int glfUnloadFont()
{
    return glf_current_font < 0 ? -1 : glfUnloadFontD(glf_current_font);
}

int glfSetCurrentFont(int id)
{
    if (id < 0 || id >= GLF_MAX_FONTS || !glf_fonts[id])
        return -1;
    glf_current_font = id;
    return 0;
}

int glfGetCurrentFont()
{
    return glf_current_font;
}

const VectorFont *glf_font(int id)
{
    // The range check that drawing relies on: -1 and other bad ids give null instead of a read
    // outside the table.
    return id >= 0 && id < GLF_MAX_FONTS ? glf_fonts[id] : nullptr;
}

// Drops everything at once whatever the init count says, and sets the selection to 0, where
// glfInit uses -1.
void glf_reset()
{
    for (VectorFont *&font : glf_fonts) {
        if (font)
            free_font(font);
        font = nullptr;
    }
    glf_current_font = 0;
    init_count = 0;
    glf_bitmap_reset();
    glf_console_reset();
    glf_params = glf_initial_params;
}

void glfInit()
{
    // Later calls only raise the count and leave fonts and parameters alone.
    if (++init_count != 1)
        return;
    // Fonts still in the tables here were never loaded through an initialised
    // library (or survived it); release rather than leak them.
    for (int i = 0; i < GLF_MAX_FONTS; i++)
        if (glf_fonts[i]) {
            free_font(glf_fonts[i]);
            glf_fonts[i] = nullptr;
        }
    glf_reset_bitmap_fonts();
    glf_current_font = -1;
    // Only the parameters listed from here on are assigned; symbol spacing, space size, depth and
    // rotation are not among them.
    glf_params.console_messages = 2;
    glf_params.texturing = 2;
    glf_params.contouring = 2;
    for (float &c : glf_params.contour_color)
        c = 0;
    glf_params.anchor_point = 24;
    glf_console_init();
    glf_params.console_cursor = 1;
    glfSetCursorBlinkRate(10);
    glf_params.centering = 0;
    glfBitmapStringCentering(false);
    glf_params.direction = GLF_LEFT;
}

void glfClose()
{
    // A surplus close is ignored, so the count cannot go negative and upset the next glfInit.
    if (init_count == 0)
        return;
    if (--init_count != 0)
        return;
    glf_console_release();
    for (int i = 0; i < GLF_MAX_FONTS; i++)
        glfUnloadFontD(i);
    glf_unload_all_bitmap_fonts();
}
