#include "cmn/framework/PromptWidget.h"

#include "platform/CodePage.h"

#include <QLabel>
#include <QStatusBar>

PromptWidget::PromptWidget(QWidget* parent) : bar(new QStatusBar(parent)), pane(new QLabel(bar))
{
    bar->setSizeGripEnabled(false);
    bar->addWidget(pane, 1);
}

PromptWidget::~PromptWidget()
{
    if (!bar->parent())
        delete bar;
}

void PromptWidget::SetPaneText(const std::string& text)
{
    pane->setText(platform::ToQString(text));
}

void PromptWidget::RepaintNow()
{
    // Only the bar's own paint is handled: the rest of the queue waits for the caller.
    pane->repaint();
}
