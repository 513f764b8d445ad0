/*
 * Builds the outline of a path of wide segments, either by uniting one octagon per segment or by
 * writing out the corner where two segments meet. A corner is drawn once around the origin, with
 * the pair code choosing its shape; a table of turns, mirrors and swaps then brings it into
 * position, and only after that is it moved to the joint. For a whole path, zero-length segments
 * that do not stick out are dropped before the octagons are snapped to the grid and united. Point
 * lists are appended to, not cleared, and nothing is remembered between calls.
 */
#include "cmn/model/geometry/AbstractLineUtils.h"

#include "cmn/model/geometry/AbstractPolygon.h"
#include "cmn/model/geometry/AbstractPolygonUtils.h"
#include "cmn/model/geometry/OctagonUtils.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// A pair code has six bits: 32 is set when the first line shares its end, 16 when the second does,
// bits 2-3 hold the first kind and bits 0-1 the second. Code 34 is kind 0 sharing its end, then
// kind 2 sharing its start.
constexpr int kMaxPairCode = 63;

bool IsOrthogonalKind(int kind)
{
    return kind == Abstract45Line::kHorizontal || kind == Abstract45Line::kVertical;
}

int FirstKind(int code)
{
    return (code >> 2) & 3;
}

int SecondKind(int code)
{
    return code & 3;
}

// The direction, in 45-degree steps, in which a line of the kind leaves the shared
// point: its own direction from its start, the opposite one from its end.
int LeavingDirection(int kind, int sharedEnd)
{
    // Indexed by kind. Leaving from the end adds four steps: kind 3 has direction 7 from its start
    // and (7 + 4) % 8 = 3 from its end.
    static constexpr int kOwn[4] = {0, 2, 1, 7};
    return (kOwn[kind] + 4 * sharedEnd) % 8;
}

// The steps that turn the canonical half-outlines into place, one row per pair code:
// the branch taken by the named width flag when it is true and when it is false, and
// whether the true branch needs the diagonal flag.
struct OrientRow {
    int code;
    // True when secondNarrower picks the branch, false when firstNarrower does. With equal widths
    // both flags are false, so whenFalse applies.
    bool bySecond;
    std::string_view whenTrue;
    std::string_view whenFalse;
    bool needsDiagonal;
};

// Has a row for each code that IsJoinablePair accepts. Turns and mirrors do not commute, so the
// order of the steps in a string matters; an empty string keeps the canonical position.
constexpr OrientRow kOrientRows[] = {
    {1, true, "R270 REV SWAP", "MX SWAP", false},     {2, true, "MX MY REV SWAP", "MX SWAP", true},
    {3, true, "MX REV", "R180", true},                {4, false, "R270", "MX REV", false},
    {6, true, "R90 MY REV", "R270", true},            {7, true, "MX REV", "R270", true},
    {8, false, "MX MY", "MX REV", true},              {9, false, "R90 MY SWAP", "R270 REV SWAP", true},
    {11, true, "MX REV", "R180", false},              {12, false, "MX SWAP", "R180 REV SWAP", true},
    {13, false, "MX SWAP", "R270 REV SWAP", true},    {14, true, "R180 REV SWAP", "MX SWAP", false},
    {16, false, "MX SWAP", "REV SWAP", false},        {17, true, "R90 MX REV", "MX MY", false},
    {18, true, "MY R90 REV", "R180", true},           {19, true, "R270 REV SWAP", "MX SWAP", true},
    {20, true, "REV SWAP", "MX R90 SWAP", false},     {21, true, "R270 MY REV", "R270", false},
    {22, true, "REV SWAP", "R90 MY SWAP", true},      {23, true, "R270 REV SWAP", "R90 MY SWAP", true},
    {24, false, "R270 MX SWAP", "REV SWAP", true},    {25, false, "R180", "R90 MX REV", true},
    {26, false, "MX R90 SWAP", "REV SWAP", false},    {27, true, "R270 REV SWAP", "MX R90 SWAP", false},
    {28, false, "R90", "MY REV", true},               {29, false, "R90", "R90 MX REV", true},
    {30, true, "MY R90 REV", "R90", false},           {31, true, "MY REV", "R90", false},
    {32, true, "MX REV", "", false},                  {33, true, "MX R90 REV", "", false},
    {34, true, "R270 MX REV", "", true},              {35, true, "R90 REV SWAP", "MY SWAP", true},
    {36, true, "MX MY REV SWAP", "R90 MX SWAP", false}, {37, true, "R270 REV SWAP", "R270 MY SWAP", false},
    {38, true, "R180 REV SWAP", "R90 MX SWAP", true}, {39, true, "R90 REV SWAP", "R90 MX SWAP", true},
    {40, false, "MY R90 SWAP", "R180 REV SWAP", true}, {41, false, "", "R90 MY REV", true},
    {42, true, "MX R90 REV", "", false},              {43, true, "R90 REV SWAP", "MY R90 SWAP", false},
    {44, false, "R270", "MX REV", true},              {45, false, "R270", "R90 MY REV", true},
    {46, false, "R270", "MX R90 REV", false},         {47, true, "R90 REV SWAP", "MY SWAP", false},
    {49, true, "R90 REV SWAP", "MY SWAP", false},     {50, true, "REV SWAP", "MY SWAP", true},
    {51, true, "MY REV", "", true},                   {52, true, "MY REV", "R90", false},
    {54, true, "R270 MY REV", "R90", true},           {55, true, "MY REV", "R90", true},
    {56, false, "", "MY REV", true},                  {57, false, "R270 MY SWAP", "R90 REV SWAP", true},
    {59, true, "MY REV", "", false},                  {60, false, "MY SWAP", "REV SWAP", true},
    {61, false, "MY SWAP", "R90 REV SWAP", true},     {62, true, "REV SWAP", "MY SWAP", false},
};

