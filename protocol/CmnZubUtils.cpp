/*
 * Turns design items between their wire bytes, the in-memory ItemRecord and the record layouts of
 * older clients. Two constant tables drive it: one maps a host object type to an item kind, the
 * other maps a kind to the ItemRecord member that holds its data. Unpacking goes through both
 * tables, while packing and layout conversion start from the kind and use only the second. A wire
 * item is a four-byte type word followed by the member's bytes in the current layout. Layout
 * conversion works on whole records and applies a LayoutMap where the member differs between
 * versions, or copies the member unchanged where it does not.
 */
#include "protocol/CmnZubUtils.h"

#include "protocol/LayoutMap.h"
#include "protocol/ZubStatus.h"
#include "gen/GenAssert.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <iterator>
#include <new>

namespace zubprotocol {

namespace {

using M = ItemMember;

// Builds the common row: both flags set, and the kind kept as it is when an item is read. Rows
// that differ in either respect are written out in full in the table.
constexpr ItemKindInfo Kind(std::int32_t kind, ItemMember member)
{
    return {kind, member, true, true, kind};
}

// Rows may stand in any order, because lookups go through kRowOfKind, which is built from this
// list. Several kinds may share a member, but each kind may have only one row. The last value is
// the kind stored after unpacking, so an ItemKindDiagram74 item is held in memory as
// ItemKindDiagram.
constexpr ItemKindInfo kItemKinds[] = {
    Kind(ItemKindPad, M::Pad),
    Kind(ItemKindVia, M::Via),
    Kind(ItemKindLine, M::Line),
    Kind(ItemKindFromTo, M::Line),
    Kind(ItemKindLine20, M::Line),
    Kind(ItemKindArc, M::Arc),
    Kind(ItemKindPoly, M::Poly),
    Kind(ItemKindKeepout, M::Poly),
    Kind(ItemKindPoly29, M::Poly),
    Kind(ItemKindPoly51, M::Poly),
    Kind(ItemKindComponent, M::Component),
    Kind(ItemKindPour, M::Pour),
    Kind(ItemKindText, M::Text),
    Kind(ItemKindAttribute, M::Attribute),
    Kind(ItemKindField, M::Field),
    Kind(ItemKindPoint, M::Point),
    Kind(ItemKindPoint17, M::Point),
    Kind(ItemKindPoint18, M::Point),
    Kind(ItemKindInformationPoint, M::Point),
    Kind(ItemKindPoint901, M::Point),
    {ItemKindPoint75, M::Point, true, false, ItemKindPoint75},
    {ItemKindPattern, M::Pattern, false, true, ItemKindPattern},
    Kind(ItemKindPadStyle, M::PadStyle),
    Kind(ItemKindViaStyle, M::PadStyle),
    Kind(ItemKindTextStyle, M::TextStyle),
    Kind(ItemKindLayer, M::Layer),
    Kind(ItemKindSymbol, M::Symbol),
    Kind(ItemKindNet, M::Net),
    Kind(ItemKindPin, M::Pin),
    Kind(ItemKindWire, M::Wire),
    Kind(ItemKindBus, M::Bus),
    Kind(ItemKindPort, M::Port),
    Kind(ItemKindNetClass, M::NetClass),
    Kind(ItemKindTable, M::Table),
    Kind(ItemKindMetaFile, M::MetaFile),
    Kind(ItemKindDiagram, M::Diagram),
    {ItemKindDiagram74, M::Diagram, true, true, ItemKindDiagram},
    Kind(ItemKindDetail, M::Detail),
    Kind(ItemKindClassToClass, M::ClassToClass),
    Kind(ItemKindRoom, M::Room),
    Kind(ItemKindPadShape, M::PadShape),
    {ItemKindDesignInfo, M::DesignInfo, false, true, ItemKindDesignInfo},
};

// Host object types and the kinds they give; a type not listed is unexpected.
struct ObjectTypeKind {
    std::int32_t objectType;
    // -1 marks a known type without an item, which is distinct from a type missing from the list:
    // only the latter reads as kUnlistedType.
    std::int32_t kind;
};

constexpr ObjectTypeKind kObjectTypeKinds[] = {
    // Types that carry no item.
    {0, -1}, {1, -1}, {12, -1}, {22, -1}, {23, -1}, {30, -1}, {31, -1}, {32, -1}, {38, -1}, {41, -1},
    {42, -1}, {43, -1}, {46, -1}, {47, -1}, {49, -1}, {55, -1}, {56, -1}, {57, -1}, {60, -1}, {71, -1},
    {72, -1},
    // Types that share the kind of another.
    {2, 39}, {39, 39}, {8, 8}, {52, 8}, {73, 8}, {16, 16}, {48, 16}, {33, 33}, {34, 33}, {37, 33},
    {51, 51}, {53, 51}, {58, 58}, {61, 58}, {62, 58}, {63, 58}, {64, 58}, {65, 58},
    // Types that are their own kind (27, 28 and 70 select no member).
    {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {9, 9}, {11, 11}, {13, 13}, {14, 14}, {15, 15}, {17, 17},
    {18, 18}, {19, 19}, {20, 20}, {21, 21}, {24, 24}, {25, 25}, {26, 26}, {27, 27}, {28, 28}, {29, 29},
    {35, 35}, {36, 36}, {40, 40}, {44, 44}, {45, 45}, {50, 50}, {54, 54}, {59, 59}, {66, 66}, {67, 67},
    {68, 68}, {69, 69}, {70, 70}, {74, 74}, {75, 75},
};

// The two lists above as tables indexed by object type and by kind, for the lookups every
// item that travels makes. A type or kind listed twice does not compile.
constexpr std::int32_t kUnlistedType = INT32_MIN;
// The largest listed type is 75, so the lookup table gets 76 entries, 0 to 75. Adding a higher
// type to the list enlarges the table and the range check in ListedItemKind together.
constexpr int kHighestObjectType = std::ranges::max(kObjectTypeKinds, {}, &ObjectTypeKind::objectType).objectType;
constexpr int kHighestKind = std::ranges::max(kItemKinds, {}, &ItemKindInfo::kind).kind;

// A table of Size entries, `unlisted` but at keyOf(entry) of each entry, which holds
// valueOf(entry, its index in the list).
template <class Value, std::size_t Size, class Entry, std::size_t Count, class KeyOf, class ValueOf>
constexpr std::array<Value, Size> IndexTable(const Entry (&entries)[Count], Value unlisted, KeyOf keyOf,
                                             ValueOf valueOf)
{
    std::array<Value, Size> table {};
    table.fill(unlisted);
    for (std::size_t index = 0; index < Count; ++index) {
        // A key outside the table also stops compilation, since a constant expression may not
        // index an array out of bounds.
        Value& at = table[static_cast<std::size_t>(keyOf(entries[index]))];
        // Reaching a throw during constant evaluation is a compile error, which is how a duplicate
        // is caught. The test works only if no entry's value equals `unlisted`; this is why the
        // object type table uses INT32_MIN rather than -1, which is a valid value there.
        if (at != unlisted)
            throw "an entry listed twice";
        at = valueOf(entries[index], index);
    }
    return table;
}

constexpr auto kKindOfObjectType = IndexTable<std::int32_t, kHighestObjectType + 1>(
    kObjectTypeKinds, kUnlistedType, [](const ObjectTypeKind& entry) { return entry.objectType; },
    [](const ObjectTypeKind& entry, std::size_t) { return entry.kind; });

// Holds row numbers in kItemKinds, not kinds; -1 marks a kind without a row.
constexpr auto kRowOfKind = IndexTable<std::int8_t, kHighestKind + 1>(
    kItemKinds, std::int8_t {-1}, [](const ItemKindInfo& entry) { return entry.kind; },
    [](const ItemKindInfo&, std::size_t row) { return static_cast<std::int8_t>(row); });
// Row numbers are stored as int8_t, whose largest value is 127. A longer list needs a wider
// element type in kRowOfKind, or its row numbers would turn negative and read as missing.
static_assert(std::size(kItemKinds) <= 127);

// Member layouts that differ from the current one other than through the six record
// converters: the older record ends before the current one's last word (which converts
// to 0), or, for the layer, before a last word that converts to -1. The 15000 point
// keeps only the part it shares with the other layouts.
constexpr FieldMove kFirst56[] = {{0, 0, 56, false}};
constexpr FieldMove kFirst48[] = {{0, 0, 48, false}};
constexpr FieldMove kFirst480[] = {{0, 0, 480, false}};
// The three moves cover 4 + 100 + 40 = 144 bytes, the whole older record. The current record's
// remaining word at offset 144 comes from kLayerLastWord.
constexpr FieldMove kLayerMoves[] = {{0, 0, 4, false}, {4, 4, 100, true}, {104, 104, 40, false}};
constexpr WordFill kLayerLastWord[] = {{144, -1}};
// 292 bytes are common to both point layouts; the current record has 28 more and the 15000 one 12
// more, and no move connects those tails.
constexpr FieldMove kPointCommon[] = {{0, 0, 292, false}};

// The first number is the current size and the second the older one: 60 - 56 leaves the one word
// that older clients lack. Arc, line and pour share this map because their sizes change alike.
constexpr LayoutMap kArcLineOrPourShort {60, 56, kFirst56, {}, {}};
constexpr LayoutMap kViaShort {52, 48, kFirst48, {}, {}};
constexpr LayoutMap kPadV15000 {484, 480, kFirst480, {}, {}};
constexpr LayoutMap kLayerShort {148, 144, kLayerMoves, kLayerLastWord, {}};
constexpr LayoutMap kPointV15000 {320, 304, kPointCommon, {}, {}};

// The maps of one member for each older client version. A null map means that version already has
// the current layout, as for the pin, which differs in V14000 but not in V15000.
struct MemberMaps {
    ItemMember member;
    const LayoutMap* v15000;
    const LayoutMap* v14000;
};

// Members absent here have one layout in every client version.
const MemberMaps kMemberMaps[] = {
    {M::Arc, &kArcLineOrPourShort, &kArcLineOrPourShort},
    {M::DesignInfo, nullptr, &kDesignInfoV14000},
    {M::Diagram, nullptr, &kDiagramV14000},
    {M::Layer, &kLayerShort, &kLayerShort},
    {M::Line, &kArcLineOrPourShort, &kArcLineOrPourShort},
    {M::Pad, &kPadV15000, &kPadV14000},
    {M::PadShape, nullptr, &kPadShapeV14000},
    {M::Pin, nullptr, &kPinV14000},
    {M::Point, &kPointV15000, &kPointV14000},
    {M::Pour, &kArcLineOrPourShort, &kArcLineOrPourShort},
    {M::Via, &kViaShort, &kViaShort},
};

// Null covers both a member without a row and a row without a map for this version; in either case
// the caller copies the bytes unchanged. `older` must not be Current, since anything other than
// V15000 selects the V14000 map.
const LayoutMap* MapOf(ItemMember member, ClientLayout older)
{
    for (const MemberMaps& maps : kMemberMaps)
        if (maps.member == member)
            return older == ClientLayout::V15000 ? maps.v15000 : maps.v14000;
    return nullptr;
}

// Converts the item record `source` in layout `from` into `target` in layout `to`; one of
// the two layouts is the current one.
void ConvertItem(const unsigned char* source, ClientLayout from, unsigned char* target, ClientLayout to)
{
    // The buffers must not overlap, because the copies below use memcpy. No sizes are passed, so
    // both must be large enough for the item in their own layout.
    if (!GEN_CHECK(source != nullptr && target != nullptr))
        return;
    // The type word is copied before the kind is looked up, so a kind that is refused below leaves
    // the target with its type word set and its member untouched. The word is not replaced by
    // readAs here, unlike in UnpackItemRecord.
    std::memcpy(target, source, 4);
    const ItemKindInfo* info = FindItemKind(platform::ReadLE32Signed(source));
    if (!GEN_CHECK(info != nullptr && info->converts))
        return;
    // The member's offset is asked for per layout, since a member need not start at the same place
    // in both records.
    const unsigned char* member = source + ItemMemberOffset(info->member, from);
    unsigned char* targetMember = target + ItemMemberOffset(info->member, to);
    const bool toCurrent = to == ClientLayout::Current;
    // A map describes the pair of current and older layout, so it is looked up by whichever side
    // is the older one and then applied in the needed direction.
    if (const LayoutMap* map = MapOf(info->member, toCurrent ? from : to)) {
        if (toCurrent)
            ConvertToCurrentLayout(*map, member, targetMember);
        else
            ConvertToOlderLayout(*map, member, targetMember);
        return;
    }
    // Without a map the member has the same layout on both sides, so the size in `to` also holds
    // for the source.
    std::memcpy(targetMember, member, static_cast<std::size_t>(ItemMemberSize(info->member, to)));
}

unsigned char* BytesOf(ItemRecord* record)
{
    return reinterpret_cast<unsigned char*>(record);
}

const unsigned char* BytesOf(const ItemRecord* record)
{
    return reinterpret_cast<const unsigned char*>(record);
}

// Allocates a wire item of the member's bytes behind a zero type word.
bool PackMember(std::unique_ptr<unsigned char[]>* buffer, int* length, const void* member, int size)
{
    // A buffer that already owns memory is refused rather than replaced. On every failure both the
    // buffer and the length stay as they were.
    if (!GEN_CHECK(buffer != nullptr && length != nullptr && *buffer == nullptr))
        return false;
    // The trailing parentheses zero the array, and that is what sets the type word to 0; only the
    // bytes after it are written below.
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[4 + static_cast<std::size_t>(size)]());
    if (bytes == nullptr)
        return false;
    std::memcpy(bytes.get() + 4, member, static_cast<std::size_t>(size));
    *buffer = std::move(bytes);
    *length = 4 + size;
    return true;
}

// Sends the memory image of the record, so the layout of the struct, padding included, is the wire
// form. Changing a field of such a record changes what peers receive.
template <class Record>
bool PackRecord(std::unique_ptr<unsigned char[]>* buffer, int* length, const Record& record)
{
    return PackMember(buffer, length, &record, static_cast<int>(sizeof(Record)));
}

}  // namespace

const ItemKindInfo* FindItemKind(std::int32_t kind)
{
    // Must precede the table access: kinds come from records and wire data and may be negative,
    // such as the -1 of types without an item.
    if (kind < 0 || kind > kHighestKind)
        return nullptr;
    const int row = kRowOfKind[static_cast<std::size_t>(kind)];
    // The pointer leads into the constant table, so it stays valid and callers do not free it.
    return row >= 0 ? &kItemKinds[row] : nullptr;
}

}  // namespace zubprotocol

