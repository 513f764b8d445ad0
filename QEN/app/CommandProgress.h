#pragma once

#include "QEN/hostlink/HostLink.h"
#include "cmn/model/objects/WorkProgress.h"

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
// Work that cannot stop part way shows the box without Cancel: Escape and a close of the
// box then do nothing, and the box counts on until the work has ended.
// Work of the layers below, which cannot reach this box, is handed it as their
// model::WorkProgress: the command makes it, and the work begins it once it knows how many
// objects it goes through.
class CommandProgress : public model::WorkProgress {
public:
    static constexpr std::uint32_t kShowAfter = 500;
    static constexpr std::uint32_t kWorkPerPoll = 4;

    enum class Stop { kOffered, kNotOffered };

    CommandProgress(int titleId, int messageId, int total, Stop stop = Stop::kOffered);
    ~CommandProgress() override;
    CommandProgress(const CommandProgress&) = delete;
    CommandProgress& operator=(const CommandProgress&) = delete;

    // The work starts over now on `total` objects: the box's time counts from here (a
    // dialog the command showed first is not counted). Only before the first step.
    void Begin(int total) override;
    // One more object done; false once the user has asked to stop, and the command then
    // stops before the next.
    bool Step() override;
    // The work goes on without an object done: the box comes up, repaints and takes its
    // Cancel as at a step, and keeps its count. A stop taken here is too late to cut the
    // work short: the command says nothing of it.
    void Continue() override;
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
    // Brings the box up once the work has taken long, then lets the windows repaint and
    // takes the box's Cancel, at most as often as the poll gap allows.
    void Look();

    hostlink::HostWorkScope work;
    int titleId;
    int messageId;
    int total;
    bool cancellable;
    int done = 0;
    bool stopped = false;
    bool shown = false;
    std::uint32_t started;
    std::uint32_t lastPoll = 0;
    std::uint32_t pollGap = hostlink::kProgressPollInterval;
    std::unique_ptr<CancelDlg> dialog;
    CommandProgress* outer;
};
