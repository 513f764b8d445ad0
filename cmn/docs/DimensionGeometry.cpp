// The graphics of a dimension computed from its placement points, settings and labels:
// extension lines, dimension lines and arcs, landings, centre-mark crosses, arrowheads.
#include "cmn/docs/Dimension.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/geometry/GeomEntry.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/TextFont.h"
#include "cmn/model/objects/VaskoArc.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "cmn/model/objects/VaskoText.h"
#include "gen/GenAssert.h"
#include "gen/GeometricUtils.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Brings an angle in tenths of a degree into 0..3599. The remainder operator keeps the sign in
// C++, so -100 stays -100 and needs the extra turn to become 3500.
int Normalised(int angle)
{
    angle %= 3600;
    return angle < 0 ? angle + 3600 : angle;
}

// Counter-clockwise sweep from one angle to another, 0..3599.
int Sweep(int from, int to)
{
    // From 3500 to 100 the sweep is 200, and the other way round it is 3400. Equal angles give 0,
    // not a full turn.
    return Normalised(to - from);
}

bool StrictlyInside(const GenRect& box, const GenPoint& p)
{
    // A point on the edge counts as outside, so a box without width or height contains nothing.
    return p.x > box.x1 && p.x < box.x2 && p.y > box.y1 && p.y < box.y2;
}

// p moved `distance` along the direction from `from` to `towards`; p itself when the
// two coincide.
GenPoint MovedAlong(const GenPoint& p, const GenPoint& from, const GenPoint& towards, int distance)
{
    // The difference is taken in floating point, since two distant coordinates could overflow an
    // integer subtraction.
    const double dx = static_cast<double>(towards.x) - from.x;
    const double dy = static_cast<double>(towards.y) - from.y;
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return p;
    return GenPoint(p.x + static_cast<int>(GeomRound(dx * distance / length)),
                    p.y + static_cast<int>(GeomRound(dy * distance / length)));
}

}  // namespace

GenPoint Dimension::TurnAboutVertex(const GenPoint& p, int angle) const
{
    // The vertex is point 0, so at least one placement point must exist. Callers pass differences
    // of angles, which may be negative and are normalised first.
    GenPoint turned = p;
    return turned.Rotate(Normalised(angle), placementPoints[0]);
}

long double Dimension::ArcLength(int sweep, int radius) const
{
    // The sweep is in tenths of a degree, so 1800 is half a circle: a sweep of 900 at radius 1000
    // gives about 1571. The product starts with a long double, which keeps sweep times radius from
    // overflowing an integer.
    return std::numbers::pi_v<long double> * sweep * radius / 1800;
}

bool Dimension::AddLine(GroupList& list, int group, const GenPoint& a, const GenPoint& b)
{
    Line* line = Line::LineFromPoints(&a, &b, lineWidth, 0);
    return line && AddItem(list, group, line);
}

bool Dimension::AddArc(GroupList& list, int group, int radius, int start, int end)
{
    // Arcs are centred on point 0. Start and end may lie outside 0..3599, as when an arc begins a
    // few steps before a leg at angle 0.
    VaskoArc* arc = VaskoArc::VaskoArcFromGeometry(placementPoints[0], radius, Normalised(start), Normalised(end),
                                                   lineWidth);
    return arc && AddItem(list, group, arc);
}

// Half the font height of the first text in a label group, by which extension lines run past the
// dimension line. It is 0 when the group, the text, its style or its font is not there, and the
// lines then end level with the label's centre.
int Dimension::LabelHalfFontHeight(int group) const
{
    if (group < 0 || static_cast<std::size_t>(group) >= labelGroups.size())
        return 0;
    for (const auto& item : labelGroups[static_cast<std::size_t>(group)]) {
        if (item->kind != kVaskoText)
            continue;
        const auto* text = static_cast<const VaskoText*>(item.get());
        const model::TextFontStyle* style = text->GetStyle();
        model::TextFont* font = style ? text->GetDisplayFont(style) : nullptr;
        return font ? font->GetHeight() / 2 : 0;
    }
    return 0;
}

