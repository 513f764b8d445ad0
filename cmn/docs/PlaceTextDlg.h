#pragma once

#include "cmn/docs/TextDialog.h"

namespace docs {

// The place-text tool's modeless dialog: the user types a new free text and sets its
// style, justification, mirror and rotation while the text is previewed in the view.
// Never live. Its layouts are read from the INI file on creation and written back when
// it closes.
class PlaceTextDlg : public TextDialog {
public:
    static constexpr int kPlaceCaption = 55760;

    PlaceTextDlg(VaskoText* text, bool live, bool showsNewText, Tool* owner, platform::WindowHandle parent);
    // Detaches the owner and sets the cursor's engaged state.
    ~PlaceTextDlg() override;

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
    // The dialog edits that text from now on and starts again.
    bool SetText(VaskoText* text) override;
    // Minimising switches to the text-only view, maximising back to the full view.
    bool HandleSysCommand(unsigned command) override;

    // Writes the dialog's string, style, the working text's position and rotation, the
    // mirror state and the justification into the text being placed and puts the tool
    // into state 8. False when there is nothing to place, or the dialog's view is not
    // the active view.
    bool CommitPlacement();
    // Flips the mirror box (toggle) or takes an indeterminate one as unchecked, and the
    // preview with it when it still fits the workspace (else a beep, the box put back).
    void ToggleMirror(bool toggle);
    // Turns the preview by a quarter turn or by the configured step.
    void RotateStep(bool quarterTurn);
    // Switches to the text-only view (minimize) and back (maximize).
    void ShowTextOnly();
    void ShowFullView();
    // Remembers the position, closes, and writes the layouts.
    void CloseAndSave();
    // The window rectangle becomes the layout in use; the others take its edges.
    void RememberPosition();

    void SetEngageOnClose(bool engage) { engageOnClose = engage; }
    bool ShowsNewText() const { return showsNewText; }

private:
    // The control sets: expanded, compact and text-only.
    void ApplyControlSet();
    void ApplyLayout();
    void OnTextChanged();
    void OnJustification(int radioId);
    void OnStyleSelected();
    void OnStyleButton();
    // The style id tried like a justification; false (nothing changed) when it does not fit.
    bool TryStyle(int styleId);
    bool LayoutsConsistent() const;

    bool showsNewText;
    bool engageOnClose = true;
    bool initialised = false;
};

}  // namespace docs
