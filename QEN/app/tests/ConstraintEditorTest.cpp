/*
 * Drives the constraint pane against a small in-memory design and checks what the pane shows and
 * what it reports. The fixture fills the design and creates the pane; a test then hands over the
 * design, selects tree items and reads the grid, which lists the rules the selected members share.
 * Grid edits are queued as posted messages, so nothing reaches the main frame until
 * DispatchPostedMessages runs. A callback stands in for the main frame: it records each message in
 * sent and returns frameAnswer, which decides whether a change is accepted. The tests share no
 * design state, since gtest builds a new fixture for each one.
 */
#include "QEN/app/ConstraintPaneCommands.h"
#include "QEN/app/ConstraintPaneMessages.h"
#include "QEN/app/ConstraintPrecedenceView.h"

#include "QEN/app/tests/DesignFixture.h"
#include "cmn/framework/PaneSplitWindow.h"
#include "platform/AsciiCase.h"
#include "QEN/constraints/ConstraintList.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QAbstractItemDelegate>
#include <QClipboard>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTreeWidget>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;
using Choice = platform::MessageBoxChoice;

// Attribute name ids for SetNameById. FillDesign puts kNetClearance on nets, classes, the class
// pair and layer rules, and kComponentClearance on the room and U1. A net and a class therefore
// share a grid row, while a net and a room share none.
constexpr int kNetClearance = 14576;
constexpr int kClearance = 14550;
constexpr int kComponentClearance = 14533;
constexpr int kPadToPad = 14554;  // kept by a layer
constexpr int kReferenceLayer = 14535;  // never a constraint

// Returns a plain owning pointer: NameOf holds it in a unique_ptr, while FillDesign passes it
// straight to Add or AddRule. The default type 53 is the one whose name the grid test expects in
// the type column.
Attr* Rule(int nameId, const char* value, const char* formula = "", int type = 53)
{
    auto* attr = new Attr();
    attr->styleId = -1;
    attr->SetNameById(nameId);
    attr->SetValue(value);
    attr->SetFormula(formula);
    attr->SetValueType(type);
    return attr;
}

// The item of an object without children among the domain's items, then among its
// sub-list's (the last item of a level, when it has children); null when there is none.
QenTreeCtrl::Item FindLeaf(const QenTreeCtrl& tree, QenTreeCtrl::Item domain, const std::string& object)
{
    // Searches one level per pass and goes down through the last item alone, chosen by its
    // position and not by its label. For VCC under Nets, the first pass meets GND, N2, N10 and the
    // sub-list; the sub-list is last and has children, so the second pass searches it and finds
    // VCC. A null domain skips the loop and gives null.
    for (QenTreeCtrl::Item parent = domain; parent;) {
        QenTreeCtrl::Item last = nullptr;
        for (QenTreeCtrl::Item child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child)) {
            const bool leaf = !tree.GetChildItem(child);
            // An item with children is passed over even when its text matches. Letter case is
            // ignored in the comparison.
            if (leaf && platform::AsciiLower(tree.GetItemText(child)) == platform::AsciiLower(object))
                return child;
            last = child;
        }
        parent = last && tree.GetChildItem(last) ? last : nullptr;
    }
    return nullptr;
}

// Reads the name text from a temporary attribute, so the expected names come from the same id
// lookup as the design's rules. The returned string is built before the attribute is destroyed.
std::string NameOf(int nameId)
{
    std::unique_ptr<Attr> attr(Rule(nameId, ""));
    AString name;
    return attr->GetNameString(&name)->GetString();
}

// What the pane sent the main frame: the message, its wParam and a copy of the list.
struct Sent {
    unsigned message;
    win::WPARAM wParam;
    std::vector<Constraint> list;
};

// The pane over a design with constraints in every domain, its messages to the main
// frame recorded.
class ConstraintEditorTest : public qenapptest::DesignFixture {
protected:
    static constexpr const char* kSubList = "No Constraints";

    // Stops short of SetDesign, which each test calls itself where it needs a design. That lets a
    // test set the host kind first, or run the pane with no design at all.
    ConstraintEditorTest()
    {
        // The clipboard belongs to the whole process, so text left by one test would otherwise be
        // there for the next.
        QGuiApplication::clipboard()->clear();
        FillDesign();
        view.Create(nullptr);
        view.SetCommandHandler(&paneCommands);
        // Captures the fixture and not a copy of its state, so a test can change frameAnswer later
        // and the next message gets the new answer.
        view.SetFrameSend([this](unsigned message, win::WPARAM wParam, win::LPARAM lParam) {
            Sent sent{message, wParam, {}};
            const auto* list = reinterpret_cast<const ConstraintList*>(lParam);
            // Copies the constraints out, because the tests read them after the call has returned.
            // A null lParam is recorded with an empty list. Any other lParam is taken for a
            // ConstraintList, so a message carrying something else must not come through here.
            for (int i = 0; list && i < list->GetCount(); ++i)
                sent.list.push_back(*list->GetAt(i));
            // The local variable hides the member of the same name, hence the explicit this.
            this->sent.push_back(sent);
            return frameAnswer;
        });
    }

