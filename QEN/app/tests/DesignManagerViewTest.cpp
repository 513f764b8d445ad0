/*
 * Checks what the design manager pane shows: the sorted component list with its type-ahead and row
 * refresh, the order, nesting and images of the trees, and how they follow a design that is
 * changed, cleared, destroyed or loaded anew. The fixture tests mostly build a design first and
 * then call Show, so that the pane fills from finished data; later changes reach it by a message,
 * a direct call or a second fill. The sort column is a global that outlives a pane, so the list
 * tests set it before they start. The last group runs in the started application and ends with a
 * board loaded from the host program.
 */
#include "QEN/app/tests/DesignManagerFixture.h"

#include "QEN/app/QenView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/DragDrop.h"
#include "cmn/framework/ViewQtWindow.h"

#include "testsupport/HostProgram.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <unistd.h>

namespace {

using namespace dmtest;

// Six components with mixed letter case, numbers of different length and equal values, which is
// what the sort and search tests need. The instances vector follows the order of adding, not of
// the list: index 0 is R10 and index 1 is R2.
class ComponentListTest : public DesignManagerFixture {
protected:
    void SetUp() override
    {
        // Has to come before Show, because the list is sorted by this column when it is filled.
        g_designManagerSortColumn = 0;
        const InstanceSpec kInstances[] = {
            {"R10", "10k", true, "P1"}, {"R2", "4k7", false, nullptr}, {"C1", "10k", true, nullptr},
            {"r1", "1k", false, "P1"},  {"U3", "LM358", true, nullptr}, {"R100", "10K", false, nullptr},
        };
        for (const InstanceSpec& spec : kInstances)
            AddInstance(spec);
        Show();
    }
    // Puts the global back so that a test which clicked another column does not change the order
    // seen by the next one.
    void TearDown() override { g_designManagerSortColumn = 0; }
    void Type(const char* keys)
    {
        for (const char* key = keys; *key; ++key)
            view->OnListKeyDown(*key);
    }
    // Gives the reference designator in the row that has the focus, which is how the tests see
    // where a search has landed.
    std::string Focused() { return view->GetComponentList().GetItemText(view->GetComponentList().GetFocusedRow(), 0); }
};

TEST_F(ComponentListTest, RowsHoldTheFiveColumnsSortedByReferenceDesignator)
{
    framework::ReportListCtrl& list = view->GetComponentList();
    ASSERT_EQ(list.GetColumnCount(), 5);
    EXPECT_EQ(list.GetColumnHeader(0), "Ref Des");
    EXPECT_EQ(list.GetColumnHeader(4), "Partition");
    EXPECT_EQ(list.GetColumnWidth(3), 70);
    // Digits are compared as numbers and letter case is ignored: r1, R2, R10, R100. Plain text
    // order would put R10 and R100 ahead of R2.
    EXPECT_EQ(ListColumn(0), (Texts{"C1", "r1", "R2", "R10", "R100", "U3"}));
    // The parentheses choose the vector constructor that makes six copies of one text, so each of
    // the six rows must show RES.
    EXPECT_EQ(ListColumn(1), (Texts(6, "RES")));
    EXPECT_EQ(ListColumn(2), (Texts{"10k", "1k", "4k7", "10k", "10K", "LM358"}));
    EXPECT_EQ(ListColumn(3), (Texts{"Yes", "", "", "Yes", "", "Yes"}));
    EXPECT_EQ(ListColumn(4), (Texts{"", "P1", "", "P1", "", ""}));
    EXPECT_EQ(list.GetItemText(6, 0), "");  // past the rows
}

TEST_F(ComponentListTest, ColumnClicksSortAscendingWithTiesByReferenceDesignator)
{
    struct Case {
        int column;
        Texts refDes;
    };
    // An empty cell sorts before a filled one. In column 3 the rows without "Yes" come first (r1,
    // R2, R100), and in column 4 those without a partition come before r1 and R10, which are in
    // P1. Inside each group the reference designators decide.
    const Case kCases[] = {
        {2, {"r1", "R2", "C1", "R10", "R100", "U3"}},  // 1k, 4k7, then 10k = 10k = 10K by refdes, LM358
        {2, {"r1", "R2", "C1", "R10", "R100", "U3"}},  // the same click again: still ascending
        {3, {"r1", "R2", "R100", "C1", "R10", "U3"}},
        {4, {"C1", "R2", "R100", "U3", "r1", "R10"}},
        {0, {"C1", "r1", "R2", "R10", "R100", "U3"}},
    };
    for (const Case& c : kCases) {
        view->GetComponentList().ClickColumn(c.column);
        EXPECT_EQ(g_designManagerSortColumn, c.column);
        EXPECT_EQ(ListColumn(0), c.refDes) << "column " << c.column;
    }
    // The columns run from 0 to 4, so 7 has to raise one failed check and leave the sort column at
    // the 0 set by the last case.
    EXPECT_ASSERTS(1, view->OnColumnClick(7));
    EXPECT_EQ(g_designManagerSortColumn, 0);
}

TEST_F(ComponentListTest, TypeAheadStepsRefinesAndStartsAfresh)
{
    Type("R");
    EXPECT_EQ(Focused(), "r1");
    Type("R");  // the same letter again: the next row starting with it
    EXPECT_EQ(Focused(), "R2");
    // Repeating the letter moves the focus but does not lengthen the prefix. That is why the next
    // key makes "R1" and not "RR1".
    EXPECT_EQ(view->GetTypeAheadPrefix(), "R");
    Type("1");
    EXPECT_EQ(Focused(), "r1");  // "R1" searched from the top
    Type("0");
    EXPECT_EQ(Focused(), "R10");
    Type("0");
    EXPECT_EQ(Focused(), "R100");
    Type("9");  // no row: the focus stays
    EXPECT_EQ(Focused(), "R100");

    // 1.5 s without a key: the prefix starts afresh.
    ASSERT_EQ(timers.intervals[DesignManagerView::kTypeAheadTimerId], 1500);
    timers.Fire(DesignManagerView::kTypeAheadTimerId);
    EXPECT_EQ(view->GetTypeAheadPrefix(), "");
    // The timer has to stop once it has emptied the prefix; the next key starts it again.
    EXPECT_TRUE(timers.running.empty());
    Type("U");
    EXPECT_EQ(Focused(), "U3");
    Type("C");
    EXPECT_EQ(Focused(), "U3");  // "UC" matches nothing
}

TEST_F(ComponentListTest, TheHundredthCharacterStartsANewPrefix)
{
    // Three times QWERTY and a Q are 19 characters, and 80 more make 99. In the long run of W each
    // one is appended, unlike the repeated R in the test above, because the prefix is no longer
    // that single letter.
    const std::string typed = "QWERTYQWERTYQWERTYQ" + std::string(80, 'W');  // 99 characters, none found
    Type(typed.substr(0, 98).c_str());
    EXPECT_EQ(view->GetTypeAheadPrefix(), typed.substr(0, 98));
    // The first 98 characters are kept whole. The 99th empties the prefix instead of joining it,
    // so the U after it, the hundredth key, is the first character of a new one and finds U3.
    Type("W");
    EXPECT_EQ(view->GetTypeAheadPrefix(), "");
    Type("U");
    EXPECT_EQ(view->GetTypeAheadPrefix(), "U");
    EXPECT_EQ(Focused(), "U3");
}

// Reference designators that agree in their first 20 characters and more: typing each
// whole reaches its own row.
class LongNamesListTest : public DesignManagerFixture {
protected:
    void SetUp() override
    {
        g_designManagerSortColumn = 0;
        // The first name has 20 characters and is the beginning of the other two, which have 26
        // and differ only in the last. A search that looked at no more than 20 characters could
        // not tell them apart.
        for (const char* refDes : {"CONNECTOR0123456789A", "CONNECTOR0123456789ABCDEF1", "CONNECTOR0123456789ABCDEF2"})
            AddInstance({refDes, "", true, nullptr});
        Show();
    }
    std::string TypedAfresh(const char* keys)
    {
        // Firing the timer drops the prefix left by the previous name; otherwise the new keys
        // would be added to it. Before the first name no timer is running and there is nothing to
        // drop.
        if (timers.running.count(DesignManagerView::kTypeAheadTimerId) != 0)
            timers.Fire(DesignManagerView::kTypeAheadTimerId);
        for (const char* key = keys; *key; ++key)
            view->OnListKeyDown(*key);
        return view->GetComponentList().GetItemText(view->GetComponentList().GetFocusedRow(), 0);
    }
};

TEST_F(LongNamesListTest, TypingALongNameWholeReachesItsRow)
{
    // The short name matches all three rows as a prefix and reaches its own because that one sorts
    // first. It is typed last, so the focus has to come back up from a lower row.
    for (const char* refDes : {"CONNECTOR0123456789ABCDEF2", "CONNECTOR0123456789ABCDEF1", "CONNECTOR0123456789A"})
        EXPECT_EQ(TypedAfresh(refDes), refDes);
}

TEST_F(ComponentListTest, RowRefreshRecomputesOnlyTheLastThreeColumns)
{
    // Sorting by column 3 makes the next step telling: R2 gets a "Yes" there, which would move it
    // if the refresh sorted the list again.
    view->OnColumnClick(3);
    const Texts order = ListColumn(0);
    CompInstance* r2 = instances[1];
    r2->onBoard = 1;
    r2->compValue = "22k";
    SetPartitionAttr(*r2, "P9");
    instances[0]->compValue = "changed";  // R10 is not refreshed
    // The message takes over the string allocated here, so the test must not delete it. The name
    // is given in lower case and still has to find the row of R2.
    view->OnMessage(DesignManagerView::QM_UPDATE_COMPONENT_ROW, 0,
                    reinterpret_cast<win::LPARAM>(new AString("r2")));
    EXPECT_EQ(ListColumn(0), order);  // keeps its place until the next sort
    const std::size_t row = static_cast<std::size_t>(std::find(order.begin(), order.end(), "R2") - order.begin());
    EXPECT_EQ(ListColumn(3)[row], "Yes");
    EXPECT_EQ(ListColumn(2)[row], "22k");
    EXPECT_EQ(ListColumn(4)[row], "P9");
    const Texts values = ListColumn(2);
    // The new value of R10 is in the design but must not be in the list, since the message named
    // R2 alone.
    EXPECT_EQ(std::count(values.begin(), values.end(), "changed"), 0);

    // Unknown names and a pane without a design change nothing and free the string.
    EXPECT_EQ(view->OnMessage(DesignManagerView::QM_UPDATE_COMPONENT_ROW, 0,
                              reinterpret_cast<win::LPARAM>(new AString("Q99"))),
              1);
    // After this the pane has no design to look the name up in. The message is still answered with
    // 1, and the list stays empty.
    view->Clear();
    EXPECT_EQ(view->OnMessage(DesignManagerView::QM_UPDATE_COMPONENT_ROW, 0,
                              reinterpret_cast<win::LPARAM>(new AString("R2"))),
              1);
    EXPECT_EQ(view->GetComponentList().GetItemCount(), 0);
}

TEST_F(ComponentListTest, SelectedRowsAreCollectedInListOrder)
{
    framework::ReportListCtrl& list = view->GetComponentList();
    // The rows are C1, r1, R2, R10, R100, U3, so index 4 is R100 and index 1 is r1. They are
    // selected from the bottom up, yet the names have to come back from the top down.
    list.SetSelected(4, true);
    list.SetSelected(1, true);
    std::vector<AString> names = view->CollectSelectedRefDes();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[0].GetString(), "r1");
    EXPECT_STREQ(names[1].GetString(), "R100");
}

