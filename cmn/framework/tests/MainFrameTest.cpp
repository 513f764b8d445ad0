#include "cmn/core/IniFile.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/tests/FakeFrameDesign.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using framework::WindowPlacement;

class FakeWindow : public framework::FrameWindow {
public:
    bool GetPlacement(WindowPlacement* out) override
    {
        *out = placement;
        return true;
    }
    bool SetPlacement(const WindowPlacement& in) override
    {
        placement = in;
        applied = true;
        return true;
    }
    void Show(int command) override { shown.push_back(command); }

    WindowPlacement placement;
    bool applied = false;
    std::vector<int> shown;
};

class IniFixture : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        ASSERT_TRUE(ini.Init(temp.File("QEN.INI").c_str(), "QEN", "QEN"));
        SetIniFile(&ini);
    }
    void TearDown() override { SetIniFile(nullptr); }

    std::string Value(const char* key)
    {
        char buffer[128] = {};
        ini.GetString(key, buffer, sizeof buffer, "");
        return buffer;
    }

    testsupport::TempDir temp;
    IniFile ini;
};

using MainFrameTest = IniFixture;

TEST_F(MainFrameTest, SavedPlacementNeedsExactlyTenNumbers)
{
    struct Case {
        const char* saved;
        const char* startMaximized;
        int request;
        bool applied;
        int shown;
    };
    const Case kCases[] = {
        {"0,1,-1,-1,-8,-8,10,20,810,620", nullptr, framework::SW_SHOWNORMAL, true, 1},
        {"2,3,-1,-1,-8,-8,10,20,810,620", nullptr, framework::SW_SHOWDEFAULT, true, 3},
        // The caller's command wins unless it is the normal or the default one.
        {"0,1,-1,-1,-8,-8,10,20,810,620", nullptr, framework::SW_SHOWMINIMIZED, true, 2},
        // Nine numbers: ignored, the start-maximised key decides.
        {"0,1,-1,-1,-8,-8,10,20,810", "yes", framework::SW_SHOWNORMAL, false, 3},
        {nullptr, "no", framework::SW_SHOWNORMAL, false, 1},
        {nullptr, "Y", framework::SW_SHOWDEFAULT, false, 10},
    };
    for (const Case& c : kCases) {
        ini.DeleteKey("WindowPlacement");
        if (c.saved)
            ini.WriteString("WindowPlacement", c.saved);
        if (c.startMaximized)
            ini.WriteString("StartMaximized", c.startMaximized);
        FakeWindow window;
        AMainFrame frame('p');
        frame.SetFrameWindow(&window);
        frame.ShowFrame(c.request);
        EXPECT_EQ(window.applied, c.applied) << (c.saved ? c.saved : "none");
        EXPECT_EQ(window.shown, std::vector<int>{c.shown}) << (c.saved ? c.saved : "none");
        if (c.applied) {
            EXPECT_EQ(window.placement.normalPosition, (win::RECT{10, 20, 810, 620}));
        }
        // The start-maximised key is used once.
        if (c.startMaximized && !c.applied) {
            EXPECT_EQ(Value("StartMaximized"), "");
        }
    }
}

TEST_F(MainFrameTest, ClosingStoresThePlacementAsItShouldBeRestored)
{
    struct Case {
        unsigned showCmd;
        const char* stored;
    };
    const Case kCases[] = {
        {framework::SW_SHOWMAXIMIZED, "2,3,-1,-1,-8,-8,10,20,810,620"},
        {framework::SW_SHOWMINIMIZED, "0,1,-1,-1,-8,-8,10,20,810,620"},
        {framework::SW_SHOWNORMAL, "0,1,-1,-1,-8,-8,10,20,810,620"},
    };
    for (const Case& c : kCases) {
        FakeWindow window;
        window.placement = {7, c.showCmd, {-1, -1}, {-8, -8}, {10, 20, 810, 620}};
        AMainFrame frame('p');
        AMainFrame::Set(&frame);
        frame.SetFrameWindow(&window);
        EXPECT_TRUE(frame.OnClose());
        EXPECT_EQ(Value("WindowPlacement"), c.stored);
        EXPECT_TRUE(frame.IsClosing());
        EXPECT_EQ(AMainFrame::Get(), nullptr);
    }
}

