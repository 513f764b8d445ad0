#include "olk/gui/QtOlkUi.h"

#include "olk/OlkText.h"
#include "olk/gui/OlkControls.h"
#include "platform/QtWindow.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"

#include <QApplication>
#include <QLabel>

namespace olk {

QtOlkUi::~QtOlkUi() { ProgressHide(); }

void ShowOlkMessage(const std::string& text)
{
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = OlkString(kIdsOlkCaption);
    platform::ShowMessageBox(request);
}

void QtOlkUi::ShowMessage(const std::string& text) { ShowOlkMessage(text); }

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
    StackupErrorDialog dialog(m_owner != nullptr ? platform::HandleOf(m_owner) : nullptr);
    dialog.RunModal();
}

bool ProgressDialog::OnInit()
{
    if (auto* text = qobject_cast<QLabel*>(GetControl(kStepText)))
        text->setAlignment(Qt::AlignCenter);
    return true;
}

void ProgressDialog::SetCaption(const std::string& caption)
{
    SetTitle(caption.c_str());
    FitTitle();
}

ProgressDialog* QtOlkUi::Progress() const
{
    return m_progress != nullptr && m_progress->GetMode() == ADialog::kModeless ? m_progress.get() : nullptr;
}

// While the box is shown the owner takes no input, so a run cannot start another or be
// left under it.
void QtOlkUi::ProgressShow(const std::string& caption)
{
    ProgressHide();
    if (m_owner != nullptr)
        m_owner->setEnabled(false);
    m_progress = std::make_unique<ProgressDialog>();
    if (!m_progress->CreateModeless(false)) {
        m_progress.reset();
        if (m_owner != nullptr)
            m_owner->setEnabled(true);
        return;
    }
    m_progress->SetCaption(caption);
    if (QWidget* window = m_progress->GetWindow()) {
        // The box is the one window that takes input while it is shown: over an analysis
        // dialog, itself modal, its Cancel and Escape would otherwise never reach it, and
        // the dialog's own buttons could close the dialog under a run.
        window->hide();
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        window->raise();
        window->activateWindow();
    }
    QApplication::processEvents();
}

void QtOlkUi::TakeInput()
{
    if (Progress() != nullptr)
        QApplication::processEvents();
}

void QtOlkUi::ProgressText(const std::string& text)
{
    if (ProgressDialog* progress = Progress()) {
        progress->SetItemText(ProgressDialog::kStepText, text.c_str());
        QApplication::processEvents();
    }
}

void QtOlkUi::ProgressHide()
{
    if (m_progress == nullptr)
        return;
    if (Progress() != nullptr)
        m_progress->DestroyModeless();
    m_progress.reset();
    if (m_owner != nullptr) {
        m_owner->setEnabled(true);
        m_owner->activateWindow();
    }
}

bool QtOlkUi::Stopped() const
{
    return m_progress != nullptr && Progress() == nullptr;
}

void QtOlkUi::ShowReport(const std::string& reportPath)
{
    if (platform::StartProgram({"xdg-open", platform::ToPosixPath(reportPath)}) <= 31)
        ShowMessage("The report was written, but no viewer could be started to show it (xdg-open).\n" +
                    ShownReportPath(reportPath));
}

}  // namespace olk
