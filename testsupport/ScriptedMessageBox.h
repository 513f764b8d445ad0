#pragma once

#include "platform/MessageBox.h"

#include <deque>
#include <string>
#include <vector>

class QWidget;

namespace testsupport {

// Answers message boxes from a script while it lives, and records every box shown.
// A box without a scripted answer fails the test and answers NotShown; answers left
// unused when it goes fail the test too.
class ScriptedMessageBox : public platform::MessageBoxPresenter {
public:
    struct Shown {
        platform::MessageBoxRequest request;
        // The top-level windows that were disabled while the box was up.
        std::vector<QWidget*> disabledWindows;
    };

    ScriptedMessageBox();
    ~ScriptedMessageBox() override;
    ScriptedMessageBox(const ScriptedMessageBox&) = delete;
    ScriptedMessageBox& operator=(const ScriptedMessageBox&) = delete;

    // Queues the choice of the next box.
    ScriptedMessageBox& Answer(platform::MessageBoxChoice choice);
    const std::vector<Shown>& Boxes() const { return m_boxes; }

    platform::MessageBoxChoice Present(const platform::MessageBoxRequest& request) override;

private:
    platform::MessageBoxPresenter* m_previous;
    std::deque<platform::MessageBoxChoice> m_answers;
    std::vector<Shown> m_boxes;
};

// Installs a presenter that fails the running test on any box shown without a
// script, so no test ever waits for a click (the test main installs it).
void InstallUnexpectedMessageBoxGuard();

// The test program's application object, created on first use (offscreen).
void EnsureQtApplication();

}  // namespace testsupport