using DesignManagerViewTest = DesignManagerFixture;

TEST_F(DesignManagerViewTest, ADesignWithoutInstancesLeavesTheListEmpty)
{
    Show();
    EXPECT_EQ(view->GetComponentList().GetItemCount(), 0);
    EXPECT_TRUE(view->GetRows().empty());
    EXPECT_FALSE(view->HasNets());
    // The root item is there even without nets, so whether a design has nets must be asked of
    // HasNets and not read from the number of top items.
    EXPECT_EQ(TopTexts(view->GetNetsTree()), (Texts{"Nets"}));
    EXPECT_EQ(view->GetTabWindow().GetTabCount(), 6);
    EXPECT_EQ(view->GetTabWindow().GetTabLabel(5), "Class to Class");
}

TEST_F(DesignManagerViewTest, TreesShowTheDesignInNaturalOrder)
{
    CompInstance* u1 = AddInstance({"U1", "", true, nullptr});
    CompInstance* r2 = AddInstance({"R2", "", true, nullptr});
    CompInstance* r10 = AddInstance({"R10", "", true, "P2"});
    QenNet* gnd = AddNet("GND");
    QenNet* d10 = AddNet("D10");
    QenNet* d2 = AddNet("d2");
    // This net gets neither a pin nor a class, so it has to appear without children among the nets
    // and alone under "No Class".
    AddNet("EMPTY");
    // The pins are added out of order on purpose of the check below: components come in natural
    // order first and then the pin numbers, which gives R2-1, R2-2, R10-2, U1-1.
    AddPin(gnd, r10, 2);
    AddPin(gnd, u1, 1);
    AddPin(gnd, r2, 2);
    AddPin(gnd, r2, 1);
    AddPin(d10, u1, 2);
    AddPartition("P2", {"R10"});
    AddPartition("Alpha", {});
    AddClass("POWER", {gnd});
    AddClass("DATA", {d10, d2});
    ASSERT_TRUE(design->GetNetClassMgr()->AddClassToClass(design->GetNetClassMgr()->FindByName("POWER"),
                                                          design->GetNetClassMgr()->FindByName("POWER"), nullptr,
                                                          nullptr));
    Show();

    QenTreeCtrl& nets = view->GetNetsTree();
    QenTreeCtrl::Item netsRoot = Top(nets, 0);
    EXPECT_TRUE(view->HasNets());
    // The net was added as "d2" and is shown as "D2", and it stands before D10 because 2 is less
    // than 10.
    EXPECT_EQ(nets.GetChildTexts(netsRoot), (Texts{"D2", "D10", "EMPTY", "GND"}));
    EXPECT_TRUE(nets.IsExpanded(netsRoot));
    // Starts at D2 and steps over D10 and EMPTY, so three steps reach GND. The order checked above
    // has to hold for this to be the right item.
    QenTreeCtrl::Item gndItem = nets.GetChildItem(netsRoot);
    for (int i = 0; i < 3; ++i)
        gndItem = nets.GetNextSiblingItem(gndItem);
    EXPECT_EQ(nets.GetChildTexts(gndItem), (Texts{"R2-1", "R2-2", "R10-2", "U1-1"}));
    // In this tree image 3 stands for a net and image 5 for a pin.
    EXPECT_EQ(nets.GetItemImage(gndItem), 3);
    EXPECT_EQ(nets.GetItemImage(nets.GetChildItem(gndItem)), 5);
    EXPECT_EQ(nets.GetChildCount(nets.GetNextSiblingItem(nets.GetNextSiblingItem(nets.GetChildItem(netsRoot)))), 0);

    QenTreeCtrl& partitions = view->GetPartitionsTree();
    EXPECT_EQ(TopTexts(partitions), (Texts{"Unassigned", "P2", "Alpha"}));  // partitions in id order
    EXPECT_EQ(partitions.GetChildTexts(Top(partitions, 0)), (Texts{"R2", "U1"}));
    EXPECT_EQ(partitions.GetChildTexts(Top(partitions, 1)), (Texts{"R10"}));

    QenTreeCtrl& rooms = view->GetRoomsTree();
    EXPECT_EQ(TopTexts(rooms), (Texts{"All Components", "Top Side", "Bottom Side", "Both Sides"}));
    EXPECT_EQ(rooms.GetChildTexts(Top(rooms, 0)), (Texts{"R2", "R10", "U1"}));

    QenTreeCtrl& classes = view->GetNetClassesTree();
    EXPECT_EQ(TopTexts(classes), (Texts{"No Class", "DATA", "POWER"}));
    EXPECT_EQ(classes.GetChildTexts(Top(classes, 0)), (Texts{"EMPTY"}));
    EXPECT_EQ(classes.GetChildTexts(Top(classes, 1)), (Texts{"D2", "D10"}));
    EXPECT_EQ(classes.GetItemImage(Top(classes, 1)), 1);

    // A class paired with itself shows once under its entry.
    QenTreeCtrl& pairs = view->GetClassToClassTree();
    EXPECT_EQ(TopTexts(pairs), (Texts{"Net Classes", "POWER POWER"}));
    // The root of the pair tree lists the classes of the design whether or not they are in a pair;
    // DATA is in none.
    EXPECT_EQ(pairs.GetChildTexts(Top(pairs, 0)), (Texts{"DATA", "POWER"}));
    EXPECT_EQ(pairs.GetChildTexts(Top(pairs, 1)), (Texts{"POWER"}));
    EXPECT_EQ(pairs.GetChildTexts(pairs.GetChildItem(Top(pairs, 1))), (Texts{"GND"}));
    EXPECT_EQ(pairs.GetItemImage(Top(pairs, 1)), 2);

    // Clear empties everything; a second fill shows the same again.
    view->Clear();
    // Clearing detaches the pane and removes even the fixed roots, but leaves the design
    // untouched, so the same object can be set again.
    EXPECT_EQ(view->GetDesign(), nullptr);
    EXPECT_TRUE(TopTexts(nets).empty());
    view->SetDesign(design.get());
    EXPECT_EQ(TopTexts(classes), (Texts{"No Class", "DATA", "POWER"}));
}

