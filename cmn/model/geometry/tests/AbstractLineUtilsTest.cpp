/*
 * Checks how two path segments are joined at a shared point, and how a whole path with one width
 * per segment becomes a single outline. A pair code describes the corner, selects the corner kind
 * and the orientation, and so places the joint outlines; the path functions turn segments into
 * octagons and unite them. The joint outlines are checked geometrically against grown and shrunk
 * segments, not against stored coordinates. The last tests need an active design with a grid,
 * which their fixture sets up.
 */
#include "cmn/model/geometry/AbstractLineUtils.h"

#include "cmn/model/geometry/AbstractPolygon.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/geometry/OctagonUtils.h"
#include "cmn/model/geometry/tests/TestGrid.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "testsupport/FakeDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The constructor snaps and sorts the points, so pass coordinates that already run in one of the
// four directions; otherwise the far end moves.
Abstract45Line L(int x1, int y1, int x2, int y2)
{
    return Abstract45Line(GenPoint(x1, y1), GenPoint(x2, y2));
}

TEST(AbstractLineUtils, PairCodesClassifyCorners)
{
    struct Case {
        int code, kind;
        bool joinable;
    };
    // The codes are those of LinePairCode. 2 is horizontal and rising, both starting at the joint,
    // a sharp 45 degree corner; 18 adds 16 because the second line ends there, which opens it to
    // 135 degrees. 1 is a right angle and 16 a straight continuation. 0 and 63 are lines of one
    // kind folded back onto each other, which cannot be joined.
    const Case cases[] = {{2, 2, true}, {18, 3, true}, {1, 1, true}, {16, 0, true}, {0, 0, false}, {63, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(JoinCornerKind(c.code), c.kind) << c.code;
        EXPECT_EQ(IsJoinablePair(c.code), c.joinable) << c.code;
    }
    // With code 2 the second flag decides here. Code 1 has no diagonal and stays false whatever
    // the flags say, while 11, rising against falling, is true without them.
    EXPECT_FALSE(JoinDiagonalFlag(2, true, false));
    EXPECT_TRUE(JoinDiagonalFlag(2, false, true));
    EXPECT_FALSE(JoinDiagonalFlag(1, true, true));
    EXPECT_TRUE(JoinDiagonalFlag(11, false, false));
}

TEST(AbstractLineUtils, OrientationRunsTheRowOfTheCode)
{
    const std::vector<GenPoint> a = {{1, 2}, {3, 4}};
    const std::vector<GenPoint> b = {{5, 6}};
    // The outlines are changed in place, so each call starts from fresh copies.
    std::vector<GenPoint> first = a, second = b;
    OrientJoinOutlines(16, false, false, false, &first, &second);
    EXPECT_EQ(first, b) << "equal widths: reversed and swapped";
    EXPECT_EQ(second, (std::vector<GenPoint>{{3, 4}, {1, 2}}));
    first = a;
    second = b;
    OrientJoinOutlines(16, true, false, false, &first, &second);
    // This time x is negated and the point order is kept. Mirroring already turns the walking
    // sense round, just as the reversal did above, so doing both would undo it.
    EXPECT_EQ(first, (std::vector<GenPoint>{{-5, 6}}));
    EXPECT_EQ(second, (std::vector<GenPoint>{{-1, 2}, {-3, 4}}));
}

TEST(AbstractLineUtils, OctagonSidesDistancesAndJogs)
{
    int first = -1, last = -1;
    OctagonSideRange(L(0, 10, 10, 0), true, &first, &last);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 7);
    // The range is cyclic over sides 0 to 7: from 7 to 2 means 7, 0, 1, 2. A loop that simply
    // counts from first to last would visit nothing.
    OctagonSideRange(L(0, 0, 10, 0), false, &first, &last);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(last, 2);

    // The true distance is 10 divided by the root of 2, about 7.07, and comes back as 7.
    EXPECT_EQ(DistanceToLine(L(0, 0, 10, 10), GenPoint(0, 10)), 7);
    EXPECT_EQ(DistanceToLine(L(0, 5, 10, 5), GenPoint(3, -4)), 9);
}

