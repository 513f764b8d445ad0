/*
 * Drives an ECO manager through its record calls and checks both places a change can end up:
 * posted to the active design's observers, and kept in the manager's own list. Posted events reach
 * a logging observer when the observer manager is flushed; kept ones are replayed, cloned, or
 * written to a file by the save and export calls. The fixture makes its design active before each
 * test, because the manager works for whichever design is active. Message boxes, dialogs, the
 * clock and write errors are scripted, so their answers must be set up before the call that uses
 * them.
 */
#include "cmn/rules/EcoMgr.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/Files.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/EcoEvent.h"
#include "cmn/rules/tests/EcoTestDesign.h"
#include "platform/Folders.h"
#include "platform/ReplacementFile.h"
#include "platform/StringTable.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::MessageBoxChoice;

// Base of the other fixtures in these tests. A derived SetUp has to call this one first, since the
// attribute registry and the links between design, observer and manager are made here.
class EcoMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AttrReg::Initialize();
        design.observers.AddObserver(&observer);
        design.ecoMgr = &eco;
    }
    void TearDown() override
    {
        // The clock and the version text are static in the manager, so a value set by one test
        // would reach the next if it were not reset here.
        EcoMgr::SetClock(nullptr);
        EcoMgr::SetVersionText("");
        AttrReg::Shutdown();
    }

    // The second argument of SetRecording is false, so switching recording off between cases puts
    // no question even while events are kept.
    void SwitchOn(bool changeEvents, bool recording)
    {
        eco.EnableChangeEvents(changeEvents);
        eco.SetRecording(recording, false);
    }
    // Clears the log before the flush, so the result holds only what this flush delivered. "End()"
    // closes the list even when nothing was posted, and the caller gets a copy that later flushes
    // do not change.
    std::vector<std::string> Flushed()
    {
        log.clear();
        design.observers.FlushEvents();
        return log;
    }

    // The order of these members matters: the log has to exist before the observer that writes to
    // it, and the design, declared first, is destroyed last, after the observer and the manager it
    // points to.
    ecotest::EcoDesign design;
    std::vector<std::string> log;
    ecotest::EcoObserver observer{log, ""};
    ecotest::TestEcoMgr eco;
};

// Walks the four combinations of the two switches and compares the flush and the kept count for
// each.
TEST_F(EcoMgrTest, SwitchesDecideWhatIsPostedAndKept)
{
    struct Case {
        bool changeEvents;
        bool recording;
        bool posted;
        int kept;
    };
    // Keeping needs both switches: recording alone, as in {false, true}, neither posts nor keeps,
    // while change events alone post without keeping.
    const Case cases[] = {{false, false, false, 0}, {false, true, false, 0}, {true, false, true, 0}, {true, true, true, 1}};
    for (const Case& c : cases) {
        SwitchOn(c.changeEvents, c.recording);
        // The result is true in every case: a change that is not posted or kept because of the
        // switches is no failure.
        EXPECT_TRUE(eco.RecordNetAdd("N1", false));
        const std::vector<std::string> expected =
            c.posted ? std::vector<std::string>{"NetAdd(N1)", "End()"} : std::vector<std::string>{"End()"};
        EXPECT_EQ(Flushed(), expected) << c.changeEvents << c.recording;
        EXPECT_EQ(eco.GetEventCount(), c.kept) << c.changeEvents << c.recording;
        // The last case keeps one event; emptying the list after each case lets the next count
        // start from zero.
        eco.DeleteAllEvents();
    }
}

// The kept event is a second event of its own: it outlives the flush that deletes
// the posted one.
TEST_F(EcoMgrTest, KeptEventsAreSeparateFromPostedOnes)
{
    SwitchOn(true, true);
    const auto attr = ecotest::MakeAttr("WIDTH", "10");
    EXPECT_TRUE(eco.RecordNetClassAttrAdd("PWR", attr.get(), false));
    EXPECT_TRUE(eco.RecordClassToClassDelete("PWR", "SIG", false));
    EXPECT_TRUE(eco.RecordNetAttrDelete("GND", "WIDTH", false));
    EXPECT_EQ(Flushed(), (std::vector<std::string>{"NetClassAttrAdd(PWR,WIDTH=10)", "ClassToClassDelete(PWR,SIG)",
                                                   "NetAttrDelete(GND,WIDTH)", "End()"}));
    ASSERT_EQ(eco.GetEventCount(), 3);
    // The second listener is not registered with the design. The kept events are delivered to it
    // directly, after the flush, so a log equal to the first shows that they hold their own names
    // and attributes.
    std::vector<std::string> replay;
    ecotest::EcoObserver listener(replay, "");
    for (const EcoEvent* event : eco.GetEvents())
        event->Deliver(listener);
    // No "End()" here: that entry comes from the flush, not from delivering a single event.
    EXPECT_EQ(replay, (std::vector<std::string>{"NetClassAttrAdd(PWR,WIDTH=10)", "ClassToClassDelete(PWR,SIG)",
                                                "NetAttrDelete(GND,WIDTH)"}));
}

