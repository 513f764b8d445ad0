#pragma once

#include "cmn/model/objects/RoomMgr.h"

class Layer;

// The placement design's room manager: rooms lie only on non-signal layers.
class QenRoomMgr : public RoomMgr {
public:
    QenRoomMgr() = default;
    ~QenRoomMgr() override = default;

    // A placement layer of type 2 (non-signal); a null layer is reported (false).
    virtual bool IsRoomLayer(Layer* layer);
    bool AcceptsLayer(Layer* layer) override { return IsRoomLayer(layer); }
};