// Takes one word at a time off the front. Each step but SWAP changes both lists alike, which keeps
// the two halves fitting together; REV turns round the order inside each list. A word that matches
// no step is passed over.
void RunSteps(std::string_view steps, PointList* first, PointList* second)
{
    while (!steps.empty()) {
        const std::size_t space = steps.find(' ');
        const std::string_view step = steps.substr(0, space);
        steps = space == std::string_view::npos ? std::string_view() : steps.substr(space + 1);
        for (PointList* list : {first, second}) {
            if (step == "R90")
                RotatePoints(list, 900);
            else if (step == "R180")
                RotatePoints(list, 1800);
            else if (step == "R270")
                RotatePoints(list, 2700);
            else if (step == "MX")
                MirrorPointsX(list);
            else if (step == "MY")
                MirrorPointsY(list);
            else if (step == "REV")
                ReversePoints(list);
        }
        // Stands outside the loop over the two lists, because swapping once per list would undo
        // itself.
        if (step == "SWAP")
            std::swap(*first, *second);
    }
}

// A jog row: the first pair's codes, the second pair's codes and the kind they make.
struct JogRow {
    int c1[2];
    int c2[2];
    int result;
};

// The last eight rows are the first eight walked from the other end, so a jog gets the same number
// in either direction. Reversing a path exchanges the lines of each pair: 40 becomes 18 and 35
// becomes 28, which turns the first row into the ninth.
constexpr JogRow kJogRows[] = {
    {{40, 36}, {35, 49}, 1}, {{44, 4}, {34, 33}, 2},  {{61, 49}, {22, 20}, 4}, {{25, 17}, {7, 4}, 3},
    {{18, 30}, {25, 11}, 5}, {{22, 62}, {24, 27}, 6}, {{43, 35}, {62, 61}, 7}, {{11, 7}, {46, 44}, 8},
    {{28, 52}, {18, 17}, 1}, {{20, 24}, {1, 19}, 2},  {{33, 41}, {52, 55}, 4}, {{13, 1}, {38, 36}, 3},
    {{38, 14}, {40, 43}, 5}, {{34, 46}, {41, 59}, 6}, {{59, 55}, {30, 28}, 7}, {{27, 19}, {14, 13}, 8},
};

bool SameLengths(const LinePath& path, const std::vector<int>& widths)
{
    return GEN_CHECK(path.size() == widths.size());
}

}  // namespace

int JoinCornerKind(int pairCode)
{
    if (!GEN_CHECK(pairCode >= 0 && pairCode <= kMaxPairCode))
        return 0;
    const int k1 = FirstKind(pairCode);
    const int k2 = SecondKind(pairCode);
    if (k1 == k2)
        return 0;
    if (IsOrthogonalKind(k1) == IsOrthogonalKind(k2))
        return 1;
    const int d1 = LeavingDirection(k1, (pairCode >> 5) & 1);
    const int d2 = LeavingDirection(k2, (pairCode >> 4) & 1);
    // An orthogonal and a diagonal line are an odd number of steps apart, so 1 or 3 the shorter
    // way round. Code 3 has directions 0 and 7: 8 - 7 = 1 gives kind 2. Code 34 has 4 and 1, which
    // gives kind 3.
    const int apart = std::abs(d1 - d2);
    return std::min(apart, 8 - apart) == 1 ? 2 : 3;
}