// Runs the record calls in one batch and flushes once, so the order of the posted events is
// checked together with their arguments. Net add, net split and a few deletes and attribute adds
// are checked in other tests.
TEST_F(EcoMgrTest, EveryRecordOperationPostsItsEvent)
{
    SwitchOn(true, true);
    const auto attr = ecotest::MakeAttr("WIDTH", "10");
    const Attr* a = attr.get();
    EXPECT_TRUE(eco.RecordWasIs("U1", "U7", false));
    EXPECT_TRUE(eco.RecordGateSwap("U1", 1, "U2", 2, false));
    EXPECT_TRUE(eco.RecordPinSwap("U1", "1", "U2", "2", false));
    EXPECT_TRUE(eco.RecordNetRename("A", "B", false));
    EXPECT_TRUE(eco.RecordNetDelete("A", false));
    EXPECT_TRUE(eco.RecordNetNodeAdd("A", "U1", "1", false));
    EXPECT_TRUE(eco.RecordNetNodeDelete("A", "U1", "1", false));
    EXPECT_TRUE(eco.RecordNetMerge("A", "B", false));
    EXPECT_TRUE(eco.RecordDesignAttrAdd(a, false));
    EXPECT_TRUE(eco.RecordDesignAttrModify(a, false));
    EXPECT_TRUE(eco.RecordDesignAttrDelete("WIDTH", false));
    // The third argument may be null and is logged as an empty field: "CompAdd(U1,DIP14,)".
    EXPECT_TRUE(eco.RecordCompAdd("U1", "DIP14", nullptr, false));
    EXPECT_TRUE(eco.RecordCompDelete("U1", false));
    EXPECT_TRUE(eco.RecordCompReplace("U1", "DIP14", "SO14", false));
    EXPECT_TRUE(eco.RecordCompAttrAdd("U1", a, false));
    EXPECT_TRUE(eco.RecordCompAttrModify("U1", a, false));
    EXPECT_TRUE(eco.RecordCompAttrDelete("U1", "WIDTH", false));
    EXPECT_TRUE(eco.RecordNetAttrAdd("A", a, false));
    EXPECT_TRUE(eco.RecordNetAttrModify("A", a, false));
    EXPECT_TRUE(eco.RecordNetClassAdd("PWR", false));
    EXPECT_TRUE(eco.RecordNetClassDelete("PWR", false));
    EXPECT_TRUE(eco.RecordNetClassRename("PWR", "POWER", false));
    EXPECT_TRUE(eco.RecordNetClassAttrModify("PWR", a, false));
    EXPECT_TRUE(eco.RecordNetClassAttrDelete("PWR", "WIDTH", false));
    EXPECT_TRUE(eco.RecordNetClassNetAdd("PWR", "VCC", false));
    EXPECT_TRUE(eco.RecordNetClassNetDelete("PWR", "VCC", false));
    EXPECT_TRUE(eco.RecordClassToClassAdd("PWR", "SIG", false));
    EXPECT_TRUE(eco.RecordClassToClassAttrAdd("PWR", "SIG", a, false));
    EXPECT_TRUE(eco.RecordClassToClassAttrModify("PWR", "SIG", a, false));
    EXPECT_TRUE(eco.RecordClassToClassAttrDelete("PWR", "SIG", "WIDTH", false));
    const std::vector<std::string> expected = {
        "WasIs(U1,U7)", "GateSwap(U1,1,U2,2)", "PinSwap(U1,1,U2,2)", "NetRename(A,B)", "NetDelete(A)",
        "NetNodeAdd(A,U1,1)", "NetNodeDelete(A,U1,1)", "NetMerge(A,B)", "DesignAttrAdd(WIDTH=10)",
        "DesignAttrModify(WIDTH=10)", "DesignAttrDelete(WIDTH)", "CompAdd(U1,DIP14,)", "CompDelete(U1)",
        "CompReplace(U1,DIP14,SO14)", "CompAttrAdd(U1,WIDTH=10)", "CompAttrModify(U1,WIDTH=10)",
        "CompAttrDelete(U1,WIDTH)", "NetAttrAdd(A,WIDTH=10)", "NetAttrModify(A,WIDTH=10)", "NetClassAdd(PWR)",
        "NetClassDelete(PWR)", "NetClassRename(PWR,POWER)", "NetClassAttrModify(PWR,WIDTH=10)",
        "NetClassAttrDelete(PWR,WIDTH)", "NetClassNetAdd(PWR,VCC)", "NetClassNetDelete(PWR,VCC)",
        "ClassToClassAdd(PWR,SIG)", "ClassToClassAttrAdd(PWR,SIG,WIDTH=10)",
        "ClassToClassAttrModify(PWR,SIG,WIDTH=10)", "ClassToClassAttrDelete(PWR,SIG,WIDTH)", "End()"};
    EXPECT_EQ(Flushed(), expected);
    // "End()" is in the log but is no kept event: 31 expected entries stand for 30 recorded ones.
    EXPECT_EQ(eco.GetEventCount(), static_cast<int>(expected.size()) - 1);
}

