/*
 * Takes the recorder through its states by direct calls and checks both its own answers and what
 * it asked of the fake site. Playback goes from PlayFile, which fills the queue and installs the
 * hook, through NextPlaybackEvent, which hands out input events until it meets a user event, to
 * StopPlayback, which removes the hook and runs that user event by posting a message. Origin pick,
 * delay, wait, suspend and recording are entered from there or from idle. The indicator log
 * mirrors these states, so its sequence shows the path taken.
 */
#include "cmn/framework/EventRecordMgr.h"

#include "cmn/core/IniFile.h"
#include "cmn/framework/tests/EventRecordFixture.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::MessageBoxChoice;
using testsupport::FakeEventRecordSite;
using testsupport::ScriptedMessageBox;
using Posted = FakeEventRecordSite::Posted;

class EventRecordMgrTest : public ::testing::Test {
protected:
    // Callers use c_str() on the returned temporary inside the call that needs it; the string
    // lives until that full expression ends, so the pointer must not be kept for a later
    // statement.
    std::string WriteRecord(const std::string& name, const std::string& bytes)
    {
        testsupport::WriteFileBytes(folder.File(name), bytes);
        return folder.File(name);
    }
    // Starts a playback of the events at the picked origin state.
    void PlayTwoClicks()
    {
        // An ASSERT in a helper leaves the helper but not the test that called it, so after a
        // failure here the test would go on with an idle recorder.
        ASSERT_TRUE(manager.PlayFile(WriteRecord("two.evr", "EventRecording\nLeftDown 1 View 2 View\nLeftUp 3 View 4 View\n").c_str()));
    }

    testsupport::TempDir folder;
    FakeEventRecordSite site;
    testsupport::PlainEventRecordMgr manager{site};
};

TEST_F(EventRecordMgrTest, AFileWithoutEventsStartsNothing)
{
    // A file with just a header and a comment reads without error but gives an empty queue, which
    // is enough for PlayFile to refuse before it touches hook or indicator.
    EXPECT_FALSE(manager.PlayFile(WriteRecord("empty.evr", "EventRecording\n' nothing\n").c_str()));
    EXPECT_TRUE(manager.IsIdle());
    EXPECT_EQ(site.playbackInstalls, 0);
    EXPECT_TRUE(site.indicator.empty());
}

TEST_F(EventRecordMgrTest, AFileThatCannotBeReadStartsNothingAndSaysSo)
{
    // An earlier queue is not played in its place.
    manager.AppendEvent(std::make_unique<MouseEvent>(1, 2, kMouseLeftDown));
    ScriptedMessageBox boxes;
    // One answer for each failing file, used in order: box 0 belongs to the missing file, box 1 to
    // the wait of 0, which is below the smallest one allowed.
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    EXPECT_FALSE(manager.PlayFile(folder.File("missing.evr").c_str()));
    EXPECT_FALSE(manager.PlayFile(WriteRecord("bad.evr", "EventRecording\nWait 0\n").c_str()));
    EXPECT_EQ(boxes.Boxes().at(0).request.caption, "Error 30901");
    EXPECT_EQ(boxes.Boxes().at(1).request.caption, "Error 30910");
    EXPECT_TRUE(manager.IsIdle());
    EXPECT_EQ(site.playbackInstalls, 0);
}

