#!/usr/bin/python3
"""Writes the small font programs of the glyph tests into tests/data/glyphs:

- box.pfa and box.pfb: a Type 1 font of 2000 units per em (FontMatrix
  0.0005) with the glyphs box and bar, box at code 65 of its own encoding;
- symbol.ttf: a symbolic TrueType font of 2048 units per em whose only
  character map is (3,0), mapping 0xF041 to square and 0xF042 to triangle,
  with glyph names in its post table;
- latin.ttf: a TrueType font of 1000 units per em with a (3,1) map that
  holds only the euro (U+20AC, glyph Euro) and a (1,0) map that holds only
  Aacute (Mac OS roman 0xE7), so that names reach glyphs through either;
- cid.cff: a CID-keyed CFF font (Adobe-Identity-0, FontMatrix 0.0005) whose
  glyphs 1 and 2 are CIDs 100 and 200.

Every glyph is a rectangle or triangle, so the tests know their bounding
boxes exactly. Needs python3-fonttools for the TrueType font only.
Run: /usr/bin/python3 libs/fonts/tools/make_glyph_fixtures.py
"""

import pathlib
import struct

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4

OUT = pathlib.Path(__file__).resolve().parent.parent / "tests" / "data" / "glyphs"


# --- Type 1 -----------------------------------------------------------------

def t1_number(v):
    if -107 <= v <= 107:
        return bytes([v + 139])
    if 108 <= v <= 1131:
        v -= 108
        return bytes([(v >> 8) + 247, v & 0xFF])
    if -1131 <= v <= -108:
        v = -v - 108
        return bytes([(v >> 8) + 251, v & 0xFF])
    return b"\xff" + struct.pack(">i", v)


def t1_charstring(ops):
    out = b""
    for args, op in ops:
        for a in args:
            out += t1_number(a)
        out += bytes([op])
    return out


def encrypt(data, r, skip):
    out = bytearray()
    for b in bytes(skip) + data:
        c = b ^ (r >> 8)
        r = ((c + r) * 52845 + 22719) & 0xFFFF
        out.append(c)
    return bytes(out)


HSBW, RLINETO, RMOVETO, CLOSEPATH, ENDCHAR = 13, 5, 21, 9, 14


def rect_t1(width, x0, y0, x1, y1):
    return t1_charstring([
        ([0, width], HSBW), ([x0, y0], RMOVETO), ([x1 - x0, 0], RLINETO),
        ([0, y1 - y0], RLINETO), ([x0 - x1, 0], RLINETO), ([], CLOSEPATH), ([], ENDCHAR)])


def type1_parts():
    glyphs = {
        ".notdef": t1_charstring([([0, 1000], HSBW), ([], ENDCHAR)]),
        "box": rect_t1(1200, 100, 0, 1100, 1400),    # em: 0.05..0.55 x 0..0.7
        "bar": rect_t1(600, 200, -400, 400, 1600),   # em: 0.1..0.2 x -0.2..0.8
    }
    clear = (
        "%!PS-AdobeFont-1.0: VellarinBox 001.000\n"
        "12 dict begin\n"
        "/FontInfo 2 dict dup begin /FullName (Vellarin Box) readonly def end readonly def\n"
        "/FontName /VellarinBox def\n"
        "/Encoding 256 array 0 1 255 {1 index exch /.notdef put} for\n"
        "dup 65 /box put\n"
        "readonly def\n"
        "/PaintType 0 def\n/FontType 1 def\n"
        "/FontMatrix [0.0005 0 0 0.0005 0 0] readonly def\n"
        "/FontBBox {100 -400 1100 1600} readonly def\n"
        "currentdict end\ncurrentfile eexec\n").encode()
    private = b"dup /Private 8 dict dup begin\n/RD {string currentfile exch readstring pop} executeonly def\n"
    private += b"/ND {noaccess def} executeonly def\n/NP {noaccess put} executeonly def\n"
    private += b"/BlueValues [] ND\n/MinFeature {16 16} ND\n/password 5839 def\n"
    private += b"/Subrs 0 array ND\n2 index /CharStrings %d dict dup begin\n" % len(glyphs)
    for name, cs in glyphs.items():
        enc = encrypt(cs, 4330, 4)
        private += b"/%s %d RD " % (name.encode(), len(enc)) + enc + b" ND\n"
    private += b"end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\n"
    private += b"mark currentfile closefile\n"
    binary = encrypt(private, 55665, 4)
    trailer = ("0" * 64 + "\n") * 8 + "cleartomark\n"
    return clear, binary, trailer.encode()


