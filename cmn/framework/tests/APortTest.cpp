/*
 * Exercises the drawing port from world coordinates down to the calls or pixels that reach a
 * device context. Most tests build a port on a recording context and compare its log of text
 * lines; the others draw on a small white image and read pixels back. Drawing happens between
 * BeginDraw and EndDraw, which borrow the context from a window that counts the loans, and pens
 * are selected inside that scope. Some tests set global state (the active port, the active cursor,
 * the display manager, the coordinate limit) and have to put it back for the tests that follow.
 */
#include "cmn/framework/APort.h"

#include "cmn/framework/DisplayMgr.h"
#include "cmn/model/geometry/AppEllipse.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/TextFont.h"
#include "cmn/model/objects/VaskoArc.h"
#include "platform/ImageDc.h"
#include "platform/RecordingDc.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::DcRect;

// Hands out one fixed context, which may be null, and counts requests and returns, so a test can
// tell whether nested scopes borrow it once or several times. It does not own the context.
class TestWindow : public PortWindow {
public:
    explicit TestWindow(platform::Dc* context) : dc(context) {}
    platform::Dc* GetDc() override
    {
        ++gets;
        return dc;
    }
    bool ReleaseDc(platform::Dc*) override
    {
        ++releases;
        return true;
    }

    platform::Dc* dc;
    int gets = 0;
    int releases = 0;
};

// A port on a recording context whose device and world are both 100 x 100 by default, so
// world (x, y) is device (x, 100 - y).
struct RecordedPort {
    // The rectangles are taken by value because the setters want addresses. The port may end up
    // with a larger world window than the one passed here, since the mapping keeps one scale for
    // both axes.
    explicit RecordedPort(DcRect device = {0, 0, 100, 100}, GenRect world = GenRect(0, 0, 100, 100))
    {
        port.SetMappingValid(true);
        port.SetDeviceRect(&device);
        port.SetWorldWindow(&world, false);
    }
    // Returns the logged calls that begin with the prefix, in the order they were made. It is a
    // plain text match at position 0, so "MoveTo 0 50" would also find a line "MoveTo 0 500", and
    // "Rectangle" does not find "RoundRect".
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : dc.Log()) {
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        }
        return found;
    }

    // Declaration order matters: the window takes the address of the context and the port that of
    // the window, so each must be constructed before its user and destroyed after it.
    platform::RecordingDc dc{100, 100};
    TestWindow window{&dc};
    APort port{&window, 0};
};

// The same on an image, white.
struct ImagePort {
    // Device and world are both 64 x 64, so the scale is 1 and world (x, y) is pixel (x, 64 - y).
    ImagePort()
    {
        const DcRect device{0, 0, 64, 64};
        const GenRect world(0, 0, 64, 64);
        port.SetDeviceRect(&device);
        port.SetWorldWindow(&world, false);
        port.SetMappingValid(true);
    }
    // Counts the pixels of column x that are no longer white. For a horizontal line crossing that
    // column this is its thickness in pixels.
    int RowsInked(int x) const
    {
        int rows = 0;
        for (int y = 0; y < 64; ++y)
            rows += dc.GetPixel(x, y) != 0xFFFFFF;
        return rows;
    }

    platform::ImageDc dc{64, 64};
    TestWindow window{&dc};
    APort port{&window, 0};
};

TEST(APort, WorldToDeviceRoundsHalfAwayAndFlipsY)
{
    // The scales would be 100 / 1000 = 0.1 along x and 50 / 1000 = 0.05 along y. At 0.05 the 100
    // device columns cover 100 / 0.05 = 2000 units, and one pixel covers 1 / 0.05 = 20.
    RecordedPort fixture(DcRect{0, 0, 100, 50}, GenRect(0, 0, 1000, 1000));
    APort& port = fixture.port;
    // The smaller scale wins and the world grows along x, which has room to spare.
    EXPECT_DOUBLE_EQ(port.GetScaleX(), 0.05);
    EXPECT_DOUBLE_EQ(port.GetScaleY(), 0.05);
    EXPECT_EQ(port.GetWorldWindow(), GenRect(0, 0, 2000, 1000));
    EXPECT_EQ(port.GetPixelSize(), 20);

    struct Case {
        GenPoint world;
        GenPoint device;
    };
    const Case kCases[] = {
        {{0, 0}, {0, 50}},
        {{1000, 500}, {50, 25}},
        {{10, 10}, {1, 50}},  // 0.5 -> 1 and 49.5 -> 50
        {{-10, -10}, {-1, 51}},  // -0.5 -> -1 and 50.5 -> 51
        {{2000, 1000}, {100, 0}},
    };
    for (const Case& c : kCases) {
        GenPoint p = c.world;
        ASSERT_TRUE(port.WorldToDevice(&p));
        EXPECT_EQ(p, c.device) << c.world.x << ", " << c.world.y;
        ASSERT_TRUE(port.DeviceToWorld(&p));
        // Half a pixel is 10 units here, which is the most a round trip may lose: x 10 goes to
        // column 1 and comes back as 20.
        EXPECT_NEAR(p.x, c.world.x, 10);
        EXPECT_NEAR(p.y, c.world.y, 10);
    }
    GenPoint exact(50, 25);
    ASSERT_TRUE(port.DeviceToWorld(&exact));
    EXPECT_EQ(exact, GenPoint(1000, 500));

    platform::DcRect device;
    const GenRect world(0, 0, 1000, 500);
    ASSERT_TRUE(port.WorldRectToDevice(&world, &device));
    // The corners map to columns 0 and 50 and rows 25 and 50. Right and bottom come out one
    // higher, as the first column and row past the rectangle.
    EXPECT_EQ(device, (DcRect{0, 25, 51, 51}));

    // A far zoom holds device coordinates to the int range.
    RecordedPort zoomed(DcRect{0, 0, 100, 100}, GenRect(0, 0, 1, 1));
    // The scale is 100, so x would be 2e11. Because y is flipped, the large negative y also
    // becomes a large positive row, and both end at the upper limit.
    GenPoint far(2000000000, -2000000000);
    ASSERT_TRUE(zoomed.port.WorldToDevice(&far));
    EXPECT_EQ(far, GenPoint(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));

    // Without a usable mapping nothing converts.
    port.SetMappingValid(false);
    GenPoint p(5, 5);
    // A refused conversion returns false and leaves its argument as it was, so the point and the
    // length below must keep their values.
    EXPECT_FALSE(port.WorldToDevice(&p));
    EXPECT_EQ(p, GenPoint(5, 5));
    int length = 100;
    EXPECT_FALSE(port.ScaleLengthToDevice(&length));
    EXPECT_EQ(length, 100);
}

