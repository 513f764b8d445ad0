/*
 * Turns scripted actions into the widget calls and Qt signals that a user's work on a dialog would
 * cause, and runs modal dialogs from a queue of such scripts. Constructing the driver installs it
 * and destroying it puts the previous one back, so nested drivers must go in reverse order of
 * their creation. Drive takes the front script, hands it a DialogInput bound to the dialog and
 * records how the dialog was left.
 */
#include "cmn/framework/ScriptedModalDriver.h"

#include "cmn/framework/DialogControls.h"
#include "gen/GenAssert.h"
#include "platform/CodePage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

namespace framework {

// A null result stays null through the callers' casts, so an action on an unusable control ends in
// their failure branch without touching it.
QWidget* DialogInput::Usable(int id)
{
    QWidget* control = m_dialog.GetControl(id);
    if (!GEN_CHECK(control != nullptr) || !GEN_CHECK(control->isEnabled()))
        return nullptr;
    return control;
}

void DialogInput::Click(int id)
{
    if (auto* button = qobject_cast<QAbstractButton*>(Usable(id)))
        button->click();
    else
        GEN_FAIL();
}

void DialogInput::Type(int id, const char* text)
{
    QWidget* control = Usable(id);
    QLineEdit* edit = qobject_cast<QLineEdit*>(control);
    // lineEdit() is null for a combo box that isn't editable; the check below reports that case.
    if (auto* combo = qobject_cast<QComboBox*>(control))
        edit = combo->lineEdit();
    if (!GEN_CHECK(edit != nullptr) || !GEN_CHECK(text != nullptr))
        return;
    edit->setFocus();
    // insert replaces the selection, so an empty text clears the field. setText would not do here:
    // it resets the field's modified flag and emits no textEdited.
    edit->selectAll();
    edit->insert(platform::ToQString(text));
}

void DialogInput::Choose(int id, int index)
{
    QWidget* control = Usable(id);
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && GEN_CHECK(index >= 0 && index < combo->count())) {
        combo->setCurrentIndex(index);
        // Qt emits activated only for a user's choice, not from setCurrentIndex, so it is raised
        // by hand, even when index was already current.
        emit combo->activated(index);
    } else if (auto* list = qobject_cast<QListWidget*>(control); list && GEN_CHECK(index >= 0 && index < list->count())) {
        list->setCurrentRow(index);
    } else if (auto* view = qobject_cast<QTreeWidget*>(control);
               view && GEN_CHECK(index >= 0 && index < view->topLevelItemCount())) {
        view->setCurrentItem(view->topLevelItem(index));
    } else if (!combo && !list && !view) {
        // Reached only for a control of none of the three kinds; a bad index has already been
        // reported by its own check.
        GEN_FAIL();
    }
}

void DialogInput::DoubleClick(int id, int index)
{
    QWidget* control = Usable(id);
    // item() returns null for an index out of range, so this is also the range check.
    if (auto* list = qobject_cast<QListWidget*>(control); list && GEN_CHECK(list->item(index) != nullptr)) {
        list->setCurrentRow(index);
        emit list->itemDoubleClicked(list->item(index));
    } else if (auto* view = qobject_cast<QTreeWidget*>(control);
               view && GEN_CHECK(view->topLevelItem(index) != nullptr)) {
        view->setCurrentItem(view->topLevelItem(index));
        emit view->itemActivated(view->topLevelItem(index), 0);
    } else if (!list && !view) {
        GEN_FAIL();
    }
}

void DialogInput::ChooseTab(int id, int index)
{
    if (auto* strip = dynamic_cast<TabStrip*>(Usable(id)))
        strip->UserSelect(index);
    else
        GEN_FAIL();
}

void DialogInput::Spin(int spinId, int delta)
{
    if (auto* spin = m_dialog.FindSpin(spinId))
        spin->Click(delta);
    else
        GEN_FAIL();
}

namespace {

// The event goes straight to the window, whichever control has the focus. sendEvent returns after
// the handlers have run, so the event can live on the stack.
void SendKey(QWidget* window, int key)
{
    if (!GEN_CHECK(window != nullptr))
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
}

}  // namespace

void DialogInput::PressEnter() { SendKey(m_dialog.GetWindow(), Qt::Key_Return); }
void DialogInput::PressEscape() { SendKey(m_dialog.GetWindow(), Qt::Key_Escape); }

void DialogInput::Close()
{
    if (QWidget* window = m_dialog.GetWindow(); GEN_CHECK(window != nullptr))
        window->close();
}

ScriptedModalDriver::ScriptedModalDriver() : m_previous(SetModalDriver(this)) {}

ScriptedModalDriver::~ScriptedModalDriver()
{
    SetModalDriver(m_previous);
    GEN_CHECK(m_scripts.empty());
}

ScriptedModalDriver& ScriptedModalDriver::Then(Script script)
{
    m_scripts.push_back(std::move(script));
    return *this;
}

ScriptedModalDriver& ScriptedModalDriver::ThenOk()
{
    return Then([](DialogInput& input) { input.PressEnter(); });
}

ScriptedModalDriver& ScriptedModalDriver::ThenCancel()
{
    return Then([](DialogInput& input) { input.PressEscape(); });
}

void ScriptedModalDriver::Drive(ADialog& dialog)
{
    Run run;
    run.templateId = dialog.GetTemplateId();
    if (!GEN_CHECK(!m_scripts.empty())) {
        run.leftOpen = true;
        m_runs.push_back(run);
        return;
    }
    // The script leaves the queue before it runs. If script A opens another modal dialog that is
    // driven from here, that dialog gets the next script, B, and its run is recorded before A's.
    Script script = std::move(m_scripts.front());
    m_scripts.pop_front();
    DialogInput input(dialog);
    script(input);
    run.leftOpen = dialog.GetMode() == ADialog::kModal;
    m_runs.push_back(run);
}

}  // namespace framework
