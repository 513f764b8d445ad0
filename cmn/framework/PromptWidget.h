/*
 * Shows the prompt text on a label that fills a status bar, and repaints that label at once when
 * asked.
 */
#pragma once

#include "cmn/framework/Prompt.h"

class QLabel;
class QStatusBar;
class QWidget;

// The prompt bar's window: a status bar with one pane.
class PromptWidget : public framework::PromptPane {
public:
    explicit PromptWidget(QWidget* parent);
    // Deletes the bar if it has no parent; otherwise the parent does.
    ~PromptWidget() override;
    PromptWidget(const PromptWidget&) = delete;
    PromptWidget& operator=(const PromptWidget&) = delete;

    QStatusBar* Bar() const { return bar; }
    void SetPaneText(const std::string& text) override;
    void RepaintNow() override;

private:
    QStatusBar* bar;
    QLabel* pane;
};