TEST(APort, IntegralZoomPanAndDegenerateRectangles)
{
    RecordedPort fixture(DcRect{0, 0, 100, 50}, GenRect(0, 0, 1000, 1000));
    APort& port = fixture.port;

    // Integral: the window grows to whole multiples of the device size before the remap,
    // so one pixel covers a whole number of units.
    const GenRect zoom(0, 0, 1001, 1001);
    port.SetWorldWindow(&zoom, true);
    EXPECT_DOUBLE_EQ(port.GetScaleX(), 50.0 / 1050);
    EXPECT_EQ(port.GetWorldWindow(), GenRect(0, 0, 2100, 1050));
    EXPECT_EQ(port.GetPixelSize(), 21);

    // The same size elsewhere is a pan: no remap, but the pens are gone.
    ASSERT_TRUE(port.BeginDraw());
    ASSERT_TRUE(port.SelectPen(0, 1, 0xFF));
    // 2600 - 500 = 2100 and 1350 - 300 = 1050, the size of the current window, so the scale must
    // stay exactly as it was. Code that pans inside a scope has to select its pen again.
    const GenRect pan(500, 300, 2600, 1350);
    port.SetWorldWindow(&pan, false);
    EXPECT_EQ(port.GetWorldWindow(), pan);
    EXPECT_DOUBLE_EQ(port.GetScaleX(), 50.0 / 1050);
    EXPECT_EQ(port.GetCurrentPen(), -1);
    EXPECT_FALSE(port.GetPenEntry(0).created);
    port.EndDraw();

    // A rectangle without extent is widened by one unit on both axes. The scale is a quotient of
    // device and world sizes, so neither size may be zero.
    const DcRect flat{10, 20, 10, 20};
    port.SetDeviceRect(&flat);
    EXPECT_EQ(port.GetDeviceRect(), (DcRect{10, 20, 11, 21}));
    const GenRect point(7, 7, 7, 7);
    port.SetWorldWindow(&point, false);
    EXPECT_EQ(port.GetWorldWindow(), GenRect(7, 7, 8, 8));
}

TEST(APort, NestedScopesAcquireTheContextOnce)
{
    RecordedPort fixture;
    APort& port = fixture.port;
    EXPECT_TRUE(port.BeginDraw());
    // Only the outermost scope borrows the context. The inner one just raises the depth, and the
    // context goes back when the depth returns to 0.
    EXPECT_TRUE(port.BeginDraw());
    EXPECT_EQ(fixture.window.gets, 1);
    EXPECT_EQ(port.GetDrawDepth(), 2);
    port.EndDraw();
    EXPECT_TRUE(port.HasDeviceContext());
    EXPECT_EQ(fixture.window.releases, 0);
    port.EndDraw();
    EXPECT_FALSE(port.IsDrawing());
    EXPECT_FALSE(port.HasDeviceContext());
    EXPECT_EQ(fixture.window.releases, 1);

    // An EndDraw without its BeginDraw is reported once, and it must neither push the depth below
    // 0 nor return the context a second time.
    EXPECT_ASSERTS(1, port.EndDraw());
    EXPECT_EQ(port.GetDrawDepth(), 0);
    EXPECT_EQ(fixture.window.releases, 1);

    // The stock pen and brush go in at the start and the context's own come back.
    const std::vector<std::string> pens = fixture.Lines("SelectPen");
    // Two selections for two nested scopes: the inner pair of calls leaves the pens alone.
    ASSERT_EQ(pens.size(), 2u);
    EXPECT_EQ(pens[0], "SelectPen 0 1 0xffffff");
    EXPECT_EQ(pens[1], "SelectPen 0 1 0x000000");

    // A window without a context refuses the scope.
    TestWindow empty(nullptr);
    APort lonely(&empty, 0);
    EXPECT_FALSE(lonely.BeginDraw());
    EXPECT_FALSE(lonely.IsDrawing());
}

