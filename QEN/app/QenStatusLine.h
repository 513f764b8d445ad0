#pragma once

#include "cmn/framework/StatusLine.h"

// QEN's status line: the shared one, whose position and grid fields are usable only while
// a design from the PCB editor is open, and which paints no indicators.
class QenStatusLine : public StatusLine {
public:
    using StatusLine::StatusLine;

    void PaintIndicators() override {}
    bool PaintsIndicators() override { return false; }
    // No active design, or a design from the schematic editor: the fields are disabled.
    bool PositionFieldsUsable() override;
};
