#include "cmn/framework/StatusLine.h"
#include "cmn/framework/StatusLineWidget.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Units.h"
#include "cmn/framework/GridMngr.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Holds the state of each control in maps keyed by its id. An id that was never written reads as
// empty text or false.
class FakeControls : public framework::StatusLineControls {
public:
    FakeControls()
    {
        // All controls exist at first; a test removes an id from present to act out a bar without
        // that control.
        for (int id = 1000; id <= 1011; ++id)
            present.insert(id);
    }
    bool IsVisible() override { return true; }
    bool Exists(int id) override { return present.count(id) > 0; }
    std::string GetText(int id) override { return text[id]; }
    // Clears the modified mark as a write by the program does, while Type sets it as a user's
    // typing does. The status line tells typed text from its own by this mark.
    void SetText(int id, const std::string& t) override
    {
        text[id] = t;
        modified[id] = false;
    }
    void Type(int id, const std::string& t)
    {
        text[id] = t;
        modified[id] = true;
    }
    bool IsModified(int id) override { return modified[id]; }
    void SetModified(int id, bool m) override { modified[id] = m; }
    bool HasEditField(int id) override { return id == 1003 || id == 1007; }
    bool Enable(int id, bool e) override
    {
        enabled[id] = e;
        return true;
    }
    bool FocusInBar() override { return focusInBar; }
    bool HasFocus(int) override { return false; }
    void FocusAndSelectAll(int id) override { focused = id; }
    void ComboReset(int id) override { items[id].clear(); }
    // The index must lie between 0 and the present count, since it is added to begin() without a
    // check.
    void ComboInsert(int id, int index, const std::string& t) override
    {
        items[id].insert(items[id].begin() + index, t);
    }
    int ComboCount(int id) override { return static_cast<int>(items[id].size()); }
    std::string ComboItem(int id, int index) override { return items[id].at(index); }
    void ComboSelect(int id, int index) override { selected[id] = index; }
    // Keeps every colour in order rather than the last one, so a test can count repaints as well
    // as see the result.
    void PaintIndicator(int id, std::uint32_t colour) override { painted[id].push_back(colour); }
    void Invalidate(int) override {}

    std::set<int> present;
    std::map<int, std::string> text;
    std::map<int, bool> modified;
    std::map<int, bool> enabled;
    std::map<int, std::vector<std::string>> items;
    std::map<int, int> selected;
    std::map<int, std::vector<std::uint32_t>> painted;
    bool focusInBar = false;
    int focused = 0;
};

// Stands in for the frame and the design. Sent and posted messages share one list, so its size
// shows that a command went out once, by whichever way.
class FakeSite : public framework::StatusLineSite {
public:
    struct Sent {
        unsigned message;
        std::string text;
        int x = 0;
        int y = 0;
        std::intptr_t value = 0;
    };
    bool HasMainFrame() override { return frame; }
    // The message decides what data points to: two ints, x then y, for kGotoPosition, and a
    // std::string for everything else. A new message with another kind of data needs a branch
    // here, or its data would be read as a string. The content is copied, so the pointer need only
    // last for the call.
    void SendToFrame(unsigned message, const void* data) override
    {
        Sent sent{message, ""};
        if (message == StatusLine::kGotoPosition) {
            sent.x = static_cast<const int*>(data)[0];
            sent.y = static_cast<const int*>(data)[1];
        } else {
            sent.text = *static_cast<const std::string*>(data);
        }
        messages.push_back(sent);
    }
    void PostToFrame(unsigned message, std::intptr_t value) override { messages.push_back({message, "", 0, 0, value}); }
    void FocusActiveView() override { ++viewFocus; }
    void Beep() override { ++beeps; }
    bool HasActiveDesign() override { return design; }
    GenPoint GetCursorLocation() override { return cursor; }
    const GenRect* GetWorkspaceExtent() override { return &workspace; }
    GridMngr* GetGridMngr() override { return &grids; }
    int GetEnvironmentGrid() override { return environmentGrid; }
    std::vector<std::int32_t> GetEnvironmentGrids() override { return environmentGrids; }
    int GetMetricDecimals() override { return decimals; }

