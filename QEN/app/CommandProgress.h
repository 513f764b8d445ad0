#pragma once

#include "QEN/hostlink/HostLink.h"

#include <cstdint>
#include <memory>

class CancelDlg;

// The progress box of a command that works through many objects of the design: the
// framework's cancel dialog, as the load shows it, over the main window. It comes up once
// the work has taken kShowAfter milliseconds of the host link's progress clock, so that a
// short command shows nothing; from then on a step lets the program's windows repaint,
// counts in the box the objects done of all (the text of `messageId`, with the two
// numbers) and takes the box's Cancel, Escape or close, at most once per
// hostlink::kProgressPollInterval milliseconds, and no sooner than the work has taken
// kWorkPerPoll times as long as the last look took (the repaint of a large design's view
// takes a second). While one lives, a close of the main window waits for the command to
// end, as it waits for a load or a write.
class CommandProgress {
public:
    static constexpr std::uint32_t kShowAfter = 500;
    static constexpr std::uint32_t kWorkPerPoll = 4;

    CommandProgress(int titleId, int messageId, int total);
    ~CommandProgress();
    CommandProgress(const CommandProgress&) = delete;
    CommandProgress& operator=(const CommandProgress&) = delete;

    // One more object done; false once the user has asked to stop, and the command then
    // stops before the next.
    bool Step();
    int Done() const { return done; }
    int Total() const { return total; }
    bool Stopped() const { return stopped; }
    // Whether the box came up: the work took long.
    bool Shown() const { return shown; }
    // Stopped before its last object: the command did only part of its work.
    bool CutShort() const { return stopped && done < total; }
    // The box while it is up; null before it comes up and once it is gone.
    CancelDlg* Dialog() const { return dialog.get(); }
    // The innermost command's progress that lives now; null when none.
    static CommandProgress* Running();

private:
    void ShowCount();

    hostlink::HostWorkScope work;
    int titleId;
    int messageId;
    int total;
    int done = 0;
    bool stopped = false;
    bool shown = false;
    std::uint32_t started;
    std::uint32_t lastPoll = 0;
    std::uint32_t pollGap = hostlink::kProgressPollInterval;
    std::unique_ptr<CancelDlg> dialog;
    CommandProgress* outer;
};
