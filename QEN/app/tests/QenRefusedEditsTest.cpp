// Everything selected (Edit, Select All) and turned or flipped by key, or dragged, where the
// result would leave the workspace: the edit is refused with message 5142 and a line naming
// what would leave; nothing changes, the design is not marked as
// modified, no undo step is recorded and the selection stays as it was.
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "cmn/core/ResourceString.h"
#include "platform/MessageBox.h"
#include "testsupport/FakeKeyState.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

const std::string kSmallBoard = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/small-board.json";

enum class Act { kTurn90, kTurnByStep, kFlip, kDragLeft };

struct Case {
    const char* name;
    const std::string* board;
    Act act;
    // The line under the message, naming what the edit would take out of the workspace.
    const char* named;
};

// The small board: everything selected spans U1 at the left to the free pad MH1 at the top
// right, which a turn about the selection's middle takes out of the workspace. The pad has
// no name of its own: the line names the layer it lies on.
const char* const kSmallBoardLeaving = "It would take the objects on layer Multi out of the workspace.";
const Case kCases[] = {
    {"small board, R", &kSmallBoard, Act::kTurn90, kSmallBoardLeaving},
    {"small board, Shift+R", &kSmallBoard, Act::kTurnByStep, kSmallBoardLeaving},
    // placement.pcb: the fixed U2 stays; the rest (U1, C1, R1 and the free pad MH1, without
    // a name) spans (952500, 1206500)-(4602480, 3332480) in a workspace of 5080000 by
    // 3810000. Its middle snaps to (3500000, 1500000) on the design's grid, the point
    // everything turns about. A quarter turn puts U1 at y -1047500 to -920500 and C1 at
    // -806200 to -399800, under the bottom edge; R1 and MH1 stay inside. An eighth turn
    // takes U1's lowest corner to y -508890 and C1's to 191570. A flip about x = 3500000
    // puts U1 at x 5920500 to 6047500 and C1 at 5399800 to 5806200, past the right edge.
    // A drag one grid step (1 mm) to the left takes U1, 952500 from the left edge, out,
    // and leaves C1, 1193800 from it, inside.
    {"placement.pcb, R", &qenapptest::kQenBoard, Act::kTurn90, "It would take U1, C1 out of the workspace."},
    {"placement.pcb, Shift+R", &qenapptest::kQenBoard, Act::kTurnByStep, "It would take U1 out of the workspace."},
    {"placement.pcb, F", &qenapptest::kQenBoard, Act::kFlip, "It would take U1, C1 out of the workspace."},
    {"placement.pcb, drag 1 mm left", &qenapptest::kQenBoard, Act::kDragLeft, "It would take U1 out of the workspace."},
};

class QenRefusedEditsTest : public qenapptest::LoadedBoardTest, public ::testing::WithParamInterface<Case> {
protected:
    std::string BoardFile() const override { return *GetParam().board; }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoadedBoardTest::SetUp());
        FocusView();
        tool = dynamic_cast<QenSelectTool*>(design->GetSelectTool());
        ASSERT_NE(tool, nullptr);
    }
    void Settle()
    {
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
    }
    std::map<std::string, std::tuple<int, int, int, int>> Placements()
    {
        std::map<std::string, std::tuple<int, int, int, int>> placements;
        for (const char* refDes : {"U1", "U2", "R1", "C1"})
            if (CompInstance* instance = Instance(refDes))
                placements[refDes] = {instance->GetLocation().x, instance->GetLocation().y, instance->rotation,
                                      instance->GetSide()};
        return placements;
    }
    // Takes hold of everything at U1 and lets go 1 mm to the left of where the drag holds it.
    void DragLeft()
    {
        CompInstance* u1 = Instance("U1");
        ASSERT_NE(u1, nullptr);
        const GenPoint from = Device(BodyPoint(u1));
        view->OnMouseMove(from.x, from.y);
        view->OnLButtonDown(from.x, from.y);
        view->OnMouseMove(from.x + 6, from.y);
        ASSERT_EQ(tool->GetState(), SelectTool::kMovingSelection) << "the drag is under way";
        const GenPoint held = tool->pickPoint;
        const GenPoint to = Device(GenPoint(held.x - 1000000, held.y));
        const GenPoint start = Device(held);
        constexpr int kSteps = 8;
        for (int i = 1; i <= kSteps; ++i)
            view->OnMouseMove(start.x + (to.x - start.x) * i / kSteps, start.y);
        view->OnLButtonUp(to.x, to.y);
    }
    void Do(Act act)
    {
        switch (act) {
        case Act::kTurn90: Press(Qt::Key_R); break;
        case Act::kTurnByStep: Press(Qt::Key_R, Qt::ShiftModifier); break;
        case Act::kFlip: Press(Qt::Key_F); break;
        case Act::kDragLeft: DragLeft(); break;
        }
        Settle();
    }

    QenSelectTool* tool = nullptr;
};

