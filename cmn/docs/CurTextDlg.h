#pragma once

#include "cmn/tools/TextDlg.h"

#include <string>
#include <vector>

class StyleMgr;
class TextStyle;

// Fills list 1108 of a text dialog with the design's text styles, sorted, "* " before
// the current one and "  " before the others, the design's default styles first, and
// selects the current one (else the first entry).
void FillTextStyleList(ADialog* dialog, const char* currentName);

// The current-text-style dialog (template 214): lists the design's text styles, makes
// the selected one current on OK (result 1; Cancel gives 2), and adds, deletes, edits,
// renames and purges styles, or switches them between their stroke and TrueType fonts.
//
// Delete and Purge stay disabled while the select tool holds a free text, and while the
// design's current tool is a text tool (as far as the attribute dialog's editing state
// tells it).
class CurTextDlg : public TextDlg {
public:
    static constexpr unsigned kTemplateId = 214;
    static constexpr int kStyleList = 1108;

    explicit CurTextDlg(platform::WindowHandle parent);

    // The name of the style the dialog shows as current.
    const char* GetCurrentName() const { return currentName; }

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

    // Runs the dialog modally without parent: true when it ended with OK.
    static bool RunWithoutParent();
    // Lets the attribute dialog's style button run this dialog (RunWithoutParent); the
    // application calls it once at start-up.
    static void InstallForAttrDialog();

private:
    StyleMgr* Styles() const;
    std::vector<std::string> SelectedNames();
    TextStyle* SelectedStyle();
    void Refresh();
    void UpdateButtons();
    bool TextEditingBlocksDelete() const;
    void Confirm();
    void AddStyle();
    void DeleteStyle();
    void EditStyle();
    void RenameStyle();
    void SetTrueTypeUse(bool use);
    void Purge();

    char currentName[21] = {};
};

// The small dialog of the current-text-style dialog (template 200) that adds a text
// style as a copy of the one chosen in its list, then opens the new style's dialog.
// Result 1 when the style was added, 2 after Cancel.
class AddTextDlg : public TextDlg {
public:
    static constexpr unsigned kTemplateId = 200;

    explicit AddTextDlg(CurTextDlg* parent);

    // The name of the model style once a style was added.
    const char* GetModelName() const { return currentName; }

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    void Confirm();

    CurTextDlg* parent;
    char currentName[21] = {};
};
