#pragma once

#include "gen/GenPoint.h"

class FileObj;
class RptWritr;

// A circular arc by its centre, start point and end point, running counter-clockwise
// from start to end; equal start and end angles make a full circle. Radius and angles
// are not stored: the radius is the centre's distance to the start point, the angles
// are the directions of the two points. Angles are tenths of a degree; reported ones
// lie in 0..3599, taken ones in 0..3600 (3600 is 0).
class AppArc {
public:
    // Record 5 (arc header: int32 radius, int16 start, int16 end), then point records.
    static constexpr int kRecordType = 5;

    AppArc() = default;
    AppArc(const GenPoint* center, int radius, int startAngle, int endAngle);
    AppArc(const AppArc&) = default;
    AppArc& operator=(const AppArc&) = default;
    virtual ~AppArc() = default;

    static AppArc AppArcFromCoords(int cx, int cy, int radius, int startAngle, int endAngle);
    // The three points copied unchecked.
    static AppArc AppArcFromPoints(const GenPoint& center, const GenPoint& start, const GenPoint& end);

    bool operator==(const AppArc& other) const
    {
        return center == other.center && start == other.start && end == other.end;
    }

    void SetStartByAngle(int angle, int radius);
    void SetEndByAngle(int angle, int radius);
    // -1 (an indeterminate value) leaves the arc as it is.
    void SetRadius(int radius);
    void SetStartAngle(int angle);
    void SetEndAngle(int angle);
    // Start and end copied; the centre is the hint projected onto the chord's
    // perpendicular bisector.
    void SetFromChord(const GenPoint& startPoint, const GenPoint& endPoint, const GenPoint& hint);
    void SetHalfCircle(const GenPoint& startPoint, const GenPoint& endPoint);

    int GetRadius() const;
    int GetStartAngle() const;
    int GetEndAngle() const;
    // 1..3600; a full circle is 3600.
    int GetSweep() const;
    void GetGeometry(GenPoint* centerOut, int* radius, int* startAngle, int* endAngle) const;
    void GetStartPoint(GenPoint* out) const { *out = start; }
    void GetEndPoint(GenPoint* out) const { *out = end; }
    GenPoint Center() const { return center; }
    GenPoint Start() const { return start; }
    GenPoint End() const { return end; }

    void Offset(int dx, int dy);
    void OffsetBy(const GenPoint& d) { Offset(d.x, d.y); }
    void MoveCenterTo(const GenPoint* p);
    bool Rotate(const GenPoint* pivot, int angle);
    // Exact quarter turns; other multiples of 900 change nothing.
    bool RotateOrthogonal(const GenPoint* pivot, int angle);
    // Mirror the points, then exchange start and end so the arc stays counter-clockwise.
    bool FlipX(const GenPoint* axis);
    bool FlipY(const GenPoint* axis);

    // The store's current record must be a freshly loaded arc header.
    bool Read(FileObj* store);
    // Always the point form: header 32767 x3, then centre, start and end.
    bool Write(FileObj* store) const;
    // One line from format 2333/2334 (no width) or 2347/2348 (with width; the second
    // of each pair for a full circle). The fourth argument is not used.
    virtual bool WriteReport(RptWritr* writer, int units, const char* prefix, int ignored, int width) const;

    GenPoint center;
    GenPoint start;
    GenPoint end;
};
