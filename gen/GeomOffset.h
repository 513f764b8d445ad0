#pragma once

#include "gen/GenPoly.h"

// Grows (d > 0) or shrinks (d < 0) a closed polygon by d, the way a copper
// outline is widened by a clearance. The result runs counter-clockwise.

// Every outer corner rounded with a 16-point circle.
bool GeomOffsetPolygon(const GenPoly& src, int d, GenPoly* out);
// Outer corners whose turn code is at most mitreLimit (1800..3600) stay sharp.
bool GeomOffsetPolygonMitred(const GenPoly& src, int d, int mitreLimit, GenPoly* out);

namespace gen {

enum class OffsetOutcome {
    Done,
    LoopsOverlap,  // cleaned, but the shrink left overlapping loops
    Abandoned,     // a crossing could not be classified or the seam lay in no loop
};

// The offset outline before its final orientation; shared by the free functions
// and GenPoly::Offset, which differ only in how they finish an abandoned outline.
OffsetOutcome BuildOffsetOutline(const GenPoly& src, int d, int mitreLimit, GenPoly& out);

}  // namespace gen
