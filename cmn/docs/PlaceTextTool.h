#pragma once

#include "cmn/framework/AMainFrame.h"
#include "cmn/model/objects/VaskoText.h"
#include "cmn/tools/Tool.h"
#include "platform/CString.h"

#include <string>
#include <vector>

class Attr;

namespace docs {

class PlaceTextDlg;

// The tool that puts new texts into the design: free texts (kind 13), attributes (14)
// and fields (15). A free text is typed in the modeless place-text dialog while the tool
// shows it as an XOR preview (the template) that the user drags to its place; an
// attribute gets the modal attribute dialog; a field arrives built (SetPlacedField).
//
// States: 0 idle; 1 dragging with the button held; 8 an object is ready and the next
// click picks it up; 9 the button went down in idle; 16 the dialog is open and the tool
// waits for a click in the view; 17 the dialog has the keyboard focus.
class PlaceTextTool : public PlaceTool, public framework::TextToolDialog {
public:
    enum State {
        kIdle = 0,
        kDragging = 1,
        kObjectReady = 8,
        kButtonDown = 9,
        kDialogOpen = 16,
        kDialogFocused = 17,
    };
    static constexpr int kFreeText = 13;
    static constexpr int kAttribute = 14;
    static constexpr int kField = 15;
    // Keys.
    static constexpr int kEscape = 27;
    static constexpr int kFlipKey = 'F';
    static constexpr int kRotateKey = 'R';

    PlaceTextTool();
    // objectKind must be 13, 14 or 15 (reported otherwise).
    explicit PlaceTextTool(int objectKind);
    ~PlaceTextTool() override;

    int GetObjectKind() const { return objectKind; }

    // Active while a dialog is attached.
    bool IsActive() const override;
    void Cancel() override;
    bool OnMouseMove(const GenPoint& point, bool buttonHeld, bool track) override;
    bool OnLButtonDown(const GenPoint& point, bool accept) override;
    bool OnLButtonUp(const GenPoint& point, bool accept) override;
    bool OnRButtonUp(const GenPoint& point, bool inside) override;
    bool OnKeyDown(const KeyEvent& event) override;
    void Deactivate() override;
    bool Activate() override;

    // The dialog holds a text.
    bool HasDialogText() override;
    // Places the dialog's text where its preview stands.
    void PlaceAtDialogPoint() override;

    // The template (the XOR preview).
    bool ShowTemplate(bool withPosition);
    bool HideTemplate();
    bool IsTemplateShown() const { return templateShown; }
    VaskoText& GetTemplate() { return templ; }
    void GetTemplateText(CString* out) const;
    void GetTemplateBox(GenRect* out) const;
    bool GetTemplateSnapPoint(GenPoint* out);
    void GetTemplateLocation(GenPoint* out) const;
    int GetTemplateStyleId() const { return templ.styleId; }
    void SetTemplateStyleId(int id);
    int GetTemplateJustification() const { return templ.justification; }
    void SetTemplateJustification(int justification, bool keepPlace);
    // -1 while indeterminate, else 0 or 1.
    int GetTemplateMirror() const;
    void FlipTemplate();
    int GetTemplateRotation() const { return templ.rotation; }
    void SetTemplateRotation(int rotation) { templ.rotation = rotation; }
    void SetTemplateLayerId(short id);
    void SetTemplatePlacement(const GenPoint& point, int rotation, int justification, std::int8_t mirror);
    void DeletePlacedText();

    // The attached place-text dialog, or null.
    PlaceTextDlg* GetDialog() const;
    // Hands the tool the field a field placement places (taken over).
    void SetPlacedField(DrawObj* field);
    const GenPoint& GetAnchor() const { return anchor; }
    bool IsDialogDrag() const { return dialogDrag; }

    // The argument pieces of a macro's text: cut at line breaks and into pieces of at
    // most 123 characters; each with the id of its argument name (7130 for the first
    // piece and a piece that continues a line, 7131 after a line break).
    struct MacroPiece {
        int nameId;
        std::string text;
        bool operator==(const MacroPiece&) const = default;
    };
    static std::vector<MacroPiece> SplitMacroText(const char* text);

private:
    void LoadTemplateFromDialog(bool withPosition);
    void LoadTemplateDefaults();
    bool BeginTextDrag(VaskoText* text, const GenPoint& point, bool accept);
    bool TrackTextDrag(VaskoText* text, const GenPoint& point, bool buttonHeld, bool track);
    bool EndTextDrag(VaskoText* text, const GenPoint& point, bool accept);
    bool StartDialogDrag(const GenPoint& point, bool accept);
    bool EditNewObject();
    bool AddToDesign(DrawObj* obj);
    void RecordMacro(DrawObj* obj);
    // The prompt of the kind: the idle one, the one after creation and while dragging.
    int IdlePrompt() const;
    int ReadyPrompt() const;
    int DragPrompt() const;
    // The object's box inside the workspace (borders included).
    static bool InsideWorkspace(const GenRect& box);
    // Ends the drawing of a drag that OpenGestureDrawing began on the tool's port.
    void EndPortDrawing();

    int objectKind;
    GenPoint anchor;
    bool dialogDrag = false;
    GenPoint dragStart;
    GenPoint lastTrack;
    VaskoText templ;
    bool templateShown = false;
};

}  // namespace docs
