#!/usr/bin/env python3
"""Regenerate the program's icons and wordmark in ui/resources/.

Standard library only, so any machine with Python 3 can rebuild the images
without an imaging package.  The output is deterministic: no timestamps or
other varying metadata are written, so re-running leaves the files
byte-identical and version control sees no change.

    python3 tools/make-assets.py
"""

import struct
import zlib
from pathlib import Path

RESOURCES = Path(__file__).resolve().parent.parent / "ui" / "resources"

# The 16 colours every Windows and VGA display can show, in their usual
# order.  Keeping the icon inside this set lets the ICO carry compact 4-bit
# images that look the same on any screen.
VGA = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]

# Icon pixel letters -> VGA palette index; '.' is transparent.
ICON_KEY = {
    "k": 0,   # black outline and name line
    "n": 4,   # navy portrait
    "s": 7,   # silver photo background
    "g": 8,   # grey text lines and photo frame
    "b": 12,  # blue header band
    "w": 15,  # white card body
}
TRANSPARENT = "."

# An identity card: blue header band, portrait on the left, text on the right.
ICON_32 = [
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    ".kbbbbbbbbbbbbbbbbbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbbbbbbbbbbbbbbbbbk.",
    ".kbbwwwwwwwwwbbbbbbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbbbbbbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbbbbbbbbbbbbbbbbbk.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwwk.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwwk.",
    ".kwwggggggggggwwwwwwwwwwwwwwwwk.",
    ".kwwgsssnnsssgwwkkkkkkkkkkkkwwk.",
    ".kwwgssnnnnssgwwkkkkkkkkkkkkwwk.",
    ".kwwgssnnnnssgwwwwwwwwwwwwwwwwk.",
    ".kwwgssnnnnssgwwwwwwwwwwwwwwwwk.",
    ".kwwgsssnnsssgwwggggggggggwwwwk.",
    ".kwwgsnnnnnnsgwwggggggggggwwwwk.",
    ".kwwgnnnnnnnngwwwwwwwwwwwwwwwwk.",
    ".kwwgnnnnnnnngwwwwwwwwwwwwwwwwk.",
    ".kwwggggggggggwwggggggggggggwwk.",
    ".kwwwwwwwwwwwwwwggggggggggggwwk.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwwk.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwwk.",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
]

ICON_16 = [
    "................",
    "................",
    ".kkkkkkkkkkkkkk.",
    "kbbbbbbbbbbbbbbk",
    "kbwwwwwbbbbbbbbk",
    "kbbbbbbbbbbbbbbk",
    "kwwwwwwwwwwwwwwk",
    "kwsnnswkkkkkkwwk",
    "kwsnnswwwwwwwwwk",
    "kwnnnnwgggggwwwk",
    "kwnnnnwwwwwwwwwk",
    "kwwwwwwggggggwwk",
    "kwwwwwwwwwwwwwwk",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
]

# The same card as shapes, for the sizes a desktop launcher shows (48 to
# 256 pixels): scaling the 32-pixel picture up would blur or block it.
# Coordinates are in the 32-pixel picture's units; each shape is a colour
# and a test of whether a point lies in it, painted in this order.
ICON_SIZES = (48, 64, 128, 256)


def rounded_box(left, top, right, bottom, radius):
    def inside(x, y):
        if not (left <= x < right and top <= y < bottom):
            return False
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def box(left, top, right, bottom):
    return lambda x, y: left <= x < right and top <= y < bottom


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def clipped(shape, clip):
    return lambda x, y: clip(x, y) and shape(x, y)


PHOTO = box(5, 14, 13, 22)
ICON_SHAPES = [
    ("k", rounded_box(1, 5, 31, 27, 2)),                 # outline
    ("w", rounded_box(2, 6, 30, 26, 1)),                 # card body
    ("b", clipped(box(2, 6, 30, 11), rounded_box(2, 6, 30, 26, 1))),
    ("w", box(4, 8, 13, 9)),                             # name in the band
    ("g", box(4, 13, 14, 23)),                           # photo frame
    ("s", PHOTO),
    ("n", clipped(ellipse(9, 16.5, 2, 2.2), PHOTO)),     # head
    ("n", clipped(ellipse(9, 22, 4, 3), PHOTO)),         # shoulders
    ("k", box(16, 14, 28, 16)),                          # name line
    ("g", box(16, 18, 26, 20)),                          # text lines
    ("g", box(16, 22, 28, 24)),
]
SAMPLES = 4  # per pixel and axis, to smooth the edges


