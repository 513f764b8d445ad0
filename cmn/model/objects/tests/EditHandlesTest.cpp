/*
 * Checks the square by which a Handle is drawn and picked: its size, its hit test and its XOR
 * drawing. The fixture makes an XorPort the active port, and the tests pass that port to the
 * handle and compare the result with a square worked out from the caption height. The last test
 * takes the port away and counts the asserts reported instead.
 */
#include "cmn/core/WinUtil.h"
#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/tests/EditTestContext.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The side of the pick square in pixels, as the window system's caption makes it.
int PickPixels()
{
    // The floor of one pixel keeps the side positive: a caption of 23 gives 11 - 1 = 10, one of 3
    // gives 1 - 1 = 0 and so 1.
    return std::max(1, GetCaptionHeight() / 2 - 1);
}

class EditHandlesTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        testsupport::SetActivePort(&port);
    }
    void TearDown() override { testsupport::SetActivePort(nullptr); }

    edittest::XorPort port;
};

TEST_F(EditHandlesTest, ThePickSquareFollowsTheCaptionHeightAndThePortsVerticalScale)
{
    for (int scale : {1, 10, 25}) {
        port.worldPerPixel = scale;
        const Handle handle(GenPoint(500, -300));
        GenRect square;
        handle.GetPickRect(&port, &square);
        // Halved after scaling, as the order matters for odd sizes: 9 pixels at scale 25 are 225
        // units and half is 112, while halving the pixels first would give 100.
        const int half = (PickPixels() * scale) >> 1;
        EXPECT_EQ(square, GenRect(500 - half, -300 - half, 500 + half, -300 + half)) << scale;

        // Inside on every edge and corner, outside one unit beyond.
        const GenPoint inside[] = {{square.x1, square.y1}, {square.x2, square.y2}, {500, square.y2}, {square.x1, -300}};
        for (const GenPoint& p : inside)
            EXPECT_TRUE(handle.Contains(&port, &p)) << scale << " at " << p.x << "," << p.y;
        const GenPoint outside[] = {{square.x1 - 1, -300}, {square.x2 + 1, -300}, {500, square.y1 - 1},
                                    {500, square.y2 + 1}};
        for (const GenPoint& p : outside)
            EXPECT_FALSE(handle.Contains(&port, &p)) << scale << " at " << p.x << "," << p.y;
        EXPECT_FALSE(handle.Contains(&port, nullptr));
    }
}

TEST_F(EditHandlesTest, DrawingTwiceLeavesTheScreenAsItWas)
{
    const Handle handle(100, 200);
    GenRect square;
    handle.GetPickRect(&port, &square);
    const int previousRop = port.rop;

    handle.Draw(&port);
    const std::vector<std::string> expected = {"rect " + edittest::Text(GenPoint(square.x1, square.y1)) + "-" +
                                               edittest::Text(GenPoint(square.x2, square.y2)) + " pen1 c16777215"};
    EXPECT_EQ(port.XorPicture(), expected);
    EXPECT_EQ(port.rop, previousRop) << "the raster operation is put back";
    EXPECT_FALSE(port.IsDrawing()) << "the draw bracket is closed";
    handle.Draw(&port);
    // The second drawing brings the same text to a count of two, at which the port erases it. The
    // empty `painted` shows that neither drawing used another raster operation.
    EXPECT_TRUE(port.XorPicture().empty());
    EXPECT_TRUE(port.painted.empty());
}

TEST_F(EditHandlesTest, WithoutAPortTheSquareIsReportedAndKeepsItsPixelSize)
{
    testsupport::SetActivePort(nullptr);
    const Handle handle(0, 0);
    GenRect square;
    EXPECT_ASSERTS(1, handle.GetPickRect(nullptr, &square));
    // With no port to scale by, one pixel counts as one world unit.
    const int half = PickPixels() >> 1;
    EXPECT_EQ(square, GenRect(-half, -half, half, half));
    EXPECT_ASSERTS(1, handle.Draw(nullptr));
    EXPECT_ASSERTS(1, Handle());
}

}  // namespace