// The kept event goes to the undo manager through the net manager; without one it
// cannot be taken back, so it is not kept either.
TEST_F(EcoMgrTest, KeptEventsAreRegisteredForUndo)
{
    SwitchOn(true, true);
    EXPECT_TRUE(eco.RecordNetAdd("N1", true));
    EXPECT_EQ(eco.GetEventCount(), 1);

    // Constructing a second design makes it the active one, so from here on the manager works for
    // a design without a net manager, not for the fixture's design.
    ecotest::EcoDesign bare;
    bare.nets = nullptr;
    bare.ecoMgr = &eco;
    // With undo asked for, the missing net manager gives one assertion and a false result, and the
    // count stays at 1.
    EXPECT_ASSERTS(1, EXPECT_FALSE(eco.RecordNetAdd("N2", true)));
    EXPECT_EQ(eco.GetEventCount(), 1);
    // Without undo the net manager is not needed, so the same design still gets its event kept.
    EXPECT_TRUE(eco.RecordNetAdd("N3", false));
    EXPECT_EQ(eco.GetEventCount(), 2);
}

// "U1" to "u1" counts as no rename: the call succeeds, yet nothing is posted or kept, although
// both switches are on and undo is asked for.
TEST_F(EcoMgrTest, RenameToTheSameNameIgnoringCaseRecordsNothing)
{
    SwitchOn(true, true);
    EXPECT_TRUE(eco.RecordWasIs("U1", "u1", true));
    EXPECT_EQ(Flushed(), std::vector<std::string>{"End()"});
    EXPECT_FALSE(eco.HasEvents());
}

TEST_F(EcoMgrTest, AnEventThatCannotBeBuiltFailsTheRecord)
{
    SwitchOn(true, true);
    // A missing net name is reported once, a missing attribute twice. In both cases the record
    // returns false before anything is posted or kept, which the empty flush and list below
    // confirm.
    EXPECT_ASSERTS(1, EXPECT_FALSE(eco.RecordNetAdd(nullptr, false)));
    EXPECT_ASSERTS(2, EXPECT_FALSE(eco.RecordNetAttrAdd("GND", nullptr, false)));
    EXPECT_EQ(Flushed(), std::vector<std::string>{"End()"});
    EXPECT_FALSE(eco.HasEvents());
}

// Ready-made events: posted as they are, a clone of each kept. The clones are taken
// first, because an observer manager that is switched off deletes what it is handed.
TEST_F(EcoMgrTest, RecordEventsKeepsClonesOfReadyMadeEvents)
{
    // Builds new events on each call, because RecordEvents passes on the very objects it gets and
    // they are deleted later. The same pointers must not be handed over twice.
    auto makeEvents = [] {
        auto* include = new VariantComponentIncludeEvent();
        include->Init("V1", "R5");
        auto* net = new NetAddEvent();
        net->Init("N1");
        return std::vector<EcoEvent*>{include, net};
    };
    SwitchOn(true, true);
    EXPECT_TRUE(eco.RecordEvents(makeEvents()));
    // The include event leaves no line in the log, since the observer notes nothing for it, but
    // its clone is kept: the count is 2 with only one logged event.
    EXPECT_EQ(Flushed(), (std::vector<std::string>{"NetAdd(N1)", "End()"}));
    EXPECT_EQ(eco.GetEventCount(), 2);

    // With the observer manager off, the originals are deleted as soon as they are handed over.
    // The count still rises from 2 to 4, and the last clone still delivers its name.
    design.observers.Enable(false);
    EXPECT_TRUE(eco.RecordEvents(makeEvents()));
    EXPECT_EQ(eco.GetEventCount(), 4);
    std::vector<std::string> replay;
    ecotest::EcoObserver listener(replay, "");
    eco.GetEvents().back()->Deliver(listener);
    EXPECT_EQ(replay, std::vector<std::string>{"NetAdd(N1)"});

    // With the change events off the events are neither posted nor kept, and not lost.
    design.observers.Enable(true);
    SwitchOn(false, true);
    EXPECT_TRUE(eco.RecordEvents(makeEvents()));
    EXPECT_EQ(eco.GetEventCount(), 4);
    EXPECT_EQ(Flushed(), std::vector<std::string>{"End()"});
}

TEST_F(EcoMgrTest, StoppingRecordingAsksWhileChangesAreKept)
{
    SwitchOn(true, true);
    // Turning recording on has already marked the design once; the counts below build on that 1.
    EXPECT_EQ(design.modifiedCount, 1);
    ASSERT_TRUE(eco.RecordNetAdd("N1", false));
    {
        testsupport::ScriptedMessageBox boxes;
        // The answers are used in order. Cancel keeps recording on and the design unmarked; Ok
        // stops it and raises the count from 1 to 2.
        boxes.Answer(MessageBoxChoice::Cancel).Answer(MessageBoxChoice::Ok);
        eco.SetRecording(false, true);
        EXPECT_TRUE(eco.IsRecording());
        EXPECT_EQ(design.modifiedCount, 1);
        eco.SetRecording(false, true);
        EXPECT_FALSE(eco.IsRecording());
        EXPECT_EQ(design.modifiedCount, 2);
        ASSERT_EQ(boxes.Boxes().size(), 2U);
        EXPECT_NE(boxes.Boxes()[0].request.text.find("Stop recording"), std::string::npos);
    }
    // Stopping the recording does not drop what was recorded.
    EXPECT_EQ(eco.GetEventCount(), 1);
    // No question without askToSave, nor when nothing is kept; no change, no mark.
    eco.SetRecording(true, true);
    // The event is still kept here. Switching on gives mark 3 and switching off without asking
    // gives mark 4; the last call finds recording already off, so it neither asks nor marks.
    eco.SetRecording(false, false);
    eco.SetRecording(false, true);
    EXPECT_EQ(design.modifiedCount, 4);
}

