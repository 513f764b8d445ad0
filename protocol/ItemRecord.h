#pragma once

#include "protocol/AttributeRecord.h"
#include "protocol/ComponentRecords.h"
#include "protocol/DesignRecords.h"
#include "protocol/DrawingRecords.h"
#include "protocol/ExchangeRecords.h"
#include "protocol/NetRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

// The item record holds an attribute member in its memory form, which must therefore be
// its wire form too.
static_assert(sizeof(AttributeRecord) == AttributeRecord::kSize);
EXCHANGE_FIELD_AT(AttributeRecord, name, AttributeRecord::kOffsetName);
EXCHANGE_FIELD_AT(AttributeRecord, value, AttributeRecord::kOffsetValue);
EXCHANGE_FIELD_AT(AttributeRecord, formula, AttributeRecord::kOffsetFormula);
EXCHANGE_FIELD_AT(AttributeRecord, auxiliaryText, AttributeRecord::kOffsetAuxiliary);
EXCHANGE_FIELD_AT(AttributeRecord, nameLength, AttributeRecord::kOffsetNameLength);
EXCHANGE_FIELD_AT(AttributeRecord, valueLength, AttributeRecord::kOffsetValueLength);
EXCHANGE_FIELD_AT(AttributeRecord, formulaLength, AttributeRecord::kOffsetFormulaLength);
EXCHANGE_FIELD_AT(AttributeRecord, auxiliaryLength, AttributeRecord::kOffsetAuxiliaryLength);
EXCHANGE_FIELD_AT(AttributeRecord, textStyleId, AttributeRecord::kOffsetStyleId);
EXCHANGE_FIELD_AT(AttributeRecord, justification, AttributeRecord::kOffsetJustification);
EXCHANGE_FIELD_AT(AttributeRecord, x, AttributeRecord::kOffsetX);
EXCHANGE_FIELD_AT(AttributeRecord, y, AttributeRecord::kOffsetY);
EXCHANGE_FIELD_AT(AttributeRecord, box, AttributeRecord::kOffsetBox);
EXCHANGE_FIELD_AT(AttributeRecord, rotation, AttributeRecord::kOffsetRotation);
EXCHANGE_FIELD_AT(AttributeRecord, untouched, AttributeRecord::kOffsetUntouched);
EXCHANGE_FIELD_AT(AttributeRecord, layerId, AttributeRecord::kOffsetLayerId);
EXCHANGE_FIELD_AT(AttributeRecord, mirrored, AttributeRecord::kOffsetMirrored);
EXCHANGE_FIELD_AT(AttributeRecord, highlight, AttributeRecord::kOffsetHighlight);
EXCHANGE_FIELD_AT(AttributeRecord, visible, AttributeRecord::kOffsetVisible);
EXCHANGE_FIELD_AT(AttributeRecord, valueType, AttributeRecord::kOffsetValueType);

// The kind word of an item record: the host's object type after ItemKindFromObjectType.
// Several kinds share one member of the record.
enum ItemKind : std::int32_t {
    ItemKindNone = -1,
    ItemKindPad = 3,
    ItemKindVia = 4,
    // A copper line of a net, or a line of the board outline.
    ItemKindLine = 5,
    // A from-to connection of a net: its unrouted connection, carried as a line.
    ItemKindFromTo = 6,
    ItemKindArc = 7,
    ItemKindPoly = 8,
    ItemKindComponent = 9,
    ItemKindPour = 11,
    ItemKindText = 13,
    ItemKindAttribute = 14,
    ItemKindField = 15,
    ItemKindPoint = 16,
    ItemKindPoint17 = 17,
    ItemKindPoint18 = 18,
    ItemKindPattern = 19,
    ItemKindLine20 = 20,
    ItemKindKeepout = 21,
    ItemKindPadStyle = 24,
    ItemKindViaStyle = 25,
    ItemKindTextStyle = 26,
    ItemKindPoly29 = 29,
    ItemKindLayer = 33,
    ItemKindSymbol = 35,
    ItemKindNet = 36,
    ItemKindPin = 39,
    ItemKindInformationPoint = 40,
    ItemKindWire = 44,
    ItemKindBus = 45,
    ItemKindPort = 50,
    ItemKindPoly51 = 51,
    ItemKindNetClass = 54,
    ItemKindTable = 58,
    ItemKindMetaFile = 59,
    ItemKindDiagram = 66,
    ItemKindDetail = 67,
    ItemKindClassToClass = 68,
    ItemKindRoom = 69,
    // Read as ItemKindDiagram.
    ItemKindDiagram74 = 74,
    ItemKindPoint75 = 75,
    ItemKindPoint901 = 901,
    ItemKindPadShape = 902,
    ItemKindDesignInfo = 903,
};

