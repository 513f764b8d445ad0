/*
 * Checks the status line in two settings. The first tests run it on in-memory controls and an
 * in-memory site: they set the host kind and the site's design flag, call IdleUpdate, and read the
 * recorded texts, enabled states and paint counts. The later ones use the real frame with a loaded
 * board, where U1 is turned by key and written to the host, and the message and fields are read
 * from the Qt widgets. The config manager and the host kind are shared by the whole process, so
 * the fixture's TearDown puts both back.
 */
#include "QEN/app/QenStatusLine.h"

#include "QEN/app/HostKind.h"
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/hostlink/WriteBack.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/framework/StatusLineWidget.h"
#include "platform/CodePage.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include <map>
#include <string>
#include <vector>

namespace {

// Keeps in maps what the status line does to its controls, so that a test can read it afterwards.
// The maps are read through operator[], so asking for an id that was never set creates an empty
// entry. A count() on `text` therefore also sees ids that were only read with GetText.
class Controls : public framework::StatusLineControls {
public:
    bool IsVisible() override { return true; }
    bool Exists(int id) override { return id >= 1000 && id <= 1011; }
    std::string GetText(int id) override { return text[id]; }
    void SetText(int id, const std::string& t) override { text[id] = t; }
    bool IsModified(int) override { return false; }
    void SetModified(int, bool) override {}
    bool HasEditField(int id) override { return id == 1003 || id == 1007; }
    bool Enable(int id, bool e) override
    {
        enabled[id] = e;
        return true;
    }
    bool FocusInBar() override { return false; }
    bool HasFocus(int) override { return false; }
    void FocusAndSelectAll(int) override {}
    void ComboReset(int id) override { items[id].clear(); }
    // The index must lie between 0 and the present number of items; the item at that place and
    // those after it move up by one.
    void ComboInsert(int id, int index, const std::string& t) override
    {
        items[id].insert(items[id].begin() + index, t);
    }
    int ComboCount(int id) override { return static_cast<int>(items[id].size()); }
    // An index outside the list makes at() throw; a negative one does too, since the cast turns it
    // into a huge number.
    std::string ComboItem(int id, int index) override { return items[id].at(static_cast<std::size_t>(index)); }
    void ComboSelect(int, int) override {}
    void PaintIndicator(int id, std::uint32_t) override { ++painted[id]; }
    void Invalidate(int) override {}

    std::map<int, std::string> text;
    std::map<int, bool> enabled;
    std::map<int, std::vector<std::string>> items;
    std::map<int, int> painted;
};

// Answers the status line with fixed values; only `design` is switched by the tests. The extent
// and the grid manager are handed out as pointers to members, so they stay valid as long as the
// site does.
class Site : public framework::StatusLineSite {
public:
    bool HasMainFrame() override { return true; }
    void SendToFrame(unsigned, const void*) override {}
    void PostToFrame(unsigned, std::intptr_t) override {}
    void FocusActiveView() override {}
    void Beep() override {}
    bool HasActiveDesign() override { return design; }
    // At 2540 units to the mil, x is 254000 / 2540 = 100 mils, which is the "100.0" looked for in
    // field 1000. The point lies inside the workspace below.
    GenPoint GetCursorLocation() override { return GenPoint(254000, 508000); }
    const GenRect* GetWorkspaceExtent() override { return &workspace; }
    GridMngr* GetGridMngr() override { return &grids; }
    int GetEnvironmentGrid() override { return 254000; }
    std::vector<std::int32_t> GetEnvironmentGrids() override { return {254000}; }
    int GetMetricDecimals() override { return 3; }

