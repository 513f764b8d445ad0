#include "olk/gui/LayerStackupDialog.h"

#include "olk/gui/OlkControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace olk {

LayerStackupDialog::LayerStackupDialog(std::vector<std::string> lines, bool unitsMils, int refreshStackup,
                                       int stackupValid, ExchangeClient& client, OlkUi& ui, QWidget* parent)
    : QDialog(parent), m_model(std::move(lines), unitsMils, refreshStackup, stackupValid, client, ui)
{
    setWindowTitle(QStringLiteral("Layer Stackup"));
    auto button = [this](int id, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        SetControlId(b, id);
        b->setAutoDefault(false);
        return b;
    };
    m_list = new QListWidget(this);
    SetControlId(m_list, 146);
    auto* info = new QGroupBox(QStringLiteral("Layer Info"), this);
    auto* grid = new QGridLayout(info);
    grid->addWidget(new QLabel(QStringLiteral("Layer Name:"), info), 0, 0);
    m_name = new QLabel(info);
    SetControlId(m_name, 167);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Distance to next\nlower layer:"), info), 1, 0);
    m_distance = new QLineEdit(info);
    SetControlId(m_distance, 148);
    m_distance->setMaxLength(12);
    grid->addWidget(m_distance, 1, 1);
    m_plane = new QCheckBox(QStringLiteral("Ground /\nPower plane"), info);
    SetControlId(m_plane, 153);
    grid->addWidget(m_plane, 2, 0, 1, 2);
    auto* modify = button(149, "&Modify");
    auto* up = button(154, "Shift &Up");
    auto* down = button(155, "Shift &Down");
    auto* refresh = button(255, "&Refresh Layers");
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, 1);
    ok->setDefault(true);
    auto* cancel = button(2, "Cancel");

    auto* headings = new QLabel(QStringLiteral("Layer\tID\tG/P\tThickness"), this);
    auto* left = new QVBoxLayout;
    left->addWidget(headings);
    left->addWidget(m_list);
    auto* right = new QVBoxLayout;
    right->addWidget(info);
    for (QPushButton* b : {modify, up, down, refresh, ok, cancel})
        right->addWidget(b);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right);

    connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelectionChanged(); });
    connect(m_distance, &QLineEdit::editingFinished, this, [this] { OnDistanceEdited(); });
    connect(modify, &QPushButton::clicked, this, [this] { OnModify(); });
    connect(up, &QPushButton::clicked, this, [this] { OnShiftUp(); });
    connect(down, &QPushButton::clicked, this, [this] { OnShiftDown(); });
    connect(refresh, &QPushButton::clicked, this, [this] { OnRefreshLayers(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void LayerStackupDialog::OnInitDialog()
{
    m_model.Initialise();
    FillList(-1);
}

int LayerStackupDialog::Selected() const { return m_list->currentRow(); }

void LayerStackupDialog::FillList(int selected)
{
    m_list->clear();
    for (const std::string& line : m_model.DisplayLines())
        m_list->addItem(ToQt(line));
    m_list->setCurrentRow(selected);
}

void LayerStackupDialog::OnSelectionChanged()
{
    const int line = Selected();
    if (line < 0)
        return;
    m_name->setText(ToQt(m_model.NameOf(line)));
    m_plane->setChecked(m_model.PlaneOf(line));
    m_distance->setText(ToQt(m_model.DistanceOf(line)));
}

void LayerStackupDialog::OnDistanceEdited()
{
    m_distance->setText(ToQt(m_model.CommitDistance(FromQt(m_distance->text()))));
}

void LayerStackupDialog::OnModify()
{
    const int line = Selected();
    if (m_model.Modify(line, m_plane->isChecked(), FromQt(m_distance->text())))
        FillList(line);
}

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

void LayerStackupDialog::OnOK()
{
    m_model.Accept();
    accept();
}

}  // namespace olk