bool Dimension::AddArrow(int group, const GenPoint& tip, const GenPoint& from, bool turn)
{
    // Two equal points give no direction. The arrow is left out and the answer is still true, so
    // the rest of the geometry is built.
    if (!GEN_CHECK(tip != from))
        return true;
    ArrowRecord record;
    // The record's from field takes the arrow's tip and its to field the point the shaft comes
    // from, the reverse of the parameter names here.
    record.from = tip;
    record.to = from;
    record.length = arrowLength;
    record.width = arrowWidth;
    std::unique_ptr<AppPoly> outline = MakeArrowPoly(record);
    if (!outline)
        return false;
    auto arrow = std::make_unique<VaskoPoly>();
    if (!arrow->SetPolygon(outline.get(), false))
        return false;
    switch (dimensionType) {
    case kAngular:
        // Angular callers pass the vertex as the second point, so the arrow first lies along the
        // leg. A quarter turn about its tip lays it along the arc, and the flag chooses which of
        // the two ways it points.
        arrow->Rotate(turn ? 2700 : 900, &tip, nullptr);
        return AddLineItem(group, arrow.release());
    case kPointToPoint:
    case kBaseline:
        // Releasing the pointer hands the arrow to the group list, which owns its items from then
        // on.
        return AddLineItem(group, arrow.release());
    // In these types the arrow ends an extension line, so it is kept in the same list as that
    // line.
    case kLeader:
    case kRadius:
    case kDiameter:
    case kOrdinate:
        return AddExtensionItem(group, arrow.release());
    default:
        GEN_FAIL();
        return true;
    }
}

// Labels are left where they are; only the computed graphics shift.
void Dimension::MoveLineAndExtensionItems(const GenPoint& delta)
{
    for (GroupList* list : {&lineGroups, &extensionGroups})
        for (auto& group : *list)
            for (auto& item : group)
                item->MoveBy(&delta, nullptr);
}

void Dimension::CorrectForReferencePoint()
{
    // The graphics are computed from the placement points. When the reference point is (500, 0)
    // and point 0 is (200, 0), the lines and arrows shift by (300, 0); when the two agree nothing
    // moves.
    if (!placementPoints.empty() && referencePoint != placementPoints[0])
        MoveLineAndExtensionItems(referencePoint - placementPoints[0]);
}

