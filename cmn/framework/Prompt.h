#pragma once

#include "cmn/framework/FrameworkHooks.h"

#include <functional>
#include <string>

namespace framework {

// The window of the prompt bar: one pane that shows a text.
class PromptPane {
public:
    virtual ~PromptPane() = default;
    virtual void SetPaneText(const std::string& text) = 0;
    // Handles the bar window's own pending paints, so the text shows before the caller
    // goes on with a long computation.
    virtual void RepaintNow() = 0;
};

}  // namespace framework

// The one-pane status bar in which tools and modes tell the user what to do next. It
// keeps the prompt text, and the text the pane shows at its next update.
class APromptBar {
public:
    // The pane's command id.
    static constexpr int kPaneId = 33001;

    APromptBar() = default;
    virtual ~APromptBar() = default;
    APromptBar(const APromptBar&) = delete;
    APromptBar& operator=(const APromptBar&) = delete;

    // The bar's window; null until it exists (texts set before are only stored).
    void SetPane(framework::PromptPane* pane) { this->pane = pane; }
    framework::PromptPane* GetPane() const { return pane; }

    // With `now` the pane shows the text at once and repaints before this returns.
    void SetText(const std::string& text, bool now);
    // A missing id is reported; the text is then empty.
    void SetTextId(int stringId, bool now);
    void GetText(std::string* out) const { *out = promptText; }
    const std::string& GetPaneText() const { return paneText; }
    // The idle update of pane 33001.
    void OnUpdatePane();
    // The framework writes its own texts into the bar; its idle text ("Ready", in any case)
    // gives way to the prompt. Answers 0.
    int OnSetWindowText(const char* text);

protected:
    std::string promptText;
    std::string paneText;
    framework::PromptPane* pane = nullptr;
};

// The prompt bar with a busy mode: a prefix before the prompt and the wait cursor, and a
// sticky interrupt flag set by Escape while a long operation polls.
//
// Every SetPromptId or SetPromptText with a non-zero busy value needs one EndBusy, since
// the wait cursor nests.
class Prompt : public APromptBar, public PromptTextTarget {
public:
    static constexpr int kBusyPrefix = 3060;
    static constexpr int kOtherBusyPrefix = 3061;

    Prompt();
    ~Prompt() override;

    // The program's prompt bar (the main frame's); null when none.
    static Prompt* Get();
    static void SetInstance(Prompt* prompt);

    // Busy 0 shows the text at once; 1 prefixes string 3060, any other value string 3061,
    // and starts the wait cursor. Clears the interrupt.
    void SetPromptId(int stringId, int busy);
    void SetPromptText(const char* text, int busy) override;
    void SetPromptText(const std::string& text, int busy) { SetPromptText(text.c_str(), busy); }
    void ClearPrompt();
    // Sets the text for the pane's next idle update, without repainting now.
    void ShowText(const char* text);
    void ShowText(const std::string& text) { ShowText(text.c_str()); }
    void ShowTextId(int stringId);
    // Copies the prompt into the caller's buffer of `size` bytes, cut to fit and terminated.
    void GetPromptText(char* buffer, int size) const;
    void EndBusy();
    int GetBusyMode() const { return busyMode; }
    // Polls the input (keyboard and mouse input is dropped, not kept for later); Escape or
    // the program quitting sets the interrupt, which stays set until the next prompt.
    bool CheckInterrupt();
    bool IsInterrupted() const { return interrupted; }

    // The poll: false when Escape was pressed or the program quits. CheckEscapeKey unless
    // a test installs another.
    void SetEscapePoll(std::function<bool()> poll) { escapePoll = std::move(poll); }
    // The wait cursor's nesting; the drawing cursor's unless a test installs its own.
    void SetWaitCursor(std::function<void(bool begin)> waitCursor) { this->waitCursor = std::move(waitCursor); }

private:
    void ShowBusy(const std::string& text, int busy);

    int busyMode = 0;
    bool interrupted = false;
    std::function<bool()> escapePoll;
    std::function<void(bool)> waitCursor;
};
