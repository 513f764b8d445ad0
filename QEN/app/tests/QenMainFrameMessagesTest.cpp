/*
 * Sends the main frame's protocol messages to a fixture design and checks what each one leaves
 * behind: the design itself, the constraint engine's keys, the messages passed on to the
 * constraint editor and the log of view actions. A sent message acts at once, while a posted one
 * waits in the frame until DispatchPostedMessages runs. The logs gather entries until they are
 * taken or cleared, so a test empties them after its setup and before the message it is about.
 * Failed checks inside the frame are captured, and bad input is expected to raise them without
 * changing the design.
 */
#include "QEN/app/QenMainFrame.h"

#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenDisplayMgr.h"
#include "QEN/app/QenFrameMessages.h"
#include "QEN/app/tests/QenFrameFixture.h"
#include "cmn/framework/GridMngr.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qenframetest;
using Strings = std::vector<std::string>;

class QenMainFrameMessagesTest : public QenFrameFixture {
protected:
    QenMainFrameMessagesTest()
    {
        // The engine holds the constraints of the classes and their pairs.
        model.engine = {"POWER||WIDTH", "SIGNAL||WIDTH", "POWER SIGNAL||GAP", "POWER SPARE||GAP"};
    }

    bool Modified() const { return design->IsModified(); }
    // Adding rules and other setup may mark the design, so tests that check the flag clear it
    // last, just before the message.
    void ClearModified() { design->SetModifiedFlag(false); }
};

// The pairs must go while their class still exists, so the frame turns one request into two
// messages: first the pairs that name the class, gathered in one list, then the class itself.
TEST_F(QenMainFrameMessagesTest, DeletingAClassDeletesItsPairsFirstAndTheEditorHearsThemInThatOrder)
{
    // Per-layer rules of the class and of one of its pairs are constraints too.
    power->GetLayerRules().AddRule("TOP", NewAttr("CLEARANCE", "12"));
    design->GetNetClassMgr()->GetClassToClassLayerRules("POWER", "SIGNAL")->AddRule("TOP", NewAttr("GAP", "7"));
    model.engine.insert({"POWER|TOP|CLEARANCE", "POWER SIGNAL|TOP|GAP"});
    ClearModified();
    // The non-zero wParam is there to be recognised: the message about the pairs carries the same
    // 7 as the one about the class.
    Send(qen::QM_DELETE_NET_CLASSES, 7, {"power"});

    // The count has to be right before the entries are indexed below, hence the assertion that
    // stops the test.
    ASSERT_EQ(editor.Messages(), (std::vector<unsigned>{qen::QM_DELETE_CLASS_TO_CLASS, qen::QM_DELETE_NET_CLASSES}));
    EXPECT_EQ(editor.received[0].names, (Strings{"POWER SIGNAL", "POWER SPARE"}));
    EXPECT_EQ(editor.received[0].wParam, 7u);
    // The lookup ignores case and finds POWER, but the editor receives the name as it was sent, in
    // lower case.
    EXPECT_EQ(editor.received[1].names, (Strings{"power"}));
    EXPECT_EQ(editor.received[1].wParam, 7u);

    NetClassMgr& classes = *design->GetNetClassMgr();
    EXPECT_EQ(classes.FindByName("POWER"), nullptr);
    EXPECT_EQ(classes.GetClassToClassCount(), 0);
    // GND belonged to the deleted class and falls back to class id 0 instead of keeping the id of
    // a class that is gone.
    EXPECT_EQ(gnd->GetNetClassId(), 0);
    // Only the class's own constraints and its pairs' left the engine.
    EXPECT_EQ(model.engine, (std::set<std::string>{"SIGNAL||WIDTH"}));
    EXPECT_TRUE(Modified());
}

