/*
 * Runs whole sessions against a host program and compares the dumps it leaves, to show that undo
 * and redo decide what a write to the host carries. Each case gives up to four sessions:
 * untouched, action done, action undone, and undone then redone. Each session loads the board
 * afresh, runs its action through the frame and the editor, writes to the host, ends the host and
 * reads the dump. The untouched dump is kept per board, and the others are made anew for each
 * case.
 */
#include "QEN/app/ConstraintPrecedenceView.h"
#include "QEN/app/HostKind.h"
#include "QEN/app/QenApp.h"
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/tests/ConstraintEditorInput.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "testsupport/HostProgram.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace qenapptest;

// A file that cannot be opened gives an empty string, which UntouchedDump takes as the sign of a
// failed session.
std::string ReadAll(const std::string& path)
{
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string Fixture(const char* name)
{
    return std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/" + name;
}

using Action = std::function<void(QenDesign*, QenMainFrame*)>;

// The host's dump after a session: the board loaded from a host in a process of its own,
// `act` done, then File, Write to Host. An empty `act` gives the dump of an untouched design.
std::string SessionDump(const std::string& board, const Action& act)
{
    // The folder is declared outside the inner block so that it outlives the application and the
    // host, and the dump can still be read after both are gone.
    testsupport::TempDir folder;
    const std::string dump = folder.File("dump.txt");
    {
        StartFolder start;
        Log log;
        TestApp app{log, start.temp.Path()};
        testsupport::HostProgram host(ZUBHOST_PROGRAM_PATH, {"--design", board, "--dump", dump});
        // The host's window must be up before the application starts and loads from it.
        EXPECT_TRUE(host.WaitForWindow("TIRVO PCB"));
        EXPECT_TRUE(app.InitInstance());
        app.realLoad = true;
        if (app.OnLoadFromPcbEditor()) {
            auto* design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
            QenMainFrame* frame = app.GetMainFrame();
            EXPECT_TRUE(design && frame);
            if (design && frame) {
                // A null or empty action tests false here, so the session goes straight from the
                // load to the write.
                if (act)
                    act(design, frame);
                EXPECT_TRUE(frame->OnCommand(qencmd::kWriteToHost));
            }
        } else {
            ADD_FAILURE() << "no load";
        }
        // The host is ended, and must exit with 0, before the dump is read at the end of the
        // function.
        EXPECT_EQ(host.End(SIGTERM), 0);
        app.ExitInstance();
        // The write-back hook and the host kind are shared by the whole process. They are put back
        // because the next session, often in the same test, starts in this process too.
        QenDesign::SetHostWriteBack(nullptr);
        SetHostKind("PCB");
    }
    return ReadAll(dump);
}

// The dump of the untouched board, made once per board for every case that starts from it.
std::string UntouchedDump(const std::string& board)
{
    // Seven of the eight cases use qen-board.json, so when they run in one process its untouched
    // session is run once and looked up after that.
    static std::map<std::string, std::string> dumps;
    if (auto found = dumps.find(board); found != dumps.end())
        return found->second;
    std::string dump = SessionDump(board, nullptr);
    // A failed session is not kept: the next case tries again and reports its own failure.
    if (!dump.empty())
        dumps.emplace(board, dump);
    return dump;
}

// The earlier selection is cleared first, so the commands that follow act on just the named parts.
void Select(QenDesign* design, const std::vector<const char*>& refDes)
{
    auto* tool = dynamic_cast<QenSelectTool*>(design->GetSelectTool());
    ASSERT_NE(tool, nullptr);
    tool->ClearSelection();
    for (const char* name : refDes) {
        DrawObj* instance = design->GetNetMgr()->FindPlacedObject(name);
        ASSERT_NE(instance, nullptr) << name;
        tool->SetObjectSelected(instance, true, true);
    }
}

void EditCell(QenMainFrame* frame, const std::vector<std::string>& path, const char* rule, int column,
              const char* value)
{
    ConstraintPrecedenceView* editor = frame->GetConstraintEditorView();
    ASSERT_NE(editor, nullptr);
    SelectInTree(*editor, path);
    const int row = RowOf(*editor, rule);
    // Row 0 means that the rule was not found.
    ASSERT_NE(row, 0) << rule;
    editor->GetGrid().EditCell(row, column, value);
    // The messages the edit posted are run here, so that the edit is finished before the caller
    // undoes it or writes to the host.
    editor->DispatchPostedMessages();
}

void DeleteAllRows(QenMainFrame* frame, const std::vector<std::string>& path)
{
    ConstraintPrecedenceView* editor = frame->GetConstraintEditorView();
    ASSERT_NE(editor, nullptr);
    SelectInTree(*editor, path);
    // The answer has to be waiting before Clear runs, since the confirmation is asked for during
    // the deletion.
    testsupport::ScriptedMessageBox confirm;
    confirm.Answer(platform::MessageBoxChoice::Yes);
    editor->GetGrid().SelectTable();
    editor->GetGrid().Clear(false);
    editor->DispatchPostedMessages();
}

struct Case {
    const char* name;
    const char* board;
    Action act;
    // The count has to match what the action records, as each Undo must succeed and the undone
    // dump must equal the untouched one. Turning U1 and C1 with one command is 1 step; flipping U1
    // and then turning it is two commands and 2 steps.
    int steps;  // the undo steps the action takes
};

class UndoWriteBackEndToEndTest : public ::testing::TestWithParam<Case> {};

// What reaches the host is exactly what the user left: an action undone writes nothing,
// and redone writes what the action wrote.
TEST_P(UndoWriteBackEndToEndTest, UndoneWritesNothingAndRedoneWritesTheAction)
{
    // A session waits on another process. If one hangs, the alarm signal ends the test program
    // after 180 seconds; the call with 0 at the end cancels it.
    alarm(180);
    const Case& c = GetParam();
    const std::string board = Fixture(c.board);
    const std::string untouched = UntouchedDump(board);
    const std::string done = SessionDump(board, c.act);
    // If the action changed nothing, the comparison after undo would hold without proving
    // anything.
    EXPECT_NE(done, untouched) << "the action changes the host's design";
    const std::string undone = SessionDump(board, [&](QenDesign* design, QenMainFrame* frame) {
        c.act(design, frame);
        for (int step = 0; step < c.steps; ++step)
            EXPECT_TRUE(frame->Undo());
    });
    EXPECT_EQ(undone, untouched);
    // The redone session is compared with the dump of the action alone, so redo must bring back
    // all of the undone steps. For two steps that is two undos, then two redos.
    const std::string redone = SessionDump(board, [&](QenDesign* design, QenMainFrame* frame) {
        c.act(design, frame);
        for (int step = 0; step < c.steps; ++step)
            EXPECT_TRUE(frame->Undo());
        for (int step = 0; step < c.steps; ++step)
            EXPECT_TRUE(frame->Redo());
    });
    EXPECT_EQ(redone, done);
    alarm(0);
}

// The lists are captured by value because the returned action runs long after this call has ended.
Action Commands(std::vector<const char*> refDes, std::vector<int> commands)
{
    return [=](QenDesign* design, QenMainFrame* frame) {
        Select(design, refDes);
        for (int command : commands)
            EXPECT_TRUE(frame->OnCommand(command));
    };
}

// The last argument names each test after its case, so a failure reads as TurnTwo or Swap and not
// as a number. The names must therefore be unique and hold only characters that a test name
// allows.
INSTANTIATE_TEST_SUITE_P(
    Actions, UndoWriteBackEndToEndTest,
    ::testing::Values(
        Case{"TurnTwo", "qen-board.json", Commands({"U1", "C1"}, {qencmd::kRotateTo180}), 1},
        Case{"FlipThenTurn", "small-board.json", Commands({"U1"}, {qencmd::kSideBottom, qencmd::kRotateTo270}), 2},
        Case{"Swap", "qen-board.json", Commands({"R1", "C1"}, {qencmd::kSwap}), 1},
        Case{"ClassLayerRule", "qen-board.json",
             [](QenDesign*, QenMainFrame* frame) {
                 EditCell(frame, {"Net Classes", "POWER", "Layers", "Top"}, "Width", 1, "33mil");
             },
             1},
        Case{"ClassFormula", "qen-board.json",
             [](QenDesign*, QenMainFrame* frame) {
                 EditCell(frame, {"Net Classes", "POWER"}, "Width", 3, "Net.GND.Width * 2");
             },
             1},
        Case{"RoomRule", "qen-board.json",
             [](QenDesign*, QenMainFrame* frame) { EditCell(frame, {"Rooms", "ANALOG"}, "Room Height", 1, "6mm"); }, 1},
        Case{"DeleteDesignRules", "qen-board.json",
             [](QenDesign*, QenMainFrame* frame) { DeleteAllRows(frame, {"Design", "Design"}); }, 1},
        Case{"DeleteNetLayerRules", "qen-board.json",
             [](QenDesign*, QenMainFrame* frame) { DeleteAllRows(frame, {"Nets", "GND", "Layers", "TOP"}); }, 1}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
