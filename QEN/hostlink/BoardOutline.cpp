#include "QEN/hostlink/BoardOutline.h"

#include "QEN/hostlink/HostLink.h"
#include "cmn/core/MessageBox.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/VaskoArc.h"
#include "platform/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>

namespace hostlink {

namespace {

constexpr int kNoOutlineMessage = 21076;
constexpr int kOutlineGapMessage = 5504;
constexpr int kOpenPiecesMessage = 5505;
constexpr int kOpenPieceLine = 5506;
constexpr int kMorePiecesLine = 5507;
// A warning box stays on the screen: the pieces past this many are counted, not listed.
constexpr std::size_t kListedPieces = 12;

// p lies on the infinite line through a and b, computed exactly.
bool OnLine(const GenPoint& a, const GenPoint& b, const GenPoint& p)
{
    const __int128 cross = static_cast<__int128>(static_cast<std::int64_t>(a.x) - b.x) * (static_cast<std::int64_t>(p.y) - b.y) -
                           static_cast<__int128>(static_cast<std::int64_t>(a.y) - b.y) * (static_cast<std::int64_t>(p.x) - b.x);
    return cross == 0;
}

bool Hits(Line* line, const GenPoint& p)
{
    GenPoint copy = p;
    return line->HitTest(&copy);
}

bool BoxesMeet(const Line* a, const Line* b)
{
    return a->box.x1 <= b->box.x2 && b->box.x1 <= a->box.x2 && a->box.y1 <= b->box.y2 && b->box.y1 <= a->box.y2;
}

enum class PairChange { kNone, kDropY, kChangedX };

// One pair of the merging: Y dropped when it lies on X, X trimmed where they overlap.
PairChange MergePair(Line* x, Line* y)
{
    if (!BoxesMeet(x, y))
        return PairChange::kNone;
    const GenPoint x1 = x->GetOneEndPoint();
    const GenPoint x2 = x->GetOtherEndPoint();
    const GenPoint y1 = y->GetOneEndPoint();
    const GenPoint y2 = y->GetOtherEndPoint();
    const bool shareEnd = x1 == y1 || x1 == y2 || x2 == y1 || x2 == y2;
    if (shareEnd && !y->CanMergeWith(x, false))
        return PairChange::kNone;
    const bool hitsY1 = Hits(x, y1);
    const bool hitsY2 = Hits(x, y2);
    if (hitsY1 && hitsY2)
        return PairChange::kDropY;

    struct Row {
        bool xHits;
        const GenPoint* yHitsEnd;
        const GenPoint* onYLine;
        bool changeFirst;
        const GenPoint* target;
    };
    const Row rows[] = {
        {hitsY1, &x1, &x2, true, &y1},
        {hitsY1, &x2, &x1, false, &y1},
        {hitsY2 && !hitsY1, &x1, &x1, true, &y2},
        {hitsY2 && !hitsY1, &x2, &x1, false, &y2},
    };
    for (const Row& row : rows) {
        if (!row.xHits || !Hits(y, *row.yHitsEnd) || !OnLine(y1, y2, *row.onYLine))
            continue;
        const GenPoint& moving = row.changeFirst ? x1 : x2;
        if (moving == *row.target)
            return PairChange::kNone;
        GenPoint a = row.changeFirst ? *row.target : x1;
        GenPoint b = row.changeFirst ? x2 : *row.target;
        x->SetEndpoints(&a, &b, -1);
        x->ComputeBoundingBox();
        return PairChange::kChangedX;
    }
    return PairChange::kNone;
}

// One pass over every pair; true when it changed the list (the caller starts again).
bool MergePass(std::vector<Line*>& lines)
{
    const std::vector<Line*> snapshot = lines;
    for (Line* x : snapshot) {
        for (std::size_t j = 0; j < lines.size(); ++j) {
            Line* y = lines[j];
            if (y == x)
                continue;
            switch (MergePair(x, y)) {
            case PairChange::kNone:
                break;
            case PairChange::kDropY:
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(j));
                return true;
            case PairChange::kChangedX:
                return true;
            }
        }
    }
    return false;
}

bool WithinTolerance(const GenPoint& a, const GenPoint& b)
{
    return std::llabs(static_cast<long long>(a.x) - b.x) <= kOutlineTolerance &&
           std::llabs(static_cast<long long>(a.y) - b.y) <= kOutlineTolerance;
}

// The ends of the lines by tolerance cell, so a step of the trace looks at the lines near
// its point only.
class EndIndex {
public:
    explicit EndIndex(const std::vector<std::pair<GenPoint, GenPoint>>& ends)
    {
        for (std::size_t i = 0; i < ends.size(); ++i) {
            Enter(ends[i].first, i);
            Enter(ends[i].second, i);
        }
    }