    // Each object covers a case the tests rely on. GND has a value with a formula and a layer
    // rule, N10 has GND's value without a formula, and N2 has a different value. VCC carries an
    // attribute that is not a constraint, and SIGNAL and U2 have none, so these three belong in
    // sub-lists. Changing a value or adding an object here alters the expected texts of many
    // tests.
    void FillDesign()
    {
        design.GetAttrMgr()->Add(Rule(kClearance, "10mil"));
        top = Layer(kTopLayer)->GetLayerName().GetString();
        ruleLayer = platform::AsciiUpper(top);
        Layer(kTopLayer)->GetAttrs().Add(Rule(kPadToPad, "5mil"));
        Layer(kTopLayer)->GetAttrs().Add(Rule(kClearance, "8mil"));
        NetClass* power = AddClass("POWER");
        NetClass* signal = AddClass("SIGNAL");
        power->GetAttrs().Add(Rule(kNetClearance, "15mil", "", AttrReg::kValueTypes[1].code));
        power->GetLayerRules().AddRule(top.c_str(), Rule(kNetClearance, "16mil"));
        Net* gnd = AddNet("GND");
        gnd->GetAttrMgr()->Add(Rule(kNetClearance, "12mil", "10mil+2mil"));
        gnd->GetLayerRules()->AddRule(top.c_str(), Rule(kNetClearance, "11mil"));
        Net* net10 = AddNet("N10");
        net10->GetAttrMgr()->Add(Rule(kNetClearance, "12mil"));
        Net* net2 = AddNet("N2");
        net2->GetAttrMgr()->Add(Rule(kNetClearance, "13mil"));
        AddNet("VCC")->GetAttrMgr()->Add(Rule(kReferenceLayer, "1"));
        NetClassMgr* classes = design.GetNetClassMgr();
        // The class pair has to exist before the next line, which looks it up by both names and
        // uses the result at once.
        EXPECT_TRUE(classes->AddClassToClass(power, signal, nullptr, nullptr));
        classes->GetClassToClassAttrMgr("POWER", "SIGNAL")->Add(Rule(kNetClearance, "20mil"));
        AddRoom("R1")->GetAttributes()->Add(Rule(kComponentClearance, "30mil"));
        AddInstance("U1")->GetAttributes().Add(Rule(kComponentClearance, "25mil"));
        AddInstance("U2");
    }

    // An empty path stands for the root, whose children are the domains. The texts come back in
    // tree order, so comparing them checks the order as well as the content.
    Texts Children(const std::vector<std::string>& path)
    {
        QenTreeCtrl& tree = view.GetTree().GetTreeCtrl();
        return tree.GetChildTexts(path.empty() ? tree.GetRootItem() : tree.FindItemByPath(path));
    }
    // Selects the members' items as a user would, one notification at the end.
    void Select(const std::vector<PrecedenceMember>& members)
    {
        // Replaces the earlier selection, so an empty list is the way to deselect everything.
        QenTreeCtrl& tree = view.GetTree().GetTreeCtrl();
        tree.ClearSelection();
        for (const PrecedenceMember& m : members) {
            // A member with a second name is a layer rule, found below the object's "Layers"
            // label: for GND the path is Nets, GND, Layers, then the layer.
            QenTreeCtrl::Item item =
                m.secondObjectName.empty()
                    ? tree.FindItemByPath({m.domainName, m.objectName})
                    : tree.FindItemByPath({m.domainName, m.objectName, "Layers", m.secondObjectName});
            // Objects without shown constraints lie one level deeper, so the direct path misses
            // them: VCC is at Nets, No Constraints, VCC. This second path does not use the second
            // name.
            if (!item)
                item = tree.FindItemByPath({m.domainName, kSubList, m.objectName});
            // A failed ASSERT leaves this helper but not the calling test, which then goes on
            // without the notification below.
            ASSERT_NE(item, nullptr) << m.domainName << " " << m.objectName;
            tree.SelectItem(item, true);
        }
        view.OnTreeSelChanged();
    }
    static PrecedenceMember Member(const char* domain, const char* object, const char* second = "")
    {
        PrecedenceMember m;
        m.domainName = domain;
        m.objectName = object;
        m.secondObjectName = second;
        return m;
    }
    // The columns are 0 attribute, 1 value, 2 type, 3 formula and 4 comment; tests index the
    // result by these numbers. Row 0 holds the headers and data rows start at 1.
    Texts GridRow(int row)
    {
        Texts cells;
        for (int column = 0; column <= 4; ++column)
            cells.push_back(view.GetGrid().GetValueRowCol(row, column));
        return cells;
    }

