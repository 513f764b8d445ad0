#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenView.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenPad.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "testsupport/HostProgram.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// QEN's application against the test host in a process of its own: the loaded board is
// what the placement view shows.
class QenViewLoadTest : public qenapptest::LoadedBoardTest {
protected:
    GenRect DeviceBox(const GenRect& world)
    {
        GenPoint a(world.x1, world.y1);
        GenPoint b(world.x2, world.y2);
        EXPECT_TRUE(view->Mapping().WorldToDevice(&a) && view->Mapping().WorldToDevice(&b));
        return GenRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    }
    static GenPoint Centre(const GenRect& r) { return GenPoint(r.x1 / 2 + r.x2 / 2, r.y1 / 2 + r.y2 / 2); }
};

TEST_F(QenViewLoadTest, TheViewShowsTheLoadedComponentsOnTheBackground)
{
    QImage image;
    view->QtWindow().Render(&image);
    ASSERT_FALSE(image.isNull());
    const std::uint32_t background = DisplayMgr::Get()->GetBackgroundColor();
    const QRgb backgroundPixel = QColor(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF).rgb();
    const auto drawnIn = [&](const GenRect& device) {
        int drawn = 0;
        for (int y = std::max(0, device.y1); y <= std::min(image.height() - 1, device.y2); ++y)
            for (int x = std::max(0, device.x1); x <= std::min(image.width() - 1, device.x2); ++x)
                drawn += image.pixel(x, y) != backgroundPixel;
        return drawn;
    };
    for (const char* refDes : {"U1", "U2", "R1", "C1"}) {
        CompInstance* instance = Instance(refDes);
        ASSERT_NE(instance, nullptr) << refDes;
        const GenRect device = DeviceBox(instance->box);
        EXPECT_TRUE(device.x1 >= 0 && device.y1 >= 0 && device.x2 < image.width() && device.y2 < image.height())
            << refDes << " lies in the view after the load's fit";
        EXPECT_GT(drawnIn(device), 0) << refDes;
        for (QenPad* pad : instance->GetPads()) {
            const GenPoint centre = Centre(DeviceBox(pad->box));
            EXPECT_NE(image.pixel(centre.x, centre.y), backgroundPixel) << refDes << " pad " << pad->GetPinName();
        }
    }
    // The corner of the view beyond the board stays background.
    EXPECT_EQ(image.pixel(image.width() - 1, 0), backgroundPixel);
}

TEST_F(QenViewLoadTest, TheToolTipNamesThePadBeforeItsComponentAndTheRoomNearItsEdge)
{
    CompInstance* u1 = Instance("U1");
    ASSERT_NE(u1, nullptr);
    ASSERT_FALSE(u1->GetPads().empty());
    QenPad* pad = u1->GetPads().front();
    DrawObj* found = view->FindObjectAt(Centre(pad->box));
    ASSERT_EQ(found, pad) << "a pad under the point wins over its component";
    EXPECT_EQ(std::string(QenView::GetTipText(*found).GetString()).rfind("U1-" + std::string(pad->GetPinName().GetString()), 0), 0u);

    // A point of the body away from every pad and connection names the component.
    GenPoint body;
    bool offPads = false;
    for (int step = 1; step < 20 && !offPads; ++step) {
        body = GenPoint((u1->box.x1 + u1->box.x2) / 2, u1->box.y1 + (u1->box.y2 - u1->box.y1) / 20 * step);
        offPads = true;
        for (QenPad* p : u1->GetPads())
            offPads = offPads && !p->box.Contains(body);
    }
    ASSERT_TRUE(offPads);
    found = view->FindObjectAt(body);
    ASSERT_NE(found, nullptr);
    if (found->kind == VaskoObj::kCompInstance) {
        EXPECT_EQ(found, u1);
        const std::string tip = QenView::GetTipText(*found).GetString();
        EXPECT_EQ(tip.rfind("U1, Type = ", 0), 0u) << tip;
        EXPECT_NE(tip.find(", Value = QUAD OPAMP"), std::string::npos) << tip;
    } else {
        EXPECT_EQ(found->kind, VaskoObj::kQenFromTo) << "only a connection near the point wins over the component";
        EXPECT_EQ(std::string(QenView::GetTipText(*found).GetString()).rfind("Net = ", 0), 0u);
    }

    // The middle of a shown connection names it; a hidden one is passed over.
    Layer* connections = design->GetLayerMgr()->GetLayerById(0);
    ASSERT_TRUE(connections && connections->locator);
    ASSERT_FALSE(connections->locator->fromToList.IsEmpty()) << "the loaded nets have connections";
    DrawObj* line = *connections->locator->fromToList.begin();
    ASSERT_EQ(line->GetVisibility(), 0) << "the load leaves the connections hidden";
    found = view->FindObjectAt(Centre(line->box));
    EXPECT_TRUE(found == nullptr || found->kind != VaskoObj::kQenFromTo);
    line->displayFlags |= 1 << DrawObj::kVisibilityShift;
    found = view->FindObjectAt(Centre(line->box));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->kind, VaskoObj::kQenFromTo);
    const std::string lineTip = QenView::GetTipText(*found).GetString();
    EXPECT_EQ(lineTip.rfind("Net = ", 0), 0u) << lineTip;
    EXPECT_NE(lineTip.find(" to "), std::string::npos) << lineTip;

    // Near the left edge of room ANALOG, where no component stands.
    const GenPoint nearEdge(254000 + 50000, 3400000);
    found = view->FindObjectAt(nearEdge);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->kind, VaskoObj::kQenRoom);
    EXPECT_STREQ(QenView::GetTipText(*found).GetString(), "Room = ANALOG, PlacementSide = Top Side");
    // Deep inside the room, far from every edge, the room is not named.
    found = view->FindObjectAt(GenPoint(1400000, 3000000));
    EXPECT_TRUE(found == nullptr || found->kind != VaskoObj::kQenRoom);
}

}  // namespace

