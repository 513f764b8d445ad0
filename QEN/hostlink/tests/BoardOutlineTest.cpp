#include "QEN/hostlink/BoardOutline.h"

#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/VaskoArc.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using hostlink::OutlineTrace;

constexpr int kMil = 2540;
constexpr int kWidth = 2540;

struct Ends {
    int x1, y1, x2, y2;
};

// The lines of a test, owned by it; the list passed on holds them in the given order.
class Lines {
public:
    explicit Lines(std::initializer_list<Ends> ends) : Lines(std::vector<Ends>(ends)) {}
    explicit Lines(const std::vector<Ends>& ends)
    {
        for (const Ends& e : ends) {
            owned.emplace_back(Line::LineFromCoords(e.x1, e.y1, e.x2, e.y2, kWidth, Line::kContinuous));
            list.push_back(owned.back().get());
        }
    }
    std::vector<std::unique_ptr<Line>> owned;
    std::vector<Line*> list;
};

// The rectangle (0,0)-(1000 mil, 600 mil) as four lines, in several orders and directions.
TEST(BoardOutline, FourLinesInAnyOrderAndDirectionCloseWithFivePoints)
{
    const int w = 1000 * kMil;
    const int h = 600 * kMil;
    const std::vector<std::vector<Ends>> cases = {
        {{0, 0, w, 0}, {w, 0, w, h}, {w, h, 0, h}, {0, h, 0, 0}},
        {{w, h, 0, h}, {0, 0, w, 0}, {0, h, 0, 0}, {w, 0, w, h}},
        {{w, 0, 0, 0}, {w, h, w, 0}, {0, h, w, h}, {0, 0, 0, h}},
        {{0, h, 0, 0}, {w, h, 0, h}, {w, h, w, 0}, {0, 0, w, 0}},
    };
    for (const std::vector<Ends>& c : cases) {
        Lines lines {c[0], c[1], c[2], c[3]};
        const OutlineTrace trace = hostlink::TraceBoardOutline(lines.list);
        ASSERT_EQ(trace.result, OutlineTrace::kClosed);
        ASSERT_EQ(trace.points.size(), 5u);
        EXPECT_EQ(trace.points.front(), trace.points.back());
        std::vector<GenPoint> corners(trace.points.begin(), trace.points.end() - 1);
        for (const GenPoint& corner : {GenPoint(0, 0), GenPoint(w, 0), GenPoint(w, h), GenPoint(0, h)})
            EXPECT_EQ(std::count(corners.begin(), corners.end(), corner), 1) << corner.x << "," << corner.y;
    }
}

TEST(BoardOutline, EndsMissingByOneMilJoinAndAWiderGapIsReportedInWholeMils)
{
    const int w = 1000 * kMil;
    const int h = 600 * kMil;
    {
        // The second line starts one mil off in x and in y.
        Lines lines {{0, 0, w, 0}, {w + kMil, kMil, w, h}, {w, h, 0, h}, {0, h, 0, 0}};
        const OutlineTrace trace = hostlink::TraceBoardOutline(lines.list);
        ASSERT_EQ(trace.result, OutlineTrace::kClosed);
        EXPECT_EQ(trace.points.size(), 5u);
    }
    {
        Lines lines {{0, 0, w, 0}, {w + kMil + 1, 0, w, h}, {w, h, 0, h}, {0, h, 0, 0}};
        const OutlineTrace trace = hostlink::TraceBoardOutline(lines.list);
        ASSERT_EQ(trace.result, OutlineTrace::kGap);
        EXPECT_TRUE(trace.gapAt == GenPoint(w, 0) || trace.gapAt == GenPoint(w + kMil + 1, 0));
    }
    {
        // The box the user sees names the point where the chain stopped, in whole mils
        // (truncated toward zero), x first.
        Lines lines {{0, 0, 1234 * kMil + 1000, 0}, {1240 * kMil, 0, 1240 * kMil, h}, {1240 * kMil, h, 0, h},
                     {0, h, 0, 0}};
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        AppPoly outline;
        EXPECT_FALSE(hostlink::BuildBoardOutline(lines.list, outline));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        const std::string& text = boxes.Boxes()[0].request.text;
        EXPECT_TRUE(text.find("1234") != std::string::npos || text.find("1240") != std::string::npos) << text;
        EXPECT_NE(boxes.Boxes()[0].request.caption.find("5504"), std::string::npos);
        EXPECT_EQ(outline.GetCount(), 0);
    }
}

