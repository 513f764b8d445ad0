/*
 * The code runs five modal dialogs: each fills its controls in OnInit, routes button and control
 * events through OnControl, and does its checking in one method behind the OK button. Bad input
 * brings a message, returns the focus to the field and leaves the dialog open. Results leave
 * through pointers given to the constructor, through a getter, or, for the jump, as a direct move
 * of view and cursor. The duplicate dialog also keeps its last confirmed values in a static that
 * outlives it. Pattern matching on plain strings is a free function, apart from any control.
 */
#include "cmn/tools/SelToolDialogs.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/Units.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/framework/Macro.h"
#include "cmn/framework/ViewMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/tools/SelTool.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The fields accept at most 10 typed characters, while the buffers hold 16 and a terminator, so a
// full field is read without being cut.
constexpr int kCoordinateLimit = 10;
constexpr int kCoordinateText = 16;
constexpr int kFieldLimit = 20;
constexpr int kTextSize = 128;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// Parsing and formatting both ask here, so a typed length and a shown one use the same unit;
// without a configuration the unit is 0.
int DisplayUnit()
{
    const ConfigMgr* config = GetConfigMgr();
    return config ? config->displayUnit : 0;
}

// Null when no design is active, so callers test the result before they read the workspace.
LayerMgr* Layers()
{
    DesignContext* design = DesignContext::GetActive();
    return design ? design->GetLayerMgr() : nullptr;
}

// The design hands out its grid under a more general type; the cast gives null when there is no
// design or its grid is not a GridMngr.
GridMngr* Grids()
{
    DesignContext* design = DesignContext::GetActive();
    return design ? dynamic_cast<GridMngr*>(design->GetGridLinks()) : nullptr;
}

// The resize keeps as many characters from the start of the buffer as the trimmed string has, so
// it relies on GenStrTrim leaving its result at the start of that buffer.
std::string Trimmed(std::string text)
{
    text.resize(std::strlen(GenStrTrim(text.data())));
    return text;
}

// The remembered values of the duplicate dialog, for the rest of the program run.
struct DuplicateMemory {
    // Zero counts and empty texts mean that nothing is remembered; OnInit then falls back to its
    // own defaults.
    int columns = 0;
    int rows = 0;
    std::string xStep;
    std::string yStep;
};

