/*
 * Stores a point as one record of two integers, loads it back, and prints it as text with its
 * coordinates formatted as lengths. Each method stops at the first call that fails and returns
 * false, so nothing after it is attempted.
 */
#include "cmn/model/geometry/AppPoint.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/Units.h"
#include "cmn/core/VaskoObj.h"
#include "gen/GenAssert.h"
#include "gen/GeomMath.h"

namespace {

constexpr unsigned kPointKeyword = 10270;
constexpr int kLengthTextSize = 60;

bool WriteLength(RptWritr* writer, int value)
{
    char text[kLengthTextSize];
    return FormatLengthTrimmed(value, text, sizeof text, false, true) && writer->Write(text);
}

}  // namespace

bool AppPoint::Read(FileObj* store)
{
    if (!GEN_CHECK(store) || store->recordType != VaskoObj::kRecordPoint || store->readPosition != 0)
        return false;
    int px = 0;
    int py = 0;
    // Both values go into locals first, so a record that breaks off after x leaves the point as it
    // was.
    if (!store->ReadLong(&px) || !store->ReadLong(&py))
        return false;
    Set(px, py);
    return true;
}

bool AppPoint::Write(FileObj* store) const
{
    if (!GEN_CHECK(store))
        return false;
    return store->BeginRecord(VaskoObj::kRecordPoint) && store->WriteLong(x) && store->WriteLong(y) &&
           store->EndRecord();
}

bool AppPoint::WriteReport(RptWritr* writer, const GenPoint* origin) const
{
    if (!GEN_CHECK(writer))
        return false;
    // The origin is negated in 64 bits because the negative of the smallest int does not fit in an
    // int.
    const GenPoint shown = origin ? gen::Shifted(*this, -static_cast<std::int64_t>(origin->x),
                                                 -static_cast<std::int64_t>(origin->y))
                                  : GenPoint(*this);
    return writer->WriteString(kPointKeyword) && WriteLength(writer, shown.x) && writer->Write(" ") &&
           WriteLength(writer, shown.y) && writer->Write(") ");
}
