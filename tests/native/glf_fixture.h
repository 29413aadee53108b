// Hand-built font files and GL call formatting for the font library tests.
#pragma once

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "support/fake.h"

namespace glft {

// Builds vector font files byte by byte from Sym descriptions and turns the fake's recorded GL
// calls into text that tests can compare. box() makes a Sym, record() serialises it and glf_file()
// puts the header in front. Nothing is validated on the way, so a test can describe a broken
// symbol and get a broken file. On the other side, calls() runs text() over the log, which relies
// on fmt() and as_float() for float arguments.
typedef std::vector<unsigned char> Bytes;

// triangles holds vertex indices, and ends holds the index of each contour's last vertex,
// inclusive. The record stores indices and counts as single bytes, so values above 255 would wrap.
struct Sym {
    unsigned char code;
    std::vector<std::pair<float, float>> vertices;
    std::vector<std::vector<int>> triangles;
    std::vector<int> ends;
};

inline void put_float(Bytes &b, float f)
{
    uint32_t u;
    memcpy(&u, &f, 4);
    // Lowest byte first whatever the host's order: 1.0f (0x3F800000) becomes 00 00 80 3F.
    for (int i = 0; i < 4; i++)
        b.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

// Four header bytes, 8 bytes per vertex, 3 per triangle and 1 per contour: a box takes 4 + 32 + 6
// + 1 = 43 bytes.
inline Bytes record(const Sym &s)
{
    Bytes b = {s.code, static_cast<unsigned char>(s.vertices.size()), static_cast<unsigned char>(s.triangles.size()),
               static_cast<unsigned char>(s.ends.size())};
    for (auto &v : s.vertices) {
        put_float(b, v.first);
        put_float(b, v.second);
    }
    for (auto &t : s.triangles)
        for (int i : t)
            b.push_back(static_cast<unsigned char>(i));
    for (int e : s.ends)
        b.push_back(static_cast<unsigned char>(e));
    return b;
}

// A vector font file; `count` overrides the announced symbol count.
inline Bytes glf_file(const std::vector<Sym> &syms, int count = -1, const char *name = "test font")
{
    Bytes b = {'G', 'L', 'F'};
    // The name field is always 96 bytes, zero-padded or cut. With magic, count and the 28 filler
    // bytes the header comes to 128.
    for (size_t i = 0; i < 96; i++)
        b.push_back(i < strlen(name) ? static_cast<unsigned char>(name[i]) : 0);
    b.push_back(static_cast<unsigned char>(count < 0 ? syms.size() : count));
    b.resize(b.size() + 28, 0xEE);
    for (auto &s : syms) {
        Bytes r = record(s);
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

// A box symbol from x0..x1, y0..y1: one contour, two triangles.
inline Sym box(unsigned char code, float x0, float x1, float y0, float y1)
{
    return Sym{code, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {{0, 1, 2}, {0, 2, 3}}, {3}};
}

inline std::string fmt(float f)
{
    char buf[32];
    // %g keeps six significant digits, which hides small differences in how a float sum was
    // rounded.
    snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}

inline float as_float(uint64_t bits)
{
    uint32_t u = static_cast<uint32_t>(bits);
    float f;
    memcpy(&f, &u, 4);
    return f;
}

// One call as text: float arguments of the known float entry points in %g,
// others as integers, pointers as "p".
inline std::string text(const FakeCall &c)
{
    static const char *floats[] = {"glTranslatef", "glVertex2f", "glVertex3f", "glNormal3f", "glColor4f",
                                   "glTexCoord2f", "glRotatef", "glTexParameterf"};
    bool is_float = false;
    for (const char *f : floats)
        is_float = is_float || strcmp(c.name, f) == 0;
    // For these calls the last argument is an address that can change between runs, so it is
    // printed as a fixed "p".
    bool pointers = strcmp(c.name, "glGetFloatv") == 0 || strcmp(c.name, "glGetBooleanv") == 0 ||
                    strcmp(c.name, "glColor4fv") == 0 || strcmp(c.name, "glCallLists") == 0 ||
                    strcmp(c.name, "glGenTextures") == 0 || strcmp(c.name, "glDeleteTextures") == 0 ||
                    strcmp(c.name, "glTexImage2D") == 0;
    std::string s = c.name;
    s += "(";
    for (int i = 0; i < c.nargs; i++) {
        if (i)
            s += ",";
        // The first two arguments of glTexParameterf are enums; read as float bits they would
        // print as meaningless tiny numbers.
        if (strcmp(c.name, "glTexParameterf") == 0 && i < 2)
            s += std::to_string(c.args[i]);
        else if (is_float)
            s += fmt(as_float(c.args[i]));
        else if (pointers && i == c.nargs - 1)
            s += "p";
        else
            s += std::to_string(static_cast<long long>(static_cast<int32_t>(c.args[i])));
    }
    return s + ")";
}

inline std::vector<std::string> calls()
{
    std::vector<std::string> v;
    for (auto &c : fake().calls())
        v.push_back(text(c));
    return v;
}

}  // namespace glft