using zubprotocol::ClientLayout;
using zubprotocol::FindItemKind;
using zubprotocol::ItemKindInfo;
using zubprotocol::ItemMemberOffset;
using zubprotocol::ItemMemberSize;

namespace {

// The item kind of a listed object type; kUnlistedType for any other.
std::int32_t ListedItemKind(std::int32_t objectType)
{
    // The range is checked before indexing because the type may come straight from a peer. Gaps
    // inside the range, such as type 10, hold kUnlistedType already.
    return objectType >= 0 && objectType <= zubprotocol::kHighestObjectType
               ? zubprotocol::kKindOfObjectType[static_cast<std::size_t>(objectType)]
               : zubprotocol::kUnlistedType;
}

}  // namespace

// For types that the program itself supplies: an unlisted one is reported through GEN_FAIL,
// whereas UnpackItemRecord refuses it quietly. A listed type without an item returns -1 and is not
// reported.
std::int32_t ItemKindFromObjectType(std::int32_t objectType)
{
    const std::int32_t kind = ListedItemKind(objectType);
    if (kind != zubprotocol::kUnlistedType)
        return kind;
    GEN_FAIL();
    return ItemKindNone;
}

// The type word is an object type and is translated first: type 52 gives kind 8, for instance.
// When the kind is refused, only record->kind is set; when the item is too short, the record is
// left unchanged.
bool UnpackItemRecord(const unsigned char* item, int length, ItemRecord* record)
{
    if (item == nullptr || record == nullptr || length < 4)
        return false;
    // A type the table does not list is the sender's fault, not this program's: the record
    // is refused as one of no kind.
    std::int32_t kind = ListedItemKind(platform::ReadLE32Signed(item));
    if (kind == zubprotocol::kUnlistedType)
        kind = ItemKindNone;
    const ItemKindInfo* info = FindItemKind(kind);
    if (info == nullptr || !info->travels) {
        record->kind = kind;
        return false;
    }
    const int size = ItemMemberSize(info->member, ClientLayout::Current);
    // Bytes beyond the member are ignored, so a longer item is accepted. The subtraction cannot
    // overflow, because length is at least 4 here.
    if (length - 4 < size)
        return false;
    record->kind = info->readAs;
    std::memcpy(zubprotocol::BytesOf(record) + ItemMemberOffset(info->member, ClientLayout::Current), item + 4,
                static_cast<std::size_t>(size));
    return true;
}

