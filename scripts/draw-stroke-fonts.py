#!/usr/bin/env python3
"""Draws the stroke fonts the programs need at start-up (QUALITY, BASIC and LCOM) and
writes them as stroke-font files "<face>.chr" into a folder.

    python3 scripts/draw-stroke-fonts.py <folder>
    python3 scripts/draw-stroke-fonts.py --show "Text to look at"

The glyphs are a plain single-stroke sans on a coarse grid, one unit a step: capitals
8 high, small letters 5, descenders 3 below the baseline. QUALITY and BASIC share the
glyphs; LCOM has the same shapes set closer together. --show prints a text in the
glyphs as characters, to look at a change before the fonts are written.
"""

import os
import struct
import sys

TOP = 8
BOTTOM = -3
FIRST_CODE = 32
LAST_CODE = 126
SPACE_WIDTH = 3

# Each glyph is its polylines, separated by ';', each a run of 'x,y' points in font units
# with x from the glyph's left edge and y up from the baseline.
GLYPHS = {
    ' ': '',
    '!': '0,8 0,3 ; 0,0 0,1',
    '"': '0,8 0,6 ; 2,8 2,6',
    '#': '2,0 2,7 ; 4,0 4,7 ; 0,2 6,2 ; 0,5 6,5',
    '$': '6,6 5,7 1,7 0,6 0,5 1,4 5,4 6,3 6,2 5,1 1,1 0,2 ; 3,8 3,0',
    '%': '0,0 6,8 ; 0,8 0,6 2,6 2,8 0,8 ; 4,2 4,0 6,0 6,2 4,2',
    '&': '6,0 1,6 1,7 2,8 3,8 4,7 4,6 0,2 0,1 1,0 3,0 6,3',
    "'": '0,8 0,6',
    '(': '2,8 0,6 0,0 2,-2',
    ')': '0,8 2,6 2,0 0,-2',
    '*': '2,7 2,3 ; 0,6 4,4 ; 0,4 4,6',
    '+': '2,2 2,6 ; 0,4 4,4',
    ',': '1,1 1,0 0,-2',
    '-': '0,4 4,4',
    '.': '0,0 0,1',
    '/': '0,0 4,8',
    '0': '1,0 4,0 5,1 5,7 4,8 1,8 0,7 0,1 1,0 ; 0,1 5,7',
    '1': '1,6 3,8 3,0 ; 1,0 5,0',
    '2': '0,7 1,8 4,8 5,7 5,5 0,0 5,0',
    '3': '0,7 1,8 4,8 5,7 5,5 4,4 2,4 ; 4,4 5,3 5,1 4,0 1,0 0,1',
    '4': '4,0 4,8 0,2 5,2',
    '5': '5,8 0,8 0,5 4,5 5,4 5,1 4,0 1,0 0,1',
    '6': '5,7 4,8 1,8 0,7 0,1 1,0 4,0 5,1 5,3 4,4 0,4',
    '7': '0,8 5,8 5,7 2,0',
    '8': '1,4 0,5 0,7 1,8 4,8 5,7 5,5 4,4 1,4 0,3 0,1 1,0 4,0 5,1 5,3 4,4',
    '9': '5,4 1,4 0,5 0,7 1,8 4,8 5,7 5,1 4,0 1,0 0,1',
    ':': '0,0 0,1 ; 0,4 0,5',
    ';': '1,4 1,5 ; 1,1 1,0 0,-2',
    '<': '4,7 0,4 4,1',
    '=': '0,3 4,3 ; 0,5 4,5',
    '>': '0,7 4,4 0,1',
    '?': '0,7 1,8 4,8 5,7 5,6 2,4 2,2 ; 2,0 2,1',
    '@': '5,4 4,5 3,5 2,4 2,3 3,2 4,2 5,3 ; 5,5 5,2 6,2 7,3 7,6 6,7 1,7 0,6 0,1 1,0 6,0',
    'A': '0,0 3,8 6,0 ; 1,3 5,3',
    'B': '0,0 0,8 4,8 5,7 5,5 4,4 ; 0,4 5,4 6,3 6,1 5,0 0,0',
    'C': '6,7 5,8 1,8 0,7 0,1 1,0 5,0 6,1',
    'D': '0,0 0,8 4,8 6,6 6,2 4,0 0,0',
    'E': '6,8 0,8 0,0 6,0 ; 0,4 4,4',
    'F': '6,8 0,8 0,0 ; 0,4 4,4',
    'G': '6,7 5,8 1,8 0,7 0,1 1,0 5,0 6,1 6,4 3,4',
    'H': '0,0 0,8 ; 6,0 6,8 ; 0,4 6,4',
    'I': '0,8 2,8 ; 1,8 1,0 ; 0,0 2,0',
    'J': '5,8 5,1 4,0 1,0 0,1 0,2',
    'K': '0,0 0,8 ; 6,8 0,2 ; 2,4 6,0',
    'L': '0,8 0,0 5,0',
    'M': '0,0 0,8 4,3 8,8 8,0',
    'N': '0,0 0,8 6,0 6,8',
    'O': '1,0 5,0 6,1 6,7 5,8 1,8 0,7 0,1 1,0',
    'P': '0,0 0,8 5,8 6,7 6,5 5,4 0,4',
    'Q': '1,0 5,0 6,1 6,7 5,8 1,8 0,7 0,1 1,0 ; 3,3 6,0',
    'R': '0,0 0,8 5,8 6,7 6,5 5,4 0,4 ; 3,4 6,0',
    'S': '6,7 5,8 1,8 0,7 0,5 1,4 5,4 6,3 6,1 5,0 1,0 0,1',
    'T': '0,8 6,8 ; 3,8 3,0',
    'U': '0,8 0,1 1,0 5,0 6,1 6,8',
    'V': '0,8 3,0 6,8',
    'W': '0,8 2,0 4,6 6,0 8,8',
    'X': '0,8 6,0 ; 0,0 6,8',
    'Y': '0,8 3,4 6,8 ; 3,4 3,0',
    'Z': '0,8 6,8 0,0 6,0',
    '[': '2,8 0,8 0,-2 2,-2',
    '\\': '0,8 4,0',
    ']': '0,8 2,8 2,-2 0,-2',
    '^': '0,5 2,7 4,5',
    '_': '0,-2 6,-2',
    '`': '0,8 2,6',
    'a': '4,5 4,0 ; 4,4 3,5 1,5 0,4 0,1 1,0 3,0 4,1',
    'b': '0,8 0,0 ; 0,4 1,5 3,5 4,4 4,1 3,0 1,0 0,1',
    'c': '4,4 3,5 1,5 0,4 0,1 1,0 3,0 4,1',
    'd': '4,8 4,0 ; 4,4 3,5 1,5 0,4 0,1 1,0 3,0 4,1',
    'e': '0,3 4,3 4,4 3,5 1,5 0,4 0,1 1,0 3,0 4,1',
    'f': '4,7 3,8 2,8 1,7 1,0 ; 0,5 3,5',
    'g': '4,5 4,-2 3,-3 1,-3 0,-2 ; 4,4 3,5 1,5 0,4 0,1 1,0 3,0 4,1',
    'h': '0,8 0,0 ; 0,4 1,5 3,5 4,4 4,0',
    'i': '0,0 0,5 ; 0,7 0,8',
    'j': '2,5 2,-2 1,-3 0,-3 ; 2,7 2,8',
    'k': '0,8 0,0 ; 4,5 0,1 ; 1,2 4,0',
    'l': '0,8 0,1 1,0',
    'm': '0,5 0,0 ; 0,4 1,5 2,5 3,4 3,0 ; 3,4 4,5 5,5 6,4 6,0',
    'n': '0,5 0,0 ; 0,4 1,5 3,5 4,4 4,0',
    'o': '1,0 3,0 4,1 4,4 3,5 1,5 0,4 0,1 1,0',
    'p': '0,5 0,-3 ; 0,4 1,5 3,5 4,4 4,1 3,0 1,0 0,1',
    'q': '4,5 4,-3 ; 4,4 3,5 1,5 0,4 0,1 1,0 3,0 4,1',
    'r': '0,5 0,0 ; 0,3 2,5 3,5',
    's': '4,4 3,5 1,5 0,4 1,3 3,2 4,1 3,0 1,0 0,1',
    't': '1,8 1,1 2,0 3,0 ; 0,5 3,5',
    'u': '0,5 0,1 1,0 3,0 4,1 ; 4,5 4,0',
    'v': '0,5 2,0 4,5',
    'w': '0,5 1,0 3,4 5,0 6,5',
    'x': '0,5 4,0 ; 0,0 4,5',
    'y': '0,5 2,0 ; 4,5 2,0 1,-3',
    'z': '0,5 4,5 0,0 4,0',
    '{': '3,8 2,8 1,7 1,4 0,3 1,2 1,-1 2,-2 3,-2',
    '|': '0,8 0,-2',
    '}': '0,8 1,8 2,7 2,4 3,3 2,2 2,-1 1,-2 0,-2',
    '~': '0,4 1,5 2,5 3,4 4,4 5,5',
}

