#!/usr/bin/env python3
"""Writes the small image files the create tests read, byte for byte
reproducible: PNG, TIFF, GIF and BMP variants with known pixels.

Usage: make_fixtures.py OUTPUT_FOLDER
Pixel rule of every colour image: pixel (x, y) is (40*x, 50*y, 200) mod 256;
gray images use (30*x + 20*y) mod 256.
"""
import os
import struct
import sys
import zlib

W, H = 6, 4


def rgb(x, y):
    return (40 * x % 256, 50 * y % 256, 200)


def gray(x, y):
    return (30 * x + 20 * y) % 256


# ---- PNG -----------------------------------------------------------------
def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, depth, colour, rows, extra=b""):
    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0))
            + extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def pngs():
    out = {}
    out["rgb.png"] = png(W, H, 8, 2, [bytes(c for x in range(W) for c in rgb(x, y)) for y in range(H)])
    # 300 dpi: 11811 pixels per metre.
    out["rgb300.png"] = png(W, H, 8, 2, [bytes(c for x in range(W) for c in rgb(x, y)) for y in range(H)],
                            chunk(b"pHYs", struct.pack(">IIB", 11811, 11811, 1)))
    out["rgba.png"] = png(W, H, 8, 6, [bytes(c for x in range(W) for c in rgb(x, y) + (255 if x else 0,))
                                       for y in range(H)])
    out["opaque-rgba.png"] = png(W, H, 8, 6, [bytes(c for x in range(W) for c in rgb(x, y) + (255,))
                                              for y in range(H)])
    out["gray16.png"] = png(W, H, 16, 0, [b"".join(struct.pack(">H", gray(x, y) * 257) for x in range(W))
                                          for y in range(H)])
    out["gray1.png"] = png(8, 2, 1, 0, [bytes([0b10100000]), bytes([0b01010000])])
    palette = chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255])) + chunk(b"tRNS", bytes([0]))
    out["palette-trns.png"] = png(3, 1, 8, 3, [bytes([0, 1, 2])], palette)
    return out


# ---- TIFF (uncompressed, strips of the whole image) -----------------------
def tiff(images):
    """images: list of (width, height, bits, samples, photometric, data, extra tags)."""
    out = bytearray(b"II*\0" + struct.pack("<I", 0))
    ifd_link = 4
    for width, height, bits, samples, photometric, data, extra in images:
        data_at = len(out)
        out += data
        if len(out) % 2:
            out += b"\0"
        res_at = len(out)
        out += struct.pack("<IIII", 300, 1, 300, 1)
        tags = {256: (4, [width]), 257: (4, [height]), 258: (3, [bits] * samples), 259: (3, [1]),
                262: (3, [photometric]), 273: (4, [data_at]), 277: (3, [samples]), 278: (4, [height]),
                279: (4, [len(data)]), 282: (5, None), 283: (5, None), 296: (3, [2])}
        tags.update(extra)
        # Values that do not fit in an entry go before the directory.
        placed = {}
        for tag, (kind, values) in tags.items():
            if kind != 5 and len(values) * (2 if kind == 3 else 4) > 4:
                placed[tag] = len(out)
                out += struct.pack("<" + ("H" if kind == 3 else "I") * len(values), *values)
        ifd_at = len(out)
        struct.pack_into("<I", out, ifd_link, ifd_at)
        out += struct.pack("<H", len(tags))
        for tag in sorted(tags):
            kind, values = tags[tag]
            if kind == 5:
                out += struct.pack("<HHII", tag, 5, 1, res_at + (8 if tag == 283 else 0))
            elif tag in placed:
                out += struct.pack("<HHII", tag, kind, len(values), placed[tag])
            else:
                packed = struct.pack("<" + ("H" if kind == 3 else "I") * len(values), *values)
                out += struct.pack("<HHI", tag, kind, len(values)) + packed.ljust(4, b"\0")
        ifd_link = len(out)
        out += struct.pack("<I", 0)
    return bytes(out)


def tiled_gray(width, height, tile):
    """An 8-bit gray image in tile × tile tiles (edge tiles padded)."""
    tiles = []
    for ty in range(0, height, tile):
        for tx in range(0, width, tile):
            tiles.append(bytes((30 * (tx + x) + 20 * (ty + y)) % 256 if tx + x < width and ty + y < height else 0
                               for y in range(tile) for x in range(tile)))
    out = bytearray(b"II*\0" + struct.pack("<I", 0))
    offsets = []
    for t in tiles:
        offsets.append(len(out))
        out += t
    offsets_at = len(out)
    out += struct.pack("<" + "I" * len(offsets), *offsets)
    counts_at = len(out)
    out += struct.pack("<" + "I" * len(tiles), *[len(t) for t in tiles])
    tags = [(256, 4, 1, width), (257, 4, 1, height), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1), (277, 3, 1, 1),
            (322, 3, 1, tile), (323, 3, 1, tile), (324, 4, len(tiles), offsets_at), (325, 4, len(tiles), counts_at)]
    ifd_at = len(out)
    struct.pack_into("<I", out, 4, ifd_at)
    out += struct.pack("<H", len(tags))
    for tag, kind, count, value in tags:
        out += struct.pack("<HHI", tag, kind, count) + (struct.pack("<H", value).ljust(4, b"\0") if kind == 3 else
                                                        struct.pack("<I", value))
    out += struct.pack("<I", 0)
    return bytes(out)