TEST(APort, TheEleventhPenReplacesTheLeastUsedUnselectedOne)
{
    RecordedPort fixture;
    APort& port = fixture.port;
    ASSERT_TRUE(port.BeginDraw());
    // The first round fills slots 0 to 8 with a use count of 1 each. The second finds all nine
    // again and raises their counts to 2, so no slot is added.
    for (COLORREF colour = 0; colour < 9; ++colour)
        ASSERT_TRUE(port.SelectPen(0, 1, colour));
    for (COLORREF colour = 0; colour < 9; ++colour)
        ASSERT_TRUE(port.SelectPen(0, 1, colour));
    // The tenth pen is the least used of all, but it is the selected one.
    ASSERT_TRUE(port.SelectPen(0, 1, 9));
    EXPECT_EQ(port.GetCurrentPen(), 9);
    EXPECT_EQ(port.GetPenEntry(9).useCount, 1u);
    EXPECT_EQ(port.GetPenEntry(0).useCount, 2u);

    // The cache is full and slot 9, with a count of 1, is excluded because its pen is selected in
    // the context. Slots 0 to 8 tie at 2 and the lowest is taken. The new pen starts again at a
    // count of 1 instead of inheriting the old one.
    ASSERT_TRUE(port.SelectPen(2, 5, 0xABCDEF));
    EXPECT_EQ(port.GetCurrentPen(), 0);
    EXPECT_EQ(port.GetPenEntry(0).colour, 0xABCDEFu);
    EXPECT_EQ(port.GetPenEntry(0).style, 2);
    EXPECT_EQ(port.GetPenEntry(0).useCount, 1u);
    EXPECT_EQ(port.GetPenEntry(9).colour, 9u);
    // The other slots must keep their pens: one request replaces one entry.
    for (int i = 1; i < APort::kCacheSize; ++i)
        EXPECT_EQ(port.GetPenEntry(i).colour, static_cast<COLORREF>(i)) << i;

    // Asking again for the selected pen only counts.
    fixture.dc.ClearLog();
    ASSERT_TRUE(port.SelectPen(2, 5, 0xABCDEF));
    EXPECT_EQ(port.GetPenEntry(0).useCount, 2u);
    EXPECT_TRUE(fixture.dc.Log().empty());
    int style = 0;
    int width = 0;
    COLORREF colour = 0;
    ASSERT_TRUE(port.GetPen(&style, &width, &colour));
    EXPECT_EQ(style, 2);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(colour, 0xABCDEFu);
    port.EndDraw();

    // Pens live inside a scope only.
    EXPECT_FALSE(port.GetPen(&style, &width, &colour));
    // The inner check sits inside the assertion capture, so both the report and the false result
    // are tested.
    EXPECT_ASSERTS(1, EXPECT_FALSE(port.SelectPen(0, 1, 1)));
}

TEST(APort, BrushesAreCachedByColourAndHatch)
{
    RecordedPort fixture;
    APort& port = fixture.port;
    ASSERT_TRUE(port.BeginDraw());
    // Solid, hatched, solid in one colour: the third call finds the brush in slot 0 again, which
    // brings its count to 2, while the hatched brush gets slot 1. The pens are split the same way,
    // with the dotted one in slot 1.
    ASSERT_TRUE(port.UsePen(0xFF, false));
    ASSERT_TRUE(port.UsePen(0xFF, true));
    ASSERT_TRUE(port.UsePen(0xFF, false));
    EXPECT_EQ(port.GetCurrentBrush(), 0);
    EXPECT_EQ(port.GetBrushEntry(0).useCount, 2u);
    EXPECT_FALSE(port.IsDottedPen(0));
    EXPECT_TRUE(port.IsDottedPen(1));
    EXPECT_EQ(fixture.Lines("SelectBrush 2 0x0000ff").size(), 1u);

    // A hatched fill takes the hatched brush of its colour on a transparent background.
    fixture.dc.ClearLog();
    const GenRect box(10, 10, 30, 30);
    port.FillRectHatched(&box, 0xFF);
    EXPECT_EQ(port.GetCurrentBrush(), 1);
    // One use comes from UsePen above and one from this fill. The background mode is set for the
    // hatch and then put back, hence the two SetBkMode lines.
    EXPECT_EQ(port.GetBrushEntry(1).useCount, 2u);
    EXPECT_EQ(fixture.Lines("SetBkMode"), (std::vector<std::string>{"SetBkMode 1", "SetBkMode 2"}));
    EXPECT_EQ(fixture.Lines("Rectangle"), std::vector<std::string>{"Rectangle 10 70 30 90"});
    port.EndDraw();

    // Ports of kind 3 have no hatched fills.
    RecordedPort other;
    // This second port draws through the same window, so its calls land in the log of the
    // fixture's context. The log is cleared after BeginDraw because opening a scope selects a pen
    // and a brush.
    APort noHatch(&other.window, 3);
    noHatch.SetMappingValid(true);
    ASSERT_TRUE(noHatch.BeginDraw());
    other.dc.ClearLog();
    noHatch.FillRectHatched(&box, 0xFF);
    EXPECT_TRUE(other.dc.Log().empty());
    noHatch.EndDraw();
}

TEST(APort, ExactWidthSegmentsAreRectanglesOfTheirWidth)
{
    struct Case {
        int width;
        std::vector<std::string> rectangles;
    };
    // The line runs along device row 5. Width 2 is rows 4 and 5, as the bottom edge 6 is left out.
    // Width 3 is rows 4 to 6, where the second rectangle covers row 5, which the outline of the
    // first leaves open. Width 4 is rows 3 to 6, with the second rectangle on rows 4 and 5. Width
    // 5 takes the ordinary line call.
    const Case kCases[] = {
        {2, {"Rectangle 2 4 10 6"}},
        {3, {"Rectangle 2 4 10 7", "Rectangle 2 5 10 7"}},
        {4, {"Rectangle 2 3 10 7", "Rectangle 2 4 10 6"}},
        {5, {}},
    };
    for (const Case& c : kCases) {
        RecordedPort fixture;
        APort& port = fixture.port;
        ASSERT_TRUE(port.BeginDraw());
        port.SelectPen(0, c.width, 0xFF);
        port.MoveTo(2, 95);
        port.LineTo(10, 95);
        EXPECT_EQ(fixture.Lines("Rectangle"), c.rectangles) << c.width;
        EXPECT_EQ(fixture.Lines("LineTo").size(), c.rectangles.empty() ? 1u : 0u) << c.width;
        // The pen of the segment is selected again afterwards.
        int width = 0;
        // Null is accepted for the values that are not wanted.
        port.GetPen(nullptr, &width, nullptr);
        EXPECT_EQ(width, c.width);
        port.EndDraw();
    }

    // On an image each width fills exactly its rows, across and along.
    for (int w = 2; w <= 4; ++w) {
        ImagePort image;
        ASSERT_TRUE(image.port.BeginDraw());
        image.port.SelectPen(0, w, 0);
        image.port.MoveTo(10, 40);
        image.port.LineTo(10, 10);
        image.port.MoveTo(30, 40);
        image.port.LineTo(50, 40);
        image.port.EndDraw();
        int columns = 0;
        for (int x = 0; x < 20; ++x)
            columns += image.RowsInked(x) > 0;
        EXPECT_EQ(columns, w) << w;
        EXPECT_EQ(image.RowsInked(40), w) << w;
    }
}

