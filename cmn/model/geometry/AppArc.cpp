/*
 * Keeps a circular arc as three points, its centre, start and end, and derives radius, angles and
 * sweep from them on request. Angles are in tenths of a degree, so 3600 is a full turn, and the
 * arc runs from start to end in the direction of growing angles. Setters that take an angle or
 * radius turn it back into points around the current centre, which therefore has to be in place
 * first. Moves and rotations treat the three points alike, while flips also exchange the ends.
 * Equal start and end angles stand for a full circle, both in GetSweep and in the report.
 */
#include "cmn/model/geometry/AppArc.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/Units.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/core/VaskoObj.h"
#include "gen/GenArc.h"
#include "gen/GenAssert.h"
#include "gen/GeomMath.h"
#include "gen/GeometricUtils.h"

#include <cstdint>
#include <utility>

namespace {

// Header values that say the start and end points follow as point records.
constexpr int kPointForm = 32767;

// WriteReport picks one of these by two questions: whether a width is given and whether the arc is
// a full circle. The wide formats take the width just before the radius.
constexpr int kFormatArc = 2333;
constexpr int kFormatCircle = 2334;
constexpr int kFormatWideArc = 2347;
constexpr int kFormatWideCircle = 2348;

bool AngleInRange(int angle)
{
    return angle >= 0 && angle <= 3600;
}

// The sum is formed in 64 bits because two large coordinates, such as 2000000000 twice, do not fit
// an int. The division rounds towards zero: -3 and 0 give -1.
int Midway(int a, int b)
{
    return static_cast<int>((static_cast<std::int64_t>(a) + b) / 2);
}

// Each point is a record of its own, so its header is read and checked first. On failure out keeps
// its value.
bool ReadPoint(FileObj* store, GenPoint* out)
{
    AppPoint point;
    if (!store->ReadRecord(VaskoObj::kRecordPoint) || !point.Read(store))
        return false;
    *out = point;
    return true;
}

}  // namespace

// The checks on radius and angles only report; the points are computed all the same. The centre is
// stored first because both ends are placed around it.
AppArc::AppArc(const GenPoint* centerPoint, int radius, int startAngle, int endAngle)
{
    GEN_CHECK(radius >= 0);
    GEN_CHECK(AngleInRange(startAngle));
    GEN_CHECK(AngleInRange(endAngle));
    if (GEN_CHECK(centerPoint != nullptr))
        center = *centerPoint;
    SetStartByAngle(startAngle, radius);
    SetEndByAngle(endAngle, radius);
}

AppArc AppArc::AppArcFromCoords(int cx, int cy, int radius, int startAngle, int endAngle)
{
    const GenPoint centerPoint(cx, cy);
    return AppArc(&centerPoint, radius, startAngle, endAngle);
}

// The points are stored as given. GetRadius measures to start only, so an end at another distance
// affects nothing but the end angle.
AppArc AppArc::AppArcFromPoints(const GenPoint& centerPoint, const GenPoint& startPoint, const GenPoint& endPoint)
{
    AppArc arc;
    arc.center = centerPoint;
    arc.start = startPoint;
    arc.end = endPoint;
    return arc;
}

void AppArc::SetStartByAngle(int angle, int radius)
{
    start = GeomPointAtAngle(center, radius, angle);
}

void AppArc::SetEndByAngle(int angle, int radius)
{
    end = GeomPointAtAngle(center, radius, angle);
}

void AppArc::SetRadius(int radius)
{
    // A radius of -1 means leave the arc as it is; anything lower is reported and ignored too.
    if (!GEN_CHECK(radius >= -1) || radius == -1)
        return;
    // The angles exist only through the points, so they are read before the points move. A radius
    // of 0 puts both ends on the centre, and a later call can no longer recover the angles.
    const int startAngle = GetStartAngle();
    const int endAngle = GetEndAngle();
    SetStartByAngle(startAngle, radius);
    SetEndByAngle(endAngle, radius);
}

