/*
 * Drives the partition, room, net class and class pair trees of the design manager pane through
 * commands, keys, context menus and direct calls, then checks the trees against the design behind
 * them. Creating, renaming and deleting net classes, like creating and deleting class pairs, goes
 * out as a message to the frame, whose part a test plays by setting frameAnswer. Opening the label
 * editor and refreshing component rows are posted, so a test must deliver the posted messages
 * before it looks for their results. The parameterized suite at the end posts such a message,
 * takes away what it names and only then delivers it.
 */
#include "QEN/app/tests/DesignManagerFixture.h"
#include "cmn/framework/WorkGate.h"

#include <QApplication>

#include <memory>
#include <ostream>
#include <string>

namespace {

using namespace dmtest;
using platform::MessageBoxChoice;

// The expected texts rest on one starting design: partition P1 holds R1 and R2, P2 holds C1, while
// R10 and U1 are unassigned; class PWR holds GND and VCC, SIG holds CLK, and N3 has no class. PWR
// and SIG form the one class pair. A change to that design shifts the lists and the Top() indexes
// used below.
class DesignManagerGroupsTest : public DesignManagerCommandsTest {
protected:
    // Opens the label editor on the first selected group as the rename command does.
    QLineEdit* OpenEditor(QenTreeCtrl& tree, int renameCommand)
    {
        // The command merely posts the request to open the editor, so the editor exists only after
        // the dispatch that follows.
        EXPECT_TRUE(view->OnCommand(renameCommand));
        view->DispatchPostedMessages();
        EXPECT_TRUE(view->IsEditingLabel());
        // The cast gives null when the editor is missing or is not a line edit; Rename checks for
        // that before it types.
        return qobject_cast<QLineEdit*>(tree.GetLabelEditor());
    }
    // Types the text into the open editor and ends the edit with it.
    void Rename(QenTreeCtrl& tree, int renameCommand, const char* text)
    {
        QLineEdit* editor = OpenEditor(tree, renameCommand);
        // A failed ASSERT leaves this helper but not the test that called it, so a caller that
        // must stop has to wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        // True ends the edit with the typed text; the tests pass false to close an editor without
        // renaming. When the name is refused the editor is closed here all the same, and its
        // reopening is a posted message.
        tree.EndLabelEdit(true);
        EXPECT_FALSE(view->IsEditingLabel());
    }
    Texts Column(int column) { return ListColumn(column); }
    // The frame's answer to a class rename: the design's class manager renames the class.
    void RenameClassesAsTheFrameDoes()
    {
        // The message's lParam points to a list with the present name first and the wanted name
        // second. The lambda holds the fixture's this pointer and looks the manager up on each
        // call, so it works on whatever design the fixture has at that time.
        frameAnswer = [this](unsigned message, win::LPARAM lParam) -> win::LRESULT {
            if (message == qen::QM_RENAME_NET_CLASS) {
                const auto& names = *reinterpret_cast<const qen::NameList*>(lParam);
                NetClassMgr& classes = *design->GetNetClassMgr();
                classes.RenameNetClass(classes.FindByName(names[0].GetString()), names[1].GetString());
            }
            // A non-zero answer tells the pane that the frame did what was asked. Messages other
            // than the rename get it too, without any change to the design.
            return 1;
        };
    }
};

TEST_F(DesignManagerGroupsTest, PartitionNamesAreCheckedBeforeTheRename)
{
    QenTreeCtrl& tree = view->GetPartitionsTree();
    struct Case {
        const char* name;
        const char* box;  // null: no box
    };
    // The 21 letters from A to U are too long a name, and the box quotes the first 20, A to T,
    // followed by dots. The name p2 collides with P2, so the search for a name in use ignores
    // letter case.
    const Case kRefused[] = {
        {"p1", nullptr},  // only the letter case differs: ignored
        {"ABCDEFGHIJKLMNOPQRSTU", "The partition name 'ABCDEFGHIJKLMNOPQRST...' is too long."},
        {"TWO WORDS", "'TWO WORDS' is not a valid partition name."},
        {"p2", "The name 'p2' is already in use."},
    };
    for (const Case& c : kRefused) {
        Select(tree, {{"P1"}});
        testsupport::ScriptedMessageBox boxes;
        // An answer is queued only where a box is expected, because a box without a scripted
        // answer fails the test.
        if (c.box)
            boxes.Answer(MessageBoxChoice::Ok);
        Rename(tree, 32988, c.name);
        EXPECT_EQ(tree.GetItemText(Top(tree, 1)), "P1") << c.name;
        ASSERT_EQ(boxes.Boxes().size(), c.box ? 1u : 0u) << c.name;
        if (c.box) {
            EXPECT_EQ(boxes.Boxes()[0].request.text, c.box);
        }
        // A refusal reopens the editor.
        view->DispatchPostedMessages();
        EXPECT_EQ(view->IsEditingLabel(), c.box != nullptr) << c.name;
        // Closes the reopened editor without a rename so that the next case starts with none.
        // After the first case no editor is open and the call has nothing to end.
        tree.EndLabelEdit(false);
    }
    EXPECT_NE(design->GetPartitionMgr().FindByName("P1"), nullptr);

    // Accepted: the partition is renamed, sorts in after the unassigned root and its
    // members' rows show the new name.
    Select(tree, {{"P1"}});
    Rename(tree, 32988, "Alpha");
    // The design has the new name as soon as the edit ends; the tree's new order and the members'
    // rows come with the posted messages.
    view->DispatchPostedMessages();
    EXPECT_EQ(design->GetPartitionMgr().FindByName("P1"), nullptr);
    EXPECT_NE(design->GetPartitionMgr().FindByName("Alpha"), nullptr);
    EXPECT_EQ(TopTexts(tree), (Texts{"Unassigned", "Alpha", "P2"}));
    EXPECT_EQ(tree.GetChildTexts(Top(tree, 1)), (Texts{"R1", "R2"}));
    EXPECT_EQ(Column(4), (Texts{"P2", "Alpha", "Alpha", "", ""}));  // C1 R1 R2 R10 U1
}

TEST_F(DesignManagerGroupsTest, NetClassNamesMayBeThirtyCharactersAndGoThroughTheFrame)
{
    QenTreeCtrl& tree = view->GetNetClassesTree();
    RenameClassesAsTheFrameDoes();
    Select(tree, {{"SIG"}});
    {
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(MessageBoxChoice::Ok);
        // Twenty-six letters and five digits make 31 characters, one more than allowed. The
        // accepted name further down lacks the last digit and has exactly 30.
        Rename(tree, 33021, "ABCDEFGHIJKLMNOPQRSTUVWXYZ12345");
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].request.text, "The net class name 'ABCDEFGHIJKLMNOPQRST...' is too long.");
        // Lets the refusal reopen the editor and then cancels it, so that the next rename does not
        // start with an editor already open.
        view->DispatchPostedMessages();
        tree.EndLabelEdit(false);
    }
    // Drops what has been recorded so far, so that the count below covers the accepted rename
    // alone.
    sent.clear();
    Select(tree, {{"SIG"}});
    Rename(tree, 33021, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, qen::QM_RENAME_NET_CLASS);
    EXPECT_EQ(sent[0].names, (Texts{"SIG", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"}));
    view->DispatchPostedMessages();
    EXPECT_EQ(TopTexts(tree), (Texts{"No Class", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "PWR"}));
    EXPECT_EQ(tree.GetChildTexts(Top(tree, 1)), (Texts{"CLK"}));

    // A rename the frame refuses leaves the class's item as it was.
    frameAnswer = nullptr;
    Select(tree, {{"PWR"}});
    Rename(tree, 33021, "POWER");
    view->DispatchPostedMessages();
    EXPECT_EQ(TopTexts(tree), (Texts{"No Class", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "PWR"}));
}

TEST_F(DesignManagerGroupsTest, ARenamedClassShowsTheNameTheDesignKeeps)
{
    RenameClassesAsTheFrameDoes();
    QenTreeCtrl& tree = view->GetNetClassesTree();
    Select(tree, {{"PWR"}});
    Rename(tree, 33021, "power");
    view->DispatchPostedMessages();
    // The expected text is read back from the manager instead of being written out, so the test
    // holds whichever letter case the manager keeps. The lookup relies on the class being found
    // under the typed name.
    const char* kept = design->GetNetClassMgr()->FindByName("power")->GetNameText();
    EXPECT_EQ(TopTexts(tree), (Texts{"No Class", kept, "SIG"}));
    QenTreeCtrl& pairs = view->GetClassToClassTree();
    EXPECT_EQ(pairs.GetChildTexts(Top(pairs, 0)), (Texts{kept, "SIG"}));
    EXPECT_EQ(tree.GetChildTexts(Top(tree, 1)), (Texts{"GND", "VCC"}));
}

TEST_F(DesignManagerGroupsTest, NewNetClassesTakeTheFirstFreeNumber)
{
    std::vector<std::string> created;
    // For this message lParam points to a pointer to the name, not to the name itself, hence the
    // extra dereference. The text is copied into a std::string, so the recorded names do not
    // depend on the sender's buffer.
    frameAnswer = [&](unsigned message, win::LPARAM lParam) -> win::LRESULT {
        if (message != qen::QM_CREATE_NET_CLASS)
            return 1;
        const char* name = *reinterpret_cast<char* const*>(lParam);
        created.push_back(name);
        // The class has to be in the design before the answer goes back, since the pane then shows
        // it in its trees.
        AddClass(name, {});
        return 1;
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(view->OnCommand(33019));
    EXPECT_EQ(created, (Texts{"NetClass1", "NetClass2", "NetClass3"}));
    NetClassMgr& classes = *design->GetNetClassMgr();
    // This deletes the class straight in the manager, without telling the pane. The number 1 is
    // free again, so the next class is NetClass1 and not NetClass4, while the tree still shows the
    // item of the deleted class; that is why the name appears twice below.
    ASSERT_TRUE(classes.DeleteByName("NetClass1"));
    ASSERT_TRUE(view->OnCommand(33019));
    EXPECT_EQ(created.back(), "NetClass1");
    QenTreeCtrl& tree = view->GetNetClassesTree();
    EXPECT_EQ(TopTexts(tree), (Texts{"No Class", "NetClass1", "NetClass1", "NetClass2", "NetClass3", "PWR", "SIG"}));
    std::vector<QenTreeCtrl::Item> selected = tree.GetSelectedItems();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], Top(tree, 2));  // after the equal name
    // The six are the seven top texts above without "No Class": NetClass1 twice, NetClass2,
    // NetClass3, PWR and SIG.
    EXPECT_EQ(view->GetClassToClassTree().GetChildTexts(Top(view->GetClassToClassTree(), 0)).size(), 6u);
    // The label editor opens on the new class.
    view->DispatchPostedMessages();
    EXPECT_TRUE(view->IsEditingLabel());
    tree.EndLabelEdit(false);

    // A class the frame could not make is not shown.
    frameAnswer = [](unsigned, win::LPARAM) -> win::LRESULT { return 0; };
    // The command still counts as handled when the frame answers 0; the failure shows only in the
    // tree, which keeps its seven top items.
    ASSERT_TRUE(view->OnCommand(33019));
    EXPECT_EQ(TopTexts(tree).size(), 7u);
}

TEST_F(DesignManagerGroupsTest, DeletingNetClassesAsksAndDeletingPartitionsDoesNot)
{
    QenTreeCtrl& classes = view->GetNetClassesTree();
    Select(classes, {{"SIG"}});
    {
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(MessageBoxChoice::No);
        // The Delete key takes the same path as the delete command used further down, including
        // the question. Answered with No, it must not send anything to the frame.
        EXPECT_TRUE(classes.PressKey(0x2E));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].request.text, "Delete the selected items?");
        EXPECT_TRUE(sent.empty());
    }
    frameAnswer = [&](unsigned message, win::LPARAM) -> win::LRESULT {
        if (message == qen::QM_DELETE_NET_CLASSES) {
            NetClassMgr& manager = *design->GetNetClassMgr();
            // The scripted frame first removes the pair that uses SIG and releases the class's
            // nets, and only then deletes the class. CLK is thereby left without a class and has
            // to turn up under "No Class" beside N3.
            manager.DeleteClassToClass(manager.FindByName("PWR"), manager.FindByName("SIG"));
            NetClass* sig = manager.FindByName("SIG");
            sig->ClearNets();
            manager.DeleteByName("SIG");
        }
        return 1;
    };
    {
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(MessageBoxChoice::Yes);
        EXPECT_TRUE(view->OnCommand(33020));
    }
    // The record was not cleared after the refused deletion, so a count of one also confirms that
    // the answer No sent nothing.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].names, (Texts{"SIG"}));
    EXPECT_EQ(TopTexts(classes), (Texts{"No Class", "PWR"}));
    EXPECT_EQ(classes.GetChildTexts(Top(classes, 0)), (Texts{"CLK", "N3"}));
    EXPECT_EQ(TopTexts(view->GetClassToClassTree()), (Texts{"Net Classes"}));

    // Partitions go at once (a box would fail the test); their members become unassigned.
    QenTreeCtrl& partitions = view->GetPartitionsTree();
    Select(partitions, {{"P1"}});
    EXPECT_TRUE(partitions.PressKey(0x2E));
    EXPECT_EQ(TopTexts(partitions), (Texts{"Unassigned", "P2"}));
    EXPECT_EQ(partitions.GetChildTexts(Top(partitions, 0)), (Texts{"R1", "R2", "R10", "U1"}));
    // The partition tree has changed already at this point, but the list's partition column is
    // refreshed by posted messages.
    view->DispatchPostedMessages();
    EXPECT_EQ(Column(4), (Texts{"P2", "", "", "", ""}));
    // The Delete key is the owner's even when it does nothing; a letter only searches.
    Select(partitions, {{"P2", "C1"}});
    EXPECT_TRUE(partitions.PressKey(0x2E));
    partitions.PressKey('A');
    EXPECT_EQ(TopTexts(partitions), (Texts{"Unassigned", "P2"}));
}

