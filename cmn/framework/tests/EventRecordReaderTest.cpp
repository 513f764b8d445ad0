/*
 * Checks the text form of recordings in both directions, and the way from captured input to events
 * and on to played messages. For the file tests Read writes bytes to a temporary file, runs the
 * reader over it, turns the events back into lines and keeps the first message box, so that a
 * table row is just input and expected output. The later tests build events directly. Case
 * sensitivity, the string table and the window mapping are global settings, so a test that changes
 * one has to put it back before it ends.
 */
#include "cmn/framework/EventRecordReader.h"

#include "cmn/core/AString.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "platform/AsciiCase.h"
#include "platform/StringTable.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeKeyState.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::MessageBoxChoice;
using testsupport::ScriptedMessageBox;

// Holds copies of what is needed for the checks, because reader, message boxes and folder are gone
// when Read returns.
struct ReadResult {
    std::vector<std::string> lines;  // the events' own lines
    std::string caption;             // of the one box shown, empty without
    std::string text;
    bool ok = false;
};

// Reads `bytes` as an event-record file that shows one box when `fails`, else none.
ReadResult Read(const std::string& bytes, bool fails)
{
    testsupport::TempDir folder;
    const std::string path = folder.File("events.evr");
    testsupport::WriteFileBytes(path, bytes);
    // Has to be in place before the reader is built, as opening the file can already show an
    // error.
    ScriptedMessageBox boxes;
    if (fails)
        boxes.Answer(MessageBoxChoice::Ok);
    ReadResult result;
    {
        EventRecordReader reader(path.c_str());
        // The header comes first, since events are valid only below it. ReadEvents is called even
        // after a bad header and then has to yield an empty queue.
        reader.ReadHeader();
        EventQueue events = reader.ReadEvents();
        result.ok = reader.IsOk() || boxes.Boxes().empty();
        // Command events are written out by hand: their Format fails a check and returns an empty
        // text, which would hide what was read. The kind is tested before the cast, because just
        // user events carry a userType.
        for (const auto& event : events)
            result.lines.push_back(event->GetKind() == kUserEventKind &&
                                           static_cast<UserEvent&>(*event).userType == kCommandUserEvent
                                       ? "Command " + static_cast<CommandUserEvent&>(*event).command
                                       : event->Format());
    }
    if (!boxes.Boxes().empty()) {
        result.caption = boxes.Boxes()[0].request.caption;
        result.text = boxes.Boxes()[0].request.text;
    }
    return result;
}

TEST(EventRecordReader, FilesThatRead)
{
    // Readable files with the lines their events give back. The lines are the normal form, not a
    // copy of the input, so a row also shows what the reader tolerates.
    const struct {
        // The rows use CR LF, LF and a lone CR as line ends. The header word may differ in case,
        // carry a digit or be followed by other words.
        const char* bytes;
        // Examples of the normal form: "10View" splits into 10 and View; Shift+Alt+Ctrl comes back
        // as Alt+Ctrl+Shift; one Keys line gives one event for each key, so "{Ctrl+S}{alt+F}Num0}"
        // becomes three lines, even though Num0 lacks its opening brace.
        std::vector<std::string> lines;
    } cases[] = {
        {"EventRecording any words here\r\n", {}},
        {"eventrecording2\n' only a comment\n\nEndRecording\n' and a comment after the end\n", {}},
        {"EventRecording3\rLeftDown 10View -20 View\rRightUp 1 Frame 2 Frame\r",
         {"LeftDown 10 View -20 View", "RightUp 1 Frame 2 Frame"}},
        // A field missing at the end of a line comes from the next line.
        {"EventRecording4\nLeftUp 1 Window\n   2 Window\nLeftDoubleClick 0 View 0 View ' comment\n",
         {"LeftUp 1 Window 2 Window", "LeftDoubleClick 0 View 0 View"}},
        {"EventRecording\nLeftDownWith 5 View 6 View Shift+Alt+Ctrl\n",
         {"LeftDownWith 5 View 6 View Alt+Ctrl+Shift"}},
        {"EventRecording\nKeys \"{Ctrl+S}{alt+F}Num0}\"\n",
         {"Keys \"{Ctrl+S}\"", "Keys \"{Alt+F}\"", "Keys \"{Num0}\""}},
        {"EventRecording\nCommand \"run \\\"it\\\"\"\nOrigin\nSuspend\nWait 1\nWait 86400\nDelay 0\nDelay 86400\nDelay 1.5\n",
         {"Command run \\\"it\\\"", "Origin", "Suspend", "Wait 1", "Wait 86400", "Delay 0", "Delay 86400",
          "Delay 1.5"}},
        // The tokenizer keeps a token written against a comment.
        {"EventRecording\nWait 5'x\nSuspend\n", {"Wait 5", "Suspend"}},
    };
    for (const auto& c : cases) {
        // Formatting a wait event fails one internal check, so the number of failures to expect is
        // the number of waits in the input, for instance 2 for the row with Wait 1 and Wait 86400.
        std::size_t waits = 0;
        // Stepping one character past a match keeps strstr from finding the same one again.
        for (const char* at = c.bytes; (at = std::strstr(at, "Wait ")) != nullptr; ++at)
            ++waits;
        EXPECT_ASSERTS(waits, {
            const ReadResult result = Read(c.bytes, false);
            EXPECT_EQ(result.caption, "") << c.bytes << result.text;
            EXPECT_EQ(result.lines, c.lines) << c.bytes;
        });
    }
}