// A missing parameter and an item that cannot be unpacked give the same status. After a failure
// record->kind may already have changed, so the record should be used only on ZubStatusOk.
std::int32_t ReadItemParameter(ParameterBlock& reply, int parameterId, ItemRecord* record)
{
    const int index = reply.FindItem(parameterId);
    if (index < 0)
        return ZubInternalParameterError;
    return UnpackItemRecord(reply.ItemDataAt(index), reply.GetItemLengthAt(index), record)
               ? ZubStatusOk
               : ZubInternalParameterError;
}

// Returns the number of bytes written, or 0 with nothing written when the kind has no row or does
// not travel. `out` needs room for the type word and the member; kLongestWireItem bytes are what
// PackItemRecord provides.
int PackItemRecordInto(const ItemRecord& record, unsigned char* out)
{
    const ItemKindInfo* info = FindItemKind(record.kind);
    if (info == nullptr || !info->travels || !GEN_CHECK(out != nullptr))
        return 0;
    const int size = ItemMemberSize(info->member, ClientLayout::Current);
    platform::WriteLE32(out, static_cast<std::uint32_t>(record.kind));
    std::memcpy(out + 4, zubprotocol::BytesOf(&record) + ItemMemberOffset(info->member, ClientLayout::Current),
                static_cast<std::size_t>(size));
    return 4 + size;
}

