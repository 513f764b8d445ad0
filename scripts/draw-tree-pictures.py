#!/usr/bin/env python3
"""Draws the pictures of the program's trees and tabs and writes them as BITMAP and ICON
statements of the resource library's text form:

    python3 scripts/draw-tree-pictures.py

writes QEN/app/resources/pictures.dlg (the design-manager pane's image strips and tab
icons, the constraint tree's strip) and cmn/templates/resources/pictures.dlg (the
template editor's entry pictures). Image strips that a list masks are drawn on white,
the mask colour; white never appears inside a picture of such a strip.
"""

import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
_spec = importlib.util.spec_from_file_location('draw_pictures', os.path.join(HERE, 'draw-pictures.py'))
_base = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_base)
Canvas = _base.Canvas

COLOURS = dict(_base.COLOURS)
COLOURS.update({
    'W': 'FFFFFF',  # the mask colour of a masked strip
    'p': 'F4F4F4',  # paper
    'f': 'E8C060',  # folder
    'F': 'A07820',  # folder edge
    'h': 'F8E0A0',  # open folder's front
    's': '40A040',  # shown connection
    't': '2060C0',  # class colour
    'u': 'C02020',  # top side
    'v': '2040C0',  # bottom side
    'm': '606060',  # chip body
    'q': 'D8D8D8',  # light grey inside masked pictures
})

# Letters beside draw-pictures' own (3 x 5).
_base.FONT.update({
    'G': ['.##', '#..', '#.#', '#.#', '.##'],
    'T': ['###', '.#.', '.#.', '.#.', '.#.'],
})


def emit(kind, ident, canvas, comment):
    used = sorted({c for row in canvas.rows() for c in row if c != '.'})
    out = [f'# {comment}', f'{kind} {ident}']
    out += [f'  COLOR "{c}" {COLOURS[c]}' for c in used]
    out += [f'  ROW "{row}"' for row in canvas.rows()]
    out.append('END')
    return out


def strip(width, height, draws, fill):
    c = Canvas(width * len(draws), height, fill)
    for n, draw in enumerate(draws):
        cell = Canvas(width, height, fill)
        draw(cell)
        c.paste(cell, width * n)
    return c


# Small shapes, each at an origin so that one drawing serves several sizes.

def pad(c, x, y, col='y'):
    c.fill(x, y, x + 2, y + 2, col)
    c.dot(x + 1, y + 1, 'k')


def chip(c, x, y, w, h):
    c.fill(x, y, x + w - 1, y + h - 1, 'm')
    for px in range(x + 1, x + w - 1, 2):
        c.dot(px, y - 1, 'g')
        c.dot(px, y + h, 'g')
    c.dot(x + 1, y + 1, 'q')