// Covers the ownership of the list: appending hands the event to the manager, removing hands it
// back undeleted, and DeleteAllEvents destroys what is still in it.
TEST_F(EcoMgrTest, EventsLeaveTheListOnlyWhenTakenOrDeleted)
{
    auto* first = new NetAddEvent();
    first->Init("A");
    auto* second = new NetAddEvent();
    second->Init("B");
    EXPECT_TRUE(eco.AppendEvent(first));
    EXPECT_TRUE(eco.AppendEvent(second));
    EXPECT_TRUE(eco.RemoveEvent(first));
    // An event that is no longer in the list is refused, so a caller can tell whether it got the
    // event back.
    EXPECT_FALSE(eco.RemoveEvent(first));
    EXPECT_EQ(eco.GetEvents(), std::vector<EcoEvent*>{second});
    EXPECT_TRUE(eco.AppendEvent(first));
    // An event appended again goes to the end and does not return to its old place.
    EXPECT_EQ(eco.GetEvents(), (std::vector<EcoEvent*>{second, first}));
    EXPECT_ASSERTS(1, EXPECT_FALSE(eco.AppendEvent(nullptr)));
    eco.DeleteAllEvents();
    EXPECT_FALSE(eco.HasEvents());
    // Removing from an emptied list fails too, and raises an assertion.
    EXPECT_ASSERTS(1, EXPECT_FALSE(eco.RemoveEvent(first)));
}

TEST_F(EcoMgrTest, KeywordTableHoldsTheRecordsInUpperCase)
{
    ASSERT_TRUE(eco.InitKeywords());
    // Lookups ignore case, while the table itself holds upper case, as "WAS_IS" below shows. An
    // unknown text gives -1.
    EXPECT_EQ(eco.FindKeyword("add_net"), kEcoNetAdd);
    EXPECT_EQ(eco.FindKeyword("SPLIT_NET"), kEcoNetSplit);
    EXPECT_EQ(eco.FindKeyword("Variant_Comp_Attr"), kEcoVariantComponentAttr);
    EXPECT_EQ(eco.FindKeyword("NO_SUCH"), -1);
    EXPECT_EQ(eco.GetKeyword(kEcoWasIs), CString("WAS_IS"));
    // An id without a keyword gives an empty text.
    EXPECT_EQ(eco.GetKeyword(45), CString());
    // Each id must find itself again through its own text, which would fail if two ids shared a
    // keyword.
    for (int id = 0; id < EcoMgr::kKeywordCount; ++id)
        EXPECT_EQ(eco.FindKeyword(eco.GetKeyword(id).GetString()), id) << id;
    // A second call on a filled table succeeds and does not trip over the keywords already there.
    EXPECT_TRUE(eco.InitKeywords());
}

// The table refuses texts the reader could not tell apart or find: a missing one, one
// that equals another in upper case, an empty one and one with a blank.
TEST_F(EcoMgrTest, KeywordTableRefusesTextsItCannotFind)
{
    // Starts from the real texts of the keyword ids, so each case below differs from a good table
    // in just one entry.
    platform::StringTableMap table;
    for (int id : EcoMgr::kKeywordStringIds)
        table[id] = *platform::FindString(id);
    struct Case {
        int id;
        const char* text;
    };
    // In turn: no text at all, "add_net", which equals the ADD_NET of another id once in upper
    // case, an empty text, and one with a blank inside.
    const Case cases[] = {{8071, nullptr}, {8072, "add_net"}, {8072, ""}, {8072, "DELETE NET"}};
    for (const Case& c : cases) {
        platform::StringTableMap changed = table;
        if (c.text)
            changed[c.id] = c.text;
        else
            changed.erase(c.id);
        platform::InstallStringTable(&changed);
        EXPECT_FALSE(eco.InitKeywords()) << (c.text ? c.text : "missing");
        // One bad entry fails the whole table: even WAS_IS, whose own text was not touched, is not
        // found afterwards.
        EXPECT_EQ(eco.FindKeyword("WAS_IS"), -1);
        // The table is installed by address, so it has to be taken out before the local copy goes
        // out of scope at the end of the pass.
        platform::InstallStringTable(nullptr);
    }
    platform::InstallStringTable(&table);
    // The same manager accepts the good table after the refusals, so a failed attempt does not
    // block a later one.
    EXPECT_TRUE(eco.InitKeywords());
    platform::InstallStringTable(nullptr);
}

