/*
 * Presents a component's fields and attributes as Property objects, takes edited ones back, and
 * writes the component report. GetProperties goes through the descriptor list, builds each
 * property with GetProperty and then appends attributes; ApplyProperties sends the writable ones
 * to SetProperty, which stores the value, a named attribute or the prefix. Dates are kept as
 * attributes: StampDate stores them as text and DateProperty parses that text again. WriteReport
 * emits name, header, pins, symbols, pad tables and attributes in that order and gives up at the
 * first failure.
 */
#include "QEN/hostlink/Component.h"

#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/ComponentReportText.h"
#include "QEN/hostlink/PadPinMap.h"
#include "cmn/core/AString.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/Property.h"
#include "cmn/core/PropertyValue.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Property ids.
constexpr int kPropName = 18205;
constexpr int kPropSourceLibrary = 18216;
constexpr int kPropType = 18207;
constexpr int kPropPadCount = 18208;
constexpr int kPropPinCount = 18209;
constexpr int kPropPartCount = 18210;
constexpr int kPropHomogeneous = 18211;
constexpr int kPropAlphaParts = 18206;
constexpr int kPropIeeeView = 18212;
constexpr int kPropDeMorganView = 18213;
constexpr int kPropPrefix = 18214;
constexpr int kPropTableName = 18215;
// The date ids have a second use: AString(id) gives the name of the attribute that holds the date.
// If that text changes, dates stored under the earlier name are no longer found.
constexpr int kPropFirstDate = 18218;
constexpr int kPropSecondDate = 18219;
constexpr int kPropThirdDate = 18220;
constexpr int kPropValue = 18029;

constexpr int kErrorNameTooLong = 5955;
constexpr int kErrorValueTooLong = 5956;
// Attribute names take at most the 99 characters a host's record carries, values at most 1999.
constexpr std::size_t kMaxAttributeName = Attr::kMaxNameLength;
constexpr std::size_t kMaxAttributeValue = 1999;

constexpr int kTextBufferSize = 260;

// Report keywords.
constexpr unsigned kReportComponent = 10026;
constexpr unsigned kReportOriginalName = 10205;
constexpr unsigned kReportHeader = 10027;
constexpr unsigned kReportSourceLibrary = 10289;
constexpr unsigned kReportComponentType = 10033;
// Indexed by componentType - 1: type 1 prints keyword 10435 and type 4 prints 10504.
constexpr unsigned kComponentTypeKeywords[] = {10435, 10443, 10503, 10504};
constexpr unsigned kReportPinCount = 10198;
constexpr unsigned kReportPartCount = 10197;
constexpr unsigned kReportComposition = 10029;
constexpr unsigned kReportHeterogeneous = 10394;
constexpr unsigned kReportAltViews = 10000;
constexpr unsigned kReportIeee = 10146;
constexpr unsigned kReportDeMorgan = 10046;
constexpr unsigned kReportTrue = 10474;
constexpr unsigned kReportFalse = 10381;
constexpr unsigned kReportPrefix = 10272;
constexpr unsigned kReportNumberParts = 10199;
constexpr unsigned kReportNumeric = 10417;
constexpr unsigned kReportSymbol = 10012;
constexpr unsigned kReportPart = 10233;
constexpr unsigned kReportView = 10001;
// Indexed directly by the view number in WriteReportSymbols, so the entries must stay in the order
// of the view constants.
constexpr unsigned kViewKeywords[] = {10415, 10400, 10365};
constexpr unsigned kReportSymbolName = 10297;

bool IsDateId(int id)
{
    return id == kPropFirstDate || id == kPropSecondDate || id == kPropThirdDate;
}

// A property of the id with the value (a string property of an empty text has none).
Property* MakeProperty(int id, PropertyValue* value)
{
    std::unique_ptr<PropertyValue> owned(value);
    PropertyValue* handed = owned.release();
    // The name stays empty: these properties are told apart by id, while attribute properties need
    // a name.
    return new Property(id, CString(), handed);
}

// Null and empty text both give a property without a value. SetProperty takes a value or prefix
// property without a value as nothing to store, so handing one back changes nothing.
Property* StringProperty(int id, const char* text)
{
    return MakeProperty(id, text && *text ? new PropertyValueString(CString(text)) : nullptr);
}