// A class name is part of the engine's keys, both alone and inside each pair, so a rename has to
// rewrite them all or none of them.
TEST_F(QenMainFrameMessagesTest, ARenameMovesTheConstraintsOnlyWhenItSucceeds)
{
    struct Case {
        const char* newName;
        bool renamed;
        std::set<std::string> engine;
    };
    // With MAINS, "POWER||WIDTH" becomes "MAINS||WIDTH" and "POWER SPARE||GAP" becomes "MAINS
    // SPARE||GAP", while "SIGNAL||WIDTH" is left as it is. With SIGNAL the expected set equals the
    // starting one.
    const Case kCases[] = {
        {"MAINS", true, {"MAINS||WIDTH", "SIGNAL||WIDTH", "MAINS SIGNAL||GAP", "MAINS SPARE||GAP"}},
        // A name in use is refused: the class keeps its name and its constraints.
        {"SIGNAL", false, {"POWER||WIDTH", "SIGNAL||WIDTH", "POWER SIGNAL||GAP", "POWER SPARE||GAP"}},
    };
    for (const Case& c : kCases) {
        // Each case renames POWER of a fresh design.
        Reload();
        // The successful case moves the keys to MAINS, so each case starts again from the same
        // set.
        model.engine = {"POWER||WIDTH", "SIGNAL||WIDTH", "POWER SIGNAL||GAP", "POWER SPARE||GAP"};
        editor.received.clear();
        ClearModified();

        Send(qen::QM_RENAME_NET_CLASS, 0, {"POWER", c.newName});
        EXPECT_EQ(model.engine, c.engine) << c.newName;
        // A refused rename is not passed on, or the editor would show a name the design does not
        // have.
        EXPECT_EQ(editor.Messages().size(), c.renamed ? 1u : 0u) << c.newName;
        EXPECT_EQ(design->GetNetClassMgr()->FindByName("POWER") != nullptr, !c.renamed) << c.newName;
        EXPECT_EQ(Modified(), c.renamed) << c.newName;
    }
}

TEST_F(QenMainFrameMessagesTest, ACreatedClassIsForwardedOnlyWhenItWasAdded)
{
    struct Case {
        const char* name;
        win::LRESULT answer;
    };
    // "power" is refused because POWER exists and case does not count. The last name has 31
    // characters, which is too long for a class.
    const Case kCases[] = {{"CLOCKS", 1}, {"power", 0}, {"A_NAME_LONGER_THAN_THIRTY_CHARS", 0}};
    for (const Case& c : kCases) {
        editor.received.clear();
        const char* name = c.name;
        // This message takes the address of a character pointer in lParam, not a list of names,
        // and its answer tells the sender whether the class was added.
        EXPECT_EQ(frame.SendMessage(qen::QM_CREATE_NET_CLASS, 0, reinterpret_cast<win::LPARAM>(&name)), c.answer)
            << c.name;
        EXPECT_EQ(editor.Messages().size(), c.answer == 1 ? 1u : 0u) << c.name;
    }
    EXPECT_NE(design->GetNetClassMgr()->FindByName("CLOCKS"), nullptr);
}

// A pair has no direction: SPARE with SIGNAL is the pair SIGNAL with SPARE, so the second request
// is answered with 0.
TEST_F(QenMainFrameMessagesTest, APairIsCreatedOnceAndOnlyBetweenExistingClasses)
{
    EXPECT_EQ(Send(qen::QM_CREATE_CLASS_TO_CLASS, 0, {"SIGNAL", "SPARE"}), 1);
    EXPECT_EQ(Send(qen::QM_CREATE_CLASS_TO_CLASS, 0, {"SPARE", "SIGNAL"}), 0);
    // A class that does not exist is a caller's error and raises a failed check, besides the
    // answer 0 that a duplicate gets.
    EXPECT_ASSERTS(1, EXPECT_EQ(Send(qen::QM_CREATE_CLASS_TO_CLASS, 0, {"SIGNAL", "NOCLASS"}), 0));
    EXPECT_EQ(editor.Messages(), (std::vector<unsigned>{qen::QM_CREATE_CLASS_TO_CLASS}));
    // The fixture's two pairs and the one added here; neither refused request left anything
    // behind.
    EXPECT_EQ(design->GetNetClassMgr()->GetClassToClassCount(), 3);
}