TEST(BoardOutline, AFullCircleArcBecomesTheChainOfItsChords)
{
    const int radius = 500 * kMil;
    std::unique_ptr<VaskoArc> arc(VaskoArc::VaskoArcFromGeometry(GenPoint(radius, radius), radius, 0, 3600, kWidth));
    std::vector<std::unique_ptr<Line>> owned;
    std::vector<Line*> chords;
    hostlink::AppendArcChords(*arc, owned, chords);
    // About one chord per 25 mil of the outer edge.
    const double circumference = 2 * 3.14159265358979 * (radius + kWidth / 2);
    EXPECT_NEAR(static_cast<double>(chords.size()), circumference / hostlink::kOutlineChordLength, 2.0);

    AppPoly outline;
    ASSERT_TRUE(hostlink::BuildBoardOutline(chords, outline));
    EXPECT_EQ(outline.GetCount(), static_cast<int>(chords.size()) + 1);
    for (const GenPoint& p : outline.Vertices()) {
        const double distance = std::hypot(p.x - radius, p.y - radius);
        EXPECT_NEAR(distance, radius, 2.0);
    }
}

TEST(BoardOutline, OverlappingCollinearLinesAreTrimmedAndAShortLineOnALongOneIsDropped)
{
    const int w = 1000 * kMil;
    const int h = 600 * kMil;
    // The bottom edge drawn twice, overlapping in the middle; a short line lies on the
    // left edge.
    Lines lines {{0, 0, 700 * kMil, 0},     {300 * kMil, 0, w, 0}, {w, 0, w, h},
                 {w, h, 0, h},              {0, h, 0, 0},          {0, 100 * kMil, 0, 200 * kMil}};
    std::vector<Line*> list = lines.list;
    hostlink::JoinCollinearOutlineLines(list);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(std::count(list.begin(), list.end(), lines.owned[5].get()), 0) << "the short line is dropped";
    // The two bottom lines now meet end to end.
    const Line* a = lines.owned[0].get();
    const Line* b = lines.owned[1].get();
    const bool meet = a->GetOtherEndPoint() == b->GetOneEndPoint() || a->GetOneEndPoint() == b->GetOtherEndPoint() ||
                      a->GetOneEndPoint() == b->GetOneEndPoint() || a->GetOtherEndPoint() == b->GetOtherEndPoint();
    EXPECT_TRUE(meet);
    const double total = a->GetLength() + b->GetLength();
    EXPECT_DOUBLE_EQ(total, w);

    AppPoly outline;
    ASSERT_TRUE(hostlink::BuildBoardOutline(list, outline));
    EXPECT_EQ(outline.GetCount(), 6);
}

TEST(BoardOutline, AnEmptyBoardLayerIsReported)
{
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    std::vector<Line*> none;
    AppPoly outline;
    EXPECT_FALSE(hostlink::BuildBoardOutline(none, outline));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("21076"), std::string::npos);
}

// A board with a cut-out: whichever contour the lines list first, the outline is the
// board's outer edge, not the cut-out.
TEST(BoardOutline, TheOutlineIsTheOuterContourNotTheFirstFound)
{
    const int w = 1000 * kMil;
    const int h = 600 * kMil;
    const int c1 = 100 * kMil;
    const int c2 = 200 * kMil;
    Lines lines {{c1, c1, c2, c1}, {c2, c1, c2, c2}, {c2, c2, c1, c2}, {c1, c2, c1, c1},
                 {0, 0, w, 0},     {w, 0, w, h},     {w, h, 0, h},     {0, h, 0, 0}};
    const OutlineTrace trace = hostlink::TraceBoardOutline(lines.list);
    ASSERT_EQ(trace.result, OutlineTrace::kClosed);
    ASSERT_EQ(trace.points.size(), 5u);
    for (const GenPoint& p : trace.points)
        EXPECT_TRUE(p.x == 0 || p.x == w) << p.x;

}