// Component::clock, when set, replaces the system time for all date stamps.
std::time_t Now()
{
    return Component::clock ? Component::clock() : std::time(nullptr);
}

}  // namespace

// Compares without regard to case. GetProperties uses it to keep dates out of the plain
// attributes, since they are served by their own property ids.
bool Component::IsDateAttribute(const Attr* attr) const
{
    AString name;
    attr->GetNameString(&name);
    for (const int id : {kPropFirstDate, kPropSecondDate, kPropThirdDate})
        if (GenStrCompareNoCase(name.GetString(), AString(id).GetString()) == 0)
            return true;
    return false;
}

Property* Component::MakeAttributeProperty(Attr* attr) const
{
    AString name;
    AString value;
    attr->GetNameString(&name);
    attr->GetValueString(&value);
    PropertyValue* content = value.IsEmpty() ? nullptr : new PropertyValueString(value);
    // Attribute properties share one id, so the name is what SetProperty uses to find the
    // attribute again. An empty value is passed as null, which SetProperty turns back into empty
    // text.
    auto* property = new Property(Property::kUserAttributeId, name, content);
    property->SetReadOnly(attr->IsNameId14526Or14527());
    return property;
}

// Null when the component has no attribute for the date. Otherwise the stored text is parsed into
// a date value, so it must be in the form that StampDate writes. The result is read-only, but
// GetProperties sets that flag again from its descriptor.
Property* Component::DateProperty(int propertyId)
{
    Attr* attr = FindAttributeByName(AString(propertyId).GetString());
    if (!attr)
        return nullptr;
    AString text;
    attr->GetValueString(&text);
    auto* value = new PropertyValueDateTime;
    value->SetFromString(text);
    Property* property = MakeProperty(propertyId, value);
    property->SetReadOnly(true);
    return property;
}

// The result is a new object, or null for an unknown id, a date that was not stamped or a missing
// value attribute. Callers must test for null.
Property* Component::GetProperty(int propertyId)
{
    char text[kTextBufferSize];
    Property* property = nullptr;
    switch (propertyId) {
    case kPropName:
        GetName(text, sizeof text, 0);
        property = StringProperty(propertyId, text);
        break;
    case kPropSourceLibrary:
        property = StringProperty(propertyId, sourceLibrary.GetString());
        break;
    case kPropType:
        property = MakeProperty(propertyId, new PropertyValueCompType(componentType));
        break;
    case kPropPadCount:
        property = MakeProperty(propertyId, new PropertyValueInt(GetCurrentPadCount()));
        break;
    case kPropPinCount:
        property = MakeProperty(propertyId, new PropertyValueInt(GetPinCount()));
        break;
    case kPropPartCount:
        property = MakeProperty(propertyId, new PropertyValueInt(partCount));
        break;
    case kPropHomogeneous:
        property = MakeProperty(propertyId, new PropertyValueBool(homogeneous != 0));
        break;
    case kPropAlphaParts:
        property = MakeProperty(propertyId, new PropertyValueBool(alphaPartNumbering != 0));
        break;
    case kPropIeeeView:
        property = MakeProperty(propertyId, new PropertyValueBool(HasAlt(kIeeeView)));
        break;
    case kPropDeMorganView:
        property = MakeProperty(propertyId, new PropertyValueBool(HasAlt(kDeMorganView)));
        break;
    case kPropPrefix:
        GetRefDesPrefix(text, sizeof text);
        property = StringProperty(propertyId, text);
        break;
    case kPropTableName:
        GetCurrentMapName(text, sizeof text);
        property = StringProperty(propertyId, text);
        break;
    case kPropFirstDate:
    case kPropSecondDate:
    case kPropThirdDate:
        // Returns at once because DateProperty may give null and sets the read-only flag itself;
        // the code after the switch uses the property without a test.
        return DateProperty(propertyId);
    case kPropValue: {
        // GetValueAttribute hands over an array that must be freed here, also on the early return.
        std::unique_ptr<char[]> value(GetValueAttribute());
        if (!value)
            return nullptr;
        property = StringProperty(propertyId, value.get());
        break;
    }
    default:
        return nullptr;
    }
    // The source library is read-only whatever its descriptor says; GetProperties applies the same
    // exception.
    property->SetReadOnly(propertyId == kPropSourceLibrary || GetPropertyInfoList().IsReadOnlyById(propertyId));
    return property;
}