TEST(EventRecordReader, FilesThatFailShowTheirErrorAndYieldNothing)
{
    // The rows mark the limits of the format: a header must come before events, nothing but
    // comments may follow EndRecording, a wait runs from 1 to 86400 and a delay from 0 to 86400.
    // The two coordinates of a position must use the same mode word.
    const struct {
        const char* bytes;
        const char* caption;
        const char* piece;  // the text must hold it
    } cases[] = {
        {"", "Error 30909", ""},
        {"LeftDown 1 View 2 View\n", "Error 30909", ""},
        {"EventMacro\nLeftDown 1 View 2 View\n", "Error 30905", "in line 1 "},
        {"EventRecording\nSuspend\nEndRecording\nSuspend\n", "Error 30900", "line 4 "},
        {"EventRecording\nSuspend\nEndRecording Suspend\n", "Error 30900", "line 3 "},
        {"EventRecording\nSuspend\nEventRecording\n", "Error 30905", "line 3 "},
        {"EventRecording\nSuspend\nJump 3\n", "Error 30905", "line 3 "},
        {"EventRecording\nOrigin now\n", "Error 30900", "line 2 "},
        {"EventRecording\nLeftDown 1 View 2 Frame\n", "Error 30900", "line 2 "},
        {"EventRecording\nLeftDown x View 2 View\n", "Error 30900", "line 2 "},
        {"EventRecording\nLeftDown 1 Screen 2 Screen\n", "Error 30900", "line 2 "},
        {"EventRecording\nLeftDown 1 View 2 View 3\n", "Error 30900", "line 2 "},
        {"EventRecording\nLeftDownWith 1 View 2 View Ctrl+\n", "Error 30908", ""},
        {"EventRecording\nLeftDownWith 1 View 2 View Meta\n", "Error 30908", ""},
        {"EventRecording\nWait 0\n", "Error 30910", ""},
        {"EventRecording\nWait 86401\n", "Error 30910", ""},
        {"EventRecording\nWait soon\n", "Error 30900", "line 2 "},
        {"EventRecording\nDelay -0.5\n", "Error 30922", ""},
        {"EventRecording\nDelay 86400.5\n", "Error 30922", ""},
        {"EventRecording\nKeys \"{Ctrl+Bogus}\"\n", "Error 30911", "\"Ctrl+Bogus\""},
        {"EventRecording\nKeys \"{Meta+A}\"\n", "Error 30911", "\"Meta+A\""},
        {"EventRecording\nKeys \"{A}{}\"\n", "Error 30921", ""},
        {"EventRecording\nKeys \"{A}x\"\n", "Error 30900", "line 2 "},
        {"EventRecording\nKeys \"\"\n", "Error 30900", "line 2 "},
        {"EventRecording\nKeys \"{A}\" more\n", "Error 30900", "line 2 "},
        {"EventRecording\nCommand \"\"\n", "Error 30900", "line 2 "},
        // A lost number takes the next line's first token, which is none.
        {"EventRecording\nWait\nSuspend\n", "Error 30900", "line 3 "},
    };
    for (const auto& c : cases) {
        const ReadResult result = Read(c.bytes, true);
        EXPECT_EQ(result.caption, c.caption) << c.bytes;
        EXPECT_NE(result.text.find(c.piece), std::string::npos) << c.bytes << " -> " << result.text;
        // Events read before the error are dropped as well: the Suspend ahead of "Jump 3" does not
        // survive.
        EXPECT_TRUE(result.lines.empty()) << c.bytes;
    }
}

TEST(EventRecordReader, ModeWordsCompareAsTheStringClassDoes)
{
    const char* file = "EventRecording\nLeftDown 1 View 2 VIEW\n";
    EXPECT_EQ(Read(file, true).caption, "Error 30900");
    // The flag is shared by the whole program, so it is set for this one read and put back before
    // the checks, and later tests see the default again.
    AString::CaseSensitive = false;
    const ReadResult result = Read(file, false);
    AString::CaseSensitive = true;
    EXPECT_EQ(result.caption, "");
    // The mode is kept as a value and written with the library's own word, so VIEW comes back as
    // View.
    EXPECT_EQ(result.lines, std::vector<std::string>{"LeftDown 1 View 2 View"});
}

