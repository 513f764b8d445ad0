#pragma once

#include "olk/OlkUi.h"

#include <memory>

class QDialog;
class QLabel;
class QWidget;

namespace olk {

// OLK's message boxes, progress box and text viewer on the window system.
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
    // The desktop's viewer, started with the path as its one argument, never a shell.
    void ShowReport(const std::string& reportPath) override;

private:
    QWidget* m_owner;
    QDialog* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
};

}  // namespace olk