bool JoinDiagonalFlag(int pairCode, bool firstMarked, bool secondMarked)
{
    if (!GEN_CHECK(pairCode >= 0 && pairCode <= kMaxPairCode))
        return false;
    const bool firstOrthogonal = IsOrthogonalKind(FirstKind(pairCode));
    const bool secondOrthogonal = IsOrthogonalKind(SecondKind(pairCode));
    if (firstOrthogonal && secondOrthogonal)
        return false;
    if (!firstOrthogonal && !secondOrthogonal)
        return true;
    // JoinOutline passes "is narrower" as the mark, so for a mixed pair the flag says that the
    // narrower line is the diagonal one. With equal widths neither is marked and the result is
    // false.
    return firstOrthogonal ? secondMarked : firstMarked;
}

bool IsJoinablePair(int pairCode)
{
    // The codes with equal kinds and equal shared ends: 5 * k when both share the start, 48 + 5 *
    // k when both share the end. Equal kinds with different ends, such as 32, run straight on and
    // can be joined.
    switch (pairCode) {
    case 0:
    case 5:
    case 10:
    case 15:
    case 48:
    case 53:
    case 58:
    case 63: return false;
    default: return true;
    }
}

// The angle is in tenths of a degree: the step R90 passes 900.
void RotatePoints(PointList* points, int angle)
{
    for (GenPoint& p : *points)
        p.Rotate(angle, GenPoint(0, 0));
}

void MirrorPointsX(PointList* points)
{
    for (GenPoint& p : *points)
        p.x = -p.x;
}

void MirrorPointsY(PointList* points)
{
    for (GenPoint& p : *points)
        p.y = -p.y;
}

void ReversePoints(PointList* points)
{
    std::reverse(points->begin(), points->end());
}

// The narrower segment comes in from the left, or from the lower left when diagonal is set; first
// takes the points on its upper side and second those on its lower side. Both run from the
// narrower segment towards the wider one.
void JoinHalfOutlines(int cornerKind, int narrowWidth, int wideWidth, bool diagonal, PointList* first,
                      PointList* second)
{
    if (!GEN_CHECK(first && second))
        return;
    const int h = wideWidth / 2;
    Abstract45Octagon octagon;
    OctagonFromCenter(0, 0, h, &octagon);
    const int l = octagon.height - octagon.riseCut - octagon.fallCut;
    GenPoint p[8];
    // With diagonal set the numbering shifts by one, p[0] being vertex 7 and p[1] vertex 0. Either
    // way the side between p[0] and p[1] faces the incoming narrower segment, so the cases below
    // serve both positions.
    for (int k = 0; k < 8; ++k)
        octagon.GetVertex(diagonal ? (k + 7) % 8 : k, &p[k]);
    static const double halfRoot2 = std::sqrt(2.0) / 2;
    // The edges of a diagonal track lie at y - x = dn and -dn, where dn is the width over the
    // square root of 2. Rounding up to an even number never narrows the track and lets (dw + dn) /
    // 2 divide exactly: width 100 gives 35.4, then 36, then 72.
    const int dn = 2 * static_cast<int>(std::ceil(narrowWidth * halfRoot2 / 2));
    const int dw = 2 * static_cast<int>(std::ceil(wideWidth * halfRoot2 / 2));
    const int n2 = narrowWidth / 2;
    auto put = [](PointList* list, std::initializer_list<GenPoint> points) {
        list->insert(list->end(), points.begin(), points.end());
    };

    if (narrowWidth == wideWidth) {
        // Without a step in width, first gets just the inner corner and second the outer vertices.
        // In case 2 with width 100 and diagonal unset, n2 is 50 and dw is 72, so the inner corner
        // is (-122, 50).
        switch (cornerKind) {
        case 0: return;
        case 1:
            put(first, {diagonal ? GenPoint(-(dw + dn) / 2, dn - (dw + dn) / 2) : GenPoint(-h, n2)});
            put(second, {p[6], p[5]});
            return;
        case 2:
            put(first, {diagonal ? GenPoint(-h - dn, -h) : GenPoint(-n2 - dw, n2)});
            put(second, {p[6], p[5], p[4]});
            return;
        case 3:
            put(first, {p[2]});
            put(second, {p[6]});
            return;
        default: GEN_FAIL(); return;
        }
    }

    GenPoint q, r, s, t;
    // Where the edge y = n2 crosses the slanted side that starts at p[1]. With h = 50, l = 40 and
    // n2 = 30 it is 30 - 20 - 50 = -40, ten right of and ten above p[1] = (-50, 20).
    const int x1 = n2 - l / 2 - h;
    if (diagonal) {
        // q and r are where the track's edges cross the line through the facing side, s and t
        // where they cross the neighbouring sides x = -h and y = -h.
        const int x0 = (p[1].x + p[1].y - dn) / 2;
        q = GenPoint(x0, x0 + dn);
        r = GenPoint(x0 + dn, x0);
        s = GenPoint(-h, -h + dn);
        t = GenPoint(-h + dn, -h);
    } else {
        q = GenPoint(p[1].x, n2);
        r = GenPoint(p[1].x, -n2);
        s = GenPoint(x1, n2);
        t = GenPoint(x1, -n2);
    }
    // True when the narrower track fits within the facing side, so that side's corners stay in the
    // outline. Otherwise the track covers them and its edges end on the neighbouring sides, at s
    // and t.
    const bool m = diagonal ? dn <= p[1].y - p[1].x : n2 <= p[1].y;
    switch (cornerKind) {
    case 0:
        if (m) {
            put(first, {q, p[1], p[2]});
            put(second, {r, p[0], p[7]});
        } else {
            put(first, {s, p[2]});
            put(second, {t, p[7]});
        }
        return;
    case 1:
        put(first, {q});
        if (m)
            put(second, {r, p[0]});
        else
            put(second, {t});
        put(second, {p[7], p[6], p[5]});
        return;
    case 2:
        // The wider segment turns back beside the narrower one, so the inner corner lies outside
        // the octagon, where their edges cross, and second has to go round as far as p[4].
        put(first, {diagonal ? GenPoint(-h - dn, -h) : GenPoint(x1 - 2 * n2, n2)});
        put(second, {t, p[7], p[6], p[5], p[4]});
        return;
    case 3:
        if (m) {
            put(first, {q, p[1]});
            put(second, {r, p[0], p[7], p[6]});
        } else {
            put(first, {s});
            put(second, {t, p[7], p[6]});
        }
        return;
    default: GEN_FAIL(); return;
    }
}

