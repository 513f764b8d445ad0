/*
 * Stores a point as a record of its own and prints it as two lengths; in each chain a step runs
 * only if the one before it succeeded.
 */
#include "cmn/model/AppPoint.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/Units.h"
#include "gen/GenAssert.h"

namespace {

constexpr int kPointKeywordId = 10270;

bool WriteLength(RptWritr* writer, int value)
{
    char buffer[60];
    const char* text = FormatLengthTrimmed(value, buffer, sizeof buffer, false, true);
    // A null text from the formatter counts as a failed write.
    return text && writer->Write(text);
}

}  // namespace

bool AppPoint::Read(FileObj* store)
{
    if (!GEN_CHECK(store != nullptr) || !GEN_CHECK(store->readPosition == 0))
        return false;
    if (store->recordType != kRecordType)
        return false;
    // x may already be replaced when reading y fails.
    return store->ReadLong(&x) && store->ReadLong(&y);
}

bool AppPoint::Write(FileObj* store) const
{
    if (!GEN_CHECK(store != nullptr))
        return false;
    return store->BeginRecord(kRecordType) && store->WriteLong(x) && store->WriteLong(y) && store->EndRecord();
}

bool AppPoint::WriteReport(RptWritr* writer, const GenPoint* origin) const
{
    if (!GEN_CHECK(writer != nullptr))
        return false;
    // Point (30, 50) with origin (10, 20) is reported as 20 and 30.
    const GenPoint shown = origin ? *this - *origin : GenPoint(*this);
    return writer->WriteString(kPointKeywordId) && WriteLength(writer, shown.x) && writer->Write(" ") &&
           WriteLength(writer, shown.y) && writer->Write(") ");
}
