// Lines and arcs dragged through the drawing port onto an image: every XOR step is undone
// pixel for pixel by the next, so placement and moves leave the picture as it was.

#include "cmn/framework/APort.h"

#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/VaskoArc.h"
#include "cmn/model/objects/tests/EditTestContext.h"
#include "platform/ImageDc.h"
#include "testsupport/ActiveContextWriter.h"

#include <gtest/gtest.h>

#include <QImage>

#include <initializer_list>

namespace {

using platform::DcRect;

class ImageWindow : public PortWindow {
public:
    explicit ImageWindow(platform::Dc* context) : dc(context) {}
    platform::Dc* GetDc() override { return dc; }
    bool ReleaseDc(platform::Dc*) override { return true; }

private:
    platform::Dc* dc;
};

// The editing stand-ins with the real port on a 64 x 64 image in place of the recording
// one; one world unit is one pixel. The image holds a pattern so that XOR leaves a trace
// on every pixel it touches.
class ObjectDragImageTest : public testing::Test {
protected:
    ObjectDragImageTest()
    {
        const DcRect device{0, 0, 64, 64};
        const GenRect world(0, 0, 64, 64);
        port.SetDeviceRect(&device);
        port.SetWorldWindow(&world, false);
        port.SetMappingValid(true);
        QImage& pixels = dc.Image();
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x)
                pixels.setPixel(x, y, qRgb(x * 4, y * 4, (x ^ y) * 4));
        }
        before = pixels.copy();
        testsupport::SetActivePort(&port);
        edit.design.handles.port.Reset(&port);
        port.BeginDraw();
    }
    ~ObjectDragImageTest() override
    {
        port.EndDraw();
        testsupport::SetActivePort(nullptr);
    }

    bool Unchanged() { return dc.Image() == before; }
    void PlaceAndMoveLine(int width);

    edittest::EditContext edit;
    platform::ImageDc dc{64, 64};
    ImageWindow window{&dc};
    APort port{&window, 0};
    QImage before;
};

void ObjectDragImageTest::PlaceAndMoveLine(int width)
{
    SCOPED_TRACE(width);
    Line line(width, Line::kContinuous);
    const GenPoint a(8, 8);
    ASSERT_TRUE(line.BeginPlace(model::DrawPort::Current(), &a));
    for (const GenPoint& p : {GenPoint(9, 8), GenPoint(40, 8), GenPoint(50, 30), GenPoint(20, 55)}) {
        ASSERT_TRUE(line.TrackPlace(model::DrawPort::Current(), &p));
        EXPECT_FALSE(Unchanged()) << p.x << "," << p.y;
    }
    // Drawing the dragged line a second time takes it off again.
    line.Draw(model::DrawPort::Current(), false, 0);
    EXPECT_TRUE(Unchanged());
    line.Draw(model::DrawPort::Current(), false, 0);
    const GenPoint end(56, 20);
    ASSERT_TRUE(line.EndPlace(model::DrawPort::Current(), &end));
    EXPECT_TRUE(Unchanged());

    // One end dragged by its handle, the select tool's way: the handles go first, each
    // step erases the line where it was and draws it where it is.
    ASSERT_TRUE(line.ShowHandles(true));
    line.DrawHandles(model::DrawPort::Current());
    EXPECT_FALSE(Unchanged());
    line.EraseHandles(model::DrawPort::Current());
    EXPECT_TRUE(Unchanged());
    ASSERT_TRUE(line.BeginMove(&end, 0, 0));
    ASSERT_TRUE(line.ShowHandles(false));
    line.Draw(model::DrawPort::Current(), false, 0);
    // Each step moves the end by its offset from the step before.
    for (const GenPoint& offset : {GenPoint(-3, 4), GenPoint(-10, 8), GenPoint(-12, 6)}) {
        line.Erase(model::DrawPort::Current());
        ASSERT_TRUE(line.TrackMove(0, &offset, nullptr));
        line.Draw(model::DrawPort::Current(), false, 0);
        EXPECT_FALSE(Unchanged());
    }
    line.Erase(model::DrawPort::Current());
    const GenPoint last(-5, 5);
    ASSERT_TRUE(line.EndMove(0, &last, nullptr));
    EXPECT_TRUE(Unchanged());
    EXPECT_FALSE(line.IsDragging());
    EXPECT_EQ(line.GetOneEndPoint(), a);
    EXPECT_EQ(line.GetOtherEndPoint(), GenPoint(26, 43));
}

TEST_F(ObjectDragImageTest, PlacingAndMovingALineLeavesNoTrace)
{
    // A hairline (a dot when it starts), the exact-width rectangles and a round-ended band.
    for (const int width : {1, 3, 5, 12})
        PlaceAndMoveLine(width);
}

TEST_F(ObjectDragImageTest, PlacingArcsLeavesNoTraceOfTheArcOrItsRubberLines)
{
    // Three points: the chord from (10, 30) to (50, 30), then the centre.
    VaskoArc arc(3);
    const GenPoint first(10, 30);
    ASSERT_TRUE(arc.BeginPlace(model::DrawPort::Current(), &first));
    const GenPoint towards(30, 40);
    ASSERT_TRUE(arc.TrackPlace(model::DrawPort::Current(), &towards));
    EXPECT_FALSE(Unchanged());
    const GenPoint second(50, 30);
    ASSERT_TRUE(arc.TrackPlace(model::DrawPort::Current(), &second));
    ASSERT_TRUE(arc.PlaceChordEnd(model::DrawPort::Current(), &second));
    EXPECT_FALSE(Unchanged());
    for (const GenPoint& centre : {GenPoint(30, 25), GenPoint(30, 10), GenPoint(32, 20)}) {
        ASSERT_TRUE(arc.TrackCentre(model::DrawPort::Current(), &centre));
        EXPECT_FALSE(Unchanged());
    }
    const GenPoint hint(30, 40);
    ASSERT_TRUE(arc.SwapPlacementEnds(model::DrawPort::Current(), &hint));
    EXPECT_FALSE(Unchanged());
    const GenPoint centre(30, 20);
    ASSERT_TRUE(arc.EndPlace(model::DrawPort::Current(), &centre));
    EXPECT_TRUE(Unchanged());
    EXPECT_FALSE(arc.IsDragging());

    // A quarter arc following the pointer through the orthogonal modes.
    VaskoArc quarter(3);
    const GenPoint corner(12, 12);
    ASSERT_TRUE(quarter.BeginPlaceAt(model::DrawPort::Current(), &corner));
    for (const auto& [p, mode] : {std::pair{GenPoint(40, 40), 2}, std::pair{GenPoint(50, 30), 3},
                                  std::pair{GenPoint(30, 50), 5}, std::pair{GenPoint(55, 20), 6}}) {
        ASSERT_TRUE(quarter.TrackQuarterArc(model::DrawPort::Current(), &p, mode));
        EXPECT_FALSE(Unchanged()) << mode;
    }
    ASSERT_TRUE(quarter.EndQuarterArc(model::DrawPort::Current()));
    EXPECT_TRUE(Unchanged());
}

}  // namespace
