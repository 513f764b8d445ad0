/*
 * Runs the dialog that edits a grid manager's grids and display switches. OnInit fills the
 * controls from a working copy; list selections, Add and Delete change that copy at once, while
 * the radio buttons, check boxes and origin fields are read when Apply runs. Apply moves them into
 * the copy, marks the active design modified if something changed, and copies the result back.
 * EditGrids and ShowGridsReadOnly open the dialog and turn its end code into a bool.
 */
#include "cmn/framework/GridOptionsDlg.h"

#include "cmn/core/MessageBox.h"
#include "cmn/core/Units.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/model/objects/DesignContext.h"
#include "gen/GenAssert.h"

#include <initializer_list>
#include <memory>

namespace {

constexpr int kMessageInvalidGrid = 5006;

// Compares which grids are chosen and the display settings, but not the list of grids itself. Add
// and Delete report a changed list through the modified flag instead.
bool SameSettings(GridMngr& a, GridMngr& b)
{
    return a.GetCurrentGrid() == b.GetCurrentGrid() && a.GetAlternateGrid() == b.GetAlternateGrid()
           && a.IsPrimaryInUse() == b.IsPrimaryInUse() && a.IsVisible() == b.IsVisible() && a.IsDots() == b.IsDots()
           && a.IsPickOrigin() == b.IsPickOrigin() && a.IsPickingOrigin() == b.IsPickingOrigin()
           && a.GetOrigin() == b.GetOrigin();
}

}  // namespace

OptionsGridsDlg::OptionsGridsDlg(GridMngr* edited_, platform::WindowHandle parent) : ADialog(kTemplateId, parent), edited(edited_)
{
}

void OptionsGridsDlg::FillList()
{
    ListResetContent(kGridList);
    // Redraw stays off while the rows are added, so the list is painted once and not after each
    // row.
    SetItemRedraw(kGridList, false);
    char text[GridMngr::kGridTextBufferSize];
    for (bool more = copy.FirstGridText(text, sizeof text); more; more = copy.NextGridText(text, sizeof text))
        ListAddString(kGridList, text);
    SetItemRedraw(kGridList, true);
}

std::string OptionsGridsDlg::SelectActiveText(bool primary)
{
    char text[GridMngr::kGridTextBufferSize] = "";
    // When the grid cannot be formatted, the list selection stays as it was and the returned text
    // is empty.
    if (primary ? copy.FormatCurrentGrid(text, sizeof text) : copy.FormatAlternateGrid(text, sizeof text))
        ListSelectString(kGridList, -1, text);
    return text;
}

bool OptionsGridsDlg::OnInit()
{
    EditLimitText(kGridText, GridMngr::kMaxGridText);
    // Sorted rows no longer stand in the order of the grids, so a row number is not a grid index.
    // The handlers look the grid up by its text.
    MakeListSorted(kGridList);
    // The null test comes first, so CopyTo is not called without a manager. Ending with 0 makes
    // EditGrids return false.
    if (!GEN_CHECK(edited != nullptr) || !edited->CopyTo(&copy)) {
        EndDialog(0);
        return false;
    }
    const bool primary = copy.IsPrimaryInUse();
    CheckRadio(primary ? kUsePrimary : kUseAlternate, kUsePrimary, kUseAlternate);
    EnableItem(kPickOrigin, !primary);
    // For a hidden grid neither style button gets checked; the kVisible handler checks one when
    // the grid is switched on.
    if (copy.IsVisible()) {
        CheckRadio(copy.IsDots() ? kDots : kLines, kDots, kLines);
    } else {
        EnableItem(kDots, false);
        EnableItem(kLines, false);
    }
    CheckButton(kPickOrigin, copy.IsPickOrigin());
    EnableItem(kOriginX, !copy.IsPickOrigin());
    EnableItem(kOriginY, !copy.IsPickOrigin());
    CheckButton(kVisible, copy.IsVisible());

    FillList();
    SetItemText(kGridText, SelectActiveText(primary).c_str());
    const GenPoint origin = copy.GetOrigin();
    SetItemText(kOriginX, LengthToString(origin.x, GetDisplayUnit(), true).c_str());
    SetItemText(kOriginY, LengthToString(origin.y, GetDisplayUnit(), true).c_str());

    // This runs last so that it overrides the enabling done above. The list and Cancel stay
    // usable; a selection still changes the copy, but the copy is not written back.
    if (readOnly)
        for (const int id : std::initializer_list<int>{kUsePrimary, kUseAlternate, kPickOrigin, kDots, kLines, int(win::IDOK), kGridText, kAdd,
                             kDelete, kOriginX, kOriginY, kVisible})
            EnableItem(id, false);
    return true;
}

