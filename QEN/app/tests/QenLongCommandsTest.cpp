// A command that works through the selected components one by one shows its progress box
// once it has run for a while, counts the components there, and stops at the box's Cancel:
// what it had done stays, as one undo step, and a message says how far it came.
#include "QEN/app/CommandProgress.h"
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenPlacementCommands.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostLink.h"
#include "cmn/framework/CancelDlg.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/tools/UndoMgr.h"
#include "gen/FormatChecked.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class QenLongCommandsTest : public qenapptest::LoadedBoardTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoadedBoardTest::SetUp());
        frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        hostlink::SetProgressClock({});
        LoadedBoardTest::TearDown();
    }
    // Each component's instance: a moved one is replaced by its moved copy.
    std::map<std::string, DrawObj*> Instances()
    {
        std::map<std::string, DrawObj*> placed;
        for (DrawObj* obj = design->GetNetMgr()->GetFirstObject(); obj; obj = design->GetNetMgr()->GetNextObject())
            if (auto* instance = dynamic_cast<CompInstance*>(obj))
                placed[instance->GetRefDes().GetString()] = obj;
        return placed;
    }
    int Replaced(const std::map<std::string, DrawObj*>& before)
    {
        int replaced = 0;
        for (const auto& [refDes, obj] : Instances())
            replaced += obj != before.at(refDes);
        return replaced;
    }
    // Each component's rotation and side, by reference designator.
    std::map<std::string, std::pair<int, int>> Placements()
    {
        std::map<std::string, std::pair<int, int>> placed;
        for (DrawObj* obj = design->GetNetMgr()->GetFirstObject(); obj; obj = design->GetNetMgr()->GetNextObject())
            if (auto* instance = dynamic_cast<CompInstance*>(obj))
                placed[instance->GetRefDes().GetString()] = {instance->rotation, SideOfInstance(*instance)};
        return placed;
    }
    // The progress clock runs a second a look, and the k-th look presses Cancel in the box
    // that is up then; the texts the box showed are kept.
    void StopAtLook(int k)
    {
        looks = 0;
        pressedAt = 0;
        hostlink::SetProgressClock([this, k] {
            ++looks;
            if (CancelDlg* box = ShownBox(); box && !box->IsCancelled()) {
                shownTexts.push_back(box->GetItemTextString(CancelDlg::kMessageControl));
                char title[64] = "";
                box->GetTitle(title, sizeof title);
                shownTitles.insert(title);
                if (looks == k) {
                    box->OnControl(2, 0, 0);
                    pressedAt = looks;
                }
            }
            return now += 1000;
        });
    }
    // The progress box while it is up.
    static CancelDlg* ShownBox()
    {
        CommandProgress* progress = CommandProgress::Running();
        return progress ? progress->Dialog() : nullptr;
    }

    QenMainFrame* frame = nullptr;
    int looks = 0;
    // The look at which Cancel was pressed in a box that was up; 0 when none.
    int pressedAt = 0;
    std::uint32_t now = 0;
    std::vector<std::string> shownTexts;
    std::set<std::string> shownTitles;
};

struct StopCase {
    int command;
    int look;  // the clock's look that presses Cancel
    int done;  // the components done by then
    const char* progress;
    const char* said;
};