void AppArc::SetStartAngle(int angle)
{
    if (!GEN_CHECK(angle == -1 || AngleInRange(angle)) || angle == -1)
        return;
    SetStartByAngle(angle, GetRadius());
}

void AppArc::SetEndAngle(int angle)
{
    if (!GEN_CHECK(angle == -1 || AngleInRange(angle)) || angle == -1)
        return;
    // The radius comes from the start point, so the end lands on the circle through start even if
    // it was elsewhere before.
    SetEndByAngle(angle, GetRadius());
}

void AppArc::SetFromChord(const GenPoint& startPoint, const GenPoint& endPoint, const GenPoint& hint)
{
    start = startPoint;
    end = endPoint;
    // Equal ends fix no chord, so the hint itself becomes the centre and the arc is a full circle
    // around it.
    if (startPoint == endPoint) {
        center = hint;
        return;
    }
    GenArc projection;
    projection.SetFromEndsAndCentre(startPoint, endPoint, hint);
    projection.GetCenter(&center);
}

// The midpoint of the chord serves as the hint for the centre. With equal ends it falls on that
// same point, which gives radius 0.
void AppArc::SetHalfCircle(const GenPoint& startPoint, const GenPoint& endPoint)
{
    SetFromChord(startPoint, endPoint,
                 GenPoint(Midway(startPoint.x, endPoint.x), Midway(startPoint.y, endPoint.y)));
}

int AppArc::GetRadius() const
{
    return GeomDistance(center, start);
}

int AppArc::GetStartAngle() const
{
    return GeomAngle(center, start) % 3600;
}

int AppArc::GetEndAngle() const
{
    return GeomAngle(center, end) % 3600;
}

int AppArc::GetSweep() const
{
    // Adding 3600 keeps the difference from going negative: from 2700 to 900 the sweep is 1800. A
    // difference of 0 is reported as a full turn, so the result is never 0.
    const int sweep = (GetEndAngle() - GetStartAngle() + 3600) % 3600;
    return sweep == 0 ? 3600 : sweep;
}

// The centre is optional and may be null; a null for one of the others is reported and that value
// skipped.
void AppArc::GetGeometry(GenPoint* centerOut, int* radius, int* startAngle, int* endAngle) const
{
    if (centerOut)
        *centerOut = center;
    if (GEN_CHECK(radius != nullptr))
        *radius = GetRadius();
    if (GEN_CHECK(startAngle != nullptr))
        *startAngle = GetStartAngle();
    if (GEN_CHECK(endAngle != nullptr))
        *endAngle = GetEndAngle();
}

void AppArc::Offset(int dx, int dy)
{
    center = gen::Shifted(center, dx, dy);
    start = gen::Shifted(start, dx, dy);
    end = gen::Shifted(end, dx, dy);
}

void AppArc::MoveCenterTo(const GenPoint* p)
{
    if (!GEN_CHECK(p != nullptr))
        return;
    // Going through Offset carries both ends along, so radius and angles stay as they were.
    Offset(static_cast<int>(static_cast<std::int64_t>(p->x) - center.x),
           static_cast<int>(static_cast<std::int64_t>(p->y) - center.y));
}

// Answers true in every case, also when nothing was turned, so the result does not tell whether
// the arc changed.
bool AppArc::Rotate(const GenPoint* pivot, int angle)
{
    GEN_CHECK(AngleInRange(angle));
    if (angle == 0 || angle == 3600 || !GEN_CHECK(pivot != nullptr))
        return true;
    center.Rotate(angle, *pivot);
    start.Rotate(angle, *pivot);
    end.Rotate(angle, *pivot);
    return true;
}

bool AppArc::RotateOrthogonal(const GenPoint* pivot, int angle)
{
    GEN_CHECK(angle % 900 == 0);
    // Only the three quarter turns act; any other angle leaves the arc as it is and still gives
    // true.
    if ((angle != 900 && angle != 1800 && angle != 2700) || !GEN_CHECK(pivot != nullptr))
        return true;
    center.Rotate(angle, *pivot);
    start.Rotate(angle, *pivot);
    end.Rotate(angle, *pivot);
    return true;
}

