#include "olk/gui/AnalysisDialog.h"

#include "olk/gui/LayerStackupDialog.h"
#include "platform/FileSystem.h"
#include "platform/SplitPath.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace olk {

using Parameter = AnalysisDialogModel::Parameter;

struct AnalysisDialog::Ids {
    int templateId;
    const char* caption;
    int list, count, setAll, clearAll, refresh, byAttribute;
    int nameLabel, nameEdit, valueLabel, valueEdit;
    const char* nameText;
    const char* valueText;
    int screen, file, mils, mm, browse, fileLabel, run;
    const char* runText;
    int stackup;  // 0: none
};

const AnalysisDialog::Ids& AnalysisDialog::IdsOf(AnalysisKind kind)
{
    static const Ids kIds[] = {
        {113, "Connection Lengths", 211, 225, 212, 213, 241, 101, 246, 214, 247, 215, "Name:", "Value:", 220, 221, 222,
         223, 224, 226, 216, "Check Connection &Length", 0},
        {110, "Impedance", 180, 190, 181, 182, 242, 101, 248, 184, 249, 185, "Name", "Value", 186, 187, 207, 194, 188,
         189, 177, "Verify &Impedance", 183},
        {114, "Matched Lengths", 227, 244, 229, 228, 240, 101, 250, 230, 251, 231, "Name:", "Value:", 232, 233, 234, 235,
         236, 245, 239, "&Matched Net Lengths", 0},
        {112, "Parallelism", 200, 208, 205, 204, 243, 201, 252, 203, 253, 202, "Name:", "Value:", 209, 195, 197, 198, 196,
         210, 206, "Find &Parallelism", 254},
    };
    return kIds[static_cast<int>(kind)];
}