TEST_F(EventRecordMgrTest, PlaybackStopsAtAUserEventAndRunsIt)
{
    ASSERT_TRUE(manager.PlayFile(WriteRecord("suspend.evr",
                                             "EventRecording\nLeftDown 1 View 2 View\nSuspend\nLeftUp 1 View 2 View\n")
                                     .c_str()));
    EXPECT_TRUE(manager.IsPlaying());
    EXPECT_EQ(site.playbackInstalls, 1);
    EXPECT_EQ(site.indicator, std::vector<int>{2});
    // Ownership of the event passes to the caller, and the event leaves the queue.
    const std::unique_ptr<Event> first = manager.NextPlaybackEvent();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetKind(), kMouseEventKind);
    // Null does not mean that the queue is at its end: the Suspend was reached, is now pending,
    // and has to be run before the LeftUp behind it can play.
    EXPECT_EQ(manager.NextPlaybackEvent(), nullptr);
    EXPECT_TRUE(manager.IsUserEventPending());
    // Stopping does three things here: it removes the hook, returns to idle and runs the pending
    // event, which posts kErmSuspend. Of the three events the LeftDown was handed out and the
    // Suspend was run, so one is left at the end.
    manager.StopPlayback();
    EXPECT_TRUE(manager.IsIdle());
    EXPECT_EQ(site.playbackRemovals, 1);
    EXPECT_EQ(site.cursorShown, 1);
    EXPECT_EQ(site.indicator, (std::vector<int>{2, 0}));
    EXPECT_EQ(site.posted, (std::vector<Posted>{{kErmSuspend, 0, ""}}));
    EXPECT_FALSE(manager.IsUserEventPending());
    // Nothing plays outside state 2.
    EXPECT_EQ(manager.NextPlaybackEvent(), nullptr);
    EXPECT_EQ(manager.Events().size(), 1u);
}

TEST_F(EventRecordMgrTest, UserEventsPostTheirMessages)
{
    // The table holds makers instead of events, because an event is owned by the queue once it is
    // appended. An empty expected list means that nothing may be posted: so for an empty command
    // and a zero wait. Delay seconds are posted as whole milliseconds, so 1.5 gives 1500, while
    // 0.0004 is 0.4 ms, becomes 0 and posts nothing.
    const struct {
        std::function<std::unique_ptr<Event>()> make;
        std::vector<Posted> posted;
    } cases[] = {
        {[] { return std::make_unique<CommandUserEvent>("go"); }, {{kErmCommand, 0, "go"}}},
        {[] { return std::make_unique<CommandUserEvent>(""); }, {}},
        {[] { return std::make_unique<OriginUserEvent>(); }, {{kErmOrigin, 0, ""}}},
        {[] { return std::make_unique<WaitUserEvent>(250); }, {{kErmWait, 250, ""}}},
        {[] { return std::make_unique<WaitUserEvent>(0); }, {}},
        {[] { return std::make_unique<DelayUserEvent>(1.5f); }, {{kErmDelay, 1500, ""}}},
        {[] { return std::make_unique<DelayUserEvent>(0.0004f); }, {}},
    };
    for (const auto& c : cases) {
        site.posted.clear();
        manager.AppendEvent(c.make());
        // NextEvent returns null for a user event but makes it the pending one, and RunUserEvent
        // depends on that. No playback has to be running for this pair.
        EXPECT_EQ(manager.NextEvent(), nullptr);
        manager.RunUserEvent();
        EXPECT_EQ(site.posted, c.posted);
    }
}