// Attributes are written before the engine is asked to work on the constraints, and the flush
// comes last. Whatever the incoming message was, the editor hears QM_MODIFY_CONSTRAINTS with
// wParam 0.
TEST_F(QenMainFrameMessagesTest, ConstraintChangesAreWrittenThroughAndTheChangesForwarded)
{
    // The list stays on the test's stack and is lent by address to four messages in turn, so the
    // frame may neither free it nor keep it.
    ConstraintList list;
    Constraint c;
    c.SetObjectName("GND");
    c.Attribute().SetName(0, "WIDTH");
    list.Add(c);
    struct Case {
        unsigned message;
        win::WPARAM wParam;
        // The model's calls in the order expected, and below them the object names in the list
        // that the editor receives.
        Strings calls;
        Strings forwarded;
    };
    // For QM_MODIFY_CONSTRAINTS the wParam decides on the evaluation: 1 puts "modify" between the
    // attribute update and the flush, 0 leaves it out. A deletion does reach the engine, yet the
    // editor's list is empty because no changed constraint remains to be shown.
    const Case kCases[] = {
        {qen::QM_ADD_CONSTRAINTS, 0, {"add attributes", "add", "flush"}, {"GND"}},
        {qen::QM_MODIFY_CONSTRAINTS, 1, {"update attributes", "modify", "flush"}, {"GND"}},
        // Values only: nothing is evaluated, the editor gets an empty list.
        {qen::QM_MODIFY_CONSTRAINTS, 0, {"update attributes", "flush"}, {}},
        {qen::QM_DELETE_CONSTRAINTS, 0, {"remove attributes", "delete", "flush"}, {}},
    };
    for (const Case& k : kCases) {
        model.calls.clear();
        editor.received.clear();
        frame.SendMessage(k.message, k.wParam, reinterpret_cast<win::LPARAM>(&list));
        EXPECT_EQ(model.calls, k.calls) << k.message;
        ASSERT_EQ(editor.Messages(), (std::vector<unsigned>{qen::QM_MODIFY_CONSTRAINTS})) << k.message;
        EXPECT_EQ(editor.received[0].wParam, 0u);
        EXPECT_EQ(editor.received[0].names, k.forwarded) << k.message;
    }
}

// Component selection extends what is already selected, and it is the select tool's work, so a
// list with names makes that tool current first.
TEST_F(QenMainFrameMessagesTest, SelectingAddsToTheSelectionOnceAndAnEmptyListSwitchesNoTool)
{
    Strings clicks;
    auto* other = new ClickTool(&clicks);
    // A tool other than the select tool has to be current, or a switch could not be told from no
    // switch.
    design->SetCurrentTool(other, 32790);
    Send(qen::QM_SELECT_COMPONENTS, 0, {});
    EXPECT_EQ(design->GetCurrentTool(), other);

    Send(qen::QM_SELECT_COMPONENTS, 0, {"U1", "R"});
    EXPECT_EQ(design->GetCurrentTool(), &design->select);
    // R is selected already and is neither added twice nor dropped. C1 goes to the end, which
    // gives U1, R, C1.
    Send(qen::QM_SELECT_COMPONENTS, 0, {"R", "C1"});
    EXPECT_EQ(Selected(), (Strings{"U1", "R", "C1"}));
    // An unknown name raises one failed check and leaves the three selected components alone.
    EXPECT_ASSERTS(1, Send(qen::QM_SELECT_COMPONENTS, 0, {"U99"}));
    EXPECT_EQ(Selected().size(), 3u);
}

TEST_F(QenMainFrameMessagesTest, ClassComponentsAreArrangedOnceEachInAFreshSelection)
{
    Send(qen::QM_SELECT_COMPONENTS, 0, {"C1"});
    // Drops what the first selection logged, so that the entries read below come from the class
    // message.
    tools.Take();
    // The nets of the classes are walked in turn and a component is taken when first met. GND
    // already gives C1, R and U1, so VCC, CLK and DATA add none.
    Send(qen::QM_SELECT_NET_CLASS_COMPONENTS, 4, {"POWER", "SIGNAL"});
    // GND: C1 R U1 (its node walk, newest first); VCC: C1 U1; CLK: U1; DATA: R.
    EXPECT_EQ(Selected(), (Strings{"C1", "R", "U1"}));
    const Strings log = tools.Take();
    // Guards the index of the last entry but one, which would wrap around on a shorter log.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "cursor 500000,500000");
    // The wParam is the arrange mode and reaches the tool unchanged. The cursor is placed just
    // before, so the order of these two entries matters.
    EXPECT_EQ(log.back(), "arrange 4");
}

