#pragma once

#include "RTL/Rt_Help.h"

#include <QDialog>
#include <QFont>

#include <functional>

#include <string>

// The base of the runtime's dialogs: F1 help per control through the topic tables of
// the program's help files, and the test-mode guard of modal dialogs.
//
// Help containers are the form, a tab widget, its pages, and widgets marked as frames
// (SetHelpFrame). Help names are the widgets' object names.
class TFormWithHelp : public QDialog {
public:
    // `className` names the dialog the way its topics and test-mode line name it
    // ("TOptionsForm").
    explicit TFormWithHelp(std::string className, QWidget* parent = nullptr);

    const std::string& ClassName() const { return m_className; }
    bool HelpEnabled() const { return m_helpEnabled; }
    void SetHelpEnabled(bool enabled) { m_helpEnabled = enabled; }

    // In test mode prints "Running modal dialog <class> <caption>" and ends the
    // process with exit code 1; otherwise shows the dialog modally.
    int ShowModal();

    // The help context of a control: forms and frames from the form help file's table,
    // other controls from the What's-This file's; 0 when none.
    virtual int GetHelpContext(QWidget* control, std::string& topicName, std::string& helpFile);
    virtual std::string GetHelpName(QWidget* control);
    // The help of the nearest container of `control` that has a topic.
    virtual void ShowHelp(QWidget* control);
    // The What's-This pop-up of `control` at `position` (screen coordinates).
    void ShowControlPopup(QWidget* control, const QPoint& position);
    // The host's dialog font: whether the form uses it, and the font itself.
    virtual bool UsesClientFont();
    virtual void ApplyClientFont(QFont& font);
    bool ClientFontUsed() const { return m_usesClientFont; }
    const QFont& ClientFont() const { return m_clientFont; }
    // Gives a control inserted into the form, and all it holds, the client font.
    void ApplyFontRules(QWidget& control);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string m_className;
    bool m_helpEnabled = true;
    HelpTopicTable m_formTopics;
    HelpTopicTable m_controlTopics;
    HelpTopicTable m_popupTopics;
    bool m_usesClientFont = false;
    bool m_fontsApplied = false;
    QFont m_clientFont;
};

// Shows a What's-This pop-up: the window asking, the position, the help file and the
// topic's context number. There is no WinHelp here: without a viewer set nothing shows.
using ContextPopupViewer = std::function<void(QWidget*, const QPoint&, const std::string&, int)>;
void SetContextPopupViewer(ContextPopupViewer viewer);
// The pop-up with the host's floating panels kept showing while it opens.
void ShowContextPopup(QWidget* window, const QPoint& position, const std::string& helpFile, int context);
// The class name a frame's topics are named by (the prefix of its controls' topics).
void SetHelpFrameClassName(QWidget* frame, const std::string& className);

// Marks a widget as a frame: a help container with topics of the form help file.
void SetHelpFrame(QWidget* widget);
bool IsHelpContainer(QWidget* control, const QWidget* form);
// The first direct child that is a help container with a topic, searched depth first.
QWidget* FindHelpContainer(TFormWithHelp& form, QWidget* parent);
