/*
 * Reads dialogs, menus, cursors, pictures and toolbars from a line-based text format and finds
 * them again by id or name. ParseResourceFile cuts the bytes into lines and feeds them to a
 * Parser, which builds one block at a time and adds it to the library at its END. Errors are
 * collected as text with file name and line number, and parsing goes on after them. The lookups
 * search the installed library if there is one, otherwise the embedded sources, which are parsed
 * on first use.
 */
#include "cmn/framework/ResourceLibrary.h"

#include "platform/AsciiCase.h"

#include <charconv>
#include <optional>

namespace resources {
namespace {

// The quoted mark keeps data apart from syntax: a caption "END" in quotes is a text, while a bare
// END closes a block.
struct Word {
    std::string text;
    bool quoted = false;
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Splits a line into words and quoted texts; false with `error` set when a text is broken.
bool SplitWords(std::string_view line, std::vector<Word>& words, std::string& error)
{
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        Word word;
        // A bare word runs to the next blank, so a quote inside it is an ordinary character. Only
        // a quote at the start of a word opens a text.
        if (c != '"') {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                word.text += line[i++];
            words.push_back(std::move(word));
            continue;
        }
        word.quoted = true;
        ++i;
        bool closed = false;
        while (i < line.size()) {
            const char t = line[i++];
            if (t == '"') {
                closed = true;
                break;
            }
            if (t != '\\') {
                word.text += t;
                continue;
            }
            // A backslash needs a character after it, and the line has none left.
            if (i >= line.size()) {
                error = "a text ends in a backslash";
                return false;
            }
            const char e = line[i++];
            if (e == '\\' || e == '"') {
                word.text += e;
            } else if (e == 'x' && i + 1 < line.size() && HexDigit(line[i]) >= 0 && HexDigit(line[i + 1]) >= 0) {
                // Two hex digits make one byte: \x41 gives 4 * 16 + 1 = 65, 'A'. The check above
                // requires both digits, so \x4 followed by a quote is an unknown escape.
                word.text += static_cast<char>(HexDigit(line[i]) * 16 + HexDigit(line[i + 1]));
                i += 2;
            } else {
                error = "an unknown escape in a text";
                return false;
            }
        }
        if (!closed) {
            error = "a text without its closing quote";
            return false;
        }
        words.push_back(std::move(word));
    }
    return true;
}

// The whole word must be a decimal number that fits an int: -5 passes, while 12a, +5 and an
// overflowing value give nothing. A quoted "12" is a text and is refused too.
std::optional<int> Number(const Word& word)
{
    if (word.quoted)
        return std::nullopt;
    int value = 0;
    const char* end = word.text.data() + word.text.size();
    const auto [ptr, ec] = std::from_chars(word.text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

bool Is(const Word& word, const char* keyword)
{
    // Keywords match by exact case, so a bare end does not close a block.
    return !word.quoted && word.text == keyword;
}

struct KindName {
    const char* name;
    ControlKind kind;
};

constexpr KindName kKinds[] = {
    {"BUTTON", ControlKind::Button},     {"CHECKBOX", ControlKind::CheckBox},   {"RADIO", ControlKind::Radio},
    {"EDIT", ControlKind::Edit},         {"STATIC", ControlKind::Static},       {"GROUPBOX", ControlKind::GroupBox},
    {"FRAME", ControlKind::Frame},       {"COMBOBOX", ControlKind::ComboBox},   {"LISTBOX", ControlKind::ListBox},
    {"LISTVIEW", ControlKind::ListView}, {"SCROLLBAR", ControlKind::ScrollBar}, {"TABSTRIP", ControlKind::TabStrip},
    {"TABLE", ControlKind::Table},       {"TREEVIEW", ControlKind::TreeView},
};

struct FlagName {
    const char* name;
    unsigned flag;
};

constexpr FlagName kFlags[] = {
    {"DEFAULT", kDefault},     {"TRISTATE", kTriState}, {"READONLY", kReadOnly},   {"DROPLIST", kDropList},
    {"MULTISEL", kMultiSel},   {"SINGLESEL", kSingleSel}, {"OWNERDATA", kOwnerData}, {"VERTICAL", kVertical},
    {"HIDDEN", kHidden},       {"DISABLED", kDisabled},   {"GROUP", kGroup},
};

// A state machine over lines: m_block tells which block is open and so how a line is read,
// m_skipDepth counts the END lines still to pass after an error, and m_menuStack holds the open
// popups, innermost last. A block under construction reaches the library only through End, so a
// broken one leaves nothing behind there.
class Parser {
public:
    Parser(std::string_view name, Library& library, std::vector<std::string>& problems)
        : m_name(name), m_library(library), m_problems(problems)
    {
    }

    void Line(int number, std::string_view line)
    {
        m_line = number;
        std::vector<Word> words;
        std::string error;
        // A line that cannot be split is reported and dropped, and the current block stays open.
        if (!SplitWords(line, words, error)) {
            Problem(error);
            return;
        }
        // A # starts a comment only as the first character of a line's first bare word; later in
        // the line it is ordinary.
        if (words.empty() || (!words[0].quoted && !words[0].text.empty() && words[0].text[0] == '#'))
            return;
        // Comes before the END test, so an END inside a skipped block counts down the depth
        // instead of closing something.
        if (m_skipDepth > 0) {
            Skip(words);
            return;
        }
        if (Is(words[0], "END")) {
            End();
            return;
        }
        switch (m_block) {
        case Block::None:
            Top(words);
            break;
        case Block::Dialog:
            Control(words);
            break;
        case Block::Menu:
            MenuLine(words);
            break;
        case Block::Cursor:
            CursorRow(words);
            break;
        case Block::Picture:
            PictureLine(words);
            break;
        case Block::Toolbar:
            ToolbarLine(words);
            break;
        }
    }

    void Finish()
    {
        // The problem carries the number of the last line read. The unfinished block is not added
        // to the library.
        if (m_block != Block::None || m_skipDepth > 0 || !m_menuStack.empty())
            Problem("the file ends inside a block");
        m_block = Block::None;
    }

private:
    enum class Block { None, Dialog, Menu, Cursor, Picture, Toolbar };

    void Problem(const std::string& what)
    {
        m_problems.push_back(std::string(m_name) + ":" + std::to_string(m_line) + ": " + what);
    }

    // Skips the rest of a broken block, nested blocks included.
    void Skip(const std::vector<Word>& words)
    {
        // A nested POPUP has its own END, so it adds one to the count; otherwise the skipping
        // would stop too early.
        if (Is(words[0], "END"))
            --m_skipDepth;
        else if (Is(words[0], "POPUP"))
            ++m_skipDepth;
    }

    // The depth is the number of END lines to pass over. Clearing the stack also drops the
    // pointers into the abandoned menu.
    void StartSkipping(int depth)
    {
        m_skipDepth = depth;
        m_block = Block::None;
        m_menuStack.clear();
    }

    void Top(const std::vector<Word>& words)
    {
        if (Is(words[0], "DIALOG")) {
            std::optional<int> id, width, height;
            // The word count is tested first, so no missing word is read. Each assignment tests
            // whether a number was found, not its value, so a width of 0 gets through to the range
            // checks.
            if (words.size() == 5 && (id = Number(words[1])) && words[2].quoted && (width = Number(words[3])) &&
                (height = Number(words[4])) && *id > 0 && *width >= 0 && *height >= 0) {
                // A fresh template replaces the old one, which an earlier END may have moved from,
                // so no controls carry over.
                m_dialog = DialogTemplate{*id, words[2].text, *width, *height, {}};
                m_block = Block::Dialog;
                return;
            }
            Problem("a DIALOG line is: DIALOG <id> \"title\" <width> <height>");
            // The lines up to the block's END are passed over; without that, each would be
            // reported as an unknown statement.
            StartSkipping(1);
            return;
        }
        if (Is(words[0], "MENU")) {
            std::optional<int> id;
            if (words.size() == 2 && (id = Number(words[1])) && *id > 0) {
                m_menu = MenuTemplate{*id, {}};
                m_block = Block::Menu;
                return;
            }
            Problem("a MENU line is: MENU <id>");
            StartSkipping(1);
            return;
        }
        if (Is(words[0], "CURSOR")) {
            std::optional<int> x, y;
            if (words.size() == 4 && words[1].quoted && !words[1].text.empty() && (x = Number(words[2])) &&
                (y = Number(words[3])) && *x >= 0 && *y >= 0) {
                m_cursor = CursorTemplate{words[1].text, *x, *y, {}};
                m_block = Block::Cursor;
                return;
            }
            Problem("a CURSOR line is: CURSOR \"name\" <hot spot x> <hot spot y>");
            StartSkipping(1);
            return;
        }
        if (Is(words[0], "BITMAP") || Is(words[0], "ICON")) {
            std::optional<int> id;
            if (words.size() == 2 && (id = Number(words[1])) && *id > 0) {
                m_picture = PictureTemplate{Is(words[0], "ICON") ? PictureKind::Icon : PictureKind::Bitmap, *id, {}, {}};
                m_block = Block::Picture;
                return;
            }
            Problem("a picture line is: BITMAP <id> or ICON <id>");
            StartSkipping(1);
            return;
        }
        if (Is(words[0], "TOOLBAR")) {
            std::optional<int> id, width, height;
            if (words.size() == 4 && (id = Number(words[1])) && (width = Number(words[2])) &&
                (height = Number(words[3])) && *id > 0 && *width > 0 && *height > 0 && *width <= 256 &&
                *height <= 256) {
                m_toolbar = ToolbarTemplate{*id, *width, *height, {}};
                m_block = Block::Toolbar;
                return;
            }
            Problem("a TOOLBAR line is: TOOLBAR <id> <button width> <button height> (1 to 256)");
            StartSkipping(1);
            return;
        }
        // Only this line is dropped, as an unknown word does not tell whether a block follows.
        Problem("unknown statement " + words[0].text);
    }

    static std::optional<unsigned> Rgb(const Word& word)
    {
        // Exactly six digits, without a prefix: FF8000 becomes 0xFF8000, with red in the highest
        // of the three bytes.
        if (word.quoted || word.text.size() != 6)
            return std::nullopt;
        unsigned value = 0;
        for (const char c : word.text) {
            const int digit = HexDigit(c);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        return value;
    }

    void PictureLine(const std::vector<Word>& words)
    {
        if (Is(words[0], "COLOR")) {
            std::optional<unsigned> rgb;
            unsigned unused = 0;
            // A key is one visible ASCII character, not yet used in this picture. Colours must all
            // come before the first row, because each row is checked against them as it is read.
            if (words.size() == 3 && words[1].quoted && words[1].text.size() == 1 && words[1].text[0] > ' ' &&
                static_cast<unsigned char>(words[1].text[0]) < 0x7F && (rgb = Rgb(words[2])) &&
                m_picture.rows.empty() && m_picture.colours.size() < 64 &&
                !m_picture.ColourOf(words[1].text[0], unused)) {
                m_picture.colours.push_back(PictureColour{words[1].text[0], *rgb});
                return;
            }
            Problem("a picture colour is COLOR \"<character>\" <RRGGBB>, each character once, before the rows");
            StartSkipping(1);
            return;
        }
        // The first row fixes the width for the rest, and both sides are limited to
        // kMaxPictureSide.
        if (Is(words[0], "ROW") && words.size() == 2 && words[1].quoted && !words[1].text.empty() &&
            words[1].text.size() <= static_cast<std::size_t>(kMaxPictureSide) &&
            m_picture.rows.size() < static_cast<std::size_t>(kMaxPictureSide) &&
            (m_picture.rows.empty() || m_picture.rows[0].size() == words[1].text.size())) {
            for (const char c : words[1].text) {
                unsigned unused = 0;
                // A '.' needs no colour of its own. Any other character must have been named by a
                // COLOR line.
                if (c != '.' && !m_picture.ColourOf(c, unused)) {
                    Problem(std::string("a picture row uses the character '") + c + "' that no COLOR names");
                    StartSkipping(1);
                    return;
                }
            }
            m_picture.rows.push_back(words[1].text);
            return;
        }
        Problem("a picture row is ROW \"...\" of its colours' characters, all rows of one width");
        StartSkipping(1);
    }

    void ToolbarLine(const std::vector<Word>& words)
    {
        std::optional<int> id;
        if (Is(words[0], "BUTTON") && words.size() == 2 && (id = Number(words[1])) && *id > 0 && *id <= 65535) {
            m_toolbar.items.push_back(*id);
            return;
        }
        if (Is(words[0], "SEPARATOR") && words.size() == 1) {
            // Separators are stored as 0, which is why a button's id has to be above 0:
            // ButtonCount tells the two apart by that.
            m_toolbar.items.push_back(0);
            return;
        }
        Problem("a toolbar holds BUTTON <command id> and SEPARATOR");
        StartSkipping(1);
    }

    void Control(const std::vector<Word>& words)
    {
        ControlTemplate control;
        std::optional<int> id, x, y, w, h;
        // Width and height must not be negative, but x and y may be. The id may be 0, unlike that
        // of a dialog or menu.
        bool ok = words.size() >= 8 && Is(words[0], "CONTROL") && (id = Number(words[1])) && words[3].quoted &&
                  (x = Number(words[4])) && (y = Number(words[5])) && (w = Number(words[6])) &&
                  (h = Number(words[7])) && *id >= 0 && *id <= 65535 && *w >= 0 && *h >= 0;
        const KindName* kind = nullptr;
        if (ok) {
            for (const KindName& k : kKinds)
                if (Is(words[2], k.name))
                    kind = &k;
            ok = kind != nullptr;
        }
        if (ok) {
            // Words from the ninth on are flags in any order, and repeating one changes nothing.
            // An unknown flag is reported, but the control is kept with the others.
            for (std::size_t i = 8; i < words.size(); ++i) {
                const FlagName* flag = nullptr;
                for (const FlagName& f : kFlags)
                    if (Is(words[i], f.name))
                        flag = &f;
                if (!flag) {
                    Problem("unknown control flag " + words[i].text);
                    continue;
                }
                control.flags |= flag->flag;
            }
        }
        // The optional numbers and kind are read only after this test, as any of them may be unset
        // when ok is false. A bad control costs only its own line: it opens no block, so the
        // dialog goes on.
        if (!ok) {
            Problem("a CONTROL line is: CONTROL <id> <kind> \"text\" <x> <y> <width> <height> [flags]");
            return;
        }
        control.id = *id;
        control.kind = kind->kind;
        control.text = words[3].text;
        control.x = *x;
        control.y = *y;
        control.width = *w;
        control.height = *h;
        m_dialog.controls.push_back(std::move(control));
    }

    // New entries go into the innermost open popup, or the menu itself when none is open.
    std::vector<MenuEntry>& CurrentEntries()
    {
        return m_menuStack.empty() ? m_menu.entries : m_menuStack.back()->popup;
    }

    void MenuLine(const std::vector<Word>& words)
    {
        std::optional<int> id;
        if (Is(words[0], "ITEM") && words.size() == 3 && (id = Number(words[1])) && *id > 0 && words[2].quoted) {
            MenuEntry entry;
            entry.commandId = *id;
            entry.text = words[2].text;
            CurrentEntries().push_back(std::move(entry));
            return;
        }
        if (Is(words[0], "SEPARATOR") && words.size() == 1) {
            MenuEntry entry;
            entry.separator = true;
            CurrentEntries().push_back(std::move(entry));
            return;
        }
        if (Is(words[0], "POPUP") && words.size() == 2 && words[1].quoted) {
            MenuEntry entry;
            entry.isPopup = true;
            entry.text = words[1].text;
            std::vector<MenuEntry>& entries = CurrentEntries();
            entries.push_back(std::move(entry));
            // Keeping a pointer into the vector works because, while this popup is open, new
            // entries go into it or deeper. The vector holding it does not grow until its END has
            // popped the pointer.
            m_menuStack.push_back(&entries.back());
            return;
        }
        Problem("a menu holds ITEM <id> \"text\", SEPARATOR and POPUP \"text\" ... END");
        // A broken POPUP still has an END to come, as do the popups around it and the menu. Inside
        // one open popup that makes 2 + 1 = 3 lines to pass. Other bad lines open nothing, so only
        // they are lost.
        if (Is(words[0], "POPUP"))
            StartSkipping(2 + static_cast<int>(m_menuStack.size()));
    }

    void CursorRow(const std::vector<Word>& words)
    {
        // Only X, O and '.' may appear, and the first row sets the width for the others.
        if (Is(words[0], "ROW") && words.size() == 2 && words[1].quoted &&
            words[1].text.find_first_not_of("XO.") == std::string::npos &&
            (m_cursor.rows.empty() || m_cursor.rows[0].size() == words[1].text.size())) {
            m_cursor.rows.push_back(words[1].text);
            return;
        }
        Problem("a cursor row is ROW \"...\" of X, O and '.', all rows of one width");
        StartSkipping(1);
    }

    void End()
    {
        switch (m_block) {
        case Block::None:
            Problem("END outside a block");
            return;
        case Block::Dialog:
            m_library.dialogs.push_back(std::move(m_dialog));
            break;
        case Block::Menu:
            // An END inside a popup closes just that popup and returns, leaving the menu block
            // open. Only with the stack empty does it finish the menu.
            if (!m_menuStack.empty()) {
                m_menuStack.pop_back();
                return;
            }
            m_library.menus.push_back(std::move(m_menu));
            break;
        case Block::Cursor:
            m_library.cursors.push_back(std::move(m_cursor));
            break;
        case Block::Picture:
            // A picture with no rows is reported and left out, but its block still closes
            // normally.
            if (m_picture.rows.empty())
                Problem("a picture without rows");
            else
                m_library.pictures.push_back(std::move(m_picture));
            break;
        case Block::Toolbar:
            m_library.toolbars.push_back(std::move(m_toolbar));
            break;
        }
        m_block = Block::None;
    }

    // Only a view of the name is held, so the caller's text must outlive the parser.
    std::string_view m_name;
    Library& m_library;
    std::vector<std::string>& m_problems;
    int m_line = 0;
    Block m_block = Block::None;
    int m_skipDepth = 0;
    DialogTemplate m_dialog;
    MenuTemplate m_menu;
    std::vector<MenuEntry*> m_menuStack;
    CursorTemplate m_cursor;
    PictureTemplate m_picture;
    ToolbarTemplate m_toolbar;
};

struct Embedded {
    Library library;
    std::vector<std::string> problems;
};

Embedded& GetEmbedded()
{
    // The sources are parsed once, at the first call, and the result lives until the program ends.
    // Problems are kept beside the library for ResourceProblems.
    static Embedded embedded = [] {
        Embedded e;
        for (std::size_t i = 0; i < kResourceSourceCount; ++i) {
            const ResourceSource& source = kResourceSources[i];
            ParseResourceFile(source.name,
                              std::string_view(reinterpret_cast<const char*>(source.bytes), source.size), e.library,
                              e.problems);
        }
        return e;
    }();
    return embedded;
}

const Library* installedLibrary = nullptr;

const Library& Current()
{
    // With a library installed, the embedded sources are not touched, so a lookup does not cause
    // them to be parsed.
    return installedLibrary ? *installedLibrary : GetEmbedded().library;
}

}  // namespace

// The library is borrowed, not copied, so the caller must keep it alive while it is installed.
// Null brings the embedded one back.
void InstallLibrary(const Library* library)
{
    installedLibrary = library;
}

// Adds to whatever the library and the problem list already hold, so several files can be read
// into the same pair.
void ParseResourceFile(std::string_view name, std::string_view bytes, Library& library,
                       std::vector<std::string>& problems)
{
    Parser parser(name, library, problems);
    int number = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        // Empty lines are passed on and counted as well, which keeps the reported numbers equal to
        // those an editor shows.
        parser.Line(++number, bytes.substr(start, end - start));
        // Takes \r\n as one line end, while a lone \r or \n also ends a line. In "A\r\nB" the
        // first line ends at 1, the step moves end to 2, and the next line starts at 3.
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    parser.Finish();
}

// The file joins the embedded library even while another one is installed, and lookups see it only
// once that one is removed. Adding may move the stored templates, so pointers from earlier lookups
// must not be kept across this call.
void AddResourceFile(std::string_view name, std::string_view bytes)
{
    Embedded& embedded = GetEmbedded();
    ParseResourceFile(name, bytes, embedded.library, embedded.problems);
}

// The address serves as an identity: it changes when a different library is installed.
const void* LibraryHandle()
{
    return &Current();
}

// The first match wins, so of two dialogs with one id the one parsed earlier is found, and a file
// added later cannot replace it. The pointer belongs to the library.
const DialogTemplate* FindDialogTemplate(int id)
{
    for (const DialogTemplate& dialog : Current().dialogs)
        if (dialog.id == id)
            return &dialog;
    return nullptr;
}

const MenuTemplate* FindMenu(int id)
{
    for (const MenuTemplate& menu : Current().menus)
        if (menu.id == id)
            return &menu;
    return nullptr;
}

const CursorTemplate* FindCursor(std::string_view name)
{
    // Cursor names ignore ASCII case, unlike the keywords of the format.
    for (const CursorTemplate& cursor : Current().cursors)
        if (platform::AsciiEqualNoCase(cursor.name, name))
            return &cursor;
    return nullptr;
}

// When the key is not found, rgb keeps the value the caller gave it.
bool PictureTemplate::ColourOf(char key, unsigned& rgb) const
{
    for (const PictureColour& colour : colours) {
        if (colour.key == key) {
            rgb = colour.rgb;
            return true;
        }
    }
    return false;
}

int ToolbarTemplate::ButtonCount() const
{
    int count = 0;
    for (const int item : items)
        count += item != 0 ? 1 : 0;
    return count;
}

const PictureTemplate* FindPicture(PictureKind kind, int id)
{
    // Kind and id must both match, so a bitmap and an icon may share a number.
    for (const PictureTemplate& picture : Current().pictures)
        if (picture.kind == kind && picture.id == id)
            return &picture;
    return nullptr;
}

const ToolbarTemplate* FindToolbar(int id)
{
    for (const ToolbarTemplate& toolbar : Current().toolbars)
        if (toolbar.id == id)
            return &toolbar;
    return nullptr;
}

// Covers the embedded sources and the files added to them, even while another library is
// installed. The first call may have to parse the sources.
const std::vector<std::string>& ResourceProblems()
{
    return GetEmbedded().problems;
}

}  // namespace resources
