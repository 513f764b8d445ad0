/*
 * Checks the main frame against doubles of its window, its design and its autosave surroundings.
 * The tests come in groups: settings kept in a private ini file, switching of tools, queries about
 * the active design, open documents, copied-data messages, and the autosave with its rotating
 * backups. The doubles write what happens to them into logs, so that a test can check the order of
 * steps as well as the outcome. Several groups set pointers that belong to the whole program, such
 * as the ini file, the frame or the active view, and clear them again afterwards.
 */
#include "cmn/core/IniFile.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/tests/FakeFrameDesign.h"
#include "platform/QtWindow.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"
#include "protocol/ZubChannel.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QWidget>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using framework::WindowPlacement;

// Keeps the placement in memory and logs the show commands, so that no real window is needed. The
// applied flag is separate because ShowFrame shows the window whether or not it restored a
// placement.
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
        // Each test gets its own ini file in a temporary folder, so settings saved by one test are
        // not found by the next.
        ASSERT_TRUE(ini.Init(temp.File("QEN.INI").c_str(), "QEN", "QEN"));
        SetIniFile(&ini);
    }
    // The ini file is a member of this fixture and goes away with it, so the program must not keep
    // the pointer.
    void TearDown() override { SetIniFile(nullptr); }

    // A missing key reads as an empty string, which the tests use to see that a key has been
    // removed.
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
        // The ten numbers are two single values, two points and a rectangle. The second is the
        // show command: "2,3,..." shown with the default request gives command 3, while a request
        // to minimise gives 2 whatever was saved.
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
        // Removes the placement left by the previous row, so that a row without a saved one really
        // has none.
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
        // The window is shown exactly once in each row. In the last row, the default request is
        // passed on unchanged as 10 although the key says "Y".
        EXPECT_EQ(window.shown, std::vector<int>{c.shown}) << (c.saved ? c.saved : "none");
        if (c.applied) {
            EXPECT_EQ(window.placement.normalPosition, (win::RECT{10, 20, 810, 620}));
        }
        // The start-maximised key is used once.
        if (c.startMaximized && !c.applied) {
            // The key is gone after one use, so the next start without a placement is not
            // maximised by it again.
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
        // The leading 7 must not appear in the stored text: the first number is written as 2 for a
        // maximised window and 0 otherwise. A minimised window is stored with command 1, so that
        // it doesn't come back minimised.
        window.placement = {7, c.showCmd, {-1, -1}, {-8, -8}, {10, 20, 810, 620}};
        AMainFrame frame('p');
        // The frame is made the program's own so that the last check can see OnClose take it away
        // again.
        AMainFrame::Set(&frame);
        frame.SetFrameWindow(&window);
        EXPECT_TRUE(frame.OnClose());
        EXPECT_EQ(Value("WindowPlacement"), c.stored);
        EXPECT_TRUE(frame.IsClosing());
        EXPECT_EQ(AMainFrame::Get(), nullptr);
    }
}

TEST_F(MainFrameTest, CreationTakesTheStatusFontAndStartsTheFrameTimerOnce)
{
    {
        AMainFrame plain('p');
        ASSERT_EQ(plain.OnCreate(), 0);
        // The frame's window owns the program's dialogs and progress boxes while it lives.
        EXPECT_NE(platform::GetMainWindow(), nullptr);
        EXPECT_EQ(platform::GetMainWindow(), plain.GetFrameHandle());
        EXPECT_FALSE(plain.IsStatusFontConfigured());
        EXPECT_EQ(plain.GetStatusFontName(), "Helv");
        EXPECT_EQ(plain.GetStatusFontSize(), 8);
        // OnDestroy also gives up the main window, which is checked once the frame itself is gone.
        plain.OnDestroy();
    }
    EXPECT_EQ(platform::GetMainWindow(), nullptr);
    // The font is looked up when a frame is created, so it has to be in the ini file before
    // OnCreate. Without it, the frame above fell back to "Helv" in size 8.
    ini.WriteString(7384u, "Tahoma");
    ini.WriteInt(7385u, 11);
    AMainFrame frame('p');
    EXPECT_EQ(frame.GetTimerId(), 0);
    ASSERT_EQ(frame.OnCreate(), 0);
    EXPECT_TRUE(frame.IsStatusFontConfigured());
    EXPECT_EQ(frame.GetStatusFontName(), "Tahoma");
    EXPECT_EQ(frame.GetStatusFontSize(), 11);
    const int timer = frame.GetTimerId();
    EXPECT_NE(timer, 0);
    // A second creation finds the timer running: reported, and the timer is kept.
    EXPECT_ASSERTS(1, EXPECT_EQ(frame.OnCreate(), 0));
    EXPECT_EQ(frame.GetTimerId(), timer);
    frame.OnDestroy();
    EXPECT_EQ(frame.GetTimerId(), 0);
}