# (face, description, 4-letter name, space between glyphs)
FACES = [
    ('QUALITY', 'QUALITY stroke font: single-stroke sans', 'QUAL', 2),
    ('BASIC', 'BASIC stroke font: single-stroke sans', 'BASI', 2),
    ('LCOM', 'LCOM stroke font: single-stroke sans, set close', 'LCOM', 1),
]

END, MOVE, DRAW = 0, 2, 3
DESCRIPTION_SIZE = 128
HEADER_SIZE = 16


def polylines(code):
    text = GLYPHS[chr(code)]
    lines = []
    for part in text.split(';'):
        points = [tuple(int(v) for v in p.split(',')) for p in part.split()]
        if points:
            lines.append(points)
    return lines


def advance(code, gap):
    lines = polylines(code)
    if not lines:
        return SPACE_WIDTH + gap
    return max(x for line in lines for x, _ in line) + gap


def check_glyphs():
    missing = [chr(c) for c in range(FIRST_CODE, LAST_CODE + 1) if chr(c) not in GLYPHS]
    if missing or len(GLYPHS) != LAST_CODE - FIRST_CODE + 1:
        sys.exit('draw-stroke-fonts: glyphs missing or extra: %r' % missing)
    for code in range(FIRST_CODE, LAST_CODE + 1):
        for line in polylines(code):
            if len(line) < 2:
                sys.exit('draw-stroke-fonts: %r has a polyline of one point' % chr(code))
            for x, y in line:
                if x < 0 or not BOTTOM <= y <= TOP:
                    sys.exit('draw-stroke-fonts: %r leaves its cell at %d,%d' % (chr(code), x, y))