def icon_shape_colour(x, y):
    colour = None
    for key, inside in ICON_SHAPES:
        if inside(x, y):
            colour = VGA[ICON_KEY[key]]
    return colour


def icon_rendering(size):
    """The card drawn at size pixels, each pixel the mean of its samples."""
    unit = 32 / size
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = icon_shape_colour((px + (sx + 0.5) / SAMPLES) * unit,
                                               (py + (sy + 0.5) / SAMPLES) * unit)
                    if colour:
                        r, g, b = r + colour[0], g + colour[1], b + colour[2]
                        covered += 1
            if covered:
                row.append((round(r / covered), round(g / covered), round(b / covered),
                            round(255 * covered / SAMPLES ** 2)))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


# Bold letters for the wordmark, drawn on a common baseline (the last row of
# each table).  Lower-case tables are only as tall as the letter, so the
# x-height and ascenders come out right when they are bottom-aligned.
GLYPHS = {
    "V": [
        "####.......####",
        "####.......####",
        "####.......####",
        ".####.....####.",
        ".####.....####.",
        ".####.....####.",
        ".####.....####.",
        "..####...####..",
        "..####...####..",
        "..####...####..",
        "..####...####..",
        "...####.####...",
        "...####.####...",
        "...####.####...",
        "...####.####...",
        "....#######....",
        "....#######....",
        "....#######....",
        ".....#####.....",
        ".....#####.....",
        "......###......",
        "......###......",
    ],
    "a": [
        "..#######..",
        ".#########.",
        ".###...####",
        ".......####",
        ".......####",
        "...########",
        ".##########",
        "####...####",
        "####...####",
        "####...####",
        "####...####",
        "####..#####",
        "###########",
        ".##########",
        "..#####.###",
    ],
    "r": [
        "####..####",
        "####.#####",
        "##########",
        "######....",
        "#####.....",
        "####......",
        "####......",
        "####......",
        "####......",
        "####......",
        "####......",
        "####......",
        "####......",
        "####......",
        "####......",
    ],
    "n": [
        "####.#####.",
        "###########",
        "#####..####",
        "####...####",
        "####...####",
        "####...####",
        "####...####",
        "####...####",
        "####...####",
        "####...####",
        "####...####",
        "####...####",
        "####...####",
        "####...####",
        "####...####",
    ],
    "o": [
        "..#######..",
        ".#########.",
        "####...####",
        "####...####",
        "####...####",
        "####...####",
        "####...####",
        "####...####",
        "####...####",
        "####...####",
        "####...####",
        "####...####",
        "####...####",
        ".#########.",
        "..#######..",
    ],
    "l": ["####"] * 22,
    "t": [
        ".####...",
        ".####...",
        ".####...",
        ".####...",
        "########",
        "########",
        "########",
        ".####...",
        ".####...",
        ".####...",
        ".####...",
        ".####...",
        ".####...",
        ".####...",
        ".####...",
        ".####...",
        ".#######",
        "..######",
    ],
}

WORDMARK_TEXT = "Varnolt"
WORDMARK_SIZE = (91, 37)
LETTER_GAP = 2
SKY = (17, 207, 255)
FLOOR = (192, 192, 192)
INK = (0, 0, 255)
SHADOW = (96, 96, 96)
SHADOW_OFFSET = (2, 2)


def check_table(rows, width, height, allowed):
    assert len(rows) == height, f"expected {height} rows, got {len(rows)}"
    for row in rows:
        assert len(row) == width, f"row {row!r} is not {width} wide"
        assert set(row) <= set(allowed), f"row {row!r} has unknown pixels"


# --- encoders -------------------------------------------------------------

def png_rgba(width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, top row first."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bitmap_info_header(width, height, bits, image_size, colours=0):
    # 2835 pixels per metre is 72 dpi; the value only matters to printers.
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0,
                       image_size, 2835, 2835, colours, 0)


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def bmp24(width, height, pixels):
    """Uncompressed 24-bit BMP; rows are stored bottom-up in BGR order."""
    rows = [padded(bytes(c for r, g, b in row for c in (b, g, r)))
            for row in reversed(pixels)]
    image = b"".join(rows)
    info = bitmap_info_header(width, height, 24, len(image))
    offset = 14 + len(info)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    return file_header + info + image


def pack_nibbles(indices):
    if len(indices) % 2:
        indices = indices + [0]
    return bytes((hi << 4) | lo for hi, lo in zip(indices[0::2], indices[1::2]))


