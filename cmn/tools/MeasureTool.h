#pragma once

#include "cmn/tools/Tool.h"

#include <string>

class Line;

// Measures with the mouse: the user presses, drags a rubber-band line and reads the
// horizontal, the vertical and the straight distance between its ends in the status
// line. The readout of a finished measurement stays there until the next press. The tool
// always holds its measuring line (width 1, style 0) as its placed object.
class MeasureTool : public PlaceTool {
public:
    // States.
    static constexpr int kIdle = 0;
    static constexpr int kMeasuring = 1;
    // Prompts and the message of a measurement released outside the workspace.
    static constexpr int kPromptIdle = 3071;
    static constexpr int kPromptMeasuring = 3072;
    static constexpr int kMessageOutside = 5152;
    // Millimetres show the configured number of decimals when it lies in this range.
    static constexpr int kFewestDecimals = 2;
    static constexpr int kMostDecimals = 5;
    static constexpr int kDefaultDecimals = 3;

    MeasureTool();
    ~MeasureTool() override;

    // Takes the previous measurement off the screen and starts a new one at the point;
    // the draw bracket it opens stays open while the button is held.
    bool OnLButtonDown(const GenPoint& point, bool inside) override;
    // The rubber band follows the held button; the readout follows it.
    bool OnMouseMove(const GenPoint& point, bool buttonDown, bool track) override;
    // Ends the measurement; its readout stays. Released outside the workspace: a beep,
    // message 5152 and no readout. Answers false.
    bool OnLButtonUp(const GenPoint& point, bool inside) override;
    // While measuring: the line and its readout are discarded, a fresh line waits.
    bool OnRButtonUp(const GenPoint& point, bool inside) override;
    // Measured points snap to the grid only while the view shows its drawing cursor.
    bool SnapsToGrid() const override;
    void Deactivate() override;

    // Ends a measurement in progress (the readout is emptied) and returns to idle.
    void EndMeasure();
    // "x=... y=... t=..." of the line's ends, in the display unit without its suffix.
    void UpdateReadout();
    // The readout of two end points in a display unit (millimetres with the given
    // configured decimals); exposed for its table of units.
    static std::string Readout(const GenPoint& a, const GenPoint& b, int unit, int metricDecimals);

private:
    Line* MeasuringLine() const;
    // A new measuring line becomes the placed object.
    void MakeLine();
};