    std::string top;
    // Layer rule sets file their layers upper-cased.
    std::string ruleLayer;
    ConstraintPrecedenceView view;
    // Holds a reference to the view, so it is declared after it and destroyed before it.
    ConstraintPaneCommands paneCommands{view, {}};
    std::vector<Sent> sent;
    // What the main frame answers: 0 refuses the change.
    win::LRESULT frameAnswer = 1;
};

TEST_F(ConstraintEditorTest, TheTreeListsTheDomainsTheirObjectsSubListsAndLayerRules)
{
    view.SetDesign(&design);
    EXPECT_EQ(Children({}),
              (Texts{"Design", "Layers", "Net Classes", "Nets", "Class to Class", "Rooms", "Components"}));
    EXPECT_EQ(Children({"Design"}), (Texts{"Design"}));
    EXPECT_TRUE(view.GetTree().IsDomainExpanded("Design"));
    // Natural order, objects with only hidden attributes in the sub-list, last.
    EXPECT_EQ(Children({"Nets"}), (Texts{"GND", "N2", "N10", kSubList}));
    EXPECT_EQ(Children({"Nets", kSubList}), (Texts{"VCC"}));
    EXPECT_EQ(Children({"Nets", "GND"}), (Texts{"Layers"}));
    EXPECT_EQ(Children({"Nets", "GND", "Layers"}), (Texts{ruleLayer}));
    EXPECT_EQ(Children({"Net Classes"}), (Texts{"POWER", kSubList}));
    EXPECT_EQ(Children({"Net Classes", kSubList}), (Texts{"SIGNAL"}));
    EXPECT_EQ(Children({"Class to Class"}), (Texts{"POWER SIGNAL"}));
    EXPECT_EQ(Children({"Rooms"}), (Texts{"R1"}));
    EXPECT_EQ(Children({"Components"}), (Texts{"U1", kSubList}));

    QenTreeCtrl& tree = view.GetTree().GetTreeCtrl();
    QenTreeCtrl::Item subList = tree.FindItemByPath({"Nets", kSubList});
    EXPECT_TRUE(tree.IsItemBold(subList));
    EXPECT_EQ(tree.GetItemData(subList), QENConstraintTreeView::kSubListData);

    Texts signalAndPlane;
    // The expected layers are read from the design, not spelled out, so the test follows whatever
    // layer stack the fixture provides. Layers of type 2 are left out.
    const std::unique_ptr<VaskoLayerIterator> walk = design.GetLayerMgr()->CreateLayerIterator();
    void* item = nullptr;
    // The iterator hands out a void pointer, which dynamic_cast cannot start from. It is first
    // cast to the base Layer and then tested for being a QenLayer.
    for (bool more = walk->First(&item); more; more = walk->Next(&item))
        if (auto* layer = dynamic_cast<QenLayer*>(static_cast<::Layer*>(item)); layer && layer->GetLayerType() != 2)
            signalAndPlane.push_back(layer->GetLayerName().GetString());
    // Without this check, two empty lists would compare equal and the next line would prove
    // nothing.
    ASSERT_FALSE(signalAndPlane.empty());
    EXPECT_EQ(Children({"Layers"}), signalAndPlane);
}

// The host kind is set before the design because SetDesign fills the tree. The check on Nets shows
// that the other domains are still filled.
TEST_F(ConstraintEditorTest, ADesignFromTheSchematicEditorListsNoLayers)
{
    view.SetHostKind("SCH");
    view.SetDesign(&design);
    EXPECT_TRUE(Children({"Layers"}).empty());
    EXPECT_EQ(Children({"Nets"}).front(), "GND");
}

