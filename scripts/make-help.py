#!/usr/bin/env python3
"""Writes QEN's help page: the page's text (QEN/program/help/QEN.html.in) with the menus, commands,
panes and dialogs filled in from QEN's resource files, as the program shows them. What each command
does comes from QEN/program/help/commands.txt; a command without a line there, or a text that
still holds a placeholder, stops the script with their list.

    python3 scripts/make-help.py ROOT OUTPUT

The anchors follow the help requests of the program: "contents", "using-help", "index",
and "context-N" for the help context N of a command (65536 + its id) or of a window or
dialog (131072 + its resource id)."""

import glob
import html
import os
import re
import sys

COMMAND_BASE = 0x10000
RESOURCE_BASE = 0x20000
# The main menus: without a design, with a design of the PCB editor, of the schematic editor.
MAIN_MENUS = [(128, "Without a design"), (129, "A design from the PCB editor"),
              (307, "A design from the schematic editor")]
# The View menu of a PCB design names the panes and bars: its items from the Command Toolbar
# on (the commands before it redraw, zoom and switch overlays).
PANES_MENU = 129
PANES_POPUP = "&View"
FIRST_PANE_COMMAND = 32797
# Dialogs of the resource library that QEN never shows: the assertion dialog (QEN says a
# failed check in a message box), and the ECO and text-style dialogs of the other programs.
NOT_SHOWN_DIALOGS = {202}
NOT_SHOWN_DIALOG_FILES = {os.path.join('cmn', 'rules', 'resources', 'editdlgs.dlg'),
                          os.path.join('cmn', 'docs', 'resources', 'textstyles.dlg')}

# Where the context menus of each resource file open.
MENU_PLACES = {'cprec.dlg': 'Constraint editor, right click on', 'dmgr.dlg': 'Design manager, right click on'}
# A printf placeholder of a dialog title stands for the name of the item the dialog shows.
PLACEHOLDER = re.compile(r'%[-+ #0-9.]*[sdiu]')

QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')


def unescape(text):
    return re.sub(r'\\(.)', lambda m: {'n': '\n', 't': '\t'}.get(m.group(1), m.group(1)), text)


def resource_files(root, extension):
    files = glob.glob(os.path.join(root, 'QEN', '**', 'resources', '*' + extension), recursive=True)
    files += glob.glob(os.path.join(root, 'cmn', '**', 'resources', '*' + extension), recursive=True)
    return sorted(files)


def read_text(path):
    with open(path, 'rb') as f:
        return f.read().decode('cp1252')


def read_resources(root):
    """Menus as nested lists of (id, text, children), the file of each menu, and dialogs as
    {id: title}."""
    menus = {}
    menu_files = {}
    dialogs = {}
    for path in resource_files(root, '.dlg'):
        shown_by_qen = os.path.relpath(path, root) not in NOT_SHOWN_DIALOG_FILES
        stack = None
        for raw in read_text(path).splitlines():
            line = raw.strip()
            if not line or line.startswith('#'):
                continue
            words = line.split(None, 1)
            keyword = words[0]
            if stack is None:
                if keyword == 'MENU':
                    menu_id = int(words[1].split()[0])
                    entries = []
                    if menu_id not in menus:
                        menus[menu_id] = entries
                        menu_files[menu_id] = os.path.basename(path)
                    stack = [entries]
                elif keyword == 'DIALOG':
                    m = re.match(r'DIALOG\s+(\d+)\s+' + QUOTED.pattern, line)
                    if m and shown_by_qen and int(m.group(1)) not in NOT_SHOWN_DIALOGS:
                        dialogs.setdefault(int(m.group(1)), unescape(m.group(2)))
                continue
            if keyword == 'POPUP':
                children = []
                stack[-1].append((0, unescape(QUOTED.search(line).group(1)), children))
                stack.append(children)
            elif keyword == 'ITEM':
                m = re.match(r'ITEM\s+(\d+)\s+' + QUOTED.pattern, line)
                stack[-1].append((int(m.group(1)), unescape(m.group(2)), None))
            elif keyword == 'END':
                stack.pop()
                if not stack:
                    stack = None
    return menus, menu_files, dialogs


def shown(text):
    """A menu text as the menu shows it: without its mnemonic marks."""
    return text.replace('&&', '\0').replace('&', '').replace('\0', '&')


def command_anchor(command):
    return 'context-%d' % (COMMAND_BASE + command)


def resource_anchor(resource):
    return 'context-%d' % (RESOURCE_BASE + resource)


def menu_html(entries, path, commands):
    out = ['<ul>']
    for command, text, children in entries:
        name = shown(text)
        if children is not None:
            out.append('<li>%s' % html.escape(name))
            out.extend(menu_html(children, path + [name], commands))
            out.append('</li>')
            continue
        commands.setdefault(command, (name, ', '.join(path + [name])))
        out.append('<li><a href="#%s">%s</a></li>' % (command_anchor(command), html.escape(name)))
    out.append('</ul>')
    return out


