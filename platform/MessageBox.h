#pragma once

#include "platform/Window.h"

#include <string>

// Message boxes: shown with Qt in programs, answered by a scripted presenter in tests.
namespace platform {

enum class MessageBoxIcon { None, Information, Warning, Error };
enum class MessageBoxButtons { Ok, YesNo, YesNoCancel, OkCancel };
// The button the user chose; NotShown when no box could be shown (no application
// object, or a test that scripted no answer).
enum class MessageBoxChoice { Ok, Yes, No, Cancel, Other, NotShown };

struct MessageBoxRequest {
    MessageBoxIcon icon = MessageBoxIcon::None;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    std::string text;     // bytes in the active code page
    std::string caption;  // bytes in the active code page
    WindowHandle owner = nullptr;
    // A plain system box: no owner and no other window disabled.
    bool plain = false;
};

// Shows a box and answers the user's choice.
class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    virtual MessageBoxChoice Present(const MessageBoxRequest& request) = 0;
};

// Installs `presenter` for every later box; null restores the Qt presenter.
// Answers the presenter that was installed (null for the Qt presenter).
MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter);

// Shows a box. Without an owner the application's active top-level window owns it.
// The application's other top-level windows are disabled while the box is up and
// enabled again afterwards. A plain request is shown as it is.
MessageBoxChoice ShowMessageBox(MessageBoxRequest request);

// The system's default beep.
void Beep();
// Replaces the system beep for every later Beep (tests count beeps with it); null
// restores the system beep. Answers the hook it replaces.
using BeepHook = void (*)();
BeepHook SetBeepHook(BeepHook hook);

}  // namespace platform