TEST_F(ConstraintEditorTest, ARefillKeepsTheExpansionByTheDomainsRule)
{
    view.SetDesign(&design);
    view.GetTree().ExpandDomain("Nets", true);
    view.GetTree().ExpandDomain("Net Classes", true);
    view.FillNetDomain();
    EXPECT_TRUE(view.GetTree().IsDomainExpanded("Nets"));
    // A net-class domain left without constrained classes stays shut.
    design.GetNetClassMgr()->FindByName("POWER")->GetAttrs().RemoveAll(true);
    // POWER has a rule of its own and one in its layer rule set, so both places are emptied before
    // the domain is filled again. POWER then joins SIGNAL in the sub-list.
    design.GetNetClassMgr()->FindByName("POWER")->GetLayerRules().GetLayerRules(top.c_str())->RemoveAll(true);
    view.FillNetClassDomain();
    EXPECT_FALSE(view.GetTree().IsDomainExpanded("Net Classes"));
    EXPECT_EQ(Children({"Net Classes"}), (Texts{kSubList}));
    // Checking for constraints dropped the empty layer rule set.
    EXPECT_EQ(design.GetNetClassMgr()->FindByName("POWER")->GetLayerRules().GetCount(), 0);
}

// Five items are selected but two members are expected: the sub-list, the "Layers" label and the
// domain item yield none. VCC counts like any other object although it sits in the sub-list, and
// its domain is still Nets.
TEST_F(ConstraintEditorTest, SelectedMembersComeFromObjectAndLayerItemsOnly)
{
    view.SetDesign(&design);
    QenTreeCtrl& tree = view.GetTree().GetTreeCtrl();
    tree.SelectItem(tree.FindItemByPath({"Nets", "GND", "Layers", ruleLayer}), true);
    tree.SelectItem(tree.FindItemByPath({"Nets", kSubList, "VCC"}), true);
    tree.SelectItem(tree.FindItemByPath({"Nets", kSubList}), true);
    tree.SelectItem(tree.FindItemByPath({"Nets", "GND", "Layers"}), true);
    tree.SelectItem(tree.FindItemByPath({"Rooms"}), true);
    view.CollectSelection();
    ASSERT_EQ(view.GetMembers().size(), 2u);
    const PrecedenceMember& layer = *view.GetMembers()[0];
    EXPECT_EQ(Texts({layer.domainName, layer.objectName, layer.secondObjectName}), (Texts{"Nets", "GND", ruleLayer}));
    const PrecedenceMember& vcc = *view.GetMembers()[1];
    EXPECT_EQ(Texts({vcc.domainName, vcc.objectName, vcc.secondObjectName}), (Texts{"Nets", "VCC", ""}));

    // GND has a layer label: it is no leaf, and not found by name alone.
    QenTreeCtrl::Item nets = view.GetTree().FindDomainItem("Nets");
    // The first level skips GND because it has a child, and the descent reaches the sub-list,
    // which holds VCC alone. N2 has no children and is found on the first level.
    EXPECT_EQ(FindLeaf(tree, nets, "GND"), nullptr);
    EXPECT_NE(FindLeaf(tree, nets, "N2"), nullptr);
}

TEST_F(ConstraintEditorTest, SelectingAMemberInACollapsedBranchOpensItAndBringsItToTheTop)
{
    view.SetDesign(&design);
    std::vector<std::unique_ptr<PrecedenceMember>> members;
    // Works in the opposite direction from a user's selection: the members are given first and
    // SelectMembers finds their tree items.
    members.push_back(std::make_unique<PrecedenceMember>(Member("Nets", "VCC")));
    view.SetMembers(std::move(members));
    view.SelectMembers();
    QenTreeCtrl& tree = view.GetTree().GetTreeCtrl();
    QenTreeCtrl::Item vcc = tree.FindItemByPath({"Nets", kSubList, "VCC"});
    EXPECT_TRUE(tree.IsSelected(vcc));
    EXPECT_TRUE(tree.HasRow(vcc));
    EXPECT_EQ(tree.GetFocusedItem(), vcc);
}

// A rule added or deleted fills the domains again and selects the same items as before: the
// members and the grid stay, and the tree tells the pane of no change of its own.
TEST_F(ConstraintEditorTest, ARefreshSelectsTheSameItemsAgainWithoutATreeNotice)
{
    view.SetDesign(&design);
    QenTreeCtrl& tree = view.GetTree().GetTreeCtrl();
    int notices = 0;
    // Counts the tree's notices and still forwards each one, so the pane would react to an
    // unwanted notice as it does to a real one.
    tree.SetSelChangedHook([this, &notices] {
        ++notices;
        view.OnTreeSelChanged();
    });
    // Records the selection as text paths, since a refill may replace the items and make earlier
    // item pointers useless for comparison. Each path is built from the item upwards and stops
    // below the root, so N10 gives Nets, N10.
    const auto selectedPaths = [&tree] {
        std::vector<Texts> paths;
        for (QenTreeCtrl::Item item : tree.GetSelectedItems()) {
            Texts path;
            for (QenTreeCtrl::Item up = item; up && up != tree.GetRootItem(); up = tree.GetParentItem(up))
                path.insert(path.begin(), tree.GetItemText(up));
            paths.push_back(path);
        }
        return paths;
    };
    // All four members hold a net clearance rule, the second through GND's layer rule, so they
    // share exactly one grid row.
    Select({Member("Nets", "N10"), Member("Nets", "GND", ruleLayer.c_str()), Member("Nets", "N2"),
            Member("Net Classes", "POWER")});
    const std::vector<Texts> before = selectedPaths();
    ASSERT_EQ(before.size(), 4u);
    ASSERT_EQ(view.GetMembers().size(), 4u);
    ASSERT_EQ(view.GetGrid().GetRowCount(), 1);
    const Texts row = GridRow(1);
    // Drops whatever the selection above may have counted, leaving just the refresh to be
    // measured.
    notices = 0;

    view.OnRulesAddedOrDeleted();
    EXPECT_EQ(selectedPaths(), before);
    EXPECT_EQ(view.GetMembers().size(), 4u);
    EXPECT_EQ(view.GetGrid().GetRowCount(), 1);
    EXPECT_EQ(GridRow(1), row);
    EXPECT_EQ(notices, 0);
}

