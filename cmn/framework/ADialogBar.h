#pragma once

#include "cmn/framework/WinMessages.h"

namespace framework {

// A window that is sent messages: the owner or parent of a dialog bar.
class MessageWindow {
public:
    virtual ~MessageWindow() = default;
    virtual win::LRESULT SendMessage(unsigned message, win::WPARAM wParam, win::LPARAM lParam) = 0;
};

}  // namespace framework

// The base of the docked dialog bars: a command that the bar itself leaves unhandled goes
// on to the bar's owner, or to its parent when it has no owner, so that the bar's buttons
// reach the frame's command handlers.
class ADialogBar {
public:
    ADialogBar(framework::MessageWindow* owner, framework::MessageWindow* parent) : owner(owner), parent(parent) {}
    virtual ~ADialogBar() = default;
    ADialogBar(const ADialogBar&) = delete;
    ADialogBar& operator=(const ADialogBar&) = delete;

    virtual bool PreTranslateMessage(unsigned message, win::WPARAM wParam, win::LPARAM lParam);
    virtual win::LRESULT WindowProc(unsigned message, win::WPARAM wParam, win::LPARAM lParam);
    virtual void OnBarHook() {}

    void SetOwner(framework::MessageWindow* window) { owner = window; }
    void SetParent(framework::MessageWindow* window) { parent = window; }

protected:
    // The bar's own handling of a message; 0 when it left the message unhandled.
    virtual win::LRESULT DefaultWindowProc(unsigned message, win::WPARAM wParam, win::LPARAM lParam);

private:
    framework::MessageWindow* owner;
    framework::MessageWindow* parent;
};