void OrientJoinOutlines(int pairCode, bool firstNarrower, bool secondNarrower, bool diagonal, PointList* first,
                        PointList* second)
{
    if (!GEN_CHECK(pairCode >= 0 && pairCode <= kMaxPairCode) || !GEN_CHECK(first && second))
        return;
    const auto row = std::find_if(std::begin(kOrientRows), std::end(kOrientRows),
                                  [&](const OrientRow& r) { return r.code == pairCode; });
    if (row == std::end(kOrientRows))
        return;
    const bool flag = row->bySecond ? secondNarrower : firstNarrower;
    // The result of the check is not used: a mismatch is reported and the steps still run.
    if (flag && row->needsDiagonal)
        GEN_CHECK(diagonal);
    RunSteps(flag ? row->whenTrue : row->whenFalse, first, second);
}

void JoinOutline(int pairCode, const GenPoint& joint, int firstWidth, int secondWidth, PointList* first,
                 PointList* second)
{
    if (!GEN_CHECK(first && second) || !IsJoinablePair(pairCode))
        return;
    const int kind = JoinCornerKind(pairCode);
    const bool firstNarrower = firstWidth < secondWidth;
    const bool secondNarrower = secondWidth < firstWidth;
    const bool diagonal = JoinDiagonalFlag(pairCode, firstNarrower, secondNarrower);
    // The corner is built in separate lists because the steps turn, mirror and swap whole lists
    // about the origin and would also disturb points the caller has already collected. The shift
    // to the joint has to follow the steps for the same reason.
    PointList a;
    PointList b;
    JoinHalfOutlines(kind, std::min(firstWidth, secondWidth), std::max(firstWidth, secondWidth), diagonal, &a, &b);
    OrientJoinOutlines(pairCode, firstNarrower, secondNarrower, diagonal, &a, &b);
    for (GenPoint& p : a)
        p = GenPoint(p.x + joint.x, p.y + joint.y);
    for (GenPoint& p : b)
        p = GenPoint(p.x + joint.x, p.y + joint.y);
    first->insert(first->end(), a.begin(), a.end());
    second->insert(second->end(), b.begin(), b.end());
}