TEST_F(MainFrameTest, AutosaveSettersClampAndSettingsRoundTrip)
{
    AMainFrame frame('p');
    struct Case {
        int asked;
        int interval;
        int backups;
    };
    // The interval is held between 1 and 120 and the number of backups between 1 and 99. Asking
    // for 100 therefore leaves the interval at 100 but cuts the backups to 99.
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
    // The test never sets this one; SaveFrameSettings writes it along with the autosave settings.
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
    // Loading does not clamp as the setters do. An interval of 0 gives the default 30, not 1 and
    // not the 45 held before, and 100 backups give 3.
    EXPECT_EQ(reloaded.GetAutosaveInterval(), 30);
    EXPECT_EQ(reloaded.GetBackupCount(), 3);
}

// --- tools ---

class CountedTool : public ViewTool {
public:
    // The log is held by reference and is written to even by the destructor, so it must outlive
    // the tool. The name is copied.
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
    // Both references must outlive the tool. The flag is held by reference so that a test can give
    // the dialog text after the tool has been made current.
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
    // Only notes the pointer and deletes nothing. A deletion in the log is therefore the frame's
    // doing or the test's own.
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
    // This tool is a local variable, so a frame that deleted it on switching would break the test.
    CountedTool select(ViewTool::kSelectTool, log, "select");
    FakeFrameDesign design(log);
    design.select = &select;
    design.current = &select;
    frametest::ActiveFrameDesign active(&design);
    AMainFrame frame('p');

    // Ownership passes to the frame with SetTool, which deletes the tool when another one replaces
    // it.
    auto* text = new TextTool(log, design.dialogText);
    EXPECT_TRUE(frame.SetTool(text, 300));
    // A tool of kind 51 is made current first and the wanted one after it. In between, the old
    // tool can be finished while it is no longer the current one.
    EXPECT_EQ(log, (std::vector<std::string>{"current kind 51 command 300", "current kind 10 command 300",
                                             "text activated"}));
    EXPECT_EQ(frame.GetCurrentToolCommand(), 300);

    log.clear();
    design.dialogText = true;
    EXPECT_TRUE(frame.SetTool(&select, 301));
    // The order matters: the text is placed before the tool is cancelled, and the tool is deleted
    // only after that. The new tool becomes current last and is then activated.
    EXPECT_EQ(log, (std::vector<std::string>{"current kind 51 command 301", "text placed", "text cancelled",
                                             "text deleted", "current kind 1 command 301", "select activated"}));

    // Switching away from the select tool never deletes it.
    log.clear();
    auto* other = new CountedTool(20, log, "other");
    EXPECT_TRUE(frame.SetTool(other, 302));
    EXPECT_EQ(std::count(log.begin(), log.end(), "select deleted"), 0);
    // The test deletes the tool itself here, as no further switch does. The design must stop
    // pointing to it first.
    design.current = &select;
    delete other;

    EXPECT_ASSERTS(1, EXPECT_FALSE(frame.SetTool(nullptr, 303)));
}

// --- queries ---

class MainFrameQueries : public testing::Test {
protected:
    // The active view belongs to the whole program. Clearing it here covers a test that leaves
    // early as well.
    void TearDown() override { ContextMgr::SetActiveView(nullptr); }

