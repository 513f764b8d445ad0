#pragma once

#include "protocol/ExchangeRecords.h"

#include <cstdint>

// Records of placed components and of what a component is built from: graphics,
// patterns, symbols, pads, pins, and the pad and via styles with their shapes.

// Parameter 8.
struct ComponentRecord {
    // The id of the component definition (the component's type number).
    std::int32_t componentId = 0;
    char refDes[100] {};
    // The name of the component definition; components of one type share it.
    char componentType[100] {};
    // A further name of the component, kept by clients and written back.
    char componentValue[100] {};
    char patternName[100] {};
    unsigned char reserved404[256] {};
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t reserved668[4] {};
    std::int32_t rotation = 0;
    std::int32_t padCount = 0;
    // Two components of one type name with different counts are different types.
    std::int32_t typeCount = 0;
    std::int32_t reserved696 = 0;
    // Clients keep the low byte.
    std::int32_t alphaPartNumbering = 0;
    // Three-state; non-zero places the component on the bottom side.
    std::int32_t flipped = 0;
    std::int32_t reserved708 = 0;
    // 0 homogeneous.
    std::int32_t heterogeneous = 0;
    std::int32_t reserved716 = 0;
    // Three-state.
    std::int32_t fixed = 0;
    std::int32_t reserved724 = 0;
    // The pattern graphics shown now, and the default one.
    char graphicsName[100] {};
    char defaultGraphicsName[100] {};
    // Clients keep the low byte.
    std::int32_t orientationGraphics = 0;
};
static_assert(sizeof(ComponentRecord) == 932);
EXCHANGE_FIELD_AT(ComponentRecord, refDes, 4);
EXCHANGE_FIELD_AT(ComponentRecord, componentType, 104);
EXCHANGE_FIELD_AT(ComponentRecord, componentValue, 204);
EXCHANGE_FIELD_AT(ComponentRecord, patternName, 304);
EXCHANGE_FIELD_AT(ComponentRecord, reserved404, 404);
EXCHANGE_FIELD_AT(ComponentRecord, x, 660);
EXCHANGE_FIELD_AT(ComponentRecord, y, 664);
EXCHANGE_FIELD_AT(ComponentRecord, reserved668, 668);
EXCHANGE_FIELD_AT(ComponentRecord, rotation, 684);
EXCHANGE_FIELD_AT(ComponentRecord, padCount, 688);
EXCHANGE_FIELD_AT(ComponentRecord, typeCount, 692);
EXCHANGE_FIELD_AT(ComponentRecord, alphaPartNumbering, 700);
EXCHANGE_FIELD_AT(ComponentRecord, flipped, 704);
EXCHANGE_FIELD_AT(ComponentRecord, heterogeneous, 712);
EXCHANGE_FIELD_AT(ComponentRecord, fixed, 720);
EXCHANGE_FIELD_AT(ComponentRecord, graphicsName, 728);
EXCHANGE_FIELD_AT(ComponentRecord, defaultGraphicsName, 828);
EXCHANGE_FIELD_AT(ComponentRecord, orientationGraphics, 928);

// Parameter 72: one graphic of a placed component.
struct CompGraphicRecord {
    char name[100] {};
    std::int32_t reserved100[3] {};
};
static_assert(sizeof(CompGraphicRecord) == 112);
EXCHANGE_FIELD_AT(CompGraphicRecord, reserved100, 100);

// Parameter 38.
struct PatternRecord {
    unsigned char reserved[116] {};
};
static_assert(sizeof(PatternRecord) == 116);

// Parameter 55.
struct SymbolRecord {
    unsigned char reserved[456] {};
};
static_assert(sizeof(SymbolRecord) == 456);

// Parameter 34. The 15000 layout (480 bytes) ends before the last word; the 14000
// layout (380 bytes) ends before offset 380.
struct PadRecord {
    std::int32_t reserved0 = 0;
    char text1[100] {};
    std::int32_t padStyleId = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t reserved116 = 0;
    // Three-state mirror flag; readers of its low byte see 255 for indeterminate.
    std::int32_t flipped = 0;
    std::int32_t rotation = 0;
    std::int32_t reserved128 = 0;
    // 0 for none.
    std::int32_t netId = 0;
    // x1, y1 (lower left), x2, y2 (upper right).
    std::int32_t box[4] {};
    std::int32_t reserved152 = 0;
    char pinNumber[100] {};
    std::int32_t partNumber = 0;
    std::int32_t symbolPinNumber = 0;
    // 1-based number of the pad in its pattern, by which it maps to a component pin.
    std::int32_t padNumber = 0;
    char text3[100] {};
    std::int32_t gateEquivalence = 0;
    std::int32_t pinEquivalence = 0;
    // 0 to 10.
    std::int32_t electricalType = 0;
    std::int32_t reserved380 = 0;
    unsigned char reserved384[96] {};
    std::int32_t reserved480 = 0;
};
static_assert(sizeof(PadRecord) == 484);
EXCHANGE_FIELD_AT(PadRecord, text1, 4);
EXCHANGE_FIELD_AT(PadRecord, padStyleId, 104);
EXCHANGE_FIELD_AT(PadRecord, x, 108);
EXCHANGE_FIELD_AT(PadRecord, y, 112);
EXCHANGE_FIELD_AT(PadRecord, flipped, 120);
EXCHANGE_FIELD_AT(PadRecord, rotation, 124);
EXCHANGE_FIELD_AT(PadRecord, reserved128, 128);
EXCHANGE_FIELD_AT(PadRecord, netId, 132);
EXCHANGE_FIELD_AT(PadRecord, box, 136);
EXCHANGE_FIELD_AT(PadRecord, reserved152, 152);
EXCHANGE_FIELD_AT(PadRecord, pinNumber, 156);
EXCHANGE_FIELD_AT(PadRecord, partNumber, 256);
EXCHANGE_FIELD_AT(PadRecord, symbolPinNumber, 260);
EXCHANGE_FIELD_AT(PadRecord, padNumber, 264);
EXCHANGE_FIELD_AT(PadRecord, text3, 268);
EXCHANGE_FIELD_AT(PadRecord, gateEquivalence, 368);
EXCHANGE_FIELD_AT(PadRecord, pinEquivalence, 372);
EXCHANGE_FIELD_AT(PadRecord, electricalType, 376);
EXCHANGE_FIELD_AT(PadRecord, reserved380, 380);
EXCHANGE_FIELD_AT(PadRecord, reserved384, 384);
EXCHANGE_FIELD_AT(PadRecord, reserved480, 480);

