/*
 * Exercises DragRect, a rubber-band box drawn with an XOR pen, through a recording draw port in
 * place of a real one. The port keeps a copy of the corner points of every outline, so the tests
 * tell drawing from erasing purely by counting: an odd total means an outline is on screen, an
 * even one that it is gone. Construction draws at once, Show and Hide draw only on a change of
 * state, StretchTo draws twice, and the destructor removes what is left. Later tests cover a band
 * without a port, one whose port is destroyed first, and one moved between ports.
 */
#include "cmn/tools/DragRect.h"

#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Counts the XOR outlines drawn, the pen they were drawn with and the bracket depth.
class XorCountingPort : public model::DrawPort {
public:
    void Message(int) override {}
    bool SelectPen(int style, int width, COLORREF colour) override
    {
        penStyle = style;
        penWidth = width;
        penColour = colour;
        return true;
    }
    // Hands back the mode it replaces, as the caller needs it to restore the port; the first test
    // expects 2 again once the band is gone.
    int SetBkMode(int mode) override
    {
        const int previous = bkMode;
        bkMode = mode;
        return previous;
    }
    // The checks run on every outline of every test: drawing the same shape twice only cancels out
    // under the XOR pen.
    void Polyline(const GenPoint* points, int count, bool closed) override
    {
        EXPECT_EQ(rop, kRopXorPen);
        EXPECT_EQ(bkMode, 1);
        EXPECT_TRUE(closed);
        outlines.emplace_back(points, points + count);
    }

    std::vector<std::vector<GenPoint>> outlines;
    int penStyle = -1;
    int penWidth = -1;
    COLORREF penColour = 0;
    int bkMode = 2;
};

TEST(DragRectTest, ShowsAtOnceAndEveryDrawIsTakenBackByTheNext)
{
    XorCountingPort port;
    {
        DragRect band(&port, 10, 10, 0xFFFFFF, DragRect::kDotted);
        ASSERT_EQ(port.outlines.size(), 1u);
        EXPECT_EQ(port.penStyle, DragRect::kDotted);
        EXPECT_EQ(port.penWidth, 1);
        EXPECT_EQ(port.penColour, 0xFFFFFFu);
        // A new band has no extent yet, so all four corners fall on the anchor.
        EXPECT_EQ(port.outlines[0], std::vector<GenPoint>(4, GenPoint(10, 10)));

        band.Show();
        EXPECT_EQ(port.outlines.size(), 1u) << "a shown outline is not drawn again";
        band.Hide();
        band.Hide();
        EXPECT_EQ(port.outlines.size(), 2u) << "a hidden outline is not drawn again";
        band.Show();
        EXPECT_EQ(port.outlines.size(), 3u);
    }
    // One outline each from the constructor, Hide, Show and the destructor.
    EXPECT_EQ(port.outlines.size(), 4u) << "the destructor takes the shown outline off";
    EXPECT_EQ(port.rop, model::DrawPort::kRopCopyPen);
    EXPECT_EQ(port.bkMode, 2);
    EXPECT_FALSE(port.IsDrawing());
}

TEST(DragRectTest, StretchRedrawsTheOldOutlineThenTheNew)
{
    XorCountingPort port;
    DragRect band(&port, 10, 10, 0xFFFFFF, DragRect::kDotted);
    // No active view: reported, but the outline follows all the same.
    EXPECT_ASSERTS(1, EXPECT_FALSE(band.StretchTo(-5, 40)));
    // Three outlines: the constructor's, the same one again to erase it, and the stretched one.
    ASSERT_EQ(port.outlines.size(), 3u);
    EXPECT_EQ(port.outlines[1], port.outlines[0]) << "the old outline is erased by drawing it again";
    // The box is kept in order whichever way the drag goes: anchor (10,10) and corner (-5,40) give
    // x from -5 to 10 and y from 10 to 40.
    EXPECT_EQ(band.GetBox(), GenRect(-5, 10, 10, 40));
    GenPoint corner;
    band.GetDraggedCorner(&corner);
    EXPECT_EQ(corner, GenPoint(-5, 40));
}