// The order of the result follows the order of the calls: the same four nets give U1, C1, R here,
// but C1, R, U1 when GND comes first, as in the class selection above.
TEST_F(QenMainFrameMessagesTest, NetComponentsAreCollectedOnceInTheOrderMet)
{
    // One collector has to serve all the calls, since names are compared only with those it
    // already holds.
    QenMainFrame::NameCollector collector;
    frame.CollectNetComponents("CLK", collector);
    frame.CollectNetComponents("VCC", collector);
    frame.CollectNetComponents("GND", collector);
    frame.CollectNetComponents("DATA", collector);
    Strings names;
    for (const CString& n : collector.names)
        names.push_back(n.GetString());
    // CLK: U1; VCC: C1 U1; GND: C1 R U1; DATA: R.
    EXPECT_EQ(names, (Strings{"U1", "C1", "R"}));
}

TEST_F(QenMainFrameMessagesTest, RoomsAndPartitionsPassTheirComponentsOn)
{
    struct Case {
        unsigned message;
        NameList names;
        Strings selected;
    };
    // Names are found whatever their case, as "roomb" shows. The order is part of the check:
    // selecting ROOMB yields C1 before R, arranging it yields R before C1, and the partitions come
    // in the order asked for, P2 before P1.
    const Case kCases[] = {
        {qen::QM_SELECT_ROOM_COMPONENTS, {"ROOMA", "roomb"}, {"U1", "C1", "R"}},
        {qen::QM_ARRANGE_ROOM_COMPONENTS, {"ROOMB"}, {"R", "C1"}},
        {qen::QM_SELECT_PARTITION_COMPONENTS, {"P2", "P1"}, {"C1", "R", "U1"}},
        {qen::QM_ARRANGE_PARTITION_COMPONENTS, {"P1"}, {"U1"}},
    };
    for (const Case& c : kCases) {
        // Starts each case with nothing selected, so that leftovers of the case before cannot pass
        // for its result.
        design->select.ClearSelection();
        Send(c.message, 0, c.names);
        EXPECT_EQ(Selected(), c.selected) << c.message;
    }
    tools.Take();
    Send(qen::QM_HIGHLIGHT_ROOMS, 0, {"ROOMB"});
    // The room is drawn first, then its components, and the views are updated once at the end
    // rather than per object.
    EXPECT_EQ(tools.Take(), (Strings{"highlight ROOMB", "highlight R probed", "highlight C1 probed", "update views 0"}));
}

TEST_F(QenMainFrameMessagesTest, ADraggedListIsSelectedAndDraggedFromItsFirstComponentAndAlwaysFreed)
{
    // Posting takes over the list, because the caller is long gone when the message is delivered.
    frame.PostDragComponents(std::make_unique<NameList>(NameList{"R", "U1"}));
    frame.PostDragComponents(std::make_unique<NameList>());
    tools.Take();
    // Delivers both lists. The empty one, posted second, leaves the selection and the last log
    // entry of the first untouched.
    frame.DispatchPostedMessages();
    EXPECT_EQ(Selected(), (Strings{"R", "U1"}));
    // The drag starts at the place of R, the first name in the list, not at that of U1.
    EXPECT_EQ(tools.Take().back(), "drag at 5000,5000");
}

