// fontc: compiles a TrueType or OpenType font into the font library's vector
// format (flattened, triangulated outlines in the -1..1 cell) or its bitmap
// format (a glyph atlas with per-code rectangles, stored as an SGI image).
#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {
const int kMaxCount = 255;  // vertex, triangle and contour counts are bytes

void usage()
{
    fprintf(stderr,
            "usage: fontc vector [--name NAME] INPUT OUTPUT\n"
            "       fontc bitmap [--name NAME] [--size PIXELS] [--rle | --verbatim] [--channels 1-4] INPUT OUTPUT\n");
    exit(2);
}

// Ends the process with status 1, while bad arguments end with status 2. A null detail prints only
// the first text, without the colon.
[[noreturn]] void fail(const char *what, const char *detail)
{
    fprintf(stderr, "fontc: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
    exit(1);
}

// Codes 0..255 are Latin-1 code points; the C0 and C1 controls get no symbol.
bool wanted_code(int code)
{
    return (code >= 32 && code < 127) || code >= 160;
}

// Copies the float's bit pattern and emits it low byte first, so the output does not depend on the
// host's byte order. 1.0 is 0x3F800000 and becomes 00 00 80 3F.
void put_le_float(std::vector<unsigned char> &out, float f)
{
    uint32_t u;
    memcpy(&u, &f, 4);
    for (int i = 0; i < 4; i++)
        out.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

void put_be16(std::vector<unsigned char> &out, unsigned v)
{
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

// Overwrites four bytes in place rather than appending, so the caller must already have sized the
// buffer that far.
void put_be32(unsigned char *at, uint32_t v)
{
    at[0] = static_cast<unsigned char>(v >> 24);
    at[1] = static_cast<unsigned char>(v >> 16);
    at[2] = static_cast<unsigned char>(v >> 8);
    at[3] = static_cast<unsigned char>(v);
}

// Writes exactly 96 bytes. Shorter names are zero padded; a name of 96 bytes or more is cut and
// leaves no terminating zero.
void put_name(std::vector<unsigned char> &out, const std::string &name)
{
    for (size_t i = 0; i < 96; i++)
        out.push_back(i < name.size() ? static_cast<unsigned char>(name[i]) : 0);
}

std::string face_name(FT_Face face)
{
    std::string name = face->family_name ? face->family_name : "font";
    if (face->style_name && strcmp(face->style_name, "Regular") != 0)
        name += std::string(" ") + face->style_name;
    return name;
}

// ---- vector fonts ---------------------------------------------------------

struct Pt {
    double x, y;
};

// Receives one outline from the FreeType callbacks below. pen is the current point from which the
// next curve starts, and steps is the number of line segments per curve, which must be set before
// decomposing.
struct Flattener {
    std::vector<std::vector<Pt>> contours;
    Pt pen;
    int steps;

    // Needs an open contour, which move_to supplies. A point that repeats its predecessor is not
    // stored, but pen still moves to it.
    void add(Pt p)
    {
        std::vector<Pt> &c = contours.back();
        if (c.empty() || fabs(c.back().x - p.x) > 1e-9 || fabs(c.back().y - p.y) > 1e-9)
            c.push_back(p);
        pen = p;
    }
};

// Starts a new contour. Like the other outline callbacks it returns 0, because a nonzero value
// would make FT_Outline_Decompose stop.
int move_to(const FT_Vector *to, void *user)
{
    Flattener *f = static_cast<Flattener *>(user);
    f->contours.emplace_back();
    f->add(Pt{double(to->x), double(to->y)});
    return 0;
}

int line_to(const FT_Vector *to, void *user)
{
    static_cast<Flattener *>(user)->add(Pt{double(to->x), double(to->y)});
    return 0;
}

// Samples the quadratic curve at t = 1/steps up to 1; t = 0 is left out because the start point is
// already stored. From (0,0) via (100,200) to (200,0) with 2 steps, t = 0.5 gives weights 0.25,
// 0.5, 0.25 and the point (100,100), then t = 1 gives the end point.
int conic_to(const FT_Vector *c, const FT_Vector *to, void *user)
{
    Flattener *f = static_cast<Flattener *>(user);
    Pt p0 = f->pen;
    for (int i = 1; i <= f->steps; i++) {
        double t = double(i) / f->steps, a = (1 - t) * (1 - t), b = 2 * (1 - t) * t, d = t * t;
        f->add(Pt{a * p0.x + b * c->x + d * to->x, a * p0.y + b * c->y + d * to->y});
    }
    return 0;
}

int cubic_to(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user)
{
    Flattener *f = static_cast<Flattener *>(user);
    // The start must be copied first, since each add in the loop moves pen.
    Pt p0 = f->pen;
    for (int i = 1; i <= f->steps; i++) {
        double t = double(i) / f->steps, u = 1 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        f->add(Pt{a * p0.x + b * c1->x + c * c2->x + d * to->x, a * p0.y + b * c1->y + c * c2->y + d * to->y});
    }
    return 0;
}

struct Tess {
    std::vector<int> triangles;
    bool failed = false;
};

// The data pointer is not an address but a vertex index cast to pointer size by triangulate; it is
// turned back into a number here.
void GLAPIENTRY tess_vertex(void *data, void *user)
{
    static_cast<Tess *>(user)->triangles.push_back(static_cast<int>(reinterpret_cast<intptr_t>(data)));
}

// Registered only so that the tessellator emits independent triangles.
void GLAPIENTRY tess_edge(GLboolean, void *) {}

// The primitive type can be ignored: with an edge flag callback registered, GLU emits only
// separate triangles, so every three indices form one.
void GLAPIENTRY tess_begin(GLenum, void *) {}

// Intersections of overlapping contours snap to the heaviest original vertex:
// contours and triangles must index the same vertex list.
void GLAPIENTRY tess_combine(GLdouble *, void *data[4], GLfloat weight[4], void **out, void *)
{
    int best = 0;
    for (int i = 1; i < 4; i++)
        if (data[i] && weight[i] > weight[best])
            best = i;
    *out = data[best];
}

void GLAPIENTRY tess_error(GLenum, void *user)
{
    static_cast<Tess *>(user)->failed = true;
}

// One glyph in cell coordinates. ends holds the inclusive index of each contour's last vertex, so
// contours of 4 and 3 points give 3 and 6. triangles holds three vertex indices per triangle.
struct Symbol {
    std::vector<Pt> vertices;
    std::vector<int> ends;
    std::vector<int> triangles;
};

// Fills s.triangles from the vertices and ends already in s. On failure it returns false and
// leaves s.triangles as it was.
bool triangulate(Symbol &s)
{
    GLUtesselator *t = gluNewTess();
    if (!t)
        fail("cannot create a GLU tessellator", nullptr);
    Tess out;
    gluTessCallback(t, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(tess_begin));
    gluTessCallback(t, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(tess_vertex));
    gluTessCallback(t, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(tess_edge));
    gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(tess_combine));
    gluTessCallback(t, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(tess_error));
    // With the nonzero rule, overlapping contours of the same direction merge into one filled
    // area, while an inner contour of opposite direction cuts a hole.
    gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(t, 0, 0, 1);
    // Sized once up front, because GLU is handed pointers into this array and may use them until
    // the polygon ends; growing it in the loop could move the data.
    std::vector<GLdouble> coords(3 * s.vertices.size());
    gluTessBeginPolygon(t, &out);
    size_t start = 0;
    for (int end : s.ends) {
        gluTessBeginContour(t);
        for (size_t i = start; i <= size_t(end); i++) {
            coords[3 * i] = s.vertices[i].x;
            coords[3 * i + 1] = s.vertices[i].y;
            coords[3 * i + 2] = 0;
            gluTessVertex(t, &coords[3 * i], reinterpret_cast<void *>(static_cast<intptr_t>(i)));
        }
        gluTessEndContour(t);
        start = size_t(end) + 1;
    }
    gluTessEndPolygon(t);
    gluDeleteTess(t);
    if (out.failed || out.triangles.size() % 3 != 0)
        return false;
    s.triangles = out.triangles;
    return true;
}

// Flattens with fewer curve steps, then thins contours, until the symbol's
// counts fit in a byte each.
bool build_symbol(FT_Outline *outline, double scale, double cx, double cy, Symbol &s)
{
    FT_Outline_Funcs funcs = {move_to, line_to, conic_to, cubic_to, 0, 0};
    // Thinning is the inner loop: all eight thinning levels are tried at 8 steps before the curves
    // drop to 6. The first attempt that fits wins, so a simple glyph keeps full detail. The
    // outline is decomposed anew each time because the step count changes the points.
    for (int steps : {8, 6, 4, 3, 2, 1}) {
        for (int thin = 1; thin <= 8; thin++) {
            Flattener f;
            f.steps = steps;
            if (FT_Outline_Decompose(outline, &funcs, &f) != 0)
                return false;
            s = Symbol{};
            for (std::vector<Pt> &c : f.contours) {
                // Contours close implicitly, so an end point equal to the start would only be a
                // duplicate vertex.
                if (c.size() > 1 && fabs(c.front().x - c.back().x) < 1e-9 && fabs(c.front().y - c.back().y) < 1e-9)
                    c.pop_back();
                // Keeps every thin-th point, beginning with the first. A 600-point contour still
                // has 300 points at thin = 2, which is too many, and 200 at thin = 3.
                std::vector<Pt> kept;
                for (size_t i = 0; i < c.size(); i += size_t(thin))
                    kept.push_back(c[i]);
                // Fewer than three points enclose no area, so the contour is dropped.
                if (kept.size() < 3)
                    continue;
                for (const Pt &p : kept)
                    s.vertices.push_back(Pt{(p.x - cx) * scale, (p.y - cy) * scale});
                s.ends.push_back(int(s.vertices.size()) - 1);
            }
            if (s.vertices.size() > size_t(kMaxCount) || s.ends.size() > size_t(kMaxCount))
                continue;
            // An outline without contours, such as a no-break space, is a valid symbol with zero
            // counts and needs no tessellation.
            if (s.vertices.empty())
                return true;
            if (triangulate(s) && s.triangles.size() / 3 <= size_t(kMaxCount))
                return true;
        }
    }
    return false;
}

std::vector<unsigned char> compile_vector(FT_Face face, const std::string &name)
{
    // Glyphs are loaded unscaled, so these values, the advance and the outline points all share
    // font units. A face without a usable ascender and descender falls back to its bounding box.
    double asc = face->ascender, desc = face->descender;
    if (asc <= desc) {
        asc = face->bbox.yMax;
        desc = face->bbox.yMin;
    }
    // Maps the descender to -1 and the ascender to 1. With 1900 and -500, cy is 700 and scale is
    // 2/2400, so y = 1900 gives 1200 * 2/2400 = 1. The same scale serves x, which keeps the
    // proportions.
    double scale = 2.0 / (asc - desc), cy = (asc + desc) / 2;
    std::vector<unsigned char> records;
    int count = 0;
    for (int code = 0; code < 256 && count < kMaxCount; code++) {
        // A space gets no record here, whereas the bitmap format stores it as a blank cell.
        if (!wanted_code(code) || code == ' ')
            continue;
        FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
        if (!index || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
            face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            continue;
        Symbol s;
        // Centres the glyph on its advance width, not on its ink: an advance of 1200 puts x = 600
        // at 0.
        double cx = face->glyph->metrics.horiAdvance / 2.0;
        if (!build_symbol(&face->glyph->outline, scale, cx, cy, s)) {
            fprintf(stderr, "fontc: warning: code %d does not fit the vector format, skipped\n", code);
            continue;
        }
        // A record is the code, three count bytes, the vertices as float pairs, the triangle
        // indices, then the contour ends. With at most 255 vertices the highest index is 254, so
        // each index fits a byte.
        records.push_back(static_cast<unsigned char>(code));
        records.push_back(static_cast<unsigned char>(s.vertices.size()));
        records.push_back(static_cast<unsigned char>(s.triangles.size() / 3));
        records.push_back(static_cast<unsigned char>(s.ends.size()));
        for (const Pt &p : s.vertices) {
            put_le_float(records, float(p.x));
            put_le_float(records, float(p.y));
        }
        for (int i : s.triangles)
            records.push_back(static_cast<unsigned char>(i));
        for (int e : s.ends)
            records.push_back(static_cast<unsigned char>(e));
        count++;
    }
    std::vector<unsigned char> out = {'G', 'L', 'F'};
    put_name(out, name);
    out.push_back(static_cast<unsigned char>(count));
    // The zero padding brings the header to 3 + 96 + 1 + 28 = 128 bytes, after which the records
    // begin.
    out.resize(out.size() + 28, 0);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

// ---- bitmap fonts ---------------------------------------------------------

void rle_row(const unsigned char *row, size_t n, std::vector<unsigned char> &out)
{
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 127 && row[i + run] == row[i])
            run++;
        // Runs of one or two go into literals, except at the row's end, where the remaining bytes
        // are equal and a run packet finishes the row.
        if (run >= 3 || i + run == n) {
            out.push_back(static_cast<unsigned char>(run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        size_t lit = 0;
        while (i + lit < n && lit < 127) {
            // Stops the literal where three equal bytes begin, leaving them for a run packet. This
            // cannot happen at lit = 0, since such a run was taken above, so each pass advances.
            if (i + lit + 2 < n && row[i + lit] == row[i + lit + 1] && row[i + lit] == row[i + lit + 2])
                break;
            lit++;
        }
        out.push_back(static_cast<unsigned char>(0x80 | lit));
        out.insert(out.end(), row + i, row + i + lit);
        i += lit;
    }
    out.push_back(0);
}

// Planes: Z channel planes of X * Y bytes each, row 0 at the bottom.
std::vector<unsigned char> sgi_image(const std::vector<std::vector<unsigned char>> &planes, unsigned X, unsigned Y,
                                     bool rle)
{
    unsigned Z = unsigned(planes.size());
    std::vector<unsigned char> out;
    put_be16(out, 474);
    out.push_back(rle ? 1 : 0);
    out.push_back(1);
    put_be16(out, Z == 1 ? 2 : 3);
    put_be16(out, X);
    put_be16(out, Y);
    put_be16(out, Z);
    out.resize(512, 0);
    put_be32(&out[12], 0);    // minimum pixel value
    put_be32(&out[16], 255);  // maximum pixel value
    if (!rle) {
        for (const auto &plane : planes)
            out.insert(out.end(), plane.begin(), plane.end());
        return out;
    }
    // Two tables follow the 512-byte header: first all row offsets, then all row lengths, with
    // four bytes per entry. For Y = 256 and Z = 2 there are 512 rows, so lengths start at 2560 and
    // pixel data at 4608.
    size_t tables = out.size(), rows = size_t(Y) * Z;
    out.resize(tables + 8 * rows, 0);
    for (unsigned z = 0; z < Z; z++)
        for (unsigned y = 0; y < Y; y++) {
            // Offsets count from the start of the image, not of the font file, because the image
            // is built in its own buffer and appended later.
            size_t start = out.size();
            rle_row(&planes[z][size_t(y) * X], X, out);
            size_t k = y + size_t(z) * Y;
            put_be32(&out[tables + 4 * k], uint32_t(start));
            put_be32(&out[tables + 4 * rows + 4 * k], uint32_t(out.size() - start));
        }
    return out;
}

std::vector<unsigned char> compile_bitmap(FT_Face face, const std::string &name, int size, bool rle, int channels)
{
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0)
        fail("cannot set the pixel size", nullptr);
    // FreeType's scaled metrics are in 1/64 pixel, so the shift yields whole pixels: 1216 becomes
    // 19.
    int asc = int(face->size->metrics.ascender >> 6), desc = int(face->size->metrics.descender >> 6);
    int cell_h = asc - desc;
    struct Cell {
        int x, y, w;
        std::vector<unsigned char> coverage;  // w * cell_h, top row first
    };
    std::vector<Cell> cells(256);
    std::vector<bool> present(256, false);
    for (int code = 0; code < 256; code++) {
        if (!wanted_code(code) || FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER) != 0)
            continue;
        // Without this check, a code the font lacks would be stored with the font's missing-glyph
        // picture.
        if (!FT_Get_Char_Index(face, FT_ULong(code)))
            continue;
        FT_GlyphSlot g = face->glyph;
        int w = int(g->advance.x >> 6);
        int left = g->bitmap_left;
        if (left < 0)
            left = 0;
        // Widens the cell when the ink reaches past the advance: left 2, bitmap width 20 and
        // advance 20 give a cell of 22.
        if (w < left + int(g->bitmap.width))
            w = left + int(g->bitmap.width);
        if (w <= 0)
            continue;
        Cell &c = cells[size_t(code)];
        c.w = w;
        c.coverage.assign(size_t(w) * size_t(cell_h), 0);
        for (unsigned r = 0; r < g->bitmap.rows; r++) {
            // Aligns all glyphs on one baseline: with asc = 30 and bitmap_top = 22, the bitmap's
            // first row lands in cell row 8. Rows outside the cell are clipped.
            int y = asc - g->bitmap_top + int(r);
            if (y < 0 || y >= cell_h)
                continue;
            for (unsigned col = 0; col < g->bitmap.width; col++) {
                int x = left + int(col);
                if (x < w)
                    c.coverage[size_t(y) * size_t(w) + size_t(x)] = g->bitmap.buffer[r * unsigned(g->bitmap.pitch) + col];
            }
        }
        present[size_t(code)] = true;
    }
    unsigned X = size <= 40 ? 512 : 1024, Y = 1;
    int px = 1, py = 1;
    for (int code = 0; code < 256; code++) {
        if (!present[size_t(code)])
            continue;
        Cell &c = cells[size_t(code)];
        // Cells are placed left to right with a one-pixel gap, also at the atlas edges. In a
        // 512-wide atlas at px = 490, a width of 21 just fits, and 22 starts a new row.
        if (px + c.w + 1 > int(X)) {
            px = 1;
            py += cell_h + 1;
        }
        c.x = px;
        c.y = py;
        px += c.w + 1;
    }
    // Doubling from 1 keeps the height a power of two: six rows of 38-pixel cells need 196 + 38 +
    // 1 = 235, which gives 256.
    while (Y < unsigned(py + cell_h + 1))
        Y *= 2;
    if (size_t(X) * Y > 4096u * 4096u)
        fail("the glyph atlas is too large", nullptr);
    std::vector<unsigned char> coverage(size_t(X) * Y, 0);  // bottom row first
    std::vector<unsigned char> records;
    for (int code = 0; code < 256; code++) {
        const Cell &c = cells[size_t(code)];
        if (!present[size_t(code)]) {
            // Absent codes still take 16 zero bytes, so the table can be indexed by code: the
            // rectangle of code 65 is at 99 + 16 * 65 = 1139.
            for (int i = 0; i < 4; i++)
                put_le_float(records, 0);
            continue;
        }
        for (int r = 0; r < cell_h; r++) {
            // Cells are stored top row first but the atlas bottom row first, so rows are flipped.
            // With Y = 256, c.y = 1 and 38 rows, the cell fills atlas rows 254 down to 217, and
            // 217/256 is the lower edge recorded below.
            size_t row = Y - 1 - size_t(c.y + r);
            memcpy(&coverage[row * X + size_t(c.x)], &c.coverage[size_t(r) * size_t(c.w)], size_t(c.w));
        }
        put_le_float(records, float(c.x) / float(X));
        put_le_float(records, float(Y - size_t(c.y + cell_h)) / float(Y));
        put_le_float(records, float(c.w) / float(X));
        put_le_float(records, float(cell_h) / float(Y));
    }
    // White glyphs on black; the alpha channel of two- and four-channel
    // images carries the coverage as well.
    std::vector<std::vector<unsigned char>> planes(size_t(channels), coverage);
    if (channels == 4 || channels == 2)
        planes.back() = coverage;
    std::vector<unsigned char> out = {'B', 'M', 'F'};
    put_name(out, name);
    out.insert(out.end(), records.begin(), records.end());
    std::vector<unsigned char> image = sgi_image(planes, X, Y, rle);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}
}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        usage();
    std::string mode = argv[1];
    if (mode != "vector" && mode != "bitmap")
        usage();
    std::string name;
    int size = 32, channels = 1;
    bool rle = true;
    std::vector<const char *> files;
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        // An option that lacks its value fails this test and the ones like it, then reaches the
        // check for a leading dash and prints the usage.
        if (a == "--name" && i + 1 < argc)
            name = argv[++i];
        else if (a == "--size" && i + 1 < argc)
            size = atoi(argv[++i]);
        else if (a == "--channels" && i + 1 < argc)
            channels = atoi(argv[++i]);
        else if (a == "--rle")
            rle = true;
        else if (a == "--verbatim")
            rle = false;
        else if (!a.empty() && a[0] == '-')
            usage();
        else
            files.push_back(argv[i]);
    }
    // atoi returns 0 for text that is not a number, which these ranges reject as well.
    if (files.size() != 2 || size < 4 || size > 256 || channels < 1 || channels > 4)
        usage();
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) != 0)
        fail("cannot initialise FreeType", nullptr);
    if (FT_New_Face(lib, files[0], 0, &face) != 0)
        fail("cannot read the font", files[0]);
    // The compilers look glyphs up by Latin-1 code, which equals the first 256 Unicode code
    // points, so a Unicode map must be active before they run.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        fail("the font has no Unicode character map", files[0]);
    if (name.empty())
        name = face_name(face);
    std::vector<unsigned char> out =
        mode == "vector" ? compile_vector(face, name) : compile_bitmap(face, name, size, rle, channels);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    // Opened only after compilation has succeeded, so a font that cannot be compiled leaves an
    // existing output file untouched.
    FILE *f = fopen(files[1], "wb");
    if (!f)
        fail("cannot write", files[1]);
    bool ok = fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its result counts because buffered data may only fail to reach the disk here.
    ok = fclose(f) == 0 && ok;
    if (!ok) {
        remove(files[1]);
        fail("cannot write", files[1]);
    }
    return 0;
}
