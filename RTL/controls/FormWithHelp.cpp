/*
 * Adds context help and the host client's font to dialogs. F1 climbs from the focused control to a
 * help container and, where that has no topic, searches downwards with FindHelpContainer, ending
 * at the form itself or the master help file. What's This events reach the form through an
 * application event filter and become pop-ups for single controls. Frames are recognised by
 * dynamic properties that SetHelpFrame and SetHelpFrameClassName put on them, and pop-ups are
 * drawn by one viewer shared by the whole program.
 */
#include "RTL/controls/FormWithHelp.h"

#include "RTL/ClientProcs.h"
#include "RTL/RT_ClientServerInterface.h"
#include "RTL/Rt_Util.h"
#include "RTL/controls/XPPageControl.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTabWidget>

#include <cstdio>
#include <vector>

namespace {

constexpr const char* kFrameProperty = "helpFrame";
constexpr const char* kFrameClassProperty = "helpFrameClass";

// Built on first use, so a viewer can be set whatever the order in which static objects are
// initialized.
ContextPopupViewer& Viewer()
{
    static ContextPopupViewer viewer;
    return viewer;
}

bool IsFrame(const QWidget* widget)
{
    return widget->property(kFrameProperty).toBool();
}

// A page of a tab widget sits in the tab widget's stack.
bool IsTabPage(const QWidget* widget)
{
    // Qt puts a page two levels below its tab widget, with a stacked widget between, so both
    // ancestors are checked.
    const QWidget* stack = widget->parentWidget();
    return stack && qobject_cast<const QStackedWidget*>(stack) && stack->parentWidget() &&
           qobject_cast<const QTabWidget*>(stack->parentWidget());
}

// Only a positive context counts as a topic. The topic name and file are found along the way and
// dropped.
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
    // The client's font is read once, at construction; a form already made does not follow later
    // changes.
    m_usesClientFont = UsesClientFont();
    if (m_usesClientFont)
        ApplyClientFont(m_clientFont);
    // Shift+F1 and the What's-This mode ask the form's controls for their pop-up.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool TFormWithHelp::UsesClientFont()
{
    IClient* client = GetClientInterface();
    if (!client)
        return false;
    ClientDialogFont font;
    client->GetDialogFont(font);
    return font.use;
}

void TFormWithHelp::ApplyClientFont(QFont& font)
{
    IClient* client = GetClientInterface();
    if (!client)
        return;
    ClientDialogFont dialog;
    client->GetDialogFont(dialog);
    if (!dialog.use)
        return;
    font.setFamily(QString::fromStdString(dialog.faceName));
    // A size of zero or less leaves the point size the font already had.
    if (dialog.size > 0)
        font.setPointSize(dialog.size);
    font.setBold(dialog.bold);
    font.setItalic(dialog.italic);
    font.setUnderline(dialog.underline);
    font.setStrikeOut(dialog.strikeOut);
}

void TFormWithHelp::ApplyFontRules(QWidget& control)
{
    if (!m_usesClientFont)
        return;
    control.setFont(m_clientFont);
    // The font is set on each descendant explicitly, which also overrides those that had been
    // given a font of their own.
    for (QWidget* child : control.findChildren<QWidget*>())
        child->setFont(m_clientFont);
}

bool TFormWithHelp::event(QEvent* event)
{
    // Done at the first show because the form's controls do not exist yet in this base
    // constructor. The flag leaves fonts changed later alone. Application event filters see the
    // Show event earlier, so a client font set here replaces fonts they assigned.
    if (event->type() == QEvent::Show && !m_fontsApplied) {
        m_fontsApplied = true;
        ApplyFontRules(*this);
    }
    return QDialog::event(event);
}

bool TFormWithHelp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::WhatsThis || !watched->isWidgetType())
        return false;
    auto* control = static_cast<QWidget*>(watched);
    // The filter sits on the application and sees every window's events. Those for other windows
    // pass on, so that their own forms can answer them.
    if (control->window() != this || !m_helpEnabled)
        return false;
    ShowControlPopup(control, static_cast<QHelpEvent*>(event)->globalPos());
    return true;
}

void TFormWithHelp::ShowControlPopup(QWidget* control, const QPoint& position)
{
    std::string helpFile = WhatsThisHelpFile(ProgramFileName());
    // The search starts at the parent, so a frame belongs to the container around it and not to
    // itself. When no frame is met, the form is the container.
    const auto containerOf = [this](QWidget* widget) {
        QWidget* container = widget->parentWidget();
        while (container && container != this && !IsFrame(container))
            container = container->parentWidget();
        return container ? container : this;
    };
    const auto classNameOf = [this](QWidget* container) {
        if (container == this)
            return m_className;
        // A frame without a recorded class name is known by its object name.
        const std::string frameClass = container->property(kFrameClassProperty).toString().toStdString();
        return frameClass.empty() ? platform::FromQString(container->objectName()) : frameClass;
    };
    // The topic of a name within a container: with the container's name as prefix, then
    // with its class name.
    const auto lookup = [&](QWidget* named, QWidget* container) {
        const std::string name = platform::FromQString(named->objectName());
        const std::string containerName = platform::FromQString(container->objectName());
        const std::string className = classNameOf(container);
        const std::string prefix = className.empty() ? className : className.substr(1);
        std::string topic;
        int context = LookupHelpContext(name, containerName, topic, helpFile, m_popupTopics);
        // The second attempt drops the class name's first character, so TOptions is tried as
        // Options. It is skipped when that equals the container's name apart from case, since it
        // would ask the same question again.
        if (context <= 0 && !platform::AsciiEqualNoCase(containerName, prefix))
            context = LookupHelpContext(name, prefix, topic, helpFile, m_popupTopics);
        return context;
    };
    QWidget* container = containerOf(control);
    int context = lookup(control, container);
    // A control may be an inner part of a composite one, so its direct parent is tried next, one
    // level only. A negative result does not lead here, only zero.
    if (context == 0 && control->parentWidget() && control->parentWidget() != container)
        context = lookup(control->parentWidget(), container);
    // Called even when no topic was found; the viewer then receives a context of zero or less.
    ShowContextPopup(this, position, helpFile, context);
}