// The frame's posted messages act on the design active when they are delivered: by then it
// may be closed, or hold fewer grids than the status line listed. The message is dropped
// without a failed check, and its data is freed.
TEST_F(QenMainFrameMessagesTest, APostedMessageWhoseDesignIsGoneIsDropped)
{
    // The design hands out its grids through a base type, so this cast holds only as long as the
    // fixture's design keeps a GridMngr there.
    GridMngr& grids = *static_cast<GridMngr*>(design->GetGridLinks());
    // Grids are numbered from 0, so the count itself is the first number without a grid. With the
    // fixture's single grid, 0 can be chosen and 1 cannot.
    const int gridCount = grids.GetGridCount();
    struct Case {
        const char* what;
        std::function<void()> post;
        // False for the case in which the design stays active and only the grid number is out of
        // range.
        bool designCloses;
    };
    const Case kCases[] = {
        {"components dragged in", [&] { frame.PostDragComponents(std::make_unique<NameList>(NameList{"R", "U1"})); },
         true},
        {"grid toggled", [&] { frame.PostMessage(qen::QM_TOGGLE_GRID, 0, 0); }, true},
        {"grid chosen", [&] { frame.PostMessage(qen::QM_SELECT_GRID, 0, 0); }, true},
        {"grid chosen past the design's grids", [&] { frame.PostMessage(qen::QM_SELECT_GRID, 0, gridCount); }, false},
        {"top and bottom swapped", [&] { frame.PostMessage(qen::QM_TOGGLE_TOP_BOTTOM_LAYER, 0, 0); }, true},
        {"zoom window key", [&] { frame.PostMessage(win::WM_COMMAND, qencmd::kZoomWindowMode, 0); }, true},
    };
    for (const Case& c : kCases) {
        ClearModified();
        design->select.ClearSelection();
        const int layer = design->Layers()->GetCurrentLayerId();
        tools.Take();
        c.post();
        // One message must be waiting, or the checks below would pass simply because nothing was
        // posted.
        ASSERT_EQ(frame.CountPostedMessages(), 1) << c.what;
        // Only the active design is taken away. The object lives on in the fixture, so the test
        // can still look at it afterwards for changes.
        if (c.designCloses)
            testsupport::SetActiveDesign(nullptr);
        frame.DispatchPostedMessages();
        // Active again before the next case posts its message.
        testsupport::SetActiveDesign(design.get());
        EXPECT_TRUE(testsupport::TakeAsserts().empty()) << c.what;
        EXPECT_EQ(frame.CountPostedMessages(), 0) << c.what;
        EXPECT_FALSE(Modified()) << c.what;
        EXPECT_TRUE(Selected().empty()) << c.what;
        EXPECT_EQ(design->Layers()->GetCurrentLayerId(), layer) << c.what;
        EXPECT_EQ(grids.GetGridCount(), gridCount) << c.what;
        EXPECT_TRUE(tools.Take().empty()) << c.what;
    }
}

TEST(QenMainFramePostTest, AMessageStillQueuedWhenTheFrameGoesHasItsDataFreed)
{
    // Static, so that the release functions below can count without capturing anything.
    static int released = 0;
    // Reset for a run that repeats the test in the same process.
    released = 0;
    {
        QenMainFrame frame;
        // The fourth argument frees the message's data. The values 1 and 2 are mere markers and
        // not lists, so these messages must not be dispatched.
        frame.PostMessage(qen::QM_DRAG_COMPONENTS, 0, 1, [](win::LPARAM) { ++released; });
        frame.PostMessage(qen::QM_DRAG_COMPONENTS, 0, 2, [](win::LPARAM) { ++released; });
        // A list the frame never handles is freed with it (the leak check sees it).
        frame.PostDragComponents(std::make_unique<NameList>(NameList{"U1"}));
        EXPECT_EQ(frame.CountPostedMessages(), 3);
    }
    // The count is read after the inner block, because the frame releases its queue when it is
    // destroyed: once for each of the two messages.
    EXPECT_EQ(released, 2);
}