def pack_bits(bits):
    out = bytearray()
    for i in range(0, len(bits), 8):
        byte = 0
        for bit in bits[i:i + 8]:
            byte = (byte << 1) | bit
        out.append(byte << (8 - len(bits[i:i + 8])))
    return bytes(out)


def ico_entry_image(table):
    """A 4-bit DIB as stored inside an ICO: colour bits, then the AND mask.

    Transparent pixels get colour 0 and mask bit 1, so the screen shows
    through them unchanged.
    """
    size = len(table)
    colour_rows, mask_rows = [], []
    for row in reversed(table):
        colour_rows.append(padded(pack_nibbles(
            [0 if ch == TRANSPARENT else ICON_KEY[ch] for ch in row])))
        mask_rows.append(padded(pack_bits(
            [1 if ch == TRANSPARENT else 0 for ch in row])))
    image = b"".join(colour_rows) + b"".join(mask_rows)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in VGA)
    # The DIB height counts colour and mask together, hence twice the size.
    return bitmap_info_header(size, size * 2, 4, len(image), 16) + palette + image


def ico(tables):
    images = [ico_entry_image(t) for t in tables]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for table, image in zip(tables, images):
        size = len(table)
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 16, 0,
                                 1, 4, len(image), offset)
        offset += len(image)
    return directory + b"".join(images)


# --- pictures -------------------------------------------------------------

def icon_rgba(table):
    return [[(0, 0, 0, 0) if ch == TRANSPARENT else VGA[ICON_KEY[ch]] + (255,)
             for ch in row] for row in table]


def text_mask(text, width, height):
    """Set of (x, y) letter pixels, centred in a width x height frame."""
    glyphs = [GLYPHS[ch] for ch in text]
    text_width = sum(len(g[0]) for g in glyphs) + LETTER_GAP * (len(glyphs) - 1)
    text_height = max(len(g) for g in glyphs)
    # Centre the letters together with their shadow so the whole mark balances.
    left = (width - text_width - SHADOW_OFFSET[0]) // 2
    top = (height - text_height - SHADOW_OFFSET[1]) // 2
    baseline = top + text_height
    mask = set()
    x = left
    for glyph in glyphs:
        y0 = baseline - len(glyph)
        for dy, row in enumerate(glyph):
            for dx, ch in enumerate(row):
                if ch == "#":
                    mask.add((x + dx, y0 + dy))
        x += len(glyph[0]) + LETTER_GAP
    return mask


def blur_weight(mask, x, y):
    """How many of the 9 pixels around (x, y) are in mask: a 3x3 box blur."""
    return sum((x + dx, y + dy) in mask for dx in (-1, 0, 1) for dy in (-1, 0, 1))


def mix(base, over, weight, total):
    return tuple((b * (total - weight) + o * weight + total // 2) // total
                 for b, o in zip(base, over))


def wordmark_pixels():
    width, height = WORDMARK_SIZE
    letters = text_mask(WORDMARK_TEXT, width, height)
    sx, sy = SHADOW_OFFSET
    shadow = {(x + sx, y + sy) for x, y in letters}
    horizon = height // 2
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            background = SKY if y < horizon else FLOOR
            if (x, y) in letters:
                row.append(INK)
            else:
                row.append(mix(background, SHADOW, blur_weight(shadow, x, y), 9))
        pixels.append(row)
    return pixels


# --- output ---------------------------------------------------------------

def write(name, data):
    path = RESOURCES / name
    if path.exists() and path.read_bytes() == data:
        return
    path.write_bytes(data)
    print(f"wrote {path}")


def main():
    check_table(ICON_32, 32, 32, ICON_KEY.keys() | {TRANSPARENT})
    check_table(ICON_16, 16, 16, ICON_KEY.keys() | {TRANSPARENT})
    for glyph in GLYPHS.values():
        check_table(glyph, len(glyph[0]), len(glyph), "#.")

    write("varnolt.ico", ico([ICON_32, ICON_16]))
    write("varnolt-32.png", png_rgba(32, 32, icon_rgba(ICON_32)))
    write("varnolt-16.png", png_rgba(16, 16, icon_rgba(ICON_16)))
    for size in ICON_SIZES:
        write(f"varnolt-{size}.png", png_rgba(size, size, icon_rendering(size)))
    write("wordmark.bmp", bmp24(*WORDMARK_SIZE, wordmark_pixels()))


if __name__ == "__main__":
    main()