TEST_F(QenLongCommandsTest, ACancelledTurnOrSideKeepsWhatItDidAsOneStepAndSaysHowFarItCame)
{
    // The clock's first look is the command's start; the box comes up at the first
    // component's step (the second look) and takes its first input in the third. That look
    // took a second, so the box looks again only after four seconds of work; a Cancel pressed
    // meanwhile is taken at the next step.
    const StopCase cases[] = {
        {qencmd::kRotateTo180, 3, 1, "Turning the selected components: %d of 4",
         "Turning the components was cancelled after 1 of the 4 selected: those are turned, the others are as "
         "they were. Edit, Undo turns them back."},
        {qencmd::kRotateTo180, 4, 2, "Turning the selected components: %d of 4",
         "Turning the components was cancelled after 2 of the 4 selected: those are turned, the others are as "
         "they were. Edit, Undo turns them back."},
        {qencmd::kSideBottom, 5, 3, "Putting the selected components on the bottom side: %d of 4",
         "Putting the components on the other side was cancelled after 3 of the 4 selected: those are moved, the "
         "others are as they were. Edit, Undo puts them back."},
        // A Cancel at the last component's step comes after the whole work: nothing is said.
        {qencmd::kRotateTo180, 6, 4, "Turning the selected components: %d of 4", nullptr},
    };
    // Every component free: each step moves one.
    ASSERT_TRUE(frame->OnCommand(qencmd::kSelectAll));
    ASSERT_TRUE(frame->OnCommand(qencmd::kUnfix));
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.look);
        ASSERT_TRUE(frame->OnCommand(qencmd::kSelectAll));
        const auto before = Placements();
        const auto instances = Instances();
        ASSERT_EQ(before.size(), 4u);
        shownTexts.clear();
        StopAtLook(c.look);
        testsupport::ScriptedMessageBox boxes;
        if (c.said)
            boxes.Answer(platform::MessageBoxChoice::Ok);
        ASSERT_TRUE(frame->OnCommand(c.command));
        hostlink::SetProgressClock({});

        if (c.said) {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].request.text, c.said);
        } else {
            EXPECT_TRUE(boxes.Boxes().empty());
        }
        EXPECT_EQ(CommandProgress::Running(), nullptr) << "the progress box is gone";
        EXPECT_TRUE(frame->GetFrameWidget()->isEnabled());
        // The box counts the components it came to.
        ASSERT_FALSE(shownTexts.empty());
        EXPECT_EQ(shownTexts.front(), gen::FormatChecked(c.progress, 1).value_or(""));
        EXPECT_EQ(Replaced(instances), c.done);
        EXPECT_EQ(dynamic_cast<QenSelectTool*>(design->GetSelectTool())->selection.GetCount() >= 4, true)
            << "the selection stays";
        // One step takes back all that was done.
        ASSERT_TRUE(frame->OnCommand(qencmd::kUndo));
        EXPECT_EQ(Placements(), before);
    }
}

// An undo or a redo of a long step counts the step's changes in a box that offers no stop:
// Cancel pressed there does nothing, the step is replayed whole and nothing is said. The
// history stays whole: the step is undone and redone again as often as asked.
TEST_F(QenLongCommandsTest, AnUndoOrRedoOfALongStepCountsItsChangesAndReplaysItWhole)
{
    ASSERT_TRUE(frame->OnCommand(qencmd::kSelectAll));
    ASSERT_TRUE(frame->OnCommand(qencmd::kUnfix));
    const auto before = Placements();
    ASSERT_TRUE(frame->OnCommand(qencmd::kSelectAll));
    ASSERT_TRUE(frame->OnCommand(qencmd::kRotateTo180));
    const auto turned = Placements();
    ASSERT_NE(turned, before);
    auto* history = dynamic_cast<UndoMgr*>(design->GetNetMgr()->GetUndoRecorder());
    ASSERT_NE(history, nullptr);
    const std::size_t changes = history->GetStep(history->GetCurrent())->events.size();
    ASSERT_GT(changes, 4u);

    struct ReplayCase {
        int command;
        const char* title;
        const char* progress;
        const std::map<std::string, std::pair<int, int>>* after;
    };
    const ReplayCase cases[] = {
        {qencmd::kUndo, "Undo", "Taking back the last edit: %d of %d changes", &before},
        {qencmd::kRedo, "Redo", "Doing the edit again: %d of %d changes", &turned},
        {qencmd::kUndo, "Undo", "Taking back the last edit: %d of %d changes", &before},
    };
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(c.progress);
        shownTexts.clear();
        shownTitles.clear();
        // The clock's first two looks are the command's start and the replay's; the box comes
        // up at the first change's step, and Cancel is pressed at its first look.
        StopAtLook(4);
        testsupport::ScriptedMessageBox boxes;
        ASSERT_TRUE(frame->OnCommand(c.command));
        hostlink::SetProgressClock({});
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(CommandProgress::Running(), nullptr) << "the progress box is gone";
        EXPECT_TRUE(frame->GetFrameWidget()->isEnabled());
        // The box stayed through the press and counted the changes on to the last.
        EXPECT_EQ(pressedAt, 4);
        ASSERT_GE(shownTexts.size(), 2u);
        EXPECT_EQ(shownTexts.front(), gen::FormatChecked(c.progress, 1, static_cast<int>(changes)).value_or(""));
        EXPECT_NE(shownTexts.back(), shownTexts.front());
        EXPECT_EQ(shownTitles, std::set<std::string>{c.title}) << "the box is titled for its command";
        EXPECT_EQ(Placements(), *c.after);
    }
    EXPECT_TRUE(history->CanRedo());
    ASSERT_TRUE(frame->OnCommand(qencmd::kRedo));
    EXPECT_EQ(Placements(), turned);
}

