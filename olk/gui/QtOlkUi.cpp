#include "olk/gui/QtOlkUi.h"

#include "olk/gui/OlkControls.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace olk {

QtOlkUi::~QtOlkUi() { ProgressHide(); }

void QtOlkUi::ShowMessage(const std::string& text)
{
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = OlkString(kIdsOlkCaption);
    platform::ShowMessageBox(request);
}

bool QtOlkUi::AskYesNo(const std::string& text)
{
    platform::MessageBoxRequest request;
    request.icon = platform::MessageBoxIcon::Warning;
    request.buttons = platform::MessageBoxButtons::YesNo;
    request.text = text;
    request.caption = OlkString(kIdsOlkCaption);
    return platform::ShowMessageBox(request) == platform::MessageBoxChoice::Yes;
}

void QtOlkUi::ShowStackupError()
{
    platform::MessageBoxRequest request;
    request.text = kStackupErrorText;
    request.caption = OlkString(kIdsErrorCaption);
    platform::ShowMessageBox(request);
}

void QtOlkUi::ProgressShow(const std::string& caption)
{
    ProgressHide();
    // Escape closes the box (the dialog's reject hides it); the work goes on without it.
    m_progress = new QDialog(m_owner);
    m_progress->setAttribute(Qt::WA_DeleteOnClose, false);
    m_progress->setWindowTitle(ToQt(caption));
    m_progress->setModal(false);
    m_progressText = new QLabel(m_progress);
    SetControlId(m_progressText, 210);
    m_progressText->setAlignment(Qt::AlignCenter);
    m_progressText->setMinimumWidth(240);
    auto* layout = new QVBoxLayout(m_progress);
    layout->addWidget(m_progressText);
    m_progress->show();
    m_progress->activateWindow();
    QApplication::processEvents();
}

void QtOlkUi::ProgressText(const std::string& text)
{
    if (m_progressText == nullptr)
        return;
    m_progressText->setText(ToQt(text));
    QApplication::processEvents();
}

void QtOlkUi::ProgressHide()
{
    if (m_progress == nullptr)
        return;
    delete m_progress;
    m_progress = nullptr;
    m_progressText = nullptr;
    if (m_owner != nullptr)
        m_owner->activateWindow();
}

void QtOlkUi::ShowReport(const std::string& reportPath)
{
    platform::StartProgram({"xdg-open", platform::ToPosixPath(reportPath)});
}

}  // namespace olk
