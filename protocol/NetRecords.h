#pragma once

#include "protocol/ExchangeRecords.h"

#include <cstdint>

// Records of nets, net classes, class-to-class pairs, rooms and buses. The rules of these
// objects travel as attribute records keyed by their ids and names.

// Parameter 27.
struct NetRecord {
    std::int32_t id = 0;
    char name[100] {};
    std::int32_t reserved104 = 0;
    // The net's routed copper length in design units.
    std::int32_t copperLength = 0;
    // A flag the host sets per net; clients keep its low byte.
    std::int32_t displayFlag = 0;
};
static_assert(sizeof(NetRecord) == 116);
EXCHANGE_FIELD_AT(NetRecord, name, 4);
EXCHANGE_FIELD_AT(NetRecord, reserved104, 104);
EXCHANGE_FIELD_AT(NetRecord, copperLength, 108);
EXCHANGE_FIELD_AT(NetRecord, displayFlag, 112);

// Parameter 28.
struct NetClassRecord {
    std::int32_t id = 0;
    char name[100] {};
    // The class's member count; clients keep it and send it back on creation.
    std::int32_t memberCount = 0;
};
static_assert(sizeof(NetClassRecord) == 108);
EXCHANGE_FIELD_AT(NetClassRecord, name, 4);
EXCHANGE_FIELD_AT(NetClassRecord, memberCount, 104);

// Parameter 5: a rule pair of two net classes. Both ids are at least 1 and each name is
// that of the class with the id beside it; readers skip a record that breaks this.
struct ClassToClassRecord {
    std::int32_t netClassId1 = 0;
    std::int32_t netClassId2 = 0;
    char netClassName1[100] {};
    char netClassName2[100] {};
};
static_assert(sizeof(ClassToClassRecord) == 208);
EXCHANGE_FIELD_AT(ClassToClassRecord, netClassId2, 4);
EXCHANGE_FIELD_AT(ClassToClassRecord, netClassName1, 8);
EXCHANGE_FIELD_AT(ClassToClassRecord, netClassName2, 108);

// Parameter 50: a placement room; its outline comes vertex by vertex as point records.
struct RoomRecord {
    std::int32_t id = 0;
    char name[100] {};
    std::int32_t reserved104[3] {};
    // Bounding rectangle: lower left, upper right.
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
    // 1 top, 2 bottom, 3 both.
    std::int32_t side = 0;
    std::int32_t reserved136[7] {};
};
static_assert(sizeof(RoomRecord) == 164);
EXCHANGE_FIELD_AT(RoomRecord, name, 4);
EXCHANGE_FIELD_AT(RoomRecord, reserved104, 104);
EXCHANGE_FIELD_AT(RoomRecord, x1, 116);
EXCHANGE_FIELD_AT(RoomRecord, y1, 120);
EXCHANGE_FIELD_AT(RoomRecord, x2, 124);
EXCHANGE_FIELD_AT(RoomRecord, y2, 128);
EXCHANGE_FIELD_AT(RoomRecord, side, 132);
EXCHANGE_FIELD_AT(RoomRecord, reserved136, 136);

// Parameter 3.
struct BusRecord {
    unsigned char reserved[136] {};
};
static_assert(sizeof(BusRecord) == 136);