TEST_F(ConstraintEditorTest, TheGridShowsTheConstraintsAllSelectedObjectsShare)
{
    view.SetDesign(&design);
    Select({Member("Nets", "GND")});
    ASSERT_EQ(view.GetGrid().GetRowCount(), 1);
    CString type53;
    AttrReg::GetTypeName(&type53, 53);
    EXPECT_EQ(GridRow(1), (Texts{NameOf(kNetClearance), "12mil", type53.GetString(), "10mil+2mil", ""}));

    // A net and a class: one row; the value, formula and type they do not share are blank.
    Select({Member("Nets", "GND"), Member("Net Classes", "POWER")});
    ASSERT_EQ(view.GetGrid().GetRowCount(), 1);
    // The values 12mil and 15mil differ and GND alone has a formula, so both cells are blank. The
    // type cell is expected to hold the name of type 53.
    EXPECT_EQ(GridRow(1), (Texts{NameOf(kNetClearance), "", type53.GetString(), "", ""}));

    // GND and N10 both have 12mil, so the value is shown even though only GND has a formula.
    Select({Member("Nets", "GND"), Member("Nets", "N10")});
    EXPECT_EQ(GridRow(1)[1], "12mil");

    // R1 has a component clearance and GND has none, so no row is common to both.
    Select({Member("Nets", "GND"), Member("Rooms", "R1")});
    EXPECT_EQ(view.GetGrid().GetRowCount(), 0);
    Select({});
    EXPECT_EQ(view.GetGrid().GetRowCount(), 0);
}

// The grid's posted messages name its rows; by the time one is delivered the grid may
// show another selection with fewer rows. A row it no longer has names nothing: the
// message changes nothing, asks nothing and fails no check.
TEST_F(ConstraintEditorTest, AGridMessageWhoseRowsAreGoneIsDropped)
{
    const unsigned kMessages[] = {qen::QM_GRID_VALUES_EDITED, qen::QM_GRID_FORMULAS_EDITED,
                                  qen::QM_GRID_COMMENTS_EDITED, qen::QM_GRID_DELETE_ROWS};
    view.SetDesign(&design);
    for (const unsigned message : kMessages) {
        Select({Member("Nets", "GND"), Member("Nets", "N2")});
        ASSERT_EQ(view.GetGrid().GetRowCount(), 1);
        sent.clear();
        // Posted directly and not through an edit, so one setup serves all four message kinds. Row
        // 1 exists now, but the next selection leaves the grid with no rows before the message is
        // delivered.
        view.PostGridMessage(message, 0, std::make_unique<qen::GridRows>(qen::GridRows {1}));
        Select({Member("Nets", "GND"), Member("Rooms", "R1")});
        ASSERT_EQ(view.GetGrid().GetRowCount(), 0);
        testsupport::ScriptedMessageBox boxes;
        view.DispatchPostedMessages();
        EXPECT_TRUE(testsupport::TakeAsserts().empty()) << message;
        EXPECT_TRUE(sent.empty()) << message;
        EXPECT_TRUE(boxes.Boxes().empty()) << message;
        // The stale message must also leave the queue, or it would be delivered again on a later
        // dispatch.
        EXPECT_EQ(view.CountPostedMessages(), 0) << message;
    }
}