TEST_F(DesignManagerGroupsTest, ComponentsMoveBetweenPartitions)
{
    QenTreeCtrl& tree = view->GetPartitionsTree();
    // Onto their own partition, or a member of it: nothing.
    Select(tree, {{"P1", "R1"}});
    view->MoveComponentsToPartition(Path(tree, {"P1"}), {AString("R1")});
    view->MoveComponentsToPartition(Path(tree, {"P1", "R2"}), {AString("R1")});
    EXPECT_EQ(tree.GetChildTexts(Path(tree, {"P1"})), (Texts{"R1", "R2"}));
    // Onto a component of another partition: into that component's partition.
    Select(tree, {{"P1", "R1"}});
    // The target is the item of C1, a component and not a group, so the pane has to take the
    // item's parent P2 as the destination.
    view->MoveComponentsToPartition(Path(tree, {"P2", "C1"}), {AString("R1")});
    EXPECT_EQ(tree.GetChildTexts(Path(tree, {"P1"})), (Texts{"R2"}));
    EXPECT_EQ(tree.GetChildTexts(Path(tree, {"P2"})), (Texts{"C1", "R1"}));
    EXPECT_TRUE(design->GetPartitionMgr().FindByName("P2")->HasComponent("R1"));
    // To the unassigned root: out of their partitions, and their rows follow.
    Select(tree, {{"P2", "R1"}, {"P1", "R2"}});
    view->MoveComponentsToPartition(Path(tree, {"Unassigned"}), {AString("R1"), AString("R2")});
    EXPECT_EQ(tree.GetChildTexts(Path(tree, {"Unassigned"})), (Texts{"R1", "R2", "R10", "U1"}));
    EXPECT_TRUE(tree.GetChildTexts(Path(tree, {"P1"})).empty());
    view->DispatchPostedMessages();
    EXPECT_EQ(Column(4), (Texts{"P2", "", "", "", ""}));
}

