/*
 * Builds Qt input events on the stack and hands them to a widget with QApplication::sendEvent,
 * which returns only after the widget has handled them. Type goes through Key, and Click goes
 * through Mouse. Focus is the one helper that also shows the window and runs the event loop.
 */
#pragma once

// Input sent straight to a control, as the window system would deliver it, for
// offscreen tests of the themed controls.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace controltest {

inline void Key(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&widget, &release);
}

inline void Type(QWidget& widget, const QString& text)
{
    // Qt's key codes for Latin letters are the capital letters' codes, so 'a' is sent as key 0x41
    // with the text "a". No Shift is reported, even for a capital.
    for (QChar c : text)
        Key(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

inline void Mouse(QWidget& widget, QEvent::Type type, const QPoint& point, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt reports the buttons still down after the event: a release has none left. A move has no
    // causing button but keeps the given one held, so it acts as a drag unless Qt::NoButton is
    // passed.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(point), widget.mapToGlobal(QPointF(point)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    QApplication::sendEvent(&widget, &event);
}

inline void Click(QWidget& widget, const QPoint& point, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Mouse(widget, QEvent::MouseButtonPress, point, button, modifiers);
    Mouse(widget, QEvent::MouseButtonRelease, point, button, modifiers);
}

inline void Wheel(QWidget& widget, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

inline void Enter(QWidget& widget)
{
    const QPointF at(1, 1);
    QEnterEvent event(at, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &event);
}

inline void Leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

}  // namespace controltest

namespace controltest {

// Shows the control's window, makes it active and gives the control the focus.
inline void Focus(QWidget& widget, Qt::FocusReason reason = Qt::OtherFocusReason)
{
    QWidget* window = widget.window();
    window->show();
    // Qt gives a widget the keyboard focus only in the active window, so activation comes before
    // setFocus.
    QApplication::setActiveWindow(window);
    widget.setFocus(reason);
    QApplication::processEvents();
}

}  // namespace controltest