TEST(APort, WidePolylinesOfTwoToFivePixelsAreParallelLines)
{
    RecordedPort fixture;
    APort& port = fixture.port;
    ASSERT_TRUE(port.BeginDraw());
    // Width 5 becomes five lines one pixel apart, with offsets -2 to 2 around column 20. World y
    // 90 and 50 are device rows 10 and 50.
    port.DrawWidePolyline(GenPoint(20, 90), GenPoint(20, 50), 5, 0xFF, 0);
    const std::vector<std::string> expected = {"LineTo 18 50", "LineTo 19 50", "LineTo 20 50", "LineTo 21 50",
                                               "LineTo 22 50"};
    EXPECT_EQ(fixture.Lines("LineTo"), expected);
    EXPECT_EQ(fixture.Lines("MoveTo")[0], "MoveTo 18 10");

    // Dashed lines are one pixel wide and drawn on a transparent background.
    fixture.dc.ClearLog();
    port.DrawWidePolyline(GenPoint(0, 0), GenPoint(30, 40), 5, 0xFF, 1);
    // The requested width of 5 is dropped: the pen that reaches the context has width 1.
    EXPECT_EQ(fixture.Lines("SelectPen")[0], "SelectPen 1 1 0x0000ff");
    EXPECT_EQ(fixture.Lines("SetBkMode"), (std::vector<std::string>{"SetBkMode 1", "SetBkMode 2"}));
    port.EndDraw();
}

TEST(APort, SegmentsToTheSamePixelAndShortPolylines)
{
    RecordedPort fixture;
    APort& port = fixture.port;
    ASSERT_TRUE(port.BeginDraw());
    port.SelectPen(0, 1, 0x00FF00);
    port.MoveTo(5, 5);
    // A line to its own pixel has no length to draw, so it is set as a single pixel in the pen's
    // colour instead of going out as a LineTo.
    port.LineTo(5, 5);
    EXPECT_EQ(fixture.Lines("SetPixel"), std::vector<std::string>{"SetPixel 5 95 0x00ff00"});
    EXPECT_TRUE(fixture.Lines("LineTo").empty());

    // Two points make one segment; three closed make three.
    const GenPoint two[] = {{0, 0}, {10, 0}};
    // Closing a path of two points would draw the same segment backwards, so the closed flag adds
    // nothing here. With three points it adds the last line, back to device (0, 100).
    port.Polyline(two, 2, true);
    EXPECT_EQ(fixture.Lines("LineTo").size(), 1u);
    fixture.dc.ClearLog();
    const GenPoint three[] = {{0, 0}, {10, 0}, {10, 10}};
    port.Polyline(three, 3, true);
    EXPECT_EQ(fixture.Lines("LineTo"), (std::vector<std::string>{"LineTo 10 100", "LineTo 10 90", "LineTo 0 100"}));
    port.EndDraw();
}

TEST(APort, ArcsByRadiusAndVisibility)
{
    RecordedPort fixture;
    APort& port = fixture.port;
    // The active port is a global pointer to an object on this test's stack, so it has to be
    // cleared again before the test returns.
    testsupport::SetActivePort(&port);
    ASSERT_TRUE(port.BeginDraw());
    port.SelectPen(0, 1, 0xFF);

    // A device radius of 1 is the centre pixel.
    port.Arc(GenPoint(40, 40), 1, 0, 900);
    EXPECT_EQ(fixture.Lines("SetPixel"), std::vector<std::string>{"SetPixel 40 60 0x0000ff"});

    // Equal angles: one call for the whole circle, from and to the same point.
    port.Arc(GenPoint(50, 50), 10, 0, 0);
    EXPECT_EQ(fixture.Lines("Arc"), std::vector<std::string>{"Arc 40 40 61 61 60 50 60 50"});

    // Centre outside on the left: the two right quadrants only, each split at its middle.
    fixture.dc.ClearLog();
    // The circle spans x from -25 to 15. Each visible quadrant is split at 45 degrees, where the
    // offset is 20 * 0.707 = 14, which gives the points (9, 36) above and (9, 64) below the
    // centre.
    port.Arc(GenPoint(-5, 50), 20, 0, 0);
    const std::vector<std::string> quadrants = {
        "Arc -25 30 16 71 15 50 9 36",
        "Arc -25 30 16 71 9 36 -5 30",
        "Arc -25 30 16 71 -5 71 9 64",
        "Arc -25 30 16 71 9 64 15 50",
    };
    EXPECT_EQ(fixture.Lines("Arc"), quadrants);

    // A quarter from 0 to 900 ends at the end point, without a middle split past it.
    fixture.dc.ClearLog();
    // Angles are in tenths of a degree, so this is the upper right quadrant alone: the first two
    // of the four pieces above.
    port.Arc(GenPoint(-5, 50), 20, 0, 900);
    EXPECT_EQ(fixture.Lines("Arc"),
              (std::vector<std::string>{"Arc -25 30 16 71 15 50 9 36", "Arc -25 30 16 71 9 36 -5 30"}));

    // Wholly outside: nothing.
    fixture.dc.ClearLog();
    // Its rightmost point is at x = -50 + 20 = -30, left of the device.
    port.Arc(GenPoint(-50, 50), 20, 0, 0);
    EXPECT_TRUE(fixture.Lines("Arc").empty());
    port.EndDraw();
    testsupport::SetActivePort(nullptr);
}

