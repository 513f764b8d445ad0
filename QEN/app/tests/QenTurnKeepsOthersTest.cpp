/*
 * Turns U1 on the small board with a click and the R key, and checks that the board's keepout is
 * left alone. The keepout's state and the colours of a full redraw inside it are taken before the
 * turn and compared afterwards. The patch of the image that is read is placed by the keepout's own
 * box, so it follows the board file.
 */
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/QenView.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/PolyKeepout.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/ViewQtWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QKeyEvent>

#include <algorithm>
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
        FocusView();
    }
    // Null unless the board has exactly one keepout, so the test cannot end up watching the wrong
    // one. The array holds untyped pointers, hence the cast.
    PolyKeepout* Keepout()
    {
        VaskoArray& keepouts = design->GetKeepouts();
        void* only = nullptr;
        if (keepouts.GetCount() != 1 || !keepouts.GetAt(&only, 0))
            return nullptr;
        return static_cast<PolyKeepout*>(only);
    }
    // The program's colours have red in the lowest byte: 0x112233 is red 0x33, green 0x22, blue
    // 0x11. The result is opaque, so it can be compared directly with the image's pixels.
    static QRgb Rgb(std::uint32_t colour)
    {
        return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF).rgb();
    }
    // The colours other than the background that a full redraw puts inside the keepout,
    // in a patch of its lower left part where nothing else lies.
    std::set<QRgb> KeepoutColours(PolyKeepout* keepout)
    {
        QImage image;
        view->QtWindow().PaintWindow(&image, win::RECT{0, 0, view->GetClientSize().cx, view->GetClientSize().cy});
        const QRgb background = Rgb(DisplayMgr::Get()->GetBackgroundColor());
        const GenRect& box = keepout->box;
        const int w = box.x2 - box.x1;
        const int h = box.y2 - box.y1;
        // The patch runs from an eighth to a third of the box each way: for a width of 2400, from
        // 300 to 800 units off the left edge.
        const GenPoint a = Device(GenPoint(box.x1 + w / 8, box.y1 + h / 8));
        const GenPoint b = Device(GenPoint(box.x1 + w / 3, box.y1 + h / 3));
        std::set<QRgb> colours;
        // The two corners may come out in either order on the screen, so each axis is sorted
        // first. Pixels outside the image are skipped; a patch wholly outside gives an empty set.
        for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x)
            for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
                if (image.valid(x, y) && image.pixel(x, y) != background)
                    colours.insert(image.pixel(x, y));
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
    // A keepout on a layer is drawn in that layer's colour, its inside hatched.
    const std::set<QRgb> before = KeepoutColours(keepout);
    // Exactly one colour is expected. This also rules out an empty set, with which the comparison
    // after the turn would hold without showing anything.
    EXPECT_EQ(before, std::set<QRgb>{Rgb(DisplayMgr::Get()->GetLayerColor(keepout->layerId, 3))});

    Click(Device(BodyPoint(u1)));
    // U1 must be the whole selection, so that the key has nothing else to turn.
    ASSERT_EQ(tool->selection.GetCount(), 1);
    ASSERT_EQ(tool->selection.GetFirst(), u1);
    const int rotation = u1->rotation;
    Press(Qt::Key_R);
    // Looked up again, so the check does not rely on the turn keeping the same object.
    u1 = Instance("U1");
    ASSERT_NE(u1, nullptr);
    // A full turn is 3600, so the key adds 90 degrees; the remainder takes 2700 + 900 back to 0.
    EXPECT_EQ(u1->rotation, (rotation + 900) % 3600) << "the key turns the component";

    EXPECT_FALSE(keepout->IsSelected());
    EXPECT_EQ(keepout->highlight, 0);
    EXPECT_EQ(keepout->GetFixedState(), fixedBefore);
    EXPECT_EQ(KeepoutColours(keepout), before) << "a full redraw shows the keepout as before";
}

}  // namespace
