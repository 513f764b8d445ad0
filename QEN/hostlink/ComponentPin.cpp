/*
 * Holds one pin's numbers and texts and moves them between memory, a record, a copy and the
 * component report. Texts go through one helper that copies first and replaces afterwards. Read
 * and Write share one field order, in which the part and the two equivalences appear first as
 * bytes and again as shorts at the end. Part number and electrical type together decide whether
 * the symbol pin number field holds a symbol pin or a power pin's own value.
 */
#include "QEN/hostlink/ComponentPin.h"

#include "QEN/hostlink/ComponentReportText.h"
#include "QEN/hostlink/NamedAttributes.h"
#include "cmn/core/FileObj.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <cstring>
#include <new>

namespace {

// Codes of the first difference Compare finds.
constexpr int kDiffersNull = 5807;
constexpr int kDiffersPart = 5808;
constexpr int kDiffersSymbolPin = 5809;
constexpr int kDiffersPinEquivalence = 5810;
constexpr int kDiffersGateEquivalence = 5811;
constexpr int kDiffersElectricalType = 5812;
constexpr int kDiffersPinNumber = 5813;
constexpr int kDiffersPinName = 5814;

// Report keywords.
constexpr unsigned kReportPin = 10030;
constexpr unsigned kReportPinName = 10248;
constexpr unsigned kReportPart = 10233;
constexpr unsigned kReportSymbolPin = 10299;
constexpr unsigned kReportGateEquivalence = 10132;
constexpr unsigned kReportPinEquivalence = 10246;
constexpr unsigned kReportPinType = 10250;
// Keywords of electrical types 1..10.
constexpr unsigned kPinTypeKeywords[ComponentPin::kMaxElectricalType] = {10426, 10402, 10424, 10344, 10420,
                                                                          10422, 10428, 10429, 10466, 10435};

// The copy is made before the slot is touched, so on failure the old text stays, and a text that
// points into the slot itself is still readable while it is copied.
bool StoreCopy(std::unique_ptr<char[]>& slot, const char* text)
{
    if (!GEN_CHECK(text != nullptr))
        return false;
    std::unique_ptr<char[]> copy(GenStrDup(text));
    if (!copy)
        return false;
    slot = std::move(copy);
    return true;
}

// A text read from the pin record: empty leaves the slot null.
bool ReadText(FileObj* store, std::unique_ptr<char[]>& slot)
{
    char buffer[ComponentPin::kStoredTextSize];
    const int length = store->ReadString(buffer, sizeof buffer);
    // A negative length is a failed read. Length 0 succeeds and leaves the slot as it is, so the
    // "" that Write stores for an absent text comes back as absent.
    if (length < 0)
        return false;
    return length == 0 || StoreCopy(slot, buffer);
}

// Case does not count here: the names "clk" and "CLK" are the same.
bool SameText(const char* a, const char* b)
{
    return GenStrCompareNoCase(a, b) == 0;
}

}  // namespace

ComponentPin::ComponentPin()
{
    kind = kKind;
}

ComponentPin::~ComponentPin() = default;

int ComponentPin::GetName(char* buffer, int length, int)
{
    if (buffer && length > 0)
        buffer[0] = '\0';
    return 0;
}

bool ComponentPin::SetName(const char*)
{
    return false;
}

bool ComponentPin::SetPinNumber(const char* text)
{
    return StoreCopy(pinNumber, text);
}

bool ComponentPin::SetPinName(const char* text)
{
    return StoreCopy(pinName, text);
}

bool ComponentPin::SetPartNumber(int value)
{
    if (!GEN_CHECK(value >= kSharedPart))
        return false;
    partNumber = value;
    return true;
}

bool ComponentPin::SetSymbolPinNumber(int value)
{
    if (!GEN_CHECK(value >= 0))
        return false;
    symbolPinNumber = value;
    return true;
}

bool ComponentPin::SetElectricalType(int value)
{
    if (!GEN_CHECK(value >= 0 && value <= kMaxElectricalType))
        return false;
    electricalType = value;
    return true;
}

