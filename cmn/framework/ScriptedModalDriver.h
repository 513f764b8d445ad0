#pragma once

#include "cmn/framework/ADialog.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// Working a dialog's controls as the user does, by control id, and running modal dialogs
// from scripts. Tests and script-driven programs use them; nothing here waits.
namespace framework {

// The user's actions on the controls of a dialog whose window exists. Each action sends
// the notifications the user's action sends (BN_CLICKED, EN_CHANGE, CBN_SELCHANGE ...);
// an action on a missing or disabled control is reported and does nothing.
class DialogInput {
public:
    explicit DialogInput(ADialog& dialog) : m_dialog(dialog) {}

    ADialog& Dialog() { return m_dialog; }
    // Clicks a push button, check box or radio button.
    void Click(int id);
    // Replaces the text of an edit or of a combo box's edit field as if typed.
    void Type(int id, const char* text);
    // Chooses an item of a combo box, list box or list view.
    void Choose(int id, int index);
    // Double-clicks an item of a list box; activates an item of a list view.
    void DoubleClick(int id, int index);
    // Chooses a tab of a tab strip.
    void ChooseTab(int id, int index);
    // Clicks a spin button up (+1) or down (-1).
    void Spin(int spinId, int delta);
    void PressEnter();
    void PressEscape();
    // Closes the window from its frame.
    void Close();

private:
    QWidget* Usable(int id);
    ADialog& m_dialog;
};

// Runs each modal dialog with the next script in line: a script works the dialog through
// DialogInput and normally ends it (OK, Cancel ...). Installed while it lives. A modal run
// without a script, and scripts left unused when it goes, are reported.
class ScriptedModalDriver : public ModalDriver {
public:
    using Script = std::function<void(DialogInput&)>;

    struct Run {
        unsigned templateId = 0;
        // The script ran out without ending the dialog.
        bool leftOpen = false;
    };

    ScriptedModalDriver();
    ~ScriptedModalDriver() override;
    ScriptedModalDriver(const ScriptedModalDriver&) = delete;
    ScriptedModalDriver& operator=(const ScriptedModalDriver&) = delete;

    ScriptedModalDriver& Then(Script script);
    // Shorthands: press OK (Enter) or Cancel (Escape) at once.
    ScriptedModalDriver& ThenOk();
    ScriptedModalDriver& ThenCancel();
    const std::vector<Run>& Runs() const { return m_runs; }

    void Drive(ADialog& dialog) override;

private:
    ModalDriver* m_previous;
    std::deque<Script> m_scripts;
    std::vector<Run> m_runs;
};

}  // namespace framework