    bool frame = true;
    bool design = true;
    GenPoint cursor;
    GenRect workspace{0, 0, 10000000, 10000000};
    GridMngr grids;
    // Lengths are whole numbers with 2540 to the mil and 100000 to the millimetre, so 254000 is
    // 100 mil or 2.54 mm.
    int environmentGrid = 254000;
    std::vector<std::int32_t> environmentGrids{127000, 254000};
    int decimals = 3;
    std::vector<Sent> messages;
    int viewFocus = 0;
    int beeps = 0;
};

// bar is given pointers to controls and site, so it is declared after them and destroyed before
// them.
class StatusLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetConfigMgr(&config);
        ASSERT_TRUE(site.grids.CreateDefaultGrids(true));
    }
    // config is a member and dies with the fixture, so the global pointer to it has to be cleared
    // first.
    void TearDown() override { SetConfigMgr(nullptr); }
    void AddGrid(std::vector<std::int32_t> steps)
    {
        // The grid count as position appends the new grid. The default grid keeps index 0, and
        // added ones get 1, 2 and so on, which the posted indexes rely on.
        int position = site.grids.GetGridCount();
        ASSERT_TRUE(site.grids.InsertGrid(new GridDefinition{std::move(steps)}, &position));
    }

    ConfigMgr config;
    FakeControls controls;
    FakeSite site;
    StatusLine bar{&controls, &site};
};

TEST_F(StatusLineTest, CursorFieldsFollowTheDisplayUnitAndTheRelativeGrid)
{
    struct Case {
        int unit;
        int decimals;
        const char* x;
    };
    // All rows show the same 254000. Mils have one decimal here and inches three. Millimetres
    // follow the decimals setting for 2 and 5, but 7 is not accepted and gives three. Centimetres
    // get one decimal more than the setting, 0.2540 for 3, and application units show the plain
    // number.
    const Case cases[] = {
        {kUnitMil, 3, " 100.0"},
        {kUnitInch, 3, " 0.100"},
        {kUnitMm, 7, "  2.540"},
        {kUnitMm, 5, "  2.54000"},
        {kUnitMm, 2, "  2.54"},
        // A design in centimetres or application units (a design's own unit).
        {kUnitCm, 3, "  0.2540"},
        {kUnitCm, 5, "  0.254000"},
        {kUnitApp, 3, "   254000"},
    };
    site.cursor = GenPoint(254000, 127000);
    for (const Case& c : cases) {
        config.displayUnit = c.unit;
        site.decimals = c.decimals;
        // The cursor stands still through the loop, so a changed unit or number of decimals alone
        // must bring a new text.
        bar.IdleUpdate();
        EXPECT_EQ(controls.text[1000], c.x) << c.unit << " " << c.decimals;
    }
    config.displayUnit = kUnitMil;
    site.grids.SetOrigin(GenPoint(25400, 254000));
    // With the primary grid off, positions count from the origin: (254000 - 25400) / 2540 is 90.0,
    // and (127000 - 254000) / 2540 is -50.0.
    site.grids.UsePrimaryGrid(false);
    bar.IdleUpdate();
    EXPECT_EQ(controls.text[1000], "  90.0");
    EXPECT_EQ(controls.text[1001], " -50.0");
}

TEST_F(StatusLineTest, ACursorOutsideTheWorkspaceOrATextBeingTypedStaysUntilTheCursorMoves)
{
    site.cursor = GenPoint(254000, 254000);
    bar.IdleUpdate();
    controls.Type(1000, "12");
    bar.IdleUpdate();
    EXPECT_EQ(controls.text[1000], "12") << "the shown text did not change";
    // x lies outside the workspace, which starts at 0, while y lies inside. The y field keeps
    // 100.0 all the same, so the point is judged as a whole and not field by field.
    site.cursor = GenPoint(-1, 5);
    bar.IdleUpdate();
    EXPECT_EQ(controls.text[1000], "12");
    EXPECT_EQ(controls.text[1001], " 100.0");
    // Back inside and at a new place, the position replaces even the typed text: 508000 / 2540 is
    // 200.0.
    site.cursor = GenPoint(508000, 254000);
    bar.IdleUpdate();
    EXPECT_EQ(controls.text[1000], " 200.0");
}