TEST(APort, EllipseLinesHaveASegmentPerTenMil)
{
    RecordedPort fixture(DcRect{0, 0, 100, 100}, GenRect(0, 0, 100000, 100000));
    APort& port = fixture.port;
    ASSERT_TRUE(port.BeginDraw());
    port.SelectPen(0, 1, 0xFF);
    // Radius 1 mil: n = 1, so two line ends both at the start point: two dots.
    const AppEllipse small(GenPoint(50000, 50000), 2540, 2540);
    // The loop makes n + 1 line ends, including the start point. With n = 1 both fall on the same
    // pixel, and a line to its own pixel is drawn as a dot.
    port.DrawEllipseLines(&small);
    EXPECT_EQ(fixture.Lines("SetPixel").size(), 2u);
    EXPECT_TRUE(fixture.Lines("LineTo").empty());

    // Radius 0 is a dot; a radius too small for one segment still draws (no division by 0).
    fixture.dc.ClearLog();
    const AppEllipse none(GenPoint(50000, 50000), 0, 100);
    port.DrawEllipseLines(&none);
    EXPECT_EQ(fixture.Lines("SetPixel").size(), 1u);
    const AppEllipse tiny(GenPoint(50000, 50000), 100, 100);
    // Nothing is compared here: the call has to come back without dividing by a segment count of
    // 0.
    port.DrawEllipseLines(&tiny);

    // Radius 100 mil: n = 63 segments.
    fixture.dc.ClearLog();
    const AppEllipse large(GenPoint(50000, 50000), 254000, 254000);
    port.DrawEllipseLines(&large);
    // The circumference is 2 * 3.1416 * 100 = 628 mil, which gives 63 segments of about 10 mil and
    // so 64 line ends. Dots are added to the lines because an end on the current pixel becomes a
    // SetPixel.
    EXPECT_EQ(fixture.Lines("LineTo").size() + fixture.Lines("SetPixel").size(), 64u);
    port.EndDraw();
}

TEST(APort, ScanLineFillStartsEachEllipseAfresh)
{
    // A static switch shared by all ports. It is off here to force the row-by-row fill and is
    // turned on again at the end, since the other tests rely on unlimited coordinates.
    APort::coordinatesUnlimited = false;
    RecordedPort fixture;
    APort& port = fixture.port;
    ASSERT_TRUE(port.BeginDraw());
    port.SelectPen(0, 1, 0xFF);
    // Too wide for 16-bit coordinates, so filled row by row, each row once and whole. The
    // first ellipse's middle row is device row 50; the second's top row is row 50 as well.
    const AppEllipse first(GenPoint(50, 50), 40000, 3);
    const AppEllipse second(GenPoint(50, 47), 40000, 3);
    port.FillEllipse(&first);
    // Without this the check after the second fill would prove little: row 50 must really have
    // been filled by the first ellipse, so that a row remembered from it could make the second one
    // skip its top row.
    EXPECT_FALSE(fixture.Lines("MoveTo 0 50").empty());
    fixture.dc.ClearLog();
    port.FillEllipse(&second);
    EXPECT_EQ(fixture.Lines("MoveTo 0 50").size(), 1u);
    EXPECT_EQ(fixture.Lines("MoveTo 0 56").size(), 1u);
    // The centre is at device row 53 and the radius is 3, so the rows are 50 to 56, seven in all.
    // They start at x 0, the device edge, not at the far left end of the ellipse.
    EXPECT_EQ(fixture.Lines("MoveTo").size(), 7u);
    EXPECT_TRUE(fixture.Lines("Ellipse").empty());

    // Far larger than the device: its visible rows only, whole.
    fixture.dc.ClearLog();
    const AppEllipse huge(GenPoint(50, 50), 400000000, 400000000);
    port.FillEllipse(&huge);
    // One MoveTo for each of the 100 device rows, whatever the height of the ellipse; row 99 is
    // the last.
    EXPECT_EQ(fixture.Lines("MoveTo").size(), 100u);
    EXPECT_EQ(fixture.Lines("LineTo 100 99").size(), 1u);
    port.EndDraw();
    APort::coordinatesUnlimited = true;
}

TEST(APort, ShapesGoToTheContextWithTheirBoxes)
{
    RecordedPort fixture;
    APort& port = fixture.port;
    ASSERT_TRUE(port.BeginDraw());
    port.SelectPen(0, 1, 0xFF);
    const GenRect box(10, 20, 40, 60);
    port.DrawRect(&box);
    port.FillRoundRect(&box, 4);
    const AppEllipse ellipse(GenPoint(50, 50), 10, 5);
    port.DrawEllipse(&ellipse);
    // World y 20 to 60 becomes rows 100 - 60 = 40 to 100 - 20 = 80. The ellipse has its centre at
    // (50, 50) and radii 10 and 5, so its box is 40 to 60 by 45 to 55.
    const std::vector<std::string> shapes = {"Rectangle 10 40 40 80", "RoundRect 10 40 40 80 15 15",
                                             "Ellipse 40 45 60 55"};
    std::vector<std::string> drawn;
    for (const std::string& line : fixture.dc.Log()) {
        if (line.rfind("Rectangle", 0) == 0 || line.rfind("RoundRect", 0) == 0 || line.rfind("Ellipse", 0) == 0)
            drawn.push_back(line);
    }
    EXPECT_EQ(drawn, shapes);
    // Outlines draw without a brush and put the port's brush back.
    EXPECT_EQ(fixture.Lines("SelectBrush 1").size(), 2u);

    // Two pixels wide and high is a dot, except exactly two by two.
    fixture.dc.ClearLog();
    const GenRect dot(10, 10, 12, 11);
    port.FillRect(&dot);
    EXPECT_EQ(fixture.Lines("SetPixel"), std::vector<std::string>{"SetPixel 10 90 0x0000ff"});
    const GenRect twoByTwo(10, 10, 12, 12);
    port.FillRect(&twoByTwo);
    // Rows 100 - 12 = 88 to 100 - 10 = 90: two by two pixels still go out as a rectangle.
    EXPECT_EQ(fixture.Lines("Rectangle"), std::vector<std::string>{"Rectangle 10 88 12 90"});

    fixture.dc.ClearLog();
    AppPoly triangle;
    const GenPoint points[] = {{10, 10}, {50, 10}, {10, 50}};
    for (const GenPoint& p : points)
        triangle.AddPoint(&p);
    port.FillPolygon(&triangle);
    EXPECT_EQ(fixture.Lines("Polygon"), std::vector<std::string>{"Polygon 10 90 50 90 10 50"});
    port.EndDraw();
}

