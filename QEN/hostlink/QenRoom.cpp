/*
 * Builds a room from two opposite corners given in any order, then marks it with its own kind and
 * the host's room id. The base class receives the sorted rectangle as one record.
 */
#include "QEN/hostlink/QenRoom.h"

#include "cmn/core/VaskoObj.h"

namespace {

Room::RectRecord RoomRectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const char* name,
                               std::int16_t layerId, std::int32_t value, std::int32_t side)
{
    Room::RectRecord record;
    // Corners (50, 10) and (20, 40) become x1 20, y1 10, x2 50 and y2 40.
    record.x1 = x1 < x2 ? x1 : x2;
    record.y1 = y1 < y2 ? y1 : y2;
    record.x2 = x1 < x2 ? x2 : x1;
    record.y2 = y1 < y2 ? y2 : y1;
    record.name = name != nullptr ? name : "";
    record.layerId = layerId;
    record.fillStyle = value;
    record.side = side;
    return record;
}

}  // namespace

QenRoom::QenRoom(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const char* name,
                 std::int16_t layerId, std::int32_t value, std::int32_t side, std::int32_t hostRoomId_)
    : Room(RoomRectangle(x1, y1, x2, y2, name, layerId, value, side)), hostRoomId(hostRoomId_)
{
    kind = VaskoObj::kQenRoom;
}

QenRoom::~QenRoom() = default;