def write_type1():
    clear, binary, trailer = type1_parts()
    hexed = binary.hex()
    lines = "\n".join(hexed[i:i + 64] for i in range(0, len(hexed), 64)) + "\n"
    (OUT / "box.pfa").write_bytes(clear + lines.encode() + trailer)
    pfb = b""
    for kind, data in ((1, clear), (2, binary), (1, trailer)):
        pfb += bytes([0x80, kind]) + struct.pack("<I", len(data)) + data
    (OUT / "box.pfb").write_bytes(pfb + b"\x80\x03")


# --- TrueType ---------------------------------------------------------------

def polygon(points):
    pen = TTGlyphPen(None)
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()
    return pen.glyph()


def save(fb, name):
    # Fixed timestamps keep the files the same from run to run.
    fb.font["head"].created = fb.font["head"].modified = 0x7C259DC0  # 2000-01-01
    fb.save(str(OUT / name))


def write_truetype():
    order = [".notdef", "square", "triangle"]
    fb = FontBuilder(2048, isTTF=True)
    fb.setupGlyphOrder(order)
    empty = TTGlyphPen(None).glyph()
    fb.setupGlyf({
        ".notdef": empty,
        "square": polygon([(204, 0), (204, 1024), (1228, 1024), (1228, 0)]),  # em 0.1..0.6 x 0..0.5
        "triangle": polygon([(0, -410), (1024, 1638), (2048, -410)]),          # em 0..1 x -0.2..0.8
    })
    fb.setupHorizontalMetrics({".notdef": (1024, 0), "square": (1434, 204), "triangle": (2048, 0)})
    fb.setupHorizontalHeader(ascent=1638, descent=-410)
    fb.setupNameTable({"familyName": "VellarinSymbol", "styleName": "Regular"})
    fb.setupCharacterMap({})
    fb.setupOS2(sTypoAscender=1638, sTypoDescender=-410, usWinAscent=1638, usWinDescent=410)
    fb.setupPost(keepGlyphNames=True)
    table = cmap_format_4(4)
    table.platformID, table.platEncID, table.language = 3, 0, 0
    table.cmap = {0xF041: "square", 0xF042: "triangle"}
    fb.font["cmap"].tables = [table]
    save(fb, "symbol.ttf")


def write_latin_truetype():
    from fontTools.ttLib.tables._c_m_a_p import cmap_format_0
    order = [".notdef", "Euro", "Aacute"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupGlyf({
        ".notdef": TTGlyphPen(None).glyph(),
        "Euro": polygon([(50, 0), (50, 700), (550, 700), (550, 0)]),
        "Aacute": polygon([(0, 0), (300, 900), (600, 0)]),
    })
    fb.setupHorizontalMetrics({".notdef": (500, 0), "Euro": (600, 50), "Aacute": (650, 0)})
    fb.setupHorizontalHeader(ascent=900, descent=-200)
    fb.setupNameTable({"familyName": "VellarinLatin", "styleName": "Regular"})
    fb.setupCharacterMap({0x20AC: "Euro"})
    fb.setupOS2(sTypoAscender=900, sTypoDescender=-200, usWinAscent=900, usWinDescent=200)
    fb.setupPost(keepGlyphNames=False)
    unicode = cmap_format_4(4)
    unicode.platformID, unicode.platEncID, unicode.language = 3, 1, 0
    unicode.cmap = {0x20AC: "Euro"}
    mac = cmap_format_0(0)
    mac.platformID, mac.platEncID, mac.language = 1, 0, 0
    mac.cmap = {0xE7: "Aacute"}
    fb.font["cmap"].tables = [mac, unicode]
    save(fb, "latin.ttf")


# --- CID-keyed CFF ------------------------------------------------------------

def cff_int(v):
    return bytes([29]) + struct.pack(">i", v)  # fixed five bytes: offsets need no second pass


def cff_real(text):
    nibbles = []
    for ch in text:
        nibbles.append({".": 0xA, "-": 0xE}.get(ch, None) if ch in ".-" else int(ch))
    nibbles.append(0xF)
    if len(nibbles) % 2:
        nibbles.append(0xF)
    return bytes([30]) + bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, len(nibbles), 2))