    // Candidate lines with an end in the cells around p, each listed once or twice.
    void Near(const GenPoint& p, std::vector<std::size_t>& out) const
    {
        out.clear();
        const std::int64_t cx = Cell(p.x);
        const std::int64_t cy = Cell(p.y);
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto found = cells.find(Key(cx + dx, cy + dy));
                if (found != cells.end())
                    out.insert(out.end(), found->second.begin(), found->second.end());
            }
        }
    }

private:
    static std::int64_t Cell(std::int32_t v)
    {
        return v >= 0 ? v / kOutlineTolerance : -((-static_cast<std::int64_t>(v) + kOutlineTolerance - 1) / kOutlineTolerance);
    }
    static std::uint64_t Key(std::int64_t cx, std::int64_t cy)
    {
        return (static_cast<std::uint64_t>(cx) << 32) ^ static_cast<std::uint32_t>(cy);
    }
    void Enter(const GenPoint& p, std::size_t line) { cells[Key(Cell(p.x), Cell(p.y))].push_back(line); }

    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells;
};

double EnclosedArea(const std::vector<GenPoint>& points)
{
    long double twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const GenPoint& a = points[i];
        const GenPoint& b = points[(i + 1) % points.size()];
        twice += static_cast<long double>(a.x) * b.y - static_cast<long double>(b.x) * a.y;
    }
    return static_cast<double>(std::fabs(twice) / 2);
}

// One line a piece, its ends in whole mils (truncated toward zero, as the gap message).
std::string OpenPiecesText(const std::vector<OpenOutlinePiece>& pieces)
{
    std::string text;
    const std::size_t listed = std::min(pieces.size(), kListedPieces);
    for (std::size_t i = 0; i < listed; ++i) {
        const OpenOutlinePiece& piece = pieces[i];
        text += FormattedMessage(kOpenPieceLine, piece.from.x / 2540, piece.from.y / 2540, piece.to.x / 2540,
                                 piece.to.y / 2540);
        text += "\n";
    }
    if (pieces.size() > listed)
        text += FormattedMessage(kMorePiecesLine, static_cast<int>(pieces.size() - listed)) + "\n";
    return text;
}

}  // namespace

void JoinCollinearOutlineLines(std::vector<Line*>& lines)
{
    // Every change drops a line or moves an end onto another line's end; the bound only
    // keeps a pathological set of lines from turning the passes forever.
    const std::size_t bound = 4 * lines.size() * lines.size() + 16;
    for (std::size_t changes = 0; changes < bound && MergePass(lines); ++changes) {
    }
}

void AppendArcChords(const VaskoArc& arc, std::vector<std::unique_ptr<Line>>& owned, std::vector<Line*>& chords)
{
    GenPoint centre;
    int radius = 0;
    int start = 0;
    int end = 0;
    int width = 0;
    arc.GetGeometry(&centre, &radius, &start, &end, &width);
    const double step = std::atan(static_cast<double>(kOutlineChordLength) / (radius + width / 2));
    AppPoly points;
    arc.ToPolygon(&points, step);
    const auto vertices = points.Vertices();
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        owned.emplace_back(Line::LineFromPoints(&vertices[i - 1], &vertices[i], width, Line::kContinuous));
        chords.push_back(owned.back().get());
    }
}

