/*
 * Moves a rectangle between memory and its store record, and turns it into a rotated polygon or
 * report lines. Read and Write share one field order, top, bottom, left, right, which differs from
 * the constructor's, so the two must change together. Polygon and report output is delegated to
 * AppPoly.
 */
#include "cmn/model/geometry/AppRect.h"

#include "cmn/core/FileObj.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/core/VaskoObj.h"
#include "gen/GenAssert.h"

bool AppRect::Read(FileObj* store)
{
    if (!GEN_CHECK(store) || !GEN_CHECK(store->readPosition == 0))
        return false;
    if (store->recordType != VaskoObj::kRecordRect)
        return false;
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    // Read into locals first, so a record that ends early leaves the rectangle unchanged.
    if (!store->ReadLong(&top) || !store->ReadLong(&bottom) || !store->ReadLong(&left) || !store->ReadLong(&right))
        return false;
    *this = AppRect(left, bottom, right, top);
    return true;
}

bool AppRect::Write(FileObj* store) const
{
    if (!GEN_CHECK(store))
        return false;
    // The chain stops at the first failure, in which case EndRecord is not called.
    return store->BeginRecord(VaskoObj::kRecordRect) && store->WriteLong(y2) && store->WriteLong(y1) &&
           store->WriteLong(x1) && store->WriteLong(x2) && store->EndRecord();
}

bool AppRect::ToRotatedPolygon(const GenPoint* centre, int angle, AppPoly* out) const
{
    if (!GEN_CHECK(centre && out))
        return false;
    const GenPoint low(x1, y1);
    const GenPoint high(x2, y2);
    if (!out->SetRectangle(&low, &high))
        return false;
    out->Rotate(centre, angle);
    return true;
}

bool AppRect::WriteReport(RptWritr* writer, int units, const char* prefix, bool outline) const
{
    if (!GEN_CHECK(writer))
        return false;
    // Listed in order around the rectangle, so consecutive corners bound a side and (side + 1) % 4
    // closes the outline.
    const GenPoint corners[4] = {GenPoint(x1, y1), GenPoint(x2, y1), GenPoint(x2, y2), GenPoint(x1, y2)};
    if (!outline)
        return AppPoly::WriteQuadrilateral(writer, units, prefix, corners);
    for (int side = 0; side < 4; ++side)
        if (!AppPoly::WriteLineReport(writer, units, prefix, corners[side], corners[(side + 1) % 4]))
            return false;
    return true;
}