TEST(EventRecordReader, KeywordsAndWordsDifferFromEachOther)
{
    // The 18 keywords, the coordinate words and the modifier words share one file.
    const int ids[] = {7449, 7450, 7451, 20001, 20002, 20003, 7446, 7452, 7453, 7454, 7455, 7456, 7498,
                       7457, 7458, 7459, 7460, 20008, 7461, 7462, 7463, 7465, 7466, 7467};
    std::vector<std::string> texts;
    for (const int id : ids) {
        // Keywords are matched without regard to case, so two words that differ in case alone
        // would be ambiguous; folding them first makes such a pair fail.
        const std::string text = platform::AsciiUpper(LoadedText(id));
        // An empty text would mean that the library has no word for this id, and it could not be
        // told from another missing one.
        ASSERT_FALSE(text.empty()) << id;
        for (const std::string& other : texts)
            EXPECT_NE(text, other) << id;
        texts.push_back(text);
    }
}

TEST(EventRecordReader, MissingFileIsReportedWithItsPath)
{
    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    // The constructor itself opens the file and reports the failure; no read call is needed for
    // the box to appear.
    EventRecordReader reader("/no/such/folder/x.evr");
    EXPECT_FALSE(reader.IsOk());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Error 30901");
    EXPECT_NE(boxes.Boxes()[0].request.text.find("/no/such/folder/x.evr"), std::string::npos);
    // A reader that failed to open may still be asked for events and answers with an empty queue.
    EXPECT_TRUE(reader.ReadEvents().empty());
}

// The texts come from the resource library: one whose conversions do not fit the
// arguments formats nothing rather than reading an argument of the wrong kind, and a
// message without a place for the line is shown as it is.
TEST(EventRecordReader, LibraryTextsAreFormattedOnlyWhenTheirConversionsFit)
{
    // The conversions are chosen to clash or fit: %s meets the number 5 and %d meets the text
    // "A+", which both give an empty result and one failed check, while %s with "Origin" fits.
    const platform::StringTableMap table = {
        {55757, "Playback goes on in %s seconds."},
        {7476, "%s"},
        {30900, "Syntax error."},
        {30911, "Bad key %d."},
    };
    platform::InstallStringTable(&table);
    EXPECT_ASSERTS(1, EXPECT_EQ(FormattedText(55757, 5), ""));
    EXPECT_EQ(FormattedText(7476, "Origin"), "Origin");
    EXPECT_EQ((EventRecorderException{30900, 4, std::string()}.Message()), "Syntax error.");
    EXPECT_ASSERTS(1, EXPECT_EQ((EventRecorderException{30911, 0, "A+"}.Message()), ""));
    // The table is a local passed by address, so it is taken out before it goes out of scope.
    platform::InstallStringTable(nullptr);
}

// Simple fixed mappings that give world and frame positions clearly different results, so a wrong
// choice of mapping shows in the numbers.
class FrameOffsetWindows : public EventRecordWindows {
public:
    // World y grows upwards, screen y downwards: (100, 200) becomes (100 / 10 + 7, 500 - 200 / 10)
    // = (17, 480). The integer division drops remainders, so the way back is exact for multiples
    // of 10.
    bool WorldToScreen(int& x, int& y) override { x = x / 10 + 7; y = 500 - y / 10; return true; }
    bool ScreenToWorld(int& x, int& y) override { x = (x - 7) * 10; y = (500 - y) * 10; return true; }
    bool FrameToScreen(int& x, int& y) override { x += 100; y += 50; return true; }
    bool ScreenToFrame(int& x, int& y) override { x -= 100; y -= 50; return true; }
    bool IsInActiveView(int, int) override { return true; }
    bool IsInMainWindow(int, int) override { return true; }
};

