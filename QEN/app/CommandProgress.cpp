/*
 * Runs the cancel box of a long command. Step and Continue both go through Look, which creates the
 * box late and then polls it at spaced times; a cancel seen there sets the stop flag, after which
 * Step counts nothing more. Living objects are chained through a shared pointer to the innermost
 * one, so they have to be destroyed in reverse order of creation.
 */
#include "QEN/app/CommandProgress.h"

#include "cmn/core/ResourceString.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/CancelDlg.h"
#include "gen/GenAssert.h"

#include <algorithm>

namespace {

CommandProgress* running = nullptr;

}  // namespace

CommandProgress::CommandProgress(int titleId_, int messageId_, int total_, Stop stop)
    : titleId(titleId_), messageId(messageId_), total(total_), cancellable(stop == Stop::kOffered),
      started(hostlink::ProgressClockNow()), outer(running)
{
    running = this;
}

void CommandProgress::Begin(int total_)
{
    GEN_CHECK(done == 0 && !dialog);
    total = total_;
    started = hostlink::ProgressClockNow();
}

CommandProgress::~CommandProgress()
{
    running = outer;
}

CommandProgress* CommandProgress::Running()
{
    return running;
}

void CommandProgress::ShowCount()
{
    dialog->SetMessage(FormattedText(messageId, done, total).c_str());
}

bool CommandProgress::Step()
{
    if (stopped)
        return false;
    // Counted before the look, so a cancel taken at the last object leaves done equal to total and
    // CutShort false.
    ++done;
    Look();
    return !stopped;
}

void CommandProgress::Continue()
{
    if (!stopped)
        Look();
}

void CommandProgress::Look()
{
    const std::uint32_t now = hostlink::ProgressClockNow();
    if (!dialog) {
        AMainFrame* frame = AMainFrame::Get();
        platform::WindowHandle parent = frame ? frame->GetFrameHandle() : nullptr;
        if (now - started < kShowAfter || parent == nullptr)
            return;
        dialog = std::make_unique<CancelDlg>(parent, LoadedText(titleId).c_str(),
                                             FormattedText(messageId, done, total).c_str(), true, cancellable);
        shown = true;
    } else if (!dialog->IsCancelled()) {
        if (now - lastPoll < pollGap)
            return;
        ShowCount();
    }
    // Once cancelled the box lets nothing more through. The windows' repaint, which on a
    // large design takes long, is let through at most a fifth of the time.
    dialog->PollCancel();
    lastPoll = hostlink::ProgressClockNow();
    // A poll that took 1000 ms puts the next one at least 4000 ms off; after a quick one the fixed
    // interval applies.
    pollGap = std::max(hostlink::kProgressPollInterval, kWorkPerPoll * (lastPoll - now));
    if (dialog->IsCancelled()) {
        stopped = true;
        dialog.reset();
    }
}
