/*
 * Turns a request's bytes into a parameter block, has the function registry run the named handler
 * on this topic, and packs the handler's reply and status into the caller's buffer. The terminated
 * flag, when set, takes the place of one handler run. The attribute operations copy between a
 * design object and a flat AttributeRecord; they first check that the object really is an
 * attribute, and they treat the record's texts as fixed-size fields that may arrive without a
 * terminator.
 */
#include "cmn/core/ZubTopicObj.h"

#include "protocol/AttributeRecord.h"
#include "cmn/core/ExchangeAttribute.h"
#include "cmn/core/Units.h"
#include "cmn/core/VaskoObj.h"
#include "cmn/core/ZubFunctionRegistry.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr int kParamStatus = 53;
constexpr std::int32_t kStatusServerTerminated = 32102;

void AddStatus(ParameterBlock& reply, std::int32_t status)
{
    // The status travels as four little-endian bytes whatever the host's byte order: 32102 is
    // 0x7D66 and goes out as 66 7D 00 00.
    unsigned char bytes[4];
    platform::WriteLE32(bytes, static_cast<std::uint32_t>(status));
    reply.AddItem(kParamStatus, bytes, 4);
}

}  // namespace

ZubTopicObj::~ZubTopicObj() = default;

void ZubTopicObj::OnReattach()
{
    // Without this a new client's first request would be answered with the 32102 meant for the
    // previous one.
    m_terminated = false;
}

bool ZubTopicObj::IsTerminated()
{
    return m_terminated;
}

bool ZubTopicObj::HandleRequest(const char* function, const void* request, int requestSize, void* reply,
                                int replyCapacity, int* replySize)
{
    ParameterBlock requestBlock;
    ParameterBlock replyBlock;
    // The request is copied out of the view before anything writes the reply over it.
    if (!requestBlock.Deserialize(request, requestSize))
        return false;
    if (m_terminated) {
        // Cleared as it is reported: this request gets 32102 without running its handler, and the
        // next one is dispatched again.
        m_terminated = false;
        AddStatus(replyBlock, kStatusServerTerminated);
    } else {
        const int status = ZubFunctionRegistry::Dispatch(function, this, requestBlock, replyBlock);
        // The status item belongs to this method. If a handler has already put parameter 53 in the
        // reply, the check reports it and that item stays, so the reply never gets a second one
        // from here.
        if (GEN_CHECK(!replyBlock.HasItem(kParamStatus)))
            AddStatus(replyBlock, status);
    }
    if (!GEN_CHECK(reply != nullptr) || !GEN_CHECK(replySize != nullptr))
        return false;
    // When the reply does not fit, the caller gets false together with the full size it needs. The
    // handler has already run by then, and its effects stay.
    const int size = replyBlock.SerializeWithin(reply, replyCapacity);
    *replySize = size >= 0 ? size : replyBlock.GetSerializedSize();
    return size >= 0;
}

namespace {

// The field's text up to its NUL, or the whole field when a peer left it unterminated.
std::string FieldText(const char* field, int size)
{
    const void* end = std::memchr(field, '\0', static_cast<std::size_t>(size));
    const auto length = end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - field)
                                       : static_cast<std::size_t>(size);
    return std::string(field, length);
}

// Copies as much of text as fits the field with its terminator, zero-filling the
// rest; answers the length kept.
std::int32_t FillTextField(char* field, int size, const AString& text)
{
    // One byte is kept back for the terminator: a field of 8 given a text of 10 keeps 7 and
    // answers 7.
    const std::size_t length = std::min(std::strlen(text.GetString()), static_cast<std::size_t>(size - 1));
    std::memset(field, 0, static_cast<std::size_t>(size));
    std::memcpy(field, text.GetString(), length);
    return static_cast<std::int32_t>(length);
}

// 1, 0, or -1 for the mixed state 2 of a two-bit flag field.
std::int32_t TriState(int bits)
{
    if (bits == ExchangeAttribute::kMixedFlag)
        return -1;
    return bits != 0 ? 1 : 0;
}