def word(opcode, x, y):
    """A stroke word: x in bits 0-6 and y in bits 8-14, opcode bit 1 in bit 7, bit 0 in bit 15."""
    return struct.pack('<H', (x & 0x7F) | ((opcode >> 1) & 1) << 7 | (y & 0x7F) << 8 | (opcode & 1) << 15)


def glyph_words(code, gap):
    out = b''
    for line in polylines(code):
        out += word(MOVE, *line[0])
        for point in line[1:]:
            out += word(DRAW, *point)
    # A polyline is drawn when the next move comes: the last one is ended by a move to
    # the next glyph's origin.
    return out + word(MOVE, advance(code, gap), 0) + word(END, 0, 0)


def font_file(description, name, gap):
    count = LAST_CODE - FIRST_CODE + 1
    text = description.encode('ascii')
    first = text + b'\x1a' + struct.pack('<h', DESCRIPTION_SIZE)
    first += b'\0' * (DESCRIPTION_SIZE - len(first))
    # The stroke data's offset is counted from the start of the header.
    header = struct.pack('<BhBbhBbbb4sB', ord('+'), count, 0, FIRST_CODE, HEADER_SIZE + 3 * count, 0, TOP, 0,
                         BOTTOM, name.encode('ascii'), 0)
    offsets, widths, data = b'', b'', b''
    for code in range(FIRST_CODE, LAST_CODE + 1):
        offsets += struct.pack('<h', len(data))
        widths += struct.pack('<b', advance(code, gap))
        data += glyph_words(code, gap)
    assert len(first) == DESCRIPTION_SIZE and len(header) == HEADER_SIZE and len(data) < 0x8000
    return first + header + offsets + widths + data


def show(text):
    """The text in the glyphs, one character a grid point, capitals at the top."""
    width = sum(advance(ord(c), 2) for c in text) + 1
    rows = [[' '] * width for _ in range(TOP - BOTTOM + 1)]
    x0 = 0
    for c in text:
        for line in polylines(ord(c)):
            for (xa, ya), (xb, yb) in zip(line, line[1:]):
                steps = max(abs(xb - xa), abs(yb - ya), 1)
                for i in range(steps + 1):
                    x = x0 + round(xa + (xb - xa) * i / steps)
                    y = round(ya + (yb - ya) * i / steps)
                    rows[TOP - y][x] = '#'
        x0 += advance(ord(c), 2)
    return '\n'.join(''.join(r).rstrip() for r in rows)


def main(argv):
    check_glyphs()
    if len(argv) == 3 and argv[1] == '--show':
        print(show(argv[2]))
        return
    if len(argv) != 2:
        sys.exit(__doc__)
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    for face, description, name, gap in FACES:
        path = os.path.join(folder, face + '.chr')
        with open(path + '.new', 'wb') as f:
            f.write(font_file(description, name, gap))
        os.replace(path + '.new', path)


if __name__ == '__main__':
    main(sys.argv)