TEST_F(ConstraintEditorTest, EachEditedColumnBecomesAChangeListForTheMainFrame)
{
    view.SetDesign(&design);
    Select({Member("Nets", "GND"), Member("Nets", "N2")});
    ASSERT_EQ(view.GetGrid().GetRowCount(), 1);

    // One edited cell queues two messages, and both reach the frame. The blanks around the formula
    // are trimmed before it is sent.
    view.GetGrid().EditCell(1, 3, "  10mil*2 ");
    EXPECT_EQ(view.CountPostedMessages(), 2);
    EXPECT_TRUE(sent.empty());  // posted: handled from the event loop
    view.DispatchPostedMessages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].message, qen::QM_MODIFY_CONSTRAINTS);
    EXPECT_EQ(sent[0].wParam, 1u);
    // The list has one constraint per selected object, GND first and then N2, although the edit
    // was made in a single shared row.
    ASSERT_EQ(sent[0].list.size(), 2u);
    EXPECT_EQ(sent[0].list[0].GetObjectName(), "GND");
    EXPECT_EQ(sent[0].list[0].GetDomainName(), "Nets");
    EXPECT_EQ(sent[0].list[0].GetFormula(), "10mil*2");
    EXPECT_TRUE(sent[0].list[0].IsFormulaChanged());
    EXPECT_EQ(sent[0].list[1].GetObjectName(), "N2");

    // A value typed alone replaces the formula.
    sent.clear();
    // The recording callback does not touch the design, so the formula edit above was never
    // stored: GND still has 10mil+2mil and N2 has no formula. That is why the formula counts as
    // changed for GND alone.
    view.GetGrid().EditCell(1, 1, "7mil");
    view.DispatchPostedMessages();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].wParam, 1u);
    const Constraint& gnd = sent[0].list[0];
    EXPECT_EQ(gnd.GetValueText(), "7mil");
    EXPECT_TRUE(gnd.IsValueChanged());
    EXPECT_EQ(gnd.GetFormula(), "");
    EXPECT_TRUE(gnd.IsFormulaChanged());
    EXPECT_FALSE(sent[0].list[1].IsFormulaChanged());  // N2 had none

    // A comment is stored without evaluation.
    sent.clear();
    view.GetGrid().EditCell(1, 4, " why ");
    view.DispatchPostedMessages();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].wParam, 0u);
    // A comment keeps its outer blanks, unlike the formula above.
    EXPECT_EQ(sent[0].list[0].GetComment(), " why ");
    EXPECT_TRUE(sent[0].list[0].IsCommentChanged());
}

// A change the main frame refuses leaves every cell as the design has it.
TEST_F(ConstraintEditorTest, ARefusedEditShowsTheDesignsTextsAgain)
{
    view.SetDesign(&design);
    Select({Member("Nets", "GND")});
    const Texts shown = GridRow(1);
    // The refusal comes from this answer and not from the texts in the cases, since the callback
    // does not look at them.
    frameAnswer = 0;
    struct Case {
        int column;
        const char* text;
    };
    const Case cases[] = {{1, "abc"}, {3, "Net.GND.Width * 2"}};
    for (const Case& c : cases) {
        view.GetGrid().EditCell(1, c.column, c.text);
        // The typed text stays in the cell until the posted message is handled; the old text
        // returns only after the frame has refused.
        EXPECT_EQ(view.GetGrid().GetValueRowCol(1, c.column), c.text);
        view.DispatchPostedMessages();
        EXPECT_EQ(GridRow(1), shown) << c.text;
    }
    // Shows that the edits were really offered to the frame, and not dropped inside the pane.
    EXPECT_FALSE(sent.empty());
}

TEST_F(ConstraintEditorTest, APastedValueWithItsFormulaKeepsTheFormula)
{
    view.SetDesign(&design);
    Select({Member("Nets", "GND")});
    // Pasted from column 1 on, the three fields land on value, type and formula. X falls on the
    // read-only type column, and no message is expected for it.
    QGuiApplication::clipboard()->setText("7mil\tX\t3mil+4mil\r\n");
    view.GetGrid().SetCurrentCell(1, 1);
    view.GetGrid().Paste();
    view.DispatchPostedMessages();
    // The formula is sent first and the value second. The value message leaves the formula
    // unmarked, whereas a value typed alone clears it, as the edit test shows.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].list[0].GetFormula(), "3mil+4mil");
    EXPECT_EQ(sent[1].wParam, 1u);
    EXPECT_EQ(sent[1].list[0].GetValueText(), "7mil");
    EXPECT_FALSE(sent[1].list[0].IsFormulaChanged());
}

