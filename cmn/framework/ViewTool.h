#pragma once

#include "cmn/framework/KeyEvent.h"
#include "cmn/model/objects/DrawPort.h"
#include "gen/GenPoint.h"

// What the design views and the main frame ask of the design's current tool: the mouse
// and key events of the view, and the switches between tools. The tools implement it.
// The view ignores the answers of the mouse operations; the answer of OnKeyDown decides
// whether the key bindings see the key.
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
    virtual bool OnMouseEnter(bool buttonDown)
    {
        (void)buttonDown;
        return false;
    }
    virtual bool OnMouseLeave() { return false; }
    // `track` is true on every move the view delivers; tools ignore a move without it.
    virtual bool OnMouseMove(const GenPoint& point, bool buttonDown, bool track)
    {
        (void)point;
        (void)buttonDown;
        (void)track;
        return false;
    }
    // `inside`: the point converted and lies in the workspace.
    virtual bool OnLButtonDblClk(const GenPoint& point, bool inside) { return Ignore(point, inside); }
    virtual bool OnLButtonDown(const GenPoint& point, bool inside) { return Ignore(point, inside); }
    virtual bool OnLButtonUp(const GenPoint& point, bool inside) { return Ignore(point, inside); }
    virtual bool OnRButtonDblClk(const GenPoint& point, bool inside) { return Ignore(point, inside); }
    virtual bool OnRButtonDown(const GenPoint& point, bool inside) { return Ignore(point, inside); }
    virtual bool OnRButtonUp(const GenPoint& point, bool inside) { return Ignore(point, inside); }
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

    // The port of the view the tool works in: the view gives it before it hands the tool
    // an event or a repaint, and the context manager when the view becomes active. Null
    // before that and once the port is gone; the tool draws, erases and converts through it.
    model::DrawPort* GetPort() const { return port.Get(); }
    void SetPort(model::DrawPort* viewPort) { port.Reset(viewPort); }

private:
    model::PortRef port;

    static bool Ignore(const GenPoint&, bool) { return false; }
};