// Draws the extension lines, dimension lines and arrows between point 0 and the measured point at
// the index, fitted around a label that must already exist.
bool Dimension::ComputeLinearSegment(int index, bool rebuild)
{
    // Measured points sit at odd indices, so 1, 3 and 5 belong to groups 0, 1 and 2.
    const int k = (index - 1) / 2;
    if (!GEN_CHECK(index >= 1 && static_cast<std::size_t>(index) < placementPoints.size()) ||
        !GEN_CHECK(static_cast<std::size_t>(k) < labelGroups.size()))
        return false;
    if (orientation != kHorizontal && orientation != kVertical) {
        GEN_FAIL();
        return true;
    }
    if (rebuild)
        ClearGroupGraphics(k);
    // Worked in (u, v): u along the measurement, v across it.
    const bool swap = orientation == kVertical;
    // Swapping the coordinates is its own inverse, so one set of rules serves both orientations. A
    // vertical dimension works on (3, 7) as (7, 3), and xy turns the result back.
    auto uv = [swap](const GenPoint& p) { return swap ? GenPoint(p.y, p.x) : p; };
    auto xy = [swap](int u, int v) { return swap ? GenPoint(v, u) : GenPoint(u, v); };

    const GenPoint a = uv(placementPoints[0]);
    const GenPoint b = uv(placementPoints[static_cast<std::size_t>(index)]);
    const GenRect labelBox = GetLabelBox(k);
    const GenPoint l = uv(labelBox.GetCenter());
    // Half the label's size along the measurement, which is its height when the dimension is
    // vertical.
    const int hw = (swap ? labelBox.y2 - labelBox.y1 : labelBox.x2 - labelBox.x1) / 2;
    const int h = LabelHalfFontHeight(k);

    const GenPoint left = a.x < b.x ? a : b;
    const GenPoint right = a.x < b.x ? b : a;
    // Each extension line starts kExtensionGap away from its point and runs half a font height
    // past the dimension line. With the point at 0, the label at 1000000 and half a font height of
    // 100000, it goes from 152400 to 1100000.
    for (const GenPoint& p : {left, right}) {
        GenPoint nearEnd;
        GenPoint farEnd;
        if (p.y < l.y) {
            nearEnd.Set(p.x, p.y + kExtensionGap);
            farEnd.Set(p.x, l.y + h);
            if (nearEnd == farEnd && !swap)
                farEnd.y += kDegenerateStep;
        } else if (p.y > l.y) {
            nearEnd.Set(p.x, p.y - kExtensionGap);
            farEnd.Set(p.x, l.y - h);
            if (nearEnd == farEnd && !swap)
                farEnd.y -= kDegenerateStep;
        } else {
            // With the point level with the label there is no side to run towards, so a short line
            // is drawn across the point.
            nearEnd.Set(p.x, p.y + kExtensionGap);
            farEnd.Set(p.x, p.y - kExtensionGap);
        }
        if (!AddLine(extensionGroups, k, xy(nearEnd.x, nearEnd.y), xy(farEnd.x, farEnd.y)))
            return false;
    }

    const int xl = left.x;
    const int xr = right.x;
    const int y = l.y;
    // A dimension line from `tip` to `end` with an arrow tipped at `tip`.
    auto arrowLine = [&](int tip, int end) {
        // The arrow takes its direction from the same two points as the line, so swapping the
        // arguments would also turn the arrowhead round.
        return AddLine(lineGroups, k, xy(tip, y), xy(end, y)) && AddArrow(k, xy(tip, y), xy(end, y), false);
    };
    bool done = true;
    // The label lies to the left of both ends. The right arrow comes in from outside, and the left
    // line runs to the label if there is room for more than kOutsideLeader. With the left end at
    // 3000000, the label centre at 1000000 and a half width of 400000 the room is 1600000, above
    // 1016000, so the line ends at 1425400.
    if (xl >= l.x) {
        done = arrowLine(xr, xr + kOutsideLeader) &&
               (xl - (l.x + hw) > kOutsideLeader ? arrowLine(xl, l.x + hw + kLabelGap)
                                                  : arrowLine(xl, xl - kOutsideLeader));
    } else if (l.x < xr) {
        // The label lies between the ends, and the nearer end decides for both sides. With a half
        // width of 400000 the room must be at least 1128980 for lines that run outwards from the
        // label; with less, both arrows come from outside.
        const int room = std::min(std::abs(l.x - a.x), std::abs(l.x - b.x));
        if (room >= hw + kMinArc)
            done = arrowLine(xl, l.x - hw - kLabelGap) && arrowLine(xr, l.x + hw + kLabelGap);
        else
            done = arrowLine(xl, xl - kOutsideLeader) && arrowLine(xr, xr + kOutsideLeader);
    } else {
        // The mirror image of the first case, with the label to the right of both ends.
        done = arrowLine(xl, xl - kOutsideLeader) &&
               ((l.x - hw) - xr > kOutsideLeader ? arrowLine(xr, l.x - hw - kLabelGap)
                                                  : arrowLine(xr, xr + kOutsideLeader));
    }
    if (!done)
        return false;
    if (rebuild)
        CorrectForReferencePoint();
    return true;
}

bool Dimension::ComputeOrdinateLeader(int index, bool rebuild)
{
    // Point 1 is the position of the labels and not a measured point, so it has no leader.
    if (index == 1)
        return true;
    // Since point 1 is skipped, point 0 belongs to group 0, point 2 to group 1 and point 3 to
    // group 2.
    const int group = index == 0 ? 0 : index - 1;
    if (!GEN_CHECK(index >= 0 && static_cast<std::size_t>(index) < placementPoints.size()) ||
        !GEN_CHECK(static_cast<std::size_t>(group) < labelGroups.size()))
        return false;
    if (orientation != kHorizontal && orientation != kVertical) {
        GEN_FAIL();
        return true;
    }
    if (rebuild)
        ClearGroupGraphics(group);
    const bool swap = orientation == kVertical;
    auto uv = [swap](const GenPoint& p) { return swap ? GenPoint(p.y, p.x) : p; };
    auto xy = [swap](int u, int v) { return swap ? GenPoint(v, u) : GenPoint(u, v); };
    const GenRect labelBox = GetLabelBox(group);
    const GenPoint l = uv(labelBox.GetCenter());
    // Half the label's size across the measurement, the direction in which the leader runs; this
    // is the other side of the box from the one a linear segment uses.
    const int half = (swap ? labelBox.x2 - labelBox.x1 : labelBox.y2 - labelBox.y1) / 2;
    const GenPoint p = uv(placementPoints[static_cast<std::size_t>(index)]);
    bool done = false;
    // The line starts 60 mil from the point and ends at the label's edge. Asking for 120 mil
    // beyond that edge leaves more than 60 mil of visible line; a closer label gets only a tick
    // centred on the point.
    if (std::abs(p.y - l.y) > half + 120 * kMil) {
        const bool above = l.y > p.y;
        const int start = above ? p.y + kExtensionGap : p.y - kExtensionGap;
        const int end = above ? l.y - half : l.y + half;
        done = AddLine(extensionGroups, group, xy(p.x, start), xy(p.x, end));
    } else {
        done = AddLine(extensionGroups, group, xy(p.x, p.y + kOrdinateTick), xy(p.x, p.y - kOrdinateTick));
    }
    if (!done)
        return false;
    if (rebuild)
        CorrectForReferencePoint();
    return true;
}

