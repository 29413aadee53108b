// Bitmap fonts: the glyph atlas as two textures (glyphs and mask) and 256
// display lists per font; plain and masked drawing.
#include <stdlib.h>

#include "glf/glf_gl.h"
#include "glf/glf_internal.h"

namespace {
// One slot of the font table; its index is the font id. The slot owns widths, 256 floats on the
// heap, along with its two textures and its 256 display lists.
struct BitmapFont {
    unsigned char in_use;
    GLuint glyph_texture, mask_texture, list_base;
    float *widths;
};

BitmapFont bfonts[GLF_MAX_FONTS];
// Index of the font that the drawing functions use, or -1 for none. A successful load changes it
// too.
int current_bfont = -1;
unsigned char bitmap_centering;
float bitmap_rotate_angle;
unsigned char texture_2d_was_on;

// The magic and what follows it take 99 bytes, then come 256 rectangles of four floats: 99 + 256 *
// 16 = 4195.
const size_t kImageStart = 4195;
// A font file is read whole; a larger stream is not a font.
const size_t kMaxFileSize = size_t(1) << 30;

// Null when no loaded font is selected; the drawing functions then do nothing.
BitmapFont *current()
{
    if (current_bfont < 0 || current_bfont >= GLF_MAX_FONTS || !bfonts[current_bfont].in_use)
        return nullptr;
    return &bfonts[current_bfont];
}

// Leaves the texture bound. The internal format 3 asks GL for three colour components, so the
// alpha of the pixels is not kept.
void upload(GLuint name, unsigned width, unsigned height, const unsigned char *pixels)
{
    GLF_CALL(glBindTexture, GL_TEXTURE_2D, name);
    GLF_CALL(glTexImage2D, GL_TEXTURE_2D, 0, 3, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
             GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The default minifying filter needs mipmaps; with level 0 alone the texture would be
    // incomplete and not be applied.
    GLF_CALL(glTexParameterf, GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_LINEAR));
    GLF_CALL(glTexParameterf, GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_LINEAR));
}

// Decodes everything in memory first, then makes the GL objects, and fills a slot last. A failure
// at an earlier step returns -1 and leaves the font table and the current font as they were.
int load(const unsigned char *data, size_t size)
{
    if (size < 3 || memcmp(data, "BMF", 3) != 0)
        return -1;
    // This one check covers the whole rectangle table: its last float ends at 99 + 16 * 255 + 16 =
    // 4195.
    if (size < kImageStart)
        return -1;
    float *widths = static_cast<float *>(malloc(256 * sizeof(float)));
    if (!widths)
        return -1;
    float rect[256][4];
    // A rectangle holds u, v, width and height in texture coordinates; the width also serves as
    // the glyph's width when drawn.
    for (int i = 0; i < 256; i++) {
        for (int j = 0; j < 4; j++)
            rect[i][j] = glf_le_float(data + 99 + 16 * i + 4 * j);
        widths[i] = rect[i][2];
    }
    unsigned char *pixels;
    unsigned X, Y;
    if (!glf_read_sgi_image(data, size, kImageStart, &pixels, &X, &Y)) {
        free(widths);
        return -1;
    }
    size_t count = static_cast<size_t>(X) * Y;
    // The extra byte keeps the request above zero for an image without pixels, where malloc may
    // return null.
    unsigned char *mask = static_cast<unsigned char *>(malloc(count * 4 + 1));
    if (!mask) {
        free(pixels);
        free(widths);
        return -1;
    }
    for (size_t i = 0; i < count; i++) {
        const unsigned char *p = pixels + 4 * i;
        // Black pixels become white in the mask and the others black, so multiplying by the mask
        // keeps the background and blackens the glyph's shape.
        unsigned char v = (p[0] == 0 && p[1] == 0 && p[2] == 0) ? 255 : 0;
        mask[4 * i] = mask[4 * i + 1] = mask[4 * i + 2] = v;
        mask[4 * i + 3] = 0;
    }
    int id = 0;
    // With a full table id ends at GLF_MAX_FONTS: no names are made, list_base stays 0 and the
    // cleanup below returns -1.
    while (id < GLF_MAX_FONTS && bfonts[id].in_use)
        id++;
    // Room beyond the one name: some recorders and drivers write more.
    GLuint names[2][2] = {{0, 0}, {0, 0}};
    if (id < GLF_MAX_FONTS) {
        GLF_CALL(glGenTextures, 1, names[0]);
        GLF_CALL(glGenTextures, 1, names[1]);
    }
    GLuint list_base = 0;
    if (names[0][0] && names[1][0]) {
        // The rows have no padding between them. The setting is still 1 after the load.
        GLF_CALL(glPixelStorei, GL_UNPACK_ALIGNMENT, 1);
        upload(names[0][0], X, Y, pixels);
        upload(names[1][0], X, Y, mask);
        list_base = disp__glGenLists ? disp__glGenLists(256) : 0;
    }
    free(pixels);
    free(mask);
    // Without a current context GL hands out no names: lists from 0 would be
    // the caller's own, drawn and later deleted as the font's.
    if (!list_base) {
        for (GLuint *name : names)
            if (name[0])
                GLF_CALL(glDeleteTextures, 1, name);
        free(widths);
        return -1;
    }
    BitmapFont &f = bfonts[id];
    f.in_use = 1;
    current_bfont = id;
    f.widths = widths;
    f.glyph_texture = names[0][0];
    f.mask_texture = names[1][0];
    f.list_base = list_base;
    for (int i = 0; i < 256; i++) {
        float u = rect[i][0], v = rect[i][1], w = rect[i][2], h = rect[i][3];
        // GL_COMPILE records the glyph without drawing it. The list number is the base plus the
        // character code, which lets a string's bytes select lists directly.
        GLF_CALL(glNewList, f.list_base + i, GL_COMPILE);
        GLF_CALL(glBegin, GL_QUADS);
        GLF_CALL(glTexCoord2f, u, v);
        GLF_CALL(glVertex2f, 0.0f, 0.0f);
        GLF_CALL(glTexCoord2f, u + w, v);
        GLF_CALL(glVertex2f, w, 0.0f);
        GLF_CALL(glTexCoord2f, u + w, v + h);
        GLF_CALL(glVertex2f, w, h);
        GLF_CALL(glTexCoord2f, u, v + h);
        GLF_CALL(glVertex2f, 0.0f, h);
        GLF_CALL(glEnd);
        // This move is part of the list and outlives it, so consecutive lists lay the glyphs out
        // from left to right. call_lists adds the same 0.001 when it measures a string.
        GLF_CALL(glTranslatef, w + 0.001f, 0.0f, 0.0f);
        GLF_CALL(glEndList);
    }
    return id;
}