OutlineTrace TraceBoardOutline(const std::vector<Line*>& lines)
{
    OutlineTrace trace;
    std::vector<std::pair<GenPoint, GenPoint>> ends;
    ends.reserve(lines.size());
    for (const Line* line : lines)
        ends.emplace_back(line->GetOneEndPoint(), line->GetOtherEndPoint());
    if (ends.empty())
        return trace;

    const EndIndex index(ends);
    std::vector<bool> used(ends.size(), false);
    std::vector<std::size_t> near;
    // The unused line, first in list order, with an end within the tolerance of p: it is
    // taken, and its other end answered; false when there is none.
    const auto step = [&](GenPoint& p) {
        StepLoadProgress();
        index.Near(p, near);
        std::size_t taken = ends.size();
        bool takeFirstEnd = false;
        for (std::size_t candidate : near) {
            if (used[candidate] || candidate >= taken)
                continue;
            const bool first = WithinTolerance(ends[candidate].first, p);
            if (first || WithinTolerance(ends[candidate].second, p)) {
                taken = candidate;
                takeFirstEnd = first;
            }
        }
        if (taken == ends.size())
            return false;
        used[taken] = true;
        p = takeFirstEnd ? ends[taken].second : ends[taken].first;
        return true;
    };

    double largest = 0;
    std::size_t firstUnused = 0;
    for (;;) {
        while (firstUnused < ends.size() && used[firstUnused])
            ++firstUnused;
        if (firstUnused == ends.size())
            break;
        used[firstUnused] = true;
        const GenPoint start = ends[firstUnused].first;
        GenPoint current = ends[firstUnused].second;
        std::vector<GenPoint> contour {start, current};
        bool open = false;
        while (!WithinTolerance(current, start)) {
            if (!step(current)) {
                open = true;
                break;
            }
            contour.push_back(current);
        }
        if (open) {
            // The piece's other loose end lies the other way from its first line.
            GenPoint loose = start;
            while (step(loose)) {
            }
            trace.openPieces.push_back({loose, current});
            continue;
        }
        const double area = EnclosedArea(contour);
        // A chain that comes back without enclosing anything (a line drawn there and back)
        // bounds no board.
        if (area <= 0) {
            trace.openPieces.push_back({contour[0], contour[1]});
            continue;
        }
        if (area > largest) {
            largest = area;
            trace.points = std::move(contour);
        }
    }
    if (!trace.points.empty()) {
        trace.result = OutlineTrace::kClosed;
    } else {
        trace.result = OutlineTrace::kGap;
        trace.gapAt = trace.openPieces.front().to;
    }
    return trace;
}

bool BuildBoardOutline(std::vector<Line*>& lines, AppPoly& outline)
{
    JoinCollinearOutlineLines(lines);
    const OutlineTrace trace = TraceBoardOutline(lines);
    switch (trace.result) {
    case OutlineTrace::kNoLines:
        ErrorBox(kButtonsOk, kNoOutlineMessage, platform::GetMainWindow());
        return false;
    case OutlineTrace::kGap:
        ErrorBox(kButtonsOk, kOutlineGapMessage, platform::GetMainWindow(), trace.gapAt.x / 2540, trace.gapAt.y / 2540);
        return false;
    case OutlineTrace::kClosed:
        break;
    }
    if (!trace.openPieces.empty())
        WarningBox(kButtonsOk, kOpenPiecesMessage, platform::GetMainWindow(), OpenPiecesText(trace.openPieces).c_str());
    for (const GenPoint& p : trace.points)
        outline.AddPoint(&p);
    return true;
}

}  // namespace hostlink