TEST(RecordedEvents, CapturedInputBecomesEventsWithTheHeldModifiers)
{
    testsupport::FakeKeyState keys;
    keys.Press(0x11);
    // This constructor takes the captured message first and reads the held keys while it runs, so
    // keys are pressed before the event is built. A held modifier turns the plain click into the
    // type with keys.
    MouseEvent ctrlClick(recmsg::kLeftButtonDown, 3, 4);
    EXPECT_EQ(ctrlClick.type, kMouseLeftDownWithKeys);
    EXPECT_TRUE(ctrlClick.ctrl);
    EXPECT_EQ(ctrlClick.Format(), "LeftDownWith 3 View 4 View Ctrl");
    // The key is still down, but a release keeps its plain type: modifiers are recorded with the
    // press.
    MouseEvent release(recmsg::kLeftButtonUp, 3, 4);
    EXPECT_EQ(release.type, kMouseLeftUp);
    keys.Release(0x11);

    keys.Press(0x10);
    // A modifier pressed by itself is the key of the stroke and must not also count as its own
    // modifier.
    KeyStrokeEvent shiftAlone(recmsg::kKeyDown, 0x10);
    EXPECT_EQ(shiftAlone.virtualKey, 0x10);
    EXPECT_FALSE(shiftAlone.shift);
    keys.Release(0x10);

    // A switched-on lock acts as Shift for letters but not for digits, so 'A' gets Shift and '1'
    // does not.
    keys.Toggle(0x14, true);
    KeyStrokeEvent capsA(recmsg::kKeyDown, 'A');
    EXPECT_EQ(capsA.Format(), "Keys \"{Shift+A}\"");
    KeyStrokeEvent capsDigit(recmsg::kKeyDown, '1');
    EXPECT_EQ(capsDigit.Format(), "Keys \"{1}\"");
    keys.Toggle(0x14, false);

    keys.Press(0x12);
    // A stroke captured as a system key has to be played as one again, with the key code in
    // paramL.
    KeyStrokeEvent altF(recmsg::kSysKeyDown, 'F');
    PlaybackMessage message;
    altF.FillMessage(message);
    EXPECT_EQ(message.message, recmsg::kSysKeyDown);
    EXPECT_EQ(message.paramL, static_cast<std::uint32_t>('F'));
}

TEST(RecordedEvents, LinesOfEachKind)
{
    // Here the type comes last, after the position, and the mode is set by hand; without that a
    // new event is in view mode.
    MouseEvent mouse(-5, 6, kMouseRightDown);
    mouse.mode = kModeWindow;
    EXPECT_EQ(mouse.Format(), "RightDown -5 Window 6 Window");
    EXPECT_EQ(SuspendUserEvent().Format(), "Suspend");
    EXPECT_EQ(OriginUserEvent().Format(), "Origin");
    EXPECT_EQ(DelayUserEvent(2.25f).Format(), "Delay 2.25");
    // The wait text is right even though a check fails, whereas a command fails its check and
    // gives no text at all.
    EXPECT_ASSERTS(1, EXPECT_EQ(WaitUserEvent(7).Format(), "Wait 7"));
    EXPECT_ASSERTS(1, EXPECT_EQ(CommandUserEvent("x").Format(), ""));

    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    KeyStrokeEvent unnamed;
    // A key code without a name cannot be written to a file, so formatting shows an error box and
    // returns an empty text.
    unnamed.virtualKey = 108;
    EXPECT_EQ(unnamed.Format(), "");
    EXPECT_EQ(boxes.Boxes().at(0).request.caption, "Error 30912");

    // A key text ending in "+" names no key: refused like any bad key, with no failed check.
    KeyStrokeEvent open;
    EXPECT_ASSERTS(0, EXPECT_FALSE(open.Parse("Ctrl+")));
}

TEST(RecordedEvents, PlayedMessagesTakeTheirScreenPositionByMode)
{
    FrameOffsetWindows windows;
    // The mapping is held globally as a pointer to a local, which is why the test ends by setting
    // it to null.
    SetEventRecordWindows(&windows);
    // The event is always at (100, 200). View mode goes through WorldToScreen and gives (17, 480);
    // frame and window mode both give (100 + 100, 200 + 50) = (200, 250). A click with keys plays
    // as an ordinary button-down message.
    const struct {
        int type;
        int mode;
        std::uint32_t message;
        std::uint32_t x;
        std::uint32_t y;
    } cases[] = {
        {kMouseLeftDown, kModeView, recmsg::kLeftButtonDown, 17, 480},
        {kMouseLeftDownWithKeys, kModeFrame, recmsg::kLeftButtonDown, 200, 250},
        {kMouseLeftUp, kModeWindow, recmsg::kLeftButtonUp, 200, 250},
        {kMouseRightDown, kModeFrame, recmsg::kRightButtonDown, 200, 250},
        {kMouseRightUp, kModeFrame, recmsg::kRightButtonUp, 200, 250},
        {kMouseLeftDoubleClick, kModeFrame, recmsg::kLeftButtonDoubleClick, 200, 250},
    };
    for (const auto& c : cases) {
        MouseEvent event(100, 200, c.type);
        event.mode = c.mode;
        PlaybackMessage message;
        message.time = 99;
        event.FillMessage(message);
        EXPECT_EQ(message.message, c.message);
        EXPECT_EQ(message.paramL, c.x);
        EXPECT_EQ(message.paramH, c.y);
    }
    PlaybackMessage untouched;
    untouched.message = 42;
    // A user event has no input message, so the call fails a check and must leave the message as
    // it was.
    EXPECT_ASSERTS(1, SuspendUserEvent().FillMessage(untouched));
    EXPECT_EQ(untouched.message, 42u);
    SetEventRecordWindows(nullptr);
}

}  // namespace