void OctagonSideRange(const Abstract45Line& line, bool fromEnd, int* firstVertex, int* lastVertex)
{
    // Both limits are included and a range may wrap past 7: kind 0 from its start gives 7, 0, 1,
    // 2, the left half.
    static constexpr int kRanges[4][2][2] = {{{7, 2}, {3, 6}}, {{5, 0}, {1, 4}}, {{6, 1}, {2, 5}}, {{0, 3}, {4, 7}}};
    if (line.kind < 0 || line.kind > 3)
        return;
    *firstVertex = kRanges[line.kind][fromEnd ? 1 : 0][0];
    *lastVertex = kRanges[line.kind][fromEnd ? 1 : 0][1];
}

void AppendOctagonSide(const OctagonSideRequest& request)
{
    if (!GEN_CHECK(request.a && request.b && request.octagon && request.out))
        return;
    const Abstract45Line& a = *request.a;
    const Abstract45Line& b = *request.b;
    GenPoint common;
    GEN_CHECK(a.GetCommonEndpoint(b, &common));
    int endA = 0;
    int endB = 0;
    a.FindSharedEndpoint(b, &endA, &endB);
    // A zero-length line has no direction to tell the sides by, so b is used in place of such an
    // a.
    const Abstract45Line& reference = a.IsDegenerate() ? b : a;
    const bool fromEnd = a.IsDegenerate() ? endB == 1 : endA == 0;
    // OctagonSideRange leaves both values alone for an unknown kind, so -1 reveals that case.
    int firstVertex = -1;
    int lastVertex = -1;
    OctagonSideRange(reference, fromEnd, &firstVertex, &lastVertex);
    const bool haveFirst = GEN_CHECK(firstVertex >= 0);
    if (!GEN_CHECK(lastVertex >= 0) || !haveFirst)
        return;
    const int count = request.octagon->GetVertexCount();
    // The last vertex belongs to the range, so the test for it follows the append; the modulo
    // carries a range such as 7 to 2 past the end.
    for (int k = firstVertex;; k = (k + 1) % count) {
        GenPoint v;
        if (request.octagon->GetVertex(k, &v))
            request.out->push_back(v);
        if (k == lastVertex)
            break;
    }
}

bool HasLoneWideJoint(const LinePath& path, const std::vector<int>& widths)
{
    if (!SameLengths(path, widths))
        return false;
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
        const Abstract45Line& s = path[i];
        if (!s.IsDegenerate() || widths[i] <= widths[i - 1] || widths[i] <= widths[i + 1])
            continue;
        if (path[i - 1].IsDegenerate() || path[i + 1].IsDegenerate())
            continue;
        if (LinePairCode(s, path[i + 1]) != LinePairCode(path[i - 1], s))
            return true;
    }
    return false;
}

// Appends to the outputs, so they should arrive empty. For example, widths 8 (joint), 10, 12
// (joint), 20 come out as 10, 20: the 8 is less than the 10 it precedes, and the 12 does not
// exceed the 20 beside it.
void PreparePathSegments(const LinePath& path, const std::vector<int>& widths, LinePath* outPath,
                         std::vector<int>* outWidths)
{
    if (!GEN_CHECK(outPath && outWidths) || !SameLengths(path, widths) || path.empty())
        return;
    auto keep = [&](std::size_t i) {
        outPath->push_back(path[i]);
        outWidths->push_back(widths[i]);
    };
    const std::size_t n = path.size();
    if (n == 1) {
        keep(0);
        return;
    }
    std::size_t widest = 0;
    long firstReal = -1;
    long lastReal = -1;
    for (std::size_t i = 0; i < n; ++i) {
        GEN_CHECK(widths[i] >= 0);
        if (widths[i] > widths[widest])
            widest = i;
        if (!path[i].IsDegenerate()) {
            if (firstReal < 0)
                firstReal = static_cast<long>(i);
            lastReal = static_cast<long>(i);
        }
    }
    // With nothing but joints, or one real segment that is itself the widest, that widest one
    // covers all the others.
    if (firstReal < 0 || (firstReal == lastReal && static_cast<std::size_t>(firstReal) == widest)) {
        keep(widest);
        return;
    }
    long lo = 0;
    while (lo < firstReal && widths[static_cast<std::size_t>(lo)] < widths[static_cast<std::size_t>(firstReal)])
        ++lo;
    long hi = static_cast<long>(n) - 1;
    while (hi > lastReal && widths[static_cast<std::size_t>(hi)] < widths[static_cast<std::size_t>(lastReal)])
        --hi;
    // Holds because lo stops at firstReal at the latest and hi at lastReal.
    GEN_CHECK(lo <= hi);
    if (lo > hi)
        return;
    keep(static_cast<std::size_t>(lo));
    for (long k = lo + 1; k < hi; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        if (!path[i].IsDegenerate()) {
            keep(i);
            continue;
        }
        // An inner joint shows only if it is wider than both neighbours, which are taken from the
        // given path and not from the segments kept so far.
        if (widths[i] <= widths[i - 1] || widths[i] <= widths[i + 1])
            continue;
        if (!path[i - 1].IsDegenerate() && !path[i + 1].IsDegenerate() &&
            LinePairCode(path[i], path[i + 1]) != LinePairCode(path[i - 1], path[i])) {
            // PathOutline turns such paths away through HasLoneWideJoint before calling; for
            // another caller the joint is reported and dropped.
            GEN_FAIL();
            continue;
        }
        keep(i);
    }
    if (hi > lo)
        keep(static_cast<std::size_t>(hi));
}

