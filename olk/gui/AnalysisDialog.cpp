/*
 * Drives the dialogs of four kinds of analysis with one set of handlers, which find their controls
 * through a table of ids chosen by the kind. The model holds the settings, the net entries and
 * their selection. OnInit copies these to the controls, and OnControl takes the user's input back
 * to the model and refreshes what depends on it. The parameter edits are checked and committed
 * before a run or OK goes ahead. A close asked for during a run is only remembered, and OnRun
 * carries it out after the model's Run has returned.
 */
#include "olk/gui/AnalysisDialog.h"

#include "cmn/framework/WinMessages.h"
#include "olk/OlkUi.h"
#include "olk/gui/LayerStackupDialog.h"
#include "olk/gui/OlkControls.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/QtWindow.h"
#include "platform/SplitPath.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QItemSelection>
#include <QListWidget>
#include <QSignalBlocker>

#include <utility>

namespace olk {

using Parameter = AnalysisDialogModel::Parameter;

namespace {

struct ParameterEdit {
    int id;
    Parameter parameter;
};

// The setting is reached through a pointer to member, so one line of code serves a different
// OlkSettings field in each kind of dialog.
struct ParameterCheck {
    int id;
    int OlkSettings::*member;
};

}  // namespace

// Fields are filled by position in IdsOf: a field added or moved here must be added or moved in
// each row there, and neighbouring ints that are swapped still compile.
struct AnalysisDialog::Ids {
    unsigned templateId;
    int list, count, setAll, clearAll, refresh, byAttribute;
    int nameLabel, nameEdit, valueLabel, valueEdit;
    int screen, file, mils, mm, browse, fileLabel, run;
    int stackup;  // 0: none
    std::vector<ParameterEdit> edits;
    ParameterCheck check;  // id 0: none
};

const AnalysisDialog::Ids& AnalysisDialog::IdsOf(AnalysisKind kind)
{
    // The rows lie in the order of AnalysisKind's values, because the kind's number is the index.
    // Ids are unique only within a template: 101 is the by-attribute box in the first three rows
    // and the check box in the fourth. The table is static, so references to a row stay valid
    // after the call.
    static const Ids kIds[] = {
        {113, 211, 225, 212, 213, 241, 101, 246, 214, 247, 215, 220, 221, 222, 223, 224, 226, 216, 0,
         {{217, Parameter::MinimumNetLength}, {218, Parameter::MaximumNetLength}},
         {219, &OlkSettings::connectionViolationsOnly}},
        {110, 180, 190, 181, 182, 242, 101, 248, 184, 249, 185, 186, 187, 207, 194, 188, 189, 177, 183,
         {{178, Parameter::DielectricConstant}, {179, Parameter::CopperHeight}},
         {0, nullptr}},
        {114, 227, 244, 229, 228, 240, 101, 250, 230, 251, 231, 232, 233, 234, 235, 236, 245, 239, 0,
         {{237, Parameter::MatchedTolerance}},
         {238, &OlkSettings::matchedViolationsOnly}},
        {112, 200, 208, 205, 204, 243, 201, 252, 203, 253, 202, 209, 195, 197, 198, 196, 210, 206, 254,
         {{191, Parameter::SearchDistance}, {192, Parameter::MinimumViolation}},
         {101, &OlkSettings::adjacentLayers}},
    };
    return kIds[static_cast<int>(kind)];
}

unsigned AnalysisDialog::TemplateOf(AnalysisKind kind) { return IdsOf(kind).templateId; }

AnalysisDialog::AnalysisDialog(AnalysisKind kind, const OlkSettings& settings, ExchangeClient& client, OlkUi& ui,
                               platform::WindowHandle parent)
    : ADialog(IdsOf(kind).templateId, parent),
      m_model(kind, settings, client, ui),
      m_client(client),
      m_ui(ui),
      m_ids(IdsOf(kind))
{
    // The file question is held as a function, so OnBrowseReportFile depends only on its contract:
    // a folder and a file name go in, a Windows path comes out, and an empty string means that
    // nothing was chosen. Qt works with POSIX paths, hence the conversion on the way in and out.
    m_saveAs = [this](const std::string& folder, const std::string& fileName) {
        QString start = platform::ToQString(platform::ToPosixPath(folder));
        if (!fileName.empty())
            start += QStringLiteral("/") + platform::ToQString(fileName);
        QFileDialog dialog(GetWindow(), QString(), start, platform::ToQString(OlkString(kIdsReportFileFilter)));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(platform::ToQString(OlkString(kIdsReportFileExtension)));
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::string();
        return platform::ToWindowsPath(platform::FromQString(dialog.selectedFiles().front()));
    };
}

// The check boxes are set before UpdateSelectionMode, which reads the by-attribute box, and the
// model is initialised before FillNetList, which shows its entries.
bool AnalysisDialog::OnInit()
{
    const OlkSettings& s = m_model.Settings();
    // The net list is sorted by the model and selects as the system's extended list does.
    if (auto* list = qobject_cast<QListWidget*>(GetControl(m_ids.list)))
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const ParameterEdit& e : m_ids.edits) {
        EditLimitText(e.id, 12);
        // Leaving a parameter edit reformats its value in the units in force.
        if (auto* edit = qobject_cast<QLineEdit*>(GetControl(e.id))) {
            // The handler runs long after this pass of the loop, so it captures copies of the id
            // and the parameter.
            const int id = e.id;
            const Parameter parameter = e.parameter;
            QObject::connect(edit, &QLineEdit::editingFinished, edit, [this, id, parameter] {
                SetItemText(id, m_model.CommitParameter(parameter, GetItemTextString(id)).c_str());
            });
        }
    }
    if (m_ids.check.id != 0)
        CheckButton(m_ids.check.id, s.*(m_ids.check.member) != 0);
    SetItemText(m_ids.nameEdit, s.attributeName.c_str());
    SetItemText(m_ids.valueEdit, s.attributeValue.c_str());
    SetItemText(m_ids.fileLabel, s.reportTitle.c_str());
    CheckButton(m_ids.byAttribute, s.selectByAttribute != 0);
    ShowChoices();
    ShowParameters();

