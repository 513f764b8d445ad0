/*
 * Holds, for each pad of a pattern, the index of the component pin it joins, and looks it up in
 * both directions, copies, stores and reports it. The entries live in one array that Init, Read or
 * CopyTo fills, and each of these demands a table without entries. The array pointer, not the
 * count, tells whether entries exist, so the lookups test it first. Write puts out the count, the
 * entries and the set part in the order in which Read takes them.
 */
#include "QEN/hostlink/PadPinMap.h"

#include "QEN/hostlink/Component.h"
#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/ComponentReportText.h"
#include "cmn/core/FileObj.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr unsigned kReportTable = 10011;
constexpr unsigned kReportTableNumber = 10238;
constexpr unsigned kReportTableName = 10237;
constexpr unsigned kReportPadCount = 10196;
constexpr unsigned kReportPads = 10225;
constexpr unsigned kReportPad = 10224;
constexpr unsigned kReportPadPin = 10031;

// One less than GetMaxNameLength returns: a name of 30 characters passes, one of 31 is refused.
constexpr std::size_t kMaxNameCharacters = 30;

// Every table constructed takes the next id; a table read or copied then takes the
// stored one.
short NextTableId()
{
    static std::int32_t counter = 1;
    const auto id = static_cast<short>(counter);
    // Going back to 1 at INT32_MAX keeps the addition from overflowing. The id is only the low 16
    // bits of the counter, so ids repeat after 65536 tables.
    counter = counter == INT32_MAX ? 1 : counter + 1;
    return id;
}

}  // namespace

PadPinMap::PadPinMap() : SetObj(NextTableId()) {}

PadPinMap::~PadPinMap() = default;

bool PadPinMap::SetName(const char* name)
{
    if (!GEN_CHECK(name != nullptr) || std::strlen(name) > kMaxNameCharacters)
        return false;
    return SetObj::SetName(name);
}

bool PadPinMap::Init(int count)
{
    if (!GEN_CHECK(!pinOfPad))
        return false;
    // No array is made for a count below 1, so the table still counts as without entries and may
    // be filled later.
    if (count < 1) {
        padCount = 0;
        return true;
    }
    pinOfPad.reset(new (std::nothrow) std::int32_t[static_cast<std::size_t>(count)]);
    if (!pinOfPad)
        return false;
    for (int i = 0; i < count; ++i)
        pinOfPad[static_cast<std::size_t>(i)] = i;
    padCount = count;
    return true;
}

bool PadPinMap::CopyTo(PadPinMap* target) const
{
    if (!GEN_CHECK(target != nullptr) || !GEN_CHECK(!target->pinOfPad))
        return false;
    // A table without a name skips the set part's copy, so the id is assigned separately below.
    if (HasName() && !SetObj::CopyTo(target))
        return false;
    target->id = id;
    if (pinOfPad && padCount > 0) {
        target->pinOfPad.reset(new (std::nothrow) std::int32_t[static_cast<std::size_t>(padCount)]);
        if (!target->pinOfPad)
            return false;
        std::copy_n(pinOfPad.get(), padCount, target->pinOfPad.get());
    }
    // A failed read drops the array but can leave padCount set, so the count is passed on only
    // together with entries.
    target->padCount = pinOfPad ? padCount : 0;
    return true;
}

int PadPinMap::PinForPad(int padIndex) const
{
    if (!pinOfPad)
        return -1;
    if (!GEN_CHECK(padIndex >= 0))
        return -1;
    // A pad past the end is an ordinary question, not a failed check: in a table of 8 pads, pad 8
    // gives -1.
    return padIndex < padCount ? pinOfPad[static_cast<std::size_t>(padIndex)] : -1;
}

int PadPinMap::PadForPin(int pinIndex) const
{
    // Negative pins are refused before the search, because -1 would otherwise match the first
    // unused pad.
    if (!pinOfPad || !GEN_CHECK(pinIndex >= 0))
        return -1;
    for (int pad = 0; pad < padCount; ++pad)
        if (pinOfPad[static_cast<std::size_t>(pad)] == pinIndex)
            return pad;
    return -1;
}

bool PadPinMap::SetPinForPad(int padIndex, int pinIndex, int pinCount)
{
    // The pin index is an index of the component's pins, which may outnumber the pads.
    if (!GEN_CHECK(pinOfPad && padIndex >= 0 && padIndex < padCount && pinIndex >= kUnusedPad &&
                   pinIndex < pinCount))
        return false;
    pinOfPad[static_cast<std::size_t>(padIndex)] = pinIndex;
    return true;
}