// Needs glListBase set to the font's first list beforehand, since the string's bytes are passed to
// GL as offsets from it.
void call_lists(const BitmapFont *f, const char *s)
{
    size_t n = strlen(s);
    // Three glyphs of width 0.05 measure 3 * 0.051 = 0.153, and centring shifts the start left by
    // 0.0765.
    float L = 0;
    for (size_t i = 0; i < n; i++)
        L += f->widths[static_cast<unsigned char>(s[i])] + 0.001f;
    // Centred text leaves the matrix as it was; text that is not centred leaves it moved past the
    // last glyph.
    if (bitmap_centering == 1) {
        GLF_CALL(glPushMatrix);
        GLF_CALL(glTranslatef, -0.5f * L, 0.0f, 0.0f);
    }
    GLF_CALL(glCallLists, static_cast<GLsizei>(n), GL_UNSIGNED_BYTE, s);
    if (bitmap_centering == 1)
        GLF_CALL(glPopMatrix);
}

// The matrix is pushed so that the glyph pass starts where the mask pass did. White keeps the
// current colour from tinting the mask, and the blend function multiplies the background by it.
// Blending itself is not switched on here, so the caller must have done that.
void mask_pass_begin(const BitmapFont *f)
{
    GLF_CALL(glPushMatrix);
    GLF_CALL(glPushAttrib, GL_CURRENT_BIT);
    GLF_CALL(glColor3ub, 255, 255, 255);
    GLF_CALL(glBlendFunc, GL_DST_COLOR, GL_ZERO);
    GLF_CALL(glBindTexture, GL_TEXTURE_2D, f->mask_texture);
}

// Prepares the second pass, which adds the glyphs onto the areas the mask blackened. The glyph
// texture and the additive blend function stay set afterwards.
void mask_pass_end(const BitmapFont *f)
{
    GLF_CALL(glPopAttrib);
    GLF_CALL(glPopMatrix);
    GLF_CALL(glBindTexture, GL_TEXTURE_2D, f->glyph_texture);
    GLF_CALL(glBlendFunc, GL_ONE, GL_ONE);
}
}  // namespace

int glf_load_bfont_from_memory(const unsigned char *data, size_t size)
{
    return data ? load(data, size) : -1;
}

// The caller frees the result. The size is meaningful only when the result is not null.
unsigned char *glf_read_bfont_file(FILE *stream, size_t *size)
{
    if (!stream)
        return nullptr;
    unsigned char magic[3];
    // Checking the magic first avoids reading a whole stream of another kind.
    if (fread(magic, 1, 3, stream) != 3 || memcmp(magic, "BMF", 3) != 0)
        return nullptr;
    size_t cap = 1 << 16;
    *size = 3;
    unsigned char *data = static_cast<unsigned char *>(malloc(cap));
    if (!data)
        return nullptr;
    memcpy(data, magic, 3);
    for (;;) {
        // The buffer doubles from 64 KiB. A stream that fills 2^30 bytes is refused, so the
        // longest one accepted is a byte shorter.
        if (*size == cap) {
            if (cap >= kMaxFileSize) {
                free(data);
                return nullptr;
            }
            unsigned char *bigger = static_cast<unsigned char *>(realloc(data, cap * 2));
            if (!bigger) {
                free(data);
                return nullptr;
            }
            data = bigger;
            cap *= 2;
        }
        size_t got = fread(data + *size, 1, cap - *size, stream);
        *size += got;
        // A short read does not end the loop; a read of nothing does, be it the end of the stream
        // or an error.
        if (got == 0)
            break;
    }
    return data;
}

