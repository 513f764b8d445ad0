#pragma once

#include "RTL/Rt_Help.h"

#include <QDialog>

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

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string m_className;
    bool m_helpEnabled = true;
    HelpTopicTable m_formTopics;
    HelpTopicTable m_controlTopics;
};

// Marks a widget as a frame: a help container with topics of the form help file.
void SetHelpFrame(QWidget* widget);
bool IsHelpContainer(QWidget* control, const QWidget* form);
// The first direct child that is a help container with a topic, searched depth first.
QWidget* FindHelpContainer(TFormWithHelp& form, QWidget* parent);
