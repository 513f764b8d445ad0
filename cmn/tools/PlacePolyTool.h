#pragma once

#include "cmn/tools/Tool.h"

// The base of the tools that draw a path point by point with the mouse. It keeps no
// placed object of its own; the tools built on it hold their segments themselves. It
// remembers only whether the last button event was a press, a release or a right
// release, engages the drawing cursor between a release and the next press, and hands
// Backspace to RemoveLastPoint.
class PlacePolyTool : public PlaceTool {
public:
    static constexpr int kKeyBackspace = 8;
    // The press state after a right release, a press and a release.
    static constexpr int kRightReleased = 0;
    static constexpr int kPressed = 1;
    static constexpr int kReleased = 2;
    // Mode texts of the orthogonal drawing modes.
    static constexpr int kModeAnyAngle = 6036;
    static constexpr int kModeArcCorner = 6037;
    static constexpr int kModeOrthogonal = 6038;
    static constexpr int kModeDiagonal = 6039;
    static constexpr int kModeUnused = 6054;
    static constexpr int kLastMode = 7;

    PlacePolyTool();
    // The drawing cursor is disengaged and a right release at (0, 0) frees the pointer.
    ~PlacePolyTool() override;

    // Press state 1, the cursor disengaged, then the placing press.
    bool OnLButtonDown(const GenPoint& point, bool inside) override;
    // Inside a draw bracket: the pointer is freed, press state 2, the cursor engaged.
    bool OnLButtonUp(const GenPoint& point, bool inside) override;
    // Press state 0, the cursor disengaged, then the placing release.
    bool OnRButtonUp(const GenPoint& point, bool inside) override;
    // Backspace takes the last point back (RemoveLastPoint answers whether it was
    // handled); every other key is not handled.
    bool OnKeyDown(const KeyEvent& event) override;

    // Takes back the last point; false: not handled.
    virtual bool RemoveLastPoint() { return false; }
    // The status of the cursor at point; the polygon tool shows nothing.
    virtual bool ShowPointStatus(const GenPoint& point);
    // The status of the path drawn so far; the polygon tool shows nothing.
    virtual void ShowLengthStatus() {}
    // The text of the shared orthogonal drawing mode; empty for a mode above 7.
    virtual void GetModeText(CString* out);
    // The status text becomes the mode text.
    virtual void ShowModeStatus();

    int GetPressState() const { return pressState; }

protected:
    explicit PlacePolyTool(int kind);
    // The mode's text from the polygon table or, with lineTable, the line table (which
    // shows the arc-corner modes as diagonal ones).
    static CString ModeText(int mode, bool lineTable);

private:
    int pressState = kRightReleased;
};
