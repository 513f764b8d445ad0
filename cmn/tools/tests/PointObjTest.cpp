/*
 * Checks the behaviour that point objects share, such as their box, hit tests, turning, moving and
 * storing, and then how a reference point draws itself. A small Marker subclass supplies a size
 * and records its draw calls, so the shared code can be tested apart from real drawing. For
 * SelectRefPoint the port writes drawing calls down as text, and the tests compare that log with
 * the expected one. The fixture makes the colours and the port the active ones for the length of a
 * test.
 */
#include "cmn/tools/SelectRefPoint.h"

#include "cmn/core/FileObj.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kBackground = 0x112233;
constexpr std::uint32_t kSelection = 0x00AAFF;

// Background and selection get different colours so that a log entry tells erasing from drawing;
// the other colours are 0.
class Colours : public model::DisplayLinks {
public:
    std::uint32_t GetBackgroundColor() override { return kBackground; }
    std::uint32_t GetSelectionColor() override { return kSelection; }
    std::uint32_t GetFixedColor() override { return 0; }
    std::uint32_t PaletteColor(int) const override { return 0; }
    std::uint32_t GetLayerColor(int, int) const override { return 0; }
    bool UseFixedColor() override { return false; }
    bool ThinLines() override { return true; }
    bool WideStrokes() override { return false; }
};

// Writes down every pen, line and rectangle as text, with the raster operation in force.
// One device unit is 3 world units.
class LogPort : public model::DrawPort {
public:
    void Message(int) override {}
    int ScaleLengthToWorld(int pixels) override { return 3 * pixels; }
    bool SelectPen(int style, int width, COLORREF colour) override
    {
        Add("pen " + std::to_string(style) + " " + std::to_string(width) + " " + std::to_string(colour));
        return true;
    }
    void Rectangle(const GenRect& r) override
    {
        Add("rect " + std::to_string(r.x1) + "," + std::to_string(r.y1) + " " + std::to_string(r.x2) + "," +
            std::to_string(r.y2));
    }
    void MoveTo(const GenPoint& p) override { Add("move " + std::to_string(p.x) + "," + std::to_string(p.y)); }
    void LineTo(const GenPoint& p) override { Add("line " + std::to_string(p.x) + "," + std::to_string(p.y)); }

    // The suffix is decided at the moment of the call, so each entry shows whether that one call
    // was made in XOR.
    void Add(const std::string& entry) { log.push_back(entry + (rop == kRopXorPen ? " xor" : "")); }
    // Lets a test read the raster operation, which the base port keeps.
    int CurrentRop() const { return rop; }

    std::vector<std::string> log;
};

class PointObjTest : public testing::Test {
protected:
    // The members exist before this body runs and outlive the destructor's body, so the globals
    // are not left pointing at colours or a port that are gone.
    PointObjTest()
    {
        model::Active().display = &colours;
        testsupport::SetActivePort(&port);
    }
    ~PointObjTest() override
    {
        model::Active().display = nullptr;
        testsupport::SetActivePort(nullptr);
    }

    Colours colours;
    LogPort port;
};

// A point object whose marker is a square of a given size, drawn as one logged line.
class Marker : public VPointObj {
public:
    // The box is computed here because the base constructor could not do it: GetMarkerSize is
    // virtual and would not reach this class while the base is being built, and size is not set
    // until later.
    explicit Marker(std::int32_t size, const GenPoint& at = GenPoint())
        : VPointObj(at),
          size(size)
    {
        // Differs from the 48 of a reference point, which lets the equality test tell the two
        // kinds apart.
        kind = 40;
        ComputeBoundingBox();
    }
    DrawObj* Clone() override { return new Marker(*this); }
    // Keeps only whether the call was a draw or an erase, so tests can check their number and
    // order.
    void DrawMarker(model::DrawPort*, bool draw, bool, int) override { drawn.push_back(draw ? "draw" : "erase"); }
    void DrawMarkerShape(model::DrawPort*) override {}
    std::int32_t GetMarkerSize() const override { return size; }

    std::int32_t size;
    std::vector<std::string> drawn;
};

