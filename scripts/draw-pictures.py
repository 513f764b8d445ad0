#!/usr/bin/env python3
"""Draws the framework's pictures (splash, recording-tool icons, toolbar strips) and
writes them as BITMAP, ICON and TOOLBAR statements of the resource library's text form.

    python3 scripts/draw-pictures.py > cmn/framework/resources/pictures.dlg
"""

COLOURS = {
    'k': '000000', 'w': 'FFFFFF', 'g': '808080', 'l': 'C0C0C0', 'r': 'C00000', 'R': 'FF4040',
    'G': '008000', 'e': '00A040', 'b': '0000A0', 'B': '4080FF', 'y': 'E0C000', 'c': 'C08040',
    'n': '002060', 'N': '103870', 'd': '004020', 'o': 'E08020',
}

FONT = {  # 3 x 5 letters
    'A': ['.#.', '#.#', '###', '#.#', '#.#'], 'B': ['##.', '#.#', '##.', '#.#', '##.'],
    'C': ['.##', '#..', '#..', '#..', '.##'], 'E': ['###', '#..', '##.', '#..', '###'],
    'N': ['#.#', '###', '###', '###', '#.#'], 'Q': ['.#.', '#.#', '#.#', '#.#', '.##'],
    'P': ['##.', '#.#', '##.', '#..', '#..'], 'S': ['.##', '#..', '.#.', '..#', '##.'],
    'D': ['##.', '#.#', '#.#', '#.#', '##.'], 'O': ['.#.', '#.#', '#.#', '#.#', '.#.'],
}


