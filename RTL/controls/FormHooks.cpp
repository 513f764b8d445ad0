/*
 * Places message boxes and file dialogs as they appear, localizes forms before their first display
 * and shows the runtime's messages through Qt. A single application event filter watches Show and
 * Resize events and passes windows to the placing functions. InstallFormHooks creates that filter
 * and registers QtMessageDialog; RemoveFormHooks undoes both. The filter pointer is also the
 * installed state.
 */
#include "RTL/controls/FormHooks.h"

#include "RTL/controls/FormTranslation.h"
#include "RTL/controls/FormWithHelp.h"
#include "platform/CodePage.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Dynamic property that marks a form as already localized, so hiding and showing it again does not
// send translated texts through the translation a second time.
constexpr const char* kLocalized = "rtlLocalized";

// Both dialogs are placed when they are first shown, before they appear.
class FormHookFilter : public QObject {
public:
    // Returns false on every path: the filter only acts beside the event, which still reaches the
    // widget.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Resize) || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow())
            return false;
        // The host's translation and fonts, once, before a form first appears.
        if (type == QEvent::Show)
            if (auto* form = dynamic_cast<TFormWithHelp*>(widget); form && !form->property(kLocalized).toBool()) {
                // Set before the work starts, so another Show event for this form during
                // localization cannot begin it again.
                form->setProperty(kLocalized, true);
                LocalizeForm(*form, form->ClassName());
            }
        // A message box fits its size to its text while it is being shown: it is
        // centred again at each size it takes while visible.
        if (qobject_cast<QMessageBox*>(widget)) {
            if (type == QEvent::Show || widget->isVisible())
                CenterFormOnMonitor(widget);
            return false;
        }
        // While a file dialog is being shown the window that asked for it is still the
        // active one.
        if (type == QEvent::Show && qobject_cast<QFileDialog*>(widget))
            CenterWindowOnMonitor(widget, MonitorOfActiveWindow());
        return false;
    }
};

// Owns the filter; null means that the hooks are not installed.
std::unique_ptr<FormHookFilter> g_filter;

struct ButtonResult {
    TMsgDlgBtn button;
    QMessageBox::StandardButton standard;
    TModalResult result;
};

// The table's order is also the order in which buttons are added to a box. Qt has no standard
// button for mbAll, so NoButton marks that row for a button made by hand.
constexpr ButtonResult kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},           {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},              {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},     {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},  {mbAll, QMessageBox::NoButton, mrAll},
    {mbNoToAll, QMessageBox::NoToAll, mrNoToAll}, {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
    {mbHelp, QMessageBox::Help, mrNone},
};

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

// Centred across `monitor`, and the free height divided by `heightParts` above the window.
QPoint PositionOnMonitor(const QRect& monitor, const QSize& size, int heightParts)
{
    // The edges are built from width and height because QRect::right() and bottom() lie one pixel
    // inside them.
    const int left = monitor.left();
    const int right = monitor.left() + monitor.width();
    const int top = monitor.top();
    const int bottom = monitor.top() + monitor.height();
    return QPoint((left + right - size.width()) / 2, (top + bottom - size.height()) / heightParts);
}

}  // namespace

QPoint CenteredOnMonitor(const QRect& monitor, const QSize& size)
{
    // A 400 by 300 window on a 1920 by 1080 monitor whose left edge is 1920 and top is 0 goes to x
    // = (1920 + 3840 - 400) / 2 = 2680 and y = (0 + 1080 - 300) / 2 = 390.
    return PositionOnMonitor(monitor, size, 2);
}

QPoint DialogPositionOnMonitor(const QRect& monitor, const QSize& size)
{
    return PositionOnMonitor(monitor, size, 3);
}

QScreen* MonitorOfActiveWindow()
{
    // An active window without a screen falls through to the primary one. That can be null as
    // well, which is why the callers test the result.
    if (QWidget* active = QApplication::activeWindow())
        if (QScreen* screen = active->screen())
            return screen;
    return QGuiApplication::primaryScreen();
}

void CenterFormOnMonitor(QWidget* form)
{
    if (QScreen* monitor = MonitorOfActiveWindow())
        form->move(CenteredOnMonitor(monitor->geometry(), form->size()));
}

void CenterWindowOnMonitor(QWidget* window, QScreen* monitor)
{
    // Measures the window with its frame, while CenterFormOnMonitor uses the size without it.
    if (monitor)
        window->move(DialogPositionOnMonitor(monitor->geometry(), window->frameGeometry().size()));
}

void InstallFormHooks()
{
    // A second call changes nothing, and without an application object there is nothing to install
    // the filter on.
    if (g_filter || !QCoreApplication::instance())
        return;
    // Must come before the filter is active: LocalizeForm, called from the filter, does nothing
    // until this has set its flag.
    InitFormLocalization();
    g_filter = std::make_unique<FormHookFilter>();
    QCoreApplication::instance()->installEventFilter(g_filter.get());
    SetMessageDialogPresenter(QtMessageDialog);
}

void RemoveFormHooks()
{
    if (!g_filter)
        return;
    // The application object may already be gone at shutdown; the filter is then just destroyed.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(g_filter.get());
    g_filter.reset();
    SetMessageDialogPresenter(nullptr);
}

bool FormHooksInstalled()
{
    return g_filter != nullptr;
}

int QtMessageDialog(const std::string& caption, const std::string& message, TMsgDlgType type,
                    TMsgDlgButtons buttons)
{
    QMessageBox box(IconOf(type), platform::ToQString(caption), platform::ToQString(message));
    // Pairs each button added with its modal result, to turn the clicked button back into a result
    // after the box closes. The box owns the buttons.
    std::vector<std::pair<QAbstractButton*, TModalResult>> results;
    for (const ButtonResult& b : kButtons) {
        if (!(buttons & b.button))
            continue;
        QAbstractButton* button = b.standard == QMessageBox::NoButton
                                      ? box.addButton(QStringLiteral("All"), QMessageBox::YesRole)
                                      : box.addButton(b.standard);
        results.emplace_back(button, b.result);
    }
    // Placed by the size hint since the box has not been laid out yet. With the hooks installed,
    // the filter centres it again when it is shown.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        box.move(CenteredOnMonitor(screen->geometry(), box.sizeHint()));
    box.exec();
    for (const auto& [button, result] : results)
        if (box.clickedButton() == button)
            return result;
    // Reached when the clicked button is none of those added here, for example when there was
    // none.
    return mrCancel;
}
