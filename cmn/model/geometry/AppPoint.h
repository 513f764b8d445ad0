#pragma once

#include "gen/GenPoint.h"

class FileObj;
class RptWritr;

// The design model's point: a point record (type 4: int32 x, int32 y) of the record
// file, and its report form.
class AppPoint : public GenPoint {
public:
    static constexpr int kRecordType = 4;

    AppPoint() = default;
    AppPoint(int px, int py) : GenPoint(px, py) {}
    AppPoint(const GenPoint& p) : GenPoint(p) {}  // NOLINT: a point converts freely

    // The store's current record must be a freshly loaded point record.
    bool Read(FileObj* store);
    bool Write(FileObj* store) const;
    // "(PT x y) " style: text 10270, then x and y (less the origin's when given) as
    // lengths in the display unit.
    bool WriteReport(RptWritr* writer, const GenPoint* origin) const;
    GenPoint VectorTo(const GenPoint& other) const { return other - *this; }
};