TEST_F(DesignManagerGroupsTest, TheSubmenuListsTheFirstTwentyFiveGroupsInTreeOrder)
{
    // Q3 to Q30 are 28 partitions, which with P1 and P2 makes 30, more than the submenu takes. Its
    // 25 entries are P1, P2 and Q3 to Q25, so the last one, at index 24, is Q25.
    for (int i = 3; i <= 30; ++i)
        AddPartition(("Q" + std::to_string(i)).c_str(), {});
    // The partitions went straight into the design, so the pane has to be emptied and filled again
    // to show them.
    view->Clear();
    view->SetDesign(design.get());
    QenTreeCtrl& tree = view->GetPartitionsTree();
    Select(tree, {{"Unassigned", "U1"}});
    ScriptedTracker tracker;
    tracker.choice = qencmd::kFirstPartitionCommand + 1;  // the second partition: P2
    // The scripted tracker stands in for the open menu and returns the chosen command. The choice
    // has been carried out when this call returns, so the move of U1 can be checked without a
    // dispatch.
    ASSERT_TRUE(view->OnContextMenu(DesignManagerView::kPartitionsTab, win::POINT{}));
    ASSERT_FALSE(tracker.entries.empty());
    const APopupMenu::Entry& submenu = tracker.entries.front();
    ASSERT_TRUE(submenu.popup);
    EXPECT_EQ(submenu.text, "Move to &Partition");
    ASSERT_EQ(submenu.subEntries.size(), 25u);
    EXPECT_EQ(submenu.subEntries[0].text, "P1");
    EXPECT_EQ(submenu.subEntries[24].text, "Q25");
    EXPECT_EQ(submenu.subEntries[24].commandId, 33075);
    EXPECT_FALSE(view->IsContextMenuOpen());
    EXPECT_EQ(tree.GetChildTexts(Path(tree, {"P2"})), (Texts{"C1", "U1"}));
    EXPECT_EQ(design->GetPartitionMgr().FindByName("P2")->GetMembers().size(), 2u);
    // 33075 belongs to the 25th entry, so the number after it must not lead to an item, although
    // the design has a 26th partition.
    EXPECT_EQ(view->GetSubmenuItem(33076), nullptr);
}

