// The help page shipped beside the program: it names the menus' commands as the resources
// do and lists the keys the program binds when it has no key-binding file, each key once,
// so the page cannot drift from the program.
#include "QEN/app/QenApp.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "cmn/framework/KeyBindings.h"
#include "cmn/framework/ResourceLibrary.h"
#include "platform/StringTable.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

std::string HelpPage()
{
    return testsupport::ReadFileBytes((std::filesystem::path(QEN_PROGRAM_PATH).parent_path() / "QEN.html").string());
}

// A menu text as the page shows it: without mnemonic marks, with HTML's escapes.
std::string Shown(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '&')
            continue;
        out += c == '<' ? std::string("&lt;") : c == '>' ? std::string("&gt;") : std::string(1, c);
    }
    return out;
}

void ExpectCommands(const std::string& page, const std::vector<resources::MenuEntry>& entries)
{
    for (const resources::MenuEntry& entry : entries) {
        if (entry.isPopup) {
            ExpectCommands(page, entry.popup);
            continue;
        }
        if (entry.separator || entry.commandId == 0)
            continue;
        // The command's row carries the anchor of its help context (a row that several ids
        // share carries the others' at the start of its first cell).
        const std::string anchor = "id=\"context-" + std::to_string(0x10000 + entry.commandId) + "\"";
        const std::size_t at = page.find(anchor);
        ASSERT_NE(at, std::string::npos) << entry.commandId << " " << entry.text;
        const std::size_t rowEnd = page.find("</tr>", at);
        EXPECT_NE(page.substr(at, rowEnd - at).find(Shown(entry.text)), std::string::npos) << entry.text;
    }
}