// Select All, Align and the lighting of the selection's nets, each stopped at its box's
// Cancel: what was done stays (the alignment as one undo step), and a message says how far
// it came.
class QenLongSelectionCommandsTest : public QenLongCommandsTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(QenLongCommandsTest::SetUp());
        tool = dynamic_cast<QenSelectTool*>(design->GetSelectTool());
        ASSERT_NE(tool, nullptr);
    }
    int Selected() const { return tool->selection.GetCount(); }
    // Every component selected, and nothing else.
    void SelectComponents()
    {
        ASSERT_TRUE(frame->OnCommand(qencmd::kSelectAll));
        for (DrawObj* obj : tool->selection.GetMembers())
            if (!dynamic_cast<CompInstance*>(obj))
                tool->DeselectObject(obj);
        tool->UpdateSelectionState();
    }
    // The selected objects that are lit.
    int Lit()
    {
        int lit = 0;
        for (DrawObj* obj : tool->selection.GetMembers())
            lit += obj->GetHighlight(0) != 0 ? 1 : 0;
        return lit;
    }
    // Each component's place, by reference designator.
    std::map<std::string, AppPoint> Places()
    {
        std::map<std::string, AppPoint> placed;
        for (DrawObj* obj = design->GetNetMgr()->GetFirstObject(); obj; obj = design->GetNetMgr()->GetNextObject())
            if (auto* instance = dynamic_cast<CompInstance*>(obj))
                placed[instance->GetRefDes().GetString()] = instance->GetLocation();
        return placed;
    }
    static int Differing(const std::map<std::string, AppPoint>& a, const std::map<std::string, AppPoint>& b)
    {
        int differing = 0;
        for (const auto& [refDes, at] : a)
            differing += b.count(refDes) && b.at(refDes) == at ? 0 : 1;
        return differing;
    }

    QenSelectTool* tool = nullptr;
};

