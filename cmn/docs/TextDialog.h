#pragma once

#include "cmn/framework/ADialog.h"
#include "cmn/framework/WinMessages.h"
#include "cmn/model/objects/VaskoText.h"
#include "cmn/tools/TextDialog.h"

#include <memory>
#include <string>

class AView;
class DragRect;
class IniFile;
class Tool;
namespace model {
class DrawPort;
}

namespace docs {

class PlaceTextTool;

// What every text tool and text dialog shares, process-wide: the rotation of the last
// placed text (tenths of a degree) and the last justification chosen (-1 none).
struct TextEntryState {
    int lastRotation = 0;
    int lastJustification = 0;
};
TextEntryState& SharedTextEntry();

// The sizes and places of the text dialogs, shared by all of them: the whole (expanded)
// dialog, the compact one cut above control 1902 and the text-only one cut below the
// text box, in screen pixels; whether they must first be moved to the main window's
// bottom-right corner; and the expanded and view states of the two dialogs.
struct TextDialogLayouts {
    win::RECT expanded;
    win::RECT compact;
    win::RECT textOnly;
    bool anchorPending = true;
    bool modifyExpanded = false;
    bool placeExpanded = false;
    bool fullView = true;

    // Reads the values the INI file's current section holds; values that are not
    // numbers are ignored. Flags read true when they equal the "on" text in any case.
    void Read(const IniFile& ini);
    void Write(IniFile& ini) const;
};
TextDialogLayouts& SharedTextLayouts();

// The base of the two text-entry dialogs (template 344): the place-text dialog, which
// works with the place-text tool, and the modify-text dialog, which works with the select
// tool (or runs modally for the default text settings). It keeps a working text that
// mirrors the controls and draws it in its view as a live preview; it routes the tools'
// clicks between the view and the dialog; and it keeps the shared layouts.
//
// It is also the tools' view of an attached dialog: Close, refreshes by the tool, the
// covering test, and the select tool taking and letting go of its selected texts.
class TextDialog : public ADialog, public ::TextDialog {
public:
    static constexpr unsigned kTemplateId = 344;

    // Controls of template 344.
    enum Control {
        kMoreLess = 1900,
        kTextBox = 1901,
        kCompactEdge = 1902,
        kFirstJustification = 1903,
        kLastJustification = 1911,
        kExpandedGroup = 1912,
        kStyleCombo = 1913,
        kStyleButton = 1914,
        kExpandedEdge = 1915,
        kPositionX = 1918,
        kPositionY = 1919,
        kMirror = 1920,
        kRotate = 1921,
        kRotation = 1922,
    };
    static constexpr int kTextLimit = 2000;
    // The text box's height in the text-only view and in the full view, in dialog units.
    static constexpr int kTextOnlyBoxUnits = 12;
    static constexpr int kFullViewBoxUnits = 55;
    static constexpr int kMoreCaption = 55765;
    static constexpr int kLessCaption = 55764;
    static constexpr int kRotateCaption = 55762;

    // `text` is the text being placed or the pattern being edited (not owned); `live`
    // applies changes at once to a selection; `owner` is the tool the dialog is attached
    // to (null for a modal use). The view is the active view.
    TextDialog(VaskoText* text, bool live, Tool* owner, platform::WindowHandle parent);
    // Detaches the owner.
    ~TextDialog() override;

    // The radio button of a justification (0 for -1, which checks none; 1905 for a code
    // that is not a justification), and the justification of the first checked radio
    // in reading order (-1 when none is checked).
    static int JustificationRadio(int justification);
    int ReadJustification();

    // The dialog's own operations, in their order.
    // Erases the preview, then empties the working string.
    virtual void ClearPreview(bool keepTemplate);
    virtual bool SetText(VaskoText* text) = 0;
    // Hides the window, clears the preview, empties the text box and destroys the
    // window (the owner must be set).
    void Close(bool keepTemplate) override;
    virtual void DrawWorkingTexts() {}
    virtual bool EraseText(DrawObj* obj);
    virtual bool DrawText(DrawObj* obj);