TEST_F(DesignManagerViewTest, ADesignThatGoesAwayLeavesThePaneEmpty)
{
    AddInstance({"U1", "", true, nullptr});
    AddNet("GND");
    Show();
    // A second pane on the same design, given its data without Show. Both have to let go when the
    // design is destroyed, not just the one that was attached first or last.
    DesignManagerView other;
    other.SetDesign(design.get());
    ASSERT_EQ(view->GetComponentList().GetItemCount(), 1);
    // Neither pane is told by the test. Were one to keep its pointer, GetDesign below would return
    // the address of a destroyed object.
    design.reset();
    for (DesignManagerView* pane : {view.get(), &other}) {
        EXPECT_EQ(pane->GetDesign(), nullptr);
        EXPECT_EQ(pane->GetComponentList().GetItemCount(), 0);
        EXPECT_TRUE(pane->GetRows().empty());
        EXPECT_TRUE(TopTexts(pane->GetNetsTree()).empty());
    }
}

TEST_F(DesignManagerViewTest, ARenamedGroupSortsInAfterTheFirstRootAndKeepsItsMembers)
{
    AddInstance({"U1", "", true, nullptr});
    AddInstance({"U2", "", true, nullptr});
    AddPartition("M", {"U2", "U1"});
    AddPartition("X", {});
    Show();
    QenTreeCtrl& tree = view->GetPartitionsTree();
    // The renamed group is expanded first, because its move to a new place in the tree must not
    // fold it up.
    tree.Expand(Top(tree, 1), true);
    // The pane's name-change message names the partition by its new name.
    tree.SetItemText(Top(tree, 1), "aaa");
    view->OnMessage(DesignManagerView::QM_PARTITION_NAME_CHANGED, 0, reinterpret_cast<win::LPARAM>(new AString("AAA")));
    EXPECT_EQ(TopTexts(tree), (Texts{"Unassigned", "AAA", "X"}));
    EXPECT_EQ(tree.GetChildTexts(Top(tree, 1)), (Texts{"U1", "U2"}));
    EXPECT_TRUE(tree.IsExpanded(Top(tree, 1)));
    EXPECT_EQ(tree.GetItemImage(Top(tree, 1)), 1);

    // The first rename kept the group ahead of X, and this one has to carry it past X to the end.
    tree.SetItemText(Top(tree, 1), "zz");
    view->OnMessage(DesignManagerView::QM_PARTITION_NAME_CHANGED, 0, reinterpret_cast<win::LPARAM>(new AString("ZZ")));
    EXPECT_EQ(TopTexts(tree), (Texts{"Unassigned", "X", "ZZ"}));
}

