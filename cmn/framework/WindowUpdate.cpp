/*
 * Repaints a window's widget at once through QWidget::repaint, without waiting for the event loop.
 */
#include "cmn/framework/WindowUpdate.h"

#include "platform/QtWindow.h"

#include <QWidget>

namespace framework {

void UpdateWindowNow(platform::WindowHandle window)
{
    if (QWidget* widget = platform::WidgetOf(window))
        widget->repaint();
}

}  // namespace framework
