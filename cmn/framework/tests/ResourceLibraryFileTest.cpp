/*
 * Feeds hand-written bundles to the reader and to the application's library search, and checks
 * what lookups then answer. A bundle is split into members whose file names decide how they are
 * read, and the result fills one module. LoadResourceLibrary tries candidate files in order and
 * installs the first that reads as a bundle. The installed module is shared by the whole process,
 * so a test that loads one calls ExitInstance before it ends, or later lookups would still go to
 * it.
 */
#include "cmn/framework/AApp.h"
#include "cmn/framework/ResourceLibraryFile.h"
#include "platform/StringTable.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A bundle written out by hand: one string table and one dialog.
const std::string kBundle =
    "TIRVO RESOURCE LIBRARY 1\r\n"
    "FILE a/resources/t.str 22\r\n"
    "990001 \"from bundle\"\r\n\r\n"
    "FILE a/resources/t.dlg 33\r\n"
    "DIALOG 990002 \"Picked\" 10 10\nEND\n\r\n"
    "FILE images/597.png 4\r\n"
    "\x89PNG\r\n";

// The size in the FILE line is taken from the finished line, so the two agree for whatever text is
// passed: "rsc" gives 990001 "rsc" and a line feed, 13 bytes. The closing CR LF stands after the
// member and is not counted.
std::string BundleSaying(const std::string& text)
{
    const std::string line = "990001 \"" + text + "\"\n";
    return "TIRVO RESOURCE LIBRARY 1\r\nFILE x.str " + std::to_string(line.size()) + "\r\n" + line + "\r\n";
}

TEST(ResourceBundle, ReadsStringsTemplatesAndImagesByMember)
{
    resources::ResourceModule module;
    std::string error;
    ASSERT_TRUE(resources::ReadResourceBundle(kBundle, module, error)) << error;
    EXPECT_TRUE(module.problems.empty());
    EXPECT_EQ(module.strings.at(990001), "from bundle");
    ASSERT_EQ(module.library.dialogs.size(), 1u);
    EXPECT_EQ(module.library.dialogs[0].title, "Picked");
    ASSERT_EQ(module.images.count(597), 1u);
    // The image is filed under the number in its member name, 597.png, and holds the 4 bytes the
    // FILE line counts, without the CR LF that follows them.
    EXPECT_EQ(module.images.at(597), "\x89PNG");
}

TEST(ResourceBundle, RefusesBytesThatAreNotABundle)
{
    // The ELF literal is split after \x7f because a hex escape takes in every hex digit that
    // follows, and E is one. In the case with size 3 the member would end after 1, a space and a
    // quote, where an a stands in place of CR LF. The last size is the largest 64-bit unsigned
    // number, so a bounds check that adds it to an offset would wrap round.
    const std::string kCases[] = {
        "",
        "\x7f" "ELF\x02\x01\x01",                                        // a program library is no bundle
        "TIRVO RESOURCE LIBRARY 2\r\n",                                  // another version
        "TIRVO RESOURCE LIBRARY 1\r\nFILE x.str 50\r\n1 \"a\"\r\n",       // member past the end
        "TIRVO RESOURCE LIBRARY 1\r\nFILE x.str 3\r\n1 \"a\"\r\n",        // size does not end at CR LF
        "TIRVO RESOURCE LIBRARY 1\r\nFILE x.so 1\r\nx\r\n",              // no known kind
        "TIRVO RESOURCE LIBRARY 1\r\nFILE x.str -1\r\n\r\n",             // size not a number
        "TIRVO RESOURCE LIBRARY 1\r\nDATA x.str 0\r\n\r\n",
        "TIRVO RESOURCE LIBRARY 1\r\nFILE x.str 18446744073709551615\r\n\r\n",
    };
    for (const std::string& bytes : kCases) {
        resources::ResourceModule module;
        std::string error;
        EXPECT_FALSE(resources::ReadResourceBundle(bytes, module, error)) << bytes;
        EXPECT_FALSE(error.empty());
    }
}

// Replaces the search environment with one the test fills in, so the search depends on a temporary
// folder and not on the machine it runs on.
class TestApp : public AApp {
public:
    resources::ResourceSearchEnvironment environment;

protected:
    resources::ResourceSearchEnvironment SearchEnvironment() const override { return environment; }
};