TEST_F(DesignManagerViewTest, ARenamedNetClassKeepsItsNetsAndRefillsTheClassPairs)
{
    QenNet* clk = AddNet("CLK");
    QenNet* gnd = AddNet("GND");
    NetClass* fast = AddClass("FAST", {clk});
    NetClass* power = AddClass("POWER", {gnd});
    NetClassMgr& classes = *design->GetNetClassMgr();
    ASSERT_TRUE(classes.AddClassToClass(fast, power, nullptr, nullptr));
    Show();
    QenTreeCtrl& tree = view->GetNetClassesTree();
    ASSERT_EQ(TopTexts(tree), (Texts{"No Class", "FAST", "POWER"}));
    tree.Expand(Top(tree, 1), true);

    // The label editor has put the new name in place; the manager holds it too.
    ASSERT_TRUE(classes.RenameNetClass(fast, "ZED"));
    tree.SetItemText(Top(tree, 1), "ZED");
    // Before the message the item stands at index 1, between "No Class" and POWER. Z sorts after
    // P, so it has to end at index 2 with its net, its expansion and the selection.
    view->OnMessage(DesignManagerView::QM_NET_CLASS_NAME_CHANGED, 0, reinterpret_cast<win::LPARAM>(new AString("ZED")));
    EXPECT_EQ(TopTexts(tree), (Texts{"No Class", "POWER", "ZED"}));
    QenTreeCtrl::Item renamed = Top(tree, 2);
    EXPECT_EQ(tree.GetChildTexts(renamed), (Texts{"CLK"}));
    EXPECT_TRUE(tree.IsExpanded(renamed));
    EXPECT_TRUE(tree.IsSelected(renamed));
    EXPECT_EQ(tree.GetSelectedItems().size(), 1u);
    EXPECT_EQ(tree.GetItemImage(renamed), 1);
    EXPECT_EQ(tree.GetItemImage(tree.GetChildItem(renamed)), 3);

    QenTreeCtrl& pairs = view->GetClassToClassTree();
    ASSERT_EQ(TopTexts(pairs).size(), 2u);
    // The pair tree is filled anew from the manager, so both the root and the pair's entry list
    // the classes by the new name and in the new order. Had the manager not been renamed first,
    // FAST would come back here.
    EXPECT_EQ(pairs.GetChildTexts(Top(pairs, 0)), (Texts{"POWER", "ZED"}));
    EXPECT_EQ(pairs.GetChildTexts(Top(pairs, 1)), (Texts{"POWER", "ZED"}));
}