TEST(APort, XorDrawingTwiceRestoresTheImage)
{
    ImagePort image;
    QImage& pixels = image.dc.Image();
    // A gradient gives neighbouring pixels different colours, so a pixel that is restored wrongly
    // or from the wrong place shows up in the comparison.
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x)
            pixels.setPixel(x, y, qRgb(x * 3, y * 3, 90));
    }
    const QImage before = pixels.copy();
    APort& port = image.port;
    testsupport::SetActivePort(&port);
    ASSERT_TRUE(port.BeginDraw());
    port.SetROP2(platform::kRopXorPen);
    EXPECT_EQ(port.rop, platform::kRopXorPen);
    // One pass covers a closed polyline, a free arc and one cut by the left edge, parallel lines,
    // a wide segment and an exact-width line. A pixel that one pass inks k times is inked 2k times
    // after two, an even number, so XOR brings it back even where figures overlap. The pass
    // selects its own pens so that both runs are identical.
    auto draw = [&] {
        port.SelectPen(0, 1, 0xFFFFFF);
        const GenPoint path[] = {{3, 3}, {60, 3}, {60, 50}, {20, 30}};
        port.Polyline(path, 4, true);
        port.Arc(GenPoint(32, 32), 20, 450, 3150);
        port.Arc(GenPoint(-2, 32), 20, 0, 0);
        port.DrawWidePolyline(GenPoint(5, 10), GenPoint(5, 60), 3, 0x00FF00, 0);
        port.DrawWideSegment(GenPoint(10, 10), GenPoint(50, 40), 9, 0xFF0000, 0);
        port.SelectPen(0, 3, 0x0000FF);
        port.MoveTo(10, 55);
        port.LineTo(58, 55);
    };
    draw();
    // Guards against a pass that draws nothing, which would also leave the image unchanged.
    EXPECT_NE(pixels, before);
    draw();
    EXPECT_EQ(pixels, before);
    port.EndDraw();
    testsupport::SetActivePort(nullptr);
}

TEST(APort, DotsFollowTheRasterOperation)
{
    // Every figure that shrinks to a dot: a tiny circle, a line to its own pixel, a
    // dot-sized rectangle, a tiny filled ellipse.
    const auto dots = [](APort& port) {
        port.SelectPen(0, 1, 0xFFFFFF);
        port.Arc(GenPoint(10, 10), 1, 0, 0);
        port.MoveTo(20, 20);
        port.LineTo(20, 20);
        const GenRect small(30, 30, 31, 31);
        port.DrawRect(&small);
        const AppEllipse tiny(GenPoint(40, 40), 1, 1);
        port.FillEllipse(&tiny);
    };
    ImagePort image;
    QImage& pixels = image.dc.Image();
    pixels.fill(qRgb(0x12, 0x34, 0x56));
    const QImage before = pixels.copy();
    APort& port = image.port;
    testsupport::SetActivePort(&port);
    ASSERT_TRUE(port.BeginDraw());
    port.SetROP2(platform::kRopXorPen);
    dots(port);
    // Each dot is the one pixel, inverted, and the current position stays where it was.
    for (const auto& [x, y] : {std::pair{10, 54}, std::pair{20, 44}, std::pair{30, 34}, std::pair{40, 24}})
        EXPECT_EQ(image.dc.GetPixel(x, y), 0xA9CBEDu) << x << "," << y;
    EXPECT_EQ(image.dc.GetPixel(11, 54), 0x563412u);
    EXPECT_EQ(image.dc.GetPixel(21, 44), 0x563412u);
    // This is where the MoveTo of the second figure left the position. The rectangle and ellipse
    // dots drawn after it have not moved it.
    EXPECT_EQ(image.dc.CurrentPosition(), (platform::DcPoint{20, 44}));
    dots(port);
    EXPECT_EQ(pixels, before);

    // Copying sets the pixel outright, as before.
    port.SetROP2(platform::kRopCopyPen);
    dots(port);
    // A second pass with copying must leave the pixels white, where XOR would have cancelled the
    // first.
    dots(port);
    EXPECT_EQ(image.dc.GetPixel(20, 44), 0xFFFFFFu);
    port.EndDraw();
    testsupport::SetActivePort(nullptr);
}

TEST(APort, OffscreenPaintCopiesOnlyThePaintRectangle)
{
    ImagePort image;
    APort& port = image.port;
    // The port draws on the context passed in instead of borrowing one from its window, which is
    // why the window's request count stays 0. The BeginDraw below is then a nested scope.
    port.BeginOffscreen(&image.dc);
    EXPECT_TRUE(port.IsDrawing());
    EXPECT_TRUE(port.BeginDraw());
    port.SelectPen(0, 1, 0);
    port.UsePen(0, false);
    const GenRect all(0, 0, 63, 63);
    port.FillRect(&all);
    port.EndDraw();
    // The fill covers nearly the whole image but only columns and rows 10 to 19 are copied. Right
    // and bottom are exclusive, so (19, 19) is black and (20, 20) is still white.
    port.EndOffscreen(&image.dc, DcRect{10, 10, 20, 20});
    EXPECT_FALSE(port.IsDrawing());
    EXPECT_EQ(image.dc.GetPixel(10, 10), 0u);
    EXPECT_EQ(image.dc.GetPixel(19, 19), 0u);
    EXPECT_EQ(image.dc.GetPixel(20, 20), 0xFFFFFFu);
    EXPECT_EQ(image.dc.GetPixel(9, 15), 0xFFFFFFu);
    EXPECT_EQ(image.window.gets, 0);
}