Property* Component::GetAttributeProperty(const char* name)
{
    Attr* attr = FindAttributeByName(name);
    return attr ? MakeAttributeProperty(attr) : nullptr;
}

bool Component::GetProperties(PropertyList** out)
{
    // The caller's pointer must be null on entry, so that a list it still holds is not overwritten
    // and lost. It is set only once the new list is complete.
    if (!GEN_CHECK(out != nullptr && *out == nullptr))
        return false;
    auto list = std::make_unique<PropertyList>();
    const PropertyInfoList& descriptors = GetPropertyInfoList();
    for (int i = 0; i < PropertyInfoList::kCount; ++i) {
        PropertyInfo info {};
        descriptors.GetAt(&info, i);
        Property* property = GetProperty(info.propertyId);
        // An id without a property, such as a date never stamped, is left out of the list and is
        // no error.
        if (!property)
            continue;
        property->SetReadOnly(info.readOnly != 0 || info.propertyId == kPropSourceLibrary);
        list->Add(property);
    }
    if (attributes) {
        for (Attr* attr : attributes->Items()) {
            // Dates are reached through their own ids, and attributes for which IsNameId14528 is
            // true are not listed either.
            if (attr->IsNameId14528() || IsDateAttribute(attr))
                continue;
            Property* property = MakeAttributeProperty(attr);
            list->Add(property);
        }
    }
    *out = list.release();
    return true;
}

// Finds the attribute by name and creates it when there is none, so the same call serves for
// adding and changing.
bool Component::SetNamedAttribute(const char* name, const char* value, bool* changed)
{
    Attr* attr = FindAttributeByName(name);
    if (!attr) {
        std::unique_ptr<Attr> created(Attr::AttrWithStyle(0));
        if (!created || !created->SetName(name) || !AddAttribute(created.get()))
            return false;
        // The component owns the attribute once AddAttribute has succeeded, so the pointer is
        // released only then; on a failure before that the new attribute is freed.
        attr = created.release();
    }
    if (!attr->SetValue(value))
        return false;
    // Set after each successful store, even if the new text equals the old one.
    if (changed)
        *changed = true;
    return true;
}

// True means that nothing failed, not that something was stored: read-only properties and ids
// without a setter are passed over with true. The changed flag is raised only on the named
// attribute path.
bool Component::SetProperty(const Property* property, bool* changed)
{
    if (changed)
        *changed = false;
    if (!GEN_CHECK(property != nullptr))
        return false;
    if (property->IsReadOnly())
        return true;
    const int id = property->GetId();
    const PropertyValue* value = property->GetValue();
    if (id == kPropValue) {
        if (!value)
            return true;
        const CString text = value->GetString();
        // The limit itself is allowed: 1999 characters are stored, while 2000 bring up the message
        // and leave the attribute as it was.
        if (static_cast<std::size_t>(text.GetLength()) > kMaxAttributeValue) {
            ErrorBox(kButtonsOk, kErrorValueTooLong, nullptr, AString(kValueNameId).GetString());
            return false;
        }
        return SetValueAttribute(text.GetString());
    }
    if (id == Property::kUserAttributeId || IsDateId(id)) {
        const CString name = property->GetName();
        // The attribute is found or created by this name, also for the date ids, so an empty name
        // cannot be accepted.
        if (!GEN_CHECK(!name.IsEmpty()))
            return false;
        if (static_cast<std::size_t>(name.GetLength()) > kMaxAttributeName) {
            ErrorBox(kButtonsOk, kErrorNameTooLong, nullptr, name.GetString());
            return false;
        }
        // Unlike the value and the prefix, a named attribute without a value is written as empty
        // text, which is how a user clears it.
        const CString text = value ? value->GetString() : CString();
        if (static_cast<std::size_t>(text.GetLength()) > kMaxAttributeValue) {
            ErrorBox(kButtonsOk, kErrorValueTooLong, nullptr, name.GetString());
            return false;
        }
        return SetNamedAttribute(name.GetString(), text.GetString(), changed);
    }
    if (id == kPropPrefix)
        return !value || SetRefDesPrefix(value->GetString().GetString());
    return true;
}