TEST_F(StatusLineTest, EnterWithOnlyYEditedSendsBothAndATypoSendsNothing)
{
    site.cursor = GenPoint(254000, 254000);
    bar.IdleUpdate();
    // x is not edited, so it is read from the text shown, 100.0, and comes back as 254000. y
    // becomes 250 * 2540 = 635000.
    controls.Type(1001, "250");
    bar.OnEnter();
    ASSERT_EQ(site.messages.size(), 1u);
    EXPECT_EQ(site.messages[0].message, StatusLine::kGotoPosition);
    EXPECT_EQ(site.messages[0].x, 254000);
    EXPECT_EQ(site.messages[0].y, 635000);
    EXPECT_EQ(site.viewFocus, 1);

    site.messages.clear();
    // One unreadable field holds back the whole position. The text stays as typed so the user can
    // correct it, and a beep is the only answer.
    controls.Type(1000, "12q");
    bar.OnEnter();
    EXPECT_TRUE(site.messages.empty());
    EXPECT_EQ(site.beeps, 1);
    EXPECT_EQ(controls.text[1000], "12q");
}

TEST_F(StatusLineTest, TheTypedPositionIsReadInTheDisplayUnitOrRefused)
{
    config.displayUnit = kUnitMm;
    // A bare number is read in the display unit, so 2.54 mm is 254000. A unit written after the
    // number wins over the display unit, so 1mil is 2540.
    controls.Type(1000, "2.54");
    controls.Type(1001, "1mil");
    GenPoint typed;
    ASSERT_TRUE(bar.GetTypedPosition(&typed));
    EXPECT_EQ(typed, GenPoint(254000, 2540));
    // An empty field is no zero: it makes the whole position unreadable.
    controls.Type(1001, "");
    EXPECT_FALSE(bar.GetTypedPosition(&typed));
}

TEST_F(StatusLineTest, EscapePutsTheShownPositionBack)
{
    site.cursor = GenPoint(254000, 254000);
    bar.IdleUpdate();
    // Both fields are edited, and a single Escape has to restore the two of them.
    controls.Type(1000, "3");
    controls.Type(1001, "4");
    bar.OnEscape();
    EXPECT_EQ(controls.text[1000], " 100.0");
    EXPECT_EQ(controls.text[1001], " 100.0");
}

TEST_F(StatusLineTest, TheGridListIsInNaturalOrderAndAChoicePostsItsIndexOnce)
{
    // 12700 is 5.0 mil and becomes grid 1; 25400 is 10.0 mil and becomes grid 2. Grid 0 is the
    // default one at 100.0.
    AddGrid({12700});
    AddGrid({25400});
    bar.IdleUpdate();
    EXPECT_EQ(controls.text[1003], "100.0");
    bar.OnGridComboDropDown();
    // Ordered by value: sorted as plain text, 10.0 and 100.0 would come before 5.0. The selected
    // row, 2, is the current grid's place in the list and not its index.
    EXPECT_EQ(controls.items[1003], (std::vector<std::string>{"5.0", "10.0", "100.0"}));
    EXPECT_EQ(controls.selected[1003], 2);
    // Row 0 of the sorted list is 5.0, which is grid 1, so the posted value is 1. Posting the row
    // itself would pick the default grid.
    bar.OnGridComboSelect(0);
    ASSERT_EQ(site.messages.size(), 1u);
    EXPECT_EQ(site.messages[0].message, StatusLine::kSelectGrid);
    EXPECT_EQ(site.messages[0].value, 1);

    // Closing the list without a choice behaves as Enter: the typed grid is sent.
    site.messages.clear();
    controls.Type(1003, "20");
    controls.focusInBar = true;
    // Filling the list must not disturb a grid being typed: both the text and its modified mark
    // survive, and the close below needs them to send the text.
    bar.OnGridComboDropDown();
    EXPECT_EQ(controls.text[1003], "20");
    EXPECT_TRUE(controls.modified[1003]);
    // -1 stands for a list closed with nothing chosen.
    bar.OnGridComboSelect(-1);
    ASSERT_EQ(site.messages.size(), 1u);
    EXPECT_EQ(site.messages[0].message, StatusLine::kSetGridText);
    EXPECT_EQ(site.messages[0].text, "20");
    // The next real choice is not swallowed.
    bar.OnGridComboSelect(1);
    EXPECT_EQ(site.messages.size(), 2u);
}

