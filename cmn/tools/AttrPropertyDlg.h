#pragma once

#include "cmn/framework/ADialog.h"

#include <string>

class Attr;

// The modal dialog (template 204) in which one attribute is added (mode 0) or modified
// (mode 1): its name and value and, for a text placed in the drawing, its position, text
// style, justification, rotation, mirroring, right reading and visibility. It edits the
// attribute it is given in place when OK succeeds (result 1; Cancel gives 0) and records
// nothing else: callers take care of undo steps and events.
//
// For a pattern over several attributes a check box shows a differing state as
// indeterminate, and a number of -1 (coordinate, rotation, justification) as an empty
// field; what is not edited stays as it is.
class AttrPropertyDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 204;
    static constexpr int kModeAdd = 0;
    static constexpr int kModeModify = 1;

    // What the dialog asks of the select tool and of the design's current tool, to keep
    // the three primary attributes' values read-only while either holds them; installed
    // by the application. Without it the values stay editable.
    class EditingState {
    public:
        virtual ~EditingState() = default;
        // The select tool's selection holds parts owned by other objects.
        virtual bool SelectionHasOwnedParts() = 0;
        // The kind of the design's current tool.
        virtual int CurrentToolKind() = 0;
    };
    static EditingState* SetEditingState(EditingState* state);
    // The installed state, or null.
    static EditingState* GetEditingState();

    // Runs the current-text-style dialog modally without parent: true when it ended with
    // OK. The style button needs it; the documentation layer, which has the dialog,
    // installs it. Answers the runner it replaces.
    using StyleDialogRunner = bool (*)();
    static StyleDialogRunner SetStyleDialogRunner(StyleDialogRunner runner);

    // `attr` must not be null (a failed check).
    AttrPropertyDlg(Attr* attr, bool showGraphics, int objectKind, int mode, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    void FillNameList(int kind);
    void FillStyles();
    void SelectAttrStyle();
    void RunStyleDialog();
    void EnableControls();
    bool Apply();
    bool ApplyPlacement();
    void ShowInitialValues();
    std::string UserDefinedText() const;

    Attr* attr;
    bool showGraphics;
    int objectKind;
    int mode;
};