    // Must stay the first member: members are destroyed in reverse order, and the two tools still
    // write to the log from their destructors.
    std::vector<std::string> log;
    CountedTool select{ViewTool::kSelectTool, log, "select"};
    CountedTool place{20, log, "place"};
    frametest::FakeFrameDesign design;
    frametest::ActiveFrameDesign activeDesign{&design};
};

TEST_F(MainFrameQueries, ToolAndSelectionQueriesFollowTheCurrentTool)
{
    struct Case {
        const char* name;
        bool selectCurrent;
        bool busy;
        std::vector<int> selection;
        // An empty selection satisfies both "only" queries, while {19, 5} satisfies neither. A
        // busy select tool still has its selection, but the query for kinds 19 and 35 then answers
        // false.
        bool selectToolCurrent, hasSelection, idle, toolBusy, only19And35, onlyTables;
    };
    const Case kCases[] = {
        {"select idle, nothing selected", true, false, {}, true, false, true, false, true, true},
        {"select idle, instances", true, false, {19, 35, 19}, true, true, true, false, true, false},
        {"select idle, an instance and a line", true, false, {19, 5}, true, true, true, false, false, false},
        {"select busy, instances", true, true, {19}, true, true, false, true, false, false},
        {"select idle, tables and diagrams", true, false, {58, 66}, true, true, true, false, false, true},
        // The selection of a select tool that is not current still decides the last query.
        {"another tool idle", false, false, {58}, false, false, false, false, false, true},
        {"another tool busy", false, true, {19}, false, false, false, true, false, false},
    };
    for (const Case& c : kCases) {
        design.select = &select;
        design.current = c.selectCurrent ? static_cast<ViewTool*>(&select) : &place;
        design.busy = c.busy;
        design.selection = c.selection;
        EXPECT_EQ(AMainFrame::IsSelectToolCurrent(), c.selectToolCurrent) << c.name;
        EXPECT_EQ(AMainFrame::HasSelection(), c.hasSelection) << c.name;
        EXPECT_EQ(AMainFrame::IsSelectToolIdle(), c.idle) << c.name;
        // Whether an edit can start follows the idle select tool in each of these rows.
        EXPECT_EQ(AMainFrame::CanStartEdit(), c.idle) << c.name;
        EXPECT_EQ(AMainFrame::IsToolBusy(), c.toolBusy) << c.name;
        EXPECT_EQ(AMainFrame::SelectionIsOnlyKinds19And35(), c.only19And35) << c.name;
        EXPECT_EQ(AMainFrame::SelectionIsOnlyTablesAndDiagrams(), c.onlyTables) << c.name;
    }
    // A design without a select tool has nothing selected that could be anything else.
    design.select = nullptr;
    design.selection = {5};
    // The list holds kind 5, yet the answer is true: without a select tool, the selection is not
    // looked at.
    EXPECT_TRUE(AMainFrame::SelectionIsOnlyTablesAndDiagrams());
}

TEST_F(MainFrameQueries, WithoutADesignOnlyTheTablesQueryAnswersTrue)
{
    design.select = design.current = &select;
    design.canUndo = design.canRedo = design.nets = design.namedObjects = design.ecoEvents = true;
    design.layerKinds = {58};
    design.selection = {19};
    // Everything answers true first, so the false answers below can come only from the design
    // being taken away.
    EXPECT_TRUE(AMainFrame::DesignCanUndo() && AMainFrame::DesignCanRedo() && AMainFrame::DesignHasNets() &&
                AMainFrame::DesignHasNamedObjects() && AMainFrame::DesignHasEcoEvents() &&
                AMainFrame::DesignHasTablesOrDiagrams() && AMainFrame::HasSelection());

    // The design itself keeps all its settings; only the way the frame reaches it is cut.
    activeDesign.frameSide = nullptr;
    EXPECT_FALSE(AMainFrame::DesignCanUndo());
    EXPECT_FALSE(AMainFrame::DesignCanRedo());
    EXPECT_FALSE(AMainFrame::IsSelectToolCurrent());
    EXPECT_FALSE(AMainFrame::HasSelection());
    EXPECT_FALSE(AMainFrame::IsSelectToolIdle());
    EXPECT_FALSE(AMainFrame::IsToolBusy());
    EXPECT_FALSE(AMainFrame::CanStartEdit());
    EXPECT_FALSE(AMainFrame::SelectionIsOnlyKinds19And35());
    // The exception: with nothing to look at, no item contradicts the query. Callers can't take
    // true as a sign that a design is open.
    EXPECT_TRUE(AMainFrame::SelectionIsOnlyTablesAndDiagrams());
    EXPECT_FALSE(AMainFrame::DesignHasTablesOrDiagrams());
    EXPECT_FALSE(AMainFrame::DesignHasNets());
    EXPECT_FALSE(AMainFrame::DesignHasNamedObjects());
    EXPECT_FALSE(AMainFrame::DesignHasEcoEvents());
}

