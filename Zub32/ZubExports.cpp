/*
 * Turns the C entry points' arguments into one named request to the connected host and returns the
 * resulting status. Exports generated from Zub32/ZubExports.def go through RunRow, while the item
 * exports go through Dispatch, which picks a table row from the item's kind and passes on only the
 * matching member. The copy, shape and style-modifying exports build a ParameterBlock themselves
 * and hand it to zub::SendForStatus. The tables here are constant. What changes is the caller's
 * own data: style kinds and upper-cased names are written into it before anything is sent.
 */
#include "Zub32/Zub32.h"
#include "Zub32/ZubCallHost.h"
#include "Zub32/ZubConnection.h"
#include "Zub32/ZubExport.h"
#include "gen/GenStr.h"
#include "protocol/ComponentRecords.h"
#include "protocol/ItemRecord.h"
#include "protocol/ZubChannel.h"
#include "protocol/ZubParameterId.h"
#include "protocol/ZubStatus.h"
#include "platform/LittleEndian.h"

#include <cstring>
#include <iterator>

namespace {

using zub::CallArgument;
using zub::CallDescriptor;
using zubprotocol::ItemMember;

// The style kinds tell pads from vias where both share one host command: TAddPadShape and
// TAddViaShape both send "ZUB_TAddPadViaShape" and differ only in this value inside the record.
constexpr std::int32_t kPadStyleKind = 24;
constexpr std::int32_t kViaStyleKind = 25;

// Runs one row of the export table with the caller's leading arguments.
template <typename... Arguments>
std::int32_t RunRow(const CallDescriptor& row, ZubContext* context, void* record, Arguments... arguments)
{
    return GuardExport([&]() -> std::int32_t {
        // The trailing empty argument keeps the array valid for a row without leading arguments,
        // since C++ has no zero-length arrays. No count is passed beside the list.
        const CallArgument list[] = {arguments..., CallArgument {}};
        return zub::CallHost(context, row, list, record);
    });
}

// The item dispatchers' operations, in the order of DispatchRow::operations.
enum Operation { kDelete, kModify, kHighlight, kUnHighlight, kMove, kRotate, kFlip, kOperationCount };

// The kinds one member serves and, per operation, the row of the export that the
// dispatcher runs for them (null: the operation does not handle the kinds).
struct DispatchRow {
    // Places not listed are zero-initialized, and FindDispatchRow skips them. The point row fills
    // all six, so a seventh kind there needs a larger array.
    std::int32_t kinds[6];
    ItemMember member;
    // Indexed by Operation. The entries share one pointer type, so a row in the wrong order still
    // compiles and runs the wrong export.
    const CallDescriptor* operations[kOperationCount];
    // Modify is not handled for 14000 clients (the pour).
    bool modifyFromV15000 = false;
};

namespace r = zub::rows;

// Lists the rows in the order of Operation: ZUB_ALL_SEVEN(Pad) starts with &r::TDeletePad at
// kDelete and ends with &r::TFlipPad at kFlip. Only for kinds that have all seven exports; the
// others spell out their list with null entries.
#define ZUB_ALL_SEVEN(Kind) \
    {&r::TDelete##Kind, &r::TModify##Kind, &r::THighlight##Kind, &r::TUnHighlight##Kind, &r::TMove##Kind, \
     &r::TRotate##Kind, &r::TFlip##Kind}

// Several kinds may share a member, as the three line kinds do, but a kind belongs in one row
// only: the search stops at the first match, so a second row for it would never be reached.
const DispatchRow kDispatchRows[] = {
    {{ItemKindPad}, ItemMember::Pad, ZUB_ALL_SEVEN(Pad)},
    {{ItemKindVia}, ItemMember::Via, ZUB_ALL_SEVEN(Via)},
    {{ItemKindLine, ItemKindFromTo, ItemKindLine20}, ItemMember::Line, ZUB_ALL_SEVEN(Line)},
    {{ItemKindArc}, ItemMember::Arc, ZUB_ALL_SEVEN(Arc)},
    {{ItemKindPoly, ItemKindKeepout, ItemKindPoly29},
     ItemMember::Poly,
     {&r::TDeletePoly, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {{ItemKindComponent}, ItemMember::Component, ZUB_ALL_SEVEN(Component)},
    {{ItemKindPour},
     ItemMember::Pour,
     {&r::TDeletePour, &r::TModifyPour, nullptr, nullptr, nullptr, nullptr, nullptr},
     true},
    {{ItemKindText}, ItemMember::Text, ZUB_ALL_SEVEN(Text)},
    {{ItemKindAttribute}, ItemMember::Attribute, ZUB_ALL_SEVEN(Attribute)},
    {{ItemKindField}, ItemMember::Field, ZUB_ALL_SEVEN(Field)},
    {{ItemKindPoint, ItemKindPoint17, ItemKindPoint18, ItemKindInformationPoint, ItemKindPoint75, ItemKindPoint901},
     ItemMember::Point,
     {&r::TDeletePoint, &r::TModifyPoint, &r::THighlightPoint, &r::TUnHighlightPoint, &r::TMovePoint, nullptr,
      &r::TFlipPoint}},
    {{ItemKindSymbol}, ItemMember::Symbol, ZUB_ALL_SEVEN(Symbol)},
    {{ItemKindNet},
     ItemMember::Net,
     {&r::TDeleteNet, &r::TModifyNet, &r::THighlightNet, &r::TUnHighlightNet, nullptr, nullptr, nullptr}},
    {{ItemKindPin}, ItemMember::Pin, ZUB_ALL_SEVEN(Pin)},
    {{ItemKindWire}, ItemMember::Wire, ZUB_ALL_SEVEN(Wire)},
    {{ItemKindBus}, ItemMember::Bus, ZUB_ALL_SEVEN(Bus)},
    {{ItemKindPort}, ItemMember::Port, ZUB_ALL_SEVEN(Port)},
    {{ItemKindNetClass},
     ItemMember::NetClass,
     {&r::TDeleteNetClass, &r::TModifyNetClass, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {{ItemKindTable},
     ItemMember::Table,
     {&r::TDeleteTable, nullptr, &r::THighlightTable, &r::TUnHighlightTable, &r::TMoveTable, &r::TRotateTable,
      &r::TFlipTable}},
    {{ItemKindMetaFile},
     ItemMember::MetaFile,
     {&r::TDeleteMetaFile, nullptr, &r::THighlightMetaFile, &r::TUnHighlightMetaFile, &r::TMoveMetaFile, nullptr,
      nullptr}},
    {{ItemKindDiagram},
     ItemMember::Diagram,
     {&r::TDeleteDiagram, nullptr, &r::THighlightDiagram, &r::TUnHighlightDiagram, &r::TMoveDiagram, nullptr,
      nullptr}},
    {{ItemKindDetail},
     ItemMember::Detail,
     {&r::TDeleteDetail, nullptr, &r::THighlightDetail, &r::TUnHighlightDetail, &r::TMoveDetail, nullptr, nullptr}},
    {{ItemKindClassToClass},
     ItemMember::ClassToClass,
     {&r::TDeleteClassToClass, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {{ItemKindRoom},
     ItemMember::Room,
     {nullptr, &r::TModifyRoom, &r::THighlightRoom, &r::TUnHighlightRoom, nullptr, nullptr, nullptr}},
};

#undef ZUB_ALL_SEVEN

// Returns the first row that lists the kind, or null when there is none. An item whose kind word
// is 0 therefore finds no row, although many rows hold zeros in their unused places.
const DispatchRow* FindDispatchRow(std::int32_t kind)
{
    for (const DispatchRow& row : kDispatchRows) {
        for (const std::int32_t rowKind : row.kinds) {
            // Kind 0 is no kind: the unused places of the list.
            if (rowKind != 0 && rowKind == kind)
                return &row;
        }
    }
    return nullptr;
}

// Runs the export of the operation for the item's kind on the item's member at its
// place in the client's item layout.
template <typename... Arguments>
std::int32_t Dispatch(Operation operation, ZubContext* context, void* item, Arguments... arguments)
{
    return GuardExport([&]() -> std::int32_t {
        // Must come before the kind is read from the item and the version from the context, as
        // both are dereferenced below.
        if (context == nullptr || item == nullptr)
            return ZubBadInput;
        // Un-highlighting something that cannot be highlighted counts as done; other operations
        // report the wrong kind. For a poly, whose row has only the delete entry, THighlightItem
        // returns ZubInvalidItemType and TUnHighlightItem returns ZubStatusOk.
        const std::int32_t unhandled = operation == kUnHighlight ? ZubStatusOk : ZubInvalidItemType;
        auto* bytes = static_cast<unsigned char*>(item);
        // The kind is the item's first 32-bit word, read the same way for every client version;
        // only the place of the members depends on the layout.
        const DispatchRow* row = FindDispatchRow(platform::ReadLE32Signed(bytes));
        // Answered before anything is sent and without looking at connectionId, so an unhandled
        // kind gives the same status on a context that is not connected.
        if (row == nullptr || row->operations[operation] == nullptr)
            return unhandled;
        // Only version 14000 itself is turned away: a 15000 client's pour goes on to TModifyPour.
        if (operation == kModify && row->modifyFromV15000 && context->clientVersion == 14000)
            return unhandled;
        const zubprotocol::ClientLayout layout = zubprotocol::ClientLayoutOf(context->clientVersion);
        // Points into the caller's item, not to a copy. The offset follows clientVersion, so a
        // context whose version does not match the layout the caller built the item in would pass
        // the wrong bytes as the record.
        unsigned char* member = bytes + zubprotocol::ItemMemberOffset(row->member, layout);
        const CallArgument list[] = {arguments..., CallArgument {}};
        const std::int32_t status = zub::CallHost(context, *row->operations[operation], list, member);
        // Gives the caller one status for an operation the item cannot do, whether the table or
        // the call itself turned it down. This also holds for un-highlighting: ZubStatusOk covers
        // only the kinds without a row entry, so TUnHighlightItem can still return
        // ZubInvalidItemType.
        return status == ZubIllegalOperation ? ZubInvalidItemType : status;
    });
}

// The copy exports: the two names upper-cased in the caller's buffers, then the four
// texts under their parameter ids.
std::int32_t Copy(const char* command, const int (&ids)[4], ZubContext* context, char* name, const char* library,
                  char* secondName, const char* secondLibrary)
{
    return GuardExport([&]() -> std::int32_t {
        if (context == nullptr || name == nullptr || library == nullptr || secondName == nullptr ||
            secondLibrary == nullptr)
            return ZubBadInput;
        // Checked before the names are touched, so a call without a connection leaves the caller's
        // buffers as they were.
        if (context->connectionId == 0)
            return ZubNoConnection;
        // Changes the caller's buffers in place, so both names must be writable, and they stay
        // upper-cased even when sending fails. The library texts are sent as given.
        GenStrToUpper(name);
        GenStrToUpper(secondName);
        ParameterBlock request;
        // Same order as the ids arrays: texts[i] goes out under ids[i].
        const char* texts[] = {name, library, secondName, secondLibrary};
        // The terminating NUL is part of each item: "ABC" is added as 4 bytes and an empty text as
        // 1.
        for (int i = 0; i < 4; ++i)
            request.AddItem(ids[i], texts[i], static_cast<int>(std::strlen(texts[i]) + 1));
        return zub::SendForStatus(context, command, request);
    });
}

// Overwrites the four bytes at a byte offset of the caller's record, whatever they held, so the
// caller need not fill in the style kind. The offset must leave those four bytes inside the
// record.
void WriteStyleKind(void* record, int offset, std::int32_t styleKind)
{
    platform::WriteLE32(static_cast<unsigned char*>(record) + offset, static_cast<std::uint32_t>(styleKind));
}

// A shape or style whose record carries the style kind at `kindOffset`, sent after the
// style id when there is one.
std::int32_t AddStyleRecord(ZubContext* context, const char* command, const std::uint32_t* styleId, void* record,
                            int recordId, int recordSize, int kindOffset, std::int32_t styleKind)
{
    return GuardExport([&]() -> std::int32_t {
        if (context == nullptr || record == nullptr)
            return ZubBadInput;
        // Done ahead of the connection check, unlike the upper-casing in Copy: the caller's record
        // is changed even when the answer is ZubNoConnection.
        WriteStyleKind(record, kindOffset, styleKind);
        if (context->connectionId == 0)
            return ZubNoConnection;
        ParameterBlock request;
        // The modify exports pass null here, and their request then holds the record alone.
        if (styleId != nullptr)
            zub::AddValue(request, ParamStyleId, *styleId);
        // Reads recordSize bytes from the caller's pointer, so the record must be at least that
        // long.
        request.AddItem(recordId, record, recordSize);
        return zub::SendForStatus(context, command, request);
    });
}

std::int32_t AddIrregularPolyShape(ZubContext* context, std::uint32_t styleId, std::int32_t a, std::int32_t b,
                                   std::int32_t c, std::uint32_t pointCount, const ZubPoint* points,
                                   std::int32_t styleKind)
{
    return GuardExport([&]() -> std::int32_t {
        // An empty list is refused as bad input, and ahead of the connection check: zero points
        // give ZubBadInput even when the context is not connected.
        if (context == nullptr || points == nullptr || pointCount == 0)
            return ZubBadInput;
        if (context->connectionId == 0)
            return ZubNoConnection;
        // A list longer than the view can never be carried; nothing is copied for it.
        if (pointCount > zubprotocol::ViewSize() / sizeof(ZubPoint))
            return ZubFatalZUBError;
        // The bound above keeps the product within ViewSize(), so the multiplication cannot wrap,
        // even where size_t has 32 bits.
        const int listSize = static_cast<int>(pointCount * sizeof(ZubPoint));
        // The fields do not follow the parameter order: the style kind and the point count come
        // between b and c.
        const IrregularPolyShapeRecord shape {a, b, styleKind, static_cast<std::int32_t>(pointCount), c};
        ParameterBlock request;
        zub::AddValue(request, ParamStyleId, styleId);
        request.AddItem(ParamIrregularPolyShape, &shape, sizeof shape);
        // The list's size in bytes goes ahead of the list, while the shape record carries the
        // number of points: for 3 points the record holds 3 and this holds 3 * sizeof(ZubPoint).
        zub::AddValue(request, ParamPointListSize, static_cast<std::uint32_t>(listSize));
        request.AddItem(ParamPointList, points, listSize);
        return zub::SendForStatus(context, "ZUB_TAddPadViaIrregularPolyShape", request);
    });
}

std::int32_t DeleteShape(ZubContext* context, std::uint32_t styleId, std::uint32_t layerId, std::int32_t styleKind)
{
    return GuardExport([&]() -> std::int32_t {
        if (context == nullptr)
            return ZubBadInput;
        if (context->connectionId == 0)
            return ZubNoConnection;
        ParameterBlock request;
        zub::AddValue(request, ParamStyleId, styleId);
        zub::AddValue(request, ParamLayerId, layerId);
        // No record is sent here that could carry the style kind, so it travels as a parameter of
        // its own.
        zub::AddValue(request, ParamStyleKind, static_cast<std::uint32_t>(styleKind));
        return zub::SendForStatus(context, "ZUB_TDeletePadViaShape", request);
    });
}

std::int32_t CreateStyle(const CallDescriptor& row, ZubContext* context, std::uint32_t styleId, const char* name,
                         void* record, std::int32_t styleKind)
{
    return GuardExport([&]() -> std::int32_t {
        if (context == nullptr || name == nullptr || record == nullptr)
            return ZubBadInput;
        // In a style record the kind lies at offset 4, the same place the modify exports use; in
        // the shape records it lies at 8.
        WriteStyleKind(record, 4, styleKind);
        const CallArgument list[] = {zub::Value(styleId), zub::Text(name), CallArgument {}};
        return zub::CallHost(context, row, list, record);
    });
}

// The ids stand in the order of Copy's texts: name, library, second name, second library. The
// three arrays share the library ids and differ only in the name ids.
constexpr int kCopyComponentIds[4] = {ParamCopyComponentName, ParamCopyLibrary, ParamCopyComponentName2,
                                      ParamCopyLibrary2};
constexpr int kCopySymbolIds[4] = {ParamCopySymbolName, ParamCopyLibrary, ParamCopySymbolName2, ParamCopyLibrary2};
constexpr int kCopyPatternIds[4] = {ParamCopyPatternName, ParamCopyLibrary, ParamCopyPatternName2,
                                    ParamCopyLibrary2};

// The number of bytes taken from the caller's record. The style kind lies inside each: at offset 8
// in the two shapes and at 4 in the pad style.
constexpr int kPadShapeSize = 44;
constexpr int kRegularPolyShapeSize = 28;
constexpr int kPadStyleSize = 136;

// The leading arguments of each shape in the order they are sent, each after a comma.
#define ZUB_LEADARGS_N
// The comma belongs to the macro so that a shape without leading arguments, such as N, expands to
// nothing and leaves no stray comma in the RunRow call.
#define ZUB_LEADARGS_T , zub::Text(text)
#define ZUB_LEADARGS_V , zub::Value(value)
#define ZUB_LEADARGS_R
#define ZUB_LEADARGS_VR , zub::Value(value)
#define ZUB_LEADARGS_TR , zub::Text(text)
// These names are the parameters declared by ZUB_PARAMS_VVR. The two sets of macros must agree, or
// the exports of the shape do not compile.
#define ZUB_LEADARGS_VVR , zub::Value(value1), zub::Value(value2)
#define ZUB_LEADARGS_VTR , zub::Value(value), zub::Text(text)
#define ZUB_LEADARGS_TTR , zub::Text(text1), zub::Text(text2)
// Text before value, the reverse of VTR, because the list order is the order of sending.
#define ZUB_LEADARGS_TVR , zub::Text(text), zub::Value(value)
#define ZUB_LEADARGS_VVTR , zub::Value(value1), zub::Value(value2), zub::Text(text)
#define ZUB_LEADARGS_IIR , zub::Value(x), zub::Value(y)
#define ZUB_LEADARGS_IPR , zub::Value(angle), zub::Point(point)
#define ZUB_LEADARGS_PR , zub::Point(point)
#define ZUB_LEADARGS_M
#define ZUB_LEADARGS_VM , zub::Value(value)
#define ZUB_LEADARGS_TM , zub::Text(text)
#define ZUB_LEADARGS_TTM , zub::Text(text1), zub::Text(text2)

// The record (or item) the shape passes last, or none.
#define ZUB_RECORD_N nullptr
#define ZUB_RECORD_T nullptr
#define ZUB_RECORD_V nullptr
#define ZUB_RECORD_R record
#define ZUB_RECORD_VR record
#define ZUB_RECORD_TR record
#define ZUB_RECORD_VVR record
#define ZUB_RECORD_VTR record
#define ZUB_RECORD_TTR record
#define ZUB_RECORD_TVR record
#define ZUB_RECORD_VVTR record
#define ZUB_RECORD_IIR record
#define ZUB_RECORD_IPR record
#define ZUB_RECORD_PR record
// The M shapes pass their record just as the R shapes do; nothing in this expansion tells them
// apart.
#define ZUB_RECORD_M record
#define ZUB_RECORD_VM record
#define ZUB_RECORD_TM record
#define ZUB_RECORD_TTM record

}  // namespace

extern "C" {

// An entry TName of shape VR becomes TName(context, value, record), which returns
// RunRow(zub::rows::TName, context, record, zub::Value(value)). The record goes ahead of the
// leading arguments because RunRow's parameter pack has to come last.
#define ZUB_TABLED(name, shape, ...)                                                   \
    std::int32_t name ZUB_PARAMS_##shape                                               \
    {                                                                                  \
        return RunRow(zub::rows::name, context, ZUB_RECORD_##shape ZUB_LEADARGS_##shape); \
    }
// Expands to nothing, so these entries get no generated body. A function written out below must
// not also be generated, or its name would be defined twice.
#define ZUB_TABLED_OWN(...)
#define ZUB_DISPATCHED(...)
#include "Zub32/ZubExports.def"
#undef ZUB_TABLED
#undef ZUB_TABLED_OWN
#undef ZUB_DISPATCHED

// The caller's record leaves this call with 24 at offset 4, whatever stood there before.
std::int32_t TCreatePadStyle(ZubContext* context, std::uint32_t styleId, const char* name, void* record)
{
    return CreateStyle(zub::rows::TCreatePadStyle, context, styleId, name, record, kPadStyleKind);
}

std::int32_t TCreateViaStyle(ZubContext* context, std::uint32_t styleId, const char* name, void* record)
{
    return CreateStyle(zub::rows::TCreateViaStyle, context, styleId, name, record, kViaStyleKind);
}

std::int32_t TDeleteItem(ZubContext* context, void* item)
{
    return Dispatch(kDelete, context, item);
}

std::int32_t TModifyItem(ZubContext* context, void* item)
{
    return Dispatch(kModify, context, item);
}

// The colour is the only leading argument; Dispatch adds the item's member as the record.
std::int32_t THighlightItem(ZubContext* context, std::uint32_t colour, void* item)
{
    return Dispatch(kHighlight, context, item, zub::Value(colour));
}

std::int32_t TUnHighlightItem(ZubContext* context, void* item)
{
    return Dispatch(kUnHighlight, context, item);
}

// Kinds whose row has no move entry, such as nets and pours, get ZubInvalidItemType.
std::int32_t TMoveItem(ZubContext* context, std::int32_t x, std::int32_t y, void* item)
{
    return Dispatch(kMove, context, item, zub::Value(x), zub::Value(y));
}

// Fewer kinds rotate than flip: the point kinds have a flip entry but no rotate entry.
std::int32_t TRotateItem(ZubContext* context, std::int32_t angle, const ZubPoint* point, void* item)
{
    return Dispatch(kRotate, context, item, zub::Value(angle), zub::Point(point));
}

std::int32_t TFlipItem(ZubContext* context, const ZubPoint* point, void* item)
{
    return Dispatch(kFlip, context, item, zub::Point(point));
}

std::int32_t TCopyComponent(ZubContext* context, char* name, const char* library, char* secondName,
                            const char* secondLibrary)
{
    return Copy("ZUB_TCopyComponent", kCopyComponentIds, context, name, library, secondName, secondLibrary);
}

std::int32_t TCopySymbol(ZubContext* context, char* name, const char* library, char* secondName,
                         const char* secondLibrary)
{
    return Copy("ZUB_TCopySymbol", kCopySymbolIds, context, name, library, secondName, secondLibrary);
}

std::int32_t TCopyPattern(ZubContext* context, char* name, const char* library, char* secondName,
                          const char* secondLibrary)
{
    return Copy("ZUB_TCopyPattern", kCopyPatternIds, context, name, library, secondName, secondLibrary);
}

// The record must hold 44 bytes; its word at offset 8 is set to 24 before sending.
std::int32_t TAddPadShape(ZubContext* context, std::uint32_t styleId, void* record)
{
    return AddStyleRecord(context, "ZUB_TAddPadViaShape", &styleId, record, ParamPadShape, kPadShapeSize, 8,
                          kPadStyleKind);
}

std::int32_t TAddViaShape(ZubContext* context, std::uint32_t styleId, void* record)
{
    return AddStyleRecord(context, "ZUB_TAddPadViaShape", &styleId, record, ParamPadShape, kPadShapeSize, 8,
                          kViaStyleKind);
}

// Differs from TAddPadShape in the command, the parameter id and the record's length of 28 bytes;
// the kind is again at offset 8.
std::int32_t TAddPadRegularPolyShape(ZubContext* context, std::uint32_t styleId, void* record)
{
    return AddStyleRecord(context, "ZUB_TAddPadViaRegularPolyShape", &styleId, record, ParamRegularPolyShape,
                          kRegularPolyShapeSize, 8, kPadStyleKind);
}

std::int32_t TAddViaRegularPolyShape(ZubContext* context, std::uint32_t styleId, void* record)
{
    return AddStyleRecord(context, "ZUB_TAddPadViaRegularPolyShape", &styleId, record, ParamRegularPolyShape,
                          kRegularPolyShapeSize, 8, kViaStyleKind);
}

std::int32_t TAddPadIrregularPolyShape(ZubContext* context, std::uint32_t styleId, std::int32_t a, std::int32_t b,
                                       std::int32_t c, std::uint32_t pointCount, const ZubPoint* points)
{
    return AddIrregularPolyShape(context, styleId, a, b, c, pointCount, points, kPadStyleKind);
}

std::int32_t TAddViaIrregularPolyShape(ZubContext* context, std::uint32_t styleId, std::int32_t a, std::int32_t b,
                                       std::int32_t c, std::uint32_t pointCount, const ZubPoint* points)
{
    return AddIrregularPolyShape(context, styleId, a, b, c, pointCount, points, kViaStyleKind);
}

std::int32_t TDeletePadShape(ZubContext* context, std::uint32_t styleId, std::uint32_t layerId)
{
    return DeleteShape(context, styleId, layerId, kPadStyleKind);
}

// The same request as TDeletePadShape, with style kind 25 in place of 24.
std::int32_t TDeleteViaShape(ZubContext* context, std::uint32_t styleId, std::uint32_t layerId)
{
    return DeleteShape(context, styleId, layerId, kViaStyleKind);
}

std::int32_t TModifyPadStyle(ZubContext* context, void* record)
{
    return AddStyleRecord(context, "ZUB_TModifyPadViaStyle", nullptr, record, ParamPadStyle, kPadStyleSize, 4,
                          kPadStyleKind);
}

// Sets the kind at offset 4 to 25, so a record used for TModifyPadStyle before is turned into a
// via's.
std::int32_t TModifyViaStyle(ZubContext* context, void* record)
{
    return AddStyleRecord(context, "ZUB_TModifyPadViaStyle", nullptr, record, ParamPadStyle, kPadStyleSize, 4,
                          kViaStyleKind);
}

}