TEST_F(EcoMgrTest, StateRecordCarriesTheRecordingSwitch)
{
    testsupport::MemoryStore store(64, 256);
    store.Open(nullptr, FileObj::kWrite);
    eco.SetRecording(true, false);
    ASSERT_TRUE(eco.WriteState(&store));
    ASSERT_TRUE(store.Close());
    ASSERT_EQ(store.blocks.size(), 1U);
    const std::vector<std::uint8_t> expected = {61, 0x01, 0x00, 0x01, 0xFF};
    // Only the first five bytes are compared, because the block can be longer than the record.
    EXPECT_EQ(std::vector<std::uint8_t>(store.blocks[0].begin(), store.blocks[0].begin() + 5), expected);

    // Reads into a new manager, so the switch it shows can only have come from the store.
    ecotest::TestEcoMgr read;
    store.Open(nullptr, FileObj::kRead);
    ASSERT_TRUE(read.ReadState(&store));
    EXPECT_TRUE(read.IsRecording());
    // One record was written, so a second read finds none and must fail.
    EXPECT_FALSE(read.ReadState(&store));
}

// Type 0 gives the extension .ECO and type 1 gives .WAS. The folder is kept as written, with
// either kind of slash or none, and a path that ends in a slash has no file name to build on.
TEST_F(EcoMgrTest, DefaultPathFollowsTheDesignType)
{
    struct Case {
        int type;
        const char* designPath;
        bool made;
        const char* ecoPath;
    };
    const Case cases[] = {
        {0, "C:\\designs\\board.pcb", true, "C:\\designs\\board.ECO"},
        {1, "C:\\designs\\board.pcb", true, "C:\\designs\\board.WAS"},
        {0, "board.pcb", true, "board.ECO"},
        {1, "/home/user/boards/board.pcb", true, "/home/user/boards/board.WAS"},
        {0, "/board.pcb", true, "/board.ECO"},
        {0, "C:\\designs\\", false, ""},
    };
    for (const Case& c : cases) {
        design.designType = c.type;
        // Without this the path of the case before would remain, and the last case, which expects
        // an empty path, could not show that none was made.
        eco.ClearEcoPath();
        // A path without a file name is an ordinary refusal and raises no assertion, unlike the
        // unknown design type below.
        EXPECT_ASSERTS(0, EXPECT_EQ(eco.MakeDefaultEcoPath(c.designPath), c.made) << c.designPath);
        EXPECT_EQ(eco.GetEcoPath(), CString(c.ecoPath)) << c.designPath;
    }
    design.designType = 2;
    eco.ClearEcoPath();
    EXPECT_ASSERTS(1, EXPECT_FALSE(eco.MakeDefaultEcoPath("C:\\designs\\board.pcb")));
}

// Adds a temporary folder to the base fixture, so the files a test writes stay apart from those of
// the others.
class EcoFileTest : public EcoMgrTest {
protected:
    std::string Path(const char* name) const { return dir.Path() + "/" + name; }
    testsupport::TempDir dir;
};

TEST_F(EcoFileTest, EachSaveAppendsABlockWithItsHeader)
{
    // A std::tm counts years from 1900 and months from 0: 124, 2 and 5 give 5 March 2024. The
    // weekday is not worked out from the date, so it is set as well, 2 for Tuesday.
    EcoMgr::SetClock([] {
        std::tm t {};
        t.tm_year = 124;
        t.tm_mon = 2;
        t.tm_mday = 5;
        t.tm_wday = 2;
        t.tm_hour = 9;
        t.tm_min = 7;
        t.tm_sec = 3;
        return t;
    });
    const std::string path = Path("board.eco");
    // With no events the call succeeds but writes neither a header nor the note.
    EXPECT_TRUE(eco.WriteEcoFile(path.c_str(), "note"));
    EXPECT_EQ(testsupport::ReadFileBytes(path), "");

    design.pathName = "C:\\designs\\board.pcb";
    SwitchOn(true, true);
    ASSERT_TRUE(eco.RecordNetAdd("N1", false));
    EXPECT_TRUE(eco.WriteEcoFile(path.c_str(), ""));
    ASSERT_TRUE(eco.RecordNetClassAdd("PWR", false));
    EXPECT_TRUE(eco.WriteEcoFile(path.c_str(), "first line\nsecond line"));

    // The day is padded with a blank to two places, hence the two blanks before the 5, and the
    // line ends in CR LF.
    const std::string header = "; TIRVO QEN 1.0 QEN 1.0 [C:\\designs\\board.pcb]--Tue Mar  5 09:07:03 2024\r\n";
    // Writing does not empty the list, so the second block repeats N1 before the new class. The
    // note belongs to the second block only, and each of its lines becomes a comment line of its
    // own.
    EXPECT_EQ(testsupport::ReadFileBytes(path), header + "ADD_NET \"N1\"\r\n" + header +
                                                    "; --------\r\n; first line\r\n; second line\r\n"
                                                    "ADD_NET \"N1\"\r\nADD_NET_CLASS \"PWR\"\r\n");
}

TEST_F(EcoFileTest, DesignWithoutAPathIsNamedUntitled)
{
    const std::string path = Path("untitled.eco");
    SwitchOn(true, true);
    ASSERT_TRUE(eco.RecordNetAdd("N1", false));
    EXPECT_TRUE(eco.WriteEcoFile(path.c_str(), ""));
    // Only this part of the header is checked, because no clock is set here and the time differs
    // from run to run.
    EXPECT_NE(testsupport::ReadFileBytes(path).find("[Untitled]--"), std::string::npos);
}