TEST_F(MainFrameQueries, TablesOrDiagramsAreKinds58And66)
{
    // One matching layer is enough, as {5, 66} shows, and the numbers next to 58 and 66 do not
    // count.
    const std::pair<std::vector<int>, bool> kCases[] = {
        {{}, false}, {{59, 67, 74}, false}, {{58}, true}, {{5, 66}, true}};
    for (const auto& [kinds, answer] : kCases) {
        design.layerKinds = kinds;
        EXPECT_EQ(AMainFrame::DesignHasTablesOrDiagrams(), answer) << kinds.size();
    }
}

TEST_F(MainFrameQueries, ALayerIsShownElsewhereOnlyThroughAViewBeforeTheLastOne)
{
    testsupport::EnsureQtApplication();
    AView active;
    AView first;
    AView second;
    ASSERT_TRUE(ContextMgr::SetActiveView(&active));
    design.currentLayer = 7;
    struct Case {
        // The list is walked without its last entry, and the active view is passed over. In
        // {active, first} only the active view is reached, hence false; in {active, first, second}
        // the walk still meets the first one.
        std::vector<platform::DocumentView*> views;
        int layer;
        bool answer;
    };
    const Case kCases[] = {
        {{&first, &active}, 7, true},
        {{&first, &second, &active}, 7, true},
        {{&active, &first, &second}, 7, true},
        // The only other view is the last one of the list: never looked at.
        {{&active, &first}, 7, false},
        {{&active}, 7, false},
        // Another view, but the workspace's current layer is another one.
        {{&first, &active}, 8, false},
    };
    for (const Case& c : kCases) {
        design.views = c.views;
        EXPECT_EQ(AMainFrame::IsLayerShownElsewhere(c.layer), c.answer) << c.views.size() << " " << c.layer;
    }

    // Missing pieces and layer ids out of range are reported, each.
    design.views = {&first, &active};
    design.currentLayer = 999;
    // Layer ids run from 1 to 999, so this is the highest one and is answered without a report.
    EXPECT_TRUE(AMainFrame::IsLayerShownElsewhere(999));
    // Starts as true so that the false checked below must come from the call inside the macro.
    bool answer = true;
    EXPECT_ASSERTS(1, answer = AMainFrame::IsLayerShownElsewhere(0));
    EXPECT_FALSE(answer);
    EXPECT_ASSERTS(1, answer = AMainFrame::IsLayerShownElsewhere(1000));
    EXPECT_FALSE(answer);
    design.workspace = false;
    EXPECT_ASSERTS(1, answer = AMainFrame::IsLayerShownElsewhere(999));
    EXPECT_FALSE(answer);
    design.workspace = true;
    ContextMgr::SetActiveView(nullptr);
    // Two things are wrong here, the missing view and the layer id, and both are reported: the
    // checks don't stop at the first failure.
    EXPECT_ASSERTS(2, answer = AMainFrame::IsLayerShownElsewhere(0));
    EXPECT_FALSE(answer);
    activeDesign.frameSide = nullptr;
    // The layer id is valid this time; the two reports are for the missing design and the missing
    // view.
    EXPECT_ASSERTS(2, answer = AMainFrame::IsLayerShownElsewhere(999));
    EXPECT_FALSE(answer);
}

