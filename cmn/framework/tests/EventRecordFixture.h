/*
 * Stands in for the recorder's surroundings, so that tests run without real hooks, windows or
 * waiting. A test sets the clock, the cursor style, the hook answer and the cancel flag, calls the
 * recorder, and then reads the logs, counters and open flags. The countdown dialog handed to the
 * recorder writes into the same object, so its traces can still be read after the recorder has
 * destroyed it. Nothing resets the logs between calls; a test that wants a fresh log clears it.
 */
#pragma once

#include "cmn/framework/EventRecordMgr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A recorder's surroundings that log what the recorder asks of them, with a clock
// the test moves.
class FakeEventRecordSite : public EventRecordSite {
public:
    // The defaulted comparison lets a whole log of posted messages be checked against an expected
    // vector, order included.
    struct Posted {
        unsigned message;
        std::intptr_t value;
        std::string command;
        bool operator==(const Posted&) const = default;
    };
    // Keeps a reference to the site, which therefore has to outlive the dialog. The recorder owns
    // the dialog, and its destruction is what clears countdownOpen.
    struct Countdown : DelayCountdownDialog {
        explicit Countdown(FakeEventRecordSite& site) : site(site) {}
        ~Countdown() override { site.countdownOpen = false; }
        void SetMessage(const std::string& text) override { site.countdownMessages.push_back(text); }
        void SetPosition(int position) override { site.countdownPosition = position; }
        bool PollCancel() override { return site.countdownCancelled; }
        void End(int result) override { site.countdownResults.push_back(result); }
        FakeEventRecordSite& site;
    };

    std::uint32_t TickCount() override { return now; }
    void SetRecorderIndicator(int state) override { indicator.push_back(state); }
    void PaintIndicators() override { ++paints; }
    void SetPromptId(int stringId) override { prompts.push_back(stringId); }
    // Clearing is logged as 0 in the same list as the ids, so a test sees the order: showing 7478
    // and then clearing gives {7478, 0}.
    void ClearPrompt() override { prompts.push_back(0); }
    int GetCursorStyle() override { return cursorStyle; }
    void SetCursorEngaged(bool engaged) override { engagedCalls.push_back(engaged); }
    void ShowDrawingCursor() override { ++cursorShown; }
    void PostUserEvent(unsigned message, std::intptr_t value, const std::string& command) override
    {
        posted.push_back({message, value, command});
    }
    void ActivateMainWindow() override {}
    std::unique_ptr<DelayCountdownDialog> CreateDelayDialog(const std::string& title, const std::string& message,
                                                            int maximum, const std::string&) override
    {
        countdownOpen = true;
        countdownTitle = title;
        // The opening text goes into the same list as later SetMessage texts, so the first entry
        // of a countdown is the one it was created with.
        countdownMessages.push_back(message);
        countdownMaximum = maximum;
        return std::make_unique<Countdown>(*this);
    }
    bool InstallPlaybackHook() override
    {
        ++playbackInstalls;
        return hooksWork;
    }
    bool RemovePlaybackHook() override
    {
        // Removal succeeds even with hooksWork false; that flag governs both installs and the
        // removal of the record hook.
        ++playbackRemovals;
        return true;
    }
    bool InstallRecordHook() override
    {
        ++recordInstalls;
        return hooksWork;
    }
    bool RemoveRecordHook() override
    {
        ++recordRemovals;
        return hooksWork;
    }
    void OpenRecordingTool() override { recordingToolOpen = true; }
    void CloseRecordingTool() override { recordingToolOpen = false; }
    void OpenResumeDialog() override { resumeDialogOpen = true; }
    void CloseResumeDialog() override { resumeDialogOpen = false; }

    // Time stands still until a test changes this, so limits can be tested to the millisecond.
    std::uint32_t now = 5000;
    bool hooksWork = true;
    int cursorStyle = 0;
    std::vector<int> indicator;
    std::vector<int> prompts;
    std::vector<bool> engagedCalls;
    std::vector<Posted> posted;
    int paints = 0;
    int cursorShown = 0;
    int playbackInstalls = 0;
    int playbackRemovals = 0;
    int recordInstalls = 0;
    int recordRemovals = 0;
    bool recordingToolOpen = false;
    bool resumeDialogOpen = false;
    bool countdownOpen = false;
    bool countdownCancelled = false;
    std::string countdownTitle;
    std::vector<std::string> countdownMessages;
    std::vector<int> countdownResults;
    int countdownMaximum = 0;
    // Stays at -1 until a dialog gets its first position, which tells "no step yet" from any real
    // step.
    int countdownPosition = -1;
};

// The application's recorder as QEN has it: the reserved operations answer false.
class PlainEventRecordMgr : public EventRecordMgr {
public:
    using EventRecordMgr::EventRecordMgr;
    bool OnRecordingStarted() override { return false; }
    bool OnRecordingAccepted() override { return false; }
    bool OnRecordingEnded() override { return false; }
};

}  // namespace testsupport
