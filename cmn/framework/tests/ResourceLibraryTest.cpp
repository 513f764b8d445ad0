/*
 * Parses resource text held in memory and compares the resulting library, and the list of
 * problems, with what the text should give. ParseResourceFile adds to both, and a broken block is
 * reported while the blocks after it are still read. The menu checks build on the same parser:
 * they walk the parsed menus for missing or shared mnemonics, first on small written menus that
 * prove the check itself, then on the resource files embedded in the program. Parse problems and
 * mnemonic problems come back in one list, so a menu file that does not parse cleanly fails that
 * test too.
 */
#include "cmn/framework/ResourceLibrary.h"

#include "testsupport/MenuMnemonics.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(ResourceLibrary, ReadsDialogsMenusAndCursors)
{
    // Lines end in CR LF, in LF and, after the first END, in a lone CR, and all three must count
    // as line ends. In the title \x41 stands for A and \" for a quote, which makes it TA "q".
    const std::string text =
        "# comment\r\n"
        "DIALOG 42 \"T\\x41 \\\"q\\\"\" 200 100\r\n"
        "  CONTROL 7 COMBOBOX \"\" 1 2 30 40 DROPLIST HIDDEN\n"
        "END\r"
        "MENU 5\n ITEM 3 \"a\"\n SEPARATOR\n POPUP \"p\"\n  ITEM 4 \"b\"\n END\nEND\n"
        "CURSOR \"c\" 1 0\n ROW \"X.O\"\n ROW \"...\"\nEND\n";
    resources::Library library;
    std::vector<std::string> problems;
    resources::ParseResourceFile("t.dlg", text, library, problems);
    // front() is reached only when the check fails, and the list then holds at least one entry. On
    // success the streamed part is not evaluated.
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(library.dialogs.size(), 1u);
    const resources::DialogTemplate& dialog = library.dialogs[0];
    EXPECT_EQ(dialog.title, "TA \"q\"");
    ASSERT_EQ(dialog.controls.size(), 1u);
    EXPECT_EQ(dialog.controls[0].kind, resources::ControlKind::ComboBox);
    EXPECT_EQ(dialog.controls[0].flags, resources::kDropList | resources::kHidden);
    ASSERT_EQ(library.menus.size(), 1u);
    // A separator takes a place among the entries: item, separator, popup. The popup is therefore
    // entry 2, and its own item is kept inside it.
    ASSERT_EQ(library.menus[0].entries.size(), 3u);
    EXPECT_EQ(library.menus[0].entries[2].popup[0].commandId, 4);
    ASSERT_EQ(library.cursors.size(), 1u);
    EXPECT_EQ(library.cursors[0].rows.size(), 2u);
}