// The static is built on the first call and shared by every DuplicateDlg, so a change through this
// reference is seen by the next dialog.
DuplicateMemory& Remembered()
{
    static DuplicateMemory memory;
    return memory;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Jump.

JumpLocationDlg::JumpLocationDlg(platform::WindowHandle parent) : ADialog(kTemplateId, parent) {}

// False goes with setting the focus here, as in the Win32 convention for dialog initialisation;
// true would leave the focus to the system.
bool JumpLocationDlg::OnInit()
{
    EditLimitText(kX, kCoordinateLimit);
    EditLimitText(kY, kCoordinateLimit);
    SetItemFocus(kX);
    return false;
}

bool JumpLocationDlg::OnControl(int controlId, int, LPARAM)
{
    switch (controlId) {
    case kIdOk:
        Jump();
        return true;
    case kIdCancel:
        EndDialog(0);
        return true;
    default:
        return false;
    }
}

// All checks come before any effect: a refused coordinate returns with the dialog open, nothing
// recorded and the view unmoved. Only an accepted target is written to the macro, closes the
// dialog and moves view and cursor.
void JumpLocationDlg::Jump()
{
    AView* view = AView::GetActive();
    ViewMgr* views = ViewMgr::Get();
    GEN_CHECK(view != nullptr && view->GetPort() != nullptr);
    GEN_CHECK(views != nullptr);
    char x[kCoordinateText + 1] = "";
    char y[kCoordinateText + 1] = "";
    GetItemText(kX, x, sizeof x);
    GetItemText(kY, y, sizeof y);
    // Both fields are tested for emptiness before either is parsed. The x field comes first, so
    // with both empty the focus lands on x.
    for (const auto& [id, text] : {std::pair<int, const char*>{kX, x}, {kY, y}}) {
        if (*text == '\0') {
            ErrorBox(kButtonsOk, kMessageBadCoordinate, GetHandle());
            SetItemFocus(id);
            return;
        }
    }
    // The offset stays zero while the primary grid is in use; otherwise typed coordinates count
    // from the alternate grid's origin. With origin (100, 50), typing 20 and 30 in base units
    // leads to (120, 80).
    GenPoint offset;
    if (GridMngr* grids = Grids(); grids && !grids->IsPrimaryInUse())
        offset = grids->GetOrigin();
    GenPoint target;
    if (!ParseLength(x, &target.x, DisplayUnit())) {
        ErrorBox(kButtonsOk, kMessageBadCoordinate, GetHandle());
        SetItemFocus(kX);
        return;
    }
    if (!ParseLength(y, &target.y, DisplayUnit())) {
        ErrorBox(kButtonsOk, kMessageBadCoordinate, GetHandle());
        SetItemFocus(kY);
        return;
    }
    // The sum is formed in 64 bits because two valid ints can overflow: 2,000,000,000 +
    // 500,000,000 exceeds the int maximum of 2,147,483,647. The range test below then refuses it,
    // and a sum that passes lies between int bounds, so narrowing it loses nothing.
    const std::int64_t tx = static_cast<std::int64_t>(target.x) + offset.x;
    const std::int64_t ty = static_cast<std::int64_t>(target.y) + offset.y;
    LayerMgr* layers = Layers();
    const GenRect workspace = layers ? layers->GetWorkspaceExtent() : GenRect();
    // The workspace edges count as inside here, unlike in SelectTool::FitsWorkspace, which refuses
    // a box that touches them.
    if (!layers || tx < workspace.x1 || tx > workspace.x2 || ty < workspace.y1 || ty > workspace.y2) {
        ErrorBox(kButtonsOk, kMessageOutside, GetHandle());
        SetItemFocus(kX);
        return;
    }
    target = GenPoint(static_cast<int>(tx), static_cast<int>(ty));

    char keyword[kTextSize];
    // The macro receives the absolute target, grid origin included, so the recorded position does
    // not depend on the grid in use. Once begun, the command is ended even if its argument could
    // not be formatted.
    if (GEN_CHECK(LoadResourceString(kMacroJump, keyword, sizeof keyword)) && MacroBeginCommand(keyword)) {
        char name[kTextSize];
        char xText[kTextSize];
        char yText[kTextSize];
        if (GEN_CHECK(LoadResourceString(kMacroTo, name, sizeof name)) &&
            FormatLength(target.x, xText, sizeof xText, 4, true) && FormatLength(target.y, yText, sizeof yText, 4, true)) {
            // Two texts of at most 127 characters, the comma and the terminator need 256 bytes,
            // which fits the 258 given.
            char value[2 * kTextSize + 2];
            std::snprintf(value, sizeof value, "%s,%s", xText, yText);
            MacroWriteArgument(name, value);
        }
        MacroEndCommand();
    }
    // The view is recentred only when the target lies outside the visible part of the world. The
    // cursor goes last, so that it is placed in the view as it finally stands.
    EndDialog(0);
    if (view && views && !view->Mapping().GetWorldWindow().Contains(target))
        views->CenterAt(target, 2);
    ACursor::JumpCursorTo(&target);
}

// ---------------------------------------------------------------------------------------
// Duplicate.

DuplicateDlg::DuplicateDlg(int* columns, int* rows, int* dx, int* dy, platform::WindowHandle parent)
    : ADialog(kTemplateId, parent), columns(columns), rows(rows), dx(dx), dy(dy)
{
    // The pointers are kept until Confirm writes through them, so the caller's variables must
    // outlive the dialog. On cancel they are left untouched.
    GEN_CHECK(columns != nullptr);
    GEN_CHECK(rows != nullptr);
    GEN_CHECK(dx != nullptr);
    GEN_CHECK(dy != nullptr);
}

void DuplicateDlg::ForgetRemembered()
{
    Remembered() = DuplicateMemory();
}

// Shows the remembered values, or 2 columns, 1 row, an X step taken from the grid and a Y step of
// 0.
bool DuplicateDlg::OnInit()
{
    const DuplicateMemory& memory = Remembered();
    for (int id : {kColumns, kRows, kXStep, kYStep})
        EditLimitText(id, kFieldLimit);
    SetItemText(kColumns, memory.columns > 0 ? std::to_string(memory.columns).c_str() : "2");
    SetItemText(kRows, memory.rows > 0 ? std::to_string(memory.rows).c_str() : "1");
    std::string xStep = memory.xStep;
    if (xStep.empty()) {
        char grid[GridMngr::kGridTextBufferSize] = "";
        if (GridMngr* grids = Grids()) {
            if (grids->IsPrimaryInUse())
                grids->FormatCurrentGrid(grid, sizeof grid);
            else
                grids->FormatAlternateGrid(grid, sizeof grid);
        }
        // Only the text before the first blank is used, so "5 10" would give "5". Without a blank
        // the whole text is taken, and without a grid manager the field stays empty.
        const std::string text = Trimmed(grid);
        xStep = text.substr(0, text.find(' '));
    }
    SetItemText(kXStep, xStep.c_str());
    SetItemText(kYStep, memory.yStep.empty() ? "0" : memory.yStep.c_str());
    // The marks are cleared after the fields are filled, so that in Confirm a set mark means an
    // edit by the user and not this preset.
    for (int id : {kXStep, kYStep})
        SetEditModified(id, false);
    SetItemFocus(kColumns);
    return false;
}

bool DuplicateDlg::OnControl(int controlId, int, LPARAM)
{
    switch (controlId) {
    case kIdOk:
        Confirm();
        return true;
    case kIdCancel:
        EndDialog(0);
        return true;
    default:
        return false;
    }
}

// Writes the value only on success; on failure it has already shown the message and moved the
// focus, so the caller just returns.
bool DuplicateDlg::ReadCount(int id, int* value)
{
    const std::string text = GetItemTextString(id);
    if (text.empty() || !GenStrIsInteger(text.c_str())) {
        ErrorBox(kButtonsOk, kMessageNotANumber, GetHandle());
        SetItemFocus(id);
        return false;
    }
    // The integer test has to come first, because strtol alone would read "12abc" as 12. A number
    // too large for long is clamped by strtol and so still fails the range test, as do 0 and 501.
    const long number = std::strtol(text.c_str(), nullptr, 10);
    if (number < 1 || number > kMaxCount) {
        ErrorBox(kButtonsOk, kMessageCountRange, GetHandle());
        SetItemFocus(id);
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}

// Only the form of the length is checked here; whether the step is usable depends on the counts
// too and is left to ArrayFitsWorkspace in Confirm.
bool DuplicateDlg::ReadStep(int id, int* value)
{
    const std::string text = GetItemTextString(id);
    if (text.empty() || !ParseLength(text.c_str(), value, DisplayUnit())) {
        ErrorBox(kButtonsOk, kMessageNotANumber, GetHandle());
        SetItemFocus(id);
        return false;
    }
    return true;
}

void DuplicateDlg::Confirm()
{
    int c = 0;
    int r = 0;
    int x = 0;
    int y = 0;
    // The chain stops at the first bad field, so the user gets one message at a time. The values
    // stay in locals until all four are accepted, so the caller never sees a partial result.
    if (!ReadCount(kColumns, &c) || !ReadCount(kRows, &r) || !ReadStep(kXStep, &x) || !ReadStep(kYStep, &y))
        return;
    SelectTool* tool = tools::ActiveSelectTool::Get();
    // Having no active select tool is answered like an array that does not fit, since nothing
    // could then check or place it.
    if (!GEN_CHECK(tool != nullptr) || !tool->ArrayFitsWorkspace(c, r, x, y)) {
        ErrorBox(kButtonsOk, kMessageDoesNotFit, GetHandle());
        SetItemFocus(kXStep);
        return;
    }
    if (columns)
        *columns = c;
    if (rows)
        *rows = r;
    if (dx)
        *dx = x;
    if (dy)
        *dy = y;
    DuplicateMemory& memory = Remembered();
    memory.columns = c;
    memory.rows = r;
    // The step is remembered as typed, and only if edited. An unedited one leaves the memory as it
    // was: if that was empty, the next dialog reads the X step from the grid afresh. The fields
    // are read before EndDialog, while the controls still exist.
    if (IsEditModified(kXStep))
        memory.xStep = GetItemTextString(kXStep);
    if (IsEditModified(kYStep))
        memory.yStep = GetItemTextString(kYStep);
    EndDialog(1);
}

// ---------------------------------------------------------------------------------------
// Align.

AlignDlg::AlignDlg(bool* byX, bool* byY, bool* equalGap, int* gapLength, bool* snap)
    : ADialog(kTemplateId, nullptr), byX(byX), byY(byY), equalGap(equalGap), gapLength(gapLength), snap(snap)
{
    // All five variables must stay alive until the dialog ends: Confirm writes every one of them,
    // whether the choice is snapping or aligning.
    GEN_CHECK(byX != nullptr);
    GEN_CHECK(byY != nullptr);
    GEN_CHECK(equalGap != nullptr);
    GEN_CHECK(gapLength != nullptr);
    GEN_CHECK(snap != nullptr);
}

void AlignDlg::EnableGap(bool enable)
{
    EnableItem(kGap, enable);
    EnableItem(kGapCaption, enable);
}

// Aligning along x or y needs the reference marker. While it is hidden, snapping is preselected
// and the other choices are disabled.
bool AlignDlg::OnInit()
{
    SelectTool* tool = tools::ActiveSelectTool::Get();
    GEN_CHECK(tool != nullptr);
    if (tool && tool->refMarker.IsVisible()) {
        // The arguments are the button to check, then the first and last id of its group. This
        // relies on kByX, kByY and kSnap being consecutive: 1276, 1277, 1278.
        CheckRadio(kByX, kByX, kSnap);
    } else {
        CheckRadio(kSnap, kByX, kSnap);
        EnableItem(kByX, false);
        EnableItem(kByY, false);
        EnableItem(kEqualGap, false);
    }
    CheckButton(kEqualGap, false);
    EditLimitText(kGap, kFieldLimit);
    SetItemText(kGap, "");
    EnableGap(false);
    return true;
}

bool AlignDlg::OnControl(int controlId, int code, LPARAM)
{
    switch (controlId) {
    case kIdOk:
        Confirm();
        return true;
    case kIdCancel:
        EndDialog(0);
        return true;
    case kByX:
    case kByY:
        // Only a click changes anything, but other notifications of these controls also count as
        // handled.
        if (code == win::BN_CLICKED) {
            CheckRadio(controlId, kByX, kSnap);
            EnableItem(kEqualGap, true);
        }
        return true;
    case kSnap:
        if (code == win::BN_CLICKED) {
            CheckRadio(kSnap, kByX, kSnap);
            EnableItem(kEqualGap, false);
            EnableGap(false);
        }
        return true;
    case kEqualGap:
        if (code == win::BN_CLICKED)
            EnableGap(IsButtonChecked(kEqualGap) == 1);
        return true;
    default:
        return false;
    }
}

// Snapping is tested first and returns at once, so a gap box that is still checked has no
// influence on it.
void AlignDlg::Confirm()
{
    bool x = false;
    bool y = false;
    bool gap = false;
    int length = 0;
    if (IsButtonChecked(kSnap) == 1) {
        *byX = *byY = *equalGap = false;
        *gapLength = 0;
        *snap = true;
        EndDialog(1);
        return;
    }
    x = IsButtonChecked(kByX) == 1;
    y = IsButtonChecked(kByY) == 1;
    // The two are radio buttons of one group, so with snapping ruled out exactly one of them
    // should be checked.
    GEN_CHECK(x != y);
    if (IsButtonChecked(kEqualGap) == 1) {
        gap = true;
        LayerMgr* layers = Layers();
        GEN_CHECK(layers != nullptr);
        const GenRect workspace = layers ? layers->GetWorkspaceExtent() : GenRect();
        // The largest gap is the shorter side of the workspace: 600 for one of 1000 by 600. The
        // subtraction is done in 64 bits because edges at -2,000,000,000 and 2,000,000,000 lie
        // further apart than an int can hold.
        const std::int64_t largest = std::min(static_cast<std::int64_t>(workspace.x2) - workspace.x1,
                                              static_cast<std::int64_t>(workspace.y2) - workspace.y1);
        std::string typed = GetItemTextString(kGap);
        if (typed.size() > static_cast<std::size_t>(kFieldLimit))
            typed.resize(kFieldLimit);
        typed = Trimmed(typed);
        // An empty field is refused, but a gap of 0 is allowed. The message shows the typed text
        // with the limits 0 and the largest gap.
        if (typed.empty() || !ParseLength(typed.c_str(), &length, DisplayUnit()) || length < 0 || length > largest) {
            char largestText[kTextSize] = "";
            FormatLength(static_cast<int>(largest), largestText, sizeof largestText, DisplayUnit(), true);
            ErrorBox(kButtonsOk, kMessageGapRange, GetHandle(), "Spacing", typed.c_str(), "0", largestText);
            SetItemFocus(kGap);
            return;
        }
    }
    *byX = x;
    *byY = y;
    *equalGap = gap;
    *gapLength = length;
    *snap = false;
    EndDialog(1);
}

// ---------------------------------------------------------------------------------------
// String selection.

namespace tools {

namespace {

// The item with every character at a "?" of the pattern read as "?".
std::string Masked(const std::string& item, const std::string& pattern)
{
    // Masking the item rather than interpreting the pattern lets plain string comparison do the
    // matching. Characters beyond the pattern's length stay as they are, so a longer item remains
    // unequal.
    std::string masked = item;
    for (std::size_t i = 0; i < masked.size() && i < pattern.size(); ++i)
        if (pattern[i] == '?')
            masked[i] = '?';
    return masked;
}

}  // namespace

// The cases are tried in order: empty, "*" alone, trailing "*", then the whole text. A "*"
// anywhere but at the end is an ordinary character. Since only the pattern is upper-cased, an item
// with lower-case letters matches only where "?" covers them.
PatternChoice MatchPattern(const std::vector<std::string>& items, std::string pattern)
{
    PatternChoice choice;
    pattern = platform::AsciiUpper(Trimmed(pattern));
    if (pattern.empty())
        return choice;
    const int count = static_cast<int>(items.size());
    if (pattern == "*") {
        for (int i = 0; i < count; ++i)
            choice.matches.push_back(i);
        return choice;
    }
    // For "R?1*" the prefix is "R?1": the item "RX12" is masked to "R?12", whose first three
    // characters equal the prefix, so it is chosen.
    if (pattern.back() == '*') {
        const std::string prefix = pattern.substr(0, pattern.size() - 1);
        for (int i = 0; i < count; ++i)
            if (Masked(items[i], prefix).compare(0, prefix.size(), prefix) == 0 && items[i].size() >= prefix.size())
                choice.matches.push_back(i);
        return choice;
    }
    // Masking keeps the length, so "?" never stands for a missing character: "U?" selects "U1" but
    // not "U12", which reads "U?2".
    const bool wild = pattern.find('?') != std::string::npos;
    for (int i = 0; i < count; ++i)
        if (Masked(items[i], pattern) == pattern)
            choice.matches.push_back(i);
    // A pattern with "?" never closes the dialog, even when it selects a single item.
    choice.closes = !wild && !choice.matches.empty();
    return choice;
}

}  // namespace tools

SelectStringsDlg::SelectStringsDlg(platform::WindowHandle parent) : ADialog(kTemplateId, parent) {}

// After a cancel this still gives the names set by SetSelection, because chosen changes only on
// the paths that end the dialog with 1.
void SelectStringsDlg::GetSelection(std::vector<std::string>* out) const
{
    if (GEN_CHECK(out != nullptr))
        *out = chosen;
}

// The texts are read back from the control because the sorted list may order them differently from
// items, and list indices must fit these texts.
std::vector<std::string> SelectStringsDlg::ListTexts()
{
    std::vector<std::string> texts;
    const int count = ListGetCount(kList);
    for (int i = 0; i < count; ++i) {
        std::string text;
        ListGetTextString(kList, i, text);
        texts.push_back(text);
    }
    return texts;
}

bool SelectStringsDlg::OnInit()
{
    // Sorting is set up before the strings go in, and the preselection follows them, since it
    // searches the filled list. A preset name that is not in the list is skipped.
    MakeListSorted(kList);
    SetItemRedraw(kList, false);
    for (const std::string& item : items)
        ListAddString(kList, item.c_str());
    SetItemRedraw(kList, true);
    if (chosen.empty())
        SetItemFocus(kPattern);
    for (const std::string& name : chosen) {
        int index = -1;
        if (ListFindStringExact(kList, -1, name.c_str(), &index) && index >= 0)
            ListSetSel(kList, true, index);
    }
    EditLimitText(kPattern, kPatternLimit);
    if (items.empty())
        EnableItem(kIdOk, false);
    return !chosen.empty();
}

bool SelectStringsDlg::OnControl(int controlId, int code, LPARAM)
{
    switch (controlId) {
    case kIdOk:
        if (Collect())
            EndDialog(1);
        return true;
    case kIdCancel:
        EndDialog(0);
        return true;
    case kList:
        if (code == win::LBN_DBLCLK) {
            // A double click takes only the item at the caret, whatever else was selected.
            chosen = {ListCaretText(kList)};
            EndDialog(1);
        }
        return true;
    case kPattern:
        // Collect prefers selected items to the pattern, so typing clears the selection; otherwise
        // an old selection would win over the new pattern. The index -1 addresses all items.
        if (code == win::EN_CHANGE)
            ListSetSel(kList, false, -1);
        return true;
    case kSelectNone:
        ListSetSel(kList, false, -1);
        return true;
    case kSelectAll:
        ListSetSel(kList, true, -1);
        return true;
    default:
        return false;
    }
}

// Selected items win; the pattern is read only when none are selected. A pattern that does not
// close the dialog still marks its matches, so pressing OK again accepts them through the first
// branch.
bool SelectStringsDlg::Collect()
{
    const int selected = ListGetSelCount(kList);
    if (selected > 0) {
        std::vector<int> indices(static_cast<std::size_t>(selected));
        const int got = ListGetSelItems(kList, selected, indices.data());
        chosen.clear();
        for (int i = 0; i < got; ++i) {
            std::string text;
            ListGetTextString(kList, indices[static_cast<std::size_t>(i)], text);
            chosen.push_back(text);
        }
        return true;
    }
    const std::string typed = GetItemTextString(kPattern);
    const std::string pattern = platform::AsciiUpper(Trimmed(typed));
    if (pattern.empty())
        return false;
    const std::vector<std::string> texts = ListTexts();
    // Matching runs on the list's own texts, so the resulting indices can be passed straight to
    // ListSetSel.
    const tools::PatternChoice choice = tools::MatchPattern(texts, pattern);
    for (int index : choice.matches)
        ListSetSel(kList, true, index);
    if (pattern == "*")
        return false;
    if (choice.closes) {
        // The item the pattern named, wherever the list's caret stands.
        chosen = {texts[static_cast<std::size_t>(choice.matches.front())]};
        return true;
    }
    if (choice.matches.empty())
        ErrorBox(kButtonsOk, kMessageNoMatch, GetHandle(), pattern.c_str());
    // The whole pattern is selected so that the next typing replaces it.
    EditSetSel(kPattern, 0, -1, false);
    return false;
}