def tiffs():
    out = {}
    gray8 = bytes(gray(x, y) for y in range(H) for x in range(W))
    rgb8 = bytes(c for y in range(H) for x in range(W) for c in rgb(x, y))
    out["gray8.tif"] = tiff([(W, H, 8, 1, 1, gray8, {})])
    # Bilevel, 8 × 2: row 0 10100000, row 1 01010000; WhiteIsZero and BlackIsZero.
    bilevel = bytes([0b10100000, 0b01010000])
    out["bilevel-white-is-zero.tif"] = tiff([(8, 2, 1, 1, 0, bilevel, {})])
    out["bilevel-black-is-zero.tif"] = tiff([(8, 2, 1, 1, 1, bilevel, {})])
    out["rgb16.tif"] = tiff([(W, H, 16, 3, 2, b"".join(struct.pack("<H", c * 257) for c in rgb8), {})])
    cmyk = bytes(v for y in range(H) for x in range(W) for v in (10 * x, 20 * y, 30, 40))
    out["cmyk.tif"] = tiff([(W, H, 8, 4, 5, cmyk, {})])
    rgba = bytes(c for y in range(H) for x in range(W) for c in rgb(x, y) + (128 if y == 0 else 255,))
    out["rgba.tif"] = tiff([(W, H, 8, 4, 2, rgba, {338: (3, [2])})])
    out["three-pages.tif"] = tiff([(W, H, 8, 1, 1, gray8, {}), (W, H, 8, 3, 2, rgb8, {}), (2, 2, 8, 1, 1, bytes(4), {})])
    out["tiled-gray.tif"] = tiled_gray(20, 18, 16)
    out["palette.tif"] = tiff([(2, 1, 8, 1, 3, bytes([0, 1]), {320: (3, [i * 257 for i in range(256)] * 3)})])
    out["gray4.tif"] = tiff([(2, 1, 4, 1, 1, bytes([0x1F]), {})])
    return out


# ---- GIF (LZW written as literal codes with a clear code every few) --------
def lzw_literal(indices, min_size=8):
    clear, end = 1 << min_size, (1 << min_size) + 1
    codes, width = [clear], min_size + 1
    for i, v in enumerate(indices):
        if i and i % 200 == 0:
            codes.append(clear)
        codes.append(v)
    codes.append(end)
    acc = bits = 0
    out = bytearray()
    for c in codes:
        acc |= c << bits
        bits += width
        while bits >= 8:
            out.append(acc & 255)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 255)
    blocks = b"".join(bytes([len(out[i:i + 255])]) + out[i:i + 255] for i in range(0, len(out), 255))
    return bytes([min_size]) + blocks + b"\0"


def gifs():
    table = bytes(c for i in range(256) for c in (i, 255 - i, 0))
    indices = [(x + y) % 4 for y in range(H) for x in range(W)]
    transparent = b"\x21\xf9\x04\x01\x00\x00\x03\x00"  # index 3 transparent
    gif = (b"GIF89a" + struct.pack("<HHBBB", W, H, 0xF7, 0, 0) + table + transparent
           + b"\x2c" + struct.pack("<HHHHB", 0, 0, W, H, 0) + lzw_literal(indices) + b"\x3b")
    gray_gif = (b"GIF87a" + struct.pack("<HHBBB", 2, 2, 0xF7, 0, 0) + bytes(c for i in range(256) for c in (i, i, i))
                + b"\x2c" + struct.pack("<HHHHB", 0, 0, 2, 2, 0) + lzw_literal([0, 85, 170, 255]) + b"\x3b")
    return {"indexed-transparent.gif": gif, "gray.gif": gray_gif}


# ---- BMP ------------------------------------------------------------------
def bmp(bits, rows, palette=b"", compression=0, masks=b"", header=40):
    stride = (W * bits + 31) // 32 * 4
    pixels = b"".join(r.ljust(stride, b"\0") for r in reversed(rows))
    info_extra = masks if header > 40 else b""
    after = masks if header == 40 else b""
    offset = 14 + header + len(after) + len(palette)
    info = struct.pack("<IiiHHIIiiII", header, W, H, 1, bits, compression, len(pixels), 2835, 2835,
                       len(palette) // 4, 0)
    info += info_extra.ljust(header - 40, b"\0")
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + after + palette + pixels


def bmps():
    out = {}
    out["rgb24.bmp"] = bmp(24, [bytes(c for x in range(W) for c in reversed(rgb(x, y))) for y in range(H)])
    out["rgb32.bmp"] = bmp(32, [bytes(c for x in range(W) for c in tuple(reversed(rgb(x, y))) + (0,)) for y in range(H)])
    masks = struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    out["rgba32-v5.bmp"] = bmp(32, [bytes(c for x in range(W) for c in tuple(reversed(rgb(x, y))) + (0 if x == 0 else 255,))
                                   for y in range(H)], compression=3, masks=masks, header=124)
    palette = b"".join(bytes([c[2], c[1], c[0], 0]) for c in [(255, 0, 0), (0, 255, 0), (0, 0, 255), (9, 9, 9)])
    index = [[(x + y) % 4 for x in range(W)] for y in range(H)]
    out["pal8.bmp"] = bmp(8, [bytes(r) for r in index], palette)
    out["pal4.bmp"] = bmp(4, [bytes((r[i] << 4 | (r[i + 1] if i + 1 < W else 0)) for i in range(0, W, 2)) for r in index],
                          palette)
    two = b"".join(bytes([v, v, v, 0]) for v in (0, 255))
    out["pal1.bmp"] = bmp(1, [bytes([sum((1 << (7 - x)) for x in range(W) if (x + y) % 2)]) for y in range(H)], two)
    return out


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for group in (pngs(), tiffs(), gifs(), bmps()):
        for name, data in group.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