    m_model.Initialise();
    FillNetList();
    UpdateSelectionMode();
    return true;
}

// Returns true for a notification handled here and false for one left to the framework. The test
// for a running analysis comes first, so that OK is neither checked nor accepted in the middle of
// a run.
bool AnalysisDialog::OnControl(int controlId, int code, LPARAM)
{
    // Closed under its run (OK, Cancel, Escape or the close box): the run stops, and the
    // dialog closes as asked once it has.
    if ((controlId == win::IDOK || controlId == win::IDCANCEL) && m_model.Running()) {
        m_model.StopRun();
        // Holds one id, so the last request wins: OK and then Escape during the same run closes
        // the dialog as Cancel.
        m_closeAfterRun = controlId;
        return true;
    }
    if (controlId == m_ids.list && code == win::LBN_SELCHANGE) {
        OnSelectionChanged();
        return true;
    }
    if ((controlId == m_ids.nameEdit || controlId == m_ids.valueEdit) && code == win::EN_CHANGE) {
        ReadAttributeEdits();
        UpdateRunButton();
        return true;
    }
    if (code != win::BN_CLICKED)
        return false;
    OlkSettings& s = m_model.Settings();
    // Cancel does not pass through this check, so a bad value in an edit cannot keep the user in
    // the dialog.
    if ((controlId == win::IDOK || controlId == m_ids.run) && !TakeParameters())
        return true;  // the dialog stays open with the refused edit focused
    if (controlId == win::IDOK) {
        ReadAttributeEdits();
        m_model.Accept();
        return false;  // the framework ends the dialog with OK
    }
    if (controlId == m_ids.setAll || controlId == m_ids.clearAll || controlId == m_ids.refresh) {
        if (controlId == m_ids.setAll)
            m_model.SetAllNets();
        else if (controlId == m_ids.clearAll)
            m_model.ClearAllNets();
        else
            m_model.RefreshNets();
        // All three buttons change the model only; the list is then rebuilt from it, selection
        // included.
        FillNetList();
    } else if (controlId == m_ids.byAttribute) {
        m_model.SetSelectByAttribute(IsButtonChecked(m_ids.byAttribute) != 0);
        UpdateRunButton();
        UpdateSelectionMode();
    } else if (controlId == m_ids.mils || controlId == m_ids.mm) {
        OnUnits(controlId == m_ids.mils);
    } else if (controlId == m_ids.screen || controlId == m_ids.file) {
        s.destination = controlId == m_ids.screen ? 0 : 1;
        ShowChoices();
    } else if (controlId == m_ids.browse) {
        OnBrowseReportFile();
    } else if (controlId == m_ids.run) {
        OnRun();
    } else if (m_ids.stackup != 0 && controlId == m_ids.stackup) {
        // The test for 0 keeps kinds without this button from matching a control whose id is 0;
        // the check box below is guarded in the same way.
        OnLayerStackup();
    } else if (m_ids.check.id != 0 && controlId == m_ids.check.id) {
        s.*(m_ids.check.member) = IsButtonChecked(controlId) != 0 ? 1 : 0;
    } else {
        return false;
    }
    return true;
}