TEST(MainFrameDocuments, CountAndFindGoThroughTheProgramsFrame)
{
    platform::Document board;
    platform::Document other;
    platform::Document untitled;
    // A title is the file name with its extension, whatever the folder. These two documents have
    // the same title except for its case.
    board.SetPathName("/designs/Board.qen");
    other.SetPathName("/elsewhere/board.QEN");
    // Before any frame is set, the static queries answer 0 and null instead of failing.
    EXPECT_EQ(AMainFrame::CountOpenDocuments(), 0);
    EXPECT_EQ(AMainFrame::FindDocumentByTitle("board.qen", nullptr), nullptr);

    AMainFrame frame('p');
    AMainFrame::Set(&frame);
    frame.AddDocument(&board);
    frame.AddDocument(&untitled);
    frame.AddDocument(&other);
    EXPECT_EQ(AMainFrame::CountOpenDocuments(), 3);
    // The last one of that title, ignoring case, unless it is the one to skip.
    EXPECT_EQ(AMainFrame::FindDocumentByTitle("BOARD.qen", nullptr), &other);
    // Skipping the last match makes the search answer the earlier one.
    EXPECT_EQ(AMainFrame::FindDocumentByTitle("BOARD.qen", &other), &board);
    EXPECT_EQ(AMainFrame::FindDocumentByTitle("untitled", nullptr), &untitled);
    EXPECT_EQ(AMainFrame::FindDocumentByTitle("board", nullptr), nullptr);
    // The frame is a local variable, so the program's pointer must not outlive it.
    AMainFrame::Set(nullptr);
}

// --- WM_COPYDATA ---

class ReceivingFrame : public AMainFrame {
public:
    ReceivingFrame() : AMainFrame('p') {}
    // The message carries the byte count in wParam and the address of a copy in lParam. Message
    // 1025 is caught here, and the rest goes on to the real frame.
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == 1025) {
            // The bytes are taken before FreeCopy gives the copy back. The length comes from
            // wParam because the data has no terminating zero.
            received.push_back({wParam, std::string(reinterpret_cast<const char*>(lParam), wParam)});
            FreeCopy(lParam);
            // An answer nothing else here gives, so a test can recognise it as the result of
            // OnCopyData.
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
    // With the top bit set, the call answers 1 at once and the message only waits in the queue.
    // The rest of the number, 1025, is the message that arrives.
    EXPECT_EQ(frame.OnCopyData(nullptr, &posted), 1);
    EXPECT_TRUE(frame.received.empty());
    // Delivers the queue by hand, as no event loop is running in the test.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(frame.received.size(), 1u);
    EXPECT_EQ(frame.received[0].first, 12u);
    EXPECT_EQ(frame.received[0].second, std::string(bytes, 12));

    framework::CopyData sent{1025u, 12, bytes};
    // Without the top bit the message is handled during the call, so the handler's own answer
    // comes back.
    EXPECT_EQ(frame.OnCopyData(nullptr, &sent), 77);
    EXPECT_EQ(frame.received.size(), 2u);

    // A message number the program does not expect is not delivered.
    framework::CopyData foreign{0x0010u, 12, bytes};
    EXPECT_EQ(frame.OnCopyData(nullptr, &foreign), 0);
    EXPECT_EQ(frame.OnCopyData(nullptr, nullptr), 0);
    // Gives a wrongly queued message the chance to arrive before the count is checked again.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(frame.received.size(), 2u);
}

