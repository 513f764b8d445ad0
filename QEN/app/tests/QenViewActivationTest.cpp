#include "QEN/app/QenApp.h"
#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenPlacementCommands.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/QenView.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenPad.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/model/objects/NetMgr.h"
#include "testsupport/HostProgram.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The loaded board shown in two placement views side by side, as a user has them after
// opening a second window of the design: the first view is the active one.
class QenViewActivationTest : public qenapptest::LoadedBoardTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoadedBoardTest::SetUp());
        first = view;
        ASSERT_NO_FATAL_FAILURE(OpenSecondView());
        ASSERT_TRUE(ContextMgr::SetActiveView(first));
    }
    void TearDown() override
    {
        if (second) {
            if (ContextMgr::GetActiveView() == second)
                ContextMgr::SetActiveView(first);
            design->RemoveView(second);
            second->OnDestroy();
            secondFrame.reset();
        }
        LoadedBoardTest::TearDown();
    }
    // A second window of the design, made the way the program makes a design's window:
    // created, joined to the design, then its initial update, at the first view's size.
    void OpenSecondView()
    {
        secondFrame = std::make_unique<QenChildFrame>();
        ASSERT_EQ(secondFrame->OnCreate(), 0);
        auto made = std::make_unique<QenView>();
        second = made.get();
        made->SetDesign(&design->GetViewSite());
        ASSERT_EQ(made->OnCreate(), 0);
        design->AddView(second);
        secondFrame->TakeView(std::move(made));
        const win::SIZE size = first->GetClientSize();
        ASSERT_GT(size.cx, 0);
        second->OnSize(0, size.cx, size.cy);
        ASSERT_TRUE(ContextMgr::SetActiveView(second));
        second->OnInitialUpdate();
    }

    QenSelectTool* SelectToolOf() { return dynamic_cast<QenSelectTool*>(design->GetSelectTool()); }
    static GenPoint Device(QenView* view, GenPoint world)
    {
        EXPECT_TRUE(view->Mapping().WorldToDevice(&world));
        return world;
    }
    // What the view's window shows now, through its own paint.
    static QImage Shown(QenView* view)
    {
        const QImage* image = view->QtWindow().GetBackImage();
        return image ? image->copy() : QImage();
    }
    // The pixels of a square around a device point: the dragged copy's outlines and the
    // grid dots under it fall on some of them, wherever the copy lands.
    static std::vector<QRgb> Patch(const QImage& image, GenPoint centre)
    {
        constexpr int kReach = 4;
        std::vector<QRgb> pixels;
        for (int y = centre.y - kReach; y <= centre.y + kReach; ++y)
            for (int x = centre.x - kReach; x <= centre.x + kReach; ++x) {
                if (!image.valid(x, y)) {
                    ADD_FAILURE() << "no pixel at " << x << ", " << y;
                    return {};
                }
                pixels.push_back(image.pixel(x, y));
            }
        return pixels;
    }
    // The second pad of the dragged copy of U1, in world units.
    GenPoint CopiedPad()
    {
        auto* copy = dynamic_cast<CompInstance*>(SelectToolOf()->movingList.GetFirst());
        if (!copy || copy->GetPads().size() < 2) {
            ADD_FAILURE() << "no copy of U1 is dragged";
            return GenPoint();
        }
        return GenPoint(copy->GetPads()[1]->location);
    }
    // Selects U1 in the first view by its second pad, presses there and drags with the
    // button held towards `to` (world; the copy lands on the grid near it): the select
    // tool is dragging.
    void StartDragInFirstView(const GenPoint& to)
    {
        CompInstance* u1 = Instance("U1");
        ASSERT_NE(u1, nullptr);
        QenSelectTool* tool = SelectToolOf();
        ASSERT_NE(tool, nullptr);
        const GenPoint grab = Device(first, GenPoint(u1->GetPads()[1]->location));
        first->OnMouseMove(grab.x, grab.y);
        first->OnLButtonDown(grab.x, grab.y);
        first->OnLButtonUp(grab.x, grab.y);
        ASSERT_EQ(tool->selection.GetCount(), 1);
        ASSERT_EQ(tool->selection.GetFirst(), u1);
        const GenPoint end = Device(first, to);
        first->OnLButtonDown(grab.x, grab.y);
        constexpr int kSteps = 6;
        for (int i = 1; i <= kSteps; ++i)
            first->OnMouseMove(grab.x + (end.x - grab.x) * i / kSteps, grab.y + (end.y - grab.y) * i / kSteps);
        ASSERT_EQ(tool->GetState(), SelectTool::kMovingSelection);
    }

    QenView* first = nullptr;
    QenView* second = nullptr;
    std::unique_ptr<QenChildFrame> secondFrame;
};

// Where the pad is dragged in the first view and then in the second: open board, away
// from every component, line and room edge.
const GenPoint kFirstSpot(3302000, 1016000);
const GenPoint kSecondSpot(3810000, 1397000);