TEST_F(EventRecordMgrTest, ThePickedOriginShiftsViewPositions)
{
    PlayTwoClicks();
    // An origin is taken only while one is being picked, so this call during plain playback is
    // refused.
    EXPECT_FALSE(manager.SetOriginAndResume(GenPoint(5, 5)));
    site.cursorStyle = 3;
    manager.BeginOriginPick();
    EXPECT_EQ(manager.GetState(), kRecorderPickingOrigin);
    manager.StopPlayback();  // the hook goes, the pick stays
    EXPECT_EQ(manager.GetState(), kRecorderPickingOrigin);
    ASSERT_TRUE(manager.SetOriginAndResume(GenPoint(1000, 2000)));
    EXPECT_TRUE(manager.IsPlaying());
    EXPECT_EQ(site.engagedCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(site.prompts, (std::vector<int>{7478, 0}));
    // The entries are the start of playback, the begin of the pick, StopPlayback setting 5 again
    // because the pick stays, and the resumed playback.
    EXPECT_EQ(site.indicator, (std::vector<int>{2, 5, 5, 2}));

    // The first event exactly at the origin leaves the offset unset, so the next sets it.
    int x = 1000;
    int y = 2000;
    // ApplyOrigin changes its arguments in place. The offset is the origin minus the first
    // position, here (0, 0), which is also the mark for an offset not yet set.
    manager.ApplyOrigin(x, y);
    EXPECT_EQ(GenPoint(x, y), GenPoint(1000, 2000));
    x = 1010;
    y = 1990;
    // Now the offset becomes (1000 - 1010, 2000 - 1990) = (-10, 10), which moves this event onto
    // the origin.
    manager.ApplyOrigin(x, y);
    EXPECT_EQ(GenPoint(x, y), GenPoint(1000, 2000));
    x = 1020;
    y = 2005;
    // The offset is kept from here on: 1020 - 10 = 1010 and 2005 + 10 = 2015.
    manager.ApplyOrigin(x, y);
    EXPECT_EQ(GenPoint(x, y), GenPoint(1010, 2015));
}

TEST_F(EventRecordMgrTest, DelayCountsDownInStepsOfMoreThanOneSecond)
{
    PlayTwoClicks();
    // Drops the entry made by the start of playback, so that the log begins with the delay.
    site.indicator.clear();
    ASSERT_TRUE(manager.StartDelay(3));
    EXPECT_EQ(site.indicator, std::vector<int>{4});
    EXPECT_EQ(site.prompts, std::vector<int>{7482});
    EXPECT_EQ(site.countdownTitle, "Playback Delay");
    EXPECT_EQ(site.countdownMaximum, 3);
    EXPECT_TRUE(manager.IsHeld());

    // A dialog opened during the delay leaves the hold alone.
    manager.HoldForDialog();
    EXPECT_FALSE(manager.IsHeldForDialog());

    // Exactly 1000 ms is not yet a step, so the position keeps its initial -1; the one millisecond
    // added next makes it 1001 and moves the count to 1 of 3, with 2 seconds left.
    site.now += 1000;
    EXPECT_TRUE(manager.UpdateDelay());
    EXPECT_EQ(site.countdownPosition, -1);
    site.now += 1;
    EXPECT_TRUE(manager.UpdateDelay());
    EXPECT_EQ(site.countdownPosition, 1);
    EXPECT_EQ(site.countdownMessages.back(), "Playback goes on in 2 seconds.");
    site.now += 1001;
    EXPECT_TRUE(manager.UpdateDelay());
    site.now += 1001;
    // The third step reaches the maximum. The delay then ends the dialog with result 0, destroys
    // it and goes back to playing, and false tells the caller to stop polling.
    EXPECT_FALSE(manager.UpdateDelay());
    EXPECT_EQ(site.countdownResults, std::vector<int>{0});
    EXPECT_FALSE(site.countdownOpen);
    EXPECT_EQ(site.indicator.back(), 2);
    EXPECT_FALSE(manager.IsHeld());

    // Now a dialog holds the playback until it closes.
    manager.HoldForDialog();
    EXPECT_TRUE(manager.IsHeld());
    manager.ReleaseDialogHold();
    EXPECT_FALSE(manager.IsHeld());
}

TEST_F(EventRecordMgrTest, OneSecondDelayEndsAtTheFirstStepAndCancelEndsItEarly)
{
    PlayTwoClicks();
    manager.StartDelay(1);
    site.now += 1001;
    EXPECT_FALSE(manager.UpdateDelay());
    EXPECT_EQ(site.countdownResults, std::vector<int>{0});

    manager.StartDelay(5);
    site.countdownCancelled = true;
    site.now += 1001;
    EXPECT_FALSE(manager.UpdateDelay());
    EXPECT_FALSE(site.countdownOpen);
    // The single 0 is from the first delay: a cancelled countdown is closed without a result.
    EXPECT_EQ(site.countdownResults, std::vector<int>{0});
    // The tick count wrapping round counts as a step.
    site.countdownCancelled = false;
    manager.StartDelay(5);
    // The clock stood at 5000 + 1001 + 1001 = 7002. In 32-bit unsigned arithmetic 10 - 7002 is
    // 4294960304, far more than 1000, so the step is taken.
    site.now = 10;
    EXPECT_TRUE(manager.UpdateDelay());
    EXPECT_EQ(site.countdownPosition, 1);
}

TEST_F(EventRecordMgrTest, WaitHoldsUntilItsTimeIsUp)
{
    PlayTwoClicks();
    ASSERT_TRUE(manager.StartWait(100));
    EXPECT_TRUE(manager.IsHeld());
    // A wait is counted in milliseconds and ends once the full time has passed: held at 99, free
    // at 100. A delay step differs, as it needs more than its 1000.
    site.now += 99;
    EXPECT_TRUE(manager.IsHeld());
    site.now += 1;
    EXPECT_FALSE(manager.IsHeld());
    // EXPECT_ASSERTS takes the number of internal checks that must fail while the statement runs;
    // a wait of 0 fails one and is refused.
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.StartWait(0)));
}