AnalysisDialog::AnalysisDialog(AnalysisKind kind, const OlkSettings& settings, ExchangeClient& client, OlkUi& ui,
                               QWidget* parent)
    : QDialog(parent), m_model(kind, settings, client, ui), m_client(client), m_ui(ui), m_ids(IdsOf(kind))
{
    m_saveAs = [this](const std::string& folder, const std::string& fileName) {
        QString start = ToQt(platform::ToPosixPath(folder));
        if (!fileName.empty())
            start += QStringLiteral("/") + ToQt(fileName);
        QFileDialog dialog(this, QString(), start, QStringLiteral("Text Files (*.txt);;All Files (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("TXT"));
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::string();
        return platform::ToWindowsPath(FromQt(dialog.selectedFiles().front()));
    };
    Build();
}

QLineEdit* AnalysisDialog::AddParameterEdit(QGridLayout* grid, int row, int id, const char* label, Parameter parameter)
{
    grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
    auto* edit = new QLineEdit(this);
    SetControlId(edit, id);
    edit->setMaxLength(12);
    grid->addWidget(edit, row, 1);
    connect(edit, &QLineEdit::editingFinished, this,
            [this, edit, parameter] { edit->setText(ToQt(m_model.CommitParameter(parameter, FromQt(edit->text())))); });
    m_edits.emplace_back(edit, parameter);
    return edit;
}

void AnalysisDialog::Build()
{
    setWindowTitle(QString::fromLatin1(m_ids.caption));
    const OlkSettings& s = m_model.Settings();
    auto button = [this](int id, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        SetControlId(b, id);
        b->setAutoDefault(false);
        return b;
    };

    // Net selection.
    auto* selection = new QGroupBox(QStringLiteral("Net Selection"), this);
    auto* selectionLayout = new QGridLayout(selection);
    m_list = new QListWidget(selection);
    SetControlId(m_list, m_ids.list);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_count = new QLabel(selection);
    SetControlId(m_count, m_ids.count);
    auto* setAll = button(m_ids.setAll, "Set &All Nets");
    auto* clearAll = button(m_ids.clearAll, "&Clear All Nets");
    auto* refresh = button(m_ids.refresh, "Refresh &Nets");
    m_byAttribute = new QCheckBox(QStringLiteral("Select Nets By Attribute"), selection);
    SetControlId(m_byAttribute, m_ids.byAttribute);
    auto* nameLabel = new QLabel(QString::fromLatin1(m_ids.nameText), selection);
    SetControlId(nameLabel, m_ids.nameLabel);
    m_name = new QLineEdit(ToQt(s.attributeName), selection);
    SetControlId(m_name, m_ids.nameEdit);
    auto* valueLabel = new QLabel(QString::fromLatin1(m_ids.valueText), selection);
    SetControlId(valueLabel, m_ids.valueLabel);
    m_value = new QLineEdit(ToQt(s.attributeValue), selection);
    SetControlId(m_value, m_ids.valueEdit);
    selectionLayout->addWidget(m_list, 0, 0, 4, 1);
    selectionLayout->addWidget(setAll, 0, 1);
    selectionLayout->addWidget(clearAll, 1, 1);
    selectionLayout->addWidget(refresh, 2, 1);
    selectionLayout->addWidget(m_count, 4, 0);
    selectionLayout->addWidget(m_byAttribute, 5, 0);
    selectionLayout->addWidget(nameLabel, 6, 0);
    selectionLayout->addWidget(m_name, 6, 1);
    selectionLayout->addWidget(valueLabel, 7, 0);
    selectionLayout->addWidget(m_value, 7, 1);

    // Parameters.
    auto* parameters = new QGroupBox(QStringLiteral("Parameters"), this);
    auto* grid = new QGridLayout(parameters);
    auto addCheck = [&](int id, const char* text, int row, int OlkSettings::*member) {
        auto* check = new QCheckBox(QString::fromLatin1(text), parameters);
        SetControlId(check, id);
        check->setChecked(m_model.Settings().*member != 0);
        connect(check, &QCheckBox::toggled, this,
                [this, member](bool on) { m_model.Settings().*member = on ? 1 : 0; });
        grid->addWidget(check, row, 0, 1, 2);
    };
    switch (m_model.Kind()) {
    case AnalysisKind::ConnectionLengths:
        AddParameterEdit(grid, 0, 217, "Minimum Net Length:", Parameter::MinimumNetLength);
        AddParameterEdit(grid, 1, 218, "Maximum Net Length:", Parameter::MaximumNetLength);
        addCheck(219, "List Violations Only", 2, &OlkSettings::connectionViolationsOnly);
        break;
    case AnalysisKind::Impedance:
        AddParameterEdit(grid, 0, 178, "Dielectric Constant:", Parameter::DielectricConstant);
        AddParameterEdit(grid, 1, 179, "Copper Height:", Parameter::CopperHeight);
        break;
    case AnalysisKind::MatchedLengths:
        AddParameterEdit(grid, 0, 237, "Matched Lengths Tolerance (%):", Parameter::MatchedTolerance);
        addCheck(238, "List Violations Only", 1, &OlkSettings::matchedViolationsOnly);
        break;
    case AnalysisKind::Parallelism:
        AddParameterEdit(grid, 0, 191, "Parallelism Search Distance:", Parameter::SearchDistance);
        AddParameterEdit(grid, 1, 192, "Minimum Parallelism Violation:", Parameter::MinimumViolation);
        addCheck(101, "Check Adjacent Layers", 2, &OlkSettings::adjacentLayers);
        break;
    }
    if (m_ids.stackup != 0) {
        auto* stackup = button(m_ids.stackup, "&Layer Stackup...");
        grid->addWidget(stackup, 3, 0, 1, 2);
        connect(stackup, &QPushButton::clicked, this, [this] { OnLayerStackup(); });
    }

    // Destination, report file and units.
    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    auto* destination = new QGroupBox(QStringLiteral("Destination"), options);
    auto* destinationLayout = new QHBoxLayout(destination);
    m_screen = new QRadioButton(QStringLiteral("Screen"), destination);
    SetControlId(m_screen, m_ids.screen);
    m_file = new QRadioButton(QStringLiteral("File"), destination);
    SetControlId(m_file, m_ids.file);
    destinationLayout->addWidget(m_screen);
    destinationLayout->addWidget(m_file);
    (s.destination == 0 ? m_screen : m_file)->setChecked(true);
    auto* browse = button(m_ids.browse, "&File...");
    m_fileLabel = new QLabel(ToQt(s.reportTitle), options);
    SetControlId(m_fileLabel, m_ids.fileLabel);
    auto* units = new QGroupBox(QStringLiteral("Units"), options);
    auto* unitsLayout = new QHBoxLayout(units);
    m_mils = new QRadioButton(QStringLiteral("mils"), units);
    SetControlId(m_mils, m_ids.mils);
    m_mm = new QRadioButton(QStringLiteral("mm"), units);
    SetControlId(m_mm, m_ids.mm);
    unitsLayout->addWidget(m_mils);
    unitsLayout->addWidget(m_mm);
    (s.unitsMils ? m_mils : m_mm)->setChecked(true);
    optionsLayout->addWidget(destination);
    optionsLayout->addWidget(browse);
    optionsLayout->addWidget(m_fileLabel);
    optionsLayout->addWidget(units);

    m_run = button(m_ids.run, m_ids.runText);
    auto* ok = new QPushButton(QStringLiteral("&Return To Main Menu"), this);
    SetControlId(ok, 1);
    ok->setDefault(true);

    auto* right = new QVBoxLayout;
    right->addWidget(parameters);
    right->addWidget(options);
    right->addWidget(m_run);
    right->addWidget(ok);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(selection);
    layout->addLayout(right);

    connect(setAll, &QPushButton::clicked, this, [this] {
        m_model.SetAllNets();
        FillNetList();
    });
    connect(clearAll, &QPushButton::clicked, this, [this] {
        m_model.ClearAllNets();
        FillNetList();
    });
    connect(refresh, &QPushButton::clicked, this, [this] {
        m_model.RefreshNets();
        FillNetList();
    });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(m_byAttribute, &QCheckBox::toggled, this, [this](bool on) {
        m_model.SetSelectByAttribute(on);
        UpdateRunButton();
        UpdateSelectionMode();
    });
    auto attributesChanged = [this] {
        m_model.SetAttributeEdits(FromQt(m_name->text()), FromQt(m_value->text()));
        UpdateRunButton();
    };
    connect(m_name, &QLineEdit::textChanged, this, attributesChanged);
    connect(m_value, &QLineEdit::textChanged, this, attributesChanged);
    connect(m_mils, &QRadioButton::clicked, this, [this] { OnUnits(true); });
    connect(m_mm, &QRadioButton::clicked, this, [this] { OnUnits(false); });
    connect(m_screen, &QRadioButton::toggled, this, [this](bool on) { m_model.Settings().destination = on ? 0 : 1; });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowseReportFile(); });
    connect(m_run, &QPushButton::clicked, this, [this] { OnRun(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });

    m_byAttribute->setChecked(s.selectByAttribute != 0);
    ShowParameters();
}

void AnalysisDialog::ShowParameters()
{
    for (auto& [edit, parameter] : m_edits)
        edit->setText(ToQt(m_model.ParameterText(parameter)));
}

void AnalysisDialog::OnInitDialog()
{
    m_model.Initialise();
    FillNetList();
    UpdateSelectionMode();
}

void AnalysisDialog::FillNetList()
{
    m_filling = true;
    m_list->clear();
    const auto& entries = m_model.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto* item = new QListWidgetItem(ToQt(entries[i]), m_list);
        item->setSelected(m_model.Selected()[i]);
    }
    m_filling = false;
    UpdateSelectedCount();
    UpdateRunButton();
}

