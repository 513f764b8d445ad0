#include "zubtest/ZubTestDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

void SetControlId(QWidget* widget, int id)
{
    widget->setObjectName(QStringLiteral("id%1").arg(id));
}

}  // namespace

ZubTestDialog::ZubTestDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ZubTest"));
    // Its own task-bar button: a top-level window of its own.
    setWindowFlag(Qt::Window, true);

    m_list = new QComboBox(this);
    SetControlId(m_list, 1000);
    m_list->setEditable(false);
    // A sorted list: an entry added goes to its place in order.
    auto* entries = new QStandardItemModel(m_list);
    m_list->setModel(entries);
    connect(entries, &QStandardItemModel::rowsInserted, this, [entries] { entries->sort(0); });

    auto* test = new QPushButton(QStringLiteral("&Test"), this);
    SetControlId(test, 1);
    test->setDefault(true);
    test->setAutoDefault(true);
    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    SetControlId(exit, 2);
    exit->setAutoDefault(false);
    connect(test, &QPushButton::clicked, this, &ZubTestDialog::OnTest);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(test);
    buttons->addWidget(exit);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1, Qt::AlignTop);
    layout->addLayout(buttons);
    // A dialog the user does not size: a window manager then draws no resize handle under it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The window menu's About entry, as a context action of the dialog.
    auto* about = new QAction(QStringLiteral("&About ZubTest..."), this);
    connect(about, &QAction::triggered, this, [this] { OnSysCommand(kAboutCommand); });
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addAction(about);

    m_aboutRunner = [this] {
        ZubTestAboutDialog box(this);
        box.exec();
    };
}

void ZubTestDialog::OnTest()
{
    // Enter reaches the default button, not the dialog's accept: the dialog stays open.
    m_lastText = m_list->currentText();
}

bool ZubTestDialog::OnSysCommand(unsigned id)
{
    if ((id & 0xFFF0u) != kAboutCommand)
        return false;
    m_aboutRunner();
    return true;
}

ZubTestAboutDialog::ZubTestAboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About ZubTest"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("ZubTest Version 1.0"), this));
    layout->addWidget(new QLabel(QStringLiteral("Test shell of the exchange library"), this));
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(ok);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