TEST_F(StatusLineTest, EnvironmentGridsFillInListOrderAndPostTheirLength)
{
    bar.OnEnvironmentGridComboDropDown();
    ASSERT_EQ(controls.items[1007].size(), 2u);
    EXPECT_EQ(controls.items[1007][1], LengthToString(254000, kUnitMil, true));
    // Unlike the design's grids, an environment grid is posted as its length and not as an index,
    // so row 0 gives 127000.
    bar.OnEnvironmentGridSelected(0);
    ASSERT_EQ(site.messages.size(), 1u);
    EXPECT_EQ(site.messages[0].message, StatusLine::kSelectEnvironmentGrid);
    EXPECT_EQ(site.messages[0].value, 127000);

    site.messages.clear();
    // 25 mil is 25 * 2540 = 63500. The typed text is turned into a length before it is posted,
    // whereas a typed design grid goes out as text.
    controls.Type(1007, "25");
    bar.OnEnter();
    ASSERT_EQ(site.messages.size(), 1u);
    EXPECT_EQ(site.messages[0].message, StatusLine::kSetEnvironmentGrid);
    EXPECT_EQ(site.messages[0].value, 63500);
    site.messages.clear();
    controls.Type(1007, "x");
    bar.OnEnter();
    EXPECT_TRUE(site.messages.empty());
}

TEST_F(StatusLineTest, IndicatorsPaintOnlyWhenTheirStateChanges)
{
    struct Case {
        int state;
        std::uint32_t colour;
    };
    const Case cases[] = {{1, 0x0000FF}, {2, 0x00FF00}, {3, 0x00FFFF}, {4, 0x00FFFF}, {5, 0x00FFFF}, {0, 0xFFFFFF}};
    // The first update paints both indicators once, although no state has been set yet.
    bar.IdleUpdate();
    EXPECT_EQ(controls.painted[1010], (std::vector<std::uint32_t>{0xFFFFFF}));
    EXPECT_EQ(controls.painted[1011], (std::vector<std::uint32_t>{0xFFFFFF}));
    for (const Case& c : cases) {
        bar.SetRecorderIndicator(c.state);
        bar.IdleUpdate();
        EXPECT_EQ(controls.painted[1010].back(), c.colour) << c.state;
    }
    bar.IdleUpdate();
    // One first paint and six changes of state make 7; the extra update before this adds none.
    // States 3, 4 and 5 share a colour and still paint each time, so it is the state that is
    // compared and not the colour.
    EXPECT_EQ(controls.painted[1010].size(), 7u);
    // Leaving the primary grid changes both the second indicator and the caption in field 1002.
    site.grids.UsePrimaryGrid(false);
    bar.IdleUpdate();
    EXPECT_EQ(controls.painted[1011].back(), 0xFFFF00u);
    EXPECT_EQ(controls.text[1002], *platform::FindString(StatusLine::kRelativeCaption));
    // 6 is past the last known state. It raises one assertion and is painted in the colour of
    // state 0.
    bar.SetRecorderIndicator(6);
    EXPECT_ASSERTS(1, bar.IdleUpdate());
    EXPECT_EQ(controls.painted[1010].back(), 0xFFFFFFu);
}

