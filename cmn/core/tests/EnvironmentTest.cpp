/*
 * Tests Environment, which holds what a session remembers: the grids and the current one, default
 * objects, selection modes, recent files, directories and stroke fonts. Plain tests change it
 * directly, while the EnvironmentSettings fixture installs an INI file and goes through
 * LoadSettings and SaveSettings. Many expectations come in pairs, a quiet refusal for bad data
 * from a file and a failed check for a bad call by the program. The INI file, the stroke-font
 * maker and the current directory belong to the whole process, so the tests that alter them put
 * them back. Limits on text length matter throughout, because grids can be saved in a longer form
 * than the one they were read from.
 */
#include "cmn/core/Environment.h"
#include "cmn/core/IniFile.h"
#include "cmn/core/StrokeFonts.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/core/VaskoObj.h"
#include "platform/FileSystem.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A design object of a given kind that counts its deletions.
class KindObj : public VaskoObj {
public:
    // `kind` belongs to the base class, so it is assigned in the body. The counter has to outlive
    // the object, whose destructor writes to it.
    KindObj(std::int32_t objectKind, int* deletionCount) : deletions(deletionCount) { kind = objectKind; }
    ~KindObj() override { ++*deletions; }
    bool Read(FileObj*) override { return false; }
    bool Write(FileObj*) override { return false; }

private:
    int* deletions;
};

// Starts from an empty vector because GetGridList keeps what the vector already holds.
std::vector<std::int32_t> Grids(const Environment& env)
{
    std::vector<std::int32_t> out;
    env.GetGridList(out);
    return out;
}

// Returns the list in index order, which puts the file used last at the front.
std::vector<std::string> RecentFiles(const Environment& env)
{
    std::vector<std::string> out;
    for (int i = 0; i < env.GetRecentFileCount(); ++i) {
        char buffer[260];
        env.GetRecentFile(i, buffer, sizeof buffer);
        out.emplace_back(buffer);
    }
    return out;
}

// The current directory for the life of the object.
class ChangeDir {
public:
    // The old directory is noted before the change, so the destructor has somewhere to return to.
    explicit ChangeDir(const std::string& path)
    {
        platform::GetCurrentDirectory(previous);
        EXPECT_TRUE(platform::ChangeDirectory(path.c_str()));
    }
    ~ChangeDir() { platform::ChangeDirectory(previous.c_str()); }
    // A copy would change the directory back a second time when it went away.
    ChangeDir(const ChangeDir&) = delete;
    ChangeDir& operator=(const ChangeDir&) = delete;

private:
    std::string previous;
};

// A settings file in a temp folder, open as the run's INI file.
class EnvironmentSettings : public testing::Test {
protected:
    EnvironmentSettings()
    {
        testsupport::WriteFileBytes(path, "");
        ini.Init(path.c_str(), "Orvanel", "QEN");
        SetIniFile(&ini);
    }
    // The global pointer is cleared because `ini` is about to be destroyed with the fixture.
    ~EnvironmentSettings() override { SetIniFile(nullptr); }

    void Write(const char* key, const char* value) { ini.WriteString(key, value); }
    // Creates the file as well as naming it, since LoadSettings leaves out recent files that are
    // not on disk.
    std::string Existing(const char* name)
    {
        const std::string file = temp.File(name);
        testsupport::WriteFileBytes(file, "x");
        return file;
    }

    testsupport::TempDir temp;
    // Built from `temp`, which therefore has to be declared above it.
    std::string path = temp.File("QEN.INI");
    IniFile ini;
    Environment env;
};

TEST(Environment, StartsWithTheDocumentedState)
{
    Environment env;
    // A new environment has a usable current grid although its list is still empty.
    EXPECT_EQ(env.GetCurrentGrid(), 25400);
    EXPECT_TRUE(Grids(env).empty());
    for (const SelectionMask* mask : {&env.selectionMask, &env.secondSelectionMask}) {
        for (int mode : mask->modes)
            EXPECT_EQ(mode, 2);
        EXPECT_EQ(mask->blockMode, 0);
        for (std::uint8_t selectable : mask->layerSelectable)
            EXPECT_EQ(selectable, 1);
    }
    EXPECT_TRUE(env.singlePickFromPopup);
    EXPECT_EQ(env.option6060, 1);
    EXPECT_EQ(env.GetRecentFileCount(), 0);
    EXPECT_EQ(env.GetDefaultObject(0), nullptr);
}