// One edge is the position minus the truncated half size, the other is that edge plus the full
// size. For size 5 at (10, 20) the half is 2, so x runs from 8 to 13 and the odd unit falls on the
// high side. For -5 the half is -2, which gives 2 and then -3, and the two are swapped.
TEST_F(PointObjTest, TheBoxIsTheMarkerAroundThePositionWithHalvesTruncated)
{
    struct Case {
        std::int32_t size;
        GenPoint at;
        GenRect box;
    };
    const Case cases[] = {
        {254000, GenPoint(0, 0), GenRect(-127000, -127000, 127000, 127000)},
        {5, GenPoint(10, 20), GenRect(8, 18, 13, 23)},
        // A negative size: halves toward zero, then normalised.
        {-5, GenPoint(0, 0), GenRect(-3, -3, 2, 2)},
    };
    for (const Case& c : cases) {
        Marker marker(c.size, c.at);
        EXPECT_EQ(marker.box, c.box) << c.size;
    }
}

TEST_F(PointObjTest, HitsIncludeTheEdgesAndAReferencePointIsHitOnlyOnItself)
{
    // The box runs from -5 to 5 both ways, so (5, -5) is a corner and x 6 is one unit outside.
    Marker marker(10, GenPoint(0, 0));
    const GenPoint edge(5, -5);
    const GenPoint outside(6, 0);
    EXPECT_TRUE(marker.HitTest(&edge));
    EXPECT_FALSE(marker.HitTest(&outside));
    // Shares only the corner (5, 5) with the box.
    const GenRect touching(5, 5, 9, 9);
    EXPECT_TRUE(marker.IntersectsRect(&touching));

    SelectRefPoint ref(GenPoint(7, 8));
    EXPECT_EQ(ref.box, GenRect(7, 8, 7, 8));
    const GenPoint on(7, 8);
    const GenPoint beside(7, 9);
    EXPECT_TRUE(ref.HitTest(&on));
    EXPECT_FALSE(ref.HitTest(&beside));
    // Ends exactly on the point, which still counts as touching it; the next rectangle starts one
    // unit further along x.
    const GenRect around(0, 0, 7, 8);
    const GenRect apart(8, 0, 9, 9);
    EXPECT_TRUE(ref.IntersectsRect(&around));
    EXPECT_FALSE(ref.IntersectsRect(&apart));
}

// Two bits hold the state. Values 1 and 3, with the low bit set, give 1, and 2 gives -1. IsVisible
// is true for a state other than 0, so -1 counts as visible too.
TEST_F(PointObjTest, VisibilityIsThreeWay)
{
    Marker marker(10);
    struct Case {
        int bits;
        int state;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, -1}, Case{3, 1}}) {
        marker.displayFlags = static_cast<std::uint8_t>(c.bits << DrawObj::kVisibilityShift);
        EXPECT_EQ(marker.GetVisibleState(), c.state) << c.bits;
        EXPECT_EQ(marker.IsVisible(), c.state != 0) << c.bits;
    }
}

TEST_F(PointObjTest, TurnsAndFlipsMoveThePositionAndFlipsToggleTheMirrorState)
{
    Marker marker(4, GenPoint(10, 0));
    const GenPoint origin(0, 0);
    // A quarter turn about the origin takes (10, 0) to (0, 10), and the box of size 4 follows to
    // the new position.
    ASSERT_TRUE(marker.Rotate90(&origin, nullptr));
    EXPECT_EQ(marker.position, GenPoint(0, 10));
    EXPECT_EQ(marker.box, GenRect(-2, 8, 2, 12));

    // Mirrored about x 5, 0 becomes 2 * 5 - 0 = 10 while y is kept. A second flip undoes both the
    // move and the mirror state.
    const GenPoint centre(5, 0);
    marker.Flip(&centre, 0);
    EXPECT_EQ(marker.position, GenPoint(10, 10));
    EXPECT_EQ(marker.GetMirrored(), 1);
    marker.Flip(&centre, 0);
    EXPECT_EQ(marker.position, GenPoint(0, 10));
    EXPECT_EQ(marker.GetMirrored(), 0);

    // Without a centre only the mirror state changes; either mirror bit counts as mirrored.
    marker.displayFlags |= static_cast<std::uint8_t>(2 << DrawObj::kMirroredShift);
    // The flip clears the state whichever bit was set; it does not turn on the other one.
    marker.Flip(nullptr, 0);
    EXPECT_EQ(marker.GetMirrored(), 0);
    EXPECT_EQ(marker.position, GenPoint(0, 10));
}