bool PackItemRecord(const ItemRecord& record, std::unique_ptr<unsigned char[]>* buffer, int* length)
{
    // Packing into a local array first gives the length, so the heap block can be allocated at
    // exactly that size.
    unsigned char room[kLongestWireItem];
    const int packed = PackItemRecordInto(record, room);
    if (packed == 0)
        return false;
    // Checked only after packing succeeded, so a kind that does not travel returns false without
    // this check being made.
    if (!GEN_CHECK(buffer != nullptr && length != nullptr && *buffer == nullptr))
        return false;
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[static_cast<std::size_t>(packed)]);
    if (bytes == nullptr)
        return false;
    std::memcpy(bytes.get(), room, static_cast<std::size_t>(packed));
    *buffer = std::move(bytes);
    *length = packed;
    return true;
}

// This packer and the six below write type word 0, which the object type table lists as carrying
// no item. UnpackItemRecord therefore refuses these items, and their reader must know by other
// means which record follows. PackItemRecord is the one that writes the kind.
bool PackWireItem(std::unique_ptr<unsigned char[]>* buffer, int* length, const WireRecord& wire)
{
    return zubprotocol::PackRecord(buffer, length, wire);
}

bool PackFieldItem(std::unique_ptr<unsigned char[]>* buffer, int* length, const FieldRecord& field)
{
    return zubprotocol::PackRecord(buffer, length, field);
}