TEST(Environment, StartDirectoryIsTheCurrentDirectoryAtConstruction)
{
    testsupport::TempDir temp;
    {
        std::string expected;
        // The directory changes before the Environment is built, because construction is when the
        // start directory is noted. Being in the inner scope, this object also leaves the folder
        // before `temp` is destroyed.
        ChangeDir into(temp.Path());
        Environment env;
        // The expected path is asked of the system instead of taken from `temp`, since the system
        // may report the same folder under another path.
        platform::GetCurrentDirectory(expected);
        expected = platform::ToWindowsPath(expected);

        char buffer[300];
        EXPECT_EQ(env.GetStartDirectory(buffer, sizeof buffer), static_cast<int>(expected.size()));
        EXPECT_EQ(buffer, expected);
        char small[4];
        // A small buffer gets as much as fits: three characters and the terminator.
        EXPECT_EQ(env.GetStartDirectory(small, sizeof small), 3);
        EXPECT_EQ(std::string(small), expected.substr(0, 3));
        CString text;
        EXPECT_EQ(env.GetStartDirectoryString(&text), static_cast<int>(expected.size()));
        EXPECT_EQ(text.str(), expected);
        EXPECT_ASSERTS(1, EXPECT_EQ(env.GetStartDirectory(nullptr, 10), 0));
        EXPECT_ASSERTS(1, EXPECT_EQ(env.GetStartDirectory(buffer, 0), 0));

        // Moves elsewhere first, or the restore would have nothing to prove.
        ASSERT_TRUE(platform::ChangeDirectory("/"));
        EXPECT_TRUE(env.RestoreStartDirectory());
        std::string restored;
        platform::GetCurrentDirectory(restored);
        EXPECT_EQ(platform::ToWindowsPath(restored), expected);
    }
}

// Setting a grid also adds it to the list, which stays sorted. 500, 100, 300 and 100 again give
// {100, 300, 500}, with 100 current and listed once.
TEST(Environment, CurrentGridJoinsTheListInOrderOnce)
{
    Environment env;
    for (int grid : {500, 100, 300, 100})
        env.SetCurrentGrid(grid);
    EXPECT_EQ(env.GetCurrentGrid(), 100);
    EXPECT_EQ(Grids(env), (std::vector<std::int32_t>{100, 300, 500}));

    // Valid grids run from 1 to 100000000. A value outside fails a check and leaves the current
    // grid alone.
    for (int bad : {0, -5, 100000001}) {
        EXPECT_ASSERTS(1, env.SetCurrentGrid(bad));
        EXPECT_EQ(env.GetCurrentGrid(), 100) << bad;
    }
    env.SetCurrentGrid(100000000);
    EXPECT_EQ(env.GetCurrentGrid(), 100000000);
}

TEST(Environment, NextAndPrevGridWrapAround)
{
    Environment env;
    env.NextGrid();
    env.PrevGrid();
    EXPECT_EQ(env.GetCurrentGrid(), 25400) << "an empty list changes nothing";

    // The last value set, 300, is current when the stepping starts, so the first step forward
    // wraps to 100. The steps back then start from 100 and wrap to 300.
    for (int grid : {100, 200, 300})
        env.SetCurrentGrid(grid);
    std::vector<std::int32_t> forward;
    for (int i = 0; i < 4; ++i) {
        env.NextGrid();
        forward.push_back(env.GetCurrentGrid());
    }
    EXPECT_EQ(forward, (std::vector<std::int32_t>{100, 200, 300, 100}));
    std::vector<std::int32_t> backward;
    for (int i = 0; i < 4; ++i) {
        env.PrevGrid();
        backward.push_back(env.GetCurrentGrid());
    }
    EXPECT_EQ(backward, (std::vector<std::int32_t>{300, 200, 100, 300}));
}