TEST_F(DesignManagerViewTest, NetImagesFollowTheNetsDisplayFlags)
{
    struct Case {
        const char* net;
        bool shown;
        bool hidden;
        int image;
    };
    // Shown connections win over hidden ones: B has both flags and gets image 0 like A. Hidden
    // alone gives 4, and neither flag gives 3.
    const Case kCases[] = {
        {"A", true, false, 0}, {"B", true, true, 0}, {"C", false, true, 4}, {"D", false, false, 3}};
    std::vector<QenNet*> nets;
    for (const Case& c : kCases)
        nets.push_back(AddNet(c.net));
    AddClass("ALL", nets);
    ASSERT_TRUE(design->GetNetClassMgr()->AddClassToClass(design->GetNetClassMgr()->FindByName("ALL"),
                                                          design->GetNetClassMgr()->FindByName("ALL"), nullptr,
                                                          nullptr));
    Show();
    // The flags change after the trees have been filled, so the images are out of date until
    // ShowNetImage goes over each tree.
    for (std::size_t i = 0; i < nets.size(); ++i) {
        nets[i]->connectionsShown = kCases[i].shown;
        nets[i]->connectionsHidden = kCases[i].hidden;
    }
    QenTreeCtrl* trees[] = {&view->GetNetsTree(), &view->GetNetClassesTree(), &view->GetClassToClassTree()};
    for (QenTreeCtrl* tree : trees)
        view->ShowNetImage(*tree);
    // The parent of the nets lies at a different depth in each tree: the root item among the nets,
    // the class ALL after "No Class", and in the pair tree the class below the pair's entry.
    QenTreeCtrl::Item groups[] = {Top(*trees[0], 0), Top(*trees[1], 1), trees[2]->GetChildItem(Top(*trees[2], 1))};
    for (int t = 0; t < 3; ++t) {
        // The nets A to D sort in the same order as the table, so one step along the siblings goes
        // with one step through the cases.
        QenTreeCtrl::Item net = trees[t]->GetChildItem(groups[t]);
        for (const Case& c : kCases) {
            ASSERT_NE(net, nullptr);
            EXPECT_EQ(trees[t]->GetItemText(net), c.net);
            EXPECT_EQ(trees[t]->GetItemImage(net), c.image) << "tree " << t << " net " << c.net;
            net = trees[t]->GetNextSiblingItem(net);
        }
    }
}