bool ComponentPin::SetPowerPinValue(int value)
{
    // The pin must already be of part 0 and type 10, because the value goes into the field that
    // other pins use for the symbol pin number.
    if (!GEN_CHECK(value >= 0) || !GEN_CHECK(IsPowerPin()))
        return false;
    symbolPinNumber = value;
    return true;
}

int ComponentPin::GetPowerPinValue() const
{
    return IsPowerPin() ? symbolPinNumber : 0;
}

bool ComponentPin::IsTypeCompatible(int type) const
{
    if (type == 0 || type == 1 || electricalType == 0 || electricalType == 1)
        return true;
    return type == electricalType;
}

bool ComponentPin::AddAttribute(Attr* attr)
{
    return hostlink::AddNamedAttribute(attributes, attr, false);
}

// The tests stop at the first difference, so one code is kept even when several fields differ.
// Attributes are not compared.
bool ComponentPin::Compare(const ComponentPin* other)
{
    const auto differs = [this](int code) {
        lastCompareCode = code;
        return false;
    };
    if (other == nullptr)
        return differs(kDiffersNull);
    if (partNumber != other->partNumber)
        return differs(kDiffersPart);
    // Two power pins may differ here, since the field holds their own values. With part 0 and type
    // 10 on both, 3 against 7 is no difference; if the other pin had type 9, the same numbers
    // would give 5809 before the types are compared.
    if (symbolPinNumber != other->symbolPinNumber && !(IsPowerPin() && other->IsPowerPin()))
        return differs(kDiffersSymbolPin);
    if (pinEquivalence != other->pinEquivalence)
        return differs(kDiffersPinEquivalence);
    if (gateEquivalence != other->gateEquivalence)
        return differs(kDiffersGateEquivalence);
    if (electricalType != other->electricalType)
        return differs(kDiffersElectricalType);
    if (!SameText(pinNumber.get(), other->pinNumber.get()))
        return differs(kDiffersPinNumber);
    if (!SameText(pinName.get(), other->pinName.get()))
        return differs(kDiffersPinName);
    return true;
}

ComponentPin* ComponentPin::Clone() const
{
    if (!GEN_CHECK(kind == kKind))
        return nullptr;
    // The smart pointer frees a half-filled copy when a text cannot be duplicated; on success the
    // caller takes ownership.
    std::unique_ptr<ComponentPin> copy(new (std::nothrow) ComponentPin);
    if (!copy || !CopyTo(copy.get()))
        return nullptr;
    return copy.release();
}

// The numbers are copied before the texts, so a false result can leave the target with new numbers
// and old texts. An absent text clears the target's, otherwise an earlier one would survive there.
bool ComponentPin::CopyTo(ComponentPin* target) const
{
    if (!GEN_CHECK(target != nullptr))
        return false;
    target->partNumber = partNumber;
    target->symbolPinNumber = symbolPinNumber;
    target->pinEquivalence = pinEquivalence;
    target->gateEquivalence = gateEquivalence;
    target->electricalType = electricalType;
    if (pinNumber && !StoreCopy(target->pinNumber, pinNumber.get()))
        return false;
    if (!pinNumber)
        target->pinNumber.reset();
    if (pinName && !StoreCopy(target->pinName, pinName.get()))
        return false;
    if (!pinName)
        target->pinName.reset();
    return true;
}

