#!/usr/bin/env python3
"""Writes small seed inputs for the font reader fuzzers: seeds.py OUTDIR."""
import os
import struct
import sys


def sgi(width, height, channels, rle, value=lambda x, y, z: (x * 37 + y * 11 + z * 5) & 0xFF):
    head = struct.pack(">HBBHHHH", 474, 1 if rle else 0, 1, 3, width, height, channels)
    head += b"\0" * (512 - len(head))
    rows = [[bytes(value(x, y, z) for x in range(width)) for y in range(height)] for z in range(channels)]
    if not rle:
        return head + b"".join(r for plane in rows for r in plane)
    starts, lengths, body = [], [], b""
    base = 512 + 8 * height * channels
    for z in range(channels):
        for y in range(height):
            row = rows[z][y]
            enc = bytes([0x80 | len(row)]) + row + bytes([2, row[0], 0])
            starts.append(base + len(body))
            lengths.append(len(enc))
            body += enc
    return head + struct.pack(">%dI" % len(starts), *starts) + struct.pack(">%dI" % len(lengths), *lengths) + body


def glf():
    def symbol(code, verts, tris, ends):
        rec = bytes([code, len(verts), len(tris), len(ends)])
        rec += b"".join(struct.pack("<ff", x, y) for x, y in verts)
        rec += b"".join(bytes(t) for t in tris) + bytes(ends)
        return rec
    syms = [symbol(65, [(-0.5, -1), (0.5, -1), (0, 1)], [(0, 1, 2)], [2]),
            symbol(66, [(-1, -1), (1, -1), (1, 1), (-1, 1), (-0.5, -0.5), (0.5, -0.5), (0, 0.5)],
                   [(0, 1, 2), (0, 2, 3)], [3, 6]),
            symbol(0, [], [], [])]
    return b"GLF" + b"seed".ljust(96, b"\0") + bytes([len(syms)]) + b"\0" * 28 + b"".join(syms)


def bmf(image):
    recs = b"".join(struct.pack("<ffff", (i % 16) / 16, (i // 16) / 16, 1 / 16, 1 / 16) for i in range(256))
    return b"BMF" + b"seed".ljust(96, b"\0") + recs + image


def main():
    out = sys.argv[1]
    for kind in ("vector", "bitmap", "sgi"):
        os.makedirs(os.path.join(out, kind), exist_ok=True)
    with open(os.path.join(out, "vector", "small.glf"), "wb") as f:
        f.write(glf())
    for z in (1, 2, 3, 4):
        for rle in (False, True):
            name = "z%d_%s" % (z, "rle" if rle else "verbatim")
            with open(os.path.join(out, "sgi", name + ".rgb"), "wb") as f:
                f.write(sgi(5, 3, z, rle))
            with open(os.path.join(out, "bitmap", name + ".bmf"), "wb") as f:
                f.write(bmf(sgi(4, 2, z, rle)))


main()
