/*
 * Checks that a keepout polygon can be drawn but refuses selection, editing, storing and cloning.
 * Each test starts from a square of 1000 units with a fake design active, and drawing goes to a
 * recording context whose text lines are compared with the expected pens and brushes. The colour
 * cases fix an order of priority: a colour given by the caller, then selection, highlight, the
 * fixed state, and last the layer's or the keepout's own colour.
 */
#include "QEN/hostlink/PolyKeepout.h"

#include "QEN/hostlink/tests/DrawTestContext.h"
#include "cmn/model/geometry/AppPoly.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class PolyKeepoutTest : public testing::Test {
protected:
    PolyKeepoutTest()
    {
        testsupport::SetActiveDesign(&design);
        AppPoly square;
        for (const GenPoint& p : {GenPoint(0, 0), GenPoint(1000, 0), GenPoint(1000, 1000), GenPoint(0, 1000)})
            square.AddPoint(&p);
        EXPECT_TRUE(keepout.SetPolygon(&square, true));
        // The tests read box as running from 0 to 1000, so it is computed from the square here.
        keepout.ComputeBoundingBox();
    }
    ~PolyKeepoutTest() override { testsupport::SetActiveDesign(nullptr); }

    // The pen the keepout drew with, and that it drew its polygon.
    std::string DrawnPen()
    {
        // Keeps the last pen recorded and looks for a fill of the square's four points. A pen
        // without that fill counts as nothing drawn.
        const Lines drawn = context.Drawn();
        std::string pen;
        bool filled = false;
        for (const std::string& line : drawn) {
            if (line.rfind("pen ", 0) == 0)
                pen = line;
            filled = filled || line == "fill 4";
        }
        return filled ? pen : "nothing drawn";
    }

    testsupport::FakeDesign design;
    drawtest::Context context;
    PolyKeepout keepout;
};

TEST_F(PolyKeepoutTest, MadeAsKindTwentyOne)
{
    EXPECT_EQ(keepout.kind, VaskoObj::kPolyKeepout);
    EXPECT_EQ(keepout.box.x2, 1000);
}

TEST_F(PolyKeepoutTest, NeitherClickNorPatternSelectsIt)
{
    keepout.SetSelected(true);
    EXPECT_FALSE(keepout.IsSelected());
    // Sets the flag directly, past SetSelected, so the calls below are tried on an object already
    // flagged. IsSelected still has to answer false.
    keepout.displayFlags |= DrawObj::kSelected;
    keepout.SelectIfMatching(nullptr);
    EXPECT_FALSE(keepout.IsSelected());
    keepout.displayFlags |= DrawObj::kSelected;
    keepout.SetSelected(true);
    EXPECT_FALSE(keepout.IsSelected());
}

TEST_F(PolyKeepoutTest, EveryEditIsRefused)
{
    const GenPoint pt(10, 10);
    const GenRect limit(0, 0, 5000, 5000);
    AppPoly outline;
    EXPECT_FALSE(keepout.BeginPlace(model::DrawPort::Current(), &pt));
    EXPECT_FALSE(keepout.TrackPlace(model::DrawPort::Current(), &pt));
    EXPECT_FALSE(keepout.EndPlace(model::DrawPort::Current(), &pt));
    EXPECT_FALSE(keepout.BeginMove(&pt, 0, 0));
    EXPECT_FALSE(keepout.TrackMove(0, &pt, &limit));
    EXPECT_FALSE(keepout.EndMove(0, &pt, &limit));
    // Even the keepout's own properties are refused.
    EXPECT_FALSE(keepout.ApplyProperties(&keepout));
    EXPECT_FALSE(keepout.GetPolygon(&outline, 0, 0, 0));
    EXPECT_FALSE(keepout.IsVisible());
    EXPECT_FALSE(keepout.Read(nullptr));
    EXPECT_FALSE(keepout.Write(nullptr));
    EXPECT_EQ(keepout.Clone(), nullptr);
    EXPECT_EQ(keepout.CreateContextMenu(), nullptr);
    EXPECT_EQ(keepout.EditProperties(false, nullptr, 0), nullptr);
    // A refused move or placement must also leave the square where it was.
    EXPECT_EQ(keepout.box.x1, 0);
    EXPECT_EQ(keepout.box.x2, 1000);
}

TEST_F(PolyKeepoutTest, ColourByStateAndLayer)
{
    // A one-unit pen; the inside is hatched in the same colour over what lies under it.
    const std::string pen = "pen 0 1 ";
    struct Case {
        const char* what;
        std::int16_t layer;
        std::uint8_t selected;
        std::uint8_t highlight;
        int fixed;
        bool useFixedColour;
        int mode;
        std::uint32_t expected;
    };
    // States are stacked so each row proves a priority: the selected row is highlighted and fixed
    // too, yet expects the selection colour. In the last row mode 1 makes Draw take the 0x777 it
    // is given, over all three states.
    const Case kCases[] = {
        {"on no layer", 0, 0, 0, 0, true, 0, drawtest::kKeepout},
        {"on a layer: the layer's own colour", 3, 0, 0, 0, true, 0, drawtest::LayerValue(3, 3)},
        {"selected", 3, DrawObj::kSelected, 2, 1, true, 0, drawtest::kSelection},
        {"highlighted", 3, 0, 2, 1, true, 0, drawtest::kHighlight},
        {"fixed", 3, 0, 0, 1, true, 0, drawtest::kFixed},
        {"fixed, no fixed colour, on a layer", 3, 0, 0, 1, false, 0, drawtest::LayerValue(3, 3)},
        {"fixed, no fixed colour, on no layer", 0, 0, 0, 1, false, 0, drawtest::kKeepout},
        {"colour given", 3, DrawObj::kSelected, 2, 1, true, 1, 0x777},
    };
    for (const Case& c : kCases) {
        keepout.layerId = c.layer;
        // Overwrites the flags left by the previous case: visibility 1 in its shifted bits, plus
        // the selected bit if the case has it.
        keepout.displayFlags = static_cast<std::uint8_t>((1 << DrawObj::kVisibilityShift) | c.selected);
        keepout.highlight = c.highlight;
        keepout.SetFixed(static_cast<std::int8_t>(c.fixed));
        context.display.useFixedColor = c.useFixedColour;
        // Fills pile up in the port from case to case, so they are emptied to leave just this
        // case's three lines.
        context.port.fills.clear();
        keepout.Draw(model::DrawPort::Current(), c.mode, 0x777);
        EXPECT_EQ(DrawnPen(), pen + drawtest::Hex(c.expected)) << c.what;
        EXPECT_EQ(context.port.fills, (Lines{"brush hatched " + drawtest::Hex(c.expected), "bk 1", "bk 2"})) << c.what;
    }
}

TEST_F(PolyKeepoutTest, DraggedKeepoutDrawsInItsOwnXorColours)
{
    // Dragging outranks the given colour: despite mode 1 and 0x777 the pen is white. Raster
    // operation 7 is XOR, so white inverts the pixels and a second identical draw restores them.
    keepout.SetDragging(true);
    keepout.Draw(model::DrawPort::Current(), 1, 0x777);
    const Lines drawn = context.Drawn();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), "rop 7");
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "pen 0 1 ffffff"), drawn.end());
}

}  // namespace
