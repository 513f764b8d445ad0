/*
 * Edits the analysis preferences through a model, with one table linking each edit control to its
 * model field. Leaving an edit commits its text and shows the model's reformatted version. OK
 * checks every edit before committing any, then lets the framework close the dialog. Switching
 * units changes the model first and then redraws the unit buttons and all values from it.
 */
#include "olk/gui/PreferencesDialog.h"

#include "cmn/framework/WinMessages.h"
#include "olk/gui/QtOlkUi.h"

#include <QLineEdit>

namespace olk {

using Field = PreferencesModel::Field;

namespace {

constexpr int kMils = 159;
constexpr int kMm = 160;
constexpr int kAdjacentLayers = 101;

// Initialisation, checking, committing and display all loop over this table, so a new numeric
// preference needs just one entry here.
struct Edit {
    int id;
    Field field;
};
constexpr Edit kEdits[] = {
    {130, Field::DielectricConstant}, {165, Field::CopperHeight},     {133, Field::SearchDistance},
    {134, Field::MinimumViolation},   {131, Field::MinimumNetLength}, {132, Field::MaximumNetLength},
    {135, Field::MatchedTolerance},
};

}  // namespace

PreferencesDialog::PreferencesDialog(const OlkSettings& settings, platform::WindowHandle parent)
    : ADialog(kTemplateId, parent), m_model(settings)
{
}

bool PreferencesDialog::OnInit()
{
    for (const Edit& e : kEdits) {
        EditLimitText(e.id, 12);
        // Leaving an edit reformats its value in the units in force.
        if (auto* edit = qobject_cast<QLineEdit*>(GetControl(e.id))) {
            // The id and field are captured by value because the connection outlives this loop
            // pass.
            const int id = e.id;
            const Field field = e.field;
            QObject::connect(edit, &QLineEdit::editingFinished, edit, [this, id, field] {
                SetItemText(id, m_model.Commit(field, GetItemTextString(id)).c_str());
            });
        }
    }
    CheckButton(kAdjacentLayers, m_model.Settings().adjacentLayers != 0);
    ShowUnits();
    ShowValues();
    return true;
}

bool PreferencesDialog::OnControl(int controlId, int code, LPARAM)
{
    if (code != win::BN_CLICKED)
        return false;
    switch (controlId) {
    // Returning true on a refused value keeps the dialog open with focus on the first bad edit in
    // table order. Returning false after the commits leaves closing to the framework.
    case win::IDOK:
        // A value that cannot be a parameter is said once and the dialog stays open.
        for (const Edit& e : kEdits) {
            const std::string problem = ParameterProblem(e.field, GetItemTextString(e.id));
            if (!problem.empty()) {
                ShowOlkMessage(problem);
                SetItemFocus(e.id);
                return true;
            }
        }
        // Only what was typed: a shown value is rounded, the value behind it is not.
        for (const Edit& e : kEdits) {
            const std::string text = GetItemTextString(e.id);
            if (text != m_model.Text(e.field))
                SetItemText(e.id, m_model.Commit(e.field, text).c_str());
        }
        return false;
    case kMils:
    case kMm:
        // The clicked id becomes the flag: 159 passes true for mils, 160 passes false.
        m_model.SwitchUnits(controlId == kMils);
        ShowUnits();
        ShowValues();
        return true;
    case kAdjacentLayers:
        m_model.Settings().adjacentLayers = IsButtonChecked(kAdjacentLayers) != 0 ? 1 : 0;
        return true;
    default:
        return false;
    }
}

void PreferencesDialog::ShowUnits()
{
    CheckButton(kMils, m_model.Settings().unitsMils);
    CheckButton(kMm, !m_model.Settings().unitsMils);
}

// Overwrites every edit with the model's text, so typed text that was not committed is lost.
void PreferencesDialog::ShowValues()
{
    for (const Edit& e : kEdits)
        SetItemText(e.id, m_model.Text(e.field).c_str());
}

}  // namespace olk
