// SGI image reader of the bitmap fonts: verbatim and run-length encoded
// data, one byte per channel. Every access is checked against the data.
#include <stdlib.h>

#include "glf/glf_internal.h"
#include "log/log.h"

namespace {
// Offset-checked view of the image bytes.
struct Cursor {
    const unsigned char *data;
    size_t size;

    // The offset is compared first, so size - offset cannot wrap. With size 10 and offset 8, a
    // need of 2 passes and a need of 3 fails.
    bool has(size_t offset, size_t need) const { return !(offset > size || size - offset < need); }
    // Does no check itself, so the caller must first have passed has() for these bytes.
    uint32_t be16(size_t offset) const { return static_cast<uint32_t>(data[offset]) << 8 | data[offset + 1]; }
    uint32_t be32(size_t offset) const
    {
        // Widened before shifting, since a byte of 0x80 or more moved up 24 bits would not fit a
        // signed int.
        return static_cast<uint32_t>(data[offset]) << 24 | static_cast<uint32_t>(data[offset + 1]) << 16 |
               static_cast<uint32_t>(data[offset + 2]) << 8 | data[offset + 3];
    }
};

// Decodes one encoded row of `length` bytes at `start` into exactly `width`
// bytes of `out`. Runs past the row or past the encoded bytes fail the row.
bool decode_row(const Cursor &c, size_t start, size_t length, unsigned char *out, size_t width)
{
    if (!c.has(start, length))
        return false;
    const unsigned char *in = c.data + start;
    size_t i = 0, o = 0;
    while (i < length) {
        unsigned char b = in[i++];
        // The low seven bits are the count and the top bit picks a literal copy over a repeat: hex
        // 83 01 02 03 yields 1 2 3, and 03 09 yields 9 9 9. A zero count ends the row early with
        // success, leaving the rest of `out` as the caller prepared it.
        size_t n = b & 0x7F;
        if (n == 0)
            break;
        // This test precedes both writes, so o stays within width and the subtraction cannot wrap.
        if (width - o < n)
            return false;
        if (b & 0x80) {
            if (length - i < n)
                return false;
            memcpy(out + o, in + i, n);
            i += n;
        } else {
            if (i >= length)
                return false;
            memset(out + o, in[i++], n);
        }
        o += n;
    }
    return true;
}
}  // namespace

bool glf_read_sgi_image(const unsigned char *data, size_t size, size_t offset, unsigned char **pixels,
                     unsigned *width, unsigned *height)
{
    *pixels = nullptr;
    Cursor c{data, data ? size : 0};
    if (!c.has(offset, 12))
        return false;
    bool rle = data[offset + 2] == 1;
    size_t X = c.be16(offset + 6), Y = c.be16(offset + 8), Z = c.be16(offset + 10);
    if (X * Y > GLF_MAX_IMAGE_PIXELS)
        return false;
    // Channels past the fourth are ignored. Z == 0 still gets one row buffer, because the pixel
    // loop reads row[0] unconditionally.
    size_t used = Z >= 4 ? 4 : Z == 0 ? 1 : Z;
    size_t tables = offset + 512;  // no overflow: offset + 12 <= size
    size_t rows = Y * Z;           // at most 2^32
    if (rle && !c.has(tables, 8 * rows))
        return false;
    // The spare byte keeps the request nonzero for an empty image, so null can only mean failure.
    // On success the caller owns this buffer.
    unsigned char *rgba = static_cast<unsigned char *>(malloc(X * Y * 4 + 1));
    if (!rgba)
        return false;
    unsigned char *row[4] = {nullptr, nullptr, nullptr, nullptr};
    for (size_t z = 0; z < used; z++) {
        row[z] = static_cast<unsigned char *>(calloc(X + 1, 1));
        if (!row[z]) {
            log_write(LOG_ERR, LOG_NO_FLUSH, "Out of memory!\n");
            exit(1);
        }
    }
    bool ok = true;
    for (size_t y = 0; y < Y && ok; y++) {
        for (size_t z = 0; z < used && ok; z++) {
            // Clears the previous row's bytes, which would otherwise show through wherever an
            // encoded row ends early.
            memset(row[z], 0, X);
            if (rle) {
                // Z == 0 announces no rows at all: channel 0 stays zero.
                if (z >= Z)
                    continue;
                // Table entries are grouped by channel: with Y = 10, row 3 of channel 1 is entry
                // 13. All starts come first, then all lengths.
                size_t k = y + z * Y;
                size_t start = c.be32(tables + 4 * k), length = c.be32(tables + 4 * rows + 4 * k);
                // Starts count from the image's own offset, so the sum is guarded against wrapping
                // before decode_row checks it against the data.
                ok = start <= SIZE_MAX - offset && decode_row(c, offset + start, length, row[z], X);
            } else {
                if (z >= Z && Z != 0)
                    continue;
                // Verbatim channels are whole planes one after another: with X = 4 and Y = 2, row
                // 1 of channel 1 lies 12 bytes past `tables`.
                size_t at = tables + (z * Y + y) * X;
                ok = at >= tables && c.has(at, X);
                if (ok)
                    memcpy(row[z], data + at, X);
            }
        }
        unsigned char *p = rgba + y * X * 4;
        for (size_t x = 0; x < X && ok; x++, p += 4) {
            unsigned char p0 = row[0][x];
            if (Z >= 4) {
                p[0] = p0, p[1] = row[1][x], p[2] = row[2][x], p[3] = row[3][x];
            } else if (Z == 3) {
                p[0] = p0, p[1] = row[1][x], p[2] = row[2][x], p[3] = 255;
            } else if (Z == 2) {
                // Two channels are read as grey and alpha.
                p[0] = p[1] = p[2] = p0, p[3] = row[1][x];
            } else {
                p[0] = p[1] = p[2] = p0, p[3] = 255;
            }
        }
    }
    for (unsigned char *r : row)
        free(r);
    // The outputs are set only after this point, so a failed read leaves *pixels null and the
    // sizes untouched.
    if (!ok) {
        free(rgba);
        return false;
    }
    *pixels = rgba;
    *width = static_cast<unsigned>(X);
    *height = static_cast<unsigned>(Y);
    return true;
}