bool PathOutline(const PathOutlineRequest& request)
{
    if (!GEN_CHECK(request.path && request.widths && request.grid && request.out))
        return false;
    if (!SameLengths(*request.path, *request.widths) || HasLoneWideJoint(*request.path, *request.widths))
        return false;
    LinePath path;
    std::vector<int> widths;
    PreparePathSegments(*request.path, *request.widths, &path, &widths);
    std::vector<Abstract45Octagon> octagons;
    for (std::size_t i = 0; i < path.size(); ++i) {
        Abstract45Octagon octagon;
        OctagonFromLine(path[i], widths[i], &octagon);
        Abstract45Octagon snapped;
        bool exact = false;
        SnapOctagonToGrid(*request.grid, octagon, &snapped, &exact);
        octagons.push_back(snapped);
    }
    AbstractPolygon outline;
    // A single octagon needs no union. An empty path leaves the outline empty, and it still
    // replaces the caller's polygon with a result of true.
    if (octagons.size() == 1)
        ShapeToPolygon(octagons.front(), &outline);
    else if (!octagons.empty())
        UniteOctagons(octagons, &outline);
    *request.out = outline;
    return true;
}

void PathOctagons(const LinePath& path, const std::vector<int>& widths, AbstractPolygon* out,
                  std::vector<Abstract45Octagon>* octagons)
{
    if (!GEN_CHECK(out && octagons) || !SameLengths(path, widths) || path.empty())
        return;
    // Unlike PathOutline, this keeps zero-length segments and does not snap to the grid, so entry
    // i belongs to path[i].
    std::vector<Abstract45Octagon> built(path.size());
    for (std::size_t i = 0; i < path.size(); ++i)
        OctagonFromLine(path[i], widths[i], &built[i]);
    *octagons = built;
    if (built.size() == 1) {
        ShapeToPolygon(built.front(), out);
        return;
    }
    out->Clear();
    OctagonHullOfOctagons(built, out);
}

int DistanceToLine(const Abstract45Line& line, const GenPoint& p)
{
    switch (line.kind) {
    case Abstract45Line::kHorizontal: return std::abs(line.Bottom() - p.y);
    case Abstract45Line::kVertical: return std::abs(line.Left() - p.x);
    case Abstract45Line::kRising: {
        // Turning a copy of the start about p by 45 degrees makes a rising line vertical, so the
        // difference in x is the distance; a falling line becomes horizontal and y is compared
        // instead. A rising line through the origin is about 7 from (10, 0).
        GenPoint s = line.start;
        return std::abs(s.Rotate(450, p).x - p.x);
    }
    case Abstract45Line::kFalling: {
        GenPoint s = line.start;
        return std::abs(s.Rotate(450, p).y - p.y);
    }
    default: GEN_FAIL(); return INT_MAX;
    }
}

int ClassifyJog(const LinePath& three)
{
    if (!GEN_CHECK(three.size() == 3))
        return 0;
    const int c1 = LinePairCode(three[0], three[1]);
    const int c2 = LinePairCode(three[1], three[2]);
    int result = 0;
    for (const JogRow& row : kJogRows) {
        // Both codes must match in the same row: 40 with 49 gives 1, 40 with 33 gives 0. No c1
        // code occurs in two rows, so reading on after a match changes nothing.
        const bool first = c1 == row.c1[0] || c1 == row.c1[1];
        const bool second = c2 == row.c2[0] || c2 == row.c2[1];
        if (first && second)
            result = row.result;
    }
    return result;
}
