/*
 * Carries one request described by a CallDescriptor to the host and turns the reply into a status
 * and, on 0, the caller's record or item. CallHost checks the caller's pointers, then the
 * instance's form picks the routine that packs the leads and the record, sends them and reads the
 * reply. The reply side reads the status first and touches the caller's memory only when it is 0.
 * The client version comes in at several points: it picks the instance, decides whether a record
 * is converted, and chooses the layout of an item. The tables of instances and descriptors are
 * built here from the .def files, at the top and at the end.
 */
#include "Zub32/ZubCallHost.h"

#include "Zub32/Zub32.h"
#include "Zub32/ZubConnection.h"
#include "protocol/CmnZubUtils.h"
#include "protocol/ExchangeRecords.h"
#include "protocol/ItemRecord.h"
#include "protocol/RecordConverters.h"
#include "protocol/ZubParameterId.h"
#include "protocol/ZubStatus.h"
#include "platform/LittleEndian.h"

#include <cstring>
#include <memory>

namespace zub {

// A const at namespace scope would be private to this translation unit; the extern declarations
// the header makes from the same rows give these objects external linkage. The first field is the
// row's own name as text.
#define ZUB_INSTANCE(name, form, size) const CallInstance name {#name, CallForm::form, size};
#include "Zub32/ZubInstances.def"
#undef ZUB_INSTANCE

namespace {

using zubprotocol::ClientLayout;

// Size in bytes of the stack buffers that records are converted into. toCurrent is given no
// length, so each converter's currentSize must fit in here; a larger converted record needs this
// number raised with it.
constexpr int kLargestConvertedRecord = 856;

// The order must match CallDescriptor::instances: 0 for 14000 clients, 1 for 15000 clients, 2 for
// the rest.
int LayoutIndex(std::int32_t clientVersion)
{
    switch (zubprotocol::ClientLayoutOf(clientVersion)) {
    case ClientLayout::V14000:
        return 0;
    case ClientLayout::V15000:
        return 1;
    case ClientLayout::Current:
        break;
    }
    return 2;
}

// The status of a reply: its 4-byte parameter 53. Without one 32258; a class-to-class
// request answers a status of another length with 32007.
std::int32_t ReadStatus(ParameterBlock& reply, CallForm form)
{
    unsigned char bytes[4];
    // GetItem answers 0 when the item was copied and 2 when it is there with another length; any
    // other answer is taken as a missing status.
    switch (reply.GetItem(ParamStatus, bytes, 4)) {
    case 0:
        return platform::ReadLE32Signed(bytes);
    case 2:
        return form == CallForm::kClassToClass ? ZubClientError : ZubInternalParameterError;
    default:
        return ZubInternalParameterError;
    }
}

// Whether every pointer the request reads is there.
bool ArgumentsPresent(const CallDescriptor& descriptor, const CallArgument* arguments)
{
    // Counts only the leads that consume an argument, in step with AddLeads. With leads {constant,
    // text, value}, the text is arguments[0] and the value is arguments[1].
    int next = 0;
    for (const Lead& lead : descriptor.leads) {
        if (lead.kind == LeadKind::kNone)
            break;
        if (lead.kind == LeadKind::kConstant)
            continue;
        const CallArgument& argument = arguments[next++];
        if ((lead.kind == LeadKind::kText || lead.kind == LeadKind::kPoint) && argument.pointer == nullptr)
            return false;
    }
    return true;
}

// Packs the leads in row order, up to the first kNone or the end of the array. Text pointers are
// read without a test, so ArgumentsPresent must have passed first.
void AddLeads(ParameterBlock& request, const CallDescriptor& descriptor, const CallArgument* arguments)
{
    int next = 0;
    for (const Lead& lead : descriptor.leads) {
        switch (lead.kind) {
        case LeadKind::kNone:
            return;
        case LeadKind::kConstant:
            AddValue(request, lead.parameterId, static_cast<std::uint32_t>(lead.constant));
            continue;
        case LeadKind::kValue:
            AddValue(request, lead.parameterId, arguments[next++].value);
            continue;
        case LeadKind::kText: {
            const char* text = static_cast<const char*>(arguments[next++].pointer);
            // The NUL is part of the item, so "R1" travels as 3 bytes and an empty text as 1.
            request.AddItem(lead.parameterId, text, static_cast<int>(std::strlen(text) + 1));
            continue;
        }
        case LeadKind::kPoint:
            request.AddItem(lead.parameterId, arguments[next++].pointer, sizeof(ZubPoint));
            continue;
        }
    }
}

// Only the parameter id and client version 14000 choose a conversion.
const zubprotocol::RecordConverter* ConverterFor(int parameterId, std::int32_t clientVersion)
{
    return clientVersion == 14000 ? zubprotocol::FindRecordConverter(parameterId) : nullptr;
}

// Decodes the reply's item into the caller's item record in its client layout. A read
// that fails leaves an older client's record untouched.
std::int32_t ReadItem(ParameterBlock& reply, int parameterId, std::int32_t clientVersion, void* item)
{
    const ClientLayout layout = zubprotocol::ClientLayoutOf(clientVersion);
    // A current client's record is decoded in place, with no working copy between; only the older
    // layouts go through one.
    if (layout == ClientLayout::Current)
        return ReadItemParameter(reply, parameterId, static_cast<ItemRecord*>(item));
    const auto decoded = std::make_unique<ItemRecord>();
    const std::int32_t status = ReadItemParameter(reply, parameterId, decoded.get());
    if (status != ZubStatusOk)
        return status;
    // An item of a kind the older layouts have no form for cannot be given to this client:
    // the host's item is refused like one that cannot be decoded.
    const zubprotocol::ItemKindInfo* kind = zubprotocol::FindItemKind(decoded->kind);
    // The kind comes from the host's reply, so it is looked up again here even after CallItemPut
    // has tested the kind it sent.
    if (kind == nullptr || !kind->converts)
        return ZubInternalParameterError;
    if (layout == ClientLayout::V14000)
        ConvertItemToV14000(decoded.get(), static_cast<unsigned char*>(item));
    else
        ConvertItemToV15000(decoded.get(), static_cast<unsigned char*>(item));
    return ZubStatusOk;
}

std::int32_t TakeItem(const CallDescriptor& descriptor, CallForm form, std::int32_t clientVersion, ParameterBlock& reply,
                      void* item)
{
    const std::int32_t status = ReadStatus(reply, form);
    if (status != ZubStatusOk)
        return status;
    return ReadItem(reply, descriptor.recordParameterId, clientVersion, item);
}

// The request carried to the host and the reply's status; the caller has tested the
// connection.
std::int32_t CarryForStatus(ZubContext* context, const char* command, ParameterBlock& request)
{
    // SendRequest also returns true, with the reply left empty, when the connection is no longer
    // open. ReadStatus then finds no status and answers 32258 rather than 32005.
    ParameterBlock reply;
    if (!SendRequest(context, command, request, reply))
        return ZubFatalZUBError;
    return ReadStatus(reply, CallForm::kStatusOnly);
}

// Answers 0 when the request may go on, which lets callers write the test as an if with a
// declaration. The missing connection is reported ahead of the busy one.
std::int32_t RefusedBeforeSending(const ZubContext* context)
{
    if (context->connectionId == 0)
        return ZubNoConnection;
    // SendRequest refuses a nested request too, but only by returning false, which callers turn
    // into 32005. Testing here gives the caller the distinct 32007.
    if (ZubConnectionIsBusy(*context))
        return ZubClientError;
    return ZubStatusOk;
}

std::int32_t CallRecord(ZubContext* context, const CallDescriptor& descriptor, const CallInstance& instance,
                        const CallArgument* arguments, unsigned char* record)
{
    // The ids are compared as signed numbers, so 0xFFFFFFFF counts as -1 and is refused like 0. A
    // row of this form must have at least two caller leads, with the class ids as the first two.
    if (instance.form == CallForm::kClassToClass &&
        (static_cast<std::int32_t>(arguments[0].value) < 1 || static_cast<std::int32_t>(arguments[1].value) < 1))
        return ZubInvalidClassToClassId;
    if (const std::int32_t refused = RefusedBeforeSending(context))
        return refused;

    ParameterBlock request;
    ParameterBlock reply;
    AddLeads(request, descriptor, arguments);
    const int id = descriptor.recordParameterId;
    const zubprotocol::RecordConverter* converter = ConverterFor(id, context->clientVersion);
    unsigned char converted[kLargestConvertedRecord];
    // With a converter the item is currentSize bytes long and instance.recordSize plays no part;
    // without one the caller's bytes go out as they are.
    if (converter != nullptr) {
        converter->toCurrent(record, converted);
        request.AddItem(id, converted, converter->currentSize);
    } else {
        request.AddItem(id, record, instance.recordSize);
    }
    if (!SendRequest(context, descriptor.command, request, reply))
        return ZubFatalZUBError;
    // When the host has ended, SendRequest has already cleared the context, and clientVersion with
    // it. That does no harm to the reading: the reply then carries a status other than 0, and the
    // version is used only after a 0.
    return TakeReply(descriptor, instance, context->clientVersion, reply, record);
}

// The record of a reply with status 0, copied back into the caller's. Kept apart from
// the status, which most replies of a walk's end carry alone, with the room its
// conversion needs.
[[gnu::noinline]] std::int32_t TakeRecordBack(const CallDescriptor& descriptor, const CallInstance& instance,
                                              std::int32_t clientVersion, ParameterBlock& reply,
                                              unsigned char* record)
{
    // A record missing from the reply, or of another length, is no answer: the caller
    // must not go on with its own record as if it were the host's.
    const int id = descriptor.recordParameterId;
    const zubprotocol::RecordConverter* converter = ConverterFor(id, clientVersion);
    int found = 0;
    if (converter != nullptr) {
        // The record as it was sent, overwritten by the host's when the reply holds it:
        // without it the caller gets its own back through both conversions.
        unsigned char converted[kLargestConvertedRecord];
        converter->toCurrent(record, converted);
        found = reply.GetItem(id, converted, converter->currentSize);
        converter->toV14000(converted, record);
    } else {
        found = reply.GetItem(id, record, instance.recordSize);
    }
    // Both a missing record and one of another length end up as 32258, although the host's status
    // was 0.
    return found == 0 ? ZubStatusOk : ZubInternalParameterError;
}

// The form goes to ReadStatus because a status of the wrong length is answered differently for
// class-to-class requests.
std::int32_t TakeRecord(const CallDescriptor& descriptor, const CallInstance& instance, std::int32_t clientVersion,
                        ParameterBlock& reply, unsigned char* record)
{
    const std::int32_t status = ReadStatus(reply, instance.form);
    if (status != ZubStatusOk)
        return status;
    return TakeRecordBack(descriptor, instance, clientVersion, reply, record);
}

std::int32_t CallItemRead(ZubContext* context, const CallDescriptor& descriptor, const CallArgument* arguments,
                          void* item)
{
    if (const std::int32_t refused = RefusedBeforeSending(context))
        return refused;
    ParameterBlock request;
    ParameterBlock reply;
    AddLeads(request, descriptor, arguments);
    if (!SendRequest(context, descriptor.command, request, reply))
        return ZubFatalZUBError;
    return TakeItem(descriptor, CallForm::kItemRead, context->clientVersion, reply, item);
}

std::int32_t CallItemPut(ZubContext* context, const CallDescriptor& descriptor, const CallArgument* arguments,
                         void* item)
{
    // The item is packed before the connection is tested: a kind without a wire form (or
    // one an older client's layout cannot carry) answers 32172.
    const auto* bytes = static_cast<const unsigned char*>(item);
    // The kind is read from the first 4 bytes of the caller's record before its layout is known,
    // so all client layouts must begin with it.
    const zubprotocol::ItemKindInfo* info = zubprotocol::FindItemKind(platform::ReadLE32Signed(bytes));
    const ClientLayout layout = zubprotocol::ClientLayoutOf(context->clientVersion);
    // An older client needs both flags, since its item is converted on the way out and back; a
    // current client needs only travels.
    if (info == nullptr || !info->travels || (layout != ClientLayout::Current && !info->converts))
        return ZubInvalidItemType;
    std::unique_ptr<unsigned char[]> packed;
    int packedLength = 0;
    bool packedOk = false;
    if (layout == ClientLayout::Current) {
        packedOk = PackItemRecord(*static_cast<const ItemRecord*>(item), &packed, &packedLength);
    } else {
        const auto current = std::make_unique<ItemRecord>();
        current->kind = info->kind;
        if (layout == ClientLayout::V14000)
            ConvertItemToCurrent(bytes, current.get());
        else
            ConvertItemV15000ToCurrent(bytes, current.get());
        packedOk = PackItemRecord(*current, &packed, &packedLength);
    }
    if (!packedOk)
        return ZubInvalidItemType;
    if (const std::int32_t refused = RefusedBeforeSending(context))
        return refused;

    ParameterBlock request;
    ParameterBlock reply;
    AddLeads(request, descriptor, arguments);
    request.AddItem(descriptor.recordParameterId, packed.get(), packedLength);
    if (!SendRequest(context, descriptor.command, request, reply))
        return ZubFatalZUBError;
    // On status 0 the host's version of the item replaces the one the caller passed in.
    return TakeItem(descriptor, CallForm::kItemPut, context->clientVersion, reply, item);
}

}  // namespace

const CallInstance& InstanceFor(const CallDescriptor& descriptor, std::int32_t clientVersion)
{
    return *descriptor.instances[LayoutIndex(clientVersion)];
}

// The null test comes first because choosing the instance reads the context's client version.
std::int32_t CallHost(ZubContext* context, const CallDescriptor& descriptor, const CallArgument* arguments,
                      void* record)
{
    if (context == nullptr)
        return ZubBadInput;
    return CallHost(context, descriptor, InstanceFor(descriptor, context->clientVersion), arguments, record);
}

std::int32_t CallHost(ZubContext* context, const CallDescriptor& descriptor, const CallInstance& instance,
                      const CallArgument* arguments, void* record)
{
    if (context == nullptr || !ArgumentsPresent(descriptor, arguments))
        return ZubBadInput;
    // A status-only request has nowhere to put a record and may pass null; the other forms read or
    // write through this pointer.
    if (instance.form != CallForm::kStatusOnly && record == nullptr)
        return ZubBadInput;
    switch (instance.form) {
    case CallForm::kRecord:
    case CallForm::kClassToClass:
        return CallRecord(context, descriptor, instance, arguments, static_cast<unsigned char*>(record));
    case CallForm::kItemRead:
        return CallItemRead(context, descriptor, arguments, record);
    case CallForm::kItemPut:
        return CallItemPut(context, descriptor, arguments, record);
    case CallForm::kStatusOnly:
        break;
    }
    if (const std::int32_t refused = RefusedBeforeSending(context))
        return refused;
    ParameterBlock request;
    AddLeads(request, descriptor, arguments);
    return CarryForStatus(context, descriptor.command, request);
}

// Works from a reply alone, without a context. For a converted record, `record` must still hold
// what was sent, because TakeRecordBack fills its buffer from it before reading the host's bytes.
std::int32_t TakeReply(const CallDescriptor& descriptor, const CallInstance& instance, std::int32_t clientVersion,
                       ParameterBlock& reply, void* record)
{
    switch (instance.form) {
    case CallForm::kRecord:
    case CallForm::kClassToClass:
        return TakeRecord(descriptor, instance, clientVersion, reply, static_cast<unsigned char*>(record));
    case CallForm::kItemRead:
    case CallForm::kItemPut:
        return TakeItem(descriptor, instance.form, clientVersion, reply, record);
    case CallForm::kStatusOnly:
        break;
    }
    return ReadStatus(reply, CallForm::kStatusOnly);
}

// The byte order is fixed whatever the machine: 0x01020304 is sent as 04 03 02 01.
void AddValue(ParameterBlock& request, int id, std::uint32_t value)
{
    unsigned char word[4];
    platform::WriteLE32(word, value);
    request.AddItem(id, word, 4);
}

// Unlike CallHost, this tests neither for a null context nor for a connection id of 0, so the
// export must do both first. With an id of 0 the answer would be 32258, not 32105.
std::int32_t SendForStatus(ZubContext* context, const char* command, ParameterBlock& request)
{
    if (ZubConnectionIsBusy(*context))
        return ZubClientError;
    return CarryForStatus(context, command, request);
}

namespace rows {

#define ZUB_VALUE(id) Lead {LeadKind::kValue, id, 0}
#define ZUB_TEXT(id) Lead {LeadKind::kText, id, 0}
#define ZUB_POINT(id) Lead {LeadKind::kPoint, id, 0}
#define ZUB_CONST(id, value) Lead {LeadKind::kConstant, id, value}
// Wraps the row's leads in braces to initialize the array. Places a row leaves out keep the
// default kNone, which ends the walks: one lead gives {lead, kNone, kNone}.
#define ZUB_LEADS(...) {__VA_ARGS__}
// The shape is dropped here. The three instances must be given in the order LayoutIndex counts
// them, as the addresses go straight into the array.
#define ZUB_ROW(name, shape, command, leads, recordId, i14000, i15000, current) \
    const CallDescriptor name {#name, command, leads, recordId, {&i14000, &i15000, &current}};
// The three kinds of row differ for other users of the table; here each becomes an ordinary
// descriptor.
#define ZUB_TABLED ZUB_ROW
#define ZUB_TABLED_OWN ZUB_ROW
#define ZUB_DISPATCHED ZUB_ROW
#include "Zub32/ZubExports.def"
#undef ZUB_TABLED
#undef ZUB_TABLED_OWN
#undef ZUB_DISPATCHED
#undef ZUB_ROW
#undef ZUB_LEADS
#undef ZUB_CONST
#undef ZUB_POINT
#undef ZUB_TEXT
#undef ZUB_VALUE

}  // namespace rows

}  // namespace zub