// The registered exchange message goes to the channel's server, whose answer is the
// message's result.
TEST(MainFrameCopyData, TheExchangeMessageIsAnsweredByTheChannelServer)
{
    testsupport::EnsureQtApplication();
    ReceivingFrame frame;
    // The number is assigned when the name is registered, so it has to be asked for and can't be
    // written as a constant.
    const unsigned message = platform::RegisterWindowMessage("MmfAppMessage");
    ASSERT_NE(message, 0u);
    // Each call fails in a different way: an unknown command, an attach without a mapping, and a
    // detach for a connection that was never made.
    EXPECT_EQ(frame.WindowProc(message, 99, 0), zubprotocol::kBadCommand);
    EXPECT_EQ(frame.WindowProc(message, zubprotocol::kAttach, 0), zubprotocol::kNullMapping);
    EXPECT_EQ(frame.WindowProc(message, zubprotocol::kDetach, 0x7FFF1234), zubprotocol::kUnknownConnection);
    // Another message number is not the channel's.
    EXPECT_EQ(frame.WindowProc(message + 1, zubprotocol::kAttach, 0), 0);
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
            // The attempt is noted before the outcome is known, so a failing save is counted too.
            savedTo.push_back(to);
            // The file ending in "pa$" exists only while the autosave is at work, so it has to be
            // looked for from inside the save.
            temporaryDuringSave = std::filesystem::exists(base + "pa$");
            // When told to fail, the design writes no file at all.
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
        // Ends with the dot of "board.", so an extension such as "p01" can be added directly.
        std::string base;
        std::vector<std::string> savedTo;
        bool temporaryDuringSave = false;
        bool saves = true;
        bool modified = true;
        // True by default, so that the question about old backups comes up only in the test that
        // resets it.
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
        // Answers the design that was active before, which the frame needs to put it back
        // afterwards.
        framework::AutosaveDocument* ActivateDesign(framework::AutosaveDocument* design) override
        {
            framework::AutosaveDocument* previous = active;
            active = design;
            return previous;
        }
        void LockContext() override { ++locks; }
        void UnlockContext() override { --locks; }
        // Each call uses up one scripted answer, and asked counts them. A call beyond the list
        // throws from at(). With an empty list nothing is counted.
        bool HasActiveWorkspace() override { return workspaces.empty() || workspaces.at(++asked - 1); }
        std::int64_t Now() override { return now; }
        // The window on top; the boxes of the autosave would take the focus from it.
        platform::WindowHandle GetTopWindow() override
        {
            focusLog.push_back("remembered, lock " + std::to_string(locks));
            return top;
        }
        // Notes the lock count and the prompt as they are at this moment, which fixes the place of
        // this step among the others.
        void RestoreFocus(platform::WindowHandle window) override
        {
            focusLog.push_back(std::string(window == top ? "top" : "other") + " restored, lock " +
                               std::to_string(locks) + ", prompt " + prompt);
        }

        // The answers of HasActiveWorkspace in turn; always true when empty.
        std::vector<bool> workspaces;
        std::size_t asked = 0;
        int topToken = 0;
        // The address of a member serves as a handle; it is only compared and never used as a
        // window.
        platform::WindowHandle top = reinterpret_cast<platform::WindowHandle>(&topToken);
        std::vector<std::string> focusLog;
        std::string prompt = "Ready";
        std::vector<std::string> prompts;
        framework::AutosaveDocument* active = nullptr;
        int locks = 0;
        std::int64_t now = 0;
    };

    // The file system, with one rename made to fail.
    class Files : public framework::SystemAutosaveFiles {
    public:
        // Refuses the one source path a test has chosen, so a rename can fail in the middle of a
        // rotation.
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
    // AutosaveDesign answers true for trouble, so false means that all went well.
    EXPECT_FALSE(frame.AutosaveDesign(&design));
    EXPECT_EQ(Read("p01"), "new");
    EXPECT_EQ(Read("p02"), "one");
    // Each backup has moved up by one and the oldest content, "three", is dropped, as three
    // backups are kept by default.
    EXPECT_EQ(Read("p03"), "two");
    EXPECT_TRUE(design.temporaryDuringSave);
    EXPECT_FALSE(Exists("pa$"));
    EXPECT_FALSE(design.modified);
    EXPECT_EQ(context.locks, 0);
    EXPECT_EQ(context.prompt, "Ready");
    EXPECT_EQ(context.prompts.front(), "Autosaving " + temp.File("board.qen"));
    EXPECT_EQ(context.active, nullptr);
    // The window on top is remembered before the context is locked and gets the focus
    // back once the lock is released, before the prompt is restored.
    EXPECT_EQ(context.focusLog, (std::vector<std::string>{
                                    "remembered, lock 0", "top restored, lock 0, prompt " + context.prompts.front()}));
}