TEST_F(DesignManagerGroupsTest, RoomsGainComponentsAndKeepThemElsewhere)
{
    QenTreeCtrl& tree = view->GetRoomsTree();
    Select(tree, {{"Top Side", "ROOMA", "C1"}});
    // Adding to a room differs from moving between partitions: C1 stays in ROOMA and is in ROOMC
    // as well, because a component may belong to several rooms.
    view->AddComponentsToRoom(Path(tree, {"Bottom Side", "ROOMC"}), {AString("C1")});
    EXPECT_EQ(tree.GetChildTexts(Path(tree, {"Bottom Side", "ROOMC"})), (Texts{"C1", "U1"}));
    EXPECT_EQ(tree.GetChildTexts(Path(tree, {"Top Side", "ROOMA"})), (Texts{"C1", "R1"}));
    Room* roomC = design->GetRoomMgr()->FindRoomByName(AString("ROOMC"));
    EXPECT_TRUE(roomC->ContainsComponent(AString("C1")));
    EXPECT_TRUE(design->IsModified());
    // Onto its own room or a side group: nothing.
    Select(tree, {{"Top Side", "ROOMA", "R1"}});
    view->AddComponentsToRoom(Path(tree, {"Top Side", "ROOMA"}), {AString("R1")});
    view->AddComponentsToRoom(Path(tree, {"Bottom Side"}), {AString("R1")});
    // The two are C1 and U1; neither of the calls above has brought R1 in.
    EXPECT_EQ(roomC->GetComponentCount(), 2);

    // Removing from rooms takes the components out of the rooms of their items only.
    Select(tree, {{"Top Side", "ROOMA", "R1"}, {"Top Side", "ROOMB", "R2"}});
    EXPECT_TRUE(view->IsCommandEnabled(33009));
    ASSERT_TRUE(view->OnCommand(33009));
    EXPECT_EQ(tree.GetChildTexts(Path(tree, {"Top Side", "ROOMA"})), (Texts{"C1"}));
    // R1 was selected under ROOMA but not under ROOMB, so its membership in ROOMB stays and only
    // R2 leaves that room.
    EXPECT_EQ(tree.GetChildTexts(Path(tree, {"Top Side", "ROOMB"})), (Texts{"R1"}));
}