// Counts the spin handlers instead of running them, which shows that both the spin and the macro
// verbs reach them through the same virtual calls.
class CountingBar : public StatusLine {
public:
    using StatusLine::StatusLine;
    void OnSpinUp() override { ++ups; }
    void OnSpinDown() override { ++downs; }
    int ups = 0;
    int downs = 0;
};

TEST_F(StatusLineTest, TheSpinKeepsItsPositionAndTheMacroVerbsRunTheBarsCommands)
{
    CountingBar counting(&controls, &site);
    EXPECT_TRUE(counting.OnSpin(1));
    EXPECT_TRUE(counting.OnSpin(-1));
    // A position of 0 counts as down, as -1 does, which brings downs to 2.
    EXPECT_TRUE(counting.OnSpin(0));
    EXPECT_EQ(counting.ups, 1);
    EXPECT_EQ(counting.downs, 2);
    // Without a frame the spin is still answered with true, but no handler runs.
    site.frame = false;
    EXPECT_TRUE(counting.OnSpin(1));
    EXPECT_EQ(counting.ups, 1);
    site.frame = true;

    EXPECT_TRUE(counting.PlayMacroCommand("gridup"));
    EXPECT_EQ(counting.ups, 2);
    // Verbs are accepted in lower and upper case. The grid step before this was counted by the
    // override and sent nothing, so the toggle is the first message.
    EXPECT_TRUE(counting.PlayMacroCommand("TOGGLEGRID"));
    ASSERT_EQ(site.messages.size(), 1u);
    EXPECT_EQ(site.messages[0].message, StatusLine::kToggleGrid);
    EXPECT_ASSERTS(1, EXPECT_FALSE(counting.PlayMacroCommand("Zoom")));
}

TEST_F(StatusLineTest, WithoutAMainFrameTheFieldsAreDisabled)
{
    site.frame = false;
    bar.IdleUpdate();
    for (const int id : {1000, 1001, 1002, 1003, 1004, 1005, 1007, 1011})
        EXPECT_FALSE(controls.enabled[id]) << id;
    // 1008 was not in the loop above, where reading enabled[id] would have created an entry.
    // Having none here means the update never touched that control.
    EXPECT_EQ(controls.enabled.count(1008), 0u);
    controls.present.erase(1006);
    // A missing control gives false, while the existing one below gives true even though there is
    // no frame.
    EXPECT_FALSE(bar.EnableField(1006, true));
    EXPECT_TRUE(bar.EnableField(1000, true));
}

}  // namespace

namespace {

// Puts the real widget in place of the fake controls. line is the status line under test here; the
// inherited bar stays unused.
class StatusLineWidgetTest : public StatusLineTest {
protected:
    void SetUp() override
    {
        StatusLineTest::SetUp();
        testsupport::EnsureQtApplication();
        widget = std::make_unique<StatusLineWidget>();
        line = std::make_unique<StatusLine>(widget.get(), &site);
        // The link runs both ways: the status line writes to the widget, and the widget passes
        // keys and choices back to it. Both must exist before they are joined.
        widget->SetStatusLine(line.get());
        widget->resize(900, 30);
        widget->show();
    }
    void TearDown() override
    {
        // The widget points to line and goes first. Left to the order of the members, line would
        // be destroyed before it. The configuration is also still set at this point, as the base
        // class clears it afterwards.
        widget.reset();
        StatusLineTest::TearDown();
    }
    void PressKey(int id, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers at once and straight to the control, so neither keyboard focus nor an
        // event loop is needed.
        QApplication::sendEvent(widget->Control(id), &press);
    }