def cff_index(items):
    if not items:
        return b"\x00\x00"
    offsets = [1]
    for it in items:
        offsets.append(offsets[-1] + len(it))
    return (struct.pack(">HB", len(items), 4) + b"".join(struct.pack(">I", o) for o in offsets) +
            b"".join(items))


def t2_number(v):
    if -107 <= v <= 107:
        return bytes([v + 139])
    return bytes([28]) + struct.pack(">h", v)


def rect_t2(width, x0, y0, x1, y1):
    ops = [([width - 1000, x0, y0], 21), ([x1 - x0, 0, 0, y1 - y0, x0 - x1, 0], 5), ([], 14)]
    out = b""
    for args, op in ops:
        for a in args:
            out += t2_number(a)
        out += bytes([op])
    return out


def write_cff():
    strings = [b"Adobe", b"Identity", b"VellarinCID-FD"]
    sid = lambda i: 391 + i
    charstrings = [
        bytes([14]),                        # .notdef
        rect_t2(1000, 0, 0, 1000, 2000),    # CID 100: em 0..0.5 x 0..1
        rect_t2(2000, 200, -400, 1800, 0),  # CID 200: em 0.1..0.9 x -0.2..0
    ]
    private = cff_int(0) + bytes([20])  # defaultWidthX 0
    private += cff_int(1000) + bytes([21])  # nominalWidthX 1000

    def top_dict(off_charset, off_fdselect, off_charstrings, off_fdarray):
        d = cff_int(sid(0)) + cff_int(sid(1)) + cff_int(0) + bytes([12, 30])   # ROS
        d += cff_real("0.0005") + cff_int(0) + cff_int(0) + cff_real("0.0005") + cff_int(0) + cff_int(0) + bytes([12, 7])
        d += cff_int(0) + cff_int(-400) + cff_int(2000) + cff_int(2000) + bytes([5])  # FontBBox
        d += cff_int(201) + bytes([12, 34])  # CIDCount
        d += cff_int(off_charset) + bytes([15])
        d += cff_int(off_fdselect) + bytes([12, 37])
        d += cff_int(off_charstrings) + bytes([17])
        d += cff_int(off_fdarray) + bytes([12, 36])
        return d

    def font_dict(off_private):
        return cff_int(sid(2)) + bytes([12, 38]) + cff_int(len(private)) + cff_int(off_private) + bytes([18])

    header = bytes([1, 0, 4, 4])
    name_index = cff_index([b"VellarinCID"])
    top_len = len(cff_index([top_dict(0, 0, 0, 0)]))
    string_index = cff_index(strings)
    gsubrs = cff_index([])
    pos = len(header) + len(name_index) + top_len + len(string_index) + len(gsubrs)
    charset = bytes([0]) + struct.pack(">HH", 100, 200)
    off_charset = pos
    pos += len(charset)
    fdselect = bytes([0, 0, 0, 0])
    off_fdselect = pos
    pos += len(fdselect)
    cs_index = cff_index(charstrings)
    off_charstrings = pos
    pos += len(cs_index)
    fd_len = len(cff_index([font_dict(0)]))
    off_fdarray = pos
    pos += fd_len
    off_private = pos
    data = (header + name_index + cff_index([top_dict(off_charset, off_fdselect, off_charstrings, off_fdarray)]) +
            string_index + gsubrs + charset + fdselect + cs_index + cff_index([font_dict(off_private)]) + private)
    (OUT / "cid.cff").write_bytes(data)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    write_type1()
    write_truetype()
    write_latin_truetype()
    write_cff()


if __name__ == "__main__":
    main()
