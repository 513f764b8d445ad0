#pragma once

#include "cmn/framework/ADialog.h"

#include <string>
#include <vector>

class AttrMgr;

// Picks rows of a caller's list (nets, net classes, class pairs ...) by their attributes.
// The caller adds one named attribute list per row; the user marks the attribute names a
// row must have and may require one value of each (ChangeValueDlg). On OK the names of
// the matching rows go to the caller's result, and the caller's flag says whether they
// replace its current selection. Neither dialog changes the design.
class SelectByAttrDlg : public ADialog {
public:
    static constexpr unsigned kTemplate = 260;
    static constexpr int kEntryList = 1127;
    static constexpr int kReplaceCheck = 1445;
    static constexpr int kChangeValue = 1198;
    static constexpr int kDeselectAll = 1199;
    static constexpr int kSelectAll = 1200;
    // The value that only asks for the attribute to be present.
    static constexpr int kAnyValueText = 8023;
    // Values are shown cut to this many characters.
    static constexpr int kShownValueLength = 40;

    // An attribute name a row must have, and the value it must have.
    struct Entry {
        std::string name;
        std::string value;
    };
    // One row of the caller's list: its name and its attributes (the caller's).
    struct Source {
        std::string name;
        AttrMgr* attributes = nullptr;
    };

    // `result` must be empty; it receives the matching rows' names.
    SelectByAttrDlg(std::vector<std::string>* result, bool* replaceSelection, platform::WindowHandle parent);

    // A null list or one without attributes is left out (and answers true): such a row
    // can never match.
    bool AddAttributeSource(const char* objectName, AttrMgr* attributes);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

    const std::vector<Entry>& GetEntries() const { return entries; }

    // The line shown for an entry: "name=" and the value cut to 40 characters; a
    // carriage return cuts the line and "..." stands for the rest, as it does for a
    // longer value. An empty name shows the value alone.
    static std::string DisplayLine(const std::string& name, const std::string& value);
    // Whether a row has every entry's attribute with the required value (the any-value
    // text, in any case, asks for presence only; other values compare exactly).
    static bool Matches(const Source& source, const std::vector<Entry>& entries, const std::string& anyValue);
    // The any-value text.
    static std::string AnyValueText();

private:
    void BuildEntries();
    void FillList();
    void Search();
    void Release();

    std::vector<Entry> entries;
    std::vector<Source> sources;
    std::vector<std::string>* result;
    bool* replaceSelection;
};

// Chooses the value an attribute entry requires, among the any-value text and every
// value the rows hold for the entry's name.
class ChangeValueDlg : public ADialog {
public:
    static constexpr unsigned kTemplate = 207;
    static constexpr int kNameStatic = 1290;
    static constexpr int kValueList = 1101;

    ChangeValueDlg(const std::vector<SelectByAttrDlg::Source>* sources, SelectByAttrDlg::Entry* entry,
                   platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

    const std::vector<std::string>& GetValues() const { return values; }

private:
    std::vector<std::string> values;
    const std::vector<SelectByAttrDlg::Source>* sources;
    SelectByAttrDlg::Entry* entry;
};