TEST_F(Backups, FailedRenameUndoesThePassAndSavesNothing)
{
    Write("p01", "one");
    Write("p02", "two");
    Write("p03", "three");
    // Move never replaces its target, so the higher numbers have to move first and "p01" comes
    // last. By the time it fails, the other backups have already moved and must be brought back.
    files.failFrom = design.base + "p01";
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_TRUE(frame.AutosaveDesign(&design));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("5078"), std::string::npos);
    // The save must not run after a failed rotation, since it would write over the backup still
    // named "p01".
    EXPECT_TRUE(design.savedTo.empty());
    EXPECT_EQ(Read("p01"), "one");
    EXPECT_EQ(Read("p02"), "two");
    EXPECT_EQ(Read("p03"), "three");
    EXPECT_FALSE(Exists("pa$"));
    // The error box took the focus; the window on top gets it back.
    ASSERT_EQ(context.focusLog.size(), 2u);
    EXPECT_EQ(context.focusLog[1].rfind("top restored, lock 0", 0), 0u);
}

TEST_F(Backups, AMissingWorkspaceBeforeOrAfterTheSwitchIsReportedAndTheSaveGoesOn)
{
    // The frame asks twice, before and after it switches designs. Each round lets one of the two
    // answers be false, which gives one report and no trouble in the result.
    for (const std::vector<bool>& answers : {std::vector<bool>{false, true}, std::vector<bool>{true, false}}) {
        context.workspaces = answers;
        context.asked = 0;
        design.savedTo.clear();
        bool troubled = true;
        EXPECT_ASSERTS(1, troubled = frame.AutosaveDesign(&design));
        EXPECT_FALSE(troubled);
        EXPECT_EQ(context.asked, 2u);
        EXPECT_EQ(design.savedTo.size(), 1u);
    }
}

TEST_F(Backups, FailedSavePutsTheBackupsBack)
{
    Write("p01", "one");
    Write("p02", "two");
    design.saves = false;
    EXPECT_TRUE(frame.AutosaveDesign(&design));
    EXPECT_EQ(Read("p01"), "one");
    EXPECT_EQ(Read("p02"), "two");
    // With two backups, the rotation had moved "two" to "p03". Undoing it must leave no such file
    // behind.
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
        // After No, "p07" stays and the rotation still takes place: "one" is now "p02". The answer
        // is true all the same.
        EXPECT_TRUE(frame.AutosaveDesign(&design));
    }
    EXPECT_TRUE(Exists("p07"));
    EXPECT_EQ(Read("p02"), "one");

    // Set back so that the question is asked a second time.
    design.autosaved = false;
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Yes);
    EXPECT_TRUE(frame.AutosaveDesign(&design));
    EXPECT_FALSE(Exists("p07"));
    // After Yes the old backups are deleted before the rotation, so "one" is not moved to "p02"
    // but lost, and only the new "p01" remains.
    EXPECT_FALSE(Exists("p02"));
    EXPECT_EQ(Read("p01"), "new");
}

TEST_F(Backups, UntitledDesignsGoToAWritableFolderWithoutSeparators)
{
    testsupport::TempDir other;
    const std::string current = std::filesystem::current_path().string();
    // A design without a path has no folder of its own, so the backup goes to the current one. The
    // name comes from its title: "board.qen" gives "board.p01".
    std::filesystem::current_path(other.Path());
    Design untitled("");
    frame.AutosaveDesign(&untitled);
    // Put back before the checks, because a failing ASSERT would leave the test with the folder
    // still changed.
    std::filesystem::current_path(current);
    ASSERT_EQ(untitled.savedTo.size(), 1u);
    EXPECT_EQ(untitled.savedTo[0], other.File("board.p01"));
}