ExchangeAttribute* AsAttr(VaskoObj* object)
{
    // The kind is checked before the cast, so a missing object, another kind, and an attribute
    // lacking the ExchangeAttribute interface are each reported by their own check and all answer
    // null.
    if (!GEN_CHECK(object != nullptr) || !GEN_CHECK(object->kind == VaskoObj::kAttr))
        return nullptr;
    auto* attribute = dynamic_cast<ExchangeAttribute*>(object);
    GEN_CHECK(attribute != nullptr);
    return attribute;
}

bool IsLengthSuffix(const char* rest)
{
    return *rest == '\0' || GenStrCompareNoCase(rest, "mm") == 0 || GenStrCompareNoCase(rest, "mil") == 0;
}

}  // namespace

int ZubTopicObj::FillAttributeRecord(VaskoObj* attribute, AttributeRecord* record)
{
    ExchangeAttribute* attr = AsAttr(attribute);
    if (attr == nullptr || !GEN_CHECK(record != nullptr))
        return -1;
    const ExchangeAttribute::TextPlacement text = attr->GetTextPlacement();
    record->serialNumber = attribute->serialNumber;
    record->nameLength = attr->GetName(record->name, AttributeRecord::kNameSize);
    record->valueLength = attr->GetValue(record->value, AttributeRecord::kValueSize);
    record->formulaLength = FillTextField(record->formula, AttributeRecord::kFormulaSize, attr->GetFormula());
    record->auxiliaryLength =
        FillTextField(record->auxiliaryText, AttributeRecord::kAuxiliarySize, attr->GetAuxiliaryText());
    record->textStyleId = text.styleId;
    record->justification = text.justification;
    record->x = text.position.x;
    record->y = text.position.y;
    record->box[0] = text.box.x1;
    record->box[1] = text.box.y1;
    record->box[2] = text.box.x2;
    record->box[3] = text.box.y2;
    record->rotation = text.rotation;
    record->layerId = text.layerId;
    // Mirrored and visible can be in the mixed state and go through TriState; highlight is copied
    // as it stands.
    record->mirrored = TriState(text.mirrored);
    record->highlight = text.highlight;
    record->visible = TriState(text.visible);
    record->valueType = UnitToZubUnit(attr->GetValueType());
    return 0;
}

bool ZubTopicObj::ApplyAttributeRecord(VaskoObj* attribute, const AttributeRecord* record)
{
    // Checked before the early return so that a missing record is reported even when the attribute
    // is bad too.
    const bool haveRecord = GEN_CHECK(record != nullptr);
    ExchangeAttribute* attr = AsAttr(attribute);
    if (attr == nullptr || !haveRecord)
        return false;
    // The value goes first because it is the step that can be refused; formula, second text and
    // type are still untouched then.
    if (!attr->SetValue(FieldText(record->value, AttributeRecord::kValueSize).c_str()))
        return false;
    attr->SetFormula(FieldText(record->formula, AttributeRecord::kFormulaSize).c_str());
    attr->SetAuxiliaryText(FieldText(record->auxiliaryText, AttributeRecord::kAuxiliarySize).c_str());
    attr->SetValueType(ZubUnitToUnit(record->valueType));
    return true;
}

bool ZubTopicObj::ApplyAttributeLengthValue(VaskoObj* attribute, const AttributeRecord* record)
{
    const bool haveRecord = GEN_CHECK(record != nullptr);
    ExchangeAttribute* attr = AsAttr(attribute);
    if (attr == nullptr || !haveRecord)
        return false;
    const std::string text = FieldText(record->value, AttributeRecord::kValueSize);
    double number = 0;
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    // Parsing stops at the first character that is not part of a plain decimal number, and the
    // rest must be a suffix: "12.5mm" gives 12.5 and "mm", while "1e3" leaves "e3" and "5 mm"
    // leaves " mm", which are refused. Leading blanks or a plus sign fail at once.
    const auto [rest, error] = std::from_chars(begin, end, number, std::chars_format::fixed);
    // Written as a negated comparison so that a parsed NaN is refused along with zero and negative
    // numbers.
    if (error != std::errc() || !(number > 0) || !IsLengthSuffix(rest))
        return false;
    // The attribute receives the original text with its suffix, not the parsed number.
    return attr->SetValue(text.c_str());
}
