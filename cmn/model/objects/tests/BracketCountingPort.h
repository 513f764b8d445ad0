#pragma once

#include "cmn/model/objects/DrawPort.h"

namespace modeltest {

// A port that counts its drawing brackets, opened and closed; one made not to open refuses
// each bracket (a port with no device context to give).
class BracketCountingPort : public model::DrawPort {
public:
    explicit BracketCountingPort(bool opens = true) : opens(opens) {}
    void Message(int) override {}
    bool BeginDraw() override
    {
        ++brackets;
        return opens && model::DrawPort::BeginDraw();
    }
    void EndDraw() override
    {
        ++ended;
        model::DrawPort::EndDraw();
    }

    bool opens;
    int brackets = 0;
    int ended = 0;
};

}  // namespace modeltest