bool AppArc::FlipX(const GenPoint* axis)
{
    if (!GEN_CHECK(axis != nullptr))
        return true;
    center.FlipX(*axis);
    start.FlipX(*axis);
    end.FlipX(*axis);
    // Mirroring reverses the sense of turning. A quarter from 0 to 900, mirrored left to right,
    // has its ends at 1800 and 900; without the swap it would sweep 2700 instead of 900.
    std::swap(start, end);
    return true;
}

bool AppArc::FlipY(const GenPoint* axis)
{
    if (!GEN_CHECK(axis != nullptr))
        return true;
    center.FlipY(*axis);
    start.FlipY(*axis);
    end.FlipY(*axis);
    // The same exchange for the other axis: mirrored top to bottom, the quarter from 0 to 900 must
    // run from 2700 to 0.
    std::swap(start, end);
    return true;
}

bool AppArc::Read(FileObj* store)
{
    // The caller has already read the record header, but none of its contents.
    if (!GEN_CHECK(store != nullptr) || !GEN_CHECK(store->readPosition == 0))
        return false;
    if (store->recordType != kRecordType)
        return false;
    int radius = 0;
    short startAngle = 0;
    short endAngle = 0;
    if (!store->ReadLong(&radius) || !store->ReadShort(&startAngle) || !store->ReadShort(&endAngle))
        return false;
    // The centre comes before the ends in both forms, and the angle form needs it to place them.
    // If a later step fails, the arc already holds the new centre.
    if (!ReadPoint(store, &center))
        return false;
    // All three values must match, so a real radius of 32767 with ordinary angles, which end at
    // 3600, is still read as the angle form.
    if (radius == kPointForm && startAngle == kPointForm && endAngle == kPointForm) {
        return store->PeekRecordType() == VaskoObj::kRecordPoint && ReadPoint(store, &start) &&
               ReadPoint(store, &end);
    }
    SetStartByAngle(startAngle, radius);
    SetEndByAngle(endAngle, radius);
    return true;
}

bool AppArc::Write(FileObj* store) const
{
    if (!GEN_CHECK(store != nullptr))
        return false;
    // Writing the points themselves spares the ends a rounding through angles. The arc record is
    // closed first because each point follows as its own record, in the order Read expects; the
    // first failure stops the chain.
    return store->BeginRecord(kRecordType) && store->WriteLong(kPointForm) && store->WriteShort(kPointForm) &&
           store->WriteShort(kPointForm) && store->EndRecord() && AppPoint(center).Write(store) &&
           AppPoint(start).Write(store) && AppPoint(end).Write(store);
}

bool AppArc::WriteReport(RptWritr* writer, int units, const char* prefix, int, int width) const
{
    if (!GEN_CHECK(writer != nullptr))
        return false;
    const char* layer = prefix ? prefix : "0";
    const double x = AppUnitsToUnit(units, center.x);
    const double y = AppUnitsToUnit(units, center.y);
    const double radius = AppUnitsToUnit(units, GetRadius());
    const int startAngle = GetStartAngle();
    const int endAngle = GetEndAngle();
    // Equal angles would describe an arc of no length, so the circle formats are used, which take
    // no angles.
    const bool full = endAngle % 3600 == startAngle;
    const double startDegrees = startAngle * 0.1;
    const double endDegrees = endAngle * 0.1;
    if (width != 0) {
        const double w = AppUnitsToUnit(units, width);
        if (full)
            return writer->PrintfId(kFormatWideCircle, layer, "CONTINUOUS", x, y, w, radius);
        return writer->PrintfId(kFormatWideArc, layer, "CONTINUOUS", x, y, w, radius, startDegrees, endDegrees);
    }
    if (full)
        return writer->PrintfId(kFormatCircle, layer, "CONTINUOUS", x, y, radius);
    return writer->PrintfId(kFormatArc, layer, "CONTINUOUS", x, y, radius, startDegrees, endDegrees);
}
