/*
 * Builds the main window in code and holds the settings that the dialogs work from.
 * OnInitialUpdate reads the design name and refreshes the form. Each analysis button leads to
 * OpenAnalysis, which runs a modal dialog on the settings and merges its results back only after
 * OK. Preferences follow the same pattern, so cancelling either leaves the window's settings as
 * they were.
 */
#include "olk/gui/MainDialog.h"

#include "olk/gui/AnalysisDialog.h"
#include "olk/gui/PreferencesDialog.h"
#include "cmn/framework/WinMessages.h"
#include "platform/QtWindow.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace olk {

MainDialog::MainDialog(ExchangeClient& client, OlkUi& ui, QWidget* parent)
    : QMainWindow(parent), m_client(client), m_ui(ui)
{
    setWindowTitle(QStringLiteral("ZUB"));

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* exit = file->addAction(QStringLiteral("E&xit\tAlt+F4"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    QAction* preferences = edit->addAction(QStringLiteral("&Preferences"));
    preferences->setData(kPreferencesCommand);
    connect(preferences, &QAction::triggered, this, [this] { OnEditPreferences(); });
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* about = help->addAction(QStringLiteral("&About OLK"));
    about->setData(kAboutCommand);
    connect(about, &QAction::triggered, this, [this] { OnAbout(); });

    auto* form = new QWidget(this);
    auto* grid = new QGridLayout(form);
    auto* title = new QLabel(QStringLiteral("Signal Integrity Analysis"), form);
    title->setAlignment(Qt::AlignCenter);
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Design Name:"), form), 1, 0);
    m_designName = new QLabel(form);
    SetControlId(m_designName, 175);
    grid->addWidget(m_designName, 1, 1);
    // Ties a control id and label to the member function its click runs. UpdateForm looks up the
    // same ids to disable the buttons, so a changed id must be changed there too.
    struct Button {
        int id;
        const char* text;
        void (MainDialog::*handler)();
    };
    const Button kButtons[] = {
        {171, "Verify &Impedance", &MainDialog::OnVerifyImpedance},
        {172, "Find &Parallelism", &MainDialog::OnFindParallelism},
        {173, "Check Connection &Length", &MainDialog::OnCheckConnectionLength},
        {174, "&Matched Net Lengths", &MainDialog::OnMatchedNetLengths},
    };
    int row = 2;
    for (const Button& b : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), form);
        SetControlId(button, b.id);
        grid->addWidget(button, row++, 0, 1, 2);
        // The handler is copied because the lambda outlives this local table.
        const auto handler = b.handler;
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    }
    setCentralWidget(form);
}

void MainDialog::showEvent(QShowEvent* event)
{
    // The frame fits the form and the user does not size it: a window manager then draws
    // no resize handle, which would read as an empty status bar under the form. The size
    // stays as it is, so that the window keeps its place as that of its frame.
    setFixedSize(size());
    QMainWindow::showEvent(event);
}

// Runs after construction, since UpdateForm writes to the design name label created there.
void MainDialog::OnInitialUpdate()
{
    ReadDesignName(m_client, m_ui, m_settings);
    m_settings.stackupValid = 0;
    UpdateForm();
}

// The first call places and sizes the window; later calls leave its position alone. That sizing
// should happen before the window is shown, because showEvent then fixes the size by making
// minimum and maximum equal. The last step relies on that equality to recognise a fixed frame, and
// it only ever grows it: a 300 by 200 frame whose layout needs 340 by 180 becomes 340 by 200.
void MainDialog::UpdateForm()
{
    if (!m_frameSized) {
        m_frameSized = true;
        move(5, 5);
        resize(300, 300);
        adjustSize();
    }
    // A nonzero status disables all four analyses, and no later call here enables them again.
    if (m_settings.openStatus != 0) {
        for (int id : {171, 172, 173, 174})
            Control<QPushButton>(this, id)->setEnabled(false);
    }
    m_designName->setText(ToQt(m_settings.designName));
    // A longer name widens the fixed frame so that it shows whole.
    if (isVisible() && minimumSize() == maximumSize())
        setFixedSize(size().expandedTo(layout()->totalMinimumSize()));
}

// The kind selects the dialog and also tells TakeBackAnalysis which analysis the returned settings
// belong to. The form is refreshed afterwards because those settings feed the name and the button
// state.
void MainDialog::OpenAnalysis(AnalysisKind kind)
{
    AnalysisDialog dialog(kind, m_settings, m_client, m_ui, platform::HandleOf(this));
    if (dialog.RunModal() != win::IDOK)
        return;
    TakeBackAnalysis(kind, m_settings, dialog.Settings());
    UpdateForm();
}

void MainDialog::OnEditPreferences()
{
    PreferencesDialog dialog(m_settings, platform::HandleOf(this));
    if (dialog.RunModal() == win::IDOK)
        TakeBackPreferences(m_settings, dialog.Settings());
}

void MainDialog::OnAbout()
{
    AboutDialog dialog(platform::HandleOf(this));
    dialog.RunModal();
}

}  // namespace olk
