#pragma once

#include "cmn/framework/CancelDlg.h"

#include <memory>
#include <string>

class DelayCountdownDialog;
class QObject;

// A progress dialog: the cancel dialog with a bar that shows how far an operation has
// come, as a percentage of a total. The bar is repainted only when the percentage has
// grown by at least one step since it was last painted.
class PercentCancelDlg : public CancelDlg {
public:
    static constexpr unsigned kTemplate = 253;
    static constexpr int kBarControl = 1449;

    // What one painting of the bar shows.
    struct BarPaint {
        int percent = 0;
        std::string text;
        // The filled part runs from the bar's left edge + 1 to this x (bar coordinates).
        int filledRight = 0;
    };

    PercentCancelDlg(platform::WindowHandle parent, const char* title, const char* message, int current, int total,
                     bool createNow, bool showCancel);
    ~PercentCancelDlg() override;

    void SetCurrentValue(int value);
    void SetMessageIdAndPercent(int stringId, int value);
    void SetMessageAndPercent(const char* text, int value);
    void SetTotal(int value) { total = value; }

    int GetCurrentValue() const { return current; }
    int GetTotal() const { return total; }
    // The percentage a value shows: value x 100 / total truncated, at most 100; 100 for a
    // total of 0.
    static int PercentOf(int value, int total);
    // The bar as painted for a percentage and a bar width.
    static BarPaint ComputeBarPaint(int percent, int barWidth);
    // How often the bar was asked to repaint, and the percentage it paints.
    int GetRepaintCount() const { return repaints; }
    int GetLastPercent() const { return lastPercent; }

    bool OnInit() override;
    // Paints the bar into its control.
    void PaintBar();

private:
    void RepaintBar();

    int current = 0;
    int total = 0;
    // The bar repaints once the percentage has grown by this much.
    static constexpr int kStep = 1;
    int lastPercent = 0;
    int repaints = 0;
    unsigned barColour = 0xFF0000;  // blue, as 0x00BBGGRR
    std::unique_ptr<QObject> painter;
};

namespace framework {

// The event recorder's playback-delay countdown on a progress dialog: value 0 of a total
// of `maximum`, created at once with Cancel shown (labelled `cancelText` unless empty).
std::unique_ptr<DelayCountdownDialog> MakePercentDelayDialog(platform::WindowHandle parent, const std::string& title,
                                                             const std::string& message, int maximum,
                                                             const std::string& cancelText = {});

}  // namespace framework
