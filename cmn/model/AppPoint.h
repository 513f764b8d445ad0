#pragma once

#include "gen/GenPoint.h"

class FileObj;
class RptWritr;

// The design model's point: a GenPoint with the point record (type 4: x, y as int32)
// that every object storing a point writes, and its report output.
class AppPoint : public GenPoint {
public:
    AppPoint() = default;
    AppPoint(int px, int py) : GenPoint(px, py) {}
    explicit AppPoint(const GenPoint& p) : GenPoint(p) {}

    // The store must stand at the start of a freshly loaded type-4 record.
    bool Read(FileObj* store);
    bool Write(FileObj* store) const;
    // Text 10270, x, a blank, y and ") ", both less the origin's when one is given,
    // as lengths in the display unit.
    bool WriteReport(RptWritr* writer, const GenPoint* origin) const;
};