// Replaces the list as a whole: the earlier 777 disappears and repeated values are kept. No grid
// is current afterwards, which reads as -1.
TEST(Environment, GridListReplacesTheGrids)
{
    Environment env;
    env.SetCurrentGrid(777);
    std::int32_t cells[] = {300, 100, 200, 100};
    VaskoArray list;
    // Taken by reference because the array stores addresses; the address of a loop copy would be
    // wrong once the loop moves on.
    for (std::int32_t& cell : cells)
        list.Add(&cell);
    EXPECT_TRUE(env.SetGridList(&list));
    EXPECT_EQ(env.GetCurrentGrid(), -1);

    std::vector<std::int32_t> out{999};
    // What the vector held before the call, here 999, is still there afterwards.
    env.GetGridList(out);
    EXPECT_EQ(out, (std::vector<std::int32_t>{100, 100, 200, 300, 999}));

    // A current grid outside the list steps to the last grid; repeated values do not
    // hold the stepping back.
    env.NextGrid();
    EXPECT_EQ(env.GetCurrentGrid(), 300);
    // From 300 the steps go to 100, 200 and 300. The two equal entries of 100 cost one step and
    // not two.
    std::vector<std::int32_t> forward;
    for (int i = 0; i < 3; ++i) {
        env.NextGrid();
        forward.push_back(env.GetCurrentGrid());
    }
    EXPECT_EQ(forward, (std::vector<std::int32_t>{100, 200, 300}));
    env.SetCurrentGrid(200);
    // The first step goes from 200 to 100, the second passes the other 100 and wraps to 300.
    env.PrevGrid();
    env.PrevGrid();
    EXPECT_EQ(env.GetCurrentGrid(), 300);

    EXPECT_ASSERTS(1, EXPECT_FALSE(env.SetGridList(nullptr)));
}

// Uses the deletion count to follow who owns what. It goes to 1 when an object is replaced, 2 on
// an explicit delete, 3 and 4 when the test deletes objects itself, and 6 when the environment
// goes away with the last two.
TEST(Environment, DefaultObjectsAreOwnedByKind)
{
    int deletions = 0;
    auto make = [&deletions](std::int32_t kind) { return new KindObj(kind, &deletions); };
    {
        Environment env;
        KindObj* first = make(5);
        EXPECT_TRUE(env.SetDefaultObject(first));
        // Deleting the old object before storing the new one would destroy the very object being
        // set, so the same pointer has to be recognised.
        EXPECT_TRUE(env.SetDefaultObject(first));
        EXPECT_EQ(deletions, 0) << "setting the same object again keeps it";
        EXPECT_EQ(env.GetDefaultObject(5), first);

        EXPECT_TRUE(env.SetDefaultObject(make(5)));
        EXPECT_EQ(deletions, 1) << "the replaced object is deleted";

        env.DeleteDefaultObject(5);
        EXPECT_EQ(deletions, 2);
        EXPECT_EQ(env.GetDefaultObject(5), nullptr);

        KindObj* taken = make(76);
        env.SetDefaultObject(taken);
        // Release empties the slot without deleting, so the object is the test's to delete. The
        // pointer was kept for that.
        env.ReleaseDefaultObject(76);
        EXPECT_EQ(env.GetDefaultObject(76), nullptr);
        EXPECT_EQ(deletions, 2);
        delete taken;
        EXPECT_EQ(deletions, 3);

        // Default and second objects have separate slots, so one kind can have both; both are
        // still held at the end of the scope.
        env.SetDefaultObject(make(0));
        env.SetSecondObject(make(0));
        EXPECT_NE(env.GetDefaultObject(0), env.GetSecondObject(0));

        // Kinds run from 0 to 76. A refused object is not taken over, so the caller still has to
        // delete it.
        KindObj* badKind = make(77);
        EXPECT_ASSERTS(1, EXPECT_FALSE(env.SetDefaultObject(badKind)));
        delete badKind;
        EXPECT_EQ(deletions, 4);
        EXPECT_ASSERTS(1, EXPECT_FALSE(env.SetDefaultObject(nullptr)));
        EXPECT_ASSERTS(1, EXPECT_EQ(env.GetDefaultObject(77), nullptr));
        EXPECT_ASSERTS(1, EXPECT_EQ(env.GetDefaultObject(-1), nullptr));
    }
    EXPECT_EQ(deletions, 6) << "the environment deletes the objects it holds";
}