    bool design = false;
    GenRect workspace{0, 0, 10000000, 10000000};
    GridMngr grids;
};

class QenStatusLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetConfigMgr(&config);
        ASSERT_TRUE(site.grids.CreateDefaultGrids(true));
    }
    void TearDown() override
    {
        SetConfigMgr(nullptr);
        SetHostKind("PCB");
    }

    ConfigMgr config;
    Controls controls;
    Site site;
    // Declared last, so it is built after the controls and the site it points to and destroyed
    // before them. It is also built before SetUp installs the config manager.
    QenStatusLine line{&controls, &site};
};

TEST_F(QenStatusLineTest, PositionAndGridFieldsNeedADesignFromThePcbEditor)
{
    struct Case {
        bool design;
        const char* host;
        bool usable;
    };
    // All four pairings of design and host. The usable one must stay last: the texts are cleared
    // at the start of each pass, and the check after the loop reads what the last pass wrote.
    const Case kCases[] = {{false, "PCB", false}, {true, "SCH", false}, {false, "SCH", false}, {true, "PCB", true}};
    for (const Case& c : kCases) {
        site.design = c.design;
        SetHostKind(c.host);
        // Without this, a text from an earlier pass would count as written in this one.
        controls.text.clear();
        line.IdleUpdate();
        for (const int id : {1000, 1001, 1002, 1003})
            EXPECT_EQ(controls.enabled[id], c.usable) << c.host << " design " << c.design << " field " << id;
        // The fields keep their texts while unusable, and follow the cursor and grid otherwise.
        EXPECT_EQ(controls.text.count(1000) > 0, c.usable);
        EXPECT_EQ(controls.text.count(1003) > 0, c.usable);
        // The other fields still follow the main frame.
        EXPECT_TRUE(controls.enabled[1004]);
    }
    EXPECT_NE(controls.text[1000].find("100.0"), std::string::npos);
}

TEST_F(QenStatusLineTest, NeitherIndicatorIsEverPainted)
{
    site.design = true;
    line.SetRecorderIndicator(1);
    line.IdleUpdate();
    line.OnPaint();
    line.SetRecorderIndicator(2);
    line.IdleUpdate();
    // An id that was never painted has no entry, and reading it here yields 0.
    EXPECT_EQ(controls.painted[1010], 0);
    EXPECT_EQ(controls.painted[1011], 0);
}

// QEN's frame at the size a new main window takes on the sessions' screen of 1280 by 1024
// (two thirds of it), with the small board loaded from the host.
class QenStatusLineFrameTest : public qenapptest::LoadedBoardTest {
protected:
    std::string BoardFile() const override
    {
        return std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/small-board.json";
    }
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function; this wrapper ends
        // this one too, before it uses a frame that may not exist.
        ASSERT_NO_FATAL_FAILURE(LoadedBoardTest::SetUp());
        frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        // 1280 * 2 / 3 and 1024 * 2 / 3, rounded down to 853 and 682. The width checks depend on
        // this size, since a wider window would leave the fields more room.
        frame->GetFrameWidget()->resize(853, 682);
        FocusView();
        bar = dynamic_cast<StatusLineWidget*>(frame->GetStatusLineBar().GetControls());
        ASSERT_NE(bar, nullptr);
    }
    // Whether the field shows in the frame, whole: inside the frame's window and at least
    // `needed` pixels wide.
    void ExpectShownWhole(int id, QWidget* field, int needed)
    {
        ASSERT_NE(field, nullptr) << id;
        QWidget* window = frame->GetFrameWidget();
        // Asks whether the field would show once the window does, so the window itself need not be
        // on a screen.
        EXPECT_TRUE(field->isVisibleTo(window)) << id;
        // The field's corner is mapped to window coordinates, where the window's own rectangle
        // starts at 0,0. A field that sticks out at any edge fails, even if part of it can be
        // seen.
        EXPECT_TRUE(window->rect().contains(QRect(field->mapTo(window, QPoint(0, 0)), field->size()))) << id;
        EXPECT_GE(field->width(), needed) << id;
    }

    QenMainFrame* frame = nullptr;
    StatusLineWidget* bar = nullptr;
};