bool Dimension::AddLanding(int group, const GenPoint& from, bool towardsPositive, bool vertical, GenPoint* farEnd)
{
    // The landing is the short straight piece beside the label, 635000 long, which runs towards
    // the geometry. Its far end is handed back so the caller can join a line to it.
    const int step = towardsPositive ? kLanding : -kLanding;
    *farEnd = vertical ? GenPoint(from.x, from.y + step) : GenPoint(from.x + step, from.y);
    return AddLine(lineGroups, group, from, *farEnd);
}

bool Dimension::ComputeDiameterGeometry(bool rebuild)
{
    if (!GEN_CHECK(placementPoints.size() == 3) || !GEN_CHECK(!labelGroups.empty()))
        return false;
    const GenPoint& p0 = placementPoints[0];
    const GenPoint& p1 = placementPoints[1];
    const GenPoint& p2 = placementPoints[2];
    // Tested before anything is cleared, so a diameter without length keeps the graphics it has.
    if (!GEN_CHECK(p1 != p0))
        return true;
    if (rebuild)
        ClearGroupGraphics(0);
    const GenRect labelBox = GetLabelBox(0);
    const bool vertical = textOrientation == kVertical;
    GenPoint start;
    bool positive = false;
    // The landing leaves the label on the side that faces point 1, which is where the arrow tip
    // goes. With the label at 0, a half width of 300000 and point 1 further right, it runs from
    // 300000 to 935000.
    if (vertical) {
        const int hh = (labelBox.y2 - labelBox.y1) / 2;
        positive = p1.y > p2.y;
        start.Set(p2.x, positive ? p2.y + hh : p2.y - hh);
    } else {
        const int hw = (labelBox.x2 - labelBox.x1) / 2;
        positive = p1.x > p2.x;
        start.Set(positive ? p2.x + hw : p2.x - hw, p2.y);
    }
    GenPoint farEnd;
    if (!AddLanding(0, start, positive, vertical, &farEnd) || !AddLine(extensionGroups, 0, p1, farEnd) ||
        !AddArrow(0, p1, farEnd, false))
        return false;
    CorrectForReferencePoint();
    return true;
}

bool Dimension::ComputeRadiusGeometry(bool rebuild)
{
    if (!GEN_CHECK(placementPoints.size() == 3) || !GEN_CHECK(!labelGroups.empty()))
        return false;
    const GenPoint& p0 = placementPoints[0];
    const GenPoint& p1 = placementPoints[1];
    if (!GEN_CHECK(placementPoints[2] != p0))
        return true;
    if (rebuild)
        ClearGroupGraphics(0);
    const GenRect labelBox = GetLabelBox(0);
    const GenPoint c = labelBox.GetCenter();
    const bool vertical = textOrientation == kVertical;
    const int u0 = vertical ? p0.y : p0.x;
    const int u1 = vertical ? p1.y : p1.x;
    const int uc = vertical ? c.y : c.x;
    // True when the rim point lies between the centre and the label along the text direction,
    // whichever way the label is. The distance test below is needed too, because a label can pass
    // on one axis and still be closer to the centre than the rim.
    const bool between = (u0 <= u1 && u1 <= uc) || (uc <= u1 && u1 <= u0);
    const bool beyond = between && GeomDistance(p0, c) >= GeomDistance(p0, p1);
    // A label beyond the rim turns its landing towards the rim point; otherwise it turns towards
    // the centre.
    const int facing = beyond ? u1 : u0;
    const int half = vertical ? (labelBox.y2 - labelBox.y1) / 2 : (labelBox.x2 - labelBox.x1) / 2;
    const bool positive = facing > uc;
    // With the centre at 0, the rim at 1000000, the label at 3000000 and a half width of 400000,
    // the landing starts at 2600000 and ends at 1965000.
    const int edge = positive ? uc + half : uc - half;
    const GenPoint start = vertical ? GenPoint(c.x, edge) : GenPoint(edge, c.y);
    GenPoint farEnd;
    if (!AddLanding(0, start, positive, vertical, &farEnd) || !AddLine(extensionGroups, 0, p0, p1))
        return false;
    if (beyond) {
        // The radius line is carried on from the rim to the landing. A line between equal points
        // is left out.
        if (p1 != farEnd && !AddLine(extensionGroups, 0, p1, farEnd))
            return false;
        if (!AddArrow(0, p1, p0, false))
            return false;
    } else {
        // The label joins at the centre here, so the centre gets an arrow of its own besides the
        // one at the rim.
        if (p0 != farEnd && !AddLine(extensionGroups, 0, p0, farEnd))
            return false;
        if (!AddArrow(0, p1, p0, false) || !AddArrow(0, p0, farEnd, false))
            return false;
    }
    CorrectForReferencePoint();
    return true;
}