TEST(ResourceLibrary, ReportsBrokenLinesAndSkipsBrokenBlocks)
{
    struct Case {
        const char* text;
        std::size_t dialogs;
        const char* problem;
    };
    const Case kCases[] = {
        {"DIALOG x \"t\" 1 1\nCONTROL 1 EDIT \"\" 0 0 1 1\nEND\nDIALOG 2 \"u\" 1 1\nEND\n", 1, "t.dlg:1:"},
        {"DIALOG 1 \"t\" 1 1\nCONTROL 1 SPINNER \"\" 0 0 1 1\nEND\n", 1, "t.dlg:2:"},
        {"DIALOG 1 \"t 1 1\nEND\n", 0, "closing quote"},
        {"DIALOG 1 \"t\" 1 1\n", 0, "ends inside a block"},
        {"END\n", 0, "END outside"},
        {"CURSOR \"c\" 0 0\nROW \"XX\"\nROW \"X\"\nEND\n", 0, "t.dlg:3:"},
    };
    for (const Case& c : kCases) {
        resources::Library library;
        std::vector<std::string> problems;
        resources::ParseResourceFile("t.dlg", c.text, library, problems);
        EXPECT_EQ(library.dialogs.size(), c.dialogs) << c.text;
        ASSERT_FALSE(problems.empty()) << c.text;
        // Just the first problem is compared, so the line that caused the trouble has to be
        // reported before anything that follows from it.
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
}

TEST(ResourceLibrary, ReadsPicturesAndToolbarsByKindAndId)
{
    // Colours are read with upper-case and lower-case hex digits alike. The bitmap, the icon and
    // the toolbar all use id 7 and must not displace one another.
    const std::string text =
        "BITMAP 7\n COLOR \"r\" FF0000\n COLOR \"b\" 0000ff\n ROW \"r.b\"\n ROW \"bbr\"\nEND\n"
        "ICON 7\n COLOR \".\" 00FF00\n ROW \"..\"\nEND\n"
        "TOOLBAR 7 16 15\n BUTTON 100\n SEPARATOR\n BUTTON 101\nEND\n";
    resources::Library library;
    std::vector<std::string> problems;
    resources::ParseResourceFile("t.dlg", text, library, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(library.pictures.size(), 2u);
    // A bitmap and an icon may share an id.
    const resources::PictureTemplate& bitmap = library.pictures[0];
    EXPECT_EQ(bitmap.kind, resources::PictureKind::Bitmap);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 2);
    unsigned rgb = 0;
    EXPECT_TRUE(bitmap.ColourOf('b', rgb));
    EXPECT_EQ(rgb, 0x0000FFu);
    // No COLOR line of the bitmap names the dot, so it has no colour there although it appears in
    // a row.
    EXPECT_FALSE(bitmap.ColourOf('.', rgb));
    // '.' is a colour where a COLOR names it.
    EXPECT_EQ(library.pictures[1].kind, resources::PictureKind::Icon);
    EXPECT_TRUE(library.pictures[1].ColourOf('.', rgb));
    ASSERT_EQ(library.toolbars.size(), 1u);
    // A separator is stored as 0 among the command ids, which is why BUTTON 0 has to be refused.
    // ButtonCount leaves the zeros out: 100, 0, 101 counts as 2.
    EXPECT_EQ(library.toolbars[0].items, (std::vector<int>{100, 0, 101}));
    EXPECT_EQ(library.toolbars[0].ButtonCount(), 2);
}

TEST(ResourceLibrary, RefusesBrokenPicturesAndToolbars)
{
    struct Case {
        const char* text;
        std::size_t pictures;
        std::size_t toolbars;
        const char* problem;
    };
    // Unlike a dialog with a bad control, a picture or toolbar with one bad line is dropped whole,
    // so every case expects none of either. F0000 fails for having five digits, "rg" for naming
    // two characters at once, and the row "r" for being narrower than the "rr" above it. The
    // toolbar without END is dropped although its button is good.
    const Case kCases[] = {
        {"BITMAP 1\nROW \"rr\"\nEND\n", 0, 0, "'r' that no COLOR names"},
        {"BITMAP 1\nCOLOR \"r\" F0000\nROW \"r\"\nEND\n", 0, 0, "t.dlg:2:"},
        {"BITMAP 1\nCOLOR \"r\" FF0000\nCOLOR \"r\" 00FF00\nROW \"r\"\nEND\n", 0, 0, "each character once"},
        {"BITMAP 1\nCOLOR \"r\" FF0000\nROW \"r\"\nCOLOR \"g\" 00FF00\nEND\n", 0, 0, "before the rows"},
        {"BITMAP 1\nCOLOR \"rg\" FF0000\nEND\n", 0, 0, "t.dlg:2:"},
        {"BITMAP 1\nCOLOR \"r\" FF0000\nROW \"rr\"\nROW \"r\"\nEND\n", 0, 0, "t.dlg:4:"},
        {"BITMAP 1\nEND\n", 0, 0, "without rows"},
        {"ICON 0\nEND\n", 0, 0, "ICON <id>"},
        {"TOOLBAR 5 0 15\nEND\n", 0, 0, "TOOLBAR <id>"},
        {"TOOLBAR 5 16 15\nBUTTON 0\nBUTTON 9\nEND\n", 0, 0, "BUTTON <command id>"},
        {"TOOLBAR 5 16 15\nBUTTON 9\nROW \"x\"\nEND\n", 0, 0, "t.dlg:3:"},
        {"TOOLBAR 5 16 15\nBUTTON 9\n", 0, 0, "ends inside a block"},
    };
    for (const Case& c : kCases) {
        resources::Library library;
        std::vector<std::string> problems;
        resources::ParseResourceFile("t.dlg", c.text, library, problems);
        EXPECT_EQ(library.pictures.size(), c.pictures) << c.text;
        EXPECT_EQ(library.toolbars.size(), c.toolbars) << c.text;
        ASSERT_FALSE(problems.empty()) << c.text;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
    // A picture is bounded on each side.
    std::string wide = "BITMAP 1\nCOLOR \"r\" FF0000\nROW \"" + std::string(resources::kMaxPictureSide + 1, 'r') + "\"\nEND\n";
    resources::Library library;
    std::vector<std::string> problems;
    resources::ParseResourceFile("t.dlg", wide, library, problems);
    EXPECT_TRUE(library.pictures.empty());
    EXPECT_FALSE(problems.empty());
}

// A broken toolbar is dropped whole, its block skipped to its END with one report; the
// block after it reads as usual.
TEST(ResourceLibrary, ABrokenToolbarIsSkippedToItsEnd)
{
    const std::string text = "TOOLBAR 5 16 15\n BUTTON 9\n BUTTON x\n BUTTON -1\n SEPARATOR\nEND\n"
                             "TOOLBAR 6 16 15\n BUTTON 10\n SEPARATOR\n BUTTON 11\nEND\n";
    resources::Library library;
    std::vector<std::string> problems;
    resources::ParseResourceFile("t.dlg", text, library, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("t.dlg:3: a toolbar holds"), std::string::npos) << problems[0];
    ASSERT_EQ(library.toolbars.size(), 1u);
    EXPECT_EQ(library.toolbars[0].id, 6);
    EXPECT_EQ(library.toolbars[0].items, (std::vector<int>{10, 0, 11}));
}

// Alt and a letter reach one entry of an open menu only when no other entry of it has
// that letter; a menu whose entries have mnemonics gives every entry one.
void CheckMnemonics(const std::vector<resources::MenuEntry>& entries, const std::string& where,
                    std::vector<std::string>& problems)
{
    // These lists belong to one menu level. The recursion for a popup makes its own, so equal
    // letters on different levels do not clash.
    std::vector<std::string> texts;
    bool anyMarked = false;
    std::vector<std::string> unmarked;
    for (const resources::MenuEntry& entry : entries) {
        if (entry.separator)
            continue;
        // The path in where grows by the popup's title, as in "m MENU 1 > &Edit". There is no
        // continue here: the title is also an entry of the current menu and goes on to the checks
        // below.
        if (entry.isPopup)
            CheckMnemonics(entry.popup, where + " > " + entry.text, problems);
        texts.push_back(entry.text);
        if (testsupport::Mnemonic(entry.text) == 0)
            unmarked.push_back(entry.text);
        else
            anyMarked = true;
    }
    for (const std::string& shared : testsupport::SharedMnemonics(texts))
        problems.push_back(where + ": " + shared);
    // A menu in which no entry has a mnemonic passes, such as one that lists 0 and 90. A single
    // marked entry is enough to make the unmarked ones problems, and this is known only after the
    // whole level has been read.
    if (anyMarked)
        for (const std::string& text : unmarked)
            problems.push_back(where + ": \"" + text + "\" has no mnemonic");
}

// The list starts with what the parser reports and goes on with the mnemonic problems of each
// menu, so an empty result means that both were satisfied.
std::vector<std::string> MnemonicProblems(std::string_view name, std::string_view bytes)
{
    resources::Library library;
    std::vector<std::string> problems;
    resources::ParseResourceFile(name, bytes, library, problems);
    for (const resources::MenuTemplate& menu : library.menus)
        CheckMnemonics(menu.entries, std::string(name) + " MENU " + std::to_string(menu.id), problems);
    return problems;
}

TEST(ResourceLibrary, EveryMenuGivesEachEntryOfAPopupAMnemonicOfItsOwn)
{
    struct Case {
        const char* menu;
        std::vector<std::string> problems;
    };
    // The letters are compared without regard to case, so &Undo and &unfix share U. A doubled
    // ampersand is a literal one and marks nothing: "Fish && &Chips" has C and "&&C&ut" has u, and
    // the two do not clash.
    const Case kCases[] = {
        {"MENU 1\n ITEM 1 \"&Undo\"\n ITEM 2 \"&Redo\"\nEND\n", {}},
        {"MENU 1\n ITEM 1 \"&Undo\"\n SEPARATOR\n ITEM 2 \"&unfix\"\nEND\n",
         {"m MENU 1: \"&unfix\" shares U with \"&Undo\""}},
        // A sub-menu's title is an entry of its menu; its own entries are checked apart.
        {"MENU 1\n POPUP \"&Edit\"\n  ITEM 1 \"Zoom &In\"\n  POPUP \"&In\"\n   ITEM 2 \"&Edit\"\n  END\n END\nEND\n",
         {"m MENU 1 > &Edit: \"&In\" shares I with \"Zoom &In\""}},
        {"MENU 1\n ITEM 1 \"Zoom &In\"\n ITEM 2 \"Zoom\"\nEND\n", {"m MENU 1: \"Zoom\" has no mnemonic"}},
        {"MENU 1\n POPUP \"Rotate\"\n  ITEM 1 \"0\"\n  ITEM 2 \"90\"\n END\nEND\n", {}},
        {"MENU 1\n ITEM 1 \"Fish && &Chips\"\n ITEM 2 \"&&C&ut\"\nEND\n", {}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(MnemonicProblems("m", c.menu), c.problems) << c.menu;

    for (std::size_t i = 0; i < resources::kResourceSourceCount; ++i) {
        const resources::ResourceSource& source = resources::kResourceSources[i];
        // The view takes its length from the source's size field, so the bytes need no terminating
        // zero.
        const std::string_view bytes(reinterpret_cast<const char*>(source.bytes), source.size);
        // Each problem becomes a failure of its own, so one run lists all of them across the
        // embedded files.
        for (const std::string& problem : MnemonicProblems(source.name, bytes))
            ADD_FAILURE() << problem;
    }
}

TEST(ResourceLibrary, EmbeddedFilesReadCleanlyAndHoldTheViewCursors)
{
    EXPECT_TRUE(resources::ResourceProblems().empty()) << resources::ResourceProblems().front();
    // largecross is asked for in two spellings, and both have to be found.
    for (const char* name : {"vaskocross", "largecross", "largediagcross", "zoom", "morepts", "nil", "LargeCross"})
        EXPECT_NE(resources::FindCursor(name), nullptr) << name;
}

}  // namespace