TEST(APort, EraseFillsWithTheBackgroundAndHidesTheCursor)
{
    class Cursor : public SoftwareCursor {
    public:
        bool ShowSoftwareCursor(bool show) override
        {
            shows.push_back(show);
            return true;
        }
        std::vector<bool> shows;
    } cursor;
    DisplayMgr display;
    display.SetEntry(DisplayMgr::kBackgroundEntry, 0x0000FF);
    DisplayMgr::SetInstance(&display);
    APort::activeCursor = &cursor;

    ImagePort image;
    ASSERT_TRUE(image.port.BeginDraw());
    const GenRect area(10, 10, 20, 20);
    image.port.EraseWorldRect(&area);
    image.port.EndDraw();
    // There is exactly one call, with false: neither the erase nor EndDraw shows the cursor again.
    EXPECT_EQ(cursor.shows, std::vector<bool>{false});
    EXPECT_EQ(image.dc.GetPixel(10, 44), 0x0000FFu);
    // World y 10 to 20 is rows 44 to 54. Erasing includes the right column and the bottom row,
    // unlike DrawRect, which leaves them out.
    EXPECT_EQ(image.dc.GetPixel(20, 54), 0x0000FFu);
    EXPECT_EQ(image.dc.GetPixel(21, 54), 0xFFFFFFu);

    // Both globals point at locals of this test and must be cleared before those are destroyed.
    APort::activeCursor = nullptr;
    DisplayMgr::SetInstance(nullptr);
}

TEST(APort, WorldShapesKeepTheDeviceRules)
{
    // World y grows upwards: the box from (2, 58) to (9, 63) is device (2, 1) to (9, 6),
    // its right column and bottom row left out and its outline inside.
    ImagePort image;
    ASSERT_TRUE(image.port.BeginDraw());
    image.port.SelectPen(0, 1, 0);
    const GenRect box(2, 58, 9, 63);
    image.port.DrawRect(&box);
    image.port.EndDraw();
    const char* const picture[] = {
        "..........",
        "..#######.",
        "..#.....#.",
        "..#.....#.",
        "..#.....#.",
        "..#######.",
        "..........",
    };
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The bounds are tested before the picture is indexed, because it covers only the top
            // left 7 rows and 10 columns. Everything outside it has to be white.
            const bool inked = y < 7 && x < 10 && picture[y][x] == '#';
            EXPECT_EQ(image.dc.GetPixel(x, y), inked ? 0u : 0xFFFFFFu) << x << ", " << y;
        }
    }
}

TEST(APort, TextGoesToTheFontWithThePenColourAndTheOrientation)
{
    // Stands in for a real font: it draws nothing and records the colour and orientation the port
    // worked out, which is all that the test compares.
    class Font : public model::TextFont {
    public:
        int GetHeight() const override { return 10; }
        int GetStrokeWidth() const override { return 1; }
        int GetLineGap() const override { return 0; }
        void SetLineGap(int) override {}
        bool MeasureText(const char*, GenPoint*) override { return false; }
        bool DrawText(model::DrawPort*, const char*, const GenRect*, COLORREF colour, int angle, bool mirror,
                      bool transparent) override
        {
            calls.push_back({colour, angle, mirror, transparent});
            return true;
        }
        struct Call {
            COLORREF colour;
            int angle;
            bool mirror;
            bool transparent;
        };
        std::vector<Call> calls;
    } font;

    RecordedPort fixture;
    APort& port = fixture.port;
    ASSERT_TRUE(port.BeginDraw());
    const GenRect box(10, 20, 40, 60);
    // Without a font: plain text at the box's upper-left corner.
    EXPECT_EQ(port.DrawText("plain", &box, 0, false, 1), 1);
    EXPECT_EQ(fixture.Lines("TextOut"), std::vector<std::string>{"TextOut 10 40 plain"});

    port.currentFont = &font;
    // The text takes its colour from the selected pen and none has been selected in this scope
    // yet, so the call is reported and returns 0 without reaching the font.
    EXPECT_ASSERTS(1, EXPECT_EQ(port.DrawText("x", &box, 0, false, 1), 0));
    port.SelectPen(0, 1, 0x123456);
    EXPECT_EQ(port.DrawText("x", &box, 900, false, 1), 1);
    port.mirrorX = true;
    EXPECT_EQ(port.DrawText("x", &box, 900, false, 0), 1);
    port.quarterTurn = true;
    EXPECT_EQ(port.DrawText("x", &box, 900, true, 0), 1);
    port.mirrorX = false;
    EXPECT_EQ(port.DrawText("x", &box, 3000, false, 0), 1);
    // Four calls, since neither the text drawn without a font nor the refused one came here.
    ASSERT_EQ(font.calls.size(), 4u);
    EXPECT_EQ(font.calls[0].colour, 0x123456u);
    EXPECT_TRUE(font.calls[0].transparent);
    EXPECT_EQ(font.calls[0].angle, 900);
    EXPECT_TRUE(font.calls[1].mirror);
    EXPECT_EQ(font.calls[1].angle, 900);
    // Mirrored and turned: the mirror flips back, and an upright mirror adds 2700.
    EXPECT_FALSE(font.calls[2].mirror);
    // 900 + 2700 = 3600, a full turn, which wraps to 0. The last call gives 3000 + 2700 = 5700,
    // which wraps to 2100.
    EXPECT_EQ(font.calls[2].angle, 0);
    EXPECT_EQ(font.calls[3].angle, 2100);
    port.quarterTurn = false;
    port.currentFont = nullptr;
    port.EndDraw();
}

