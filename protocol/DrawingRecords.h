#pragma once

#include "protocol/ExchangeRecords.h"

#include <cstdint>

// Records of drawn objects (arcs, lines, vias, polygons, pours, points, ports, wires), of
// documentation objects (texts, fields, tables, details, diagrams, metafiles) and of
// text styles. Arc, line, via and pour records of 14000 and 15000 clients end before
// their last word.

// Parameter 1; item kind 7.
struct ArcRecord {
    std::int32_t reserved0 = 0;
    std::int32_t width = 0;
    std::int32_t radius = 0;
    std::int32_t centerX = 0;
    std::int32_t centerY = 0;
    // Tenths of a degree.
    std::int32_t startAngle = 0;
    std::int32_t endAngle = 0;
    std::int32_t reserved28[7] {};
    std::int32_t reserved56 = 0;
};
static_assert(sizeof(ArcRecord) == 60);
EXCHANGE_FIELD_AT(ArcRecord, width, 4);
EXCHANGE_FIELD_AT(ArcRecord, radius, 8);
EXCHANGE_FIELD_AT(ArcRecord, centerX, 12);
EXCHANGE_FIELD_AT(ArcRecord, centerY, 16);
EXCHANGE_FIELD_AT(ArcRecord, startAngle, 20);
EXCHANGE_FIELD_AT(ArcRecord, endAngle, 24);
EXCHANGE_FIELD_AT(ArcRecord, reserved28, 28);
EXCHANGE_FIELD_AT(ArcRecord, reserved56, 56);

// Parameter 23; item kinds 5 (a copper or board-outline line), 6 (a net's from-to
// connection) and 20.
struct LineRecord {
    std::int32_t reserved0[2] {};
    std::int32_t width = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
    std::int32_t reserved28[5] {};
    std::int32_t layerId = 0;
    std::int32_t reserved52 = 0;
    std::int32_t reserved56 = 0;
};
static_assert(sizeof(LineRecord) == 60);
EXCHANGE_FIELD_AT(LineRecord, width, 8);
EXCHANGE_FIELD_AT(LineRecord, x1, 12);
EXCHANGE_FIELD_AT(LineRecord, y1, 16);
EXCHANGE_FIELD_AT(LineRecord, x2, 20);
EXCHANGE_FIELD_AT(LineRecord, y2, 24);
EXCHANGE_FIELD_AT(LineRecord, reserved28, 28);
EXCHANGE_FIELD_AT(LineRecord, layerId, 48);
EXCHANGE_FIELD_AT(LineRecord, reserved52, 52);
EXCHANGE_FIELD_AT(LineRecord, reserved56, 56);

// Parameter 60; item kind 4.
struct ViaRecord {
    std::int32_t reserved0[12] {};
    std::int32_t reserved48 = 0;
};
static_assert(sizeof(ViaRecord) == 52);
EXCHANGE_FIELD_AT(ViaRecord, reserved48, 48);

// Parameter 42; item kinds 8, 21 (keepout), 29 and 51. Its vertices come as point records.
struct PolyRecord {
    std::int32_t id = 0;
    std::int32_t reserved4[7] {};
    std::int32_t layerId = 0;
    std::int32_t reserved36 = 0;
};
static_assert(sizeof(PolyRecord) == 40);
EXCHANGE_FIELD_AT(PolyRecord, reserved4, 4);
EXCHANGE_FIELD_AT(PolyRecord, layerId, 32);
EXCHANGE_FIELD_AT(PolyRecord, reserved36, 36);

// Parameter 46; item kind 11.
struct PourRecord {
    std::int32_t reserved0[14] {};
    std::int32_t reserved56 = 0;
};
static_assert(sizeof(PourRecord) == 60);
EXCHANGE_FIELD_AT(PourRecord, reserved56, 56);

// Parameters 41, 44 and 52: a point object, a polygon vertex or a room vertex; item kinds
// 16, 17, 18, 40 (information point), 75 and 901. The 14000 layout (300 bytes) holds
// offsets 0 to 291 and two words of its own at 292 and 296; the 15000 layout is 304
// bytes and travels as the client gives it.
struct PointRecord {
    std::int32_t reserved0 = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t reserved12[2] {};
    char text[256] {};
    std::int32_t reserved276[4] {};
    unsigned char reserved292[20] {};
    std::int32_t reserved312 = 0;
    std::int32_t reserved316 = 0;
};
static_assert(sizeof(PointRecord) == 320);
EXCHANGE_FIELD_AT(PointRecord, x, 4);
EXCHANGE_FIELD_AT(PointRecord, y, 8);
EXCHANGE_FIELD_AT(PointRecord, reserved12, 12);
EXCHANGE_FIELD_AT(PointRecord, text, 20);
EXCHANGE_FIELD_AT(PointRecord, reserved276, 276);
EXCHANGE_FIELD_AT(PointRecord, reserved292, 292);
EXCHANGE_FIELD_AT(PointRecord, reserved312, 312);
EXCHANGE_FIELD_AT(PointRecord, reserved316, 316);

// Parameter 45; item kind 50.
struct PortRecord {
    unsigned char reserved[44] {};
};
static_assert(sizeof(PortRecord) == 44);

// Parameter 61; item kind 44.
struct WireRecord {
    unsigned char reserved[44] {};
};
static_assert(sizeof(WireRecord) == 44);

// Parameter 12; item kinds 66 and 74. The 14000 layout (552 bytes) ends before the
// added word.
struct DiagramRecord {
    std::int32_t reserved0[9] {};
    char text1[256] {};
    char text2[256] {};
    std::int32_t reserved548 = 0;
    // 25400 (10 mil) in a record converted from the 14000 layout.
    std::int32_t addedWord = 0;
};
static_assert(sizeof(DiagramRecord) == 556);
EXCHANGE_FIELD_AT(DiagramRecord, text1, 36);
EXCHANGE_FIELD_AT(DiagramRecord, text2, 292);
EXCHANGE_FIELD_AT(DiagramRecord, reserved548, 548);
EXCHANGE_FIELD_AT(DiagramRecord, addedWord, 552);

// Parameter 58; item kind 13.
struct TextRecord {
    unsigned char reserved[312] {};
};
static_assert(sizeof(TextRecord) == 312);

// Parameter 16; item kind 15.
struct FieldRecord {
    unsigned char reserved[300] {};
};
static_assert(sizeof(FieldRecord) == 300);

// Parameter 57; item kind 58.
struct TableRecord {
    unsigned char reserved[312] {};
};
static_assert(sizeof(TableRecord) == 312);

// Parameter 11; item kind 67.
struct DetailRecord {
    unsigned char reserved[804] {};
};
static_assert(sizeof(DetailRecord) == 804);

// Parameter 24; item kind 59.
struct MetaFileRecord {
    unsigned char reserved[32] {};
};
static_assert(sizeof(MetaFileRecord) == 32);

// Parameter 59; item kind 26.
struct TextStyleRecord {
    unsigned char reserved[224] {};
};
static_assert(sizeof(TextStyleRecord) == 224);