int glfLoadBFont(FILE *stream)
{
    size_t size = 0;
    unsigned char *data = glf_read_bfont_file(stream, &size);
    if (!data)
        return -1;
    int id = load(data, size);
    // GL has its own copy of the pixels and the font its own widths, so the file's bytes are no
    // longer needed.
    free(data);
    return id;
}

// Makes GL calls, so the context that owns the font's objects must be current. Returns -1 for an
// id out of range or an empty slot.
int glfUnloadBFontD(int id)
{
    if (id < 0 || id >= GLF_MAX_FONTS || !bfonts[id].in_use)
        return -1;
    BitmapFont &f = bfonts[id];
    f.in_use = 0;
    GLF_CALL(glDeleteTextures, 1, &f.glyph_texture);
    GLF_CALL(glDeleteTextures, 1, &f.mask_texture);
    GLF_CALL(glDeleteLists, f.list_base, 256);
    free(f.widths);
    f.widths = nullptr;
    // No other font takes over: drawing does nothing until one is selected or loaded.
    if (id == current_bfont)
        current_bfont = -1;
    return 0;
}

// Without a current font this passes on -1, which is refused.
int glfUnloadBFont()
{
    return glfUnloadBFontD(current_bfont);
}

int glfSetCurrentBFont(int id)
{
    if (id < 0 || id >= GLF_MAX_FONTS || !bfonts[id].in_use)
        return -1;
    current_bfont = id;
    return 0;
}

int glfGetCurrentBFont()
{
    return current_bfont;
}

// Also makes the font current. The earlier GL_TEXTURE_2D state goes into a single variable, so a
// second begin before the end overwrites it.
int glfBeginBFont(int id)
{
    if (glfSetCurrentBFont(id) != 0)
        return -1;
    GLboolean on[8] = {GL_FALSE};
    GLF_CALL(glGetBooleanv, GL_TEXTURE_2D, on);
    texture_2d_was_on = on[0] != GL_FALSE;
    GLF_CALL(glEnable, GL_TEXTURE_2D);
    GLF_CALL(glBindTexture, GL_TEXTURE_2D, bfonts[id].glyph_texture);
    return 0;
}

// Brings back the enable state alone; the texture binding stays as drawing left it.
void glfEndBFont()
{
    if (texture_2d_was_on)
        GLF_CALL(glEnable, GL_TEXTURE_2D);
    else
        GLF_CALL(glDisable, GL_TEXTURE_2D);
}

void glfDrawBSymbol(char s)
{
    // The cast keeps codes from 128 up positive: 0xE9 as a signed char would select the list 23
    // below the base.
    if (const BitmapFont *f = current())
        GLF_CALL(glCallList, f->list_base + static_cast<unsigned char>(s));
}

// Does not bind the glyph texture, which is the job of glfBeginBFont. The list base stays set to
// this font's.
void glfDrawBString(const char *s)
{
    const BitmapFont *f = current();
    if (!f || !s)
        return;
    GLF_CALL(glListBase, f->list_base);
    call_lists(f, s);
}

void glfDrawBMaskSymbol(char s)
{
    const BitmapFont *f = current();
    if (!f)
        return;
    GLuint list = f->list_base + static_cast<unsigned char>(s);
    mask_pass_begin(f);
    GLF_CALL(glCallList, list);
    mask_pass_end(f);
    // The mask's move was undone with the matrix, so the glyph lands on its mask, and this second
    // call makes the lasting advance.
    GLF_CALL(glCallList, list);
}

void glfDrawBMaskString(const char *s)
{
    const BitmapFont *f = current();
    if (!f || !s)
        return;
    mask_pass_begin(f);
    GLF_CALL(glListBase, f->list_base);
    call_lists(f, s);
    mask_pass_end(f);
    GLF_CALL(glListBase, f->list_base);
    call_lists(f, s);
}

void glfBitmapStringCentering(bool center) { bitmap_centering = center ? 1 : 0; }
bool glfBitmapGetStringCentering() { return bitmap_centering != 0; }
void glfSetBRotateAngle(float angle) { bitmap_rotate_angle = angle; }

// Frees the memory without touching GL, so no context is needed; textures and lists are not
// deleted here.
void glf_reset_bitmap_fonts()
{
    for (BitmapFont &f : bfonts) {
        free(f.widths);
        f = BitmapFont{};
    }
    current_bfont = -1;
}

void glf_bitmap_reset()
{
    glf_reset_bitmap_fonts();
    bitmap_centering = 0;
    bitmap_rotate_angle = 0;
    texture_2d_was_on = 0;
}

// Unlike the reset, this deletes the GL objects too; empty slots answer -1, which is ignored.
void glf_unload_all_bitmap_fonts()
{
    for (int i = 0; i < GLF_MAX_FONTS; i++)
        glfUnloadBFontD(i);
}