// The item record in the current layout (9988 bytes): the kind word, then one member of
// every record kind in this fixed order. Only the member the kind selects is meaningful;
// the codec reads and writes no other. A 15000 client's record (9548 bytes) has no layer
// stack-up member and the shorter arc, layer, line, pad, point, pour and via layouts; a
// 14000 client's (9232 bytes) has also the shorter design information, diagram, pad
// shape and pin layouts (ItemMemberOffset gives every offset).
struct ItemRecord {
    std::int32_t kind = ItemKindNone;
    ArcRecord arc;
    AttributeRecord attribute;
    BusRecord bus;
    ClassToClassRecord classToClass;
    ComponentRecord component;
    unsigned char reserved[228] {};
    DesignInfoRecord designInfo;
    DetailRecord detail;
    DiagramRecord diagram;
    FieldRecord field;
    GridRecord grid;
    LayerRecord layer;
    LayerStackupRecord layerStackup;
    LineRecord line;
    MetaFileRecord metaFile;
    NetRecord net;
    NetClassRecord netClass;
    PadRecord pad;
    PadShapeRecord padShape;
    PadStyleRecord padStyle;
    PatternRecord pattern;
    PinRecord pin;
    PointRecord point;
    PolyRecord poly;
    PortRecord port;
    PourRecord pour;
    PrintJobRecord printJob;
    RoomRecord room;
    SymbolRecord symbol;
    TableRecord table;
    TextRecord text;
    TextStyleRecord textStyle;
    ViaRecord via;
    WireRecord wire;
};

