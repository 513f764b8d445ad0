/*
 * Checks the context menus and commands of the design manager pane against its trees and its list.
 * A test selects items, then either asks which menu fits or runs a command by number, and compares
 * the message and names that reach the frame with the expected ones. Some tests install a callback
 * as the frame's answer, to look at the trees or change net flags while the message is being
 * handled. One test compares the menu resources with the command table in both directions.
 */
#include "QEN/app/tests/DesignManagerFixture.h"

#include "QEN/app/QenCommandIds.h"
#include "QEN/app/tests/MenuCommands.h"
#include "testsupport/MenuMnemonics.h"

#include <map>
#include <set>

namespace {

using namespace dmtest;

// The menu depends on the tab, the levels of the selected items and the host kind, and 0 means no
// menu. On the net classes tab, for example, class PWR together with net CLK under SIG gives 333
// for a PCB host and 0 for an SCH host.
TEST_F(DesignManagerCommandsTest, TheSelectionAndTheHostKindChooseTheMenu)
{
    using DMV = DesignManagerView;
    struct Case {
        const char* what;
        int tab;
        std::vector<std::vector<std::string>> selected;
        int pcbMenu;
        int schMenu;
    };
    const Case kCases[] = {
        {"nets root", DMV::kNetsTab, {{"Nets"}}, 323, 0},
        {"two nets", DMV::kNetsTab, {{"Nets", "GND"}, {"Nets", "VCC"}}, 323, 0},
        {"a pin", DMV::kNetsTab, {{"Nets", "GND", "C1-1"}}, 324, 0},
        {"net and pin", DMV::kNetsTab, {{"Nets", "GND"}, {"Nets", "GND", "C1-1"}}, 0, 0},
        {"nothing", DMV::kPartitionsTab, {}, 0, 0},
        {"partitions", DMV::kPartitionsTab, {{"Unassigned"}, {"P1"}}, 325, 338},
        {"partition and member", DMV::kPartitionsTab, {{"P1"}, {"P2", "C1"}}, 327, 0},
        {"members", DMV::kPartitionsTab, {{"P1", "R1"}, {"Unassigned", "U1"}}, 326, 339},
        {"side groups", DMV::kRoomsTab, {{"Top Side"}, {"Bottom Side"}}, 344, 0},
        {"rooms", DMV::kRoomsTab, {{"Top Side", "ROOMA"}, {"Bottom Side", "ROOMC"}}, 328, 0},
        {"components", DMV::kRoomsTab, {{"All Components", "R1"}, {"Top Side", "ROOMB", "R2"}}, 329, 0},
        {"all root", DMV::kRoomsTab, {{"All Components"}}, 330, 0},
        {"classes", DMV::kNetClassesTab, {{"PWR"}}, 331, 345},
        {"class and net", DMV::kNetClassesTab, {{"PWR"}, {"SIG", "CLK"}}, 333, 0},
        {"class nets", DMV::kNetClassesTab, {{"No Class", "N3"}, {"PWR", "GND"}}, 332, 346},
        {"entries", DMV::kClassToClassTab, {{"PWR SIG"}}, 334, 341},
        {"classes of pairs", DMV::kClassToClassTab, {{"Net Classes", "PWR"}}, 342, 343},
        {"pair nets", DMV::kClassToClassTab, {{"PWR SIG", "PWR", "GND"}}, 335, 0},
        {"entry and net", DMV::kClassToClassTab, {{"PWR SIG"}, {"PWR SIG", "SIG", "CLK"}}, 347, 0},
        {"class and net", DMV::kClassToClassTab, {{"PWR SIG", "SIG"}, {"PWR SIG", "SIG", "CLK"}}, 337, 0},
    };
    for (const Case& c : kCases) {
        // The tree must be the one that belongs to the tab, since the menu is chosen from that
        // tree's selection. The last branch takes the class-to-class tab.
        QenTreeCtrl& tree = c.tab == DMV::kNetsTab         ? view->GetNetsTree()
                            : c.tab == DMV::kPartitionsTab ? view->GetPartitionsTree()
                            : c.tab == DMV::kRoomsTab      ? view->GetRoomsTree()
                            : c.tab == DMV::kNetClassesTab ? view->GetNetClassesTree()
                                                           : view->GetClassToClassTree();
        Select(tree, c.selected);
        // The selection is made once and both host kinds are asked in turn, so a difference
        // between the two answers can come only from the host kind.
        SetHostKind("PCB");
        EXPECT_EQ(view->ChooseContextMenu(c.tab), c.pcbMenu) << c.what;
        SetHostKind("SCH");
        EXPECT_EQ(view->ChooseContextMenu(c.tab), c.schMenu) << c.what;
    }
    SetHostKind("PCB");
    // The list tab has rows instead of a tree and is tested apart. With no row selected there is
    // no menu, and under SCH there is none even with row 1 selected.
    EXPECT_EQ(view->ChooseContextMenu(DMV::kListTab), 0);
    SelectRows({1});
    EXPECT_EQ(view->ChooseContextMenu(DMV::kListTab), 322);
    SetHostKind("SCH");
    EXPECT_EQ(view->ChooseContextMenu(DMV::kListTab), 0);
}

TEST_F(DesignManagerCommandsTest, EveryCommandOfAMenuIsUpdatedAndTheChosenOneRuns)
{
    ScriptedTracker tracker;
    SelectRows({0, 2});
    // The tracker answers the menu with this command, so OnContextMenu both shows the menu and
    // runs the choice. Rows 0 and 2 are C1 and R2, which are the names the frame must receive.
    tracker.choice = 32962;
    ASSERT_TRUE(view->OnContextMenu(DesignManagerView::kListTab, win::POINT{5, 5}));
    ASSERT_NE(tracker.Find(32961), nullptr);
    EXPECT_TRUE(tracker.Find(32961)->enabled);
    EXPECT_FALSE(tracker.Find(32966)->enabled);  // jump wants exactly one row
    EXPECT_TRUE(tracker.Find(32972)->enabled);   // inside the arrange submenu
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, qen::QM_HIGHLIGHT_COMPONENTS);
    EXPECT_EQ(sent[0].names, (Texts{"C1", "R2"}));