TEST_F(QenLongSelectionCommandsTest, ACancelledSelectAllKeepsThoseItSelectedAndSaysHowFarItCame)
{
    ASSERT_TRUE(frame->OnCommand(qencmd::kSelectAll));
    const int all = Selected();
    ASSERT_GE(all, 4);
    ASSERT_TRUE(frame->OnCommand(qencmd::kDeselectAll));
    // The clock's first two looks are the command's start and the work's; the box comes up
    // at the first object's step and takes its first input at the next look, so that a
    // Cancel there stops after one object; the next look is the second object's step.
    for (const int look : {4, 5}) {
        SCOPED_TRACE(look);
        shownTexts.clear();
        StopAtLook(look);
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        ASSERT_TRUE(frame->OnCommand(qencmd::kSelectAll));
        hostlink::SetProgressClock({});
        const int done = look - 3;
        EXPECT_EQ(Selected(), done);
        ASSERT_FALSE(shownTexts.empty());
        EXPECT_EQ(shownTexts.front(), gen::FormatChecked("Selecting all objects: %d of %d", 1, all).value_or(""));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].request.text,
                  gen::FormatChecked("Select All was cancelled after %d of the %d objects: those are selected, the "
                                     "others are not.",
                                     done, all)
                      .value_or(""));
        EXPECT_EQ(CommandProgress::Running(), nullptr);
        EXPECT_TRUE(frame->GetFrameWidget()->isEnabled());
        ASSERT_TRUE(frame->OnCommand(qencmd::kDeselectAll));
    }
    // Shown but not stopped, it selects them all and says nothing.
    StopAtLook(0);
    testsupport::ScriptedMessageBox boxes;
    ASSERT_TRUE(frame->OnCommand(qencmd::kSelectAll));
    hostlink::SetProgressClock({});
    EXPECT_GT(looks, 3) << "the box came up";
    EXPECT_EQ(Selected(), all);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(QenLongSelectionCommandsTest, ACancelledHighlightKeepsThoseItLitAndSaysHowFarItCame)
{
    ASSERT_TRUE(frame->OnCommand(qencmd::kSelectAll));
    const int all = Selected();
    ASSERT_EQ(Lit(), 0);
    struct LightCase {
        int command;
        int look;  // the clock's look that presses Cancel
        int done;  // the objects done by then
        const char* said;
    };
    const LightCase cases[] = {
        {qencmd::kHighlightSelection, 4, 1,
         "Lighting the nets was cancelled after %d of the %d selected objects: theirs are lit, the others' are as "
         "they were."},
        {qencmd::kHighlightSelection, 5, 2,
         "Lighting the nets was cancelled after %d of the %d selected objects: theirs are lit, the others' are as "
         "they were."},
        // All lit first, then put out in part.
        {qencmd::kUnhighlightSelection, 4, 1, nullptr},
    };
    for (const LightCase& c : cases) {
        SCOPED_TRACE(c.look);
        if (c.command == qencmd::kUnhighlightSelection) {
            ASSERT_TRUE(frame->OnCommand(qencmd::kHighlightSelection));
            ASSERT_EQ(Lit(), all);
        } else {
            ASSERT_TRUE(frame->OnCommand(qencmd::kClearHighlights));
        }
        StopAtLook(c.look);
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        ASSERT_TRUE(frame->OnCommand(c.command));
        hostlink::SetProgressClock({});
        const int done = c.look - 3;
        ASSERT_EQ(done, c.done);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        if (c.command == qencmd::kHighlightSelection) {
            EXPECT_EQ(Lit(), done);
            EXPECT_EQ(boxes.Boxes()[0].request.text, gen::FormatChecked(c.said, done, all).value_or(""));
        } else {
            EXPECT_EQ(Lit(), all - done);
            EXPECT_EQ(boxes.Boxes()[0].request.text,
                      gen::FormatChecked("Putting out the nets was cancelled after %d of the %d selected objects: "
                                         "theirs are out, the others' are as they were.",
                                         done, all)
                          .value_or(""));
        }
        EXPECT_EQ(CommandProgress::Running(), nullptr);
        EXPECT_EQ(Selected(), all) << "the selection stays";
    }
    // Shown but not stopped, it lights them all and says nothing.
    ASSERT_TRUE(frame->OnCommand(qencmd::kClearHighlights));
    StopAtLook(0);
    testsupport::ScriptedMessageBox boxes;
    ASSERT_TRUE(frame->OnCommand(qencmd::kHighlightSelection));
    hostlink::SetProgressClock({});
    EXPECT_GT(looks, 3) << "the box came up";
    EXPECT_EQ(Lit(), all);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(QenLongSelectionCommandsTest, ACancelledAlignKeepsWhatItAlignedAsOneStepAndSaysHowFarItCame)
{
    ASSERT_TRUE(frame->OnCommand(qencmd::kSelectAll));
    ASSERT_TRUE(frame->OnCommand(qencmd::kUnfix));
    ASSERT_NO_FATAL_FAILURE(SelectComponents());
    const int components = Selected();
    ASSERT_EQ(components, 4);
    const auto before = Places();
    // The dialog's one choice without a reference point is the grid: OK snaps each
    // component to it.
    const auto align = [&] {
        framework::ScriptedModalDriver driver;
        driver.ThenOk();
        EXPECT_TRUE(frame->OnCommand(qencmd::kAlign));
        EXPECT_EQ(driver.Runs().size(), 1u);
    };
    align();
    const auto aligned = Places();
    ASSERT_EQ(Differing(before, aligned), components) << "every component is off the grid";
    ASSERT_TRUE(frame->OnCommand(qencmd::kUndo));
    ASSERT_EQ(Places(), before);

    for (const int look : {4, 5}) {
        SCOPED_TRACE(look);
        ASSERT_NO_FATAL_FAILURE(SelectComponents());
        StopAtLook(look);
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        align();
        hostlink::SetProgressClock({});
        const int done = look - 3;
        // Those done stand where the whole alignment puts them, the others where they were.
        const auto now = Places();
        EXPECT_EQ(Differing(before, now), done);
        EXPECT_EQ(Differing(aligned, now), components - done);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].request.text,
                  gen::FormatChecked("Aligning the components was cancelled after %d of the %d selected: those are "
                                     "aligned, the others are as they were. Edit, Undo puts them back.",
                                     done, components)
                      .value_or(""));
        EXPECT_EQ(CommandProgress::Running(), nullptr);
        // One step takes back all that was done, and does it again.
        ASSERT_TRUE(frame->OnCommand(qencmd::kUndo));
        EXPECT_EQ(Places(), before);
        ASSERT_TRUE(frame->OnCommand(qencmd::kRedo));
        EXPECT_EQ(Places(), now);
        ASSERT_TRUE(frame->OnCommand(qencmd::kUndo));
        EXPECT_EQ(Places(), before);
    }
    // Shown but not stopped, it aligns them all and says nothing; so does one whose Cancel
    // comes while the nets are brought up to date after the last component (the fourth
    // component's step is the seventh look), which is too late to stop it.
    for (const int look : {0, 8}) {
        SCOPED_TRACE(look);
        ASSERT_NO_FATAL_FAILURE(SelectComponents());
        StopAtLook(look);
        testsupport::ScriptedMessageBox boxes;
        align();
        hostlink::SetProgressClock({});
        EXPECT_GT(looks, 3) << "the box came up";
        EXPECT_EQ(pressedAt, look) << "the Cancel was pressed in the box";
        EXPECT_EQ(Places(), aligned);
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(CommandProgress::Running(), nullptr);
        ASSERT_TRUE(frame->OnCommand(qencmd::kUndo));
        EXPECT_EQ(Places(), before);
    }
}

