/*
 * Runs the layer stack-up editor as a thin layer over its model. Opening initialises the model and
 * fills the list. Picking a row loads its name, plane flag and distance into the controls, and
 * Modify and the two shifts pass the selected row to the model and rebuild the list only when it
 * reports success. Display lines are re-read from the model each time, so list rows and model line
 * numbers must stay in step.
 */
#include "olk/gui/LayerStackupDialog.h"

#include "cmn/framework/WinMessages.h"

#include <QLineEdit>
#include <QListWidget>

namespace olk {

namespace {

constexpr int kList = 146;
constexpr int kDistance = 148;
constexpr int kModify = 149;
constexpr int kPlane = 153;
constexpr int kShiftUp = 154;
constexpr int kShiftDown = 155;
constexpr int kName = 167;
constexpr int kRefreshLayers = 255;

}  // namespace

LayerStackupDialog::LayerStackupDialog(std::vector<std::string> lines, bool unitsMils, int refreshStackup,
                                       int stackupValid, ExchangeClient& client, OlkUi& ui,
                                       platform::WindowHandle parent)
    : ADialog(kTemplateId, parent), m_model(std::move(lines), unitsMils, refreshStackup, stackupValid, client, ui)
{
}

// Initialise has to come before FillList, which shows the model's lines. The list starts with no
// row selected.
bool LayerStackupDialog::OnInit()
{
    EditLimitText(kDistance, 12);
    // Leaving the distance edit reformats it in the units in force.
    if (auto* edit = qobject_cast<QLineEdit*>(GetControl(kDistance)))
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [this] { OnDistanceEdited(); });
    m_model.Initialise();
    FillList(-1);
    return true;
}

bool LayerStackupDialog::OnControl(int controlId, int code, LPARAM)
{
    if (controlId == kList && code == win::LBN_SELCHANGE) {
        OnSelectionChanged();
        return true;
    }
    if (code != win::BN_CLICKED)
        return false;
    switch (controlId) {
    case kModify:
        OnModify();
        return true;
    case kShiftUp:
        OnShiftUp();
        return true;
    case kShiftDown:
        OnShiftDown();
        return true;
    case kRefreshLayers:
        OnRefreshLayers();
        return true;
    // Accept must run before false is returned, because that return lets the framework close the
    // dialog.
    case win::IDOK:
        m_model.Accept();
        return false;  // the framework ends the dialog
    default:
        return false;
    }
}

// Returns -1 when nothing is selected. The selection is tested as well as the row, because a Qt
// list can have a current row that is not selected.
int LayerStackupDialog::Selected()
{
    auto* list = qobject_cast<QListWidget*>(GetControl(kList));
    return list != nullptr && !list->selectedItems().isEmpty() ? list->currentRow() : -1;
}

// Resetting the list drops the selection, so callers pass the row to restore, or -1 for none. With
// -1 the name, plane and distance controls keep their previous contents.
void LayerStackupDialog::FillList(int selected)
{
    ListResetContent(kList);
    ListAddStrings(kList, m_model.DisplayLines());
    if (selected >= 0) {
        ListSetCurSel(kList, selected);
        OnSelectionChanged();
    }
}

void LayerStackupDialog::OnSelectionChanged()
{
    const int line = Selected();
    if (line < 0)
        return;
    SetItemText(kName, m_model.NameOf(line).c_str());
    CheckButton(kPlane, m_model.PlaneOf(line));
    SetItemText(kDistance, m_model.DistanceOf(line).c_str());
}

void LayerStackupDialog::OnDistanceEdited()
{
    SetItemText(kDistance, m_model.CommitDistance(GetItemTextString(kDistance)).c_str());
}

// With no selection the model receives -1, and its result decides whether anything is refilled.
void LayerStackupDialog::OnModify()
{
    const int line = Selected();
    if (m_model.Modify(line, IsButtonChecked(kPlane) != 0, GetItemTextString(kDistance)))
        FillList(line);
}

// The row selected afterwards is whatever line holds once the model call returns.
void LayerStackupDialog::OnShiftUp()
{
    int line = Selected();
    if (m_model.ShiftUp(line))
        FillList(line);
}

void LayerStackupDialog::OnShiftDown()
{
    int line = Selected();
    if (m_model.ShiftDown(line))
        FillList(line);
}

void LayerStackupDialog::OnRefreshLayers()
{
    m_model.RefreshLayers();
    FillList(-1);
}

}  // namespace olk