TEST(AbstractLineUtils, PathsDropUselessJointsAndRefuseLoneWideOnes)
{
    // A zero-length segment in the middle of a path is a joint, with its own entry in the width
    // list.
    const std::vector<Abstract45Line> path = {L(0, 0, 100, 0), L(100, 0, 100, 0), L(100, 0, 200, 0)};
    EXPECT_FALSE(HasLoneWideJoint(path, {10, 40, 10})) << "a straight joint is no corner";
    const std::vector<Abstract45Line> corner = {L(0, 0, 100, 0), L(100, 0, 100, 0), L(100, 0, 100, 100)};
    EXPECT_TRUE(HasLoneWideJoint(corner, {10, 40, 10}));

    std::vector<Abstract45Line> kept;
    std::vector<int> widths;
    PreparePathSegments(path, {10, 5, 10}, &kept, &widths);
    // The joint's width of 5 is covered by the neighbours' 10, so the segment and its width go
    // together and the two lists stay in step.
    EXPECT_EQ(kept.size(), 2u) << "a narrow joint adds nothing";
    EXPECT_EQ(widths, (std::vector<int>{10, 10}));

    AbstractPolygon hull;
    std::vector<Abstract45Octagon> octagons;
    PathOctagons(path, {10, 40, 10}, &hull, &octagons);
    EXPECT_EQ(octagons.size(), 3u);
    // The 10-wide segments reach only to y = 5, so this point is inside thanks to the 40-wide
    // joint, which reaches to 20. The next point shows that the start is extended by half the
    // width.
    EXPECT_TRUE(hull.IsPointInsideOrOn(GenPoint(100, 19)));
    EXPECT_TRUE(hull.IsPointInsideOrOn(GenPoint(-5, 0)));
}

}  // namespace

namespace {

// The octagon swept along a segment of the width grown by delta on every side.
Abstract45Octagon Swept(const Abstract45Line& line, int width, int delta)
{
    // Delta counts on both sides, hence twice: width 600 with delta -3 gives 594, each side moving
    // in by 3.
    Abstract45Octagon octagon;
    OctagonFromLine(line, width + 2 * delta, &octagon);
    return octagon;
}

// p lies within tolerance of the boundary of the segment's outline.
bool NearOutline(const GenPoint& p, const Abstract45Line& line, int width, int tolerance)
{
    // The grown outline includes its boundary and the shrunk one excludes it, so a point exactly
    // at the tolerance still passes.
    return Swept(line, width, tolerance).IsPointInsideOrOn(p) && !Swept(line, width, -tolerance).ContainsPoint(p);
}

// p lies within tolerance of the boundary of the union of the two outlines.
bool NearUnionBoundary(const GenPoint& p, const Abstract45Line& a, int wa, const Abstract45Line& b, int wb,
                       int tolerance)
{
    const bool inGrown = Swept(a, wa, tolerance).IsPointInsideOrOn(p) || Swept(b, wb, tolerance).IsPointInsideOrOn(p);
    // Being deep inside either segment is enough to fail, even when the point lies on the outline
    // of the other one.
    const bool inShrunk = Swept(a, wa, -tolerance).ContainsPoint(p) || Swept(b, wb, -tolerance).ContainsPoint(p);
    return inGrown && !inShrunk;
}

// The joint outlines, placed by the orientation table, lie on the outline of the two
// segments they join, and touch each of them: a row of the table that turned or
// mirrored the wrong way would put them inside the segments or beside them.
TEST(AbstractLineUtils, JointOutlinesLieOnTheOutlineOfBothSegments)
{
    // With the two signs these give eight headings. The length applies to each coordinate, so both
    // arms are much longer than the widest width of 1000 and their far ends stay clear of the
    // joint.
    const GenPoint directions[4] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    const int kLength = 3000;
    const int kTolerance = 3;
    const GenPoint joint(10000, 20000);
    struct Widths {
        int first, second;
    };
    const Widths widthPairs[] = {{600, 600}, {400, 600}, {600, 400}, {200, 1000}, {1000, 200}};
    int checkedCodes = 0;
    for (int k1 = 0; k1 < 4; ++k1) {
        for (int k2 = 0; k2 < 4; ++k2) {
            for (int s1 : {1, -1}) {
                for (int s2 : {1, -1}) {
                    const GenPoint far1(joint.x + s1 * kLength * directions[k1].x,
                                        joint.y + s1 * kLength * directions[k1].y);
                    const GenPoint far2(joint.x + s2 * kLength * directions[k2].x,
                                        joint.y + s2 * kLength * directions[k2].y);
                    // The joint is passed first, but the constructor sorts the points: for a far
                    // point to the left or straight below, the joint becomes the end. That is how
                    // the signs produce the codes with 16 and 32.
                    const Abstract45Line a(joint, far1);
                    const Abstract45Line b(joint, far2);
                    const int code = LinePairCode(a, b);
                    // Two arms with the same heading lie on top of each other and have no corner
                    // to fill.
                    if (!IsJoinablePair(code))
                        continue;
                    ++checkedCodes;
                    for (const Widths& w : widthPairs) {
                        std::vector<GenPoint> first, second;
                        JoinOutline(code, joint, w.first, w.second, &first, &second);
                        std::vector<GenPoint> all = first;
                        all.insert(all.end(), second.begin(), second.end());
                        // Only a straight continuation with equal widths may come back empty,
                        // because there the segments already match.
                        if (all.empty()) {
                            EXPECT_EQ(JoinCornerKind(code), 0) << "code " << code;
                            EXPECT_EQ(w.first, w.second) << "code " << code;
                            continue;
                        }
                        // Lying on the union's boundary is not enough, since all points could then
                        // sit on one segment and leave the other unconnected.
                        bool touchesFirst = false;
                        bool touchesSecond = false;
                        for (const GenPoint& p : all) {
                            EXPECT_TRUE(NearUnionBoundary(p, a, w.first, b, w.second, kTolerance))
                                << "code " << code << " widths " << w.first << "/" << w.second << " point "
                                << p.x - joint.x << "," << p.y - joint.y;
                            touchesFirst = touchesFirst || NearOutline(p, a, w.first, kTolerance);
                            touchesSecond = touchesSecond || NearOutline(p, b, w.second, kTolerance);
                        }
                        EXPECT_TRUE(touchesFirst && touchesSecond)
                            << "code " << code << " widths " << w.first << "/" << w.second;
                    }
                }
            }
        }
    }
    // Eight headings for each arm make 64 pairs, less the 8 with equal headings. The count keeps
    // the skip above from quietly hiding pairs.
    EXPECT_EQ(checkedCodes, 56);
}

}  // namespace