// Properties are applied in list order up to the first failure. Those already applied stay in
// effect; nothing is rolled back.
bool Component::ApplyProperties(const PropertyList* list)
{
    if (!GEN_CHECK(list != nullptr))
        return false;
    for (int i = 0; i < list->GetSize(); ++i) {
        const Property* property = list->GetAt(i);
        if (property->IsReadOnly())
            continue;
        bool changed = false;
        if (!SetProperty(property, &changed))
            return false;
    }
    return true;
}

// The time is stored as the text that PropertyValueDateTime makes of it, the same class
// DateProperty uses to parse it.
bool Component::StampDate(int propertyId)
{
    PropertyValueDateTime now(static_cast<std::int32_t>(Now()));
    return SetNamedAttribute(AString(propertyId).GetString(), now.GetString().GetString(), nullptr);
}

bool Component::StampFirstDate()
{
    // Both results are taken before they are combined, so the second date is stamped even when the
    // first one fails. A plain && between the calls would skip it.
    const bool first = StampDate(kPropFirstDate);
    const bool second = StampSecondDate();
    return first && second;
}

bool Component::StampSecondDate()
{
    return StampDate(kPropSecondDate);
}

bool Component::StampThirdDate()
{
    return StampDate(kPropThirdDate);
}

Property* Component::GetFirstDateProperty()
{
    return DateProperty(kPropFirstDate);
}

Property* Component::GetSecondDateProperty()
{
    return DateProperty(kPropSecondDate);
}

Property* Component::GetThirdDateProperty()
{
    return DateProperty(kPropThirdDate);
}

// Only the presence of the attribute counts; its text is not parsed, so an empty one also gives
// true.
bool Component::HasFirstDate() const
{
    return FindAttributeByName(AString(kPropFirstDate).GetString()) != nullptr;
}

bool Component::HasSecondDate() const
{
    return FindAttributeByName(AString(kPropSecondDate).GetString()) != nullptr;
}

bool Component::HasThirdDate() const
{
    return FindAttributeByName(AString(kPropThirdDate).GetString()) != nullptr;
}

// The report.

bool Component::WriteReport(RptWritr* writer, const char* name, hostlink::ComponentNameMapper* nameMapper,
                            bool noAttributes, bool useGivenName)
{
    using namespace hostlink::report;
    // The mapper may be null only when the given name is used, because the other branch calls it
    // without a further test.
    if (!GEN_CHECK(writer != nullptr && name != nullptr) || !GEN_CHECK(useGivenName || nameMapper != nullptr))
        return false;
    if (!Keyword(writer, kReportComponent) || !writer->Write(kQuote) || !Escaped<kTextBuffer>(writer, name) ||
        !writer->Write(kQuoteNewline) || !Indent(writer, 2))
        return false;
    char printed[kTextBufferSize];
    if (useGivenName) {
        GenStrCopy(printed, name, sizeof printed);
    } else {
        char setName[kTextBufferSize];
        GetName(setName, sizeof setName, 0);
        // Keeps the buffer a valid empty string in case the mapper writes nothing into it.
        printed[0] = '\0';
        nameMapper->MapName(setName, printed, sizeof printed);
    }
    if (!Keyword(writer, kReportOriginalName) || !writer->Write(kQuote) || !Escaped<kTextBuffer>(writer, printed) ||
        !writer->Write(kQuoteClose))
        return false;
    if (!WriteReportHeader(writer))
        return false;
    for (int i = 0; i < GetPinCount(); ++i)
        if (!GetPin(i)->WriteReport(writer))
            return false;
    if (!WriteReportSymbols(writer))
        return false;
    // Tables are numbered from 1 in the report, so the one at index 0 is written as table 1.
    for (int i = 0; i < GetMapCount(); ++i) {
        void* table = nullptr;
        padPinMaps->GetAt(&table, i);
        if (!static_cast<PadPinMap*>(table)->WriteReport(writer, i + 1, this))
            return false;
    }
    if (!noAttributes && attributes && !attributes->WriteReport(writer, nullptr))
        return false;
    // Takes back the indent of 2 set after the name, so that text written next starts at the
    // caller's level.
    return Indent(writer, -2) && writer->Write(kClose);
}

