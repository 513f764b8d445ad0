#pragma once

#include "cmn/model/objects/DrawPort.h"

// The framework's drawing port: the base of the ports of views, printed pages and
// metafiles. Without a device it maps nothing and draws nothing, as the model's port
// interface does by default.
class APort : public model::DrawPort {
public:
    APort() = default;
};