TEST_P(QenRefusedEditsTest, ARefusedEditSaysWhyAndChangesNothing)
{
    QenMainFrame* frame = app.GetMainFrame();
    ASSERT_FALSE(design->IsModified());
    ASSERT_TRUE(frame->OnCommand(qencmd::kSelectAll));
    Settle();
    const std::vector<DrawObj*> selected = tool->selection.GetMembers();
    ASSERT_GT(selected.size(), 4u);
    const auto placed = Placements();
    ASSERT_EQ(placed.size(), 4u);

    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    ASSERT_NO_FATAL_FAILURE(Do(GetParam().act));
    ASSERT_EQ(boxes.Boxes().size(), 1u) << "the refusal is said once";
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Error 5142");
    const std::string& said = boxes.Boxes()[0].request.text;
    const std::size_t lineBreak = said.find('\n');
    EXPECT_EQ(said.substr(0, lineBreak), LoadedText(5142));
    EXPECT_EQ(lineBreak == std::string::npos ? std::string() : said.substr(lineBreak + 1), GetParam().named) << said;

    EXPECT_EQ(tool->GetState(), SelectTool::kIdle);
    EXPECT_EQ(Placements(), placed);
    EXPECT_FALSE(design->IsModified()) << "nothing changed";
    EXPECT_EQ(app.GetChildFrame(design)->GetCaption().find(" *"), std::string::npos);
    EXPECT_FALSE(frame->GetCommandState(qencmd::kUndo).enabled) << "nothing to take back";
    const std::vector<DrawObj*> after = tool->selection.GetMembers();
    EXPECT_EQ(std::set<DrawObj*>(after.begin(), after.end()), std::set<DrawObj*>(selected.begin(), selected.end()))
        << "the selection stays";
}

INSTANTIATE_TEST_SUITE_P(Boards, QenRefusedEditsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// A drag of U1 that comes back to where it began before the button is let go moves
// nothing: the design stays unmarked and nothing waits to be taken back. The test holds
// its own keyboard: an earlier test's Ctrl+S, sent without Ctrl's own release, leaves Ctrl
// held in the program's key state, and the press then began a copy, which QEN refuses.
class QenUnmovedDragTest : public qenapptest::LoadedBoardTest {
protected:
    std::string BoardFile() const override { return kSmallBoard; }
};

TEST_F(QenUnmovedDragTest, ADragBackToItsStartChangesNothing)
{
    FocusView();
    testsupport::FakeKeyState keys;
    QenMainFrame* frame = app.GetMainFrame();
    CompInstance* u1 = Instance("U1");
    ASSERT_NE(u1, nullptr);
    const GenPoint from = Device(BodyPoint(u1));
    Click(from);
    ASSERT_TRUE(u1->IsSelected());
    const AppPoint location = u1->GetLocation();
    view->OnMouseMove(from.x, from.y);
    keys.Press(platform::kVkLeftButton);
    view->OnLButtonDown(from.x, from.y);
    for (const int dx : {10, 20, 40, 20, 10})
        view->OnMouseMove(from.x + dx, from.y + dx / 2);
    view->OnMouseMove(from.x, from.y);
    ASSERT_EQ(dynamic_cast<QenSelectTool*>(design->GetSelectTool())->GetState(), SelectTool::kMovingSelection)
        << "the drag is under way";
    keys.Release(platform::kVkLeftButton);
    view->OnLButtonUp(from.x, from.y);
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
    CompInstance* after = Instance("U1");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetLocation(), location);
    EXPECT_TRUE(after->IsSelected());
    EXPECT_FALSE(design->IsModified());
    EXPECT_FALSE(frame->GetCommandState(qencmd::kUndo).enabled);
}

}  // namespace