TEST_F(QenStatusLineFrameTest, TheWriteToHostMessageShowsWholeBesideTheFields)
{
    // U1 turned by key, then File, Write to Host.
    CompInstance* u1 = Instance("U1");
    ASSERT_NE(u1, nullptr);
    Click(Device(BodyPoint(u1)));
    Press(Qt::Key_R);
    // The key must have changed the design, or the write below would have nothing to send.
    ASSERT_TRUE(design->IsModified());
    EXPECT_TRUE(frame->OnCommand(qencmd::kWriteToHost));
    EXPECT_FALSE(design->IsModified());
    frame->OnIdle();
    FocusView();

    std::string status;
    frame->GetStatusLine()->GetText(&status);
    // The expected words come from the same function that words the message, so the test does not
    // fix the wording, only the counts: one for the turned U1, and no others.
    EXPECT_EQ(status, hostlink::WrittenText({1, 0, 0}));
    auto* message = qobject_cast<QLabel*>(bar->Control(StatusLine::kMessage));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), platform::ToQString(status));
    // The needed width is measured with the label's own font, so the check holds whatever font the
    // platform picks.
    ExpectShownWhole(StatusLine::kMessage, message, message->fontMetrics().horizontalAdvance(message->text()));

    // The position, the grids and the side keep their texts whole beside it.
    for (const int id : {StatusLine::kCursorX, StatusLine::kCursorY}) {
        auto* edit = qobject_cast<QLineEdit*>(bar->Control(id));
        ASSERT_NE(edit, nullptr);
        EXPECT_FALSE(edit->text().trimmed().isEmpty()) << id;
        ExpectShownWhole(id, edit, edit->fontMetrics().horizontalAdvance(edit->text()) + 4);
    }
    for (const int id : {StatusLine::kGridCombo, StatusLine::kEnvironmentGridCombo}) {
        auto* combo = qobject_cast<QComboBox*>(bar->Control(id));
        ASSERT_NE(combo, nullptr);
        EXPECT_FALSE(combo->currentText().isEmpty()) << id;
        ExpectShownWhole(id, combo, 0);
        // The combo's width includes its arrow, so the room for the text is measured on the inner
        // line edit, and the call above asks for no width. lineEdit() is null for a combo that is
        // not editable, so both must stay editable.
        EXPECT_GE(combo->lineEdit()->width(), combo->fontMetrics().horizontalAdvance(combo->currentText())) << id;
    }
    auto* side = qobject_cast<QLabel*>(bar->Control(StatusLine::kHookControl));
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->text(), platform::ToQString(QenStatusLine::ActiveSideText()));
    ExpectShownWhole(StatusLine::kHookControl, side, side->fontMetrics().horizontalAdvance(side->text()));
}

// What the write said stays only while it holds: the next edit (here an undo) takes it
// from the status line, as the title's mark comes back.
TEST_F(QenStatusLineFrameTest, AnEditAfterTheWriteTakesTheWrittenMessageAway)
{
    CompInstance* u1 = Instance("U1");
    ASSERT_NE(u1, nullptr);
    Click(Device(BodyPoint(u1)));
    Press(Qt::Key_R);
    ASSERT_TRUE(frame->OnCommand(qencmd::kWriteToHost));
    std::string status;
    frame->GetStatusLine()->GetText(&status);
    // The message must be there first; otherwise the empty text at the end would prove nothing.
    ASSERT_EQ(status, hostlink::WrittenText({1, 0, 0}));

    // The turn taken back is an edit the next write sends.
    ASSERT_TRUE(frame->OnCommand(qencmd::kUndo));
    ASSERT_TRUE(design->IsModified());
    // No idle pass runs between the undo and this read, so the message has to be gone by the time
    // the command returns.
    frame->GetStatusLine()->GetText(&status);
    EXPECT_EQ(status, "") << "the line is cleared, not left with the write's words";
}

}  // namespace