bool Dimension::ComputeLeaderGeometry(bool rebuild)
{
    if (!GEN_CHECK(placementPoints.size() == 2) || !GEN_CHECK(!labelGroups.empty()))
        return false;
    if (rebuild)
        ClearGroupGraphics(0);
    const GenPoint& p0 = placementPoints[0];
    const GenPoint& p1 = placementPoints[1];
    const GenRect labelBox = GetLabelBox(0);
    const int hw = (labelBox.x2 - labelBox.x1) / 2;
    const bool positive = p0.x > p1.x;
    GenPoint start(positive ? p1.x + hw : p1.x - hw, p1.y);
    GenPoint farEnd(positive ? start.x + kLanding : start.x - kLanding, p1.y);
    if (leaderFrame == kTriangleFrame) {
        // Moves the landing towards the label for a triangular frame, whose sides slope inwards.
        // The default frame size of 1270000 gives a shift of 244404.
        const int back = static_cast<int>(GeomRound(frameSize * 1.732 / 9));
        const int shift = positive ? -back : back;
        start.x += shift;
        farEnd.x += shift;
    }
    if (!AddLine(lineGroups, 0, start, farEnd) || !AddLine(extensionGroups, 0, p0, farEnd) ||
        !AddArrow(0, p0, farEnd, false))
        return false;
    if (rebuild)
        CorrectForReferencePoint();
    return true;
}

bool Dimension::BuildCentreMark()
{
    if (!GEN_CHECK(placementPoints.size() == 2))
        return false;
    // Cleared on every call, so this one method serves the first build and each rebuild alike.
    ClearGroupGraphics(0);
    const GenPoint& p0 = placementPoints[0];
    // The arm is the radius plus the extension, summed in 64 bits: a radius of 1000000 with the
    // default extension of 508000 gives 1508000. The extension may be negative, so the sum can
    // fall below zero; its sign is then dropped, and the arm is at least 63500.
    long long arm = static_cast<long long>(static_cast<long double>(MeasureDistance(p0, placementPoints[1], kAligned))) +
                    centreMarkExtension;
    if (arm < 0)
        arm = -arm;
    if (arm < kMinCentreArm)
        arm = kMinCentreArm;
    // The cap keeps the full stroke, twice the arm, within a 32-bit integer.
    const int a = static_cast<int>(std::min<long long>(arm, 0x3FFFFFFF));
    // A centre mark has no label, so it keeps no text style.
    textStyleId = -1;
    return AddLine(lineGroups, 0, GenPoint(p0.x - a, p0.y), GenPoint(p0.x + a, p0.y)) &&
           AddLine(lineGroups, 0, GenPoint(p0.x, p0.y - a), GenPoint(p0.x, p0.y + a));
}