TEST_F(ConstraintEditorTest, ClearingWholeRowsDeletesAfterAYesAndKeepsTheLayersProtectedRules)
{
    view.SetDesign(&design);
    Select({Member("Layers", top.c_str())});
    // The top layer has two rules, pad to pad and clearance. Both rows are selected below, but the
    // delete list is expected to name the clearance alone.
    ASSERT_EQ(view.GetGrid().GetRowCount(), 2);
    {
        // The inner scope ends this scripted box before the next one is made, so the two answers
        // cannot mix.
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(Choice::No);
        view.GetGrid().SelectTable();
        view.GetGrid().Clear(false);
        view.DispatchPostedMessages();
        EXPECT_TRUE(sent.empty());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
    }
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(Choice::Yes);
    view.GetGrid().SelectTable();
    view.GetGrid().Clear(false);
    view.DispatchPostedMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, qen::QM_DELETE_CONSTRAINTS);
    ASSERT_EQ(sent[0].list.size(), 1u);
    EXPECT_EQ(sent[0].list[0].GetAttrName(), NameOf(kClearance));
    // The selection survives the refresh.
    ASSERT_EQ(view.GetMembers().size(), 1u);
    EXPECT_EQ(view.GetMembers()[0]->objectName, top);
}

TEST_F(ConstraintEditorTest, TheContextMenuFollowsTheDomainsOfTheSelection)
{
    view.SetDesign(&design);
    struct Case {
        std::vector<PrecedenceMember> members;
        const char* host;
        int menu;
    };
    // A selection within one domain has its own menu on the PCB host, and a class selected
    // together with its layer rule gives 315 where the class alone gives 349. Nets with classes
    // give 351, while nets with rooms give 321. On the SCH host N2 alone gives 321 too, where the
    // PCB host gives 348.
    const Case cases[] = {
        {{}, "PCB", 0},
        {{Member("Design", "Design")}, "PCB", 313},
        {{Member("Layers", top.c_str())}, "PCB", 314},
        {{Member("Net Classes", "POWER")}, "PCB", 349},
        {{Member("Net Classes", "POWER"), Member("Net Classes", "POWER", top.c_str())}, "PCB", 315},
        {{Member("Nets", "N2")}, "PCB", 348},
        {{Member("Nets", "GND", top.c_str())}, "PCB", 317},
        {{Member("Class to Class", "POWER SIGNAL")}, "PCB", 350},
        {{Member("Rooms", "R1")}, "PCB", 318},
        {{Member("Components", "U1")}, "PCB", 316},
        {{Member("Nets", "N2"), Member("Net Classes", "POWER")}, "PCB", 351},
        {{Member("Nets", "N2"), Member("Rooms", "R1")}, "PCB", 321},
        {{Member("Nets", "N2"), Member("Rooms", "R1")}, "SCH", 321},
        {{Member("Nets", "N2")}, "SCH", 321},
    };
    for (const Case& c : cases) {
        view.SetHostKind(c.host);
        Select(c.members);
        // The failure text tests for an empty list first, because the first case has no member to
        // name.
        EXPECT_EQ(paneCommands.GetCommands().GetContextMenuId(), c.menu)
            << c.members.size() << " members, first " << (c.members.empty() ? "" : c.members[0].objectName);
    }
}

TEST_F(ConstraintEditorTest, TheFramesChangesRefillTheGridAndNewClassesJoinTheTree)
{
    view.SetDesign(&design);
    Select({Member("Nets", "N2")});
    Net* net = design.GetNetMgr()->FindByName("N2");
    // Changes the design directly, as the frame would have done before sending its message.
    net->GetAttrMgr()->FindByName(NameOf(kNetClearance).c_str())->SetValue("14mil");
    ConstraintList changes;
    Constraint c;
    // The constraint names the attribute but carries no value, so the 14mil expected in the grid
    // has to come from the design.
    c.Attribute().SetName(kNetClearance, NameOf(kNetClearance));
    changes.Add(c);
    view.OnFrameMessage(qen::QM_MODIFY_CONSTRAINTS, 0, reinterpret_cast<win::LPARAM>(&changes));
    EXPECT_EQ(GridRow(1)[1], "14mil");

    AddClass("ANALOG");
    // For this message lParam points to an array of C strings, and for the one above to a
    // ConstraintList. The cast hides the type, so message and argument must be kept in step by
    // hand.
    const char* arguments[] = {"ANALOG", nullptr};
    view.OnFrameMessage(qen::QM_CREATE_NET_CLASS, 0, reinterpret_cast<win::LPARAM>(arguments));
    // ANALOG has no rules, so it goes to the sub-list, ahead of SIGNAL by name.
    EXPECT_EQ(Children({"Net Classes", kSubList}), (Texts{"ANALOG", "SIGNAL"}));
    // The selection and the grid stay.
    ASSERT_EQ(view.GetMembers().size(), 1u);
    EXPECT_EQ(GridRow(1)[1], "14mil");
}