// Parameter 40; the 15000 layout is the current one, the 14000 layout (396 bytes) ends
// before offset 396.
struct PinRecord {
    std::int32_t reserved0 = 0;
    char text1[100] {};
    std::int32_t reserved104[16] {};
    std::int32_t reserved168 = 0;
    // The pin's name (its pin number as text).
    char pinDesignator[100] {};
    // At least -1.
    std::int32_t partNumber = 0;
    // At least 0.
    std::int32_t symbolPinNumber = 0;
    // The PadRecord::padNumber the pin maps to.
    std::int32_t padNumber = 0;
    char text3[100] {};
    std::int32_t gateEquivalence = 0;
    std::int32_t pinEquivalence = 0;
    // 0 to 10.
    std::int32_t electricalType = 0;
    std::int32_t reserved396 = 0;
    unsigned char reserved400[96] {};
};
static_assert(sizeof(PinRecord) == 496);
EXCHANGE_FIELD_AT(PinRecord, text1, 4);
EXCHANGE_FIELD_AT(PinRecord, reserved104, 104);
EXCHANGE_FIELD_AT(PinRecord, reserved168, 168);
EXCHANGE_FIELD_AT(PinRecord, pinDesignator, 172);
EXCHANGE_FIELD_AT(PinRecord, partNumber, 272);
EXCHANGE_FIELD_AT(PinRecord, symbolPinNumber, 276);
EXCHANGE_FIELD_AT(PinRecord, padNumber, 280);
EXCHANGE_FIELD_AT(PinRecord, text3, 284);
EXCHANGE_FIELD_AT(PinRecord, gateEquivalence, 384);
EXCHANGE_FIELD_AT(PinRecord, pinEquivalence, 388);
EXCHANGE_FIELD_AT(PinRecord, electricalType, 392);
EXCHANGE_FIELD_AT(PinRecord, reserved396, 396);
EXCHANGE_FIELD_AT(PinRecord, reserved400, 400);

// The style kind word of the style and shape records.
enum StyleKind : std::int32_t { StyleKindPad = 24, StyleKindVia = 25 };

// Parameter 36: a pad style or a via style.
struct PadStyleRecord {
    std::int32_t id = 0;
    std::int32_t styleKind = 0;
    char name[100] {};
    std::int32_t styleValue = 0;
    std::int32_t reserved112[6] {};
};
static_assert(sizeof(PadStyleRecord) == 136);
EXCHANGE_FIELD_AT(PadStyleRecord, styleKind, 4);
EXCHANGE_FIELD_AT(PadStyleRecord, name, 8);
EXCHANGE_FIELD_AT(PadStyleRecord, styleValue, 108);
EXCHANGE_FIELD_AT(PadStyleRecord, reserved112, 112);

// Parameter 35: the shape of a pad or via style on one layer. The 14000 layout
// (40 bytes) ends before the last word.
struct PadShapeRecord {
    std::int32_t reserved0[2] {};
    std::int32_t styleKind = 0;
    // 0 to 10 are known shapes.
    std::int32_t shapeType = 0;
    std::int32_t reserved16 = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Replaces width and height for shape types 4 to 7.
    std::int32_t size = 0;
    std::int32_t reserved32[2] {};
    std::int32_t reserved40 = 0;
};
static_assert(sizeof(PadShapeRecord) == 44);
EXCHANGE_FIELD_AT(PadShapeRecord, styleKind, 8);
EXCHANGE_FIELD_AT(PadShapeRecord, shapeType, 12);
EXCHANGE_FIELD_AT(PadShapeRecord, width, 20);
EXCHANGE_FIELD_AT(PadShapeRecord, height, 24);
EXCHANGE_FIELD_AT(PadShapeRecord, size, 28);
EXCHANGE_FIELD_AT(PadShapeRecord, reserved40, 40);

// Parameter 79: a regular-polygon shape of a pad or via style; the words besides the
// style kind are the caller's.
struct RegularPolyShapeRecord {
    std::int32_t reserved0[2] {};
    std::int32_t styleKind = 0;
    std::int32_t reserved12[4] {};
};
static_assert(sizeof(RegularPolyShapeRecord) == 28);
EXCHANGE_FIELD_AT(RegularPolyShapeRecord, styleKind, 8);

// Parameter 80: built from the scalar arguments of the irregular polygon shape requests,
// whose vertices follow as parameter 82.
struct IrregularPolyShapeRecord {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t styleKind = 0;
    std::int32_t pointCount = 0;
    std::int32_t c = 0;
};
static_assert(sizeof(IrregularPolyShapeRecord) == 20);
EXCHANGE_FIELD_AT(IrregularPolyShapeRecord, b, 4);
EXCHANGE_FIELD_AT(IrregularPolyShapeRecord, styleKind, 8);
EXCHANGE_FIELD_AT(IrregularPolyShapeRecord, pointCount, 12);
EXCHANGE_FIELD_AT(IrregularPolyShapeRecord, c, 16);