def net(c, x0, y0, x1, y1, line):
    """Two pads joined by a connection drawn as `line` ('solid', 'dashed' or None)."""
    if line == 'solid':
        c.line(x0 + 1, y0 + 1, x1 + 1, y1 + 1, 's')
        c.line(x0 + 2, y0 + 1, x1 + 2, y1 + 1, 's')
    elif line == 'plain':
        c.line(x0 + 1, y0 + 1, x1 + 1, y1 + 1, 'k')
    elif line == 'dashed':
        dx, dy = x1 - x0, y1 - y0
        steps = max(abs(dx), abs(dy))
        for i in range(steps + 1):
            if (i // 2) % 2 == 0:
                c.dot(x0 + 1 + dx * i // steps, y0 + 1 + dy * i // steps, 'g')
    pad(c, x0, y0)
    pad(c, x1, y1)


def bars(c, x, y, w, colours):
    for n, col in enumerate(colours):
        c.fill(x, y + 3 * n, x + w - 1, y + 3 * n + 1, col)


def pair(c, x, y, size, gap, col):
    c.rect(x, y, x + size - 1, y + size - 1, col)
    c.rect(x + size + gap, y + size // 2, x + 2 * size + gap - 1, y + size // 2 + size - 1, col)
    c.line(x + size, y + size // 2, x + size + gap - 1, y + size // 2 + size // 2, 'k')


# Design-manager strips: 12 x 12 images on white.

def net_shown(c):
    net(c, 1, 1, 8, 8, 'solid')


def net_class(c):
    c.rect(0, 0, 11, 11, 't')
    bars(c, 2, 2, 8, ['k', 's', 'u'])


def class_pair(c):
    c.rect(0, 0, 5, 5, 't')
    c.fill(1, 1, 4, 4, 'q')
    c.rect(6, 6, 11, 11, 't')
    c.fill(7, 7, 10, 10, 'q')
    c.line(5, 3, 8, 3, 'k')
    c.line(8, 3, 8, 6, 'k')


def net_plain(c):
    net(c, 1, 1, 8, 8, 'plain')


def net_hidden(c):
    net(c, 1, 1, 8, 8, 'dashed')
    c.line(0, 11, 11, 0, 'r')


def pin(c):
    c.circle(5, 5, 4, 'y', filled=True)
    c.circle(5, 5, 1, 'k', filled=True)


def component(c):
    chip(c, 2, 3, 8, 6)


def partition(c):
    c.rect(0, 1, 11, 10, 'o')
    c.line(5, 1, 5, 10, 'o')
    c.fill(1, 2, 4, 9, 'h')


def room(c):
    c.rect(0, 0, 11, 11, 'G')
    c.rect(1, 1, 10, 10, 'e')
    chip(c, 4, 4, 4, 4)


def board_side(top, bottom):
    def draw(c):
        c.fill(1, 5, 10, 6, 'e')
        if top:
            c.fill(3, 1, 8, 4, 'u')
        if bottom:
            c.fill(3, 7, 8, 10, 'v')
    return draw


# Constraint tree strip: 20 x 16 images on white.

def constraint_object(c):
    c.fill(6, 4, 13, 11, 't')
    c.rect(6, 4, 13, 11, 'k')
    c.fill(8, 6, 11, 9, 'q')


def folder_closed(c, x=2, y=3):
    c.fill(x, y, x + 6, y + 1, 'F')
    c.fill(x, y + 2, x + 15, y + 11, 'f')
    c.rect(x, y + 2, x + 15, y + 11, 'F')


def folder_open(c, x=1, y=3):
    c.fill(x, y, x + 6, y + 1, 'F')
    c.fill(x, y + 2, x + 13, y + 11, 'f')
    c.rect(x, y + 2, x + 13, y + 11, 'F')
    for row in range(y + 5, y + 12):
        shift = y + 11 - row
        c.line(x + 1 + shift // 2, row, x + 15 + (shift * 2) // 3, row, 'h')
    c.line(x + 1, y + 11, x + 16, y + 11, 'F')
    c.line(x + 4, y + 5, x + 18, y + 5, 'F')
    c.line(x + 18, y + 5, x + 16, y + 11, 'F')


# Tab icons: 16 x 16, clear background.

def tab_components(c):
    chip(c, 3, 4, 10, 8)


def tab_nets(c):
    net(c, 1, 2, 11, 11, 'plain')
    net(c, 1, 11, 11, 2, 'plain')


def tab_partitions(c):
    c.rect(1, 2, 14, 13, 'o')
    c.line(7, 2, 7, 13, 'o')
    c.fill(2, 3, 6, 12, 'h')
    chip(c, 9, 6, 4, 4)


def tab_rooms(c):
    c.rect(0, 0, 15, 15, 'G')
    c.rect(1, 1, 14, 14, 'e')
    chip(c, 4, 5, 8, 6)


def tab_net_classes(c):
    c.rect(0, 1, 15, 14, 't')
    bars(c, 2, 3, 12, ['k', 's', 'u', 'v'])


def tab_class_to_class(c):
    c.rect(0, 0, 6, 6, 't')
    c.fill(1, 1, 5, 5, 'B')
    c.rect(9, 9, 15, 15, 't')
    c.fill(10, 10, 14, 14, 'B')
    c.line(6, 3, 12, 3, 'k')
    c.line(12, 3, 12, 9, 'k')


# Template editor: 20 x 20 pictures, clear background. Sections are folders, items
# pages; the sign in the corner tells the kind.

def page(c):
    c.fill(3, 1, 14, 18, 'p')
    c.rect(3, 1, 14, 18, 'g')
    c.line(11, 1, 14, 4, 'g')
    c.fill(12, 1, 14, 2, '.')
    c.dot(14, 3, '.')
    c.line(11, 1, 11, 4, 'g')
    c.line(11, 4, 14, 4, 'g')


def folder(c):
    c.fill(1, 3, 8, 4, 'F')
    c.fill(1, 5, 18, 16, 'f')
    c.rect(1, 5, 18, 16, 'F')


def sign_letter(letter):
    return lambda c, x, y: c.text(x + 1, y, letter, 'k')


def sign_pair(c, x, y):
    c.rect(x, y, x + 2, y + 2, 't')
    c.rect(x + 4, y + 3, x + 6, y + 5, 't')
    c.line(x + 3, y + 1, x + 5, y + 1, 'k')
    c.line(x + 5, y + 1, x + 5, y + 2, 'k')


def sign_layers(c, x, y):
    c.line(x, y, x + 6, y, 'u')
    c.line(x, y + 2, x + 6, y + 2, 'e')
    c.line(x, y + 4, x + 6, y + 4, 'v')


def sign_list(c, x, y):
    for n in range(3):
        c.dot(x, y + 2 * n, 'k')
        c.line(x + 2, y + 2 * n, x + 6, y + 2 * n, 't')


def sign_ruler(c, x, y):
    c.rect(x, y + 1, x + 6, y + 4, 'c')
    for tick in range(x + 1, x + 6, 2):
        c.dot(tick, y + 2, 'k')


def sign_class_rules(c, x, y):
    sign_ruler(c, x, y)
    c.line(x, y, x + 6, y, 't')


def sign_grid(c, x, y):
    for gy in range(y, y + 6, 2):
        for gx in range(x, x + 7, 2):
            c.dot(gx, gy, 'b')


def section(sign):
    def draw(c):
        folder(c)
        if sign:
            sign(c, 9, 8)
    return draw


def item(sign):
    def draw(c):
        page(c)
        if sign:
            sign(c, 6, 8)
    return draw


def template_file(c):
    c.fill(2, 2, 17, 17, 'b')
    c.rect(2, 2, 17, 17, 'n')
    c.fill(4, 4, 15, 8, 'p')
    c.text(5, 4, 'T', 'b')
    c.text(9, 4, 'T', 'b')
    c.fill(4, 11, 15, 15, 'B')


def group(c):
    c.fill(3, 2, 9, 3, 'n')
    c.fill(3, 4, 18, 14, 'B')
    c.rect(3, 4, 18, 14, 'n')
    c.fill(1, 6, 16, 17, 'B')
    c.rect(1, 6, 16, 17, 'n')
    c.text(7, 9, 'G', 'p')


def grids(c):
    c.rect(1, 1, 18, 18, 'g')
    for gy in range(3, 18, 3):
        for gx in range(3, 18, 3):
            c.dot(gx, gy, 'b')
    c.line(3, 15, 15, 3, 'r')


def blank_item(c):
    page(c)


TEMPLATE_PICTURES = [
    (289, template_file, 'the template file (root)'),
    (291, group, 'a group'),
    (292, section(sign_letter('A')), 'section A'),
    (293, section(sign_pair), 'section of class-to-class rules'),
    (294, section(sign_layers), 'section of layer clearances'),
    (295, section(sign_letter('B')), 'section B'),
    (296, section(sign_list), 'section of net-class definitions'),
    (297, section(sign_class_rules), 'section of net-class rules'),
    (298, section(None), 'a section of rules or styles'),
    (299, section(sign_letter('C')), 'section C'),
    (300, section(sign_letter('D')), 'section D'),
    (301, item(sign_letter('A')), 'an item of section A'),
    (302, item(sign_pair), 'class-to-class rules'),
    (303, item(sign_layers), 'layer clearances'),
    (304, blank_item, 'an entry without contents of its own'),
    (305, item(sign_list), 'a net-class definition'),
    (306, item(sign_class_rules), 'net-class rules'),
    (307, item(sign_ruler), 'rules or a style'),
    (308, item(sign_letter('C')), 'an item of section C'),
    (309, item(sign_letter('D')), 'an item of section D'),
    (368, grids, 'grids'),
]


def qen_pictures():
    out = ['# Pictures of the design-manager pane and the constraint tree, drawn by',
           '# scripts/draw-tree-pictures.py.']
    out += emit('BITMAP', 350, strip(12, 12, [net_shown, net_class, class_pair, net_plain, net_hidden, pin], 'W'),
                'Nets, net classes and class-to-class: net shown, class, class pair, net, net hidden, pin.')
    out += emit('BITMAP', 352, strip(12, 12, [component, partition], 'W'),
                'Partitions: component, partition.')
    out += emit('BITMAP', 355, strip(12, 12, [component, room, board_side(True, False), board_side(False, True),
                                               board_side(True, True)], 'W'),
                'Rooms: component, room, top side, bottom side, both sides.')
    out += emit('BITMAP', 357, strip(20, 16, [constraint_object, folder_closed, folder_open], 'W'),
                'Constraint tree: object, branch closed, branch open.')
    for ident, draw, what in ((348, tab_components, 'components'), (349, tab_nets, 'nets'),
                              (351, tab_partitions, 'partitions'), (353, tab_rooms, 'rooms'),
                              (356, tab_net_classes, 'net classes'), (359, tab_class_to_class, 'class to class')):
        c = Canvas(16, 16)
        draw(c)
        out += emit('ICON', ident, c, f'Design-manager tab: {what}.')
    return out


def template_pictures():
    out = ['# Pictures of the template editor\'s entries, drawn by scripts/draw-tree-pictures.py.']
    for ident, draw, what in TEMPLATE_PICTURES:
        c = Canvas(20, 20)
        draw(c)
        out += emit('BITMAP', ident, c, f'Template entry: {what}.')
    return out


def write(relative, lines):
    with open(os.path.join(ROOT, relative), 'w', newline='\n') as f:
        f.write('\n'.join(lines) + '\n')


def main():
    write('QEN/app/resources/pictures.dlg', qen_pictures())
    write('cmn/templates/resources/pictures.dlg', template_pictures())


if __name__ == '__main__':
    main()