bool OptionsGridsDlg::OnControl(int controlId, int code, LPARAM)
{
    switch (controlId) {
    case win::IDCANCEL:
        EndDialog(0);
        return true;
    case win::IDOK:
        if (readOnly)
            return true;
        Apply();
        EndDialog(1);
        return true;
    case kGridList:
        // A double-click closes the dialog like OK. It sets no grid itself and relies on the
        // selection change handled before it.
        if (code == win::LBN_DBLCLK && !readOnly) {
            Apply();
            EndDialog(1);
        } else if (code == win::LBN_SELCHANGE) {
            const std::string text = ListCaretText(kGridList);
            const int index = copy.FindGridByText(text.c_str());
            if (index < 0)
                return true;
            // The chosen grid goes into the slot, primary or alternate, that the radio buttons
            // show at this moment.
            if (IsButtonChecked(kUsePrimary))
                copy.SetCurrentGrid(index);
            else
                copy.SetAlternateGrid(index);
            SetItemText(kGridText, text.c_str());
            modified = true;
        }
        return true;
    case kUsePrimary:
        // Only the list selection follows the button here. Which grid is in use changes in Apply.
        SelectActiveText(true);
        EnableItem(kPickOrigin, false);
        return true;
    case kUseAlternate:
        SelectActiveText(false);
        EnableItem(kPickOrigin, true);
        return true;
    case kPickOrigin: {
        const bool picking = IsButtonChecked(kPickOrigin);
        EnableItem(kOriginX, !picking);
        EnableItem(kOriginY, !picking);
        return true;
    }
    case kVisible: {
        const bool visible = IsButtonChecked(kVisible);
        EnableItem(kDots, visible);
        EnableItem(kLines, visible);
        // The style comes from the copy, so a style clicked before hiding the grid and not yet
        // applied is dropped when the grid is shown again.
        if (visible)
            CheckRadio(copy.IsDots() ? kDots : kLines, kDots, kLines);
        return true;
    }
    case kAdd:
        Add();
        return true;
    case kDelete:
        Delete();
        return true;
    default:
        return false;
    }
}

void OptionsGridsDlg::Add()
{
    const std::string text = GetItemTextString(kGridText);
    if (text.size() > static_cast<std::size_t>(GridMngr::kMaxGridText)) {
        char reason[GridMngr::kGridTextBufferSize] = "";
        LoadResourceString(kMessageTooLong, reason, sizeof reason);
        ErrorBox(kButtonsOk, kMessageInvalidGrid, GetHandle(), reason);
        SetItemFocus(kGridText);
        return;
    }
    if (!copy.CheckGridText(text.c_str(), true))
        return;
    GridDefinition* parsed = nullptr;
    const bool ok = copy.ParseGridText(text.c_str(), &parsed, kUnitDisplay);
    // The parsed grid gets an owner before the result is tested, so each early return below frees
    // it.
    std::unique_ptr<GridDefinition> definition(parsed);
    if (!ok)
        return;
    // The count as position asks for a place at the end. InsertGrid may change it, and the value
    // it leaves is the new grid's index.
    int position = copy.GetGridCount();
    bool existed = false;
    if (!copy.InsertGrid(definition.get(), &position, &existed) || existed)
        return;
    // Ownership passes to the copy only once a new grid went in; for a duplicate the definition is
    // still freed here.
    definition.release();
    if (IsButtonChecked(kUsePrimary))
        copy.SetCurrentGrid(position);
    else
        copy.SetAlternateGrid(position);
    // Refilling empties the list, so the selection has to be set again afterwards.
    FillList();
    SelectActiveText(IsButtonChecked(kUsePrimary) != 0);
    modified = true;
    SetItemText(kGridText, text.c_str());
    SetItemFocus(kGridText);
}

void OptionsGridsDlg::Delete()
{
    const int index = copy.FindGridByText(ListCaretText(kGridList).c_str());
    if (index < 0)
        return;
    if (!copy.DeleteGrid(index)) {
        ErrorBox(kButtonsOk, kMessageLastGrid, GetHandle());
        SetItemFocus(kGridText);
        return;
    }
    FillList();
    SelectActiveText(IsButtonChecked(kUsePrimary) != 0);
    modified = true;
}

void OptionsGridsDlg::Apply()
{
    const bool alternate = IsButtonChecked(kUseAlternate) != 0;
    copy.UsePrimaryGrid(!alternate);
    copy.SetVisible(IsButtonChecked(kVisible) != 0);
    // A hidden grid may have neither style button checked. Reading them then would turn dots into
    // lines.
    if (copy.IsVisible())
        copy.SetDots(IsButtonChecked(kDots) != 0);
    const bool pick = IsButtonChecked(kPickOrigin) != 0;
    copy.SetPickOrigin(pick);
    DesignContext* design = DesignContext::GetActive();
    if (!pick) {
        const std::string xText = GetItemTextString(kOriginX);
        const std::string yText = GetItemTextString(kOriginY);
        int x = 0;
        int y = 0;
        const GenRect* workspace = design ? design->GetWorkspaceExtent() : nullptr;
        // The origin changes only if both fields parse and the point lies in the workspace of an
        // active design. Otherwise the copy keeps its earlier origin.
        if (!xText.empty() && !yText.empty() && ParseLength(xText.c_str(), &x, GetDisplayUnit())
            && ParseLength(yText.c_str(), &y, GetDisplayUnit()) && workspace && workspace->Contains(GenPoint(x, y)))
            copy.SetOrigin(GenPoint(x, y));
    } else if (alternate) {
        // The interactive pick starts only when the alternate grid is in use, though the pick
        // setting itself is stored either way.
        copy.BeginOriginPick();
    }
    // This must come before the copy back, which would make both sides equal.
    if (!SameSettings(copy, *edited))
        modified = true;
    if (modified && design)
        design->SetModified();
    copy.CopyTo(edited);
}

bool GridMngr::EditGrids(platform::WindowHandle parent)
{
    OptionsGridsDlg dialog(this, parent);
    return dialog.RunModal() == 1;
}

bool GridMngr::ShowGridsReadOnly(platform::WindowHandle parent)
{
    OptionsGridsDlg dialog(this, parent);
    dialog.SetReadOnly(true);
    // Read-only mode blocks both paths that end the dialog with 1, so the answer here is false.
    return dialog.RunModal() == 1;
}
