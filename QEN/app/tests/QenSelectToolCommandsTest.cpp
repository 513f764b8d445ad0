#include "QEN/app/QenSelectTool.h"
#include "QEN/app/tests/DesignFixture.h"
#include "cmn/framework/KeyEvent.h"
#include "cmn/tools/UndoMgr.h"
#include "platform/MessageBox.h"
#include "testsupport/AssertCapture.h"

#include <algorithm>

namespace qenapptest {
namespace {

int g_beeps = 0;

class QenSelectToolCommandsTest : public DesignFixture {
protected:
    QenSelectToolCommandsTest() { previousBeep = platform::SetBeepHook([] { ++g_beeps; }); }
    ~QenSelectToolCommandsTest() override { platform::SetBeepHook(previousBeep); }

    QenSelectTool& Tool() { return *dynamic_cast<QenSelectTool*>(design.GetSelectTool()); }

    // Drawing without a view and a display reports itself; these designs have neither.
    static void ForgetDrawingReports() { testsupport::TakeAssertCount(); }

    platform::BeepHook previousBeep = nullptr;
};

TEST_F(QenSelectToolCommandsTest, SelectAllLeavesTheObjectsOfLayerThreeOut)
{
    CompInstance* top = AddInstance("U1");
    auto* board = new CompInstance(design);
    board->refDes = "U3";
    board->layerId = kBoardLayer;
    board->box = GenRect(0, 2000, 2000, 3000, 3000);
    ASSERT_TRUE(design.GetNetMgr()->AddObject(board, 1, 1));

    Tool().SelectAll();
    ForgetDrawingReports();
    EXPECT_EQ(Tool().selection.GetMembers(), std::vector<DrawObj*>{top});
    EXPECT_FALSE(board->IsSelected());
    EXPECT_TRUE(design.GetLayerMgr()->GetLayerById(kBoardLayer)->displayed);
    Tool().Deselect(false, true, nullptr);
    ForgetDrawingReports();
}

TEST_F(QenSelectToolCommandsTest, OnlyInstancesAlignAndDeleteChangesNothing)
{
    CompInstance* u1 = AddInstance("U1");
    EXPECT_TRUE(Tool().CanAlignSelection()) << "an empty selection";
    Tool().SetObjectSelected(u1, false, static_cast<DrawObj*>(nullptr));
    ForgetDrawingReports();
    EXPECT_TRUE(Tool().CanAlignSelection());

    KeyEvent del(0x2E, 1, 0);
    del.modifiers = 0;
    Tool().OnKeyDown(del);
    EXPECT_TRUE(Tool().OnCommand(2039));
    EXPECT_EQ(design.GetNetMgr()->FindPlacedObject("U1"), u1);
    EXPECT_TRUE(u1->IsSelected());
    auto* undo = dynamic_cast<UndoMgr*>(design.GetNetMgr()->GetUndoRecorder());
    EXPECT_TRUE(undo && !undo->CanUndo());
    Tool().Deselect(false, true, nullptr);
    ForgetDrawingReports();
}

TEST_F(QenSelectToolCommandsTest, NetHighlightOfNothingSelectedBeeps)
{
    g_beeps = 0;
    EXPECT_TRUE(Tool().OnCommand(2298));
    EXPECT_TRUE(Tool().OnCommand(2299));
    EXPECT_EQ(g_beeps, 2);
}

TEST_F(QenSelectToolCommandsTest, TheMarkerSnapsToTheNearestPadOfASelectedInstanceUnderThePoint)
{
    CompInstance* u1 = AddInstance("U1", {0, 0});
    design.GetLayerMgr()->SetCurrentLayer(kTopLayer, 0);
    Tool().SetObjectSelected(u1, false, static_cast<DrawObj*>(nullptr));
    ForgetDrawingReports();
    Tool().SetState(SelectTool::kMovingRefPoint);

    GenPoint point(120, 90);  // inside the first pad (50..150)
    EXPECT_TRUE(Tool().SnapToPad(&point));
    EXPECT_EQ(point, GenPoint(100, 100));
    GenPoint between(500, 500);
    EXPECT_FALSE(Tool().SnapToPad(&between));
    EXPECT_EQ(between, GenPoint(500, 500));

    Tool().SetState(SelectTool::kIdle);
    Tool().Deselect(false, true, nullptr);
    ForgetDrawingReports();
    GenPoint unselected(120, 90);
    Tool().SetState(SelectTool::kMovingRefPoint);
    EXPECT_FALSE(Tool().SnapToPad(&unselected)) << "only selected instances";
    Tool().SetState(SelectTool::kIdle);
}

}  // namespace
}  // namespace qenapptest