TEST_F(DesignManagerGroupsTest, NetsMoveBetweenClassesAndClassPairsFollow)
{
    QenTreeCtrl& tree = view->GetNetClassesTree();
    Select(tree, {{"PWR", "GND"}});
    // Dropping on the net CLK means its class SIG, just as a drop on a component means its
    // partition.
    view->MoveNetsToNetClass(Path(tree, {"SIG", "CLK"}), {AString("GND")});
    EXPECT_EQ(tree.GetChildTexts(Path(tree, {"SIG"})), (Texts{"CLK", "GND"}));
    EXPECT_EQ(tree.GetChildTexts(Path(tree, {"PWR"})), (Texts{"VCC"}));
    NetClassMgr& classes = *design->GetNetClassMgr();
    EXPECT_EQ(design->GetNetMgr()->FindByName("GND")->GetNetClassId(), classes.FindByName("SIG")->id);
    QenTreeCtrl& pairs = view->GetClassToClassTree();
    // The pair tree has three levels below its root: the pair, its classes and their nets. A moved
    // net has to show up there too, without the pair being made anew.
    EXPECT_EQ(pairs.GetChildTexts(Path(pairs, {"PWR SIG", "SIG"})), (Texts{"CLK", "GND"}));

    // Out of their class: listed without one.
    Select(tree, {{"SIG", "GND"}});
    ASSERT_TRUE(view->IsCommandEnabled(33030));
    ASSERT_TRUE(view->OnCommand(33030));
    EXPECT_EQ(tree.GetChildTexts(Top(tree, 0)), (Texts{"GND", "N3"}));
    // A class id of 0 marks a net that belongs to no class.
    EXPECT_EQ(design->GetNetMgr()->FindByName("GND")->GetNetClassId(), 0);
}

