#pragma once

#include "cmn/model/objects/SetObj.h"

#include <cstdint>
#include <memory>

class Component;
class RptWritr;

// The pad-to-pin table of the pattern attached to a component definition: for every
// pad (0-based) the index of its pin in the component's pin list, or -1 for an unused
// pad. Named after the attached pattern. Stored as record 127 (the pad count) with
// one record 128 per pad, or in the older single record 63, followed by the set
// record 29.
class PadPinMap : public SetObj {
public:
    static constexpr std::uint8_t kCountRecordType = kRecordComponentExtras;
    static constexpr std::uint8_t kEntryRecordType = kRecordComponentChain128;
    static constexpr std::uint8_t kOldRecordType = kRecordComponentChain63;
    static constexpr int kUnusedPad = -1;

    // Takes the next id of a counter shared by every table of the process.
    PadPinMap();
    ~PadPinMap() override;
    PadPinMap(const PadPinMap&) = delete;
    PadPinMap& operator=(const PadPinMap&) = delete;

    // Refuses names of 31 characters or more.
    bool SetName(const char* name) override;
    // The current record must be of type 127 or 63.
    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    int GetMaxNameLength() const override { return 31; }

    // The table must have no entries yet. A count below 1 leaves it empty; otherwise
    // pad i maps to pin i.
    bool Init(int padCount);
    // Gives the target (without a name or entries yet) this table's id, name and
    // entries.
    bool CopyTo(PadPinMap* target) const;

    int GetPadCount() const { return padCount; }
    // The pin index of the pad; -1 for an unused pad or a pad outside the table.
    int PinForPad(int padIndex) const;
    // The first pad mapped to the pin, or -1.
    int PadForPin(int pinIndex) const;
    // Accepted when the pad lies within the table and the pin is -1 or an index of
    // the component's pin list, which has pinCount pins.
    bool SetPinForPad(int padIndex, int pinIndex, int pinCount);
    // Equal entries up to the smaller pad count; with a null other, true when this
    // table has no entries.
    bool SameMapping(const PadPinMap* other) const;

    // The table's lines of the component report, numbered `number`; the pins are the
    // component's.
    bool WriteReport(RptWritr* writer, int number, const Component* component) const;

    std::unique_ptr<std::int32_t[]> pinOfPad;
    std::int32_t padCount = 0;

private:
    bool ReadEntries(FileObj* store, bool entryRecords);
};
