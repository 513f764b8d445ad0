#!/usr/bin/env python3
"""Writes QEN's help page: the page's text (QEN/program/help/QEN.html.in) with the menus, commands,
panes and dialogs filled in from QEN's resource files, as the program shows them.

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
# The View menu of a PCB design names the panes and bars.
PANES_MENU = 129
PANES_POPUP = "&View"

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


def read_strings(root):
    strings = {}
    for path in resource_files(root, '.str'):
        for line in read_text(path).splitlines():
            m = re.match(r'\s*(\d+)\s+' + QUOTED.pattern + r'\s*$', line)
            if m:
                strings.setdefault(int(m.group(1)), unescape(m.group(2)))
    return strings


def read_resources(root):
    """Menus as nested lists of (id, text, children) and dialogs as {id: title}."""
    menus = {}
    dialogs = {}
    for path in resource_files(root, '.dlg'):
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
                    stack = [entries]
                elif keyword == 'DIALOG':
                    m = re.match(r'DIALOG\s+(\d+)\s+' + QUOTED.pattern, line)
                    if m:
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
    return menus, dialogs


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


def walk_commands(entries, path, commands):
    for command, text, children in entries:
        if children is not None:
            walk_commands(children, path + [shown(text)], commands)
        else:
            commands.setdefault(command, (shown(text), ', '.join(path + [shown(text)])))


def prompt(strings, command):
    """The command's prompt-line text, without the tool-tip part after the line break."""
    text = strings.get(command, '')
    return text.split('\n')[0]


def main(root, output):
    strings = read_strings(root)
    menus, dialogs = read_resources(root)
    commands = {}
    menu_parts = []
    for menu_id, title in MAIN_MENUS:
        menu_parts.append('<h3 id="%s">%s</h3>' % (resource_anchor(menu_id), html.escape(title)))
        menu_parts.extend(menu_html(menus.get(menu_id, []), [], commands))
    for menu_id in sorted(menus):
        if menu_id not in dict(MAIN_MENUS):
            walk_commands(menus[menu_id], [], commands)

    command_rows = []
    for command in sorted(commands):
        name, where = commands[command]
        command_rows.append('<tr id="%s"><td>%s</td><td>%s</td><td>%s</td></tr>' % (
            command_anchor(command), html.escape(name), html.escape(where), html.escape(prompt(strings, command))))

    pane_items = []
    for command, text, children in menus.get(PANES_MENU, []):
        if text == PANES_POPUP and children:
            for pane_command, pane_text, _ in children:
                if pane_command:
                    pane_items.append('<li><a href="#%s">%s</a></li>' % (
                        command_anchor(pane_command), html.escape(shown(pane_text))))

    dialog_rows = ['<tr id="%s"><td>%s</td></tr>' % (resource_anchor(i), html.escape(dialogs[i]))
                   for i in sorted(dialogs, key=lambda i: (dialogs[i].lower(), i)) if dialogs[i]]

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