int TFormWithHelp::ShowModal()
{
    // In test mode a modal dialog would wait for an answer, so its class and title are printed and
    // the program is ended with exit code 1.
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
    // The form and its frames use the form help file and topic table; other controls use the
    // What's This file and a table of their own.
    const bool formTopic = control == this || IsFrame(control);
    helpFile = formTopic ? FormHelpFile(ProgramFileName()) : WhatsThisHelpFile(ProgramFileName());
    if (!control)
        return 0;
    HelpTopicTable& table = formTopic ? m_formTopics : m_controlTopics;
    // Topics are looked up by the prefixed name: a page named General is looked up as Dlg_General.
    return LookupHelpContext("Dlg_" + GetHelpName(control), "", topicName, helpFile, table);
}

void TFormWithHelp::ShowHelp(QWidget* control)
{
    QWidget* target = control;
    // Climbs to the nearest container around the control, which may be the control itself.
    while (target && !IsHelpContainer(target, this))
        target = target->parentWidget();
    // Reaching the form means that no inner container surrounds the control; the form's children
    // are then searched for one with a topic before the form's own topic is used.
    if (!target || target == this)
        target = FindHelpContainer(*this, this);
    // A set of pages stands for the page now in front, as that is what the user sees.
    if (auto* pages = qobject_cast<QTabWidget*>(target))
        target = pages->currentWidget();
    else if (auto* themedPages = dynamic_cast<TWinXPPageControl*>(target))
        target = themedPages->ActivePage();
    // A container without a topic hands over to one nested inside it. If that gives nothing, the
    // form becomes the target below.
    if (target && !HasHelpContext(*this, target))
        target = FindHelpContainer(*this, target);
    if (!target)
        target = this;

    std::string topicName;
    std::string helpFile;
    int context = GetHelpContext(target, topicName, helpFile);
    // Last attempt before the general help: the form's own topic, unless it was the one just asked
    // for.
    if (context == 0 && target != this)
        context = GetHelpContext(this, topicName, helpFile);
    if (context != 0)
        ShowHelpTopic(helpFile, topicName, false);
    else
        ShowContextPopup(this, QCursor::pos(), MasterHelpFile(), 1);
}

void TFormWithHelp::keyPressEvent(QKeyEvent* event)
{
    // Other keys must reach QDialog, which handles Escape and Enter.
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
    return control == form || IsFrame(control) || IsTabPage(control) || qobject_cast<QTabWidget*>(control) ||
           dynamic_cast<TWinXPTabSheet*>(control) || dynamic_cast<TWinXPPageControl*>(control);
}

// Also marks the widget as a frame, so SetHelpFrame need not be called separately. The class name
// supplies the prefix for pop-up topics.
void SetHelpFrameClassName(QWidget* frame, const std::string& className)
{
    SetHelpFrame(frame);
    frame->setProperty(kFrameClassProperty, QString::fromStdString(className));
}

void SetContextPopupViewer(ContextPopupViewer viewer)
{
    Viewer() = std::move(viewer);
}

void ShowContextPopup(QWidget* window, const QPoint& position, const std::string& helpFile, int context)
{
    // The host hides its floating panels when the application loses the activation; the
    // pop-up must not make them go.
    const bool hidePanels = ClientAPI_GetPrefHideFloatingPanels();
    ClientAPI_SetPrefHideFloatingPanels(false);
    if (Viewer())
        Viewer()(window, position, helpFile, context);
    // Handles the activation change that the pop-up has queued while the preference is still off.
    // Restoring the preference before this would let the panels hide after all.
    QCoreApplication::processEvents();
    ClientAPI_SetPrefHideFloatingPanels(hidePanels);
}

// Searches the containers below a parent for one with a help topic. Plain widgets are passed over
// without looking inside them. The first container met decides: it is returned if it has a topic,
// otherwise the search continues within it alone, and null means that this path held none.
QWidget* FindHelpContainer(TFormWithHelp& form, QWidget* parent)
{
    // The pages are a tab widget's children as far as help goes.
    std::vector<QWidget*> children;
    if (auto* pages = qobject_cast<QTabWidget*>(parent)) {
        for (int i = 0; i < pages->count(); ++i)
            children.push_back(pages->widget(i));
    } else if (auto* themedPages = dynamic_cast<TWinXPPageControl*>(parent)) {
        for (int i = 0; i < themedPages->PageCount(); ++i)
            children.push_back(themedPages->Pages(i));
    } else {
        for (QObject* child : parent->children())
            if (auto* widget = qobject_cast<QWidget*>(child))
                children.push_back(widget);
    }
    for (QWidget* widget : children) {
        // Child dialogs are skipped, since they are windows of their own and not part of this
        // form's surface.
        if (widget->isWindow() || !IsHelpContainer(widget, &form))
            continue;
        if (HasHelpContext(form, widget))
            return widget;
        return FindHelpContainer(form, widget);
    }
    return nullptr;
}