bool Dimension::ComputeAngularGeometry(bool rebuild)
{
    if (!GEN_CHECK(placementPoints.size() == 4) || !GEN_CHECK(!labelGroups.empty()))
        return false;
    // An angular dimension has a single group, so both lists are emptied whole. The label group
    // stays, because the arc is placed by it.
    if (rebuild) {
        lineGroups.clear();
        extensionGroups.clear();
    }
    const GenPoint& p0 = placementPoints[0];
    const GenPoint& p1 = placementPoints[1];
    const GenPoint& p2 = placementPoints[2];
    const GenRect labelBox = GetLabelBox(0);
    const GenPoint c = labelBox.GetCenter();
    // The arc passes through the middle of the label, so moving the label changes the radius.
    // Below kMinArc there is no room for arcs and arrows, and none are drawn.
    const int radius = static_cast<int>(MeasureDistance(p0, c, kAligned));
    if (radius < kMinArc)
        return true;
    const int a1 = PointAngle(p0, p1);
    const int a2 = PointAngle(p0, p2);
    const int a3 = PointAngle(p0, placementPoints[3]);
    // The label's centre turned about the vertex onto each leg gives the two arrow tips. They have
    // the arc's radius even when the picked points on the legs do not.
    const GenPoint s1 = TurnAboutVertex(c, a1 - a3);
    const GenPoint s2 = TurnAboutVertex(c, a2 - a3);
    const int sweep = Sweep(a1, a2);
    // The label is inside when it comes before the second leg, going counter-clockwise from the
    // first. With legs at 0 and 900, a label at 450 is inside and one at 1800 is not.
    const bool inside = Sweep(a1, a3) < sweep;
    auto longer = [&](int arcSweep) { return ArcLength(arcSweep, radius) > kMinArc; };
    auto pointAt = [&](int angle) { return TurnAboutVertex(c, angle - a3); };
    auto arc = [&](GroupList& list, int start, int end) { return AddArc(list, 0, radius, start, end); };

    if (inside) {
        // From the label towards each leg, to the first point clear of the label from
        // which the arc to the leg is long enough.
        int q1 = -1;
        for (int step = 1, angle = Normalised(a3 - 1); step <= kMaxWalk; ++step, angle = Normalised(angle - 1)) {
            // Gives up one step short of the leg, so the search cannot pass it and take an arc
            // that goes almost all the way round.
            if (Sweep(a1, angle) <= 1 || Sweep(angle, a1) <= 1)
                break;
            if (!StrictlyInside(labelBox, pointAt(angle)) && longer(Sweep(a1, angle))) {
                q1 = angle;
                break;
            }
        }
        int q2 = -1;
        // Without a gap on the first side the second is not searched, since the arcs are drawn
        // inside the angle only when both fit.
        for (int step = 1, angle = Normalised(a3 + 1); step <= kMaxWalk && q1 >= 0;
             ++step, angle = Normalised(angle + 1)) {
            if (Sweep(a2, angle) <= 1 || Sweep(angle, a2) <= 1)
                break;
            if (!StrictlyInside(labelBox, pointAt(angle)) && longer(Sweep(angle, a2))) {
                q2 = angle;
                break;
            }
        }
        if (q1 >= 0 && q2 >= 0) {
            if (!arc(lineGroups, a1, q1) || !arc(lineGroups, q2, a2) || !AddArrow(0, s1, p0, true) ||
                !AddArrow(0, s2, p0, false))
                return false;
        } else {
            // There is no room inside, so a short arc is put outside each leg with its arrow
            // pointing inwards. The loop finds the smallest sweep longer than kMinArc; at radius
            // 1000000 that is 418 tenths of a degree.
            int k = 1;
            while (k < kMaxWalk && !longer(k))
                ++k;
            if (!arc(lineGroups, a1 - k, a1) || !arc(lineGroups, a2, a2 + k) || !AddArrow(0, s1, p0, false) ||
                !AddArrow(0, s2, p0, true))
                return false;
        }
    } else if (longer(sweep)) {
        // The label is outside but the angle has room, so one arc joins the legs with both arrows
        // inside. A further arc then links the label to the nearer leg.
        if (!arc(lineGroups, a1, a2) || !AddArrow(0, s1, p0, true) || !AddArrow(0, s2, p0, false))
            return false;
        int k1 = 0;
        int u = -1;
        // Walks counter-clockwise from the label to the first leg, counting the steps and keeping
        // the first angle that is clear of the label and still far enough from the leg. The second
        // loop does the same clockwise to the other leg.
        for (int angle = a3; angle != a1 && k1 < kMaxWalk; angle = Normalised(angle + 1)) {
            ++k1;
            if (u < 0 && !StrictlyInside(labelBox, pointAt(angle)) && longer(Sweep(angle, a1)))
                u = angle;
        }
        int k2 = 0;
        int w = -1;
        for (int angle = a3; angle != a2 && k2 < kMaxWalk; angle = Normalised(angle - 1)) {
            ++k2;
            if (w < 0 && !StrictlyInside(labelBox, pointAt(angle)) && longer(Sweep(a2, angle)))
                w = angle;
        }
        // The leg reached in fewer steps gets the link. With legs at 0 and 900 and the label at
        // 2700 the counts are 900 and 1800, so the first leg is chosen; a tie goes to the second.
        if (k1 < k2) {
            if (u >= 0 && pointAt(u) != s1 && !arc(extensionGroups, u, a1))
                return false;
        } else if (w >= 0 && pointAt(w) != s2 && !arc(extensionGroups, a2, w)) {
            return false;
        }
    } else {
        // Walk from each leg away from the angle until the label is reached.
        auto walk = [&](int from, int direction, int leg, int* found, int* steps) {
            int angle = from;
            *found = -1;
            *steps = 0;
            while (*steps < kMaxWalk) {
                const int next = Normalised(angle + direction);
                // The next position is tested before the step is taken, so the walk stops just
                // short of the label. Reaching the label's own angle also ends it.
                if (StrictlyInside(labelBox, pointAt(next)) || angle == a3)
                    break;
                angle = next;
                ++*steps;
                // The order of the arguments follows the direction, so the sweep always covers the
                // arc walked and not the rest of the circle.
                const int arcSweep = direction < 0 ? Sweep(angle, leg) : Sweep(leg, angle);
                if (*found < 0 && longer(arcSweep))
                    *found = angle;
            }
            return angle;
        };
        int g1 = 0;
        int n1 = 0;
        int h2 = 0;
        int n2 = 0;
        const int end1 = walk(a1, -1, a1, &g1, &n1);
        const int end2 = walk(a2, +1, a2, &h2, &n2);
        // If the walk never got far enough from the leg, the start stands in. The sweep is then 0,
        // and stub below leaves the arc and its arrow out.
        if (g1 < 0)
            g1 = a1;
        if (h2 < 0)
            h2 = a2;
        auto stub = [&](int start, int end, const GenPoint& tip, bool turn) {
            if (!longer(Sweep(start, end)) && ArcLength(Sweep(start, end), radius) != kMinArc)
                return true;
            return arc(extensionGroups, start, end) && AddArrow(0, tip, p0, turn);
        };
        // The leg nearer to the label gets an arc that reaches the label, while the other gets one
        // just long enough for its arrow.
        if (n1 < n2) {
            if (!stub(end1, a1, s1, false) || !stub(a2, h2, s2, true))
                return false;
        } else if (!stub(a2, end2, s2, true) || !stub(g1, a1, s1, false)) {
            return false;
        }
    }

    const int h = LabelHalfFontHeight(0);
    // Each extension line starts a gap away from the picked point and passes the arc by half a
    // font height. With the point 1000000 from the vertex, the arc at 2000000 and half a height of
    // 100000, it runs from 1152400 to 2100000. If the picked point is already on the arc, both
    // ends coincide and no line is added.
    for (const auto& [leg, onArc] : {std::pair{p1, s1}, std::pair{p2, s2}}) {
        const GenPoint farEnd = MovedAlong(onArc, leg, onArc, h);
        const GenPoint nearEnd = MovedAlong(leg, leg, onArc, kExtensionGap);
        if (farEnd != nearEnd && !AddLine(extensionGroups, 0, nearEnd, farEnd))
            return false;
    }
    if (rebuild)
        CorrectForReferencePoint();
    return true;
}