    std::unique_ptr<StatusLineWidget> widget;
    std::unique_ptr<StatusLine> line;
};

TEST_F(StatusLineWidgetTest, TypingYAndEnterSendsThePositionAndEscapeRestoresIt)
{
    site.cursor = GenPoint(254000, 254000);
    line->IdleUpdate();
    auto* y = qobject_cast<QLineEdit*>(widget->Control(StatusLine::kCursorY));
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->text(), " 100.0");
    y->setText("250");
    // Has to follow setText, which clears the modified mark. Without the mark the text would not
    // count as typed.
    y->setModified(true);
    PressKey(StatusLine::kCursorY, Qt::Key_Return);
    ASSERT_EQ(site.messages.size(), 1u);
    EXPECT_EQ(site.messages[0].y, 635000);

    y->setText("7");
    y->setModified(true);
    PressKey(StatusLine::kCursorY, Qt::Key_Escape);
    EXPECT_EQ(y->text(), " 100.0");
}

// The grid combos show a length whole, however wide the text they were first shown with:
// the widest the bar writes is one in millimetres with five decimals.
TEST_F(StatusLineWidgetTest, TheGridCombosFitALengthInMillimetresWithFiveDecimals)
{
    line->IdleUpdate();
    // Forces the pending layout now, as the widths read below would otherwise be those from before
    // the change.
    widget->layout()->activate();
    for (const int id : {StatusLine::kGridCombo, StatusLine::kEnvironmentGridCombo}) {
        auto* combo = qobject_cast<QComboBox*>(widget->Control(id));
        ASSERT_NE(combo, nullptr);
        combo->setEditText("0.25400mm");
        widget->layout()->activate();
        QLineEdit* edit = combo->lineEdit();
        // The box itself contains the drop-down arrow, so the edit field inside it is measured,
        // with 4 pixels to spare beyond the text.
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()) + 4) << id;
    }
}

// A message, however long, leaves the cursor position whole and makes the bar ask for no
// more than the frame's width, so the frame does not grow.
TEST_F(StatusLineWidgetTest, AMessageNeitherCutsThePositionOffNorWidensTheBar)
{
    widget->resize(850, 30);
    // The other fields are filled first, so that the message has to compete with a full row.
    widget->SetText(StatusLine::kCursorX, "40.000");
    widget->SetText(StatusLine::kCursorY, "-1015.000");
    widget->SetText(StatusLine::kGridCombo, "5.000 10.000 20.000");
    widget->SetText(StatusLine::kEnvironmentGridCombo, "0.254mm");
    widget->SetText(StatusLine::kHookControl, "Top Side");
    widget->layout()->activate();
    const int asked = widget->width();
    for (const char* message : {"1 object selected", "2 objects selected",
                                "Select: click an object, or drag a box around objects and then some more"}) {
        widget->SetText(StatusLine::kMessage, message);
        widget->layout()->activate();
        // A minimum above the present width would push the frame wider, so the longest message
        // must not raise it.
        EXPECT_LE(widget->minimumSizeHint().width(), asked) << message;
        for (const int id : {StatusLine::kCursorX, StatusLine::kCursorY}) {
            auto* edit = qobject_cast<QLineEdit*>(widget->Control(id));
            ASSERT_NE(edit, nullptr);
            EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()) + 4) << message;
        }
    }
}