TEST_F(EventRecordMgrTest, SuspendWaitsForResumeOrCancel)
{
    PlayTwoClicks();
    manager.ShowResumeDialog();
    EXPECT_TRUE(manager.IsSuspended());
    EXPECT_TRUE(site.resumeDialogOpen);
    EXPECT_EQ(site.prompts, std::vector<int>{7479});
    // As with the origin pick, stopping does not end a suspension; the recorder stays suspended
    // until it is resumed or cancelled.
    manager.StopPlayback();
    EXPECT_TRUE(manager.IsSuspended());
    manager.ResumePlayback();
    EXPECT_TRUE(manager.IsPlaying());
    EXPECT_FALSE(site.resumeDialogOpen);
    // One install came from PlayFile and one from ResumePlayback, which has to put the hook back.
    EXPECT_EQ(site.playbackInstalls, 2);

    manager.ShowResumeDialog();
    manager.CancelPlayback();
    EXPECT_TRUE(manager.IsIdle());
    EXPECT_FALSE(site.resumeDialogOpen);
    // Cancelling throws away the events still queued, whereas StopPlayback leaves the rest of the
    // queue in place.
    EXPECT_TRUE(manager.Events().empty());
    EXPECT_EQ(site.indicator.back(), 0);
}

TEST_F(EventRecordMgrTest, RecordingStartsPausesAndCancels)
{
    const std::string existing = WriteRecord("old.evr", "EventRecording\n");
    ScriptedMessageBox boxes;
    // A recording of that name exists, so the user is asked first, and Cancel must leave the
    // recorder idle with no tool open. The text names the recording without folder and extension.
    boxes.Answer(MessageBoxChoice::Cancel);
    EXPECT_FALSE(manager.StartRecording(existing.c_str()));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("recording old exists"), std::string::npos)
        << boxes.Boxes()[0].request.text;
    EXPECT_TRUE(manager.IsIdle());
    EXPECT_FALSE(site.recordingToolOpen);

    ASSERT_TRUE(manager.StartRecording(folder.File("new.evr").c_str()));
    EXPECT_TRUE(manager.IsRecording());
    EXPECT_TRUE(site.recordingToolOpen);
    EXPECT_EQ(site.recordInstalls, 1);
    EXPECT_TRUE(manager.PauseRecording());
    EXPECT_TRUE(manager.IsRecordingPaused());
    EXPECT_TRUE(manager.ResumeRecording());
    EXPECT_EQ(site.paints, 3);
    manager.AddSuspendEvent();
    manager.AddOriginEvent();
    // The delay is set first and recorded by a separate call, which appends a Delay event with the
    // value last set.
    manager.SetDialogDelay(2.5f);
    manager.RecordDelay();
    ASSERT_EQ(manager.Events().size(), 3u);
    EXPECT_EQ(manager.Events()[2]->Format(), "Delay 2.5");
    EXPECT_TRUE(manager.CancelRecording());
    EXPECT_TRUE(manager.IsIdle());
    EXPECT_FALSE(site.recordingToolOpen);
    EXPECT_TRUE(manager.Events().empty());
    EXPECT_EQ(site.prompts, (std::vector<int>{7480, 7481}));
    // The last four entries are recording, paused, recording again and idle after the cancel.
    EXPECT_EQ(site.indicator, (std::vector<int>{0, 1, 3, 1, 0}));

    // A hook that cannot be installed starts nothing.
    site.hooksWork = false;
    // The file is new, so no question comes up and the failing hook alone stops the start.
    EXPECT_FALSE(manager.StartRecording(folder.File("other.evr").c_str()));
    EXPECT_TRUE(manager.IsIdle());
    EXPECT_FALSE(site.recordingToolOpen);
}