    // The tools' protocol.
    void HandleViewClick(const GenPoint* point) override;
    bool CoversPoint(const GenPoint& point) override;
    void Refresh() override { DrawWorkingTexts(); }
    void TakeText(DrawObj* text) override { EraseText(text); }
    void ReleaseText(DrawObj* text) override { DrawText(text); }

    // Preview.
    bool ErasePreview(bool keepTemplate);
    bool UpdatePreview(bool showTemplate);
    bool Refresh(bool showTemplate);
    bool RedrawTemplate();
    bool RedrawPreview(bool showTemplate);
    void ShowTextFrame();

    // Click routing: the dialog's window lies over the point (borders excluded); the
    // point lies strictly inside the active text's box; the active text (the tool's
    // template while the place dialog shows it with no string of its own, else the
    // working text) and its snap point.
    bool CoversPoint(const GenPoint* point);
    bool HitsActiveText(const GenPoint* point);
    VaskoText* GetActiveText();
    bool GetActiveSnapPoint(GenPoint* out);
    void SetPosition(const GenPoint& point) { position = point; }
    const GenPoint& GetPosition() const { return position; }
    // Shows the point in the position fields (-1 empties a field).
    void ShowPosition(const GenPoint* point);

    // The text, as the controls say, lies within the workspace at the placement given.
    bool FitsWorkspace(const VaskoText::Placement& placement, int styleId);
    bool FitsWorkspaceAtPosition(short styleId, int justification, int rotation);

    // The working text, for the tool.
    GenPoint GetWorkingLocation() const { return working.position; }
    int GetWorkingStyleId() const { return working.styleId; }
    int GetWorkingJustification() const { return working.justification; }
    // -1 while indeterminate, else 0 or 1.
    int GetWorkingMirror() const;
    int GetWorkingRotation() const { return working.rotation; }
    int GetWorkingLayerId() const { return working.layerId; }
    VaskoText& GetWorkingText() { return working; }
    VaskoText* GetEditedText() const { return text; }
    Tool* GetOwner() const { return owner; }
    // The port the preview draws in: that of the view the owner tool works in; null
    // without an owner.
    model::DrawPort* PreviewPort() const;
    void ForgetOwner() { owner = nullptr; }
    AView* GetView() const { return view; }
    bool IsLive() const { return live; }

    void CheckJustificationRadio(int justification);
    bool IsTextBoxEmpty();
    void SetMoreLessCaption(bool expanded);

    void ComputeLayouts();
    void AnchorLayouts();

    // The owner tool's placed text is deleted.
    void DeleteOwnerObject();

    bool HandleNcActivate(bool active) override;

protected:
    // The place-text tool this dialog is attached to, or null.
    PlaceTextTool* PlaceTool() const;
    // The design's workspace extent, or null (reported).
    static const GenRect* Workspace();
    // The rotate button's caption: string 55762 with the configured step in degrees.
    void SetRotateCaption();
    // The rotation display: the angle in degrees, empty for -1.
    void ShowRotation(int rotation);
    // Puts the dialog on the rectangle.
    void TakeRect(const win::RECT& rect);
    // The height in pixels of so many vertical dialog units.
    int DialogUnitsHigh(int units);
    // Gives the text box that height when it is taller (shrink) or shorter (grow).
    void FitTextBoxHeight(int units, bool grow);
    // Fills the style combo with the names of the design's text styles.
    void FillStyleCombo();
    // The id of the style named in the combo, -1 when none is selected or found.
    int SelectedStyleId();
    // Selects the style of the id in the combo; false (no selection) when it names none.
    bool SelectStyle(int styleId);
    // Reads a position field: -1 when empty or not a length.
    int ReadCoordinate(int id);

    VaskoText* text;
    VaskoText working;
    Tool* owner;
    AView* view;
    bool live;
    GenPoint position;
    std::unique_ptr<DragRect> frame;
};

// Fits the text's box within the workspace, borders included.
bool BoxInside(const GenRect& box, const GenRect& workspace);

}  // namespace docs