TEST_F(DesignManagerViewTest, TheEditLabelMessagesOpenTheEditorOnTheFirstSelectedGroup)
{
    AddPartition("P1", {});
    AddPartition("P2", {});
    AddClass("FAST", {});
    Show();
    view->GetWindow()->show();
    QenTreeCtrl& partitions = view->GetPartitionsTree();
    QenTreeCtrl::Item p2 = Top(partitions, 2);
    // A wrong image is set on purpose, so that the check after the message shows that it puts the
    // group's image 1 back.
    partitions.SetItemImage(p2, 0);
    partitions.SelectItem(p2, true);
    EXPECT_EQ(partitions.GetWindow()->findChild<QLineEdit*>(), nullptr);
    // The message is handed straight to the pane and not posted, so the editor is there as soon as
    // the call returns.
    EXPECT_EQ(view->OnMessage(DesignManagerView::QM_EDIT_PARTITION_LABEL, 0, 0), 1);
    EXPECT_EQ(partitions.GetItemImage(p2), 1);
    QLineEdit* editor = partitions.GetWindow()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString(), "P2");

    // Nothing selected: no editor.
    QenTreeCtrl& classes = view->GetNetClassesTree();
    view->OnMessage(DesignManagerView::QM_EDIT_NET_CLASS_LABEL, 0, 0);
    EXPECT_EQ(classes.GetWindow()->findChild<QLineEdit*>(), nullptr);
    classes.SelectItem(Top(classes, 1), true);
    view->OnMessage(DesignManagerView::QM_EDIT_NET_CLASS_LABEL, 0, 0);
    EXPECT_NE(classes.GetWindow()->findChild<QLineEdit*>(), nullptr);
    // The other trees allow no label editing.
    EXPECT_FALSE(view->GetRoomsTree().CanEditLabels());
    EXPECT_FALSE(view->GetRoomsTree().EditLabel(Top(view->GetRoomsTree(), 0)));
}

TEST_F(DesignManagerViewTest, RoomsSitUnderTheirSidesWithTheirComponents)
{
    AddInstance({"U2", "", true, nullptr});
    AddInstance({"C10", "", true, nullptr});
    AddInstance({"C9", "", true, nullptr});
    // C9 is put in two rooms on different sides, and has to appear under both as well as once
    // under "All Components".
    AddRoom("RM10", Room::kSideTop, {"U2", "C10", "C9"});
    AddRoom("RM2", Room::kSideTop, {});
    AddRoom("UNDER", Room::kSideBottom, {"C9"});
    Show();
    QenTreeCtrl& tree = view->GetRoomsTree();
    ASSERT_EQ(TopTexts(tree), (Texts{"All Components", "Top Side", "Bottom Side", "Both Sides"}));
    EXPECT_EQ(tree.GetChildTexts(Top(tree, 0)), (Texts{"C9", "C10", "U2"}));
    EXPECT_EQ(tree.GetChildTexts(Top(tree, 1)), (Texts{"RM2", "RM10"}));
    // The rooms sort as RM2, RM10, so the second child of "Top Side" is RM10. Its components come
    // in natural order and not in the order in which they were added.
    EXPECT_EQ(tree.GetChildTexts(tree.GetNextSiblingItem(tree.GetChildItem(Top(tree, 1)))), (Texts{"C9", "C10", "U2"}));
    EXPECT_EQ(tree.GetChildTexts(Top(tree, 2)), (Texts{"UNDER"}));
    EXPECT_EQ(tree.GetChildCount(Top(tree, 3)), 0);
    // The four roots have images of their own, with 2, 3 and 4 for the sides; image 1, skipped
    // here, is that of a room.
    const int kSideImages[] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tree.GetItemImage(Top(tree, i)), kSideImages[i]);
    EXPECT_EQ(tree.GetItemImage(tree.GetChildItem(Top(tree, 2))), 1);
}