// A command that ends before the box's time shows no box and says nothing.
TEST_F(QenLongCommandsTest, AShortTurnShowsNoBox)
{
    hostlink::SetProgressClock([this] {
        if (ShownBox())
            ++looks;
        return now;
    });
    ASSERT_TRUE(frame->OnCommand(qencmd::kSelectAll));
    ASSERT_TRUE(frame->OnCommand(qencmd::kUnfix));
    const auto before = Instances();
    testsupport::ScriptedMessageBox boxes;
    ASSERT_TRUE(frame->OnCommand(qencmd::kRotateTo90));
    EXPECT_EQ(looks, 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Replaced(before), 4);
}

}  // namespace

namespace {

// The small board with U1 moved near the workspace's left edge, its body 254000 wide and
// 762000 high about its place, and R1, which reaches 508000 up from its place, near the
// bottom edge: Rotate To 90 turns U1 a quarter and R1 (at 270) half about itself, and takes
// each of them out.
class QenLongCommandsEdgeTest : public qenapptest::LoadedBoardTest {
protected:
    std::string BoardFile() const override
    {
        QFile in(QString::fromStdString(std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/small-board.json"));
        if (!in.open(QIODevice::ReadOnly))
            return {};
        QJsonObject board = QJsonDocument::fromJson(in.readAll()).object();
        QJsonArray components = board["components"].toArray();
        for (int i = 0; i < components.size(); ++i) {
            QJsonObject component = components[i].toObject();
            const QString refDes = component["refDes"].toString();
            if (refDes == "U1")
                component = Shifted(component, 300000 - 1016000, 0).toObject();
            else if (refDes == "R1")
                component = Shifted(component, 0, 300000 - 2286000).toObject();
            components[i] = component;
        }
        board["components"] = components;
        const std::string path = folder.File("edge-board.json");
        QFile out(QString::fromStdString(path));
        if (!out.open(QIODevice::WriteOnly))
            return {};
        out.write(QJsonDocument(board).toJson());
        return path;
    }
    // Every point of the value (an "at", "from", "to" or "centre" pair) moved by (dx, dy).
    static QJsonValue Shifted(const QJsonValue& value, int dx, int dy)
    {
        if (value.isArray()) {
            QJsonArray array = value.toArray();
            for (int i = 0; i < array.size(); ++i)
                array[i] = Shifted(array[i], dx, dy);
            return array;
        }
        if (!value.isObject())
            return value;
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const bool point = (it.key() == "at" || it.key() == "from" || it.key() == "to" || it.key() == "centre") &&
                               it.value().isArray() && it.value().toArray().size() == 2;
            if (point) {
                const QJsonArray xy = it.value().toArray();
                it.value() = QJsonArray{xy[0].toInt() + dx, xy[1].toInt() + dy};
            } else {
                it.value() = Shifted(it.value(), dx, dy);
            }
        }
        return object;
    }
    testsupport::TempDir folder;
};

// Rotate To on every component, two of which the workspace refuses: one message names both,
// and the others are turned.
TEST_F(QenLongCommandsEdgeTest, ComponentsTheWorkspaceRefusesAreNamedInOneMessage)
{
    QenMainFrame* frame = app.GetMainFrame();
    ASSERT_TRUE(frame->OnCommand(qencmd::kSelectAll));
    ASSERT_TRUE(frame->OnCommand(qencmd::kUnfix));
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    ASSERT_TRUE(frame->OnCommand(qencmd::kRotateTo90));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Error 5142");
    const std::string& said = boxes.Boxes()[0].request.text;
    EXPECT_NE(said.find("U1"), std::string::npos) << said;
    EXPECT_NE(said.find("R1"), std::string::npos) << said;
    EXPECT_EQ(Instance("U1")->rotation, 0);
    EXPECT_EQ(Instance("R1")->rotation, 2700);
    EXPECT_EQ(Instance("C1")->rotation, 900);
}

}  // namespace