// ---------------------------------------------------------------------------------------
// Drivers.

bool Dimension::BuildForType()
{
    // With no points yet there is nothing to build, which counts as success.
    if (placementPoints.empty())
        return true;
    const int count = static_cast<int>(placementPoints.size());
    bool done = true;
    switch (dimensionType) {
    case kPointToPoint:
        // This type has one segment, so it can be built only while it has no labels or lines;
        // DeleteAllItems comes before a second build.
        if (!GEN_CHECK(count == 3) || !GEN_CHECK(labelGroups.empty() && lineGroups.empty()))
            return false;
        done = CreateLinearLabel(1) && ComputeLinearSegment(1, false);
        break;
    case kBaseline:
        // Builds only the newest segment: three points give index 1 and five give index 3. It must
        // therefore run after each added pair, as ReplayPlacementPoints does.
        done = CreateLinearLabel(count - 2) && ComputeLinearSegment(count - 2, false);
        break;
    case kLeader:
        // The leader's text is not made here and has to be in the label group already.
        done = ComputeLeaderGeometry(false);
        break;
    case kCentreMark:
        done = BuildCentreMark();
        break;
    case kRadius:
        done = CreateRadiusLabel() && ComputeRadiusGeometry(false);
        break;
    case kDiameter:
        done = CreateDiameterLabel() && ComputeDiameterGeometry(false);
        break;
    case kAngular:
        done = count == 4 &&
               CreateAngleLabel(Sweep(PointAngle(placementPoints[0], placementPoints[1]),
                                      PointAngle(placementPoints[0], placementPoints[2]))) &&
               ComputeAngularGeometry(false);
        GEN_CHECK(count == 4);
        break;
    case kOrdinate: {
        // Again only the newest point is built: two points give index 0, three give index 2 and
        // four give index 3.
        const int index = count == 2 ? 0 : count - 1;
        const int group = index == 0 ? 0 : index - 1;
        done = CreateOrdinateLabel(index);
        // The label goes to its place first, because the leader is measured from the label's box.
        if (done)
            MoveLabelPoint(group, placementPoints[1]);
        done = done && ComputeOrdinateLeader(index, false);
        break;
    }
    default:
        GEN_FAIL();
        break;
    }
    ComputeBoundingBox();
    return done;
}