// Placing and moving each go through begin, track and end. Tracking or ending without a begin, or
// beginning twice, raises one assertion.
TEST_F(PointObjTest, PlacingAndMovingDrawInXorAndStepsOutOfOrderAreReported)
{
    Marker marker(4);
    const GenPoint a(10, 10);
    const GenPoint b(20, 10);
    marker.BeginPlace(model::DrawPort::Current(), &a);
    EXPECT_TRUE(marker.IsDragging());
    marker.TrackPlace(model::DrawPort::Current(), &b);
    marker.EndPlace(model::DrawPort::Current(), &b);
    EXPECT_FALSE(marker.IsDragging());
    // Erasing while dragging draws the XOR marker a second time.
    EXPECT_EQ(marker.drawn, (std::vector<std::string>{"draw", "draw", "draw", "draw"}));
    EXPECT_EQ(marker.position, b);
    marker.drawn.clear();
    // Outside a drag an erase is passed on as a real erase.
    marker.Erase(model::DrawPort::Current());
    EXPECT_EQ(marker.drawn, (std::vector<std::string>{"erase"}));

    // Moves take each step since the last one.
    const GenPoint step(1, 2);
    // The start point (10, 10) does not shift this marker. It sits at (20, 10), and the two steps
    // of (1, 2) take it to (21, 12) and then to (22, 14).
    marker.BeginMove(&a, 0, 0);
    marker.TrackMove(0, &step, nullptr);
    marker.EndMove(0, &step, nullptr);
    EXPECT_EQ(marker.position, GenPoint(22, 14));
    EXPECT_EQ(marker.box, GenRect(20, 12, 24, 16));

    EXPECT_ASSERTS(1, marker.TrackMove(0, &step, nullptr));
    EXPECT_ASSERTS(1, marker.EndPlace(model::DrawPort::Current(), &a));
    marker.BeginMove(&a, 0, 0);
    EXPECT_ASSERTS(1, marker.BeginMove(&a, 0, 0));
    EXPECT_ASSERTS(1, marker.IsEqual(nullptr));
}

// The size plays no part: 4 and 8 at the same position are equal. The reference point shares the
// position but not the kind.
TEST_F(PointObjTest, EqualPointsHaveTheSameKindAndPosition)
{
    Marker one(4, GenPoint(1, 2));
    Marker same(8, GenPoint(1, 2));
    Marker elsewhere(4, GenPoint(2, 1));
    SelectRefPoint ref(GenPoint(1, 2));
    EXPECT_TRUE(one.IsEqual(&same));
    EXPECT_FALSE(one.IsEqual(&elsewhere));
    EXPECT_FALSE(one.IsEqual(&ref));
}

TEST_F(PointObjTest, RecordsReadBackAndAnotherRecordTypeFails)
{
    Marker written(4, GenPoint(-300, 4500));
    written.layerId = 7;
    testsupport::MemoryStore store(256, 1024);
    store.Open(nullptr, FileObj::kWrite);
    ASSERT_TRUE(written.Write(&store));
    ASSERT_TRUE(store.Close());

    store.Open(nullptr, FileObj::kRead);
    // Read works on the record fetched last, so the caller has to step to the object's first
    // record before calling it.
    ASSERT_TRUE(store.ReadRecord(0xFE));
    EXPECT_EQ(store.recordType, 4);
    Marker read(4);
    ASSERT_TRUE(read.Read(&store));
    EXPECT_EQ(read.position, GenPoint(-300, 4500));
    EXPECT_EQ(read.layerId, 7);
    EXPECT_EQ(read.box, written.box);

    // Opening again starts from the first record. Stepping twice leaves a record of another type
    // current, and Read has to refuse it.
    store.Open(nullptr, FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(0xFE));
    ASSERT_TRUE(store.ReadRecord(0xFE));  // the DrawObj record
    EXPECT_FALSE(read.Read(&store));
}