TEST_F(QenMainFrameMessagesTest, JumpToPinSplitsAtTheFirstDash)
{
    struct Case {
        const char* text;
        std::size_t asserts;
        Strings log;
    };
    // "R-1-2" means pin "1-2" of component R, since only the first dash separates. The failing
    // rows lack a dash, lack a pin name, or name a pin or a component that does not exist; each
    // raises one failed check and moves nothing.
    const Case kCases[] = {
        {"U1-12", 0, {"centre 1100,1200", "cursor 1100,1200"}},
        {"R-1-2", 0, {"centre 5100,5050", "cursor 5100,5050"}},
        {"U1", 1, {}},
        {"U1-", 1, {}},
        {"U1-7", 1, {}},
        {"U9-1", 1, {}},
    };
    for (const Case& c : kCases) {
        tools.Take();
        const CString text(c.text);
        EXPECT_ASSERTS(c.asserts, frame.SendMessage(qen::QM_JUMP_TO_PIN, 0, reinterpret_cast<win::LPARAM>(&text)));
        EXPECT_EQ(tools.Take(), c.log) << c.text;
    }
}

// Jump To selects the component alone and centres on it; a component shown as a speck of
// the window is zoomed in on until it fills an eighth of the window's shorter side.
TEST_F(QenMainFrameMessagesTest, JumpToComponentSelectsItAndZoomsInOnlyOnASpeck)
{
    struct Case {
        GenRect window;
        GenRect box;
        Strings view;
    };
    // A box of 200 by 200 around U1's place at 1000,1000. Eight times 200 is 1600, so a window
    // whose shorter side is 1600 is only centred, while 1601 zooms to the 1600 square from 200 to
    // 1800. For the distant box, the far edge 2100 lies 1100 from the place, which gives -100 to
    // 2100 and not eight times its side of 100.
    const GenRect body(900, 900, 1100, 1100);
    const Case kCases[] = {
        {{0, 0, 1000000, 1000000}, body, {"zoom to 200,200 1800,1800", "cursor 1000,1000"}},
        // Already an eighth of the window: centring is enough.
        {{0, 0, 1600, 2000}, body, {"centre 1000,1000", "cursor 1000,1000"}},
        {{0, 0, 1601, 2000}, body, {"zoom to 200,200 1800,1800", "cursor 1000,1000"}},
        // A box away from the component's place is held whole.
        {{0, 0, 1000000, 1000000}, {2000, 2000, 2100, 2100}, {"zoom to -100,-100 2100,2100", "cursor 1000,1000"}},
        // A component that has only its place (no pattern) is centred on.
        {{0, 0, 1000000, 1000000}, {1000, 1000, 1000, 1000}, {"centre 1000,1000", "cursor 1000,1000"}},
    };
    for (const Case& c : kCases) {
        // R is selected beforehand to show that a jump replaces the selection, where
        // QM_SELECT_COMPONENTS would add to it.
        const NameList other{"R"};
        frame.SendMessage(qen::QM_SELECT_COMPONENTS, 0, reinterpret_cast<win::LPARAM>(&other));
        tools.window = c.window;
        u1->box = c.box;
        tools.Take();
        const CString text("U1");
        frame.SendMessage(qen::QM_JUMP_TO_COMPONENT, 0, reinterpret_cast<win::LPARAM>(&text));
        Strings view;
        for (const std::string& line : tools.Take()) {
            // Keeps only the entries that start with a view movement; what selecting the component
            // logs does not matter here.
            if (line.rfind("zoom", 0) == 0 || line.rfind("centre", 0) == 0 || line.rfind("cursor", 0) == 0)
                view.push_back(line);
        }
        EXPECT_EQ(view, c.view) << c.window.x2 << " " << c.box.y2;
        EXPECT_EQ(Selected(), Strings{"U1"});
    }
}