namespace {

// The load fits the view before the frame has laid out its panes around it, and a bar of
// the view's frame shown or hidden later changes the view's size again: while the view
// shows its fit the whole board stays in it.
TEST_F(QenViewLoadTest, TheWholeBoardShowsOnceTheFrameHasLaidOutItsPanes)
{
    GenRect board;
    ASSERT_TRUE(view->GetDesign()->GetContentsExtent(&board));
    // Event-loop rounds until the view's size has stayed for three.
    const auto settle = [&] {
        int steady = 0;
        win::SIZE last = view->GetClientSize();
        for (int round = 0; round < 50 && steady < 3; ++round) {
            QApplication::processEvents();
            const win::SIZE now = view->GetClientSize();
            steady = now.cx == last.cx && now.cy == last.cy ? steady + 1 : 0;
            last = now;
        }
        EXPECT_EQ(steady, 3) << "the layout settles";
    };
    const auto expectWholeBoard = [&](const char* when) {
        const GenRect window = view->Mapping().GetWorldWindow();
        EXPECT_TRUE(window.x1 <= board.x1 && window.y1 <= board.y1 && board.x2 <= window.x2 &&
                    board.y2 <= window.y2)
            << when << ": board " << board.x1 << "," << board.y1 << " " << board.x2 << "," << board.y2
            << " in window " << window.x1 << "," << window.y1 << " " << window.x2 << "," << window.y2;
    };
    settle();
    expectWholeBoard("after the load");
    // The frame's two bars share the row above the view.
    QenChildFrame* child = app.GetChildFrame(design);
    // Both bars shown or hidden, and the layout settled: the view's height changed.
    const auto toggleBars = [&] {
        const int height = view->GetClientSize().cy;
        ASSERT_TRUE(child->OnCommand(qencmd::kVcaBar));
        ASSERT_TRUE(child->OnCommand(qencmd::kLayoutViewOptionsBar));
        settle();
        EXPECT_NE(view->GetClientSize().cy, height) << "the bars' row is above the view";
    };
    toggleBars();
    expectWholeBoard("the bars hidden");
    toggleBars();
    expectWholeBoard("the bars shown again");

    // A window the user chose is kept at its scale when the view changes its size.
    ViewMgr::Get()->ZoomToRect(GenRect(board.x1, board.y1, board.x1 + (board.x2 - board.x1) / 4,
                                       board.y1 + (board.y2 - board.y1) / 4));
    const GenRect chosen = view->Mapping().GetWorldWindow();
    const double scale = double(chosen.x2 - chosen.x1) / view->GetClientSize().cx;
    toggleBars();
    const GenRect after = view->Mapping().GetWorldWindow();
    EXPECT_NEAR(double(after.x2 - after.x1) / view->GetClientSize().cx, scale, scale / 100);
}

}  // namespace