// Computes the lines again around the labels as they stand, without making new labels or changing
// their text. RebuildFromPoints is the one that starts from nothing.
bool Dimension::Rebuild()
{
    const int count = static_cast<int>(placementPoints.size());
    bool done = true;
    switch (dimensionType) {
    case kLeader:
        done = count == 0 || ComputeLeaderGeometry(true);
        break;
    case kCentreMark:
        done = BuildCentreMark();
        break;
    case kRadius:
        done = ComputeRadiusGeometry(true);
        break;
    case kDiameter:
        done = ComputeDiameterGeometry(true);
        break;
    case kAngular:
        done = ComputeAngularGeometry(true);
        break;
    case kOrdinate:
        done = ComputeOrdinateLeader(0, true);
        for (int i = 2; done && i < count; ++i)
            done = ComputeOrdinateLeader(i, true);
        break;
    case kPointToPoint:
    case kBaseline:
        // Two points are an unfinished placement without a label point, so there is no segment to
        // compute.
        if (count == 2)
            break;
        // Visits the measured points at odd indices: five points give segments 1 and 3.
        for (int i = 1; done && i <= count - 2; i += 2)
            done = ComputeLinearSegment(i, true);
        break;
    default:
        GEN_FAIL();
        break;
    }
    return done;
}

void Dimension::ReplayPlacementPoints()
{
    // A copy is needed because the member is cut back and then grown again stage by stage.
    const std::vector<GenPoint> all = placementPoints;
    // The first stage is the smallest set that makes a label: base, measured point and label point
    // for a baseline, or two points for an ordinate. Seven baseline points are replayed as three,
    // five and seven.
    const std::size_t first = dimensionType == kBaseline ? 3 : 2;
    const std::size_t step = dimensionType == kBaseline ? 2 : 1;
    if (all.size() < first) {
        BuildForType();
        return;
    }
    placementPoints.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(first));
    BuildForType();
    for (std::size_t at = first; at + step <= all.size(); at += step) {
        placementPoints.insert(placementPoints.end(), all.begin() + static_cast<std::ptrdiff_t>(at),
                               all.begin() + static_cast<std::ptrdiff_t>(at + step));
        BuildForType();
    }
}

bool Dimension::RebuildFromPoints()
{
    rebuilding = true;
    std::unique_ptr<char[]> leaderText;
    // The leader's text exists only in its label items, so it is read before they are deleted. The
    // buffer belongs to this method.
    if (dimensionType == kLeader)
        leaderText.reset(GetLeaderText());
    DeleteAllItems();
    bool done = true;
    switch (dimensionType) {
    case kBaseline:
    case kOrdinate:
        ReplayPlacementPoints();
        break;
    case kLeader:
        // The text is made before the geometry, which measures the label's box to place the
        // landing.
        done = CreateLeaderText(leaderText ? leaderText.get() : "") && BuildForType();
        break;
    default:
        done = BuildForType();
        break;
    }
    ComputeBoundingBox();
    rebuilding = false;
    return done;
}
