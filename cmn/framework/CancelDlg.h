#pragma once

#include "cmn/framework/ADialog.h"
#include "cmn/framework/WidgetRef.h"

#include <string>

// The modeless dialog of a long operation: a title, a one-line message and, when the
// operation can be cancelled, a Cancel button. The operation polls it in its loop
// (PollCancel keeps the program's windows alive) and then asks IsCancelled. The parent is
// disabled while the dialog exists, and event playback waits while it is shown. Enabled
// again, the parent gets the keyboard back where it was.
class CancelDlg : public ADialog {
public:
    static constexpr int kMessageControl = 1395;
    static constexpr unsigned kDefaultTemplate = 261;
    static constexpr int kMessageSize = 256;

    CancelDlg(platform::WindowHandle parent, const char* title, const char* message, bool createNow,
              bool cancellable, unsigned templateId = kDefaultTemplate);
    ~CancelDlg() override;

    void SetMessage(const char* text);
    // The text is loaded, at most 255 characters.
    void SetMessageId(int stringId);
    // Lets the program handle its waiting events; nothing once cancelled.
    void PollCancel();
    bool IsCancelled() const { return cancelled; }
    bool IsHoldingPlayback() const { return holdingPlayback; }

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    void HoldPlayback();
    void ReleasePlayback();
    void EnableParent(bool enable);

    std::string title;
    std::string message;
    platform::WindowHandle parent;
    bool cancelled = false;
    bool cancellable;
    bool holdingPlayback = false;
    // The window of the parent that had the keyboard when the parent was disabled.
    framework::WidgetRef parentFocus;
};
