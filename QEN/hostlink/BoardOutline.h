#pragma once

#include "gen/GenPoint.h"

#include <cstdint>
#include <memory>
#include <vector>

class AppPoly;
class Line;
class VaskoArc;

// Joining the lines and arcs of the board layer into the board's closed outline.
namespace hostlink {

// Ends closer than this in x and in y meet: 1 mil.
inline constexpr int kOutlineTolerance = 2540;
// The chord length with which outline arcs are followed: 25 mil at the arc's outer edge.
inline constexpr int kOutlineChordLength = 63500;

// Merges overlapping collinear lines of the list in place: a line lying on another leaves
// the list (it is not deleted), and two lines that overlap are trimmed so that they meet
// end to end. The lines changed are the list's own.
void JoinCollinearOutlineLines(std::vector<Line*>& lines);

// Appends to `chords` the lines (the arc's width, continuous) between consecutive points
// of the arc's centre line, about one chord length apart at its outer edge; `owned`
// keeps them.
void AppendArcChords(const VaskoArc& arc, std::vector<std::unique_ptr<Line>>& owned, std::vector<Line*>& chords);

// A chain of outline lines that does not close: its two loose ends.
struct OpenOutlinePiece {
    GenPoint from;
    GenPoint to;
};

// How the outline lines close.
struct OutlineTrace {
    enum Result { kClosed, kNoLines, kGap };
    Result result = kNoLines;
    // kClosed: the outer contour's points in order, its last point the one that closed it
    // (within the tolerance of the first).
    std::vector<GenPoint> points;
    // kGap: where the first chain stopped.
    GenPoint gapAt;
    // Every chain that does not close (a stray line, a contour with a gap), each once, in
    // the order of its first line.
    std::vector<OpenOutlinePiece> openPieces;
};

// Follows the lines (after JoinCollinearOutlineLines) end to end into contours; the lines
// themselves are not changed. Of several closed contours (a board with cut-outs) the
// outline is the outer one, the contour enclosing the largest area; a chain that cannot be
// continued either way is an open piece. Only when no contour closes (around an area) is
// the result a gap.
OutlineTrace TraceBoardOutline(const std::vector<Line*>& lines);

// Joins the list (JoinCollinearOutlineLines) and traces it; the closed outline's points are
// appended to `outline`, and open pieces beside it are shown once, in one warning that
// names each piece's ends in whole mils. An empty list shows message 21076, a board
// without a closed contour message 5504 with the gap's place in whole mils; both give
// false.
bool BuildBoardOutline(std::vector<Line*>& lines, AppPoly& outline);

}  // namespace hostlink