def walk_commands(entries, path, commands, place=None):
    for command, text, children in entries:
        if children is not None:
            walk_commands(children, path + [shown(text)], commands, place)
        elif command not in commands:
            where = ', '.join(path + [shown(text)])
            commands[command] = (shown(text), place + ' ' + where if place else where, path + [shown(text)], place)


def read_descriptions(root):
    """The lines of commands.txt: a menu path, or its end, then " = " and what the command does.
    A path may start with the place of its context menu ("Design manager: Nets, Highlight")."""
    descriptions = {}
    with open(os.path.join(root, 'QEN', 'program', 'help', 'commands.txt'), encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            key, separator, text = line.partition(' = ')
            if not separator or not text.strip():
                sys.exit('commands.txt:%d: no " = " and text' % number)
            descriptions[key.strip()] = text.strip()
    return descriptions


def describe(descriptions, path, place):
    """What a command does: the line of its whole menu path, else of the longest end of it."""
    pane = place.split(',')[0] if place else None
    for start in range(len(path)):
        key = ', '.join(path[start:])
        if pane and pane + ': ' + key in descriptions:
            return descriptions[pane + ': ' + key]
        if key in descriptions:
            return descriptions[key]
    return ''


def more_anchors(anchors):
    """Anchors of further help contexts that lead to the same row."""
    return ''.join('<a id="%s"></a>' % anchor for anchor in anchors)


def dialog_title(title):
    """A dialog title as the page shows it: a placeholder stands for the item's name."""
    return PLACEHOLDER.sub('\0', title)


def main(root, output):
    menus, menu_files, dialogs = read_resources(root)
    descriptions = read_descriptions(root)
    commands = {}
    menu_parts = []
    for menu_id, title in MAIN_MENUS:
        menu_parts.append('<h3 id="%s">%s</h3>' % (resource_anchor(menu_id), html.escape(title)))
        menu_parts.extend(menu_html(menus.get(menu_id, []), [], {}))
    for menu_id, _ in MAIN_MENUS:
        walk_commands(menus.get(menu_id, []), [], commands)
    for menu_id in sorted(menus):
        if menu_id not in dict(MAIN_MENUS):
            walk_commands(menus[menu_id], [], commands, MENU_PLACES.get(menu_files[menu_id]))

    # A command that several menus hold under one name, doing one thing, is one row: with
    # the anchor of each of its ids and every place it is found.
    rows = {}
    faults = []
    for command in sorted(commands):
        name, where, path, place = commands[command]
        text = describe(descriptions, path, place)
        if not text or PLACEHOLDER.search(text) or not name.strip():
            faults.append('%d %s' % (command, where))
        row = rows.setdefault((name, text), ([], []))
        row[0].append(command)
        if where not in row[1]:
            row[1].append(where)
    if faults:
        sys.exit('make-help.py: commands without a description in commands.txt:\n  ' + '\n  '.join(faults))
    command_rows = ['<tr id="%s"><td>%s%s</td><td>%s</td><td>%s</td></tr>' % (
        command_anchor(ids[0]), more_anchors([command_anchor(i) for i in ids[1:]]), html.escape(name),
        html.escape('; '.join(places)), html.escape(text))
                    for (name, text), (ids, places) in sorted(rows.items(), key=lambda row: row[1][0][0])]

    pane_items = []
    for command, text, children in menus.get(PANES_MENU, []):
        if text == PANES_POPUP and children:
            ids = [pane_command for pane_command, _, _ in children]
            if FIRST_PANE_COMMAND not in ids:
                sys.exit('make-help.py: the %s popup of menu %d has no command %d, where its panes begin' % (
                    PANES_POPUP, PANES_MENU, FIRST_PANE_COMMAND))
            for pane_command, pane_text, _ in children[ids.index(FIRST_PANE_COMMAND):]:
                if pane_command:
                    pane_items.append('<li><a href="#%s">%s</a></li>' % (
                        command_anchor(pane_command), html.escape(shown(pane_text))))

    # Dialogs of one title (a dialog and the page of a sheet, two progress boxes) are one
    # row, which every one of their help contexts opens.
    titled = {}
    for i in sorted(dialogs):
        if dialogs[i]:
            titled.setdefault(dialogs[i].lower(), []).append(i)
    dialog_rows = ['<tr id="%s"><td>%s%s</td></tr>' % (
        resource_anchor(ids[0]), more_anchors([resource_anchor(i) for i in ids[1:]]),
        html.escape(dialog_title(dialogs[ids[0]])).replace('\0', '<var>name</var>'))
                   for _, ids in sorted(titled.items())]

    page = read_text(os.path.join(root, 'QEN', 'program', 'help', 'QEN.html.in'))
    page = page.replace('@MENUS@', '\n'.join(menu_parts))
    page = page.replace('@COMMANDS@', '\n'.join(command_rows))
    page = page.replace('@PANES@', '\n'.join(pane_items))
    page = page.replace('@DIALOGS@', '\n'.join(dialog_rows))
    temporary = output + '.tmp'
    with open(temporary, 'w', encoding='utf-8', newline='\n') as f:
        f.write(page)
    os.replace(temporary, output)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit('usage: make-help.py ROOT OUTPUT')
    main(sys.argv[1], sys.argv[2])