TEST_F(EventRecordMgrTest, RecordFilesAndSettings)
{
    WriteRecord("b.evr", "");
    WriteRecord("a.evr", "");
    WriteRecord("c.txt", "");
    manager.SetRecordDirectory(folder.Path());
    EXPECT_EQ(manager.GetRecordDirectory(), folder.Path() + "\\");
    std::vector<std::string> names{"kept"};
    // Found names are appended without extension and in sorted order, though b was written first.
    // The return value is the length of the whole list, the entry already there included, so it is
    // 3 for two files.
    EXPECT_EQ(manager.ListRecordFiles(names), 3);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "a", "b"}));
    std::string path = "a";
    manager.MakeRecordFilePath(path);
    EXPECT_EQ(path, folder.Path() + "\\a.evr");
    std::string empty;
    // An empty name stays empty instead of turning into a path that consists of the folder and a
    // bare extension.
    manager.MakeRecordFilePath(empty);
    EXPECT_EQ(empty, "");

    std::string message;
    EXPECT_TRUE(EventRecordMgr::ValidateDirectory(folder.Path(), &message));
    EXPECT_FALSE(EventRecordMgr::ValidateDirectory("", &message));
    EXPECT_EQ(message, "Give a folder for the recordings.");
    // One character over the limit of 256. The message shows that the length is reported, not that
    // the folder is missing.
    EXPECT_FALSE(EventRecordMgr::ValidateDirectory(std::string(257, 'x'), &message));
    EXPECT_EQ(message, "The folder's path is longer than 256 characters.");
    // A path that names an existing file fails as well, because a folder is required.
    EXPECT_FALSE(EventRecordMgr::ValidateDirectory(folder.File("a.evr"), &message));
    EXPECT_EQ(message, "The folder " + folder.File("a.evr") + " does not exist.");
    // Both ends of the range from 0 to 86400 are allowed; the two refused values lie half a second
    // outside it.
    EXPECT_TRUE(EventRecordMgr::ValidateSeconds(0, &message));
    EXPECT_TRUE(EventRecordMgr::ValidateSeconds(86400, &message));
    EXPECT_FALSE(EventRecordMgr::ValidateSeconds(-0.5f, &message));
    EXPECT_FALSE(EventRecordMgr::ValidateSeconds(86400.5f, &message));
}

TEST_F(EventRecordMgrTest, EmptyCommandLineStartsNoProgram)
{
    // A line of blanks fails one check and starts no program, yet the call succeeds and leaves the
    // recorder playing with its hook installed.
    EXPECT_ASSERTS(1, EXPECT_TRUE(manager.RunCommandLine("   ")));
    EXPECT_TRUE(manager.IsPlaying());
    EXPECT_EQ(site.playbackInstalls, 1);
}

TEST_F(EventRecordMgrTest, TheManagerRemovesItsHookWhenItGoes)
{
    {
        // A recorder of its own in an inner block, so that its destructor runs before the count is
        // read. The fixture's recorder shares the site but installed nothing.
        testsupport::PlainEventRecordMgr playing(site);
        ASSERT_TRUE(playing.PlayFile(WriteRecord("one.evr", "EventRecording\nOrigin\n").c_str()));
    }
    EXPECT_EQ(site.playbackRemovals, 1);
}

}  // namespace
