/*
 * Pins down the byte layout of the exchange records, so that a moved field, a changed size or
 * unwritten padding shows up as a failed comparison. Most tests fill a record, run it through
 * Encoded and compare the result with a zeroed byte vector in which only the assigned fields are
 * laid in at fixed offsets. The rest check the record size for each client layout, the choice of
 * layout from a client version, the length rule for decoding and the copying of fixed-width text.
 * The tests share no state, so each can run alone.
 */
#include "protocol/ComponentRecords.h"
#include "protocol/DesignRecords.h"
#include "protocol/DrawingRecords.h"
#include "protocol/ExchangeRecords.h"
#include "protocol/NetRecords.h"
#include "testsupport/ByteLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using testsupport::Put;
using testsupport::PutText;
using zubprotocol::ClientLayout;
using Bytes = std::vector<unsigned char>;

// Encodes into a buffer prefilled with 0xCC, so any byte EncodeRecord leaves unwritten differs
// from the zeros the tests expect. The buffer is sizeof(Record) long and vector equality also
// compares lengths, so each comparison checks the struct size too.
template <class Record>
Bytes Encoded(const Record& record)
{
    Bytes bytes(sizeof(Record), 0xCC);
    zubprotocol::EncodeRecord(record, bytes.data());
    return bytes;
}

TEST(ExchangeRecords, SizeOfEveryRecordParameterPerLayout)
{
    // One row gives the expected size in bytes of a parameter's record under each of the three
    // layouts.
    struct Case {
        int parameterId;
        int current;
        int v15000;
        int v14000;
    };
    // Where a row's sizes differ, the older layout is the shorter one. Row 34 goes from 484 to 480
    // to 380 bytes, while row 12 loses its 4 bytes only at V14000.
    const Case cases[] = {
        {1, 60, 56, 56},       {2, 1212, 1212, 1212}, {3, 136, 136, 136},    {5, 208, 208, 208},
        {8, 932, 932, 932},    {11, 804, 804, 804},   {12, 556, 556, 552},   {14, 856, 856, 752},
        {16, 300, 300, 300},   {17, 260, 260, 260},   {20, 148, 148, 148},   {23, 60, 56, 56},
        {24, 32, 32, 32},      {27, 116, 116, 116},   {28, 108, 108, 108},   {33, 272, 272, 272},
        {34, 484, 480, 380},   {35, 44, 44, 40},      {36, 136, 136, 136},   {38, 116, 116, 116},
        {40, 496, 496, 396},   {41, 320, 304, 300},   {42, 40, 40, 40},      {44, 320, 304, 300},
        {45, 44, 44, 44},      {46, 60, 56, 56},      {47, 264, 264, 264},   {50, 164, 164, 164},
        {52, 320, 304, 300},   {55, 456, 456, 456},   {57, 312, 312, 312},   {58, 312, 312, 312},
        {59, 224, 224, 224},   {60, 52, 48, 48},      {61, 44, 44, 44},      {72, 112, 112, 112},
        {75, 400, 400, 400},   {76, 360, 360, 360},   {79, 28, 28, 28},      {80, 20, 20, 20},
    };
    for (const Case& c : cases) {
        // The id is streamed into the message because all rows share these lines, and a failure
        // would otherwise not tell which row broke.
        EXPECT_EQ(zubprotocol::RecordSize(c.parameterId, ClientLayout::Current), c.current) << c.parameterId;
        EXPECT_EQ(zubprotocol::RecordSize(c.parameterId, ClientLayout::V15000), c.v15000) << c.parameterId;
        EXPECT_EQ(zubprotocol::RecordSize(c.parameterId, ClientLayout::V14000), c.v14000) << c.parameterId;
    }
    // Values, strings, points, the item and the point list carry no record.
    for (int parameterId : {0, 4, 10, 13, 19, 53, 62, 81, 82, 63, 83, -1})
        EXPECT_EQ(zubprotocol::RecordSize(parameterId, ClientLayout::Current), 0) << parameterId;
}

