#include "QEN/app/QenDesign.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/QenView.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/PolyKeepout.h"
#include "cmn/framework/DisplayMgr.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QKeyEvent>

#include <cstdint>
#include <set>
#include <string>

namespace {

const std::string kSmallBoard = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/small-board.json";

// The small board turned by key: what the turn does to the objects it does not turn.
class QenTurnKeepsOthersTest : public qenapptest::LoadedBoardTest {
protected:
    std::string BoardFile() const override { return kSmallBoard; }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoadedBoardTest::SetUp());
        view->GetWidget()->activateWindow();
        view->GetWidget()->setFocus();
        for (int round = 0; round < 10; ++round)
            QApplication::processEvents();
    }
    GenPoint Device(GenPoint world)
    {
        EXPECT_TRUE(view->Mapping().WorldToDevice(&world));
        return world;
    }
    void Click(GenPoint device)
    {
        view->OnMouseMove(device.x, device.y);
        view->OnLButtonDown(device.x, device.y);
        view->OnLButtonUp(device.x, device.y);
    }
    void Press(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view->GetWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(view->GetWidget(), &release);
    }
    PolyKeepout* Keepout()
    {
        VaskoArray& keepouts = design->GetKeepouts();
        void* only = nullptr;
        if (keepouts.GetCount() != 1 || !keepouts.GetAt(&only, 0))
            return nullptr;
        return static_cast<PolyKeepout*>(only);
    }
    // The colours a full redraw puts on the keepout's outline: the pixels around the middle
    // of its left edge that are not the background.
    std::set<QRgb> OutlineColours(PolyKeepout* keepout)
    {
        QImage image;
        view->PaintWindow(&image, win::RECT{0, 0, view->GetClientSize().cx, view->GetClientSize().cy});
        const std::uint32_t back = DisplayMgr::Get()->GetBackgroundColor();
        const QRgb background = QColor(back & 0xFF, (back >> 8) & 0xFF, (back >> 16) & 0xFF).rgb();
        const GenPoint edge = Device(GenPoint(keepout->box.x1, (keepout->box.y1 + keepout->box.y2) / 2));
        std::set<QRgb> colours;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (image.valid(edge.x + dx, edge.y + dy) && image.pixel(edge.x + dx, edge.y + dy) != background)
                    colours.insert(image.pixel(edge.x + dx, edge.y + dy));
        return colours;
    }
};

TEST_F(QenTurnKeepsOthersTest, TurningAComponentByKeyLeavesTheKeepoutAsItWas)
{
    PolyKeepout* keepout = Keepout();
    ASSERT_NE(keepout, nullptr);
    CompInstance* u1 = Instance("U1");
    ASSERT_NE(u1, nullptr);
    auto* tool = dynamic_cast<QenSelectTool*>(design->GetSelectTool());
    ASSERT_NE(tool, nullptr);

    const int fixedBefore = keepout->GetFixedState();
    const std::set<QRgb> before = OutlineColours(keepout);
    ASSERT_FALSE(before.empty()) << "the keepout is drawn";

    Click(Device(BodyPoint(u1)));
    ASSERT_EQ(tool->selection.GetCount(), 1);
    ASSERT_EQ(tool->selection.GetFirst(), u1);
    const int rotation = u1->rotation;
    Press(Qt::Key_R);
    u1 = Instance("U1");
    ASSERT_NE(u1, nullptr);
    EXPECT_EQ(u1->rotation, (rotation + 900) % 3600) << "the key turns the component";

    EXPECT_FALSE(keepout->IsSelected());
    EXPECT_EQ(keepout->highlight, 0);
    EXPECT_EQ(keepout->GetFixedState(), fixedBefore);
    EXPECT_EQ(OutlineColours(keepout), before) << "a full redraw shows the keepout as before";
}

}  // namespace
