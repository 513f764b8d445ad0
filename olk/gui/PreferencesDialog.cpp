#include "olk/gui/PreferencesDialog.h"

#include "olk/gui/OlkControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace olk {

using Field = PreferencesModel::Field;

PreferencesDialog::PreferencesDialog(const OlkSettings& settings, QWidget* parent)
    : QDialog(parent), m_model(settings)
{
    setWindowTitle(QStringLiteral("Preferences"));
    auto* grid = new QGridLayout(this);
    struct Edit {
        int id;
        const char* label;
        Field field;
    };
    const Edit kEdits[] = {
        {130, "Board Dielectric Constant:", Field::DielectricConstant},
        {165, "Copper Height:", Field::CopperHeight},
        {133, "Paralellism Search Distance:", Field::SearchDistance},
        {134, "Minimum Paralellism Violation:", Field::MinimumViolation},
        {131, "Minimum Net Length:", Field::MinimumNetLength},
        {132, "Maximum Net Length:", Field::MaximumNetLength},
        {135, "Matched Nets Tolerance (%):", Field::MatchedTolerance},
    };
    int row = 0;
    for (const Edit& e : kEdits) {
        grid->addWidget(new QLabel(QString::fromLatin1(e.label), this), row, 0);
        auto* edit = new QLineEdit(this);
        SetControlId(edit, e.id);
        edit->setMaxLength(12);
        grid->addWidget(edit, row++, 1);
        const Field field = e.field;
        connect(edit, &QLineEdit::editingFinished, this,
                [this, edit, field] { edit->setText(ToQt(m_model.Commit(field, FromQt(edit->text())))); });
        m_edits.emplace_back(edit, field);
    }
    auto* units = new QGroupBox(QStringLiteral("Units"), this);
    auto* unitsLayout = new QHBoxLayout(units);
    auto* mils = new QRadioButton(QStringLiteral("mils"), units);
    SetControlId(mils, 159);
    auto* mm = new QRadioButton(QStringLiteral("mm"), units);
    SetControlId(mm, 160);
    unitsLayout->addWidget(mils);
    unitsLayout->addWidget(mm);
    (settings.unitsMils ? mils : mm)->setChecked(true);
    grid->addWidget(units, row++, 0, 1, 2);
    auto* adjacent = new QCheckBox(QStringLiteral("Check Parallelism on"), this);
    SetControlId(adjacent, 101);
    adjacent->setChecked(settings.adjacentLayers != 0);
    grid->addWidget(adjacent, row, 0);
    grid->addWidget(new QLabel(QStringLiteral("Adjacent Layers"), this), row++, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, 1);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, 2);
    cancel->setAutoDefault(false);
    grid->addWidget(ok, row, 0);
    grid->addWidget(cancel, row, 1);

    connect(mils, &QRadioButton::clicked, this, [this] {
        m_model.SwitchUnits(true);
        ShowValues();
    });
    connect(mm, &QRadioButton::clicked, this, [this] {
        m_model.SwitchUnits(false);
        ShowValues();
    });
    connect(adjacent, &QCheckBox::toggled, this, [this](bool on) { m_model.Settings().adjacentLayers = on ? 1 : 0; });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ShowValues();
}

void PreferencesDialog::ShowValues()
{
    for (auto& [edit, field] : m_edits)
        edit->setText(ToQt(m_model.Text(field)));
}

}  // namespace olk
