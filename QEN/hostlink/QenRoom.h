#pragma once

#include "cmn/model/objects/Room.h"

#include <cstdint>

// A room of a placement design as the host holds it: a rectangle on the board layer with
// the components it includes and its attributes, and the room's id on the host. It is
// neither copied nor edited in a property dialog.
class QenRoom : public Room {
public:
    QenRoom(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const char* name,
            std::int16_t layerId, std::int32_t value, std::int32_t side, std::int32_t hostRoomId);
    ~QenRoom() override;
    QenRoom(const QenRoom&) = delete;
    QenRoom& operator=(const QenRoom&) = delete;

    DrawObj* Clone() override { return nullptr; }
    DrawObj* EditProperties(bool, SelectTool*, int) override { return nullptr; }

    std::int32_t hostRoomId;
};
