#pragma once

#include "cmn/framework/ADialog.h"
#include "olk/OlkUi.h"

#include <memory>
#include <string>

class QWidget;

namespace olk {

// The progress box (`CProgressDlg`, template 117): modeless, without buttons; the caller
// sets its caption and the centred static 210 shows the current step. Its Cancel button
// and Escape close it, and the run that shows it stops.
class ProgressDialog : public ADialog {
public:
    static constexpr unsigned kTemplateId = 117;
    static constexpr int kStepText = 210;

    ProgressDialog() : ADialog(kTemplateId, nullptr) {}

    bool OnInit() override;
    bool OnControl(int, int, LPARAM) override { return false; }
    // Sets the caption, and widens the box as far as the window manager needs to show the
    // whole caption; the step text and Cancel stay centred.
    void SetCaption(const std::string& caption);
};

// The stack-up error box (`CErrorDlg`, template 118): its three lines and OK button are all
// in the template.
class StackupErrorDialog : public ADialog {
public:
    static constexpr unsigned kTemplateId = 118;
    static constexpr int kText = 1000;

    explicit StackupErrorDialog(platform::WindowHandle parent = nullptr) : ADialog(kTemplateId, parent) {}

    bool OnInit() override { return true; }
    bool OnControl(int, int, LPARAM) override { return false; }
};

// OLK's message boxes, progress box, error box and text viewer on the window system.
// A standard box with an OK button and OLK's caption.
void ShowOlkMessage(const std::string& text);

class QtOlkUi : public OlkUi {
public:
    explicit QtOlkUi(QWidget* owner = nullptr) : m_owner(owner) {}
    ~QtOlkUi() override;

    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    void ShowStackupError() override;
    void ProgressShow(const std::string& caption) override;
    void ProgressText(const std::string& text) override;
    void ProgressHide() override;
    // The desktop's viewer, started with the path as its one argument, never a shell;
    // says so when none can be started.
    void ShowReport(const std::string& reportPath) override;
    // The user closed the progress box (its Cancel button, Escape or the close box)
    // while the run went on: the run is cancelled.
    bool Stopped() const override;
    // Handles the window system's waiting input while the progress box is shown.
    void TakeInput() override;

    // The progress box while it is shown (null once hidden or closed by the user).
    ProgressDialog* Progress() const;

private:
    QWidget* m_owner;
    std::unique_ptr<ProgressDialog> m_progress;
};

}  // namespace olk
