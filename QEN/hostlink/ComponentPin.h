#pragma once

#include "cmn/core/VaskoObj.h"

#include <cstdint>
#include <memory>

class Attr;
class AttrMgr;
class RptWritr;

// One pin of a component definition: its designator (the pin number, the key of the
// pin within its component), its name, the part (gate) it belongs to, its number on
// that part's symbol, its pin and gate equivalences and its electrical type. Stored
// as one record of type 23.
class ComponentPin : public VaskoObj {
public:
    static constexpr std::int32_t kKind = 28;
    static constexpr std::uint8_t kRecordType = kRecordComponentChain23;
    // Electrical type of power pins; power pins belong to part 0.
    static constexpr int kPowerType = 10;
    static constexpr int kMaxElectricalType = 10;
    // A pin of part -1 is shared by several parts.
    static constexpr int kSharedPart = -1;
    // Buffer size of the pin's texts when read from a record.
    static constexpr int kStoredTextSize = 80;

    ComponentPin();
    ~ComponentPin() override;
    ComponentPin(const ComponentPin&) = delete;
    ComponentPin& operator=(const ComponentPin&) = delete;

    // A pin is no named member: its name is empty and cannot be set.
    int GetName(char* buffer, int length, int option) override;
    bool SetName(const char* name) override;
    // The record the store has loaded (type 23), from its start; both texts must
    // still be absent.
    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;

    // Replace the text with a copy; false (text kept) when the text is null or the
    // copy fails.
    bool SetPinNumber(const char* text);
    bool SetPinName(const char* text);
    // The texts, null when absent.
    const char* GetPinNumber() const { return pinNumber.get(); }
    const char* GetPinName() const { return pinName.get(); }

    bool SetPartNumber(int value);
    bool SetSymbolPinNumber(int value);
    bool SetElectricalType(int value);
    // Part 0 and electrical type 10.
    bool IsPowerPin() const { return partNumber == 0 && electricalType == kPowerType; }
    // A power pin keeps a value of its own where other pins keep the symbol pin
    // number; only a power pin takes it.
    bool SetPowerPinValue(int value);
    // 0 for any pin but a power pin.
    int GetPowerPinValue() const;
    // True when either type is 0 or 1, else when the types are equal.
    bool IsTypeCompatible(int type) const;

    // Creates the list on first use; refuses an attribute whose name text equals
    // one already there (exact bytes). The pin owns the attribute once added.
    bool AddAttribute(Attr* attr);
    AttrMgr* GetAttributes() const { return attributes.get(); }

    // False at the first difference, with the difference's code (5807-5814) in
    // lastCompareCode; equal pins leave the code as it was.
    bool Compare(const ComponentPin* other);
    // A new pin with this one's numbers and texts (attributes are not copied); null
    // when a copy fails.
    ComponentPin* Clone() const;
    bool CopyTo(ComponentPin* target) const;

    // The pin's line of the component report.
    bool WriteReport(RptWritr* writer) const;

    std::int32_t lastCompareCode = 0;
    std::unique_ptr<char[]> pinNumber;
    std::unique_ptr<char[]> pinName;
    std::int32_t partNumber = 0;
    std::int32_t symbolPinNumber = 0;
    std::int32_t pinEquivalence = 0;
    std::int32_t gateEquivalence = 0;
    std::int32_t electricalType = 0;
    std::unique_ptr<AttrMgr> attributes;
};