// The two masks are independent: mode 0 for kind 3 in the second leaves the first at its initial
// 2. Out of range, the answer is 0 and not that initial value.
TEST(Environment, SelectionModesByKind)
{
    Environment env;
    env.SetSelectionMode(76, 1);
    env.SetSecondSelectionMode(3, 0);
    EXPECT_EQ(env.GetSelectionMode(76), 1);
    EXPECT_EQ(env.selectionMask.modes[76], 1);
    EXPECT_EQ(env.GetSecondSelectionMode(3), 0);
    EXPECT_EQ(env.GetSelectionMode(3), 2);
    EXPECT_ASSERTS(1, env.SetSelectionMode(77, 0));
    EXPECT_ASSERTS(1, EXPECT_EQ(env.GetSecondSelectionMode(77), 0));
}

TEST(Environment, RecentFilesKeepTheMostRecentFour)
{
    Environment env;
    for (const char* file : {"a.pcb", "b.pcb", "c.pcb"})
        EXPECT_TRUE(env.AddRecentFile(file));
    EXPECT_EQ(RecentFiles(env), (std::vector<std::string>{"c.pcb", "b.pcb", "a.pcb"}));

    // Differs from the listed "a.pcb" only in case, so it counts as the same file. The entry moves
    // to the front and keeps its first spelling.
    env.AddRecentFile("A.PCB");
    EXPECT_EQ(RecentFiles(env), (std::vector<std::string>{"a.pcb", "c.pcb", "b.pcb"}))
        << "a known file moves to the front without dropping anything";

    // The list is full with d, a, c, b; adding e then pushes out b, the oldest.
    env.AddRecentFile("d.pcb");
    env.AddRecentFile("e.pcb");
    EXPECT_EQ(RecentFiles(env), (std::vector<std::string>{"e.pcb", "d.pcb", "a.pcb", "c.pcb"}));

    env.RemoveRecentFile(1);
    EXPECT_EQ(RecentFiles(env), (std::vector<std::string>{"e.pcb", "a.pcb", "c.pcb"}));

    // Six bytes hold "e.pcb" and its terminator exactly. With five the result is 0, as a shortened
    // path would name another file.
    char buffer[6];
    EXPECT_EQ(env.GetRecentFile(0, buffer, sizeof buffer), 5);
    EXPECT_EQ(env.GetRecentFile(0, buffer, 5), 0) << "no room for the terminator";
    // Reading past either end returns 0 quietly, whereas removing an entry that does not exist
    // fails a check.
    EXPECT_EQ(env.GetRecentFile(3, buffer, sizeof buffer), 0);
    EXPECT_EQ(env.GetRecentFile(-1, buffer, sizeof buffer), 0);

    EXPECT_ASSERTS(1, env.RemoveRecentFile(3));
    EXPECT_ASSERTS(1, EXPECT_FALSE(env.AddRecentFile(nullptr)));
    EXPECT_ASSERTS(1, EXPECT_EQ(env.GetRecentFile(0, nullptr, 10), 0));
    EXPECT_EQ(env.GetRecentFileCount(), 3);
}