TEST_F(Backups, TimerSavesOnlyModifiedDesignsWhoseIntervalPassed)
{
    frame.AddAutosaveDocument(&design);
    frame.SetAutosaveInterval(30);
    // The last autosave counts as second 0, so 29 minutes are too few. Exactly 30 minutes, 1800
    // seconds, are enough.
    context.now = 29 * 60;
    frame.OnAutosaveTimer();
    EXPECT_TRUE(design.savedTo.empty());
    context.now = 30 * 60;
    frame.OnAutosaveTimer();
    EXPECT_EQ(design.savedTo.size(), 1u);
    EXPECT_EQ(design.lastTime, 30 * 60);
    context.now = 61 * 60;
    // 31 minutes have passed since the save, but the save cleared the modified flag.
    frame.OnAutosaveTimer();  // not modified since
    EXPECT_EQ(design.savedTo.size(), 1u);
}

// The program's own context answers the focus from Qt.
TEST(AutosaveFocus, TheFocusedWidgetGetsTheFocusBackUnlessItIsGone)
{
    testsupport::EnsureQtApplication();
    // Overrides neither GetTopWindow nor RestoreFocus, as those two are what this test is about.
    class QtContext : public framework::AutosaveContext {
    public:
        bool HasPromptBar() override { return true; }
        std::string GetPromptText() override { return ""; }
        void ShowPromptText(const std::string&) override {}
        framework::AutosaveDocument* ActivateDesign(framework::AutosaveDocument*) override { return nullptr; }
        void LockContext() override {}
        void UnlockContext() override {}
        bool HasActiveWorkspace() override { return true; }
        std::int64_t Now() override { return 0; }
    } context;

    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    first->setFocus();
    // Focus changes arrive through events, so they must be processed before the focus is asked
    // for.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), first);
    const platform::WindowHandle top = context.GetTopWindow();
    EXPECT_EQ(top, platform::HandleOf(first));

    // Plays the part of a box that takes the focus during the autosave.
    second->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), second);
    context.RestoreFocus(top);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), first);

    // A window closed during the autosave is left alone (its handle is never used).
    const platform::WindowHandle gone = platform::HandleOf(second);
    // The handle was taken while the widget lived and now points to nothing. RestoreFocus must
    // recognise this without using it, and must accept null too.
    delete second;
    context.RestoreFocus(gone);
    context.RestoreFocus(nullptr);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

TEST(AutosaveFiles, MoveNeverReplacesItsTarget)
{
    testsupport::TempDir temp;
    testsupport::WriteFileBytes(temp.File("a"), "a");
    testsupport::WriteFileBytes(temp.File("b"), "b");
    framework::SystemAutosaveFiles files;
    // A plain rename replaces an existing target on some systems. The rotation relies on a refusal
    // here, or a backup could be lost.
    EXPECT_FALSE(files.Move(temp.File("a"), temp.File("b")));
    EXPECT_EQ(testsupport::ReadFileBytes(temp.File("b")), "b");
    EXPECT_TRUE(files.Move(temp.File("a"), temp.File("c")));
}

// A name the system refuses to look up is answered as no file, not thrown.
TEST(AutosaveFiles, AnUnreadablePathIsNoFile)
{
    testsupport::TempDir temp;
    // 300 characters are more than common file systems allow in one name, so looking it up gives
    // an error and not just "not found".
    const std::string tooLong = temp.File(std::string(300, 'x'));
    framework::SystemAutosaveFiles files;
    EXPECT_NO_THROW({
        EXPECT_FALSE(files.IsWritableFile(tooLong));
        EXPECT_FALSE(files.IsReadableWritableFile(tooLong));
        EXPECT_FALSE(files.IsWritableDir(tooLong));
    });
    // Shows that the answers above come from the name, as the folder itself is found writable.
    EXPECT_TRUE(files.IsWritableDir(temp.Path()));
}

}  // namespace