using DesignManagerPane = qenapptest::StartedAppTest;

TEST_F(DesignManagerPane, TheRunningFrameShowsItInItsDesignManagerDock)
{
    QenMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    DesignManagerView* pane = frame->GetDesignManagerView();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(frame->GetDesignManagerPane().GetContent(), pane->GetWindow());
    EXPECT_EQ(pane->GetTabWindow().GetTabLabel(0), "Components");
    // The pane exists from the start of the program but has no design until one is loaded.
    EXPECT_EQ(pane->GetDesign(), nullptr);

    // Create has to report failure when it is given a docking pane that was constructed but never
    // created itself.
    DesignManagerView unshown;
    ADockingPane unmade;
    EXPECT_FALSE(unshown.Create(unmade));
}

// At the frame's first size, each of the six tabs shows its whole label inside the pane.
TEST_F(DesignManagerPane, EveryTabShowsItsWholeLabelAtTheDefaultWidth)
{
    QenMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    QWidget* tabs = frame->GetDesignManagerView()->GetWindow();
    ASSERT_NE(tabs, nullptr);
    // Lets pending layout and show events run, so that the sizes read below are the final ones.
    QApplication::processEvents();
    ASSERT_TRUE(tabs->isVisible());
    const framework::TabWindow& window = frame->GetDesignManagerView()->GetTabWindow();
    ASSERT_EQ(window.GetTabCount(), 6);
    for (int i = 0; i < window.GetTabCount(); ++i) {
        const QString label = QString::fromStdString(window.GetTabLabel(i));
        SCOPED_TRACE(label.toStdString());
        const QAbstractButton* shown = nullptr;
        // The button's text must equal the label exactly, so a tab with a shortened label does not
        // count, and neither does a hidden one.
        for (const QAbstractButton* tab : tabs->findChildren<QAbstractButton*>())
            if (tab->text() == label && tab->isVisible())
                shown = tab;
        ASSERT_NE(shown, nullptr) << "no tab shows the label whole";
        // The button's corner is converted to the pane's coordinates first, as the button may sit
        // inside further widgets and its own position would then be relative to those.
        const QRect place(shown->mapTo(tabs, QPoint(0, 0)), shown->size());
        EXPECT_TRUE(tabs->rect().contains(place)) << "the tab lies outside the pane";
        // The width has to exceed the text and icon together, since a button can hold the full
        // text and still be too narrow to draw it.
        EXPECT_GT(shown->width(), shown->fontMetrics().horizontalAdvance(label) + shown->iconSize().width());
    }
}

TEST_F(DesignManagerPane, EachLoadShowsTheNewDesign)
{
    const char* refDes = "U7";
    // The hook refers to the local variable instead of copying it, so assigning another name
    // before the next load changes the component which that load creates.
    app.onLoad = [&refDes] {
        auto* design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
        ASSERT_NE(design, nullptr);
        auto* instance = new CompInstance(*design, refDes, AppPoint{0, 0}, AppPoint{0, 0}, "", 0, 0, 0, -1, 1, 1, 0);
        EXPECT_TRUE(design->GetNetMgr()->AddObject(instance, 1, 1));
        // A fresh load holds no changes of the user's.
        design->SetModifiedFlag(false);
        design->SetChanged(false);
    };
    DesignManagerView* pane = app.GetMainFrame()->GetDesignManagerView();
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    // The active design is asked for again after each load, because a load replaces the object.
    EXPECT_EQ(pane->GetDesign(), Design::GetActiveDesign());
    ASSERT_EQ(pane->GetComponentList().GetItemCount(), 1);
    EXPECT_EQ(pane->GetComponentList().GetItemText(0, 0), "U7");

    // The next load closes the old design first; the pane shows only the new one.
    refDes = "R3";
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    EXPECT_EQ(pane->GetDesign(), Design::GetActiveDesign());
    ASSERT_EQ(pane->GetComponentList().GetItemCount(), 1);
    EXPECT_EQ(pane->GetComponentList().GetItemText(0, 0), "R3");
}