    // Nothing offered without a design, or on a tab whose selection has no menu.
    tracker.tracked = 0;
    view->GetNetsTree().ClearSelection();
    EXPECT_FALSE(view->OnContextMenu(DesignManagerView::kNetsTab, win::POINT{}));
    EXPECT_EQ(tracker.tracked, 0);
}

// The submenu of groups joins the first level of the menu it heads: its title's mnemonic
// is a letter of its own there.
TEST_F(DesignManagerCommandsTest, TheGroupSubmenuTakesALetterNoOtherEntryHas)
{
    using DMV = DesignManagerView;
    struct Case {
        int tab;
        std::vector<std::vector<std::string>> selected;
        const char* title;
    };
    const Case kCases[] = {
        {DMV::kPartitionsTab, {{"P1", "R1"}}, "Move to &Partition"},
        {DMV::kRoomsTab, {{"All Components", "R1"}}, "&Add to Room"},
        {DMV::kNetClassesTab, {{"PWR", "GND"}}, "Move to &Class"},
    };
    for (const Case& c : kCases) {
        QenTreeCtrl& tree = c.tab == DMV::kPartitionsTab ? view->GetPartitionsTree()
                            : c.tab == DMV::kRoomsTab    ? view->GetRoomsTree()
                                                         : view->GetNetClassesTree();
        Select(tree, c.selected);
        ScriptedTracker tracker;
        ASSERT_TRUE(view->OnContextMenu(c.tab, win::POINT{}));
        ASSERT_FALSE(tracker.entries.empty());
        // The group submenu must come first, and its title carries the mnemonic under test.
        EXPECT_EQ(tracker.entries.front().text, c.title);
        std::vector<std::string> texts;
        // Separators have no text and so no mnemonic; they are left out of the comparison.
        for (const APopupMenu::Entry& entry : tracker.entries)
            if (!entry.separator)
                texts.push_back(entry.text);
        // An empty result means that no two entries share a letter.
        EXPECT_EQ(testsupport::SharedMnemonics(texts), std::vector<std::string>()) << c.title;
    }
}

