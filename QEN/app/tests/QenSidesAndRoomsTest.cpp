// The small board worked in its placement view as a user does: a drag of a selection that
// holds a room, and the placement side the user works on, which the status line shows and
// L switches.
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/QenStatusLine.h"
#include "QEN/app/QenView.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenRoom.h"
#include "cmn/framework/FrameBars.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/RoomMgr.h"
#include "cmn/tools/SelTool.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <string>

namespace {

const std::string kSmallBoard = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/small-board.json";
// The select tool's prompt of a drag that leaves what it cannot carry where it is.
constexpr int kPromptLeftInPlace = 3037;

std::string Text(int id)
{
    const std::string* text = platform::FindString(id);
    return text ? *text : std::string();
}

class QenSidesAndRoomsTest : public qenapptest::LoadedBoardTest {
protected:
    std::string BoardFile() const override { return kSmallBoard; }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoadedBoardTest::SetUp());
        FocusView();
    }
    QenSelectTool* Tool() { return dynamic_cast<QenSelectTool*>(design->GetSelectTool()); }
    std::vector<DrawObj*> Selected() { return Tool()->selection.GetMembers(); }
    bool IsSelected(DrawObj* obj)
    {
        const std::vector<DrawObj*> selected = Selected();
        return std::find(selected.begin(), selected.end(), obj) != selected.end();
    }
    // What the status line's side field shows after the frame's idle pass.
    std::string SideField()
    {
        QenMainFrame* frame = app.GetMainFrame();
        frame->OnIdle();
        return frame->GetStatusLineBar().GetControls()->GetText(StatusLine::kHookControl);
    }
    int CurrentSide() { return design->GetLayerMgr()->GetCurrentLayerId(); }
    // The command the key L is bound to, as a key sends it, and the frame's posted work
    // after it.
    void PressL()
    {
        app.GetMainFrame()->SendCommand(qencmd::kToggleTopBottom);
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
    }
};

TEST_F(QenSidesAndRoomsTest, ADragOfARoomWithItsComponentsMovesTheComponentsAndLeavesTheRoom)
{
    Room* analog = design->GetRoomMgr()->FindRoomByName("ANALOG");
    ASSERT_NE(analog, nullptr);
    const GenRect roomBefore = analog->box;
    CompInstance* u1 = Instance("U1");
    CompInstance* c1 = Instance("C1");
    ASSERT_TRUE(u1 && c1);
    const AppPoint u1Before = u1->GetLocation();
    const AppPoint c1Before = c1->GetLocation();

    // A rubber band around the room, which holds U1 and C1.
    const GenPoint bandFrom = Device(GenPoint(roomBefore.x1 - 50800, roomBefore.y2 + 50800));
    const GenPoint bandTo = Device(GenPoint(roomBefore.x2 + 50800, roomBefore.y1 - 50800));
    view->OnMouseMove(bandFrom.x, bandFrom.y);
    view->OnLButtonDown(bandFrom.x, bandFrom.y);
    view->OnMouseMove((bandFrom.x + bandTo.x) / 2, (bandFrom.y + bandTo.y) / 2);
    view->OnMouseMove(bandTo.x, bandTo.y);
    view->OnLButtonUp(bandTo.x, bandTo.y);
    ASSERT_TRUE(IsSelected(analog) && IsSelected(u1) && IsSelected(c1));

    // A selected pad of U1 is grabbed and dragged 40 device units to the right, 24 down.
    const GenPoint grab = Device(GenPoint(u1->GetPads().front()->location));
    view->OnMouseMove(grab.x, grab.y);
    view->OnLButtonDown(grab.x, grab.y);
    for (int i = 1; i <= 8; ++i)
        view->OnMouseMove(grab.x + 5 * i, grab.y + 3 * i);
    ASSERT_EQ(Tool()->GetState(), SelectTool::kMovingSelection);
    EXPECT_EQ(std::string(Tool()->GetPrompt().GetString()), Text(kPromptLeftInPlace))
        << "the user is told that the room stays";
    view->OnLButtonUp(grab.x + 40, grab.y + 24);
    EXPECT_EQ(Tool()->GetState(), SelectTool::kIdle);

    CompInstance* u1After = Instance("U1");
    CompInstance* c1After = Instance("C1");
    ASSERT_TRUE(u1After && c1After);
    const GenPoint step(u1After->GetLocation().x - u1Before.x, u1After->GetLocation().y - u1Before.y);
    EXPECT_GT(step.x, 0);
    EXPECT_NE(step.y, 0);
    EXPECT_EQ(c1After->GetLocation().x - c1Before.x, step.x) << "C1 moves with U1";
    EXPECT_EQ(c1After->GetLocation().y - c1Before.y, step.y);
    Room* roomAfter = design->GetRoomMgr()->FindRoomByName("ANALOG");
    EXPECT_EQ(roomAfter, analog) << "the room is the one the host gave";
    EXPECT_EQ(analog->box, roomBefore) << "and it stays where it is";
    EXPECT_TRUE(design->IsModified());
}

TEST_F(QenSidesAndRoomsTest, TheStatusLineShowsTheSideAClickPicksOnAndAClickOnTheOtherSideSaysSo)
{
    ASSERT_EQ(CurrentSide(), 1);
    EXPECT_EQ(SideField(), Text(QenStatusLine::kTopSideText));

    // R1 lies on the bottom side. A point of it, off its pads, where the top side and the
    // connections have nothing.
    CompInstance* r1 = Instance("R1");
    ASSERT_NE(r1, nullptr);
    ASSERT_TRUE(r1->IsFlipped());
    const GenPoint pad = GenPoint(r1->GetPads().front()->location);
    const GenPoint onR1(pad.x + 45000, pad.y + 40000);
    GenRect at(onR1.x, onR1.y, onR1.x, onR1.y);
    ASSERT_TRUE(r1->IntersectsRect(&at));

    Click(Device(onR1));
    EXPECT_TRUE(Selected().empty()) << "clicks pick on the top side";
    std::string hint = Text(QenSelectTool::kPromptOnBottomSide);
    hint.replace(hint.find("%1"), 2, "R1");
    EXPECT_EQ(std::string(Tool()->GetPrompt().GetString()), hint);

    // L: the bottom side, shown in the field; now the click takes R1.
    PressL();
    EXPECT_EQ(CurrentSide(), 2);
    EXPECT_EQ(SideField(), Text(QenStatusLine::kBottomSideText));
    Click(Device(onR1));
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_EQ(Selected().front(), Instance("R1"));
    EXPECT_EQ(std::string(Tool()->GetPrompt().GetString()), Text(SelectTool::kIdlePromptId));
    PressL();
    EXPECT_EQ(CurrentSide(), 1);
    EXPECT_EQ(SideField(), Text(QenStatusLine::kTopSideText));
}

TEST_F(QenSidesAndRoomsTest, TheSideSwitchRefusesASideTheViewHides)
{
    // Only the top side shown: its bottom layer is disabled.
    ASSERT_TRUE(view->OnCommand(qencmd::kTopOnly));
    ASSERT_EQ(CurrentSide(), 1);
    ASSERT_EQ(design->GetLayerMgr()->GetLayerType(2), 0) << "the bottom layer is disabled";
    PressL();
    EXPECT_EQ(CurrentSide(), 1) << "the hidden bottom side cannot be worked on";
    EXPECT_EQ(SideField(), Text(QenStatusLine::kTopSideText));

    // With both sides shown again L switches.
    ASSERT_TRUE(view->OnCommand(qencmd::kTopCurrent));
    PressL();
    EXPECT_EQ(CurrentSide(), 2);
}

}  // namespace