// In a design of type 1 only the renames reach the file.
TEST_F(EcoFileTest, WasIsFileHoldsTheRenames)
{
    const std::string path = Path("board.was");
    design.designType = 1;
    SwitchOn(true, true);
    ASSERT_TRUE(eco.RecordNetAdd("N1", false));
    ASSERT_TRUE(eco.RecordWasIs("U1", "U7", false));
    ASSERT_TRUE(eco.WriteEcoFile(path.c_str(), ""));
    const std::string written = testsupport::ReadFileBytes(path);
    // The header holds the current time, so it is cut off at the first line end and only the lines
    // after it are compared exactly.
    const std::size_t headerEnd = written.find("\r\n");
    ASSERT_NE(headerEnd, std::string::npos);
    EXPECT_EQ(written.substr(0, 2), "; ");
    // The net add has left no trace. A rename is written as the old and the new name with a blank
    // between them, without keyword or quotes.
    EXPECT_EQ(written.substr(headerEnd + 2), "U1 U7\r\n");
}

TEST_F(EcoFileTest, AFailedEventEndsTheBlock)
{
    const std::string path = Path("board.eco");
    SwitchOn(true, true);
    ASSERT_TRUE(eco.RecordNetAdd("N1", false));
    // Replacing a part by the same part can be recorded but not written, which puts a failing
    // event between two good ones.
    ASSERT_TRUE(eco.RecordCompReplace("U1", "DIP14", "DIP14", false));
    ASSERT_TRUE(eco.RecordNetAdd("N2", false));
    EXPECT_FALSE(eco.WriteEcoFile(path.c_str(), ""));
    const std::string written = testsupport::ReadFileBytes(path);
    // What was written before the failing event stays in the file; the events after it are not
    // tried.
    EXPECT_NE(written.find("ADD_NET \"N1\"\r\n"), std::string::npos);
    EXPECT_EQ(written.find("N2"), std::string::npos);
    // The folder does not exist, so the file cannot be created and the call returns false.
    EXPECT_FALSE(eco.WriteEcoFile(Path("missing/board.eco").c_str(), ""));
    // Nothing to show when nothing could be written.
    EXPECT_FALSE(eco.WriteToFileAndOpen(Path("missing/view.eco").c_str()));
}

// Old content and new block go into a replacement that takes the file's name only when complete.
// The three faults strike at different points of that work, and the file must read the same after
// each.
TEST_F(EcoFileTest, AFailedWriteKeepsTheFileWholeAndARetryAppendsTheWholeBlock)
{
    const std::string path = Path("board.eco");
    const std::string earlier = "; an earlier block\r\nADD_NET \"N0\"\r\n";
    ASSERT_TRUE(testsupport::WriteFileBytes(path, earlier));
    SwitchOn(true, true);
    ASSERT_TRUE(eco.RecordNetAdd("N1", false));
    ASSERT_TRUE(eco.RecordNetAdd("N2", false));
    struct Case {
        const char* what;
        platform::WriteFault fault;
        const char* reason;
    };
    // The first case fails with an error code, the others after a number of bytes. The earlier
    // content is 34 bytes long, so a limit of 10 breaks off while it is being copied, and 34 + 30
    // = 64 breaks off inside the new block.
    const Case cases[] = {
        {"read-only folder", {"board.eco", EACCES, -1}, "Permission denied"},
        {"disk full in the copy", {"board.eco", 0, 10}, "No space left on device"},
        {"disk full in the block", {"board.eco", 0, static_cast<std::int64_t>(earlier.size()) + 30},
         "No space left on device"},
    };
    ecotest::ScriptedDialogs dialogs;
    dialogs.savePath = path;
    for (const Case& c : cases) {
        testsupport::ScriptedMessageBox boxes;
        // One answer is enough: a failed save shows a single box, and its text has to give the
        // system's reason.
        boxes.Answer(MessageBoxChoice::Ok);
        {
            // The fault lasts only for this block, so reading the file back below is not affected
            // by it.
            const platform::ScopedWriteFault fault(c.fault);
            EXPECT_FALSE(eco.SaveEcoFile("C:\\designs\\board.pcb")) << c.what;
        }
        EXPECT_EQ(testsupport::ReadFileBytes(path), earlier) << c.what;
        ASSERT_EQ(boxes.Boxes().size(), 1U) << c.what;
        EXPECT_NE(boxes.Boxes()[0].request.text.find(c.reason), std::string::npos) << boxes.Boxes()[0].request.text;
        // The events must survive the failure, or the retry after the loop would have nothing to
        // write.
        EXPECT_EQ(eco.GetEventCount(), 2) << c.what;
    }
    EXPECT_TRUE(eco.SaveEcoFile("C:\\designs\\board.pcb"));
    const std::string written = testsupport::ReadFileBytes(path);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the file begins with the earlier block.
    EXPECT_EQ(written.rfind(earlier, 0), 0U);
    EXPECT_NE(written.find("ADD_NET \"N1\"\r\nADD_NET \"N2\"\r\n"), std::string::npos);
    // A second N1 would mean that one of the failed attempts had left part of its block behind.
    EXPECT_EQ(written.find("N1", written.find("N1") + 1), std::string::npos);

    // A link planted at the file's name is replaced; the file it names keeps its bytes.
    const std::string other = Path("other.eco");
    ASSERT_TRUE(testsupport::WriteFileBytes(other, "theirs"));
    ASSERT_EQ(std::remove(path.c_str()), 0);
    std::filesystem::create_symlink(other, path);
    // The events are still kept after the first good save, so this one writes them again, now to a
    // name that is a link.
    EXPECT_TRUE(eco.SaveEcoFile("C:\\designs\\board.pcb"));
    EXPECT_EQ(testsupport::ReadFileBytes(other), "theirs");
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_NE(testsupport::ReadFileBytes(path).find("ADD_NET \"N2\""), std::string::npos);
}