namespace zubprotocol {

// The members of ItemRecord, in their order.
enum class ItemMember {
    Arc, Attribute, Bus, ClassToClass, Component, Reserved, DesignInfo, Detail, Diagram, Field, Grid,
    Layer, LayerStackup, Line, MetaFile, Net, NetClass, Pad, PadShape, PadStyle, Pattern, Pin, Point,
    Poly, Port, Pour, PrintJob, Room, Symbol, Table, Text, TextStyle, Via, Wire,
};

struct ItemMemberSizes {
    int current;
    int v15000;
    int v14000;
};

// Member sizes per layout, in member order. In the older layouts the layer member is
// 144 bytes, although the layer parameter always travels with 148.
inline constexpr ItemMemberSizes kItemMemberSizes[] = {
    {sizeof(ArcRecord), 56, 56},
    {AttributeRecord::kSize, AttributeRecord::kSize, AttributeRecord::kSize},
    {sizeof(BusRecord), sizeof(BusRecord), sizeof(BusRecord)},
    {sizeof(ClassToClassRecord), sizeof(ClassToClassRecord), sizeof(ClassToClassRecord)},
    {sizeof(ComponentRecord), sizeof(ComponentRecord), sizeof(ComponentRecord)},
    {228, 228, 228},
    {sizeof(DesignInfoRecord), sizeof(DesignInfoRecord), 752},
    {sizeof(DetailRecord), sizeof(DetailRecord), sizeof(DetailRecord)},
    {sizeof(DiagramRecord), sizeof(DiagramRecord), 552},
    {sizeof(FieldRecord), sizeof(FieldRecord), sizeof(FieldRecord)},
    {sizeof(GridRecord), sizeof(GridRecord), sizeof(GridRecord)},
    {sizeof(LayerRecord), 144, 144},
    {sizeof(LayerStackupRecord), 0, 0},
    {sizeof(LineRecord), 56, 56},
    {sizeof(MetaFileRecord), sizeof(MetaFileRecord), sizeof(MetaFileRecord)},
    {sizeof(NetRecord), sizeof(NetRecord), sizeof(NetRecord)},
    {sizeof(NetClassRecord), sizeof(NetClassRecord), sizeof(NetClassRecord)},
    {sizeof(PadRecord), 480, 380},
    {sizeof(PadShapeRecord), sizeof(PadShapeRecord), 40},
    {sizeof(PadStyleRecord), sizeof(PadStyleRecord), sizeof(PadStyleRecord)},
    {sizeof(PatternRecord), sizeof(PatternRecord), sizeof(PatternRecord)},
    {sizeof(PinRecord), sizeof(PinRecord), 396},
    {sizeof(PointRecord), 304, 300},
    {sizeof(PolyRecord), sizeof(PolyRecord), sizeof(PolyRecord)},
    {sizeof(PortRecord), sizeof(PortRecord), sizeof(PortRecord)},
    {sizeof(PourRecord), 56, 56},
    {sizeof(PrintJobRecord), sizeof(PrintJobRecord), sizeof(PrintJobRecord)},
    {sizeof(RoomRecord), sizeof(RoomRecord), sizeof(RoomRecord)},
    {sizeof(SymbolRecord), sizeof(SymbolRecord), sizeof(SymbolRecord)},
    {sizeof(TableRecord), sizeof(TableRecord), sizeof(TableRecord)},
    {sizeof(TextRecord), sizeof(TextRecord), sizeof(TextRecord)},
    {sizeof(TextStyleRecord), sizeof(TextStyleRecord), sizeof(TextStyleRecord)},
    {sizeof(ViaRecord), 48, 48},
    {sizeof(WireRecord), sizeof(WireRecord), sizeof(WireRecord)},
};
inline constexpr int kItemMemberCount = static_cast<int>(std::size(kItemMemberSizes));
static_assert(kItemMemberCount == static_cast<int>(ItemMember::Wire) + 1);

// The size of a member in a layout; 0 for a member the layout does not have.
constexpr int ItemMemberSize(ItemMember member, ClientLayout layout)
{
    const ItemMemberSizes& sizes = kItemMemberSizes[static_cast<int>(member)];
    switch (layout) {
    case ClientLayout::V15000:
        return sizes.v15000;
    case ClientLayout::V14000:
        return sizes.v14000;
    case ClientLayout::Current:
        break;
    }
    return sizes.current;
}

// The byte offsets of every member in a layout: the kind word, then the members before
// each. Worked out once, so that an offset costs a lookup on every item that travels.
constexpr std::array<int, kItemMemberCount> ItemMemberOffsets(ClientLayout layout)
{
    std::array<int, kItemMemberCount> offsets {};
    int offset = 4;
    for (int i = 0; i < kItemMemberCount; ++i) {
        offsets[static_cast<std::size_t>(i)] = offset;
        offset += ItemMemberSize(static_cast<ItemMember>(i), layout);
    }
    return offsets;
}

inline constexpr std::array<int, kItemMemberCount> kItemMemberOffsets[] = {
    ItemMemberOffsets(ClientLayout::Current),
    ItemMemberOffsets(ClientLayout::V15000),
    ItemMemberOffsets(ClientLayout::V14000),
};
static_assert(static_cast<int>(ClientLayout::Current) == 0 && static_cast<int>(ClientLayout::V15000) == 1 &&
              static_cast<int>(ClientLayout::V14000) == 2);

// The byte offset of a member in a layout.
constexpr int ItemMemberOffset(ItemMember member, ClientLayout layout)
{
    return kItemMemberOffsets[static_cast<int>(layout)][static_cast<std::size_t>(member)];
}

// The longest member of the current layout.
constexpr int LongestItemMember()
{
    int longest = 0;
    for (const ItemMemberSizes& sizes : kItemMemberSizes)
        longest = sizes.current > longest ? sizes.current : longest;
    return longest;
}

constexpr int ItemRecordSize(ClientLayout layout)
{
    return ItemMemberOffset(ItemMember::Wire, layout) + ItemMemberSize(ItemMember::Wire, layout);
}

static_assert(ItemRecordSize(ClientLayout::Current) == 9988);
static_assert(ItemRecordSize(ClientLayout::V15000) == 9548);
static_assert(ItemRecordSize(ClientLayout::V14000) == 9232);

}  // namespace zubprotocol