// A message wider than the bar, at its narrowest, ends in an ellipsis with its whole text as
// the field's tip; the status line keeps the whole text, and a wider bar shows it again.
TEST_F(StatusLineWidgetTest, AMessageTooWideForTheBarIsElidedWithItsWholeTextAsTip)
{
    const QString whole = "The design was written to the host. Changed: components 12, rules 3, net-class and room "
                          "entries 4; the host's undo list holds the write as one step, named after the design.";
    auto* label = qobject_cast<QLabel*>(widget->Control(StatusLine::kMessage));
    ASSERT_NE(label, nullptr);
    widget->SetText(StatusLine::kMessage, platform::FromQString(whole));
    // Measured with the message already set, so the message is shown not to raise the minimum: its
    // full width is checked to be larger.
    const int narrowest = widget->minimumSizeHint().width();
    const int needed = label->fontMetrics().horizontalAdvance(whole);
    ASSERT_GT(needed, narrowest) << "a message the narrowest bar cannot show";
    struct Case {
        int width;
        bool cut;
    };
    // Narrow, wide, narrow again: the wide step shows that the whole text comes back, and the last
    // that it is cut anew from the whole text.
    for (const Case c : {Case{narrowest, true}, Case{needed + 50, false}, Case{narrowest, true}}) {
        widget->resize(c.width, 60);
        widget->layout()->activate();
        EXPECT_EQ(widget->GetText(StatusLine::kMessage), platform::FromQString(whole)) << c.width;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width()) << c.width;
        if (c.cut) {
            ASSERT_FALSE(label->text().isEmpty()) << c.width;
            EXPECT_EQ(label->text().back(), QChar(0x2026)) << c.width;
            // With the ellipsis taken off, the rest must be the beginning of the message, so the
            // cut is at the end and not in the middle.
            EXPECT_TRUE(whole.startsWith(label->text().chopped(1))) << c.width;
            EXPECT_EQ(label->toolTip(), whole) << c.width;
        } else {
            EXPECT_EQ(label->text(), whole);
            EXPECT_TRUE(label->toolTip().isEmpty());
        }
    }
}

TEST_F(StatusLineWidgetTest, AChosenGridPostsOnceAndAListClosedWithoutChoiceActsAsEnter)
{
    AddGrid({12700});
    line->IdleUpdate();
    auto* combo = qobject_cast<QComboBox*>(widget->Control(StatusLine::kGridCombo));
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "5.0");
    // Acts out a choice by emitting the signal, and the list then closes as it would after a
    // click. That close must not also count as Enter, so one message is expected. Row 0 is the 5.0
    // grid, index 1.
    emit combo->activated(0);
    combo->hidePopup();
    ASSERT_EQ(site.messages.size(), 1u);
    EXPECT_EQ(site.messages[0].message, StatusLine::kSelectGrid);
    EXPECT_EQ(site.messages[0].value, 1);

    site.messages.clear();
    combo->lineEdit()->setText("20");
    // Marked as typed, so that opening the list keeps the 20 and closing it without a choice sends
    // it.
    combo->lineEdit()->setModified(true);
    combo->showPopup();
    combo->hidePopup();
    ASSERT_EQ(site.messages.size(), 1u);
    EXPECT_EQ(site.messages[0].message, StatusLine::kSetGridText);
    EXPECT_EQ(site.messages[0].text, "20");
}

TEST_F(StatusLineWidgetTest, AGridBoxWidensToShowItsTextWhole)
{
    // Wide enough that the row has room to spare, so a box that stays narrow does so by its own
    // fault and not for lack of space.
    widget->resize(1400, 30);
    for (const int id : {StatusLine::kGridCombo, StatusLine::kEnvironmentGridCombo}) {
        auto* combo = qobject_cast<QComboBox*>(widget->Control(id));
        ASSERT_NE(combo, nullptr);
        // Short and long texts alternate, so a box must widen on a later text too and not just on
        // its first.
        for (const char* text : {"10", "0.254mm", "12.700 25.400", "0.127mm"}) {
            widget->SetText(id, text);
            widget->layout()->activate();
            EXPECT_GE(combo->lineEdit()->width(), combo->fontMetrics().horizontalAdvance(combo->lineEdit()->text()))
                << id << " " << text;
        }
        // A shorter text keeps the width, so the row does not jump.
        const int wide = combo->width();
        widget->SetText(id, "5");
        widget->layout()->activate();
        EXPECT_EQ(combo->width(), wide) << id;
    }
}

TEST_F(StatusLineWidgetTest, TheSpinStaysAtZero)
{
    auto* spin = qobject_cast<QSpinBox*>(widget->Control(StatusLine::kSpin));
    ASSERT_NE(spin, nullptr);
    // The value goes back to 0 after a step in either direction, so the box never reaches an end
    // of its range where further steps would stop.
    spin->stepUp();
    EXPECT_EQ(spin->value(), 0);
    spin->stepDown();
    EXPECT_EQ(spin->value(), 0);
}

}  // namespace