// The program's scratch ECO file lives in the user's own runtime folder and goes with
// the manager.
TEST_F(EcoFileTest, ScratchFileGoesWithTheManager)
{
    const std::string scratch = EcoMgr::ScratchEcoPath();
    ASSERT_FALSE(scratch.empty());
    // A match at position 0 means the path starts with the runtime folder.
    EXPECT_EQ(scratch.rfind(platform::RuntimeFolder() + "/", 0), 0U) << scratch;
    {
        // The destructor of this inner manager must remove the file, although the test itself has
        // written it and the manager never used it. The fixture's manager is still alive at the
        // check below.
        ecotest::TestEcoMgr viewer;
        ASSERT_TRUE(testsupport::WriteFileBytes(scratch, "old"));
    }
    EXPECT_FALSE(FileExists(scratch.c_str(), true));
}

using ecotest::ScriptedDialogs;

// Nothing to save counts as success: the user sees no dialog and the undo history stays.
TEST_F(EcoFileTest, SaveWithoutEventsShowsNoDialog)
{
    ScriptedDialogs dialogs;
    EXPECT_TRUE(eco.SaveEcoFile("C:\\designs\\board.pcb"));
    EXPECT_EQ(dialogs.saveShown, 0);
    EXPECT_EQ(design.undoClearedCount, 0);
}

TEST_F(EcoFileTest, SaveWritesWhereTheDialogSaysAndClearsTheUndoHistory)
{
    ScriptedDialogs dialogs;
    dialogs.savePath = Path("chosen.eco");
    dialogs.saveNote = "why";
    SwitchOn(true, true);
    ASSERT_TRUE(eco.RecordNetAdd("N1", false));
    EXPECT_TRUE(eco.SaveEcoFile("C:\\designs\\board.pcb"));
    // The dialog is offered the default path made from the design's path, but the file goes to the
    // path the dialog gives back.
    EXPECT_EQ(dialogs.shownPath, "C:\\designs\\board.ECO");
    EXPECT_NE(testsupport::ReadFileBytes(dialogs.savePath).find("; why\r\nADD_NET \"N1\"\r\n"), std::string::npos);
    EXPECT_EQ(design.undoClearedCount, 1);
    // Saving clears the undo history but keeps the events; only an export deletes them.
    EXPECT_EQ(eco.GetEventCount(), 1);

    // A cancelled dialog writes nothing, says so and leaves the undo history alone.
    dialogs.confirmSave = false;
    dialogs.savePath = Path("other.eco");
    EXPECT_FALSE(eco.SaveEcoFile("C:\\designs\\board.pcb"));
    EXPECT_EQ(testsupport::ReadFileBytes(dialogs.savePath), "");
    EXPECT_EQ(design.undoClearedCount, 1);
    EXPECT_EQ(eco.GetEventCount(), 1);
}

// Runs the export four times: the save fails, the save dialog is cancelled, the warning is
// declined, and at last all goes well. The event has to survive the first three.
TEST_F(EcoFileTest, ExportDeletesTheEventsOnlyOnceTheyAreWritten)
{
    ScriptedDialogs dialogs;
    design.pathName = "C:\\designs\\board.pcb";
    SwitchOn(true, true);
    ASSERT_TRUE(eco.RecordNetAdd("N1", false));

    testsupport::ScriptedMessageBox boxes;
    // The save fails: error 5396, every event kept.
    dialogs.savePath = Path("missing/board.eco");
    // The first answer accepts the warning that comes before the save; the second closes the error
    // box, which names the file.
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    EXPECT_FALSE(eco.ExportEcoFile());
    EXPECT_EQ(eco.GetEventCount(), 1);
    ASSERT_EQ(boxes.Boxes().size(), 2U);
    EXPECT_NE(boxes.Boxes()[1].request.text.find("missing/board.eco"), std::string::npos);

    // The save dialog is cancelled: nothing written, so nothing may be dropped.
    dialogs.confirmSave = false;
    // Only the warning needs an answer this time. The cancelled dialog returns false, and the
    // export must treat that like a failed save.
    boxes.Answer(MessageBoxChoice::Ok);
    EXPECT_FALSE(eco.ExportEcoFile());
    EXPECT_EQ(eco.GetEventCount(), 1);

    // The warning is declined.
    boxes.Answer(MessageBoxChoice::Cancel);
    EXPECT_FALSE(eco.ExportEcoFile());
    // The failed and the cancelled save each showed the dialog; declining the warning ends the
    // export before the save dialog, so the count stays at 2.
    EXPECT_EQ(dialogs.saveShown, 2);

    dialogs.confirmSave = true;
    dialogs.savePath = Path("board.eco");
    boxes.Answer(MessageBoxChoice::Ok);
    EXPECT_TRUE(eco.ExportEcoFile());
    EXPECT_FALSE(eco.HasEvents());
    EXPECT_NE(testsupport::ReadFileBytes(dialogs.savePath).find("ADD_NET \"N1\""), std::string::npos);
    // The export dialog opens in every run, also in those that stop later.
    EXPECT_EQ(dialogs.exportShown, 4);
}

}  // namespace