bool PadPinMap::SameMapping(const PadPinMap* other) const
{
    if (other == nullptr)
        return !pinOfPad;
    // Only the pads both tables have are compared: {0, 1} and {0, 1, 5} are the same mapping. If
    // either table has no entries, nothing is compared and the result is true.
    const int common = std::min(pinOfPad ? padCount : 0, other->pinOfPad ? other->padCount : 0);
    return std::equal(pinOfPad.get(), pinOfPad.get() + common, other->pinOfPad.get());
}

bool PadPinMap::Read(FileObj* store)
{
    if (!GEN_CHECK(store != nullptr) || !GEN_CHECK(!pinOfPad))
        return false;
    bool read = false;
    // The type of the current record selects the form; with any other type, read stays false and
    // the table is refused.
    if (store->recordType == kCountRecordType)
        read = ReadEntries(store, true);
    else if (store->recordType == kOldRecordType)
        read = ReadEntries(store, false);
    if (!read) {
        pinOfPad.reset();
        return false;
    }
    return store->ReadRecord(kRecordSetObj) && SetObj::Read(store);
}

// The count, then a pin index per pad; each entry is a record of its own unless the
// table is in the old form.
bool PadPinMap::ReadEntries(FileObj* store, bool entryRecords)
{
    int count = 0;
    if (!store->ReadShortAsInt(&count))
        return false;
    // A negative stored count is taken as 0. An empty table is a valid one, so Read still goes on
    // to the set part.
    padCount = std::max(count, 0);
    if (padCount == 0)
        return true;
    pinOfPad.reset(new (std::nothrow) std::int32_t[static_cast<std::size_t>(padCount)]);
    if (!pinOfPad)
        return false;
    for (int pad = 0; pad < padCount; ++pad) {
        int pin = 0;
        // In the old form the short-circuit skips ReadRecord, and the pins are read one after
        // another from the current record.
        if ((entryRecords && !store->ReadRecord(kEntryRecordType)) || !store->ReadShortAsInt(&pin))
            return false;
        pinOfPad[static_cast<std::size_t>(pad)] = pin;
    }
    return true;
}

bool PadPinMap::Write(FileObj* store)
{
    if (!GEN_CHECK(store != nullptr))
        return false;
    const int count = pinOfPad ? padCount : 0;
    // The count is stored as a short, so a larger table is refused before its first record is
    // begun.
    if (!GEN_CHECK(count <= INT16_MAX))
        return false;
    if (!store->BeginRecord(kCountRecordType) || !store->WriteShort(count) || !store->EndRecord())
        return false;
    for (int pad = 0; pad < count; ++pad) {
        if (!store->BeginRecord(kEntryRecordType) || !store->WriteShort(pinOfPad[static_cast<std::size_t>(pad)]) ||
            !store->EndRecord())
            return false;
    }
    return SetObj::Write(store);
}

bool PadPinMap::WriteReport(RptWritr* writer, int number, const Component* component) const
{
    using namespace hostlink::report;
    if (!GEN_CHECK(writer != nullptr && component != nullptr))
        return false;
    if (!Keyword(writer, kReportTable) || !Indent(writer, 2))
        return false;
    // From here on ok carries the first failure: once it is false, the && chain skips the later
    // writes.
    bool ok = Keyword(writer, kReportTableNumber) && writer->Printf("%d) ", number);
    ok = ok && Keyword(writer, kReportTableName) && writer->Write(kQuote) &&
         Escaped<kTextBuffer>(writer, GetNameText()) && writer->Write(kQuoteClose);
    ok = ok && Keyword(writer, kReportPadCount) && writer->Printf("%d)\n", pinOfPad ? padCount : 0);
    ok = ok && Keyword(writer, kReportPads) && writer->Write("\n") && Indent(writer, 2);
    // Unused pads, and pads whose index yields no pin in this component, get no line, although the
    // pad count above includes them. Pads are printed from 1, so entry 0 appears as pad 1.
    for (int pad = 0; ok && pinOfPad && pad < padCount; ++pad) {
        const int pinIndex = pinOfPad[static_cast<std::size_t>(pad)];
        const ComponentPin* pin = pinIndex == kUnusedPad ? nullptr : component->GetPin(pinIndex);
        if (pin == nullptr)
            continue;
        ok = Keyword(writer, kReportPad) && writer->Printf("%2d) ", pad + 1) && Keyword(writer, kReportPadPin) &&
             writer->Write(kQuote) && writer->Write(pin->GetPinNumber() ? pin->GetPinNumber() : "") &&
             writer->Write(kQuoteClose);
    }
    // Two indents are open, one for the table and one for its pad list; each is undone and closed
    // in turn.
    ok = ok && Indent(writer, -2) && writer->Write(kClose);
    return ok && Indent(writer, -2) && writer->Write(kClose);
}