bool Component::WriteReportHeader(RptWritr* writer) const
{
    using namespace hostlink::report;
    if (!Keyword(writer, kReportHeader) || !writer->Write("\n") || !Indent(writer, 2))
        return false;
    bool ok = Keyword(writer, kReportSourceLibrary) && writer->Write(kQuote) &&
              Escaped<kTextBuffer>(writer, sourceLibrary.GetString()) && writer->Write(kQuoteClose);
    // Type 0 writes no type line. A type outside 1 to 4 fails the check and is also left out, but
    // the report goes on, since ok stays true.
    if (ok && componentType != 0) {
        if (GEN_CHECK(componentType >= 1 && componentType <= 4))
            ok = Keyword(writer, kReportComponentType) && Keyword(writer, kComponentTypeKeywords[componentType - 1]) &&
                 writer->Write(kClose);
    }
    ok = ok && Keyword(writer, kReportPinCount) && writer->Printf("%d)\n", GetPinCount());
    ok = ok && Keyword(writer, kReportPartCount) && writer->Printf("%d)\n", partCount);
    // Written for heterogeneous components only; a report without this line means a homogeneous
    // one.
    if (ok && !homogeneous)
        ok = Keyword(writer, kReportComposition) && Keyword(writer, kReportHeterogeneous) && writer->Write(kClose);
    ok = ok && Keyword(writer, kReportAltViews) && Keyword(writer, kReportIeee) &&
         Keyword(writer, HasAlt(kIeeeView) ? kReportTrue : kReportFalse) && writer->Write(kCloseBlank) &&
         Keyword(writer, kReportDeMorgan) && Keyword(writer, HasAlt(kDeMorganView) ? kReportTrue : kReportFalse) &&
         writer->Write(kCloseClose);
    ok = ok && Keyword(writer, kReportPrefix) && writer->Write(kQuote) &&
         Escaped<kTextBuffer>(writer, refDesPrefix ? refDesPrefix.get() : "") && writer->Write(kQuoteClose);
    // Likewise, only numeric part numbering is written out, and its absence means letters.
    if (ok && alphaPartNumbering == 0)
        ok = Keyword(writer, kReportNumberParts) && Keyword(writer, kReportNumeric) && writer->Write(kClose);
    return ok && Indent(writer, -2) && writer->Write(kClose);
}

bool Component::WriteReportSymbols(RptWritr* writer) const
{
    using namespace hostlink::report;
    if (symbolNames.empty())
        return true;
    // Parts beyond the table have no names.
    const int lastPart =
        static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(partCount, 0)), symbolNames.size()));
    // Raising a negative part count to 0 before the cast to size_t keeps it from becoming a huge
    // number. With 4 parts and 2 table entries lastPart is 2; with a part count of -1 it is 0 and
    // no symbol is written.
    char symbol[kTextBufferSize];
    for (int part = 1; part <= lastPart; ++part) {
        for (int view = kNormalView; view <= kDeMorganView; ++view) {
            // A view the component does not have, or one where the part has no symbol name, gets
            // no entry. A part with normal and IEEE symbols therefore gives two entries.
            if (!HasAlt(view) || GetSymbolName(part, view, symbol, sizeof symbol) == 0)
                continue;
            if (!Keyword(writer, kReportSymbol) || !Keyword(writer, kReportPart) || !writer->Printf("%d) ", part) ||
                !Keyword(writer, kReportView) || !Keyword(writer, kViewKeywords[view]) ||
                !writer->Write(kCloseBlank) || !Keyword(writer, kReportSymbolName) || !writer->Write(kQuote) ||
                !Escaped<kTextBuffer>(writer, symbol) || !writer->Write(kQuoteCloseClose))
                return false;
        }
    }
    return true;
}