class Canvas:
    def __init__(self, width, height, fill='.'):
        self.w, self.h = width, height
        self.p = [[fill] * width for _ in range(height)]

    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def rect(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.dot(x, y0, c); self.dot(x, y1, c)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, c); self.dot(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.dot(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy; x0 += sx
            if e2 <= dx:
                err += dx; y0 += sy

    def circle(self, cx, cy, r, c, filled=False):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if d <= r * r + r and (filled or d >= r * r - r):
                    self.dot(x, y, c)

    def text(self, x, y, letters, c, scale=1):
        for letter in letters:
            for row, bits in enumerate(FONT[letter]):
                for col, bit in enumerate(bits):
                    if bit == '#':
                        self.fill(x + col * scale, y + row * scale, x + col * scale + scale - 1,
                                  y + row * scale + scale - 1, c)
            x += 4 * scale

    def paste(self, other, x0):
        for y in range(other.h):
            for x in range(other.w):
                self.p[y][x0 + x] = other.p[y][x]

    def rows(self):
        return [''.join(r) for r in self.p]


def emit(kind, ident, canvas, comment):
    used = sorted({c for row in canvas.rows() for c in row if c != '.'})
    out = [f'# {comment}', f'{kind} {ident}']
    out += [f'  COLOR "{c}" {COLOURS[c]}' for c in used]
    out += [f'  ROW "{row}"' for row in canvas.rows()]
    out.append('END')
    return out


def splash():
    c = Canvas(96, 60, 'n')
    for y in range(0, 60, 4):
        c.fill(0, y, 95, y + 1, 'N')
    c.fill(8, 8, 87, 43, 'G')
    c.rect(8, 8, 87, 43, 'd')
    c.fill(40, 16, 55, 35, 'k')
    for y in range(18, 35, 3):
        c.line(36, y, 39, y, 'l'); c.line(56, y, 59, y, 'l')
    for x, y in ((14, 14), (14, 36), (80, 14), (80, 36), (24, 25), (70, 25)):
        c.circle(x, y, 2, 'y', filled=True)
        c.dot(x, y, 'k')
    c.line(16, 14, 36, 18, 'c'); c.line(16, 36, 36, 33, 'c'); c.line(78, 14, 59, 18, 'c')
    c.line(78, 36, 59, 33, 'c'); c.line(26, 25, 36, 24, 'c'); c.line(68, 25, 59, 27, 'c')
    c.text(35, 47, 'QEN', 'w', scale=2)
    c.fill(30, 58, 65, 58, 'o')
    return c


def icon(draw):
    c = Canvas(16, 16)
    draw(c)
    return c


def accept(c):
    c.line(2, 8, 6, 12, 'G'); c.line(2, 9, 6, 13, 'G'); c.line(6, 12, 13, 3, 'G'); c.line(6, 13, 14, 3, 'G')


def pause(c):
    c.fill(4, 3, 6, 12, 'b'); c.fill(9, 3, 11, 12, 'b')


def play(c):
    for x in range(5, 12):
        c.line(x, 2 + (x - 5), x, 13 - (x - 5), 'G')


def suspend(c):
    c.circle(8, 8, 6, 'o'); c.fill(7, 4, 8, 8, 'o'); c.fill(8, 8, 11, 9, 'o')


def origin(c):
    c.line(8, 1, 8, 14, 'r'); c.line(1, 8, 14, 8, 'r'); c.circle(8, 8, 4, 'r')


def cancel(c):
    for d in (0, 1):
        c.line(3 + d, 3, 12 + d, 12, 'r'); c.line(12 + d, 3, 3 + d, 12, 'r')


def button(draw):
    c = Canvas(16, 15)
    draw(c)
    return c


GLYPHS = {
    32771: lambda c: (c.fill(2, 1, 13, 13, 'b'), c.fill(4, 1, 11, 5, 'w'), c.fill(5, 9, 10, 13, 'l')),
    32786: lambda c: (c.line(2, 7, 6, 3, 'b'), c.line(2, 7, 6, 11, 'b'), c.line(2, 7, 12, 7, 'b'),
                      c.line(12, 7, 12, 12, 'b')),
    33131: lambda c: (c.line(13, 7, 9, 3, 'b'), c.line(13, 7, 9, 11, 'b'), c.line(3, 7, 13, 7, 'b'),
                      c.line(3, 7, 3, 12, 'b')),
    32785: lambda c: ([c.line(4, 2 + i, 4 + i, 2 + i, 'k') for i in range(8)], c.line(7, 10, 10, 13, 'k')),
    32778: lambda c: (c.fill(4, 7, 11, 13, 'y'), c.rect(5, 2, 10, 7, 'g')),
    32779: lambda c: (c.fill(4, 7, 11, 13, 'y'), c.rect(8, 1, 13, 7, 'g'), c.fill(8, 6, 10, 7, '.')),
    32806: lambda c: (c.fill(5, 4, 10, 10, 'k'), c.line(1, 13, 4, 10, 'r'), c.line(1, 10, 1, 13, 'r'),
                      c.line(1, 13, 4, 13, 'r')),
    32807: lambda c: (c.rect(2, 2, 13, 12, 'G'), c.text(7, 5, 'A', 'G')),
    32808: lambda c: (c.rect(2, 2, 13, 12, 'G'), c.text(7, 5, 'B', 'G')),
    32809: lambda c: (c.rect(2, 2, 13, 12, 'G'), c.text(7, 5, 'C', 'G')),
    32812: lambda c: (c.circle(7, 7, 6, 'B'), c.text(6, 5, 'A', 'B')),
    32813: lambda c: (c.circle(7, 7, 6, 'B'), c.text(6, 5, 'B', 'B')),
    32788: lambda c: (c.circle(7, 7, 5, 'G'), c.fill(10, 1, 13, 4, '.'), c.line(12, 1, 12, 5, 'G'),
                      c.line(8, 5, 12, 5, 'G')),
    32789: lambda c: (c.rect(1, 1, 14, 13, 'g'), c.fill(4, 4, 11, 10, 'B')),
    32790: lambda c: (c.circle(9, 6, 4, 'k'), c.line(12, 9, 14, 12, 'k'), c.line(1, 11, 5, 11, 'b'),
                      c.line(1, 11, 3, 9, 'b'), c.line(1, 11, 3, 13, 'b')),
    32791: lambda c: (c.rect(3, 3, 12, 11, 'B'), c.line(0, 0, 3, 3, 'k'), c.line(15, 0, 12, 3, 'k'),
                      c.line(0, 14, 3, 11, 'k'), c.line(15, 14, 12, 11, 'k')),
    32792: lambda c: (c.line(7, 1, 7, 13, 'k'), c.line(1, 7, 13, 7, 'k'), c.rect(5, 5, 9, 9, 'r')),
    32793: lambda c: (c.circle(6, 6, 5, 'k'), c.line(10, 10, 14, 14, 'k'), c.line(4, 6, 8, 6, 'b'),
                      c.line(6, 4, 6, 8, 'b')),
    32794: lambda c: (c.circle(6, 6, 5, 'k'), c.line(10, 10, 14, 14, 'k'), c.line(4, 6, 8, 6, 'b')),
    32795: lambda c: ([c.dot(x, y, 'k') for x in range(1, 15) for y in (2, 12) if x % 2],
                      [c.dot(x, y, 'k') for y in range(2, 13) for x in (1, 14) if y % 2 == 0],
                      c.fill(5, 5, 10, 9, 'B')),
    32800: lambda c: (c.line(7, 0, 7, 14, 'r'), c.line(0, 7, 14, 7, 'r')),
    32810: lambda c: (c.line(1, 7, 14, 7, 'c'), c.circle(3, 7, 1, 'y', True), c.circle(12, 7, 1, 'y', True),
                      c.text(6, 1, 'N', 'k')),
    32811: lambda c: (c.line(1, 12, 6, 7, 'c'), c.line(6, 7, 10, 7, 'c'), c.line(10, 7, 14, 3, 'c'),
                      c.circle(2, 12, 1, 'y', True), c.circle(13, 3, 1, 'y', True)),
}

TOOLBARS = [
    (130, 'Command Toolbar of designs from the PCB editor',
     [32771, 0, 32786, 33131, 0, 32785, 0, 32778, 32779]),
    (131, 'Layout Assist Toolbar: the placement engine\'s commands',
     [32806, 32807, 32808, 32809, 0, 32812, 32813]),
    (132, 'Layout view options: the placement view\'s commands',
     [32788, 32789, 32790, 32791, 0, 32792, 32793, 32794, 32795, 0, 32800]),
    (134, 'Command Toolbar of designs from the schematic editor', [32771, 0, 32786, 33131]),
    (135, 'VCA Toolbar: nets of the placement', [32810, 32811]),
]


def main():
    out = ['# The framework\'s pictures and toolbars, drawn by scripts/draw-pictures.py.']
    out += emit('BITMAP', 597, splash(), 'The splash and about picture.')
    for ident, draw, what in ((341, accept, 'accept'), (332, pause, 'pause'), (342, play, 'resume'),
                              (333, suspend, 'suspend'), (334, origin, 'origin'), (335, cancel, 'cancel')):
        out += emit('ICON', ident, icon(draw), f'Recording tool: {what}.')
    for ident, what, items in TOOLBARS:
        buttons = [i for i in items if i]
        strip = Canvas(16 * len(buttons), 15)
        for n, command in enumerate(buttons):
            strip.paste(button(GLYPHS[command]), 16 * n)
        out.append(f'# {what}.')
        out.append(f'TOOLBAR {ident} 16 15')
        out += ['  SEPARATOR' if i == 0 else f'  BUTTON {i}' for i in items]
        out.append('END')
        out += emit('BITMAP', ident, strip, f'Button images of toolbar {ident}.')
    print('\n'.join(out))


if __name__ == '__main__':
    main()