bool PackTableItem(std::unique_ptr<unsigned char[]>* buffer, int* length, const TableRecord& table)
{
    return zubprotocol::PackRecord(buffer, length, table);
}

bool PackMetaFileItem(std::unique_ptr<unsigned char[]>* buffer, int* length, const MetaFileRecord& metaFile)
{
    return zubprotocol::PackRecord(buffer, length, metaFile);
}

bool PackDetailItem(std::unique_ptr<unsigned char[]>* buffer, int* length, const DetailRecord& detail)
{
    return zubprotocol::PackRecord(buffer, length, detail);
}

bool PackDiagramItem(std::unique_ptr<unsigned char[]>* buffer, int* length, const DiagramRecord& diagram)
{
    return zubprotocol::PackRecord(buffer, length, diagram);
}

bool PackRoomItem(std::unique_ptr<unsigned char[]>* buffer, int* length, const RoomRecord& room)
{
    return zubprotocol::PackRecord(buffer, length, room);
}

// The source is in the V14000 layout although the name gives no version; V15000 records have their
// own function below. Mixing them up would apply the wrong map, for example to a pin, which V15000
// copies unchanged.
void ConvertItemToCurrent(const unsigned char* source, ItemRecord* target)
{
    zubprotocol::ConvertItem(source, ClientLayout::V14000, zubprotocol::BytesOf(target), ClientLayout::Current);
}

// Nothing is returned, so a caller cannot tell a refused kind from a converted one; `target` then
// holds only the type word.
void ConvertItemToV14000(const ItemRecord* source, unsigned char* target)
{
    zubprotocol::ConvertItem(zubprotocol::BytesOf(source), ClientLayout::Current, target, ClientLayout::V14000);
}

void ConvertItemV15000ToCurrent(const unsigned char* source, ItemRecord* target)
{
    zubprotocol::ConvertItem(source, ClientLayout::V15000, zubprotocol::BytesOf(target), ClientLayout::Current);
}

void ConvertItemToV15000(const ItemRecord* source, unsigned char* target)
{
    zubprotocol::ConvertItem(zubprotocol::BytesOf(source), ClientLayout::Current, target, ClientLayout::V15000);
}