// Works in two passes: every edit is checked before the first is committed, so a refused second
// value does not leave the first one half taken by this call.
bool AnalysisDialog::TakeParameters()
{
    for (const ParameterEdit& e : m_ids.edits) {
        const std::string problem = ParameterProblem(e.parameter, GetItemTextString(e.id));
        if (!problem.empty()) {
            m_ui.ShowMessage(problem);
            SetItemFocus(e.id);
            return false;
        }
    }
    // Only what was typed: a shown value is rounded, the value behind it is not.
    for (const ParameterEdit& e : m_ids.edits) {
        const std::string text = GetItemTextString(e.id);
        if (text != m_model.ParameterText(e.parameter))
            SetItemText(e.id, m_model.CommitParameter(e.parameter, text).c_str());
    }
    return true;
}

void AnalysisDialog::ShowChoices()
{
    const OlkSettings& s = m_model.Settings();
    CheckButton(m_ids.screen, s.destination == 0);
    CheckButton(m_ids.file, s.destination != 0);
    CheckButton(m_ids.mils, s.unitsMils);
    CheckButton(m_ids.mm, !s.unitsMils);
}

// Overwrites whatever the edits hold, so typed text that was not committed is lost.
void AnalysisDialog::ShowParameters()
{
    for (const ParameterEdit& e : m_ids.edits)
        SetItemText(e.id, m_model.ParameterText(e.parameter).c_str());
}

void AnalysisDialog::ReadAttributeEdits()
{
    m_model.SetAttributeEdits(GetItemTextString(m_ids.nameEdit), GetItemTextString(m_ids.valueEdit));
}

// The list is filled and selected in one operation each: item by item, a list of
// thousands of nets took seconds.
void AnalysisDialog::FillNetList()
{
    if (auto* list = qobject_cast<QListWidget*>(GetControl(m_ids.list))) {
        // The program's own changes send no selection notifications.
        const QSignalBlocker quiet(list);
        // The selection model is an object of its own with its own signals, so blocking the list
        // alone would not silence it.
        const QSignalBlocker quietSelection(list->selectionModel());
        // One line of text each: the list lays out thousands of nets without measuring each.
        list->setUniformItemSizes(true);
        list->clear();
        const auto& entries = m_model.Entries();
        QStringList names;
        names.reserve(static_cast<int>(entries.size()));
        for (const std::string& entry : entries)
            names.append(platform::ToQString(entry));
        list->addItems(names);
        QItemSelection selection;
        // Runs parallel to the entries: element i tells whether row i is selected, so it needs at
        // least as many elements as there are entries.
        const auto& selected = m_model.Selected();
        const int count = static_cast<int>(entries.size());
        // Joins neighbouring selected rows into ranges. With the flags 0, 1, 1, 0, 1 it adds rows
        // 1 to 2 and then row 4 alone; with every net selected it adds a single range.
        for (int first = 0; first < count;) {
            if (!selected[static_cast<std::size_t>(first)]) {
                ++first;
                continue;
            }
            int last = first;
            while (last + 1 < count && selected[static_cast<std::size_t>(last) + 1])
                ++last;
            selection.select(list->model()->index(first, 0), list->model()->index(last, 0));
            first = last + 1;
        }
        list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        // The view repaints a changed selection on the selection model's signal, which is blocked
        // here, so the repaint is asked for directly.
        list->viewport()->update();
    }
    // With the signals blocked OnSelectionChanged does not run, so the count and the run button
    // are brought up to date here.
    UpdateSelectedCount();
    UpdateRunButton();
}