TEST_F(ConstraintEditorTest, QueuedGridMessagesGoWithThePaneAndEditsWithoutADesignSendNothing)
{
    {
        // This pane is destroyed with two messages still queued. Their row lists were moved into
        // the calls, so the test has nothing to release.
        ConstraintPrecedenceView other;
        other.PostGridMessage(qen::QM_GRID_VALUES_EDITED, 0, std::make_unique<qen::GridRows>(qen::GridRows{1, 2}));
        other.PostGridMessage(qen::QM_GRID_DELETE_ROWS, 0, std::make_unique<qen::GridRows>(qen::GridRows{1}));
        EXPECT_EQ(other.CountPostedMessages(), 2);
    }
    // The fixture's pane has had no SetDesign here, so the posted row refers to no constraint.
    view.PostGridMessage(qen::QM_GRID_FORMULAS_EDITED, 0, std::make_unique<qen::GridRows>(qen::GridRows{1}));
    view.DispatchPostedMessages();
    EXPECT_TRUE(sent.empty());
}

}  // namespace

namespace {

TEST_F(ConstraintEditorTest, TheTreeTakesTheLeftQuarterBesideTheGridWithItsHeaders)
{
    // A quarter of 403 is 100.75, cut to 100 for the tree; the grid starts at 100 and takes the
    // remaining 303. Both have the full height of 200.
    framework::ResizePaneWindow(view.GetWindow(), 403, 200);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    framework::GetChildGeometry(view.GetTree().GetTreeCtrl().GetWindow(), x, y, width, height);
    EXPECT_EQ(std::vector<int>({x, y, width, height}), std::vector<int>({0, 0, 100, 200}));
    framework::GetChildGeometry(view.GetGrid().GetWindow(), x, y, width, height);
    EXPECT_EQ(std::vector<int>({x, y, width, height}), std::vector<int>({100, 0, 303, 200}));

    AGridWnd& grid = view.GetGrid();
    // No design is set in this test, so the headers, widths and limits must already be in place
    // once the pane is created.
    EXPECT_EQ(GridRow(0), (Texts{"Attribute", "Value", "Type", "Formula", "Comment"}));
    EXPECT_EQ(grid.GetColWidth(1), 2 * grid.GetColWidth(2));
    EXPECT_EQ(grid.GetColWidth(3), grid.GetColWidth(1));
    EXPECT_TRUE(grid.IsCellReadOnly(1, 2));
    EXPECT_EQ(grid.GetColumnStyle(3).maxLength, 511);
    EXPECT_EQ(grid.GetColumnStyle(4).maxLength, 255);
}

}  // namespace

namespace {

// The windows themselves: a selection made in the tree's window fills the grid, and a
// text committed through the grid window's editor is reported like any edit.
TEST_F(ConstraintEditorTest, TheWindowsSelectionAndEditorReachThePane)
{
    view.SetDesign(&design);
    QenTreeCtrl& tree = view.GetTree().GetTreeCtrl();
    auto* treeWindow = qobject_cast<QTreeWidget*>(tree.GetWindow());
    ASSERT_NE(treeWindow, nullptr);
    // Goes through the Qt widget and makes no call to OnTreeSelChanged, so the members appear only
    // if the tree's own notice reaches the pane.
    treeWindow->setCurrentItem(tree.FindItemByPath({"Nets", "N2"}));
    ASSERT_EQ(view.GetMembers().size(), 1u);
    EXPECT_EQ(view.GetMembers()[0]->objectName, "N2");
    ASSERT_EQ(view.GetGrid().GetRowCount(), 1);

    auto* table = qobject_cast<QTableWidget*>(view.GetGrid().GetWindow());
    ASSERT_NE(table, nullptr);
    // The Qt model counts cells from 0 without the grid's header row and attribute column, so
    // model cell 0, 2 is grid cell 1, 3, the formula.
    const QModelIndex formula = table->model()->index(0, 2);
    QStyleOptionViewItem option;
    // Asks the delegate for the editor just as the table does when a cell is opened, so the length
    // limit and the commit are tested without simulated keys.
    std::unique_ptr<QWidget> editor(table->itemDelegate()->createEditor(table->viewport(), option, formula));
    auto* line = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->maxLength(), 511);
    line->setText("N10.Width");
    // Commits the text through the delegate; as with EditCell, the frame hears of it after the
    // dispatch below.
    table->itemDelegate()->setModelData(editor.get(), table->model(), formula);
    view.DispatchPostedMessages();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].list[0].GetFormula(), "N10.Width");
    // The frame answers 1 here, so the typed formula stays in the cell.
    EXPECT_EQ(view.GetGrid().GetValueRowCol(1, 3), "N10.Width");
}

}  // namespace