double Distance(const GenPoint& a, const GenPoint& b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

TEST_F(QenViewActivationTest, ADragReachingTheOtherViewGoesOnThereAndEndsThere)
{
    // The second view shows the board shifted by a quarter of the views' width, so that one
    // device point is another world point in each view, while the spots stay well inside
    // the views whatever room the frame's bars leave them.
    const win::SIZE size = first->GetClientSize();
    const int shift = first->Mapping().ScaleLengthToWorld(size.cx / 4);
    GenRect window = first->Mapping().GetWorldWindow();
    window.x1 += shift;
    window.x2 += shift;
    second->Mapping().SetWorldWindow(window, false);
    ASSERT_NE(Device(second, kSecondSpot), Device(first, kSecondSpot));
    const int margin = std::min(size.cx, size.cy) / 10;
    const QRect inside(margin, margin, size.cx - 2 * margin, size.cy - 2 * margin);
    const GenPoint firstSpot = Device(first, kFirstSpot);
    const GenPoint secondSpot = Device(second, kSecondSpot);
    ASSERT_TRUE(inside.contains(firstSpot.x, firstSpot.y)) << size.cx << "x" << size.cy;
    ASSERT_TRUE(inside.contains(secondSpot.x, secondSpot.y)) << size.cx << "x" << size.cy;

    const AppPoint before = Instance("U1")->GetLocation();
    // The board as the first view shows it once painted, before the drag.
    FocusView();
    const QImage firstBefore = Shown(first);
    ASSERT_NO_FATAL_FAILURE(StartDragInFirstView(kFirstSpot));
    QenSelectTool* tool = SelectToolOf();
    const GenPoint copyInFirst = Device(first, CopiedPad());
    EXPECT_NE(Patch(Shown(first), copyInFirst), Patch(firstBefore, copyInFirst))
        << "the dragged copy shows in the first view";
    EXPECT_TRUE(first->GetPort()->IsDrawing()) << "the drag holds its drawing bracket open";

    // The pointer reaches the second view with the button held.
    const QImage secondBefore = Shown(second);
    const GenPoint over = Device(second, kSecondSpot);
    second->OnMouseMove(over.x, over.y);
    EXPECT_EQ(ContextMgr::GetActiveView(), second);
    EXPECT_EQ(ContextMgr::GetActivePort(), second->GetPort());
    EXPECT_EQ(tool->GetState(), SelectTool::kMovingSelection);
    EXPECT_EQ(Patch(Shown(first), copyInFirst), Patch(firstBefore, copyInFirst)) << "the copy left the first view";
    EXPECT_FALSE(first->GetPort()->IsDrawing());
    EXPECT_TRUE(second->GetPort()->IsDrawing()) << "the bracket went with the drag";
    GenPoint overInFirst = over;
    ASSERT_TRUE(first->Mapping().DeviceToWorld(&overInFirst));
    // The copy moves as far as the pointer's grid point: near the spot, within the
    // board grid's coarse steps, and far from where the first view has that point.
    EXPECT_LT(Distance(CopiedPad(), kSecondSpot), Distance(CopiedPad(), overInFirst))
        << "the copy follows the pointer there";
    const GenPoint copyInSecond = Device(second, CopiedPad());
    EXPECT_NE(Patch(Shown(second), copyInSecond), Patch(secondBefore, copyInSecond)) << "and shows in the second view";

    // Let go there: the component lands where the second view shows the pointer.
    second->OnLButtonUp(over.x, over.y);
    EXPECT_EQ(tool->GetState(), SelectTool::kIdle);
    EXPECT_FALSE(second->GetPort()->IsDrawing());
    EXPECT_FALSE(first->GetPort()->IsDrawing());
    CompInstance* moved = Instance("U1");
    ASSERT_NE(moved, nullptr);
    const GenPoint pad(moved->GetPads()[1]->location);
    GenPoint firstWorld = over;
    ASSERT_TRUE(first->Mapping().DeviceToWorld(&firstWorld));
    EXPECT_LT(Distance(pad, kSecondSpot), Distance(pad, firstWorld)) << pad.x << ", " << pad.y;
    EXPECT_GT(Distance(pad, firstWorld), 2 * shift / 3.0) << "not where the first view has that point";

    // One undo puts it back.
    QenMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->OnCommand(qencmd::kUndo));
    EXPECT_EQ(Instance("U1")->GetLocation(), before);
}

// The view the drag reaches carries on with the software cursor of the view it came
// from: on or off, and, while the wait cursor shows, what comes back after it.
TEST_F(QenViewActivationTest, TheViewADragReachesTakesOverTheSoftwareCursorSwitches)
{
    struct Case {
        bool firstOn;
        bool secondOn;
        bool waiting;
    };
    const Case cases[] = {{true, false, false}, {false, true, false}, {true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstOn << c.secondOn << c.waiting);
        ASSERT_TRUE(ContextMgr::SetActiveView(second));
        ACursor::EnableViewCursor(c.secondOn);
        ASSERT_TRUE(ContextMgr::SetActiveView(first));
        ASSERT_NO_FATAL_FAILURE(StartDragInFirstView(kFirstSpot));
        // The first view's cursor as the drag leaves it.
        ACursor::EnableViewCursor(c.firstOn);
        if (c.waiting)
            ACursor::BeginWaitCursor();
        ASSERT_EQ(second->IsCursorEnabled(), c.secondOn);

        const GenPoint over = Device(second, kSecondSpot);
        second->OnMouseMove(over.x, over.y);
        ASSERT_EQ(ContextMgr::GetActiveView(), second);
        EXPECT_EQ(second->IsCursorEnabled(), c.firstOn && !c.waiting);
        EXPECT_EQ(ACursor::IsViewCursorEnabled(), c.firstOn);
        second->OnLButtonUp(over.x, over.y);
        EXPECT_EQ(SelectToolOf()->GetState(), SelectTool::kIdle);
        if (c.waiting) {
            ACursor::EndWaitCursor();
            EXPECT_EQ(second->IsCursorEnabled(), c.firstOn) << "the cursor comes back after the wait";
        }
        // The next round starts from the first view again, with the cursor off there.
        ASSERT_TRUE(ContextMgr::SetActiveView(first));
        ACursor::EnableViewCursor(false);
    }
}

}  // namespace