TEST_F(DesignManagerGroupsTest, EverySubmenuOffersItsGroupsAndMovesTheSelectionThere)
{
    // As chosen from the context menu: the second group of each submenu.
    struct Case {
        // A row gives the tab whose menu is opened, the tree behind it, the item paths to select,
        // the command to choose, the path of the group that receives the selection and that
        // group's children afterwards. The tree is held by reference, so the table must not
        // outlive the view.
        int tab;
        QenTreeCtrl& tree;
        std::vector<Texts> selection;
        int choice;
        Texts target;
        Texts members;
    };
    // The first command plus one means the second real group. "Unassigned", "No Class", "All
    // Components" and the side groups are not counted, so the choices are P2, ROOMB (after ROOMA)
    // and SIG (after PWR).
    const Case cases[] = {
        {DesignManagerView::kPartitionsTab, view->GetPartitionsTree(), {{"Unassigned", "U1"}},
         qencmd::kFirstPartitionCommand + 1, {"P2"}, {"C1", "U1"}},
        {DesignManagerView::kRoomsTab, view->GetRoomsTree(), {{"All Components", "U1"}},
         qencmd::kFirstRoomCommand + 1, {"Top Side", "ROOMB"}, {"R1", "R2", "U1"}},
        {DesignManagerView::kNetClassesTab, view->GetNetClassesTree(), {{"PWR", "VCC"}},
         qencmd::kFirstClassCommand + 1, {"SIG"}, {"CLK", "VCC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        Select(c.tree, c.selection);
        ScriptedTracker tracker;
        tracker.choice = c.choice;
        ASSERT_TRUE(view->OnContextMenu(c.tab, win::POINT{}));
        const APopupMenu::Entry* entry = tracker.Find(c.choice);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->enabled) << entry->text;
        EXPECT_EQ(c.tree.GetChildTexts(Path(c.tree, c.target)), c.members);
    }
    EXPECT_EQ(design->GetNetMgr()->FindByName("VCC")->GetNetClassId(), design->GetNetClassMgr()->FindByName("SIG")->id);
}

TEST_F(DesignManagerGroupsTest, ANewClassPairOfOneClassShowsItOnce)
{
    // Only the creation of a pair changes the design here. The other messages, the deletion at the
    // end of the test among them, are simply answered with 1.
    frameAnswer = [&](unsigned message, win::LPARAM lParam) -> win::LRESULT {
        if (message == qen::QM_CREATE_CLASS_TO_CLASS) {
            const auto& names = *reinterpret_cast<const qen::NameList*>(lParam);
            NetClassMgr& classes = *design->GetNetClassMgr();
            classes.AddClassToClass(classes.FindByName(names[0].GetString()), classes.FindByName(names[1].GetString()),
                                    nullptr, nullptr);
        }
        return 1;
    };
    QenTreeCtrl& pairs = view->GetClassToClassTree();
    Select(pairs, {{"Net Classes", "SIG"}});
    ASSERT_TRUE(view->IsCommandEnabled(33034));
    ASSERT_TRUE(view->OnCommand(33034));
    ASSERT_EQ(sent.size(), 1u);
    // With a single class selected the command pairs it with itself, so the message carries the
    // same name twice.
    EXPECT_EQ(sent[0].names, (Texts{"SIG", "SIG"}));
    EXPECT_EQ(TopTexts(pairs), (Texts{"Net Classes", "PWR SIG", "SIG SIG"}));
    EXPECT_EQ(pairs.GetChildTexts(Top(pairs, 2)), (Texts{"SIG"}));
    EXPECT_EQ(pairs.GetChildTexts(pairs.GetChildItem(Top(pairs, 2))), (Texts{"CLK"}));
    EXPECT_TRUE(pairs.IsSelected(Top(pairs, 2)));
    // An existing pair is not asked for again.
    sent.clear();
    // The design has this pair as PWR SIG, and it has to be recognised although the test names SIG
    // first.
    Select(pairs, {{"Net Classes", "SIG"}, {"Net Classes", "PWR"}});
    ASSERT_TRUE(view->OnCommand(33034));
    EXPECT_TRUE(sent.empty());

    // Deleting entries asks, then selects the entry before the first one deleted.
    Select(pairs, {{"SIG SIG"}});
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Yes);
    ASSERT_TRUE(pairs.PressKey(0x2E));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, qen::QM_DELETE_CLASS_TO_CLASS);
    // The scripted frame accepted the deletion without touching the design, and the pane still has
    // to drop the entry. SIG SIG stood at index 2, so the selection goes to index 1.
    EXPECT_EQ(TopTexts(pairs), (Texts{"Net Classes", "PWR SIG"}));
    EXPECT_TRUE(pairs.IsSelected(Top(pairs, 1)));
}