TEST(Environment, RememberedTexts)
{
    Environment env;
    CString out("untouched");
    // With nothing remembered the result is 0 and the caller's string is left as it was, so
    // callers should go by the returned length.
    EXPECT_EQ(env.GetLastTemplatePath(&out), 0);
    EXPECT_EQ(out.str(), "untouched");
    env.SetLastTemplatePath("C:\\templates\\std.tpl");
    EXPECT_EQ(env.GetLastTemplatePath(&out), 20);
    EXPECT_EQ(out.str(), "C:\\templates\\std.tpl");
    env.SetLastTemplatePath("");
    EXPECT_EQ(env.GetLastTemplatePath(&out), 0);

    char buffer[4];
    EXPECT_TRUE(env.SetText("abcdef"));
    // Unlike a recent file name, this text is cut to fit: "abcdef" in four bytes becomes "abc".
    EXPECT_EQ(env.GetText(buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "abc");
    // A null text is accepted and clears what was stored.
    EXPECT_TRUE(env.SetText(nullptr));
    EXPECT_EQ(env.GetText(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_ASSERTS(1, EXPECT_EQ(env.GetText(buffer, 0), 0));
}

TEST(Environment, OtherDirectoryMustExistWithDriveAndDirectory)
{
    testsupport::TempDir temp;
    const std::string dir = platform::ToWindowsPath(temp.Path());
    // The cases below rely on the converted path having a drive letter.
    ASSERT_EQ(dir.substr(1, 1), ":");

    Environment env;
    char buffer[300];
    EXPECT_FALSE(env.GetOtherDirectory(buffer, sizeof buffer));

    struct Case {
        std::string path;
        bool accepted;
    };
    // The first case must stay first, as it stores the directory that the refused ones are
    // compared with. A trailing backslash is accepted but not kept. The last path comes to 258
    // characters whatever the length of `dir`, as the filler makes up the difference.
    const Case kCases[] = {
        {dir, true},
        {dir + "\\", true},
        {dir + "\\missing", false},
        {temp.Path(), false},  // no drive
        {"x", false},  // neither drive nor directory
        {dir + "\\" + std::string(257 - dir.size(), 'x'), false},  // too long
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(env.SetOtherDirectory(c.path.c_str()), c.accepted) << c.path;
        ASSERT_TRUE(env.GetOtherDirectory(buffer, sizeof buffer));
        EXPECT_EQ(buffer, dir) << "a refused path keeps the previous directory";
    }
    // The size has to include the terminator: one byte less and the call fails.
    EXPECT_FALSE(env.GetOtherDirectory(buffer, static_cast<unsigned>(dir.size())));
    EXPECT_TRUE(env.GetOtherDirectory(buffer, static_cast<unsigned>(dir.size() + 1)));
}

// Stroke fonts that note the directory they load from and answer as told.
class NotedFonts : public StrokeFonts {
public:
    // Static because the environment makes the fonts itself through the maker, out of the test's
    // reach.
    static inline std::vector<std::string> loads;
    static inline bool answer = true;
    static inline int alive = 0;
    NotedFonts() { ++alive; }
    ~NotedFonts() override { --alive; }
    bool Load(const char* startDirectory) override
    {
        loads.emplace_back(startDirectory);
        return answer;
    }
};

// Installs the noted fonts' maker for one test.
class StrokeFontsMakerScope {
public:
    // Keeps the maker it replaces for the destructor. Answer and loads are reset because they are
    // static and would carry over from the test before.
    StrokeFontsMakerScope()
        : previous(SetStrokeFontsMaker([]() -> std::unique_ptr<StrokeFonts> { return std::make_unique<NotedFonts>(); }))
    {
        NotedFonts::loads.clear();
        NotedFonts::answer = true;
    }
    ~StrokeFontsMakerScope() { SetStrokeFontsMaker(previous); }
    StrokeFontsMakerScope(const StrokeFontsMakerScope&) = delete;
    StrokeFontsMakerScope& operator=(const StrokeFontsMakerScope&) = delete;

private:
    StrokeFontsMaker previous;
};

TEST(Environment, StrokeFontsLoadOnceFromTheStartDirectory)
{
    testsupport::TempDir temp;
    // Makes the temporary folder the start directory of the environment built below, and so the
    // folder the fonts should load from.
    ChangeDir into(temp.Path());
    StrokeFontsMakerScope maker;
    {
        Environment env;
        CString start;
        env.GetStartDirectoryString(&start);
        ASSERT_TRUE(env.LoadStrokeFonts());
        ASSERT_EQ(NotedFonts::loads.size(), 1u);
        EXPECT_EQ(NotedFonts::loads[0], start.GetString());
        EXPECT_NE(env.GetStrokeFonts(), nullptr);
        // A second load is a caller's mistake. It must not reach the fonts again, so the number of
        // loads and of living objects stays at one.
        EXPECT_ASSERTS(1, EXPECT_FALSE(env.LoadStrokeFonts()));
        EXPECT_EQ(NotedFonts::loads.size(), 1u);
        EXPECT_EQ(NotedFonts::alive, 1);
    }
    EXPECT_EQ(NotedFonts::alive, 0) << "the environment deletes its fonts";
}

// The font object is kept even though its load failed, and its presence is enough to refuse
// another try.
TEST(Environment, StrokeFontsThatFailStayAndCannotLoadAgain)
{
    StrokeFontsMakerScope maker;
    NotedFonts::answer = false;
    Environment env;
    EXPECT_FALSE(env.LoadStrokeFonts());
    EXPECT_NE(env.GetStrokeFonts(), nullptr);
    EXPECT_ASSERTS(1, EXPECT_FALSE(env.LoadStrokeFonts()));
}

TEST(Environment, StrokeFontsNeedAMaker)
{
    // Takes the maker away for this test; the last line puts it back.
    const StrokeFontsMaker previous = SetStrokeFontsMaker(nullptr);
    Environment env;
    EXPECT_ASSERTS(1, EXPECT_FALSE(env.LoadStrokeFonts()));
    EXPECT_EQ(env.GetStrokeFonts(), nullptr);
    SetStrokeFontsMaker(previous);
}

// Shows how the list and the current grid from the file are combined. The current grid joins the
// list if it is valid, and a list that ends up empty gets the default of 25400.
TEST_F(EnvironmentSettings, GridsFromTheSettings)
{
    struct Case {
        const char* list;  // null: key absent
        const char* current;
        std::vector<std::int32_t> grids;
        std::int32_t expectedCurrent;
    };
    // A plain number counts 2540 units and a millimetre 100000, so "5" becomes 12700 and "1mm"
    // 100000. "2000mm" would be 200000000, above the limit of 100000000, and is dropped. Without a
    // usable current value 25400 is current, even when it is not in the list.
    const Case kCases[] = {
        {"10,5,x,20", "5", {12700, 25400}, 12700},  // "x" ends the list
        {nullptr, "25", {63500}, 63500},
        {nullptr, nullptr, {25400}, 25400},
        {"2000mm", nullptr, {25400}, 25400},
        {"1mm,-1,3", nullptr, {100000}, 25400},  // a negative value ends the list
        {"5,5,1mm", nullptr, {12700, 12700, 100000}, 25400},  // repeated values stay
        {"0,5", "0", {25400}, 25400},  // a grid of 0 is not a usable step
        {"5", "2000mm", {12700}, 25400},
    };
    for (const Case& c : kCases) {
        // Both keys are removed first, or a case with an absent key would see the value of the
        // case before.
        ini.DeleteKey(6031u);
        ini.DeleteKey(6030u);
        if (c.list)
            ini.WriteString(6031u, c.list);
        if (c.current)
            ini.WriteString(6030u, c.current);
        Environment loaded;
        loaded.LoadSettings();
        EXPECT_EQ(Grids(loaded), c.grids) << (c.list ? c.list : "(none)");
        EXPECT_EQ(loaded.GetCurrentGrid(), c.expectedCurrent) << (c.list ? c.list : "(none)");
    }
}

TEST_F(EnvironmentSettings, OptionsFromTheSettings)
{
    struct Case {
        const char* blockMask;
        int blockMode;
        const char* singlePick;
        bool single;
    };
    // A block mode other than 0, 1 or 2 falls back to 0. For the single pick only "1" means on,
    // but a missing key leaves it at its default, which is on.
    const Case kCases[] = {
        {"2", 2, "1", true}, {"3", 0, "0", false}, {"-1", 0, "yes", false},
        {"1", 1, "2", false}, {"abc", 0, nullptr, true},
    };
    for (const Case& c : kCases) {
        ini.DeleteKey("SinglePickFromPopup");
        Write("BlockMask", c.blockMask);
        if (c.singlePick)
            Write("SinglePickFromPopup", c.singlePick);
        Environment loaded;
        loaded.LoadSettings();
        EXPECT_EQ(loaded.selectionMask.blockMode, c.blockMode) << c.blockMask;
        EXPECT_EQ(loaded.singlePickFromPopup, c.single) << (c.singlePick ? c.singlePick : "(none)");
    }

    // Settings can be addressed by number as well as by key name, and the load must find values
    // written this way too.
    ini.WriteString(6060u, "0");
    ini.WriteString(6044u, "C:\\t\\a.tpl");
    env.LoadSettings();
    EXPECT_EQ(env.option6060, 0);
    CString templatePath;
    env.GetLastTemplatePath(&templatePath);
    EXPECT_EQ(templatePath.str(), "C:\\t\\a.tpl");
}

TEST_F(EnvironmentSettings, RecentFilesSkipMissingFiles)
{
    const std::string a = Existing("a.pcb");
    const std::string c = Existing("c.pcb");
    const std::string d = Existing("d.pcb");
    Write("RecentFile0", a.c_str());
    // This file is not created, so the load leaves it out and the entries behind it move up.
    Write("RecentFile1", temp.File("gone.pcb").c_str());
    Write("RecentFile2", c.c_str());
    Write("RecentFile3", d.c_str());
    env.LoadSettings();
    EXPECT_EQ(RecentFiles(env), (std::vector<std::string>{a, c, d}));

    // An empty entry ends the reading, so c and d are not reached although their keys are still
    // there. The second load also replaces the list of the first.
    Write("RecentFile1", "");
    env.LoadSettings();
    EXPECT_EQ(RecentFiles(env), (std::vector<std::string>{a})) << "an empty entry ends the list";
}

// Fixes the exact text of a saved file, including the order of the keys. Grids are written in
// internal units with the suffix "app", so no rounding can creep in when they are read back.
TEST_F(EnvironmentSettings, SavedSettingsAsWritten)
{
    env.SetCurrentGrid(12700);
    env.SetCurrentGrid(254000);
    env.selectionMask.blockMode = 2;
    env.singlePickFromPopup = false;
    env.option6060 = 7;
    env.SetLastTemplatePath("C:\\t\\a.tpl");
    env.AddRecentFile("C:\\b.pcb");
    env.AddRecentFile("C:\\a.pcb");
    env.SaveSettings();
    EXPECT_EQ(testsupport::ReadFileBytes(path),
              "[Orvanel]\r\n"
              "Grid=254000app\r\n"
              "GridList=12700app,254000app\r\n"
              "LastTemplatePath=C:\\t\\a.tpl\r\n"
              "PortOption=7\r\n"
              "BlockMask=2\r\n"
              "SinglePickFromPopup=0\r\n"
              "RecentFile0=C:\\a.pcb\r\n"
              "RecentFile1=C:\\b.pcb\r\n");

    // A file taken off the list stays off at the next start.
    env.RemoveRecentFile(0);
    env.SaveSettings();
    char value[32];
    EXPECT_EQ(ini.GetString("RecentFile1", value, sizeof value, "absent"), 6);
    EXPECT_STREQ(value, "absent");
}

TEST_F(EnvironmentSettings, SavedGridsLoadAgain)
{
    for (int grid : {100, 12700, 254000, 100000000})
        env.SetCurrentGrid(grid);
    // Steps from 100000000 back to 254000, so that the current grid to be restored is neither the
    // last one in the list nor the default.
    env.PrevGrid();
    env.SaveSettings();

    Environment loaded;
    loaded.LoadSettings();
    EXPECT_EQ(Grids(loaded), Grids(env));
    EXPECT_EQ(loaded.GetCurrentGrid(), 254000);
}

// A list the file may hold saves longer than it was written: the load keeps the grids the
// settings can hold again (the current one among them), so the save writes them whole.
TEST_F(EnvironmentSettings, GridListOfTheFileThatSavesLongerKeepsWhatCanBeSaved)
{
    // 150 grids of 1 mil in 299 characters; each saves as "2540app" (8 with its comma).
    std::string ones = "1";
    for (int i = 1; i < 150; ++i)
        ones += ",1";
    Write("GridList", ones.c_str());
    Write("Grid", "100000000app");
    env.LoadSettings();
    const std::vector<std::int32_t> kept = Grids(env);
    // With a 49th grid of 2540 the text would need 49 * 8 + 12 = 404 characters, more than the 399
    // that a load reads.
    ASSERT_EQ(kept.size(), 49u) << "48 of the grids and the current one: 48 * 8 + 12 characters";
    EXPECT_EQ(kept.front(), 2540);
    EXPECT_EQ(kept.back(), 100000000);
    EXPECT_EQ(env.GetCurrentGrid(), 100000000);

    env.SaveSettings();
    Environment loaded;
    loaded.LoadSettings();
    EXPECT_EQ(Grids(loaded), kept);
}

// A list longer than a load reads is cut by the read: the value the cut splits is no grid.
TEST_F(EnvironmentSettings, GridListLongerThanAReadTakesNoCutValue)
{
    struct Case {
        const char* tail;  // after 396 characters of "999,999,...,"; a read takes 399
        std::int32_t smallest;
    };
    const Case kCases[] = {
        {"123", 312420},      // ends with the read
        {"1234", 2537460},   // "123" of "1234": not taken
        {"12,45", 30480},     // "4" of "45": not taken
        {"1,2,3", 2540},      // the read ends before a comma
    };
    // 99 times four characters make 396, which places the tail right at the end of what is read.
    std::string head;
    for (int i = 0; i < 99; ++i)
        head += "999,";
    for (const Case& c : kCases) {
        Write("GridList", (head + c.tail).c_str());
        Environment loaded;
        loaded.LoadSettings();
        const std::vector<std::int32_t> grids = Grids(loaded);
        ASSERT_FALSE(grids.empty());
        // The list is sorted and 999 converts to 2537460, more than any whole value in the tails.
        // The front entry therefore shows whether a tail value was taken: 123 gives 312420, while
        // a cut one leaves 2537460.
        EXPECT_EQ(grids.front(), c.smallest) << c.tail;
    }
}

TEST_F(EnvironmentSettings, OverlongGridListIsCut)
{
    // Each value is "100000000app" (12 characters); 30 of them with commas pass 400.
    std::int32_t cells[40];
    VaskoArray list;
    for (std::int32_t& cell : cells) {
        cell = 100000000;
        list.Add(&cell);
    }
    env.SetGridList(&list);
    // Ten values are dropped, but the cut is reported by a single failed check.
    EXPECT_ASSERTS(1, env.SaveSettings());
    char text[500];
    ini.GetString(6031u, text, sizeof text, "");
    // Thirty values and the 29 commas between them take 389 characters; one more would make 402.
    // The text ends after a whole value.
    EXPECT_EQ(std::strlen(text), 30u * 13 - 1);
}

TEST_F(EnvironmentSettings, EmptyGridListIsNotWritten)
{
    VaskoArray empty;
    // Replacing the list with an empty one leaves the save no grid to write. It fails a check, and
    // the key stays absent, so the read below returns its default of six characters.
    env.SetGridList(&empty);
    EXPECT_ASSERTS(1, env.SaveSettings());
    char text[32];
    EXPECT_EQ(ini.GetString(6031u, text, sizeof text, "absent"), 6);
}

// Without the setting the folder of the running program is used. The flag decides whether the
// result ends in a backslash, whatever the setting itself looks like.
TEST_F(EnvironmentSettings, TitleDirectory)
{
    const std::string module = platform::ModuleFileName();
    const std::string programDir = module.substr(0, module.find_last_of('\\'));
    CString out;
    EXPECT_TRUE(env.GetTitleDirectory(&out, false));
    EXPECT_EQ(out.str(), programDir);

    Write("TitleDirectory", "C:\\titles\\");
    EXPECT_TRUE(env.GetTitleDirectory(&out, false));
    EXPECT_EQ(out.str(), "C:\\titles");
    EXPECT_TRUE(env.GetTitleDirectory(&out, true));
    EXPECT_EQ(out.str(), "C:\\titles\\");

    // The setting is 258 characters long and is still accepted as it stands. The added backslash
    // makes it 259, which is refused, and the output is then emptied.
    Write("TitleDirectory", ("C:\\" + std::string(255, 'x')).c_str());
    EXPECT_TRUE(env.GetTitleDirectory(&out, false));
    EXPECT_FALSE(env.GetTitleDirectory(&out, true)) << "259 characters";
    EXPECT_TRUE(out.IsEmpty());
}

// Calling these with no INI file installed is a caller's mistake, so each call fails a check. The
// grids already set remain as they were.
TEST(Environment, SettingsNeedTheIniFile)
{
    Environment env;
    env.SetCurrentGrid(500);
    CString out;
    EXPECT_ASSERTS(1, env.LoadSettings());
    EXPECT_ASSERTS(1, env.SaveSettings());
    EXPECT_ASSERTS(1, EXPECT_FALSE(env.GetTitleDirectory(&out, true)));
    EXPECT_EQ(Grids(env), (std::vector<std::int32_t>{500}));
}

// A settings file that could not be opened (a folder in its place) was said when it was
// opened: the settings keep their defaults without a failed check, and nothing is saved.
TEST(Environment, ASettingsFileThatIsNotOpenLeavesTheDefaults)
{
    // Installed but not initialised, so there is a file object that is not open. That differs from
    // the null pointer in the test above, which fails checks.
    IniFile closed;
    SetIniFile(&closed);
    Environment env;
    CString out;
    // The load still runs its course and puts the default grid in the list, which was empty until
    // then.
    env.LoadSettings();
    EXPECT_EQ(Grids(env), (std::vector<std::int32_t>{25400}));
    EXPECT_EQ(env.GetCurrentGrid(), 25400);
    env.SetCurrentGrid(500);
    env.SaveSettings();
    EXPECT_FALSE(env.GetTitleDirectory(&out, true));
    SetIniFile(nullptr);
}

}  // namespace