TEST(APort, MappingCopiesAndResolutions)
{
    RecordedPort fixture(DcRect{0, 0, 100, 50}, GenRect(0, 0, 1000, 1000));
    platform::RecordingDc otherDc(10, 10, 144, 72);
    TestWindow otherWindow(&otherDc);
    APort other(&otherWindow, 0);
    // The second port was given no rectangles and no SetMappingValid call, so everything the
    // conversion below needs must come from this copy.
    fixture.port.CopyMappingTo(&other);
    EXPECT_EQ(other.GetWorldWindow(), fixture.port.GetWorldWindow());
    EXPECT_EQ(other.GetDeviceRect(), fixture.port.GetDeviceRect());
    EXPECT_EQ(other.GetPixelSize(), 20);
    GenPoint p(1000, 500);
    ASSERT_TRUE(other.WorldToDevice(&p));
    EXPECT_EQ(p, GenPoint(50, 25));

    int dpi = -1;
    // The resolution comes from the context, which is there only inside a scope. Outside, the call
    // fails and still overwrites the -1 with 0.
    EXPECT_FALSE(other.GetDpiX(&dpi));
    EXPECT_EQ(dpi, 0);
    ASSERT_TRUE(other.BeginDraw());
    EXPECT_TRUE(other.GetDpiX(&dpi));
    EXPECT_EQ(dpi, 144);
    EXPECT_TRUE(other.GetDpiY(&dpi));
    EXPECT_EQ(dpi, 72);
    other.EndDraw();
}

TEST(APort, LimitedCoordinatesClipLinesToTheDevice)
{
    for (const bool unlimited : {true, false}) {
        APort::coordinatesUnlimited = unlimited;
        RecordedPort fixture;
        APort& port = fixture.port;
        ASSERT_TRUE(port.BeginDraw());
        port.SelectPen(0, 1, 0xFF);
        port.MoveTo(0, 100);
        port.LineTo(100000, 50);
        const std::vector<std::string> lines = fixture.Lines("LineTo");
        ASSERT_EQ(lines.size(), 1u);
        // The line runs from device (0, 0) to (100000, 50). Cut at the right edge x = 100, its y
        // is 50 * 100 / 100000 = 0.05, which rounds to 0.
        EXPECT_EQ(lines[0], unlimited ? "LineTo 100000 50" : "LineTo 100 0");

        // Arcs and shapes that do not fit 16 bits are skipped.
        testsupport::SetActivePort(&port);
        // The arc is 40000 across and the rectangle below reaches x 40000, both beyond 32767, the
        // largest signed 16-bit value.
        port.Arc(GenPoint(50, 50), 20000, 0, 0);
        const GenRect huge(0, 0, 40000, 40000);
        port.DrawRect(&huge);
        EXPECT_EQ(fixture.Lines("Arc").empty(), !unlimited);
        EXPECT_EQ(fixture.Lines("Rectangle").empty(), !unlimited);
        testsupport::SetActivePort(nullptr);
        port.EndDraw();
    }
    APort::coordinatesUnlimited = true;
}

TEST(APort, OutlinesOfWideLinesAndArcs)
{
    struct Case {
        const char* name;
        std::function<void(APort&)> draw;
        std::vector<std::string> arcs;
        std::vector<std::string> lines;
    };
    // Each case carries its own drawing function and runs on a fresh port, so the expected lists
    // hold the calls of that figure alone. An empty list means that no such call may appear.
    const Case kCases[] = {
        {"wide line",
         [](APort& port) {
             const GenPoint a(10, 50);
             const GenPoint b(60, 50);
             const std::unique_ptr<Line> line(Line::LineFromPoints(&a, &b, 20, 0));
             port.DrawLineOutline(line.get());
         },
         {"Arc 0 40 21 61 20 50 20 50", "Arc 50 40 71 61 70 50 70 50"},
         {"LineTo 60 40", "LineTo 60 60"}},
        {"thin line",
         [](APort& port) {
             const GenPoint a(10, 50);
             const GenPoint b(60, 50);
             const std::unique_ptr<Line> line(Line::LineFromPoints(&a, &b, 2, 0));
             port.DrawLineOutline(line.get());
         },
         {},
         {"LineTo 60 50"}},
        {"wide segment",
         [](APort& port) { port.DrawWideSegment(GenPoint(10, 50), GenPoint(60, 50), 20, 0xFF, 0); },
         {"Arc 0 40 21 61 20 50 20 50", "Arc 50 40 71 61 70 50 70 50"},
         {"LineTo 60 40", "LineTo 60 60"}},
        {"full arc band",
         [](APort& port) {
             VaskoArc arc(20);
             const GenPoint centre(50, 50);
             // The band is 20 wide around radius 30, so its edges are circles of radius 30 + 10 =
             // 40 and 30 - 10 = 20. A full circle has no ends and gets no caps.
             arc.arc = AppArc(&centre, 30, 0, 0);
             port.DrawArcOutline(&arc);
         },
         {"Arc 10 10 91 91 90 50 90 50", "Arc 30 30 71 71 70 50 70 50"},
         {}},
        {"quarter arc band",
         [](APort& port) {
             VaskoArc arc(20);
             const GenPoint centre(50, 50);
             // An open arc also gets a circle of radius 10 around each end of its centre line, at
             // (80, 50) and (50, 20).
             arc.arc = AppArc(&centre, 30, 0, 900);
             port.DrawArcOutline(&arc);
         },
         {"Arc 10 10 91 91 90 50 50 10", "Arc 30 30 71 71 70 50 50 30", "Arc 70 40 91 61 90 50 90 50",
          "Arc 40 10 61 31 60 20 60 20"},
         {}},
        {"band wider than its radius",
         [](APort& port) {
             VaskoArc arc(20);
             const GenPoint centre(50, 50);
             // The outer edge has radius 5 + 10 = 15. The inner one would be 5 - 10 = -5, so it is
             // left out.
             arc.arc = AppArc(&centre, 5, 0, 0);
             port.DrawArcOutline(&arc);
         },
         {"Arc 35 35 66 66 65 50 65 50"},
         {}},
    };
    for (const Case& c : kCases) {
        RecordedPort fixture;
        testsupport::SetActivePort(&fixture.port);
        ASSERT_TRUE(fixture.port.BeginDraw());
        fixture.port.SelectPen(0, 1, 0xFF);
        c.draw(fixture.port);
        EXPECT_EQ(fixture.Lines("Arc"), c.arcs) << c.name;
        EXPECT_EQ(fixture.Lines("LineTo"), c.lines) << c.name;
        fixture.port.EndDraw();
        testsupport::SetActivePort(nullptr);
    }
}

}  // namespace