TEST(DragRectTest, StretchOfAHiddenOutlineChangesNothing)
{
    XorCountingPort port;
    DragRect band(&port, 10, 10, 0xFFFFFF, DragRect::kDotted);
    EXPECT_ASSERTS(1, band.StretchTo(30, 30));
    band.Hide();
    const std::size_t drawn = port.outlines.size();
    // Here no assertion is expected, unlike the stretch of the shown band above, and the corner
    // stays at (30,30).
    EXPECT_FALSE(band.StretchTo(50, -50));
    EXPECT_EQ(port.outlines.size(), drawn);
    GenPoint corner;
    band.GetDraggedCorner(&corner);
    EXPECT_EQ(corner, GenPoint(30, 30));
}

TEST(DragRectTest, DraggedCornerOfADegenerateBoxIsTheAnchor)
{
    XorCountingPort port;
    DragRect band(&port, 7, -3, 0, 0);
    // Starts at a value the band never has, so a corner left unwritten would show.
    GenPoint corner(99, 99);
    band.GetDraggedCorner(&corner);
    EXPECT_EQ(corner, GenPoint(7, -3));
}

TEST(DragRectTest, WithoutAPortNothingIsDrawnAndNothingFails)
{
    DragRect band(nullptr, 1, 2, 0, 0);
    EXPECT_TRUE(band.IsShown());
    band.Hide();
    EXPECT_FALSE(band.IsShown());
}

TEST(DragRectTest, AnOutlineOutlivingItsPortDrawsNothingMore)
{
    // The view closes while the band is out and the next view's port takes the place of
    // the old one: the band draws into neither.
    std::optional<XorCountingPort> port(std::in_place);
    DragRect band(&*port, 10, 10, 0, 0);
    ASSERT_EQ(port->outlines.size(), 1u);
    port.reset();
    // The optional builds the second port in the same storage, so its address equals the old one's
    // and a comparison of pointers could not tell them apart.
    port.emplace();
    band.Hide();
    EXPECT_FALSE(band.IsShown());
    band.Show();
    band.Hide();
    EXPECT_TRUE(port->outlines.empty());
}

TEST(DragRectTest, AnOutlineMovedToAnotherPortComesOffTheOldOneAndDrawsOnTheNew)
{
    struct Case {
        bool shown;
        std::size_t drawnOnNew;
    };
    const Case kCases[] = {{true, 1}, {false, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.shown);
        XorCountingPort from;
        XorCountingPort to;
        DragRect band(&from, 10, 10, 0, 0);
        if (!c.shown)
            band.Hide();
        const std::size_t drawnOnOld = from.outlines.size();
        band.MoveToPort(&to);
        EXPECT_EQ(band.IsShown(), c.shown);
        EXPECT_EQ(from.outlines.size() % 2, 0u) << "nothing is left on the old port";
        // A shown band goes from one outline to two as the move erases it; a hidden one already
        // had two and gets no more.
        EXPECT_EQ(from.outlines.size(), c.shown ? drawnOnOld + 1 : drawnOnOld);
        EXPECT_EQ(to.outlines.size(), c.drawnOnNew);
        const std::size_t leftOnOld = from.outlines.size();
        band.Show();
        band.Hide();
        // Both cases reach two: the shown band drew once in the move and once in Hide, the hidden
        // one once in Show and once in Hide.
        EXPECT_EQ(to.outlines.size(), 2u) << "it draws on the new port from now on";
        EXPECT_EQ(from.outlines.size(), leftOnOld);
    }
}

TEST(DragRectTest, DefaultConstructionIsReported)
{
    EXPECT_ASSERTS(1, DragRect band);
}

}  // namespace
