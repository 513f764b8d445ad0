/*
 * Shows message boxes and beeps through replaceable globals: a presenter, which defaults to the Qt
 * one, and an optional beep hook. A request that isn't plain first gets an owner, then the other
 * top-level windows are disabled for as long as the presenter runs. The Qt presenter blocks in the
 * box's own event loop until the user answers, so other application code can run meanwhile.
 */
#include "platform/MessageBox.h"

#include "platform/CodePage.h"
#include "platform/QtWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <vector>

namespace platform {
namespace {

class QtMessageBoxPresenter : public MessageBoxPresenter {
public:
    MessageBoxChoice Present(const MessageBoxRequest& request) override
    {
        // The cast fails both without an application object and with a mere QCoreApplication;
        // widgets need a QApplication.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            // A program without windows: the message still reaches the user.
            std::fprintf(stderr, "%s: %s\n", ToUtf8(request.caption).c_str(), ToUtf8(request.text).c_str());
            return MessageBoxChoice::NotShown;
        }
        QMessageBox box(Icon(request.icon), ToQString(request.caption), ToQString(request.text),
                        Buttons(request.buttons), request.plain ? nullptr : WidgetOf(request.owner));
        box.setWindowModality(Qt::ApplicationModal);
        switch (box.exec()) {
        case QMessageBox::Ok: return MessageBoxChoice::Ok;
        case QMessageBox::Yes: return MessageBoxChoice::Yes;
        case QMessageBox::No: return MessageBoxChoice::No;
        case QMessageBox::Cancel: return MessageBoxChoice::Cancel;
        default: return MessageBoxChoice::Other;
        }
    }

private:
    static QMessageBox::Icon Icon(MessageBoxIcon icon)
    {
        switch (icon) {
        case MessageBoxIcon::Information: return QMessageBox::Information;
        case MessageBoxIcon::Warning: return QMessageBox::Warning;
        case MessageBoxIcon::Error: return QMessageBox::Critical;
        case MessageBoxIcon::None: break;
        }
        // None ends up here, as would a value outside the enumeration.
        return QMessageBox::NoIcon;
    }

    static QMessageBox::StandardButtons Buttons(MessageBoxButtons buttons)
    {
        switch (buttons) {
        case MessageBoxButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case MessageBoxButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageBoxButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageBoxButtons::Ok: break;
        }
        return QMessageBox::Ok;
    }
};

QtMessageBoxPresenter g_qtPresenter;
// Never null, since SetMessageBoxPresenter puts the Qt presenter in place of null; ShowMessageBox
// therefore calls it unchecked.
MessageBoxPresenter* g_presenter = &g_qtPresenter;

// Disables the application's visible top-level windows other than `keep` and enables
// them again when it goes (those still alive).
class DisabledWindows {
public:
    // `keep` is compared with top-level widgets, so it must be a top-level window itself; null
    // spares none.
    explicit DisabledWindows(const QWidget* keep)
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // Windows already disabled aren't recorded, so the destructor leaves them disabled.
            // With nested boxes, the inner one thus doesn't enable what the outer one disabled.
            if (window == keep || !window->isVisible() || !window->isEnabled())
                continue;
            window->setEnabled(false);
            m_windows.emplace_back(window);
        }
    }
    ~DisabledWindows()
    {
        for (const QPointer<QWidget>& window : m_windows) {
            if (window)
                window->setEnabled(true);
        }
    }
    DisabledWindows(const DisabledWindows&) = delete;
    DisabledWindows& operator=(const DisabledWindows&) = delete;

private:
    // A QPointer turns null when its widget is destroyed, which can happen while the box's event
    // loop runs.
    std::vector<QPointer<QWidget>> m_windows;
};

QWidget* ApplicationWindow()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QApplication::activeWindow();
}

}  // namespace

MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter)
{
    MessageBoxPresenter* previous = g_presenter;
    g_presenter = presenter ? presenter : &g_qtPresenter;
    // The Qt presenter is reported as null, so a caller can hand the answer back later to restore
    // whatever was installed.
    return previous == &g_qtPresenter ? nullptr : previous;
}

MessageBoxChoice ShowMessageBox(MessageBoxRequest request)
{
    // Returns before any window is disabled, and clears an owner the caller may have set.
    if (request.plain) {
        request.owner = nullptr;
        return g_presenter->Present(request);
    }
    if (!request.owner)
        request.owner = HandleOf(ApplicationWindow());
    // The owner itself is blocked by the box's modality; the box is its child, so
    // disabling the owner would disable the box too.
    const DisabledWindows disabled(request.owner ? WidgetOf(request.owner)->window() : nullptr);
    // The choice is computed before `disabled` is destroyed, so the windows stay disabled until
    // the presenter has returned.
    return g_presenter->Present(request);
}

namespace {
BeepHook g_beepHook = nullptr;
}  // namespace

BeepHook SetBeepHook(BeepHook hook)
{
    const BeepHook previous = g_beepHook;
    g_beepHook = hook;
    return previous;
}

void Beep()
{
    // A hook works even without a QApplication; with neither, nothing sounds.
    if (g_beepHook)
        g_beepHook();
    else if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

}  // namespace platform