TEST_F(DesignManagerGroupsTest, NewPartitionsAndThePlacementSelection)
{
    std::vector<AString> placement{AString("U1"), AString("C1"), AString("R2")};
    // The source is asked through a lambda that refers to the local vector, so the vector must
    // stay alive for as long as the view may ask.
    view->SetSelectionSource([&] { return placement; });
    QenTreeCtrl& tree = view->GetPartitionsTree();
    // The counter is reset through the class and not through one design's manager, so a name made
    // here could otherwise depend on tests that ran before. The test still reads the name from the
    // tree and does not assume it.
    PartitionMgr::ResetNameCounter();
    ASSERT_TRUE(view->OnCommand(32985));
    const std::vector<QenTreeCtrl::Item> selected = tree.GetSelectedItems();
    ASSERT_EQ(selected.size(), 1u);
    const std::string name = tree.GetItemText(selected[0]);
    ASSERT_NE(design->GetPartitionMgr().FindByName(name.c_str()), nullptr);
    view->DispatchPostedMessages();
    EXPECT_TRUE(view->IsEditingLabel());
    tree.EndLabelEdit(false);

    ASSERT_TRUE(view->IsCommandEnabled(32986));
    // The new partition is still selected and takes the three placed components out of wherever
    // they were: C1 from P2, R2 from P1 and U1 from the unassigned ones. The tree lists them
    // sorted, not in the order of the placement selection.
    ASSERT_TRUE(view->OnCommand(32986));
    Partition* added = design->GetPartitionMgr().FindByName(name.c_str());
    EXPECT_EQ(tree.GetChildTexts(Path(tree, {name})), (Texts{"C1", "R2", "U1"}));
    EXPECT_EQ(added->GetMembers().size(), 3u);
    EXPECT_EQ(tree.GetChildTexts(Path(tree, {"P1"})), (Texts{"R1"}));
    EXPECT_EQ(tree.GetChildTexts(Path(tree, {"P2"})), (Texts{}));
    EXPECT_EQ(tree.GetChildTexts(Path(tree, {"Unassigned"})), (Texts{"R10"}));
    view->DispatchPostedMessages();
    // The rows run C1, R1, R2, R10, U1, so the new name stands in the first, third and fifth.
    EXPECT_EQ(Column(4), (Texts{name, "P1", name, "", name}));
}

// The pane's own messages wait at the one gate: while work runs (a write's progress box
// lets the event loop turn) none is delivered; once it has ended the event loop delivers
// them.
TEST_F(DesignManagerGroupsTest, ThePanesMessagesWaitForTheEndOfTheWork)
{
    Select(view->GetPartitionsTree(), {{"P1"}});
    {
        const framework::WorkScope work;
        ASSERT_TRUE(view->OnCommand(qencmd::kRenamePartition));
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        // The message has to be held back and not lost: it still counts as posted after five turns
        // of the event loop.
        EXPECT_EQ(view->CountPostedMessages(), 1);
        EXPECT_FALSE(view->IsEditingLabel());
    }
    // Nothing here calls DispatchPostedMessages; the event loop has to deliver the message by
    // itself once the scope above has closed.
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
    EXPECT_EQ(view->CountPostedMessages(), 0);
    EXPECT_TRUE(view->IsEditingLabel());
    view->GetPartitionsTree().EndLabelEdit(false);
}

// The pane's posted messages name a group or a component; by the time one is delivered
// the name may stand for nothing: the rename was taken back and the trees filled anew, the
// group deleted, the pane emptied with its design. The message is then dropped without a
// failed check, and the trees show the design as it is.
enum class Posts { kPartitionRename, kClassRename, kLabelEditor };
// Says how the name in the waiting message loses its meaning before delivery.
enum class GoesAway { kRenamedBack, kDeleted, kPaneEmptied };
// One combination of a posted message and a disappearance. The text in what also becomes part of
// the test's name, so it has to be unique and made of letters and digits; partitions and classes
// hold the top texts expected after delivery.
struct GoneCase {
    const char* what;
    Posts posts;
    GoesAway goesAway;
    Texts partitions;
    Texts classes;
};
// GoogleTest finds this function through the argument's namespace and prints the case's label with
// it instead of the raw bytes.
void PrintTo(const GoneCase& c, std::ostream* out) { *out << c.what; }
// After a rename back the old name is expected, after a deletion neither the old nor the new one,
// and after emptying not even the fixed roots such as "Unassigned".
const GoneCase kGoneCases[] = {
    {"PartitionRenamedBack", Posts::kPartitionRename, GoesAway::kRenamedBack, {"Unassigned", "P1", "P2"},
     {"No Class", "PWR", "SIG"}},
    {"PartitionDeleted", Posts::kPartitionRename, GoesAway::kDeleted, {"Unassigned", "P2"}, {"No Class", "PWR", "SIG"}},
    {"PartitionsPaneEmptied", Posts::kPartitionRename, GoesAway::kPaneEmptied, {}, {}},
    {"ClassRenamedBack", Posts::kClassRename, GoesAway::kRenamedBack, {"Unassigned", "P1", "P2"},
     {"No Class", "PWR", "SIG"}},
    {"ClassDeleted", Posts::kClassRename, GoesAway::kDeleted, {"Unassigned", "P1", "P2"}, {"No Class", "PWR"}},
    {"ClassesPaneEmptied", Posts::kClassRename, GoesAway::kPaneEmptied, {}, {}},
    {"LabelEditorPaneEmptied", Posts::kLabelEditor, GoesAway::kPaneEmptied, {}, {}},
};

