#pragma once

#include "cmn/model/objects/DrawPort.h"

namespace hostlink {

// One drawing bracket of a port for the life of the scope; nothing when there is no port
// or it does not open.
class DrawingBracket {
public:
    explicit DrawingBracket(model::DrawPort* port) : port(port), open(port && port->BeginDraw()) {}
    ~DrawingBracket()
    {
        if (open)
            port->EndDraw();
    }
    DrawingBracket(const DrawingBracket&) = delete;
    DrawingBracket& operator=(const DrawingBracket&) = delete;

private:
    model::DrawPort* port;
    bool open;
};

}  // namespace hostlink
