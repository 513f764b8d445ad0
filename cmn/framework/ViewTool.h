#pragma once

#include "cmn/framework/KeyEvent.h"
#include "gen/GenPoint.h"

// What the design views and the main frame ask of the design's current tool: the mouse
// and key events of the view, and the switches between tools. The tools implement it;
// every operation does nothing by default.
class ViewTool {
public:
    // Kinds the framework tells apart.
    static constexpr int kSelectTool = 1;
    static constexpr int kTextTool = 10;
    static constexpr int kNullTool = 51;

    ViewTool() = default;
    ViewTool(const ViewTool&) = default;
    ViewTool& operator=(const ViewTool&) = default;
    virtual ~ViewTool() = default;

    virtual int GetKind() const { return 0; }
    virtual void OnMouseEnter(bool buttonDown) { (void)buttonDown; }
    virtual void OnMouseLeave() {}
    virtual void OnMouseMove(const GenPoint& point, bool buttonDown, int extra)
    {
        (void)point;
        (void)buttonDown;
        (void)extra;
    }
    // `inside`: the point converted and lies in the workspace.
    virtual void OnLButtonDblClk(const GenPoint& point, bool inside) { Ignore(point, inside); }
    virtual void OnLButtonDown(const GenPoint& point, bool inside) { Ignore(point, inside); }
    virtual void OnLButtonUp(const GenPoint& point, bool inside) { Ignore(point, inside); }
    virtual void OnRButtonDblClk(const GenPoint& point, bool inside) { Ignore(point, inside); }
    virtual void OnRButtonDown(const GenPoint& point, bool inside) { Ignore(point, inside); }
    virtual void OnRButtonUp(const GenPoint& point, bool inside) { Ignore(point, inside); }
    // Points are snapped to the grid before the tool sees them.
    virtual bool SnapsToGrid() const { return true; }
    // Moves without a button down reach the tool.
    virtual bool TracksHover() const { return false; }
    virtual bool OnKeyDown(const KeyEvent& event)
    {
        (void)event;
        return false;
    }
    virtual void Deactivate() {}
    virtual void BeginRedraw() {}
    virtual void EndRedraw() {}
    // Ends the operation in progress.
    virtual void Cancel() {}
    // Shows the tool's prompt, status text and dialog.
    virtual bool Activate() { return true; }

private:
    static void Ignore(const GenPoint&, bool) {}
};