namespace {

// Sums the cross products of neighbouring vertices, with the remainder closing the ring. The
// operands become double before multiplying, so large coordinates cannot overflow int. The
// absolute value makes the walking sense irrelevant, and an empty outline gives 0.
double Area(const AppPoly& poly)
{
    const auto v = poly.Vertices();
    double twice = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const GenPoint& a = v[i];
        const GenPoint& b = v[(i + 1) % v.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::abs(twice) / 2;
}

// The cut lines of the octagons snap on the active design's grid, which is the grid
// the outline is asked for.
class PathOutlines : public testing::Test {
protected:
    // The body runs after all members are built, so the scope already refers to the design when
    // the grid is set. Keep the scope declared last: it is then destroyed before the design and
    // the grid it depends on.
    PathOutlines() { design.grid = &grid; }
    geometrytest::OriginGrid grid;
    testsupport::FakeDesign design;
    modeltest::ActiveScope scope{&design};
};

TEST_F(PathOutlines, SegmentsBecomeGridFittedOctagonsUnitedIntoOneOutline)
{
    AppPoly out;
    const LinePath straight = {L(0, 0, 100, 0)};
    const std::vector<int> width20 = {20};
    ASSERT_TRUE(PathOutline({&straight, &width20, &grid, &out}));
    // The small corner cuts of a 20-wide track move out to the grid's diagonals and
    // vanish: a rectangle.
    EXPECT_DOUBLE_EQ(Area(out), 120.0 * 20);

    const LinePath corner = {L(0, 0, 100, 0), L(100, 0, 100, 100)};
    const std::vector<int> widths = {20, 20};
    ASSERT_TRUE(PathOutline({&corner, &widths, &grid, &out}));
    // Each arm is 100 long plus 10 at both ends, so 120 by 20. The 20 by 20 square at the corner
    // belongs to both and is subtracted once: 2400 + 2400 - 400 = 4400.
    EXPECT_DOUBLE_EQ(Area(out), 120.0 * 20 + 20.0 * 120 - 20.0 * 20);
    for (const GenPoint& p : {GenPoint(50, 0), GenPoint(100, 50), GenPoint(-9, 9), GenPoint(109, 109)})
        EXPECT_TRUE(out.IsPointInsideOrOn(&p)) << p.x << "," << p.y;
    // The point lies in the inner angle, above the first arm (y up to 10) and left of the second
    // (x from 90), so a hull of the whole path would wrongly contain it.
    const GenPoint crotch(80, 20);
    EXPECT_FALSE(out.IsPointInsideOrOn(&crotch));

    // Nothing left of the path: an empty outline, and still true.
    const LinePath none;
    const std::vector<int> noWidths;
    ASSERT_TRUE(PathOutline({&none, &noWidths, &grid, &out}));
    // The variable still held the corner's outline, so this also shows that it gets cleared.
    EXPECT_EQ(out.GetCount(), 0);
}

TEST_F(PathOutlines, ALoneWideJointLeavesTheOutlineUntouched)
{
    AppPoly out;
    // The marker vertex tells a refused path, which keeps the old content, from an empty one,
    // which clears it.
    const GenPoint mark(7, 7);
    out.AddPoint(&mark);
    const LinePath corner = {L(0, 0, 100, 0), L(100, 0, 100, 0), L(100, 0, 100, 100)};
    const std::vector<int> widths = {10, 40, 10};
    EXPECT_FALSE(PathOutline({&corner, &widths, &grid, &out}));
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_EQ(out.Vertices()[0], mark);
}

}  // namespace