// Lines of the board layer that do not close (a stray line, a cut-out with a gap) leave the
// board's closed outline as it is: each open piece is named once, with both its loose ends,
// in one warning, and the load goes on.
TEST(BoardOutline, OpenPiecesBesideAClosedContourAreWarnedOfOnceAndTheBoardLoads)
{
    const int w = 1000 * kMil;
    const int h = 600 * kMil;
    const int c1 = 100 * kMil;
    const int c2 = 200 * kMil;
    // A stray line first, then a cut-out missing its last two sides (followed from its
    // middle line, so both ways), then the board.
    Lines lines {{300 * kMil, 300 * kMil, 400 * kMil, 350 * kMil},
                 {c2, c1, c2, c2},
                 {c1, c1, c2, c1},
                 {0, 0, w, 0},
                 {w, 0, w, h},
                 {w, h, 0, h},
                 {0, h, 0, 0}};
    const OutlineTrace trace = hostlink::TraceBoardOutline(lines.list);
    ASSERT_EQ(trace.result, OutlineTrace::kClosed);
    ASSERT_EQ(trace.points.size(), 5u);
    ASSERT_EQ(trace.openPieces.size(), 2u);
    const auto ends = [](const hostlink::OpenOutlinePiece& piece) {
        std::vector<GenPoint> both {piece.from, piece.to};
        std::sort(both.begin(), both.end(), [](const GenPoint& a, const GenPoint& b) {
            return a.x != b.x ? a.x < b.x : a.y < b.y;
        });
        return both;
    };
    EXPECT_EQ(ends(trace.openPieces[0]), (std::vector<GenPoint> {GenPoint(300 * kMil, 300 * kMil), GenPoint(400 * kMil, 350 * kMil)}));
    EXPECT_EQ(ends(trace.openPieces[1]), (std::vector<GenPoint> {GenPoint(c1, c1), GenPoint(c2, c2)}));

    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    AppPoly outline;
    ASSERT_TRUE(hostlink::BuildBoardOutline(lines.list, outline));
    EXPECT_EQ(outline.GetCount(), 5);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const std::string& text = boxes.Boxes()[0].request.text;
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("5505"), std::string::npos);
    for (const char* place : {"(300, 300)", "(400, 350)", "(100, 100)", "(200, 200)"})
        EXPECT_NE(text.find(place), std::string::npos) << place << " in " << text;
    std::string expected = "The board outline is the closed contour of the board layer. These open pieces of the "
                           "board layer are not part of it:\n";
    for (const hostlink::OpenOutlinePiece& piece : trace.openPieces)
        expected += "  from (" + std::to_string(piece.from.x / kMil) + ", " + std::to_string(piece.from.y / kMil) +
                    ") to (" + std::to_string(piece.to.x / kMil) + ", " + std::to_string(piece.to.y / kMil) +
                    ") mils\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.find("(1000, 0)"), std::string::npos) << "the board itself is no open piece: " << text;

    // Many pieces: the box lists some and counts the rest, so it stays on the screen.
    std::vector<Ends> many {{0, 0, w, 0}, {w, 0, w, h}, {w, h, 0, h}, {0, h, 0, 0}};
    for (int i = 0; i < 30; ++i)
        many.push_back({10 * kMil * i, 50 * kMil, 10 * kMil * i + 5 * kMil, 60 * kMil});
    Lines strays(many);
    testsupport::ScriptedMessageBox more;
    more.Answer(platform::MessageBoxChoice::Ok);
    AppPoly board;
    ASSERT_TRUE(hostlink::BuildBoardOutline(strays.list, board));
    ASSERT_EQ(more.Boxes().size(), 1u);
    const std::string& listed = more.Boxes()[0].request.text;
    EXPECT_EQ(listed.substr(listed.size() - std::min<std::size_t>(listed.size(), 15)), "\n  and 18 more\n") << listed;
}

// Without any closed contour the load still fails, naming where the first chain stopped.
TEST(BoardOutline, OnlyOpenPiecesAreAGap)
{
    const int w = 1000 * kMil;
    Lines lines {{0, 0, w, 0}, {w, 0, w, 600 * kMil}, {5 * kMil, 5 * kMil, 5 * kMil, 5 * kMil}};
    const OutlineTrace trace = hostlink::TraceBoardOutline(lines.list);
    ASSERT_EQ(trace.result, OutlineTrace::kGap);
    EXPECT_EQ(trace.gapAt, GenPoint(w, 600 * kMil));
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    AppPoly outline;
    EXPECT_FALSE(hostlink::BuildBoardOutline(lines.list, outline));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("5504"), std::string::npos);
    EXPECT_EQ(outline.GetCount(), 0);
}

}  // namespace