TEST_F(MainFrameTest, AutosaveSettersClampAndSettingsRoundTrip)
{
    AMainFrame frame('p');
    struct Case {
        int asked;
        int interval;
        int backups;
    };
    const Case kCases[] = {{0, 1, 1}, {-5, 1, 1}, {500, 120, 99}, {100, 100, 99}, {99, 99, 99}, {7, 7, 7}};
    for (const Case& c : kCases) {
        frame.SetAutosaveInterval(c.asked);
        frame.SetBackupCount(c.asked);
        EXPECT_EQ(frame.GetAutosaveInterval(), c.interval) << c.asked;
        EXPECT_EQ(frame.GetBackupCount(), c.backups) << c.asked;
    }
    frame.SetAutosave(true);
    frame.SetDeleteOldAutosaves(false);
    frame.SetAutosaveInterval(45);
    frame.SetBackupCount(5);
    frame.SaveFrameSettings();
    EXPECT_EQ(Value("Autosave"), "true");
    EXPECT_EQ(Value("AutosaveInterval"), "45");
    EXPECT_EQ(Value("SnapToGrid"), "no");

    AMainFrame reloaded('p');
    reloaded.LoadFrameSettings();
    EXPECT_TRUE(reloaded.GetAutosave());
    EXPECT_FALSE(reloaded.GetDeleteOldAutosaves());
    EXPECT_EQ(reloaded.GetAutosaveInterval(), 45);
    EXPECT_EQ(reloaded.GetBackupCount(), 5);

    // Values out of range are not taken.
    ini.WriteString("AutosaveInterval", "0");
    ini.WriteString("AutosaveBackups", "100");
    reloaded.LoadFrameSettings();
    EXPECT_EQ(reloaded.GetAutosaveInterval(), 30);
    EXPECT_EQ(reloaded.GetBackupCount(), 3);
}

// --- tools ---

class CountedTool : public ViewTool {
public:
    CountedTool(int kind, std::vector<std::string>& log, const char* name) : m_kind(kind), m_log(log), m_name(name) {}
    ~CountedTool() override { m_log.push_back(m_name + " deleted"); }
    int GetKind() const override { return m_kind; }
    void Cancel() override { m_log.push_back(m_name + " cancelled"); }
    bool Activate() override
    {
        m_log.push_back(m_name + " activated");
        return true;
    }

private:
    int m_kind;
    std::vector<std::string>& m_log;
    std::string m_name;
};

// A text tool whose dialog holds text when told so.
class TextTool : public CountedTool, public framework::TextToolDialog {
public:
    TextTool(std::vector<std::string>& log, const bool& hasText)
        : CountedTool(ViewTool::kTextTool, log, "text"), m_log(log), m_hasText(hasText)
    {
    }
    bool HasDialogText() override { return m_hasText; }
    void PlaceAtDialogPoint() override { m_log.push_back("text placed"); }

private:
    std::vector<std::string>& m_log;
    const bool& m_hasText;
};

// Logs every tool made current.
class FakeFrameDesign : public frametest::FakeFrameDesign {
public:
    explicit FakeFrameDesign(std::vector<std::string>& log) : m_log(log) {}
    void SetCurrentTool(ViewTool* tool, int commandId) override
    {
        current = tool;
        m_log.push_back("current kind " + std::to_string(tool->GetKind()) + " command " + std::to_string(commandId));
    }

    bool dialogText = false;

private:
    std::vector<std::string>& m_log;
};

TEST(MainFrameTools, SetToolFinishesATextToolAndKeepsTheSelectTool)
{
    std::vector<std::string> log;
    CountedTool select(ViewTool::kSelectTool, log, "select");
    FakeFrameDesign design(log);
    design.select = &select;
    design.current = &select;
    framework::SetFrameDesign(&design);
    AMainFrame frame('p');

    auto* text = new TextTool(log, design.dialogText);
    EXPECT_TRUE(frame.SetTool(text, 300));
    EXPECT_EQ(log, (std::vector<std::string>{"current kind 51 command 300", "current kind 10 command 300",
                                             "text activated"}));
    EXPECT_EQ(frame.GetCurrentToolCommand(), 300);

    log.clear();
    design.dialogText = true;
    EXPECT_TRUE(frame.SetTool(&select, 301));
    EXPECT_EQ(log, (std::vector<std::string>{"current kind 51 command 301", "text placed", "text cancelled",
                                             "text deleted", "current kind 1 command 301", "select activated"}));

    // Switching away from the select tool never deletes it.
    log.clear();
    auto* other = new CountedTool(20, log, "other");
    EXPECT_TRUE(frame.SetTool(other, 302));
    EXPECT_EQ(std::count(log.begin(), log.end(), "select deleted"), 0);
    design.current = &select;
    delete other;

    EXPECT_ASSERTS(1, EXPECT_FALSE(frame.SetTool(nullptr, 303)));
    framework::SetFrameDesign(nullptr);
}

