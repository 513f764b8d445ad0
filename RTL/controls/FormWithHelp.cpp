#include "RTL/controls/FormWithHelp.h"

#include "RTL/Rt_Util.h"
#include "platform/CodePage.h"

#include <QKeyEvent>
#include <QStackedWidget>
#include <QTabWidget>

#include <cstdio>
#include <vector>

namespace {

constexpr const char* kFrameProperty = "helpFrame";

bool IsFrame(const QWidget* widget)
{
    return widget->property(kFrameProperty).toBool();
}

// A page of a tab widget sits in the tab widget's stack.
bool IsTabPage(const QWidget* widget)
{
    const QWidget* stack = widget->parentWidget();
    return stack && qobject_cast<const QStackedWidget*>(stack) && stack->parentWidget() &&
           qobject_cast<const QTabWidget*>(stack->parentWidget());
}

bool HasHelpContext(TFormWithHelp& form, QWidget* control)
{
    std::string topicName;
    std::string helpFile;
    return form.GetHelpContext(control, topicName, helpFile) > 0;
}

}  // namespace

TFormWithHelp::TFormWithHelp(std::string className, QWidget* parent)
    : QDialog(parent), m_className(std::move(className))
{
}

int TFormWithHelp::ShowModal()
{
    if (IsTestMode()) {
        std::printf("Running modal dialog %s %s\n", m_className.c_str(),
                    platform::FromQString(windowTitle()).c_str());
        TerminateWithExitCode(1);
    }
    return exec();
}

std::string TFormWithHelp::GetHelpName(QWidget* control)
{
    return platform::FromQString(control->objectName());
}

int TFormWithHelp::GetHelpContext(QWidget* control, std::string& topicName, std::string& helpFile)
{
    const bool formTopic = control == this || IsFrame(control);
    helpFile = formTopic ? FormHelpFile(ProgramFileName()) : WhatsThisHelpFile(ProgramFileName());
    if (!control)
        return 0;
    HelpTopicTable& table = formTopic ? m_formTopics : m_controlTopics;
    return LookupHelpContext("Dlg_" + GetHelpName(control), "", topicName, helpFile, table);
}

void TFormWithHelp::ShowHelp(QWidget* control)
{
    QWidget* target = control;
    while (target && !IsHelpContainer(target, this))
        target = target->parentWidget();
    if (!target || target == this)
        target = FindHelpContainer(*this, this);
    if (auto* pages = qobject_cast<QTabWidget*>(target))
        target = pages->currentWidget();
    if (target && !HasHelpContext(*this, target))
        target = FindHelpContainer(*this, target);
    if (!target)
        target = this;

    std::string topicName;
    std::string helpFile;
    int context = GetHelpContext(target, topicName, helpFile);
    if (context == 0 && target != this)
        context = GetHelpContext(this, topicName, helpFile);
    if (context != 0)
        ShowHelpTopic(ChangeFileExt(helpFile, ".chm"), topicName, false);
}

void TFormWithHelp::keyPressEvent(QKeyEvent* event)
{
    if (!m_helpEnabled || event->key() != Qt::Key_F1) {
        QDialog::keyPressEvent(event);
        return;
    }
    // F1 with Shift, Ctrl or Alt belongs to the host's key handling.
    if ((event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0)
        ShowHelp(focusWidget() ? focusWidget() : this);
    event->accept();
}

void SetHelpFrame(QWidget* widget)
{
    widget->setProperty(kFrameProperty, true);
}

bool IsHelpContainer(QWidget* control, const QWidget* form)
{
    return control == form || IsFrame(control) || IsTabPage(control) || qobject_cast<QTabWidget*>(control);
}

QWidget* FindHelpContainer(TFormWithHelp& form, QWidget* parent)
{
    // The pages are a tab widget's children as far as help goes.
    std::vector<QWidget*> children;
    if (auto* pages = qobject_cast<QTabWidget*>(parent)) {
        for (int i = 0; i < pages->count(); ++i)
            children.push_back(pages->widget(i));
    } else {
        for (QObject* child : parent->children())
            if (auto* widget = qobject_cast<QWidget*>(child))
                children.push_back(widget);
    }
    for (QWidget* widget : children) {
        if (widget->isWindow() || !IsHelpContainer(widget, &form))
            continue;
        if (HasHelpContext(form, widget))
            return widget;
        return FindHelpContainer(form, widget);
    }
    return nullptr;
}
