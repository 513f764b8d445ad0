#pragma once

#include <functional>
#include <memory>

class QObject;

// The context-help mode of a frame: the pointer turns into the help cursor until the next
// click, which asks for the help of what it hit instead of acting: a command of a toolbar
// or menu gives the command's help context; a pane or bar the help of the command that shows
// and hides it; a document window the context its frame gives; anything else the frame's.
// A click on the menu bar opens its menu, so that a click on an item can ask for the item's
// help. Escape or the right button leaves the mode without help.
namespace framework {

// The framework's command that starts the mode, and the key that gives it unless a key
// binding takes that key: Shift+F1.
constexpr int kContextHelpCommand = 0xE145;

// A click inside `window` (a pane or bar and what it holds) in the context-help mode asks
// for the help of `command`.
void SetHelpCommand(QObject* window, int command);

// What F1 in a dialog asks for: the help of `context`, the resource help base plus the
// dialog's help id. The program installs it; without one F1 in a dialog does nothing.
using DialogHelp = std::function<void(unsigned context)>;
void SetDialogHelp(DialogHelp help);
// F1 in the dialog of help id `helpId`: false when no help is installed.
bool ShowDialogHelp(int helpId);

class ContextHelpMode {
public:
    // The help contexts: commands count from the command base, the frame's own help is the
    // frame's resource id from the resource base.
    static constexpr unsigned kCommandHelpBase = 0x10000;
    static constexpr unsigned kResourceHelpBase = 0x20000;

    // Called with the context of the click that ended the mode.
    using ShowHelp = std::function<void(unsigned helpContext)>;
    // Called when the mode ends: by a click, Escape, the right button or Cancel.
    using Left = std::function<void()>;

    explicit ContextHelpMode(unsigned frameHelpContext);
    // The context of a click inside a document window; without it, the frame's.
    void SetDocumentContext(unsigned context) { documentContext = context; }
    ~ContextHelpMode();
    ContextHelpMode(const ContextHelpMode&) = delete;
    ContextHelpMode& operator=(const ContextHelpMode&) = delete;

    // Starts the mode (again, when it runs already: the mode that ran is left first).
    void Enter(ShowHelp show, Left left = {});
    // Leaves it without help.
    void Cancel();
    bool IsActive() const;

private:
    class Watcher;
    unsigned frameContext;
    unsigned documentContext = 0;
    std::unique_ptr<Watcher> watcher;
};

}  // namespace framework