void AnalysisDialog::OnSelectionChanged()
{
    if (m_filling)
        return;
    for (int i = 0; i < m_list->count(); ++i)
        m_model.Select(i, m_list->item(i)->isSelected());
    UpdateSelectedCount();
    UpdateRunButton();
}

void AnalysisDialog::UpdateSelectedCount() { m_count->setText(ToQt(m_model.CountLabel())); }

void AnalysisDialog::UpdateRunButton() { m_run->setEnabled(m_model.RunEnabled()); }

void AnalysisDialog::UpdateSelectionMode()
{
    const bool byAttribute = m_byAttribute->isChecked();
    for (int id : {m_ids.nameLabel, m_ids.nameEdit, m_ids.valueLabel, m_ids.valueEdit})
        Control<QWidget>(this, id)->setEnabled(byAttribute);
    for (int id : {m_ids.list, m_ids.count, m_ids.setAll, m_ids.clearAll})
        Control<QWidget>(this, id)->setEnabled(!byAttribute);
}

void AnalysisDialog::OnUnits(bool mils)
{
    m_model.SwitchUnits(mils);
    ShowParameters();
}

void AnalysisDialog::OnBrowseReportFile()
{
    const std::string chosen = m_saveAs(m_model.BrowseFolder(), m_model.BrowseFileName());
    if (!chosen.empty()) {
        const std::size_t start = platform::FinalComponentStart(chosen);
        m_model.ChooseReportFile(chosen.substr(start), chosen);
    }
    m_fileLabel->setText(ToQt(m_model.Settings().reportTitle));
}

void AnalysisDialog::OnLayerStackup()
{
    OlkSettings& s = m_model.Settings();
    LayerStackupDialog dialog(s.stackupLines, s.unitsMils, s.refreshStackup, s.stackupValid, m_client, m_ui, this);
    dialog.OnInitDialog();
    if (!m_runModal(dialog))
        return;
    s.stackupLines = dialog.Model().Lines();
    s.refreshStackup = dialog.Model().RefreshStackup();
    s.stackupValid = dialog.Model().StackupValid();
}

void AnalysisDialog::OnRun()
{
    m_model.SetAttributeEdits(FromQt(m_name->text()), FromQt(m_value->text()));
    m_model.Run();
    activateWindow();
}

void AnalysisDialog::OnOK()
{
    m_model.SetAttributeEdits(FromQt(m_name->text()), FromQt(m_value->text()));
    m_model.Accept();
    accept();
}

}  // namespace olk
