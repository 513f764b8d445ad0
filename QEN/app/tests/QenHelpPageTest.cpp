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
        // The command's row carries the anchor of its help context.
        const std::string row = "<tr id=\"context-" + std::to_string(0x10000 + entry.commandId) + "\"><td>";
        const std::size_t at = page.find(row);
        ASSERT_NE(at, std::string::npos) << entry.commandId << " " << entry.text;
        EXPECT_NE(page.find(Shown(entry.text), at), std::string::npos) << entry.text;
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
