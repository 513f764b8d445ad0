#pragma once

#include "cmn/framework/ViewTool.h"
#include "cmn/model/objects/DrawPort.h"
#include "platform/CString.h"

#include <optional>

class DrawObj;
class TextDialog;

// An interactive editing mode of the design views. The design holds one current tool
// (and, beside it, its permanent select tool); the active view hands that tool every
// mouse, key, activation and repaint event in world coordinates. A tool keeps a prompt
// for the prompt bar and a status text for the status line; it may own one drawable
// object it is placing and may have a modeless text dialog attached.
//
// Every operation has the default behaviour the tools share; a concrete tool sets its
// kind (never 0) and overrides what it does differently.
class Tool : public ViewTool {
public:
    // Tool kinds.
    static constexpr int kMeasureTool = 14;
    static constexpr int kPolygonTool = 15;
    static constexpr int kLineTool = 18;
    static constexpr int kArcTool = 20;
    // The highest state a tool can be in; 0 is idle, 1 to kMaxState busy.
    static constexpr int kMaxState = 19;

    // Reports a kind of 0; blanks the prompt bar and the status line.
    ~Tool() override;

    int GetKind() const override { return kind; }
    // False in state 0, true in states 1 to 19; any other state is reported and busy.
    virtual bool IsActive() const;
    virtual int GetState() const { return state; }
    // The attached text dialog sets the state back to 0 when the user cancels it.
    void SetState(int newState) { state = newState; }

    // Closes the attached dialog (keeping the bound tool for the select tool), closes the
    // draw bracket a gesture holds open, and returns to state 0.
    void Cancel() override;

    bool OnMouseEnter(bool leftButtonDown) override;
    bool OnMouseLeave() override;
    bool OnMouseMove(const GenPoint& world, bool buttonDown, bool track) override;
    bool OnLButtonDblClk(const GenPoint& world, bool inside) override;
    // True by default.
    bool OnLButtonDown(const GenPoint& world, bool inside) override;
    bool OnLButtonUp(const GenPoint& world, bool inside) override;
    bool OnRButtonDblClk(const GenPoint& world, bool inside) override;
    bool OnRButtonDown(const GenPoint& world, bool inside) override;
    bool OnRButtonUp(const GenPoint& world, bool inside) override;
    // Acts as a click at the point: the press and the release, both inside; answers true
    // whatever they answer. The second argument is not used.
    virtual bool Click(const GenPoint& world, int unused);
    bool SnapsToGrid() const override { return true; }
    bool TracksHover() const override { return false; }
    // Reserved: no tool gives them a meaning and nobody calls them.
    virtual bool ReservedQuery1() { return true; }
    virtual bool ReservedQuery2() { return true; }
    bool OnKeyDown(const KeyEvent& event) override;
    virtual void ReservedHook() {}
    void Deactivate() override {}
    // Shows the prompt and the status text in their bars (each when it exists).
    bool Activate() override;
    // Stores the prompt and shows it, not busy, in the prompt bar when there is one.
    virtual void SetPrompt(const CString& text);
    // The prompt from a string id; an id without a text is reported (the prompt is empty).
    virtual void SetPromptId(int stringId);
    // Stores the status text and shows it in the status line when there is one.
    virtual void SetStatusText(const CString& text);
    // Asks the attached dialog to refresh (a view click with no point).
    virtual void RefreshDialog();
    // Told by the attached dialog when the user cancels it.
    virtual void ReleaseDialogObjects() {}
    // The repaint bracket; they act only when the redraw flag changes.
    void BeginRedraw() override;
    void EndRedraw() override;

    // What the design tells the tool when it switches tools: Reset when the tool becomes
    // current again (the select tool shows its idle prompt), StopBeingCurrent when
    // another tool replaces it (the select tool ends what it was doing).
    virtual void Reset() {}
    virtual void StopBeingCurrent() {}

    // A gesture that goes on in another view draws there from now on: its bracket closes
    // on the port it was open on and opens on `port` (none leaves it closed until the next
    // move). Nothing when no gesture is under way.
    void MoveGestureDrawing(model::DrawPort* port);

    const CString& GetPrompt() const { return prompt; }
    const CString& GetStatusText() const { return statusText; }
    bool IsRedrawing() const { return redrawing; }
    DrawObj* GetPlacedObject() const { return placedObject; }
    TextDialog* GetAttachedDialog() const { return attachedDialog; }
    // The dialog is not owned; null detaches it.
    void SetAttachedDialog(TextDialog* dialog) { attachedDialog = dialog; }

protected:
    explicit Tool(int kind) : kind(kind) {}
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    // Takes over the object being placed, deleting the one held before.
    void SetPlacedObject(DrawObj* obj);
    // Deletes the placed object, when there is one, and forgets it.
    void DeletePlacedObject();
    // Opens the gesture's draw bracket on the port; false, holding no bracket, when there
    // is no port or it cannot draw.
    bool OpenGestureDrawing(model::DrawPort* port);
    // Whether the tool's port is inside a draw bracket; false without a port.
    bool IsPortDrawing() const;
    // Erases the object from the tool's port inside a draw bracket of its own; nothing
    // without a port or when the port cannot draw.
    void EraseInOwnBracket(DrawObj* obj) const;
    // Frees the mouse and the pointer a press captured and confined to the active view.
    static void ReleaseView();

    int kind;
    int state = 0;
    bool redrawing = false;
    // Kept by tools that track a press they accepted; the base never reads it.
    bool pressed = false;
    CString prompt;
    CString statusText;
    DrawObj* placedObject = nullptr;
    TextDialog* attachedDialog = nullptr;
    // The drawing of a gesture (a drag, a band, a drop, a line being placed), open from its
    // start to its end on the port it started on.
    std::optional<model::DrawingBracket> gestureDrawing;
};

// The stand-in current tool while tools are switched: kind 51, the base behaviour.
class NullTool : public Tool {
public:
    NullTool() : Tool(kNullTool) {}
};

// The base of tools that place one object with the mouse through the object's
// placement operations (BeginPlace, TrackPlace, EndPlace). The concrete tool opens a
// draw bracket on the tool's port before it hands a press here and closes it after the
// release; these operations act only while the port is inside a bracket.
class PlaceTool : public Tool {
public:
    // Deletes the held object.
    ~PlaceTool() override;

    // Does nothing at all: the placing tools cancel in their own operations.
    void Cancel() override {}
    // With the button down, a tracked move and an object held: its TrackPlace.
    bool OnMouseMove(const GenPoint& world, bool buttonDown, bool track) override;
    // Inside: captures the mouse to the active view, confines the pointer to it and
    // begins placing the held object.
    bool OnLButtonDown(const GenPoint& world, bool inside) override;
    // Releases capture and confinement and ends placing the held object.
    bool OnLButtonUp(const GenPoint& world, bool inside) override;
    // Releases capture and confinement, ends placing the held object, then deletes it.
    bool OnRButtonUp(const GenPoint& world, bool inside) override;
    // Erases the held object for a repaint, and draws it again after.
    void BeginRedraw() override;
    void EndRedraw() override;

protected:
    explicit PlaceTool(int kind) : Tool(kind) {}
};
