#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The resource library: dialog templates, menus, toolbars, pictures and cursors of the
// suite's windows, by numeric id (cursors by name). The texts of string ids stay in the
// string table.
//
// Each area keeps its resources in files "<area>/resources/*.dlg", which the build
// embeds into the framework. A file is UTF-8 text, one statement a line (CR LF, LF or
// CR); '#' starts a comment line. Words are separated by blanks; a text is in double
// quotes, where \\ \" stand for themselves and \xHH for the byte HH.
//
//     DIALOG 203 "Title" <width> <height>
//       CONTROL <id> <kind> "text" <x> <y> <width> <height> [flag ...]
//     END
//     MENU 310
//       ITEM <command id> "text"
//       SEPARATOR
//       POPUP "text" ... END
//     END
//     CURSOR "name" <hot spot x> <hot spot y>
//       ROW "...XX..."        (one row of pixels: X black, O white, . clear)
//     END
//     BITMAP 597              (or ICON 332: bitmaps and icons have ids of their own)
//       COLOR "r" C00000      (the character that stands for a colour, its RGB in hex)
//       ROW "..rr.."          (one row of pixels; '.' is clear unless a COLOR names it)
//     END
//     TOOLBAR 130 <button width> <button height>
//       BUTTON <command id>
//       SEPARATOR
//     END
//
// A toolbar's button images come from the bitmap of the toolbar's id: a strip of one
// image per button (separators have none), each <button width> wide, side by side.
// Pictures are at most kMaxPictureSide pixels a side and name at most 64 colours.
//
// Control kinds: BUTTON, CHECKBOX, RADIO, EDIT, STATIC, GROUPBOX, FRAME, COMBOBOX,
// LISTBOX, LISTVIEW, SCROLLBAR, TABSTRIP, TABLE (TableControl.h; its text holds the two
// column titles separated by '|'), TREEVIEW (DialogTreeView.h). Flags: DEFAULT (the default push button),
// TRISTATE, READONLY, DROPLIST (a combo box without an edit field), MULTISEL,
// SINGLESEL, OWNERDATA, VERTICAL, HIDDEN, DISABLED, GROUP. Coordinates are pixels.
// Radio buttons one after another in a template form a group: a click checks the one
// clicked and clears the others. Any other control ends a group, and so does a radio
// button marked GROUP, which starts the next one.
namespace resources {

enum class ControlKind {
    Button,
    CheckBox,
    Radio,
    Edit,
    Static,
    GroupBox,
    Frame,
    ComboBox,
    ListBox,
    ListView,
    ScrollBar,
    TabStrip,
    Table,
    // A tree view (DialogTreeView.h).
    TreeView,
};

enum ControlFlag : unsigned {
    kDefault = 1u << 0,
    kTriState = 1u << 1,
    kReadOnly = 1u << 2,
    kDropList = 1u << 3,
    kMultiSel = 1u << 4,
    kSingleSel = 1u << 5,
    kOwnerData = 1u << 6,
    kVertical = 1u << 7,
    kHidden = 1u << 8,
    kDisabled = 1u << 9,
    kGroup = 1u << 10,
};

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    std::string text;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    unsigned flags = 0;
};

struct DialogTemplate {
    int id = 0;
    std::string title;
    int width = 0;
    int height = 0;
    std::vector<ControlTemplate> controls;
};

// One entry of a menu: a command, a separator (command id 0, no text) or a sub-menu.
struct MenuEntry {
    int commandId = 0;
    std::string text;
    bool separator = false;
    std::vector<MenuEntry> popup;
    bool isPopup = false;
};

struct MenuTemplate {
    int id = 0;
    std::vector<MenuEntry> entries;
};

// Rows of 'X' (black), 'O' (white) and '.' (clear) pixels, all rows of one width.
struct CursorTemplate {
    std::string name;
    int hotX = 0;
    int hotY = 0;
    std::vector<std::string> rows;
};

inline constexpr int kMaxPictureSide = 1024;

enum class PictureKind { Bitmap, Icon };

struct PictureColour {
    char key = 0;
    // 0xRRGGBB.
    unsigned rgb = 0;
};

// Rows of colour characters, all rows of one width; a character without a colour is clear.
struct PictureTemplate {
    PictureKind kind = PictureKind::Bitmap;
    int id = 0;
    std::vector<PictureColour> colours;
    std::vector<std::string> rows;

    int Width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
    int Height() const { return static_cast<int>(rows.size()); }
    // The colour of a character; false when it stands for clear.
    bool ColourOf(char key, unsigned& rgb) const;
};

// The buttons of a toolbar in order; command id 0 is a separator.
struct ToolbarTemplate {
    int id = 0;
    int buttonWidth = 0;
    int buttonHeight = 0;
    std::vector<int> items;

    // Buttons other than separators: the number of images the strip holds.
    int ButtonCount() const;
};

struct Library {
    std::vector<DialogTemplate> dialogs;
    std::vector<MenuTemplate> menus;
    std::vector<CursorTemplate> cursors;
    std::vector<PictureTemplate> pictures;
    std::vector<ToolbarTemplate> toolbars;
};

// Reads one file into `library`, appending what is wrong to `problems` ("<name>:<line>: <what>").
// A statement that cannot be read is skipped with the rest of its block.
void ParseResourceFile(std::string_view name, std::string_view bytes, Library& library,
                       std::vector<std::string>& problems);

// Adds a further file to the library (a program's own resources, a test's templates).
// The library keeps the first entry of an id.
void AddResourceFile(std::string_view name, std::string_view bytes);

// Makes `library` the one source of every later lookup (the program's loaded resource
// library, ResourceModule.h); null returns to the embedded library.
void InstallLibrary(const Library* library);

// The handle of the library lookups go to: the module a page set's templates name.
const void* LibraryHandle();
// The installed library, else the embedded one, read on first use.
const DialogTemplate* FindDialogTemplate(int id);
const MenuTemplate* FindMenu(int id);
// Names compare ignoring ASCII case.
const CursorTemplate* FindCursor(std::string_view name);
const PictureTemplate* FindPicture(PictureKind kind, int id);
const ToolbarTemplate* FindToolbar(int id);
const std::vector<std::string>& ResourceProblems();

// The embedded files; the build generates the list of them.
struct ResourceSource {
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
};

extern const ResourceSource kResourceSources[];
extern const std::size_t kResourceSourceCount;

}  // namespace resources