// --- WM_COPYDATA ---

class ReceivingFrame : public AMainFrame {
public:
    ReceivingFrame() : AMainFrame('p') {}
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == 1025) {
            received.push_back({wParam, std::string(reinterpret_cast<const char*>(lParam), wParam)});
            FreeCopy(lParam);
            return 77;
        }
        return AMainFrame::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<WPARAM, std::string>> received;
};

TEST(MainFrameCopyData, TopBitPostsOtherwiseSends)
{
    testsupport::EnsureQtApplication();
    ReceivingFrame frame;
    frame.AllowCopyDataMessage(1025);
    const char bytes[12] = {'t', 'w', 'e', 'l', 'v', 'e', ' ', 'b', 'y', 't', 'e', 's'};

    framework::CopyData posted{0x80000000u | 1025u, 12, bytes};
    EXPECT_EQ(frame.OnCopyData(nullptr, &posted), 1);
    EXPECT_TRUE(frame.received.empty());
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(frame.received.size(), 1u);
    EXPECT_EQ(frame.received[0].first, 12u);
    EXPECT_EQ(frame.received[0].second, std::string(bytes, 12));

    framework::CopyData sent{1025u, 12, bytes};
    EXPECT_EQ(frame.OnCopyData(nullptr, &sent), 77);
    EXPECT_EQ(frame.received.size(), 2u);

    // A message number the program does not expect is not delivered.
    framework::CopyData foreign{0x0010u, 12, bytes};
    EXPECT_EQ(frame.OnCopyData(nullptr, &foreign), 0);
    EXPECT_EQ(frame.OnCopyData(nullptr, nullptr), 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(frame.received.size(), 2u);
}

// --- autosave ---

class Backups : public testing::Test {
protected:
    // A design that writes its name into the backup it saves to.
    class Design : public framework::AutosaveDocument {
    public:
        explicit Design(std::string path_) : path(std::move(path_)) {}
        std::string GetPathName() override { return path; }
        std::string GetTitle() override { return "board.qen"; }
        bool SaveAutosave(const std::string& to) override
        {
            savedTo.push_back(to);
            temporaryDuringSave = std::filesystem::exists(base + "pa$");
            return saves && testsupport::WriteFileBytes(to, "new");
        }
        bool IsModifiedSinceAutosave() override { return modified; }
        void ClearModifiedSinceAutosave() override { modified = false; }
        bool WasAutosavedThisRun() override { return autosaved; }
        void MarkAutosavedThisRun() override { autosaved = true; }
        std::int64_t GetLastAutosaveTime() override { return lastTime; }
        void SetLastAutosaveTime(std::int64_t seconds) override { lastTime = seconds; }
        bool IsUndoBusy() override { return false; }

        std::string path;
        std::string base;
        std::vector<std::string> savedTo;
        bool temporaryDuringSave = false;
        bool saves = true;
        bool modified = true;
        bool autosaved = true;
        std::int64_t lastTime = 0;
    };

    class Context : public framework::AutosaveContext {
    public:
        bool HasPromptBar() override { return true; }
        std::string GetPromptText() override { return prompt; }
        void ShowPromptText(const std::string& text) override
        {
            prompt = text;
            prompts.push_back(text);
        }
        framework::AutosaveDocument* ActivateDesign(framework::AutosaveDocument* design) override
        {
            framework::AutosaveDocument* previous = active;
            active = design;
            return previous;
        }
        void LockContext() override { ++locks; }
        void UnlockContext() override { --locks; }
        std::int64_t Now() override { return now; }

        std::string prompt = "Ready";
        std::vector<std::string> prompts;
        framework::AutosaveDocument* active = nullptr;
        int locks = 0;
        std::int64_t now = 0;
    };

    // The file system, with one rename made to fail.
    class Files : public framework::SystemAutosaveFiles {
    public:
        bool Move(const std::string& from, const std::string& to) override
        {
            if (from == failFrom)
                return false;
            return SystemAutosaveFiles::Move(from, to);
        }
        std::string failFrom;
    };

    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        frame.SetAutosave(true);
        frame.SetAutosaveContext(&context);
        frame.SetAutosaveFiles(&files);
        design.base = temp.File("board.");
    }

    void Write(const char* extension, const char* bytes) { testsupport::WriteFileBytes(design.base + extension, bytes); }
    std::string Read(const char* extension) { return testsupport::ReadFileBytes(design.base + extension); }
    bool Exists(const char* extension) { return std::filesystem::exists(design.base + extension); }

    testsupport::TempDir temp;
    AMainFrame frame{'p'};
    Context context;
    Files files;
    Design design{temp.File("board.qen")};
};