bool ComponentPin::Read(FileObj* store)
{
    if (!GEN_CHECK(store != nullptr) || store->recordType != kRecordType)
        return false;
    // ReadText leaves a slot alone for an empty text, so a pin that already had texts could keep
    // an old one.
    if (!GEN_CHECK(!pinNumber && !pinName))
        return false;
    if (!ReadText(store, pinNumber) || !ReadText(store, pinName))
        return false;
    char partByte = 0;
    int symbolPin = 0;
    char pinEquivalenceByte = 0;
    char gateEquivalenceByte = 0;
    int type = 0;
    if (!store->ReadByte(&partByte) || !store->ReadShortAsInt(&symbolPin) || !store->ReadByte(&pinEquivalenceByte) ||
        !store->ReadByte(&gateEquivalenceByte) || !store->ReadShortAsInt(&type))
        return false;
    // The byte forms land in the low byte of each field. A shared pin's part -1 is
    // stored as the byte 0xFF there; taking it as 255 would give the pin a part the
    // component does not have.
    const auto lowByte = [](std::int32_t field, char byte) {
        // Going through uint8_t keeps a byte such as 0x80 at 128 instead of -128. The upper 24
        // bits come from the field and are 0 in a new pin.
        return static_cast<std::int32_t>((static_cast<std::uint32_t>(field) & ~0xFFu) |
                                         static_cast<std::uint8_t>(byte));
    };
    partNumber = static_cast<std::uint8_t>(partByte) == 0xFF ? kSharedPart : lowByte(partNumber, partByte);
    symbolPinNumber = symbolPin;
    pinEquivalence = lowByte(pinEquivalence, pinEquivalenceByte);
    gateEquivalence = lowByte(gateEquivalence, gateEquivalenceByte);
    electricalType = type;
    int value = 0;
    // The shorts at the end are optional and replace the byte forms, which hold only 8 bits. Part
    // 300 has the byte 0x2C, so it is first read as 44 and then set to 300. A record that stops
    // early keeps the byte values for the rest.
    if (store->MoreInRecord() && store->ReadShortAsInt(&value)) {
        partNumber = value;
        if (store->MoreInRecord() && store->ReadShortAsInt(&value)) {
            pinEquivalence = value;
            if (store->MoreInRecord() && store->ReadShortAsInt(&value))
                gateEquivalence = value;
        }
    }
    return true;
}

bool ComponentPin::Write(FileObj* store)
{
    if (!GEN_CHECK(store != nullptr))
        return false;
    bool ok = store->BeginRecord(kRecordType);
    ok = ok && store->WriteString(pinNumber ? pinNumber.get() : "");
    ok = ok && store->WriteString(pinName ? pinName.get() : "");
    // The cast keeps the low byte, so -1 becomes 0xFF, which Read turns back into a shared part.
    // The wider values follow as shorts after the type.
    ok = ok && store->WriteByte(static_cast<char>(partNumber));
    ok = ok && store->WriteShort(symbolPinNumber);
    ok = ok && store->WriteByte(static_cast<char>(pinEquivalence));
    ok = ok && store->WriteByte(static_cast<char>(gateEquivalence));
    ok = ok && store->WriteShort(electricalType);
    ok = ok && store->WriteShort(partNumber);
    ok = ok && store->WriteShort(pinEquivalence);
    ok = ok && store->WriteShort(gateEquivalence);
    return ok && store->EndRecord();
}

bool ComponentPin::WriteReport(RptWritr* writer) const
{
    using namespace hostlink::report;
    if (!GEN_CHECK(writer != nullptr))
        return false;
    bool ok = Keyword(writer, kReportPin) && writer->Write(kQuote) &&
              Escaped<kPinTextBuffer>(writer, pinNumber.get()) && writer->Write(kQuoteBlank);
    if (ok && pinName)
        ok = Keyword(writer, kReportPinName) && writer->Write(kQuote) &&
             Escaped<kPinTextBuffer>(writer, pinName.get()) && writer->Write(kQuoteCloseBlank);
    ok = ok && Keyword(writer, kReportPart) && writer->Printf("%d) ", partNumber);
    // A power pin's field holds its own value and not a symbol pin, so 0 is printed for it.
    ok = ok && Keyword(writer, kReportSymbolPin) && writer->Printf("%d) ", IsPowerPin() ? 0 : symbolPinNumber);
    ok = ok && Keyword(writer, kReportGateEquivalence) && writer->Printf("%d) ", gateEquivalence);
    ok = ok && Keyword(writer, kReportPinEquivalence) && writer->Printf("%d) ", pinEquivalence);
    // Type 0 has no keyword and gets no entry. Types start at 1 and the table at 0, so type 1
    // prints keyword 10426 and type 10 prints 10435.
    if (ok && electricalType >= 1 && electricalType <= kMaxElectricalType)
        ok = Keyword(writer, kReportPinType) && Keyword(writer, kPinTypeKeywords[electricalType - 1]) &&
             writer->Write(kCloseBlank);
    return ok && writer->Write(kClose);
}