// Going to a position also clicks there: the current tool gets a press and a release at the point,
// after the cursor has moved.
TEST_F(QenMainFrameMessagesTest, GotoPositionIsRelativeToTheAlternateOriginAndStaysInTheWorkspace)
{
    Strings clicks;
    auto* other = new ClickTool(&clicks);
    design->SetCurrentTool(other, 32790);
    GridMngr& grids = *static_cast<GridMngr*>(design->GetGridLinks());
    grids.SetOrigin(GenPoint(100, 200));

    struct Case {
        bool primary;
        GenPoint typed;
        GenPoint result;
        Strings log;
        Strings clicks;
    };
    // On the alternate grid the origin 100,200 is added, so 10,20 becomes 110,220. The workspace
    // test uses that sum: -150,0 becomes -50,200 and is ignored.
    const Case kCases[] = {
        {true, {10, 20}, {10, 20}, {"cursor 10,20"}, {"down 10,20", "up 10,20"}},
        {false, {10, 20}, {110, 220}, {"cursor 110,220"}, {"down 110,220", "up 110,220"}},
        // Outside the window shown: centred first.
        {true, {2000000, 20}, {2000000, 20}, {"centre 2000000,20", "cursor 2000000,20"},
         {"down 2000000,20", "up 2000000,20"}},
        // Outside the workspace: ignored.
        {true, {-5, 20}, {-5, 20}, {}, {}},
        {false, {-150, 0}, {-50, 200}, {}, {}},
    };
    for (const Case& c : kCases) {
        grids.UsePrimaryGrid(c.primary);
        tools.Take();
        clicks.clear();
        GenPoint point = c.typed;
        EXPECT_EQ(frame.SendMessage(qen::QM_GOTO_POSITION, 0, reinterpret_cast<win::LPARAM>(&point)), 0);
        // The caller's point is overwritten with the absolute position, even when that lies
        // outside the workspace.
        EXPECT_EQ(point, c.result);
        EXPECT_EQ(tools.Take(), c.log);
        EXPECT_EQ(clicks, c.clicks);
    }
    // The select tool has to be current before the other one is deleted, or the design would keep
    // a pointer to a dead tool.
    design->SetCurrentTool(&design->select, 32785);
    delete other;
}

TEST_F(QenMainFrameMessagesTest, AGridTextEqualToAListedGridSelectsItAndAddsNone)
{
    GridMngr& grids = *static_cast<GridMngr*>(design->GetGridLinks());
    char text[GridMngr::kGridTextBufferSize] = {};
    ASSERT_TRUE(grids.FormatCurrentGrid(text, sizeof text));
    // The message takes the address of this pointer, not the text itself.
    char* pointer = text;

    frame.SendMessage(qen::QM_SET_GRID_TEXT, 0, reinterpret_cast<win::LPARAM>(&pointer));
    EXPECT_EQ(grids.GetGridCount(), 1);
    EXPECT_EQ(grids.GetCurrentGrid(), 0);

    // No listed grid has this text, so one is appended as number 1 and becomes current, while
    // number 0 is left as the alternate.
    char fresh[] = "50";
    pointer = fresh;
    tools.Take();
    frame.SendMessage(qen::QM_SET_GRID_TEXT, 0, reinterpret_cast<win::LPARAM>(&pointer));
    EXPECT_EQ(grids.GetGridCount(), 2);
    EXPECT_EQ(grids.GetCurrentGrid(), 1);
    EXPECT_EQ(grids.GetAlternateGrid(), 0);
    EXPECT_EQ(tools.Take().back(), "grid changed");
}

TEST_F(QenMainFrameMessagesTest, HighlightingAPairShowsTheSecondClassInTheNextColourAndRestoresIt)
{
    QenDisplayMgr display;
    // The instance is a local object, so it is unset again below before the object goes.
    DisplayMgr::SetInstance(&display);
    const std::uint32_t before = display.highlightColor();
    // Lets the log note the colour in force at each highlight call, which is the only trace of the
    // change because the old colour is restored afterwards.
    tools.highlightColour = [&] { return display.highlightColor(); };
    // The fixture's components entering the design updated the views already.
    tools.Take();
    Send(qen::QM_HIGHLIGHT_CLASS_TO_CLASS, 0, {"POWER SIGNAL"});
    const Strings log = tools.Take();
    DisplayMgr::SetInstance(nullptr);

    const std::string first = " colour " + std::to_string(before);
    // The next colour wraps within 1 to 20: index 3 leads to 4, and index 20 leads back to 1.
    const std::string second = " colour " + std::to_string(display.PaletteColor(display.HighlightColorIndex() % 20 + 1));
    EXPECT_NE(first, second);
    EXPECT_EQ(log, (Strings{"highlight net GND" + first, "highlight net VCC" + first, "highlight net CLK" + second,
                            "highlight net DATA" + second, "update views 0"}));
    EXPECT_EQ(display.highlightColor(), before);
}

