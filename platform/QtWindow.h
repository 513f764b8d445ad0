#pragma once

#include "platform/Window.h"

class QWidget;

// The widget behind a window handle, for the platform and the application framework.
namespace platform {

inline WindowHandle HandleOf(QWidget* widget)
{
    return reinterpret_cast<WindowHandle>(widget);
}

inline QWidget* WidgetOf(WindowHandle window)
{
    return reinterpret_cast<QWidget*>(window);
}

}  // namespace platform