TEST(ExchangeRecords, ClientVersionChoosesTheLayout)
{
    EXPECT_EQ(zubprotocol::ClientLayoutOf(14000), ClientLayout::V14000);
    EXPECT_EQ(zubprotocol::ClientLayoutOf(15000), ClientLayout::V15000);
    // Versions 18000 and 19000 share one layout, so a newer version number does not by itself mean
    // a new record format.
    EXPECT_EQ(zubprotocol::ClientLayoutOf(18000), ClientLayout::Current);
    EXPECT_EQ(zubprotocol::ClientLayoutOf(19000), ClientLayout::Current);
}

TEST(ExchangeRecords, LayerNetAndRoomTravelFieldByField)
{
    LayerRecord layer;
    layer.id = 3;
    std::strcpy(layer.name, "Board");
    layer.type = 2;
    layer.reserved144 = -1;
    // The fields left unassigned are expected as zero, so a default-constructed record must start
    // out cleared. The same holds for the other records encoded here.
    Bytes layerBytes(148, 0);
    Put(layerBytes, 0, {3, 0, 0, 0});
    PutText(layerBytes, 4, "Board");
    Put(layerBytes, 104, {2, 0, 0, 0});
    Put(layerBytes, 144, {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(Encoded(layer), layerBytes);

    NetRecord net;
    net.id = 0x0102;
    std::strcpy(net.name, "GND");
    // Integers travel as four bytes, lowest first: 254000 is 0x0003E030 and is expected as 30 E0
    // 03 00 at offset 108.
    net.copperLength = 254000;
    net.displayFlag = 1;
    Bytes netBytes(116, 0);
    Put(netBytes, 0, {0x02, 0x01, 0, 0});
    PutText(netBytes, 4, "GND");
    Put(netBytes, 108, {0x30, 0xE0, 0x03, 0x00});
    Put(netBytes, 112, {1, 0, 0, 0});
    EXPECT_EQ(Encoded(net), netBytes);

    RoomRecord room;
    room.id = 9;
    std::strcpy(room.name, "R1");
    room.x1 = -100;
    room.y1 = -200;
    room.x2 = 100;
    room.y2 = 200;
    room.side = 3;
    Bytes roomBytes(164, 0);
    Put(roomBytes, 0, {9, 0, 0, 0});
    PutText(roomBytes, 4, "R1");
    // Four consecutive coordinates fill offsets 116 to 131. Negative values are in two's
    // complement, so -100 becomes 9C FF FF FF and -200 becomes 38 FF FF FF.
    Put(roomBytes, 116, {0x9C, 0xFF, 0xFF, 0xFF, 0x38, 0xFF, 0xFF, 0xFF, 0x64, 0, 0, 0, 0xC8, 0, 0, 0});
    Put(roomBytes, 132, {3, 0, 0, 0});
    EXPECT_EQ(Encoded(room), roomBytes);
}

TEST(ExchangeRecords, ComponentAndPadTravelFieldByField)
{
    ComponentRecord component;
    component.componentId = 7;
    std::strcpy(component.refDes, "U1");
    std::strcpy(component.componentType, "7400");
    std::strcpy(component.componentValue, "V");
    std::strcpy(component.patternName, "DIP14");
    component.x = 1000;
    component.y = 2000;
    component.rotation = 900;
    component.padCount = 14;
    component.typeCount = 2;
    component.alphaPartNumbering = 1;
    // Set to -1 where the neighbouring flags use 1, so the full 32-bit value has to survive as FF
    // FF FF FF at offset 704.
    component.flipped = -1;
    component.heterogeneous = 1;
    component.fixed = 1;
    std::strcpy(component.graphicsName, "Normal");
    std::strcpy(component.defaultGraphicsName, "Default");
    component.orientationGraphics = 1;
    Bytes componentBytes(932, 0);
    Put(componentBytes, 0, {7, 0, 0, 0});
    PutText(componentBytes, 4, "U1");
    PutText(componentBytes, 104, "7400");
    PutText(componentBytes, 204, "V");
    PutText(componentBytes, 304, "DIP14");
    Put(componentBytes, 660, {0xE8, 0x03, 0, 0, 0xD0, 0x07, 0, 0});
    // Rotation, pad count and type count sit side by side from 684. The four bytes at 696, before
    // the next group at 700, must stay zero.
    Put(componentBytes, 684, {0x84, 0x03, 0, 0, 14, 0, 0, 0, 2, 0, 0, 0});
    Put(componentBytes, 700, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    Put(componentBytes, 712, {1, 0, 0, 0});
    Put(componentBytes, 720, {1, 0, 0, 0});
    PutText(componentBytes, 728, "Normal");
    PutText(componentBytes, 828, "Default");
    Put(componentBytes, 928, {1, 0, 0, 0});
    EXPECT_EQ(Encoded(component), componentBytes);

    PadRecord pad;
    pad.padStyleId = 5;
    pad.x = 10;
    pad.y = 20;
    pad.flipped = -1;
    pad.rotation = 450;
    pad.netId = 12;
    // Only the first and last box elements are set. With box[0] at 136, box[3] lands at 136 + 3 *
    // 4 = 148, and the two elements between must encode as zero.
    pad.box[0] = 1;
    pad.box[3] = 4;
    std::strcpy(pad.pinNumber, "A1");
    pad.partNumber = 2;
    pad.symbolPinNumber = 3;
    pad.padNumber = 1;
    pad.gateEquivalence = 6;
    pad.pinEquivalence = 8;
    pad.electricalType = 10;
    Bytes padBytes(484, 0);
    Put(padBytes, 104, {5, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0});
    Put(padBytes, 120, {0xFF, 0xFF, 0xFF, 0xFF, 0xC2, 0x01, 0, 0});
    Put(padBytes, 132, {12, 0, 0, 0, 1, 0, 0, 0});
    Put(padBytes, 148, {4, 0, 0, 0});
    PutText(padBytes, 156, "A1");
    Put(padBytes, 256, {2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0});
    Put(padBytes, 368, {6, 0, 0, 0, 8, 0, 0, 0, 10, 0, 0, 0});
    EXPECT_EQ(Encoded(pad), padBytes);
}

TEST(ExchangeRecords, DrawingAndShapeRecordsTravelFieldByField)
{
    LineRecord line;
    line.width = 254;
    line.x1 = 1;
    line.y1 = 2;
    line.x2 = 3;
    line.y2 = -4;
    line.layerId = 1;
    Bytes lineBytes(60, 0);
    // The line width starts at offset 8, whereas the arc below, also 60 bytes long, has its width
    // at offset 4. The two layouts are not interchangeable.
    Put(lineBytes, 8, {0xFE, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF});
    Put(lineBytes, 48, {1, 0, 0, 0});
    EXPECT_EQ(Encoded(line), lineBytes);

    ArcRecord arc;
    arc.width = 5;
    arc.radius = 6;
    arc.centerX = 7;
    arc.centerY = 8;
    arc.startAngle = 0;
    arc.endAngle = 3599;
    Bytes arcBytes(60, 0);
    // The start angle is a real zero at offset 20, followed by 3599, or 0x0E0F, at offset 24.
    Put(arcBytes, 4, {5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0x0F, 0x0E, 0, 0});
    EXPECT_EQ(Encoded(arc), arcBytes);

    PointRecord point;
    point.x = 100000;
    point.y = -1;
    std::strcpy(point.text, "TP1");
    Bytes pointBytes(320, 0);
    Put(pointBytes, 4, {0xA0, 0x86, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    PutText(pointBytes, 20, "TP1");
    EXPECT_EQ(Encoded(point), pointBytes);

    PadShapeRecord shape;
    shape.styleKind = StyleKindVia;
    shape.shapeType = 4;
    shape.width = 100;
    shape.height = 200;
    shape.size = 300;
    Bytes shapeBytes(44, 0);
    // StyleKindVia must encode as 25, and StyleKindPad as 24 in the irregular shape below.
    // Renumbering either constant would change the bytes exchanged.
    Put(shapeBytes, 8, {25, 0, 0, 0, 4, 0, 0, 0});
    Put(shapeBytes, 20, {100, 0, 0, 0, 200, 0, 0, 0, 0x2C, 0x01, 0, 0});
    EXPECT_EQ(Encoded(shape), shapeBytes);

    IrregularPolyShapeRecord irregular;
    irregular.a = 1;
    irregular.b = 2;
    irregular.styleKind = StyleKindPad;
    irregular.pointCount = 5;
    irregular.c = 3;
    // Five integers fill all 20 bytes, so the whole record is spelled out. The parentheses keep
    // the macro from splitting the braced list at its commas.
    EXPECT_EQ(Encoded(irregular), (Bytes {1, 0, 0, 0, 2, 0, 0, 0, 24, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0}));

    DesignInfoRecord info;
    std::strcpy(info.designName, "C:\\boards\\demo.pcb");
    info.workspaceWidth = 1;
    info.primaryGrid = 2;
    info.unit = 2;
    info.gridOriginY = -5;
    info.viewRotation = 3;
    Bytes infoBytes(856, 0);
    PutText(infoBytes, 0, "C:\\boards\\demo.pcb");
    Put(infoBytes, 800, {1, 0, 0, 0});
    Put(infoBytes, 824, {2, 0, 0, 0});
    Put(infoBytes, 836, {2, 0, 0, 0});
    Put(infoBytes, 844, {0xFB, 0xFF, 0xFF, 0xFF});
    Put(infoBytes, 852, {3, 0, 0, 0});
    EXPECT_EQ(Encoded(info), infoBytes);
}

TEST(ExchangeRecords, DecodeTakesOnlyTheRecordsOwnLength)
{
    Bytes bytes(116, 0);
    Put(bytes, 0, {0x2A, 0, 0, 0});
    PutText(bytes, 4, "CLK");
    NetRecord net;
    // ASSERT stops the test here if decoding fails, since the checks on net below would then mean
    // nothing.
    ASSERT_TRUE(zubprotocol::DecodeRecord(bytes.data(), 116, &net));
    EXPECT_EQ(net.id, 42);
    EXPECT_STREQ(net.name, "CLK");

    NetRecord kept;
    kept.id = 7;
    // The length must match exactly: one byte less, one byte more or a null source is refused. A
    // refused call must also leave the target alone, which the id of 7 confirms afterwards.
    EXPECT_FALSE(zubprotocol::DecodeRecord(bytes.data(), 115, &kept));
    EXPECT_FALSE(zubprotocol::DecodeRecord(bytes.data(), 117, &kept));
    EXPECT_FALSE(zubprotocol::DecodeRecord(nullptr, 116, &kept));
    EXPECT_EQ(kept.id, 7);
}

TEST(ExchangeRecords, FixedTextCopiesAsStrncpy)
{
    // Bytes follow the terminator on purpose. The copy must stop at the zero and pad the rest of
    // the field with zeros, so x, y and z never reach the target.
    const unsigned char shortText[6] = {'A', 'B', 0, 'x', 'y', 'z'};
    unsigned char target[6] = {9, 9, 9, 9, 9, 9};
    zubprotocol::CopyFixedText(target, shortText, 6);
    EXPECT_EQ(Bytes(target, target + 6), (Bytes {'A', 'B', 0, 0, 0, 0}));

    const unsigned char fullText[4] = {'W', 'X', 'Y', 'Z'};
    // Text that fills the field is kept whole, with no terminator inside it, so such a field must
    // be read by its length. The last two zeros were already in target from the first copy.
    zubprotocol::CopyFixedText(target, fullText, 4);
    EXPECT_EQ(Bytes(target, target + 6), (Bytes {'W', 'X', 'Y', 'Z', 0, 0}));
}

}  // namespace