TEST(ResourceLibrarySearch, TakesTheFirstLibraryThatLoadsInTheOrderOfTheSearch)
{
    struct Case {
        const char* profileValue;  // "" none; a file name in the folder otherwise
        bool languageFile;
        bool rscFile;
        const char* expected;  // the text of 990001 in the library taken; null: none loads
    };
    // missing.dll is never written to the folder, while program.so is written with bytes that are
    // no bundle. The two fail at different steps, and the search must go on after either.
    const Case kCases[] = {
        {"custom.dat", true, true, "profile"},
        {"missing.dll", true, true, "language"},  // a profile path that does not load falls through
        {"program.so", true, true, "language"},   // nor does a file that is not a bundle
        {"", false, true, "rsc"},
        {"missing.dll", false, false, nullptr},
    };
    for (const Case& c : kCases) {
        testsupport::TempDir folder;
        testsupport::WriteFileBytes(folder.File("custom.dat"), BundleSaying("profile"));
        testsupport::WriteFileBytes(folder.File("program.so"), "\x7f" "ELF");
        if (c.languageFile)
            testsupport::WriteFileBytes(folder.File("QENDEU.dll"), BundleSaying("language"));
        if (c.rscFile)
            testsupport::WriteFileBytes(folder.File("QENrsc.dll"), BundleSaying("rsc"));
        std::map<std::string, std::string> asked;
        TestApp app;
        // The language file is named after this locale: 0x0407 is German, which gives QENDEU.dll.
        app.environment.lcid = 0x0407;
        app.environment.programDirectory = folder.Path();
        app.environment.profileString = [&](const std::string& section, const std::string& key) {
            asked[section] = key;
            // A bare file name from the profile is found in programDirectory: custom.dat loads
            // although no folder is given.
            return std::string(c.profileValue);
        };
        const bool loaded = app.LoadResourceLibrary("TIRVO", "QEN");
        // The key is the library prefix followed by -RSCDLL, and it is read from the section
        // passed in.
        EXPECT_EQ(asked["TIRVO"], "QEN-RSCDLL");
        // Looked up before ExitInstance, after which the same id must give null.
        const std::string* text = platform::FindString(990001);
        // A failed search leaves no module installed, so this case has nothing to free and goes on
        // without ExitInstance.
        if (!c.expected) {
            EXPECT_FALSE(loaded);
            EXPECT_FALSE(app.HasResourceLibrary());
            EXPECT_EQ(resources::InstalledResourceModule(), nullptr);
            continue;
        }
        ASSERT_TRUE(loaded) << c.expected;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(*text, c.expected);
        // Exit frees the library: lookups go back to the built-in tables.
        app.ExitInstance();
        EXPECT_EQ(platform::FindString(990001), nullptr);
        EXPECT_EQ(resources::InstalledResourceModule(), nullptr);
    }
}

TEST(ResourceLibrarySearch, AnInstalledLibraryIsTheOneSourceOfLookups)
{
    testsupport::TempDir folder;
    testsupport::WriteFileBytes(folder.File("QENrsc.dll"), kBundle);
    TestApp app;
    app.environment.programDirectory = folder.Path();
    // With a null section the search starts at the language name. No such file is in the folder,
    // so QENrsc.dll is the one taken.
    ASSERT_TRUE(app.LoadResourceLibrary(nullptr, "QEN"));
    EXPECT_EQ(app.GetResourceLibraryPath(), folder.File("QENrsc.dll"));
    EXPECT_NE(resources::FindDialogTemplate(990002), nullptr);
    // A built-in text that the library lacks is not found while it is installed.
    ASSERT_EQ(platform::FindString(5006), nullptr);
    ASSERT_NE(resources::FindImage(597), nullptr);
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(resources::FindDialogTemplate(990002), nullptr);
    // Id 5006 gave null while the library was installed and is found again now, which shows that
    // the built-in tables were hidden and not lost.
    EXPECT_NE(platform::FindString(5006), nullptr);
    // An exit after a start-up that loaded nothing frees nothing and still answers.
    TestApp empty;
    empty.SetExitCode(3);
    EXPECT_EQ(empty.ExitInstance(), 3);
}

TEST(ResourceLibrarySearch, CandidatesFollowTheProfileLanguageAndRscNames)
{
    resources::ResourceSearchEnvironment system;
    system.lcid = 0x0409;
    system.programDirectory = "/opt/qen";
    // A Windows path from the profile is turned into a local one: the drive letter goes and
    // backslashes become slashes, so C:\res\my.dll is tried as /res/my.dll. Being a full path, it
    // is not joined to programDirectory.
    system.profileString = [](const std::string&, const std::string&) { return std::string("C:\\res\\my.dll"); };
    const std::vector<std::string> candidates = resources::ResourceLibraryCandidates("TIRVO", "QEN", system);
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0], "/res/my.dll");
    EXPECT_EQ(candidates[1], "/opt/qen/QENENU.dll");
    EXPECT_EQ(candidates[2], "/opt/qen/QENrsc.dll");
    // Without a section the profile is not read.
    EXPECT_EQ(resources::ResourceLibraryCandidates(nullptr, "QEN", system).size(), 2u);
}

TEST(FrameWindowClass, RegistersOnceWithTheFrameStylesAndTheProgramIcon)
{
    EXPECT_FALSE(RegisterFrameWindowClass(""));
    EXPECT_FALSE(RegisterFrameWindowClass(nullptr));
    // Holds only as long as nothing earlier in the process has registered this name, since
    // registrations are found by name through a free function.
    EXPECT_EQ(FindFrameWindowClass("TIRVO Orvanel"), nullptr);
    ASSERT_TRUE(RegisterFrameWindowClass("TIRVO Orvanel"));
    // Registering a name again counts as success, so a caller need not ask first whether the class
    // exists.
    EXPECT_TRUE(RegisterFrameWindowClass("TIRVO Orvanel"));
    const FrameWindowClass* registered = FindFrameWindowClass("TIRVO Orvanel");
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->style, 11u);
    EXPECT_EQ(registered->iconId, 128);
}

}  // namespace
