#!/usr/bin/python3
"""Writes the hand-made seed pictures of bmp_fuzz into fuzz/corpus/bmp/.

Small pictures (5 x 3 pixels, an odd row length so that rows are padded) of
every kind the loader reads: 1, 4 and 8 bits with a colour table, 4- and
8-bit run-length coding with its escapes, 16 bits (5-5-5 and 5-6-5 masks),
24 and 32 bits, the OS/2 header of 12 bytes and that of 64, the info header
of 40 bytes and the headers of 52, 56, 108 and 124, and a top-down picture.
Run it again after changing it; the files are committed.
"""
import os
import struct

W, H = 5, 3
# Colour indices of the picture, row 0 at the top.
INDICES = [[0, 0, 0, 1, 2], [1, 2, 3, 3, 0], [2, 2, 2, 2, 1]]
PALETTE = [(200, 30, 40), (10, 120, 250), (255, 0, 255), (16, 16, 24)]


def info_header(size, bits, compression=0, image_size=0, colours=0, masks=None, height=H):
    header = struct.pack("<IiiHHIIiiII", size, W, height, 1, bits, compression, image_size,
                         2835, 2835, colours, 0)
    if size == 64:
        return header + bytes(24)
    extra = b""
    if size >= 52:
        extra += struct.pack("<III", *(masks or (0, 0, 0))[:3])
    if size >= 56:
        extra += struct.pack("<I", (masks or (0, 0, 0, 0))[3] if masks and len(masks) > 3 else 0)
    if size >= 108:
        extra += b"sRGB" + bytes(36 + 12)
    if size >= 124:
        extra += bytes(16)
    return header + extra


def rows(bits, top_down=False):
    out = b""
    order = range(H) if top_down else reversed(range(H))
    for y in order:
        line = b""
        if bits in (1, 4, 8):
            acc, n = 0, 0
            for x in range(W):
                acc = (acc << bits) | (INDICES[y][x] & ((1 << bits) - 1))
                n += bits
                if n == 8:
                    line += bytes([acc])
                    acc, n = 0, 0
            if n:
                line += bytes([acc << (8 - n)])
        else:
            for x in range(W):
                r, g, b = PALETTE[INDICES[y][x]]
                if bits == 16:
                    line += struct.pack("<H", ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
                elif bits == 24:
                    line += bytes([b, g, r])
                else:
                    line += bytes([b, g, r, 0xFF])
        line += bytes((4 - len(line) % 4) % 4)
        out += line
    return out


def palette(entries=4, core=False):
    table = b""
    for i in range(entries):
        r, g, b = PALETTE[i % len(PALETTE)]
        table += bytes([b, g, r]) if core else bytes([b, g, r, 0])
    return table


def bmp(dib, table, pixels):
    offset = 14 + len(dib) + len(table)
    return struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset) + dib + table + pixels


def rle8():
    # Per row, bottom up: a run, an absolute run, end of line; a delta; end of picture.
    data = b""
    for y in reversed(range(H)):
        r = INDICES[y]
        data += bytes([2, r[0], 0, 3]) + bytes(r[2:5]) + bytes([0]) + bytes([0, 0])
    return data[:-2] + bytes([0, 2, 1, 0]) + bytes([0, 1])


def rle4():
    data = b""
    for y in reversed(range(H)):
        r = INDICES[y]
        data += bytes([3, (r[0] << 4) | r[1], 0, 3, (r[2] << 4) | r[3], r[4] << 4, 0, 0]) + bytes([0, 0])
    return data + bytes([0, 1])


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bmp")
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "bits1.bmp": bmp(info_header(40, 1), palette(2), rows(1)),
        "bits4.bmp": bmp(info_header(40, 4, colours=4), palette(4), rows(4)),
        "bits8.bmp": bmp(info_header(40, 8, colours=4), palette(4), rows(8)),
        "rle8.bmp": bmp(info_header(40, 8, 1, len(rle8()), 4), palette(4), rle8()),
        "rle4.bmp": bmp(info_header(40, 4, 2, len(rle4()), 4), palette(4), rle4()),
        "bits16.bmp": bmp(info_header(40, 16), b"", rows(16)),
        "bits16_565.bmp": bmp(info_header(40, 16, 3), struct.pack("<III", 0xF800, 0x07E0, 0x001F),
                              rows(16)),
        "bits24.bmp": bmp(info_header(40, 24), b"", rows(24)),
        "bits24_top_down.bmp": bmp(info_header(40, 24, height=-H), b"", rows(24, top_down=True)),
        "bits32.bmp": bmp(info_header(40, 32), b"", rows(32)),
        "v3_alpha.bmp": bmp(info_header(56, 32, 3, masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000)), b"",
                            rows(32)),
        "v2_masks.bmp": bmp(info_header(52, 16, 3, masks=(0x7C00, 0x3E0, 0x1F)), b"", rows(16)),
        "v4.bmp": bmp(info_header(108, 32, 3, masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000)), b"",
                      rows(32)),
        "v5.bmp": bmp(info_header(124, 24), b"", rows(24)),
        "os2_core.bmp": bmp(struct.pack("<IHHHH", 12, W, H, 1, 8), palette(256, core=True), rows(8)),
        "os2_64.bmp": bmp(info_header(64, 4, colours=4), palette(4), rows(4)),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
