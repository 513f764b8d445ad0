#pragma once

#include "RTL/Rt_Util.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <string>

class QScreen;
class QWidget;

// The runtime's behaviour for every window of the program: message dialogs centred on
// the monitor of the active window, file dialogs placed on that monitor a third of the
// way down, and the message dialogs of the runtime shown with Qt. Installed through an
// application event filter; removing it restores Qt's own behaviour.

// Where a window of `size` goes centred on `monitor` (truncating towards zero).
QPoint CenteredOnMonitor(const QRect& monitor, const QSize& size);
// Where a file dialog goes: centred across, a third of the height down.
QPoint DialogPositionOnMonitor(const QRect& monitor, const QSize& size);

// The monitor nearest the active window; the primary one without an active window.
QScreen* MonitorOfActiveWindow();
void CenterFormOnMonitor(QWidget* form);
void CenterWindowOnMonitor(QWidget* window, QScreen* monitor);

void InstallFormHooks();
void RemoveFormHooks();
bool FormHooksInstalled();

// The runtime's message dialog on Qt, centred on the screen.
int QtMessageDialog(const std::string& caption, const std::string& message, TMsgDlgType type,
                    TMsgDlgButtons buttons);
