#pragma once

#include "cmn/framework/ADialog.h"

#include <memory>
#include <string>

class StyleMgr;
class TextStyle;

// The style dialog (template 265): one text style's stroke font, its TrueType font and
// which of the two its texts use. It edits a work copy; the style itself changes only
// when OK applies the copy (result 1; Cancel gives 0). Read-only, it only shows.
class TextStyleDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 265;

    // `style` must be a text style (reported otherwise).
    TextStyleDlg(TextStyle* style, platform::WindowHandle parent);
    ~TextStyleDlg() override;

    void SetReadOnly(bool on) { readOnly = on; }

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    void FillStrokeSection();
    void FillTrueTypeSection();
    void EnableControls();
    void AllowTrueType(bool allow);
    void ChooseTrueTypeFont();
    void Confirm();
    bool TakeStrokeSection();
    bool TakeTrueTypeSection();
    // Reads a length edit: false (message shown, focus on the edit) when it is not a
    // length or lies outside 1 mil ... 1 inch.
    bool ReadLength(int editId, int rangeMessage, int* value);

    TextStyle* style;
    std::unique_ptr<TextStyle> copy;
    bool readOnly = false;
};

// The rename dialog (template 257): a new name for one style of the manager. Result 1
// when the style took the new name, which is then in the caller's buffer; 0 after Cancel.
class RenameStyleDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 257;

    // `name` holds the old name (at most 21 characters, naming a style of the manager)
    // and receives the new one; `nameSize` is its size. Each is reported otherwise.
    RenameStyleDlg(StyleMgr* styles, char* name, int nameSize, platform::WindowHandle parent);

    // With it set a name that another style has (in another letter case) is left to the
    // manager to refuse.
    void SetAllowExisting(bool allow) { allowExisting = allow; }

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    void Confirm();
    bool Rename(const std::string& newName);

    StyleMgr* styles;
    char* name;
    int nameSize;
    char oldName[22] = {};
    bool allowExisting = false;
};

// The merge dialog (template 366): the objects of the styles chosen on the left take the
// style current on the right. Each merge happens at once and cannot be undone; the
// dialog stays open until closed (result 1).
class MergeStylesDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 366;
    static constexpr int kTextStyles = 0;

    // `styleKind`: 0 text styles; 1 and 2 the other style kinds.
    MergeStylesDlg(StyleMgr* styles, int styleKind, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    void FillTextStyles();
    void FillOtherStyles();
    void AddToBoth(const std::string& entry);
    void InsertInBoth(int index, const std::string& entry);
    void Merge();

    StyleMgr* styles;
    int styleKind;
};