// Sends the model the state of every row, not just the selected ones, so that deselected nets are
// cleared too. A row number serves as the entry's index, which holds because FillNetList adds the
// entries in the model's order.
void AnalysisDialog::OnSelectionChanged()
{
    auto* list = qobject_cast<QListWidget*>(GetControl(m_ids.list));
    if (list == nullptr)
        return;
    std::vector<bool> selected(static_cast<std::size_t>(list->count()), false);
    for (const QModelIndex& index : list->selectionModel()->selectedIndexes()) {
        if (index.row() >= 0 && index.row() < list->count())
            selected[static_cast<std::size_t>(index.row())] = true;
    }
    for (std::size_t i = 0; i < selected.size(); ++i)
        m_model.Select(static_cast<int>(i), selected[i]);
    UpdateSelectedCount();
    UpdateRunButton();
}

void AnalysisDialog::UpdateSelectedCount() { SetItemText(m_ids.count, m_model.CountLabel().c_str()); }

void AnalysisDialog::UpdateRunButton() { EnableItem(m_ids.run, m_model.RunEnabled()); }

// The two ways of choosing nets exclude each other: one group of controls is enabled exactly when
// the other is disabled. The refresh button belongs to neither and is left as it is.
void AnalysisDialog::UpdateSelectionMode()
{
    const bool byAttribute = IsButtonChecked(m_ids.byAttribute) != 0;
    for (int id : {m_ids.nameLabel, m_ids.nameEdit, m_ids.valueLabel, m_ids.valueEdit})
        EnableItem(id, byAttribute);
    for (int id : {m_ids.list, m_ids.count, m_ids.setAll, m_ids.clearAll})
        EnableItem(id, !byAttribute);
}

void AnalysisDialog::OnUnits(bool mils)
{
    // The units change first, since the parameter texts shown next are made in the units in force.
    m_model.SwitchUnits(mils);
    ShowChoices();
    ShowParameters();
}

void AnalysisDialog::OnBrowseReportFile()
{
    const std::string chosen = m_saveAs(m_model.BrowseFolder(), m_model.BrowseFileName());
    if (!chosen.empty()) {
        // Splits off the name for the label: for C:\reports\board.TXT the title is board.TXT, and
        // the whole path is passed beside it.
        const std::size_t start = platform::FinalComponentStart(chosen);
        m_model.ChooseReportFile(chosen.substr(start), chosen);
    }
    SetItemText(m_ids.fileLabel, m_model.Settings().reportTitle.c_str());
}

void AnalysisDialog::OnLayerStackup()
{
    OlkSettings& s = m_model.Settings();
    LayerStackupDialog dialog(s.stackupLines, s.unitsMils, s.refreshStackup, s.stackupValid, m_client, m_ui,
                              GetHandle());
    // Only OK writes the stack-up back; after any other ending the three settings below are not
    // assigned.
    if (dialog.RunModal() != win::IDOK)
        return;
    s.stackupLines = dialog.Model().Lines();
    s.refreshStackup = dialog.Model().RefreshStackup();
    s.stackupValid = dialog.Model().StackupValid();
}

void AnalysisDialog::OnRun()
{
    ReadAttributeEdits();
    m_model.Run();
    // The remembered id is cleared before it is used. If the repeated OK is refused because of a
    // bad parameter, the dialog stays open, and a leftover id would close it after the next run.
    if (const int close = std::exchange(m_closeAfterRun, 0); close != 0) {
        // Sent as an ordinary click, so the close takes the same path through OnControl as one
        // made with no run going on, parameter check included.
        OnCommand(win::MakeWParam(close, win::BN_CLICKED), 0);
        return;
    }
    if (QWidget* window = GetWindow())
        window->activateWindow();
}

}  // namespace olk
