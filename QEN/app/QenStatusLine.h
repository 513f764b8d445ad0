#pragma once

#include "cmn/framework/StatusLine.h"

#include <string>

// QEN's status line: the shared one, whose position and grid fields are usable only while
// a design from the PCB editor is open, and which paints no indicators. Its click target
// (1009) is the side field: the placement side the user works on, on which clicks pick.
class QenStatusLine : public StatusLine {
public:
    using StatusLine::StatusLine;

    // The texts of the side field.
    static constexpr int kTopSideText = 21140;
    static constexpr int kBottomSideText = 21141;

    void PaintIndicators() override {}
    bool PaintsIndicators() override { return false; }
    // No active design, or a design from the schematic editor: the fields are disabled.
    bool PositionFieldsUsable() override;
    void UpdateHookControl(int control) override;

    // The side field's text: the active design's current side, empty without one.
    static std::string ActiveSideText();
};
