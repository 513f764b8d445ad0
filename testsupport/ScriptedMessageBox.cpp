/*
 * Answers message boxes in tests without showing a window. A ScriptedMessageBox installs itself as
 * presenter and keeps the one it displaced, so nested ones must end in reverse order of creation.
 * Its Present records the box, then takes the oldest queued answer; with the queue empty, or with
 * the guard installed instead, the running test fails and the answer is NotShown.
 */
#include "testsupport/ScriptedMessageBox.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {
namespace {

class UnexpectedMessageBoxGuard : public platform::MessageBoxPresenter {
public:
    platform::MessageBoxChoice Present(const platform::MessageBoxRequest& request) override
    {
        ADD_FAILURE() << "unexpected message box \"" << request.caption << "\": " << request.text;
        return platform::MessageBoxChoice::NotShown;
    }
};

UnexpectedMessageBoxGuard g_guard;

std::vector<QWidget*> DisabledTopLevelWindows()
{
    std::vector<QWidget*> disabled;
    // The widget list needs a QApplication: with no application, or only a QCoreApplication, the
    // answer is empty.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return disabled;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->isEnabled())
            disabled.push_back(window);
    }
    return disabled;
}

}  // namespace

ScriptedMessageBox::ScriptedMessageBox() : m_previous(platform::SetMessageBoxPresenter(this)) {}

ScriptedMessageBox::~ScriptedMessageBox()
{
    platform::SetMessageBoxPresenter(m_previous);
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted message-box answers left unused";
}

ScriptedMessageBox& ScriptedMessageBox::Answer(platform::MessageBoxChoice choice)
{
    m_answers.push_back(choice);
    return *this;
}

platform::MessageBoxChoice ScriptedMessageBox::Present(const platform::MessageBoxRequest& request)
{
    // Recorded before the answer is looked up, so Boxes also holds a box that had none queued.
    m_boxes.push_back({request, DisabledTopLevelWindows()});
    if (m_answers.empty()) {
        ADD_FAILURE() << "message box without a scripted answer \"" << request.caption << "\": " << request.text;
        return platform::MessageBoxChoice::NotShown;
    }
    const platform::MessageBoxChoice choice = m_answers.front();
    m_answers.pop_front();
    return choice;
}

void InstallUnexpectedMessageBoxGuard()
{
    platform::SetMessageBoxPresenter(&g_guard);
}

void EnsureQtApplication()
{
    if (QCoreApplication::instance())
        return;
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "tirvo_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

}  // namespace testsupport
