#include "cmn/framework/ResourceLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ResourceLibrary, ReadsDialogsMenusAndCursors)
{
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
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(library.dialogs.size(), 1u);
    const resources::DialogTemplate& dialog = library.dialogs[0];
    EXPECT_EQ(dialog.title, "TA \"q\"");
    ASSERT_EQ(dialog.controls.size(), 1u);
    EXPECT_EQ(dialog.controls[0].kind, resources::ControlKind::ComboBox);
    EXPECT_EQ(dialog.controls[0].flags, resources::kDropList | resources::kHidden);
    ASSERT_EQ(library.menus.size(), 1u);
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
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
}

TEST(ResourceLibrary, EmbeddedFilesReadCleanlyAndHoldTheViewCursors)
{
    EXPECT_TRUE(resources::ResourceProblems().empty()) << resources::ResourceProblems().front();
    for (const char* name : {"vaskocross", "largecross", "largediagcross", "zoom", "morepts", "nil", "LargeCross"})
        EXPECT_NE(resources::FindCursor(name), nullptr) << name;
}

}  // namespace
