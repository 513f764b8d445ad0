#pragma once

#include "cmn/docs/TextDialog.h"
#include "cmn/model/objects/ActiveContext.h"

#include <memory>
#include <vector>

class SelectTool;

namespace docs {

// Edits the string, style, position, justification, mirror state and rotation of one or
// more free texts. Live (modeless, attached to the select tool): every change is applied
// at once to working copies of the selected texts, which are drawn in their place, and
// refused for all of them when one copy would leave the workspace; OK hands the edited
// pattern to the select tool, Cancel leaves the texts alone. Defaults (modal, no tool):
// it edits the environment's default text; position, mirror, rotation and the style
// button are disabled.
class ModifyTextDlg : public TextDialog {
public:
    static constexpr int kOkCaption = 55766;
    static constexpr int kCancelCaption = 55767;
    static constexpr int kLeavesWorkspace = 55754;

    // `pattern` holds the texts' common values, or the differing marks.
    ModifyTextDlg(VaskoText* pattern, bool live, Tool* owner, platform::WindowHandle parent);
    ~ModifyTextDlg() override;

    // Takes over the texts (copies of the selected texts, as they were); a working copy
    // and a backup copy of each are made.
    void SetTexts(std::vector<VaskoText*> handed);
    // The dialog deletes the pattern (the live use, where the property editing hands
    // it over).
    void TakeOwnershipOfPattern(VaskoText* pattern) { ownedPattern.reset(pattern); }

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
    bool SetText(VaskoText*) override { return true; }
    void DrawWorkingTexts() override;
    bool EraseText(DrawObj* obj) override;
    bool DrawText(DrawObj* obj) override;

    int GetRotation() const { return rotation; }
    bool IsReadOnly() const { return readOnly; }
    const VaskoText& GetReference() const { return reference; }
    const std::vector<std::unique_ptr<VaskoText>>& GetWorkingCopies() const { return copies; }

    // Takes the dialog as the reference and writes the reference back into the controls.
    void TakeControls();
    void ShowReference();

private:
    enum class Source { kTextBox, kOther, kStyleButton };

    SelectTool* OwnerSelectTool() const;
    void ApplyControlSet(bool expanded);
    // Applies the changed controls to every working copy; a copy that would leave the
    // workspace takes the change back for all of them.
    void ApplyChange(Source source);
    void EraseWorkingTexts();
    void Confirm();
    void CancelDialog();
    void RememberPosition();
    void SaveLayouts();
    // The coordinate a position field gives; `shown` while the field still shows it.
    int ReadShownCoordinate(int id, int shown);

    std::unique_ptr<VaskoText> ownedPattern;
    std::vector<std::unique_ptr<VaskoText>> texts;
    std::vector<std::unique_ptr<VaskoText>> copies;
    std::vector<std::unique_ptr<VaskoText>> backup;
    VaskoText reference;
    int rotation = -1;
    bool readOnly = false;
};

// The text objects' property editing as the application installs it: the live dialog
// kept by the select tool, and the modal dialog of the default text settings.
class ModifyTextEditing : public model::TextEditing {
public:
    std::vector<DrawObj*> GetSelection(SelectTool* tool) override;
    bool RaiseTextDialog(SelectTool* tool) override;
    void ShowTextDialog(VaskoText* pattern, std::vector<VaskoText*> copies, SelectTool* tool) override;
    int RunTextDialog(VaskoText* pattern) override;

    // Installs one process-wide instance as the active context's text editing.
    static void Install();
};

}  // namespace docs