// The marker reaches ten device units to each side of the position. At 3 world units each that is
// 30, so x 100 gives 70 and 130, and y 200 gives 170 and 230.
TEST_F(PointObjTest, AReferencePointDrawsASquareOrADiamondTenDeviceUnitsWide)
{
    SelectRefPoint ref(GenPoint(100, 200));
    ref.Draw(model::DrawPort::Current(), 0, 0);
    const std::vector<std::string> square = {
        "pen 0 3 " + std::to_string(kSelection),
        "rect 70,170 130,230",
        "pen 0 0 " + std::to_string(kSelection),
        "move 100,170",
        "line 100,230",
        "move 70,200",
        "line 130,200",
    };
    EXPECT_EQ(port.log, square);

    port.log.clear();
    // Style 1 is the diamond. Its outline is drawn with a move and four lines, and the last line
    // returns to the starting corner (100, 170) to close it. Erasing uses the background colour.
    ref.markerStyle = 1;
    ref.Erase(model::DrawPort::Current());
    const std::string bg = std::to_string(kBackground);
    const std::vector<std::string> diamond = {
        "pen 0 0 " + bg, "move 70,200",  "line 130,200", "move 100,230", "line 100,170",
        "pen 0 3 " + bg, "move 100,170", "line 70,200",  "line 100,230", "line 130,200",
        "line 100,170",
    };
    EXPECT_EQ(port.log, diamond);
}

// XOR with white inverts what is below, so drawing the same shape twice restores it. That is why
// an erase during a drag must repeat the drawing call for call.
TEST_F(PointObjTest, ADraggedReferencePointIsDrawnAndErasedInWhiteXor)
{
    SelectRefPoint ref(GenPoint(0, 0));
    const GenPoint at(30, 30);
    ref.BeginMove(&at, 0, 0);
    // Unlike Marker, a reference point jumps to the start point when a move begins.
    EXPECT_EQ(ref.position, at);
    ref.Draw(model::DrawPort::Current(), 0, 0);
    const std::vector<std::string> once = port.log;
    ASSERT_FALSE(once.empty());
    for (const std::string& entry : once)
        EXPECT_NE(entry.find(" xor"), std::string::npos) << entry;
    EXPECT_EQ(once.front(), "pen 0 3 16777215 xor");
    port.log.clear();
    ref.Erase(model::DrawPort::Current());
    EXPECT_EQ(port.log, once);
    // Drawing must leave the port out of XOR and no longer in its drawing state.
    EXPECT_NE(port.CurrentRop(), model::DrawPort::kRopXorPen);
    EXPECT_FALSE(port.IsDrawing());
}

TEST_F(PointObjTest, ACloneIsAReferencePointWithTheSameStyleAndState)
{
    SelectRefPoint ref(GenPoint(5, 6));
    ref.markerStyle = 1;
    ref.SetShown(false);
    std::unique_ptr<DrawObj> clone(ref.Clone());
    // The cast gives null if Clone returns some other type, so it checks that the copy is a full
    // reference point.
    auto* copy = dynamic_cast<SelectRefPoint*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->kind, 48);
    EXPECT_EQ(copy->markerStyle, 1);
    EXPECT_EQ(copy->position, GenPoint(5, 6));
    EXPECT_FALSE(copy->IsVisible());
}

// The missing colours are noticed before a pen is selected, so the log stays empty and one
// assertion is raised.
TEST_F(PointObjTest, WithoutDisplaySettingsDrawingIsReportedAndNothingIsDrawn)
{
    model::Active().display = nullptr;
    SelectRefPoint ref;
    EXPECT_ASSERTS(1, ref.Draw(model::DrawPort::Current(), 0, 0));
    EXPECT_TRUE(port.log.empty());
}

}  // namespace
