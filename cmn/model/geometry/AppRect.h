#pragma once

#include "gen/GenRect.h"

class AppPoly;
class FileObj;
class RptWritr;

// A rectangle of the design model (left, bottom, right, top in x1, y1, x2, y2) with
// its record (type 3: top, bottom, left, right as int32) and report output.
class AppRect : public GenRect {
public:
    using GenRect::GenRect;
    AppRect() = default;
    explicit AppRect(const GenRect& r) : GenRect(r) {}

    // The store must stand at the start of a freshly loaded type-3 record.
    bool Read(FileObj* store);
    bool Write(FileObj* store) const;
    // out becomes the rectangle turned about centre by angle tenths of a degree.
    bool ToRotatedPolygon(const GenPoint* centre, int angle, AppPoly* out) const;
    // Filled: one quadrilateral record of the corners; outline: the four sides as
    // lines of width 0. Lengths are given in `units`.
    bool WriteReport(RptWritr* writer, int units, const char* prefix, bool outline) const;
};