TEST(QenHelpPage, HasTheAnchorsOfTheHelpRequestsAndEveryMenuCommand)
{
    const std::string page = HelpPage();
    ASSERT_FALSE(page.empty()) << "the build writes QEN.html beside the program";
    for (const char* anchor : {"contents", "using-help", "index"})
        EXPECT_NE(page.find(std::string("id=\"") + anchor + "\""), std::string::npos) << anchor;
    for (int menuId : {128, 129, 307}) {
        const resources::MenuTemplate* menu = resources::FindMenu(menuId);
        ASSERT_NE(menu, nullptr) << menuId;
        ExpectCommands(page, menu->entries);
    }
    // Every link of the page leads to an anchor of it.
    std::set<std::string> ids;
    const std::regex id("id=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), id); it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(ids.insert((*it)[1]).second) << "a second anchor " << (*it)[1];
    const std::regex link("href=\"#([^\"]+)\"");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(ids.count((*it)[1])) << (*it)[1];
}

// The rows of the page's table or list that starts at the anchor `section`.
std::vector<std::string> SectionTexts(const std::string& page, const std::string& section, const char* item)
{
    const std::size_t start = page.find("id=\"" + section + "\"");
    const std::size_t end = page.find("<h2", start);
    std::vector<std::string> texts;
    const std::regex rowPattern(std::string("<") + item + "[^>]*>(.*?)</" + item + ">");
    const std::string body = start == std::string::npos ? std::string() : page.substr(start, end - start);
    for (auto it = std::sregex_iterator(body.begin(), body.end(), rowPattern); it != std::sregex_iterator(); ++it)
        texts.push_back(std::regex_replace((*it)[1].str(), std::regex("<[^>]*>"), ""));
    return texts;
}

TEST(QenHelpPage, ListsEachCommandDialogAndPaneOnceAndOnlyWhatQenShows)
{
    const std::string page = HelpPage();
    ASSERT_FALSE(page.empty());

    // A command that several menus hold does one thing: one row, whose menu cell names each
    // place it is found.
    std::set<std::string> commandNames;
    std::set<std::string> commandRows;
    const std::regex nameCell("<tr id=\"context-\\d+\"><td>(?:<a id=\"context-\\d+\"></a>)*([^<]*)</td>"
                              "<td>[^<]*</td><td>([^<]*)</td>");
    const std::size_t commandsAt = page.find("id=\"commands\"");
    const std::string commandTable = page.substr(commandsAt, page.find("<h2", commandsAt) - commandsAt);
    for (auto it = std::sregex_iterator(commandTable.begin(), commandTable.end(), nameCell);
         it != std::sregex_iterator(); ++it) {
        commandNames.insert((*it)[1]);
        EXPECT_TRUE(commandRows.insert((*it)[1].str() + ": " + (*it)[2].str()).second) << "a second row of " << (*it)[1];
    }
    for (const char* name : {"Write to Host", "Show Connections"})
        EXPECT_TRUE(commandNames.count(name)) << name;
    const std::size_t shown = commandTable.find(">Show Connections</td>");
    ASSERT_NE(shown, std::string::npos);
    const std::string showRow = commandTable.substr(shown, commandTable.find("</tr>", shown) - shown);
    for (const char* place : {"right click on Nets,", "right click on Class Nets,", "right click on Class to Class Nets,"})
        EXPECT_NE(showRow.find(place), std::string::npos) << place << " in " << showRow;

    // The panes and bars are what the View menu shows and hides; its zoom commands are none.
    const std::vector<std::string> panes = SectionTexts(page, "panes", "li");
    const std::vector<std::string> expectedPanes = {"Command Toolbar", "Layout View Options Toolbar", "VCA Toolbar",
                                                    "Status Line", "Prompt Bar", "Design Manager",
                                                    "Constraint Editor"};
    EXPECT_EQ(panes, expectedPanes);

    // Each dialog title once; the dialogs QEN never shows are not there, and every help
    // context of a dialog of one title leads to its row.
    std::set<std::string> dialogs;
    for (const std::string& title : SectionTexts(page, "dialogs", "td"))
        EXPECT_TRUE(dialogs.insert(title).second) << "a second row of " << title;
    for (const char* never : {"Assertion Failed", "Import ECO File", "ECO Recording", "Text Style",
                              "Current Text Style", "Merge Text Styles"})
        EXPECT_FALSE(dialogs.count(never)) << never;
    for (const char* title : {"Attributes", "Net Classes", "Working", "Constraint Reports"})
        EXPECT_TRUE(dialogs.count(title)) << title;
    for (int resource : {205, 203, 249, 348, 253, 261})
        EXPECT_NE(page.find("id=\"context-" + std::to_string(0x20000 + resource) + "\""), std::string::npos)
            << resource;
}

TEST(QenHelpPage, SaysThatARuleInErrorStopsTheWholeWrite)
{
    const std::string page = HelpPage();
    const std::size_t rules = page.find("id=\"rules\"");
    ASSERT_NE(rules, std::string::npos);
    const std::string section = page.substr(rules, page.find("<h2", rules) - rules);
    EXPECT_EQ(section.find("keeps its last good value"), std::string::npos);
    EXPECT_NE(section.find("Write to\nHost writes nothing at all"), std::string::npos) << section;
}

using HelpPageKeysTest = qenapptest::StartedAppTest;

TEST_F(HelpPageKeysTest, ListsEveryDefaultKeyWithItsCommandAndNoOther)
{
    const std::string page = HelpPage();
    ASSERT_FALSE(page.empty());
    KeybdMgr* keys = GetKeybdMgr();
    ASSERT_NE(keys, nullptr);
    keys->ClearBindings();
    app.GetMainFrame()->InstallDefaultKeyBindings(*keys);
    int bound = 0;
    for (int key = 0; key < kKeyCodeCount; ++key) {
        for (int state = 0; state < kKeyStateCount; ++state) {
            const int kind = keys->GetBindingKind(key, state);
            if (kind != kKeyMenuCommand && kind != kKeyShortcutCommand)
                continue;
            ++bound;
            std::string keyText;
            ASSERT_TRUE(KeyTextToString(key, state, &keyText)) << key;
            const std::string* name = platform::FindString(keys->GetItem(kind, keys->GetBindingIndex(key, state)));
            ASSERT_NE(name, nullptr) << keyText;
            const std::string row = "<tr class=\"key\"><td>" + keyText + "</td><td>" + *name + "</td></tr>";
            EXPECT_NE(page.find(row), std::string::npos) << row;
        }
    }
    int rows = 0;
    for (std::size_t at = page.find("<tr class=\"key\">"); at != std::string::npos;
         at = page.find("<tr class=\"key\">", at + 1))
        ++rows;
    EXPECT_EQ(rows, bound) << "a key the program does not bind";
}

}  // namespace