TEST_F(Backups, RotateThenSaveToTheFirst)
{
    Write("p01", "one");
    Write("p02", "two");
    Write("p03", "three");
    EXPECT_FALSE(frame.AutosaveDesign(&design));
    EXPECT_EQ(Read("p01"), "new");
    EXPECT_EQ(Read("p02"), "one");
    EXPECT_EQ(Read("p03"), "two");
    EXPECT_TRUE(design.temporaryDuringSave);
    EXPECT_FALSE(Exists("pa$"));
    EXPECT_FALSE(design.modified);
    EXPECT_EQ(context.locks, 0);
    EXPECT_EQ(context.prompt, "Ready");
    EXPECT_EQ(context.prompts.front(), "Autosaving " + temp.File("board.qen"));
    EXPECT_EQ(context.active, nullptr);
}

TEST_F(Backups, FailedRenameUndoesThePassAndSavesNothing)
{
    Write("p01", "one");
    Write("p02", "two");
    Write("p03", "three");
    files.failFrom = design.base + "p01";
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_TRUE(frame.AutosaveDesign(&design));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("5078"), std::string::npos);
    EXPECT_TRUE(design.savedTo.empty());
    EXPECT_EQ(Read("p01"), "one");
    EXPECT_EQ(Read("p02"), "two");
    EXPECT_EQ(Read("p03"), "three");
    EXPECT_FALSE(Exists("pa$"));
}

TEST_F(Backups, FailedSavePutsTheBackupsBack)
{
    Write("p01", "one");
    Write("p02", "two");
    design.saves = false;
    EXPECT_TRUE(frame.AutosaveDesign(&design));
    EXPECT_EQ(Read("p01"), "one");
    EXPECT_EQ(Read("p02"), "two");
    EXPECT_FALSE(Exists("p03"));
}

TEST_F(Backups, OldBackupsGoOnlyWhenTheUserAgrees)
{
    Write("p01", "one");
    Write("p07", "seven");
    design.autosaved = false;
    {
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::No);
        EXPECT_TRUE(frame.AutosaveDesign(&design));
    }
    EXPECT_TRUE(Exists("p07"));
    EXPECT_EQ(Read("p02"), "one");

    design.autosaved = false;
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Yes);
    EXPECT_TRUE(frame.AutosaveDesign(&design));
    EXPECT_FALSE(Exists("p07"));
    EXPECT_FALSE(Exists("p02"));
    EXPECT_EQ(Read("p01"), "new");
}

TEST_F(Backups, UntitledDesignsGoToAWritableFolderWithoutSeparators)
{
    testsupport::TempDir other;
    const std::string current = std::filesystem::current_path().string();
    std::filesystem::current_path(other.Path());
    Design untitled("");
    frame.AutosaveDesign(&untitled);
    std::filesystem::current_path(current);
    ASSERT_EQ(untitled.savedTo.size(), 1u);
    EXPECT_EQ(untitled.savedTo[0], other.File("board.p01"));
}

TEST_F(Backups, TimerSavesOnlyModifiedDesignsWhoseIntervalPassed)
{
    frame.AddAutosaveDocument(&design);
    frame.SetAutosaveInterval(30);
    context.now = 29 * 60;
    frame.OnAutosaveTimer();
    EXPECT_TRUE(design.savedTo.empty());
    context.now = 30 * 60;
    frame.OnAutosaveTimer();
    EXPECT_EQ(design.savedTo.size(), 1u);
    EXPECT_EQ(design.lastTime, 30 * 60);
    context.now = 61 * 60;
    frame.OnAutosaveTimer();  // not modified since
    EXPECT_EQ(design.savedTo.size(), 1u);
}

TEST(AutosaveFiles, MoveNeverReplacesItsTarget)
{
    testsupport::TempDir temp;
    testsupport::WriteFileBytes(temp.File("a"), "a");
    testsupport::WriteFileBytes(temp.File("b"), "b");
    framework::SystemAutosaveFiles files;
    EXPECT_FALSE(files.Move(temp.File("a"), temp.File("b")));
    EXPECT_EQ(testsupport::ReadFileBytes(temp.File("b")), "b");
    EXPECT_TRUE(files.Move(temp.File("a"), temp.File("c")));
}

}  // namespace