class DesignManagerPostedGoneTest : public DesignManagerGroupsTest, public ::testing::WithParamInterface<GoneCase> {
protected:
    // Leaves at least one message waiting. Rename delivers the request that opens the editor, but
    // what ending the edit posts stays in the queue, so nothing may be dispatched after it. The
    // label editor case stops at the command, which leaves the opening request itself waiting.
    void Post(Posts posts)
    {
        switch (posts) {
        case Posts::kPartitionRename:
            Select(view->GetPartitionsTree(), {{"P1"}});
            Rename(view->GetPartitionsTree(), qencmd::kRenamePartition, "Alpha");
            break;
        case Posts::kClassRename:
            RenameClassesAsTheFrameDoes();
            Select(view->GetNetClassesTree(), {{"SIG"}});
            Rename(view->GetNetClassesTree(), qencmd::kRenameNetClass, "CLOCKS");
            break;
        case Posts::kLabelEditor:
            Select(view->GetPartitionsTree(), {{"P1"}});
            ASSERT_TRUE(view->OnCommand(qencmd::kRenamePartition));
            break;
        }
    }
    // Makes the waiting message stale without delivering it. Whatever is not a partition rename is
    // treated as a class; the label editor case falls under that too, but the table pairs it only
    // with emptying, which does not look at the flag.
    void GoAway(Posts posts, GoesAway goesAway)
    {
        const bool partition = posts == Posts::kPartitionRename;
        switch (goesAway) {
        case GoesAway::kRenamedBack: {
            // Undo as the frame shows it: the design takes the name back, the pane fills anew.
            if (partition) {
                ASSERT_TRUE(design->GetPartitionMgr().Rename("Alpha", "P1"));
            } else {
                NetClassMgr& classes = *design->GetNetClassMgr();
                classes.RenameNetClass(classes.FindByName("CLOCKS"), "SIG");
            }
            view->Clear();
            view->SetDesign(design.get());
            break;
        }
        case GoesAway::kDeleted: {
            QenTreeCtrl& tree = partition ? view->GetPartitionsTree() : view->GetNetClassesTree();
            // The item already has the new name although its message has not been delivered, so it
            // is selected by that name.
            Select(tree, {{partition ? "Alpha" : "CLOCKS"}});
            // A class is deleted once its question is answered Yes; a partition asks none.
            testsupport::ScriptedMessageBox boxes;
            if (!partition)
                boxes.Answer(MessageBoxChoice::Yes);
            frameAnswer = [this](unsigned message, win::LPARAM lParam) -> win::LRESULT {
                if (message == qen::QM_DELETE_NET_CLASSES) {
                    NetClassMgr& classes = *design->GetNetClassMgr();
                    // DeleteNetClass hands the class over to its caller, and the temporary
                    // unique_ptr destroys it at the end of the statement.
                    for (const CString& name : *reinterpret_cast<const qen::NameList*>(lParam))
                        std::unique_ptr<NetClass>(classes.DeleteNetClass(classes.FindByName(name.GetString())));
                }
                return 1;
            };
            ASSERT_TRUE(view->OnCommand(partition ? qencmd::kDeletePartitions : qencmd::kDeleteNetClasses));
            break;
        }
        case GoesAway::kPaneEmptied: view->Clear(); break;
        }
    }
};

TEST_P(DesignManagerPostedGoneTest, AMessageWhoseGroupIsGoneIsDropped)
{
    const GoneCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Post(c.posts));
    // Without a waiting message the checks below would hold without testing anything.
    ASSERT_GT(view->CountPostedMessages(), 0);
    ASSERT_NO_FATAL_FAILURE(GoAway(c.posts, c.goesAway));
    view->DispatchPostedMessages();
    EXPECT_TRUE(testsupport::TakeAsserts().empty());
    EXPECT_EQ(view->CountPostedMessages(), 0);
    EXPECT_FALSE(view->IsEditingLabel());
    EXPECT_EQ(TopTexts(view->GetPartitionsTree()), c.partitions);
    EXPECT_EQ(TopTexts(view->GetNetClassesTree()), c.classes);
}

INSTANTIATE_TEST_SUITE_P(Posted, DesignManagerPostedGoneTest, ::testing::ValuesIn(kGoneCases),
                         [](const ::testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.what); });

}  // namespace
