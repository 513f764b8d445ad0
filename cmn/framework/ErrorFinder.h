#pragma once

// The main frame's error finder as the objects that open it see it: the window that
// walks the rule-check messages of the active design. The frame owns it; its window is
// made on demand and may be gone while the finder lives on.
namespace framework {

class ErrorFinder {
public:
    virtual ~ErrorFinder() = default;
    // The message number the window shows when it is next shown or refreshed.
    virtual void SetCurrent(int number) = 0;
    // Brings the window to the front and refreshes it; false when it has no window.
    virtual bool ActivateWindow() = 0;
    // Makes and shows the window; false when it cannot be made.
    virtual bool CreateModeless() = 0;
};

}  // namespace framework
