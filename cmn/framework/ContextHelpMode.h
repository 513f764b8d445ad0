#pragma once

#include <functional>
#include <memory>

// The context-help mode of a frame: the pointer turns into the help cursor until the next
// click, which asks for the help of what it hit instead of acting: a command of a toolbar
// or menu gives the command's help context, anything else the frame's. Escape or the
// right button leaves the mode without help.
namespace framework {

class ContextHelpMode {
public:
    // The help contexts: commands count from the command base, the frame's own help is the
    // frame's resource id from the resource base.
    static constexpr unsigned kCommandHelpBase = 0x10000;
    static constexpr unsigned kResourceHelpBase = 0x20000;

    // Called with the context of the click that ended the mode.
    using ShowHelp = std::function<void(unsigned helpContext)>;

    explicit ContextHelpMode(unsigned frameHelpContext);
    ~ContextHelpMode();
    ContextHelpMode(const ContextHelpMode&) = delete;
    ContextHelpMode& operator=(const ContextHelpMode&) = delete;

    // Starts the mode (again, when it runs already).
    void Enter(ShowHelp show);
    // Leaves it without help.
    void Cancel();
    bool IsActive() const;

private:
    class Watcher;
    unsigned frameContext;
    std::unique_ptr<Watcher> watcher;
};

}  // namespace framework