TEST_F(QenMainFrameMessagesTest, TopAndBottomSwapOnlyToAnEnabledLayerTheDesignHas)
{
    struct Case {
        int current;
        bool withoutTop;
        // A layer whose enabled flag is cleared (0: none), as hiding a side does.
        int disabled;
        int after;
    };
    // Layer 1 is the top and 2 the bottom. From the top the swap goes to the bottom, from
    // elsewhere to the top, so 5 leads to 1. If the target is absent or disabled nothing changes.
    // Only the target counts: in the last case the current layer 2 is itself disabled and the swap
    // to 1 still works.
    const Case kCases[] = {{1, false, 0, 2}, {2, false, 0, 1}, {5, false, 0, 1}, {2, true, 0, 2},
                           {2, false, 1, 2}, {1, false, 2, 1}, {5, false, 1, 5}, {2, false, 2, 1}};
    for (const Case& c : kCases) {
        OneSidedLayers& layers = *design->Layers();
        // An earlier case may have taken the top layer away. It is put back before both layers are
        // set up, and this case's own setting follows only once the current layer is chosen.
        layers.withoutTop = false;
        for (int id : {1, 2})
            layers.GetLayerById(id)->type = id == c.disabled ? 0 : 1;
        ASSERT_TRUE(layers.SetCurrentLayer(c.current, 1));
        layers.withoutTop = c.withoutTop;
        tools.Take();
        frame.SendMessage(qen::QM_TOGGLE_TOP_BOTTOM_LAYER, 0, 0);
        EXPECT_EQ(layers.GetCurrentLayerId(), c.after) << c.current << " disabled " << c.disabled;
        // A refused swap must not redraw either.
        EXPECT_EQ(tools.Take(), c.after != c.current ? Strings{"redraw"} : Strings{}) << c.current;
    }
}

TEST_F(QenMainFrameMessagesTest, NamesNotFoundAndMissingParametersAreReportedNotFollowed)
{
    // Every message of the protocol without its parameter, then with names no object has.
    for (unsigned n = 1400; n <= 1443; ++n) {
        const unsigned message = qen::FrameMessage(n);
        (void)testsupport::TakeAsserts();
        // With a null parameter the frame only has to survive. Failed checks are discarded
        // uncounted, so a message may also accept the null.
        frame.SendMessage(message, 0, 0);
        (void)testsupport::TakeAsserts();
        // The dash lets the name pass the split of a pin jump, so that it fails at the lookup of
        // the component.
        const CString name("NOSUCH-1");
        const NameList names{"NOSUCH", "NO SUCH"};
        const bool takesName = message == qen::QM_JUMP_TO_COMPONENT || message == qen::QM_JUMP_TO_PIN ||
                                message == qen::QM_PATH_NET;
        const win::LPARAM lParam = takesName ? reinterpret_cast<win::LPARAM>(&name) : reinterpret_cast<win::LPARAM>(&names);
        // These stop at the null parameter. A new class takes a character pointer's address and
        // the constraint messages take a ConstraintList, so a list of names would be read as the
        // wrong type.
        if (message == qen::QM_CREATE_NET_CLASS || message == qen::QM_DRAG_COMPONENTS || message == qen::QM_REDRAW ||
            message == qen::QM_PATH_NET || message == qen::QM_ADD_CONSTRAINTS || message == qen::QM_MODIFY_CONSTRAINTS ||
            message == qen::QM_DELETE_CONSTRAINTS)
            continue;
        frame.SendMessage(message, 0, lParam);
        EXPECT_GT(testsupport::TakeAssertCount(), 0u) << n;
    }
    // The design is as it was.
    EXPECT_EQ(design->GetNetClassMgr()->GetCount(), 3);
    EXPECT_EQ(design->GetNetClassMgr()->GetClassToClassCount(), 2);
    EXPECT_TRUE(Selected().empty());
}

}  // namespace