TEST_F(DesignManagerPane, InTheRunningProgramAComponentIsDroppedOnTheViewAndPutInANewPartition)
{
    // If the host or the program hangs, the alarm signal ends the process after 120 seconds
    // instead of letting the run wait forever.
    alarm(120);
    auto host = std::make_unique<testsupport::HostProgram>(
        ZUBHOST_PROGRAM_PATH,
        std::vector<std::string>{"--design", std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/qen-board.json"});
    // The load must not be asked for before the host has its window up.
    ASSERT_TRUE(host->WaitForWindow("TIRVO PCB"));
    app.realLoad = true;
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    QenMainFrame* frame = app.GetMainFrame();
    DesignManagerView* pane = frame->GetDesignManagerView();
    auto* view = dynamic_cast<QenView*>(ContextMgr::GetActiveView());
    ASSERT_NE(view, nullptr);
    // If U1 is not in the list the loop ends at the row count and the check after it fails. The
    // row number is used again at the end of the test, so the list must not be sorted in between.
    int row = 0;
    while (row < pane->GetComponentList().GetItemCount() && pane->GetComponentList().GetItemText(row, 0) != "U1")
        ++row;
    ASSERT_LT(row, pane->GetComponentList().GetItemCount());

    // The list's drag, as the window system would deliver it to the placement view.
    framework::DragRunner previous = framework::SetDragRunner([&](const char* format, const std::string& bytes, int) {
        // Takes the place of the system's drag loop: the list's bytes are packed as mime data
        // under their format name and sent as an enter event to the view. The event goes to the
        // viewport because that is the child of a scroll area which receives drag events.
        QMimeData mime;
        mime.setData(QString::fromLatin1(format), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        QDragEnterEvent event(QPoint(20, 30), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QWidget* viewport = static_cast<QAbstractScrollArea*>(view->QtWindow().GetWidget())->viewport();
        QCoreApplication::sendEvent(viewport, &event);
        return framework::kDropEffectNone;
    });
    pane->GetComponentList().SetSelected(row, true);
    EXPECT_TRUE(pane->OnBeginDrag(DesignManagerView::kListTab));
    // The runner refers to local variables, so the previous one is put back as soon as the drag is
    // over.
    framework::SetDragRunner(previous);
    // The view handed the names to the main frame, which starts the select tool's drag.
    EXPECT_EQ(frame->CountPostedMessages(), 1);
    auto* design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
    ASSERT_NE(design, nullptr);
    auto* u1 = dynamic_cast<CompInstance*>(design->GetNetMgr()->FindPlacedObject("U1"));
    ASSERT_NE(u1, nullptr);
    const qen::NameList names{"U1"};
    // Sent and not posted, so the selection has happened when the call returns and the list of
    // names may live on the stack.
    frame->SendMessage(qen::QM_SELECT_COMPONENTS, 0, reinterpret_cast<win::LPARAM>(&names));
    EXPECT_TRUE(u1->IsSelected());
    EXPECT_EQ(pane->GetPlacementSelection(), (std::vector<AString>{AString("U1")}));

    // A new partition takes the placement selection.
    ASSERT_TRUE(pane->OnCommand(32985));
    pane->DispatchPostedMessages();
    // Ends the edit without a new text, so the partition keeps its generated name and stays
    // selected as the target of the next command.
    pane->GetPartitionsTree().EndLabelEdit(false);
    std::vector<QenTreeCtrl::Item> selected = pane->GetPartitionsTree().GetSelectedItems();
    ASSERT_EQ(selected.size(), 1u);
    const std::string name = pane->GetPartitionsTree().GetItemText(selected[0]);
    ASSERT_TRUE(pane->IsCommandEnabled(32986));
    ASSERT_TRUE(pane->OnCommand(32986));
    pane->DispatchPostedMessages();
    Partition* partition = design->GetPartitionMgr().FindByName(name.c_str());
    ASSERT_NE(partition, nullptr);
    EXPECT_TRUE(partition->HasComponent("U1"));
    EXPECT_EQ(pane->GetComponentList().GetItemText(row, 4), partition->GetPartitionName().GetString());
    QenTreeCtrl& tree = pane->GetPartitionsTree();
    // Goes through the top items for the one with the partition's name; the loop ends with null
    // when there is none, which the check below reports.
    QenTreeCtrl::Item item = tree.GetChildItem(tree.GetRootItem());
    while (item && tree.GetItemText(item) != name)
        item = tree.GetNextSiblingItem(item);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(tree.GetChildTexts(item), (Texts{"U1"}));
    // The host is shut down while the alarm is still set, so a hang during its shutdown is cut
    // short as well.
    host.reset();
    alarm(0);
}

}  // namespace