// The pane's menus and its command table agree: every entry of every menu has a row
// with a rule and a handler, each command has one row, and no row is left that no menu
// offers.
TEST_F(DesignManagerCommandsTest, EveryMenuEntryHasOneRowAndEveryRowAnEntry)
{
    // Counts the table rows for each command id, so that a duplicate shows up as 2 and a lost row
    // as 0.
    std::map<int, int> rows;
    for (const DesignManagerView::CommandRow& row : DesignManagerView::CommandTable()) {
        EXPECT_NE(row.rule, nullptr) << row.id;
        EXPECT_NE(row.run, nullptr) << row.id;
        ++rows[row.id];
    }
    std::set<int> offered;
    // These are the menus the first test expects from ChooseContextMenu. A new menu has to be
    // added here too, or commands offered by it alone would be reported as rows without an entry.
    for (int menu : {322, 323, 324, 325, 326, 327, 328, 329, 330, 331, 332, 333, 334, 335, 337, 338, 339, 341, 342, 343,
                     344, 345, 346, 347}) {
        std::vector<APopupMenu::Entry> entries;
        ASSERT_TRUE(APopupMenu::LoadResourceEntries(static_cast<unsigned>(menu), entries)) << menu;
        qenapptest::ForEachMenuCommand(entries, [&](const APopupMenu::Entry& entry) {
            // Looking up an id without a row adds it to the map with count 0. That fails this
            // check but not the loop below, because the id is also put into the offered set.
            EXPECT_EQ(rows[entry.commandId], 1) << menu << " " << entry.commandId;
            EXPECT_TRUE(view->HasCommandHandler(entry.commandId)) << menu << " " << entry.commandId;
            offered.insert(entry.commandId);
        });
    }
    for (const auto& [id, count] : rows)
        EXPECT_TRUE(offered.count(id)) << id << " has a row but no menu entry";

    // The groups' submenu commands have no row and still run; the ids around them do not.
    for (int first : {qencmd::kFirstPartitionCommand, qencmd::kFirstClassCommand, qencmd::kFirstRoomCommand}) {
        EXPECT_TRUE(view->HasCommandHandler(first));
        // A block of submenu ids runs from its first id up to first + kSubmenuSize - 1, so both
        // ends are tried here and the id just past the room block below.
        EXPECT_TRUE(view->HasCommandHandler(first + qencmd::kSubmenuSize - 1));
    }
    EXPECT_FALSE(view->HasCommandHandler(qencmd::kFirstRoomCommand + qencmd::kSubmenuSize));
    EXPECT_FALSE(view->HasCommandHandler(qencmd::kFix));
}

TEST_F(DesignManagerCommandsTest, TheNetsRootAloneActsOnEveryNet)
{
    QenTreeCtrl& nets = view->GetNetsTree();
    Select(nets, {{"Nets"}});
    // The fixture's nets in sorted order, including N3, which belongs to no class.
    const Texts kAll{"CLK", "GND", "N3", "VCC"};
    Sent highlight = Run(32973);
    EXPECT_EQ(highlight.message, qen::QM_HIGHLIGHT_NETS);
    EXPECT_EQ(highlight.names, kAll);
    Sent arrange = Run(32981);
    EXPECT_EQ(arrange.message, qen::QM_ARRANGE_NET_COMPONENTS);
    EXPECT_EQ(arrange.wParam, 3u);
    EXPECT_EQ(arrange.names, kAll);

    // Showing the connections gives every net item the shown image before the frame is
    // told; the other trees take the images from the nets' flags afterwards.
    frameAnswer = [&](unsigned message, win::LPARAM) {
        if (message == qen::QM_SHOW_CONNECTIONS) {
            for (QenTreeCtrl::Item item = nets.GetChildItem(Path(nets, {"Nets"})); item; item = nets.GetNextSiblingItem(item))
                EXPECT_EQ(nets.GetItemImage(item), 0) << nets.GetItemText(item);
            static_cast<QenNet*>(design->GetNetMgr()->FindByName("GND"))->connectionsShown = true;
        }
        return 1;
    };
    Sent show = Run(32975);
    EXPECT_EQ(show.message, qen::QM_SHOW_CONNECTIONS);
    EXPECT_EQ(show.names, kAll);
    EXPECT_EQ(view->GetNetClassesTree().GetItemImage(Path(view->GetNetClassesTree(), {"PWR", "GND"})), 0);
    // VCC got no flag from the callback and keeps image 3 here, although its item in the nets tree
    // was given image 0 along with the others.
    EXPECT_EQ(view->GetNetClassesTree().GetItemImage(Path(view->GetNetClassesTree(), {"PWR", "VCC"})), 3);
    EXPECT_EQ(view->GetClassToClassTree().GetItemImage(Path(view->GetClassToClassTree(), {"PWR SIG", "PWR", "GND"})), 0);

    // One pin: its text as one name.
    Select(nets, {{"Nets", "GND", "R1-1"}});
    EXPECT_TRUE(view->IsCommandEnabled(32984));
    // The commands for whole nets are off while just a pin is selected.
    EXPECT_FALSE(view->IsCommandEnabled(32973));
    Sent jump = Run(32984);
    EXPECT_EQ(jump.message, qen::QM_JUMP_TO_PIN);
    EXPECT_EQ(jump.names, (Texts{"R1-1"}));
}

