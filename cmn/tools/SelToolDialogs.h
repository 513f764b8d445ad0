#pragma once

#include "cmn/framework/ADialog.h"

#include <string>
#include <vector>

// The small modal dialogs of the view and the select tool: jump to coordinates, the
// array of copies, the alignment of the selection and the choice of names from a list.
// Lengths are typed and shown in the configuration's display unit.

// Moves the view and the cursor to typed coordinates (relative to the grid origin while
// the alternate grid is in use). Ends with 0 whatever happens.
class JumpLocationDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 226;
    static constexpr int kX = 1046;
    static constexpr int kY = 1047;
    static constexpr int kMessageBadCoordinate = 5026;
    static constexpr int kMessageOutside = 5027;
    static constexpr int kMacroJump = 7070;
    static constexpr int kMacroTo = 7072;

    explicit JumpLocationDlg(platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    void Jump();
};

// Asks for the columns, rows and steps of an array of copies of the selection. The values
// confirmed last are offered again for the rest of the program run; a step text the user
// did not edit is taken from the grid again.
class DuplicateDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 218;
    static constexpr int kXStep = 1036;
    static constexpr int kColumns = 1037;
    static constexpr int kYStep = 1038;
    static constexpr int kRows = 1039;
    static constexpr int kMessageNotANumber = 5025;
    static constexpr int kMessageDoesNotFit = 5028;
    static constexpr int kMessageCountRange = 5029;
    static constexpr int kMaxCount = 500;

    DuplicateDlg(int* columns, int* rows, int* dx, int* dy, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

    // Forgets the remembered values (a new program run).
    static void ForgetRemembered();

private:
    bool ReadCount(int id, int* value);
    bool ReadStep(int id, int* value);
    void Confirm();

    int* columns;
    int* rows;
    int* dx;
    int* dy;
};

// Asks how the selection is to be aligned: along x or y on the reference marker,
// optionally at an equal gap, or each object snapped to the grid.
class AlignDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 201;
    static constexpr int kByX = 1276;
    static constexpr int kByY = 1277;
    static constexpr int kSnap = 1278;
    static constexpr int kEqualGap = 1446;
    static constexpr int kGap = 1079;
    static constexpr int kGapCaption = 1398;
    static constexpr int kMessageGapRange = 5359;

    AlignDlg(bool* byX, bool* byY, bool* equalGap, int* gapLength, bool* snap);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    void EnableGap(bool enable);
    void Confirm();

    bool* byX;
    bool* byY;
    bool* equalGap;
    int* gapLength;
    bool* snap;
};

namespace tools {

// What the string-selection dialog's pattern chooses among the items.
struct PatternChoice {
    // The indices of the items the pattern selects, in item order.
    std::vector<int> matches;
    // The pattern names one item exactly: the dialog closes with that item.
    bool closes = false;
};

// The items a pattern selects: "*" alone every item; a trailing "*" the items that begin
// with the text before it; "?" any one character; otherwise the items equal to it. The
// pattern is upper-cased, the items are compared as they are.
PatternChoice MatchPattern(const std::vector<std::string>& items, std::string pattern);

}  // namespace tools

// Lets the user pick names from a sorted list by clicking or by a pattern.
class SelectStringsDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 337;
    static constexpr int kList = 1954;
    static constexpr int kPattern = 1956;
    static constexpr int kSelectAll = 1958;
    static constexpr int kSelectNone = 1961;
    static constexpr int kMessageNoMatch = 55284;
    static constexpr int kPatternLimit = 29;

    explicit SelectStringsDlg(platform::WindowHandle parent);

    void SetItems(const std::vector<std::string>& list) { items = list; }
    void SetSelection(const std::vector<std::string>& list) { chosen = list; }
    void GetSelection(std::vector<std::string>* out) const;

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    // OK: the selected items, or the items the pattern names; false keeps the dialog open.
    bool Collect();
    std::vector<std::string> ListTexts();

    std::vector<std::string> items;
    std::vector<std::string> chosen;
};
