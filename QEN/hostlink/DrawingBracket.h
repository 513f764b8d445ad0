#pragma once

#include "cmn/model/objects/DrawPort.h"

namespace hostlink {

// One drawing bracket of a port for the life of the scope; nothing when there is no port
// or it does not open. The port is held by reference: a view closed within the scope (a
// dialog run inside it) leaves nothing to close.
class DrawingBracket {
public:
    explicit DrawingBracket(model::DrawPort* port) : port(port), open(port && port->BeginDraw()) {}
    ~DrawingBracket()
    {
        if (open && port.Get() != nullptr)
            port.Get()->EndDraw();
    }
    DrawingBracket(const DrawingBracket&) = delete;
    DrawingBracket& operator=(const DrawingBracket&) = delete;

    // The port while it lives; null without one or once it is gone.
    model::DrawPort* Port() const { return port.Get(); }

private:
    model::PortRef port;
    bool open;
};

}  // namespace hostlink