TEST_F(DesignManagerCommandsTest, GroupCommandsCollectEachNameOnce)
{
    // A class pair and one of its nets: the pair's nets and that net once each, sorted.
    Select(view->GetClassToClassTree(), {{"PWR SIG"}, {"PWR SIG", "PWR", "GND"}});
    // PWR holds GND and VCC, and SIG holds CLK. GND is reached both through the pair and by itself
    // but is sent once.
    Sent pairs = Run(33036);
    EXPECT_EQ(pairs.message, qen::QM_HIGHLIGHT_NETS);
    EXPECT_EQ(pairs.names, (Texts{"CLK", "GND", "VCC"}));
    // A class of the class list stands for its nets, which that list does not show.
    Select(view->GetClassToClassTree(), {{"Net Classes", "PWR"}});
    ASSERT_EQ(view->ChooseContextMenu(DesignManagerView::kClassToClassTab), 342);
    Sent listed = Run(33036);
    EXPECT_EQ(listed.message, qen::QM_HIGHLIGHT_NETS);
    EXPECT_EQ(listed.names, (Texts{"GND", "VCC"}));
    Sent arranged = Run(33039);
    EXPECT_EQ(arranged.message, qen::QM_ARRANGE_NET_COMPONENTS);
    EXPECT_EQ(arranged.wParam, 1u);
    EXPECT_EQ(arranged.names, (Texts{"GND", "VCC"}));
    Select(view->GetClassToClassTree(), {{"Net Classes"}});
    // The root of the class list stands for the classes below it, so the nets of PWR and SIG are
    // sent; N3 is missing because it has no class.
    EXPECT_EQ(Run(33036).names, (Texts{"CLK", "GND", "VCC"}));
    // Entries alone go by name.
    Select(view->GetClassToClassTree(), {{"PWR SIG"}});
    Sent entry = Run(33037);
    EXPECT_EQ(entry.message, qen::QM_UNHIGHLIGHT_CLASS_TO_CLASS);
    EXPECT_EQ(entry.names, (Texts{"PWR SIG"}));

    // A side group and one of its rooms: every component of the group's rooms once.
    Select(view->GetRoomsTree(), {{"Top Side"}, {"Top Side", "ROOMA"}});
    // ROOMA lies inside the selected side group, so selecting it as well adds nothing. ROOMB is
    // not selected itself, yet its R2 is sent through the group.
    Sent rooms = Run(32999);
    EXPECT_EQ(rooms.message, qen::QM_SELECT_COMPONENTS);
    EXPECT_EQ(rooms.names, (Texts{"C1", "R1", "R2"}));
    Sent roomNames = Run(33001);
    EXPECT_EQ(roomNames.message, qen::QM_HIGHLIGHT_ROOMS);
    EXPECT_EQ(roomNames.names, (Texts{"ROOMA", "ROOMB"}));

    // Partition members: all of a selected partition, the selected ones of others.
    Select(view->GetPartitionsTree(), {{"P1"}, {"Unassigned", "U1"}});
    Sent members = Run(32994);
    EXPECT_EQ(members.message, qen::QM_SELECT_AND_ARRANGE_COMPONENTS);
    EXPECT_EQ(members.wParam, 2u);
    // These names are not sorted: U1 comes from Unassigned and stands before R1 and R2 of P1. A
    // test that expected alphabetical order would fail.
    EXPECT_EQ(members.names, (Texts{"U1", "R1", "R2"}));

    // Net classes: selected classes alone select the classes' components.
    Select(view->GetNetClassesTree(), {{"SIG"}});
    Sent byClass = Run(33029);
    EXPECT_EQ(byClass.message, qen::QM_SELECT_NET_CLASS_COMPONENTS);
    EXPECT_EQ(byClass.wParam, 5u);
    EXPECT_EQ(byClass.names, (Texts{"SIG"}));
    // Once a net is selected next to a class, the command goes by nets: SIG is replaced by its CLK
    // and VCC is sent as itself, whereas the class alone was sent by name.
    Select(view->GetNetClassesTree(), {{"SIG"}, {"PWR", "VCC"}});
    Sent byNets = Run(33024);
    EXPECT_EQ(byNets.message, qen::QM_ARRANGE_NET_COMPONENTS);
    EXPECT_EQ(byNets.names, (Texts{"VCC", "CLK"}));
}

