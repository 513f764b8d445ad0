#include "cmn/framework/TabWindow.h"

#include "cmn/framework/Pictures.h"
#include "platform/CodePage.h"

#include <QTabWidget>

namespace framework {

TabWindow::TabWindow(int id)
{
    auto* window = new QTabWidget;
    window->setObjectName(QString::number(id));
    window->setTabPosition(QTabWidget::South);
    tabs.Reset(window);
}

TabWindow::~TabWindow()
{
    QWidget* window = tabs.Get();
    if (window && !window->parent())
        delete window;
}

QWidget* TabWindow::GetWindow() const
{
    return tabs.Get();
}

void TabWindow::Destroy()
{
    delete tabs.Get();
}

int TabWindow::AddTab(QWidget* control, const std::string& label)
{
    auto* window = tabs.As<QTabWidget>();
    if (!window || !control)
        return -1;
    return window->addTab(control, platform::ToQString(label));
}

int TabWindow::AddTab(QWidget* control, const std::string& label, int iconId)
{
    auto* window = tabs.As<QTabWidget>();
    if (!window || !control)
        return -1;
    return window->addTab(control, LoadIconPicture(iconId), platform::ToQString(label));
}

bool TabWindow::HasTabIcon(int index) const
{
    auto* window = tabs.As<QTabWidget>();
    return window && index >= 0 && index < window->count() && !window->tabIcon(index).isNull();
}

int TabWindow::GetTabCount() const
{
    auto* window = tabs.As<QTabWidget>();
    return window ? window->count() : 0;
}

std::string TabWindow::GetTabLabel(int index) const
{
    auto* window = tabs.As<QTabWidget>();
    return window ? platform::FromQString(window->tabText(index)) : std::string();
}

void TabWindow::ActivateTab(int index)
{
    if (auto* window = tabs.As<QTabWidget>())
        window->setCurrentIndex(index);
}

int TabWindow::GetActiveTab() const
{
    auto* window = tabs.As<QTabWidget>();
    return window ? window->currentIndex() : -1;
}

}  // namespace framework