namespace {

// Gives the design two nets, A with nodes U1-1 and U2-3 and B with R1-2, as the results of a
// split. Nets are looked up by name when the split is recorded, so they must exist first.
class NetSplitTest : public EcoMgrTest {
protected:
    void SetUp() override
    {
        EcoMgrTest::SetUp();
        AddNet("A", {{"U1", "1"}, {"U2", "3"}});
        AddNet("B", {{"R1", "2"}});
    }
    // The assertions here leave only this helper, not the test that runs after it.
    void AddNet(const char* name, std::initializer_list<std::pair<const char*, const char*>> nodes)
    {
        auto* net = new Net(design.netMgr.GetFreeId());
        ASSERT_TRUE(net->SetName(name));
        ASSERT_TRUE(design.netMgr.Add(net));
        // A net keeps its newest node first: added last to first, they read in order.
        std::vector<std::pair<const char*, const char*>> reversed(nodes);
        for (auto node = reversed.rbegin(); node != reversed.rend(); ++node)
            ASSERT_TRUE(net->AddTempNode(node->first, node->second));
    }
    // Writes the event's record to a temporary file and reads it back. The position after writing
    // gives the length, and tmpfile opens in binary mode, so the CR LF line ends come back
    // unchanged.
    static std::string Written(const EcoEvent& event)
    {
        std::FILE* file = std::tmpfile();
        EXPECT_TRUE(event.WriteEcoRecord(file));
        std::string bytes(static_cast<std::size_t>(std::ftell(file)), '\0');
        std::rewind(file);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
        return bytes;
    }
    // The tests fill this with string literals, cast because Add takes a plain char pointer;
    // nothing may write to or free them.
    VaskoSList names;
};

TEST_F(NetSplitTest, KeepsASnapshotOfEachResultingNet)
{
    SwitchOn(true, true);
    // The lower case "a" has to find net A, and the event then carries the net's own spelling.
    names.Add(const_cast<char*>("a"));
    names.Add(const_cast<char*>("B"));
    EXPECT_TRUE(eco.RecordNetSplit("ORIG", &names, false));
    names.Truncate(nullptr);
    // Building a split event must leave the change events switched on as they were before.
    EXPECT_TRUE(eco.AreChangeEventsEnabled());
    // One record call reaches the observer once for each resulting net, yet it is kept as a single
    // event.
    EXPECT_EQ(Flushed(), (std::vector<std::string>{"NetSplit(ORIG,A)", "NetSplit(ORIG,B)", "End()"}));

    // The design's nets change later; the event still tells them as they were.
    design.netMgr.FindByName("A")->AddTempNode("U9", "9");
    ASSERT_EQ(eco.GetEventCount(), 1);
    // The node U9-9 added just above is missing on purpose: the event copied the nets when it was
    // recorded. Each net gets a line of its own, with a blank after every node, the last one
    // included.
    const std::string lines = "SPLIT_NET \"ORIG\" \"A\" \"U1-1\" \"U2-3\" \r\nSPLIT_NET \"ORIG\" \"B\" \"R1-2\" \r\n";
    EXPECT_EQ(Written(*eco.GetEvents()[0]), lines);

    // Each clone owns its own copies.
    std::unique_ptr<EcoEvent> clone(eco.GetEvents()[0]->Clone());
    // The original goes first, so a clone that merely shared its nets would have nothing valid
    // left to write.
    eco.DeleteAllEvents();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Written(*clone), lines);
}

TEST_F(NetSplitTest, AMissingNetFailsAfterRestoringTheChangeEvents)
{
    SwitchOn(true, false);
    names.Add(const_cast<char*>("A"));
    names.Add(const_cast<char*>("NONE"));
    NetSplitEvent event;
    EXPECT_FALSE(event.Init("ORIG", &names));
    names.Truncate(nullptr);
    EXPECT_TRUE(eco.AreChangeEventsEnabled());
    // A was copied before NONE could not be found, so the failed event still holds one net.
    ASSERT_EQ(event.GetNets().size(), 1U);

    // The same failure with the change events off: Init has to bring back the earlier state and
    // not simply switch them on.
    eco.EnableChangeEvents(false);
    names.Add(const_cast<char*>("NONE"));
    NetSplitEvent other;
    EXPECT_FALSE(other.Init("ORIG", &names));
    names.Truncate(nullptr);
    EXPECT_FALSE(eco.AreChangeEventsEnabled());
}

}  // namespace