// With nothing to collect, most commands stay silent, but the four room highlight commands still
// send their message with an empty list of names.
TEST_F(DesignManagerCommandsTest, EmptyCollectionsSendNothingButTheRoomHighlights)
{
    view->GetPartitionsTree().ClearSelection();
    view->GetRoomsTree().ClearSelection();
    view->GetNetClassesTree().ClearSelection();
    for (int command : {32989, 32990, 32993, 33049, 32999, 33001, 33003, 33022, 33025, 33038}) {
        sent.clear();
        // OnCommand returns true even though nothing is sent: the command counts as handled.
        EXPECT_TRUE(view->OnCommand(command));
        EXPECT_TRUE(sent.empty()) << command;
    }
    // Class-pair arrange acts only without a top-level item.
    Select(view->GetClassToClassTree(), {{"PWR SIG"}});
    sent.clear();
    // The selected pair is a top-level item, so this command does nothing, while 33036 and 33037
    // accept the same selection.
    view->OnCommand(33040);
    EXPECT_TRUE(sent.empty());
    for (int command : {33011, 33012, 33013, 33014}) {
        Sent empty = Run(command);
        EXPECT_TRUE(empty.names.empty()) << command;
    }
    // The list's commands require rows; run outside their menu they are reported.
    SelectRows({});
    sent.clear();
    // One assertion is expected, after which the command must return without sending anything.
    EXPECT_ASSERTS(1, view->OnCommand(32961));
    EXPECT_TRUE(sent.empty());
}

TEST_F(DesignManagerCommandsTest, ConnectionsOfClassNetsChangeTheirImagesEverywhere)
{
    QenTreeCtrl& classes = view->GetNetClassesTree();
    Select(classes, {{"PWR", "VCC"}});
    // The flag is set while the message is handled, as the frame's answer. The images are
    // therefore right only if the pane reads the flags after the frame has replied.
    frameAnswer = [&](unsigned message, win::LPARAM) {
        if (message == qen::QM_HIDE_CONNECTIONS_FLAGGED)
            static_cast<QenNet*>(design->GetNetMgr()->FindByName("VCC"))->connectionsHidden = true;
        return 1;
    };
    Sent hide = Run(33032);
    EXPECT_EQ(hide.message, qen::QM_HIDE_CONNECTIONS_FLAGGED);
    EXPECT_EQ(hide.names, (Texts{"VCC"}));
    // VCC appears in three trees, but the command came from this one. Image 4 in the others as
    // well shows that the update is not limited to the tree with the selection.
    EXPECT_EQ(classes.GetItemImage(Path(classes, {"PWR", "VCC"})), 4);
    EXPECT_EQ(view->GetNetsTree().GetItemImage(Path(view->GetNetsTree(), {"Nets", "VCC"})), 4);
    EXPECT_EQ(view->GetClassToClassTree().GetItemImage(Path(view->GetClassToClassTree(), {"PWR SIG", "PWR", "VCC"})), 4);
}

}  // namespace