static_assert(sizeof(ItemRecord) == zubprotocol::ItemRecordSize(zubprotocol::ClientLayout::Current));
#define ITEM_MEMBER_AT_CURRENT_OFFSET(field, member) \
    EXCHANGE_FIELD_AT(ItemRecord, field,              \
                      zubprotocol::ItemMemberOffset(zubprotocol::ItemMember::member, zubprotocol::ClientLayout::Current))
ITEM_MEMBER_AT_CURRENT_OFFSET(arc, Arc);
ITEM_MEMBER_AT_CURRENT_OFFSET(attribute, Attribute);
ITEM_MEMBER_AT_CURRENT_OFFSET(bus, Bus);
ITEM_MEMBER_AT_CURRENT_OFFSET(classToClass, ClassToClass);
ITEM_MEMBER_AT_CURRENT_OFFSET(component, Component);
ITEM_MEMBER_AT_CURRENT_OFFSET(reserved, Reserved);
ITEM_MEMBER_AT_CURRENT_OFFSET(designInfo, DesignInfo);
ITEM_MEMBER_AT_CURRENT_OFFSET(detail, Detail);
ITEM_MEMBER_AT_CURRENT_OFFSET(diagram, Diagram);
ITEM_MEMBER_AT_CURRENT_OFFSET(field, Field);
ITEM_MEMBER_AT_CURRENT_OFFSET(grid, Grid);
ITEM_MEMBER_AT_CURRENT_OFFSET(layer, Layer);
ITEM_MEMBER_AT_CURRENT_OFFSET(layerStackup, LayerStackup);
ITEM_MEMBER_AT_CURRENT_OFFSET(line, Line);
ITEM_MEMBER_AT_CURRENT_OFFSET(metaFile, MetaFile);
ITEM_MEMBER_AT_CURRENT_OFFSET(net, Net);
ITEM_MEMBER_AT_CURRENT_OFFSET(netClass, NetClass);
ITEM_MEMBER_AT_CURRENT_OFFSET(pad, Pad);
ITEM_MEMBER_AT_CURRENT_OFFSET(padShape, PadShape);
ITEM_MEMBER_AT_CURRENT_OFFSET(padStyle, PadStyle);
ITEM_MEMBER_AT_CURRENT_OFFSET(pattern, Pattern);
ITEM_MEMBER_AT_CURRENT_OFFSET(pin, Pin);
ITEM_MEMBER_AT_CURRENT_OFFSET(point, Point);
ITEM_MEMBER_AT_CURRENT_OFFSET(poly, Poly);
ITEM_MEMBER_AT_CURRENT_OFFSET(port, Port);
ITEM_MEMBER_AT_CURRENT_OFFSET(pour, Pour);
ITEM_MEMBER_AT_CURRENT_OFFSET(printJob, PrintJob);
ITEM_MEMBER_AT_CURRENT_OFFSET(room, Room);
ITEM_MEMBER_AT_CURRENT_OFFSET(symbol, Symbol);
ITEM_MEMBER_AT_CURRENT_OFFSET(table, Table);
ITEM_MEMBER_AT_CURRENT_OFFSET(text, Text);
ITEM_MEMBER_AT_CURRENT_OFFSET(textStyle, TextStyle);
ITEM_MEMBER_AT_CURRENT_OFFSET(via, Via);
ITEM_MEMBER_AT_CURRENT_OFFSET(wire, Wire);
#undef ITEM_MEMBER_AT_CURRENT_OFFSET
