/*
 * Checks the pane's commands without a window: which menu a selection gets, which ids are enabled,
 * what is sent to the frame and which parts of the tree and grid are refilled.
 * ConstraintPrecedenceCommands sits between two fakes. FakePane holds selection, members and
 * attribute names and logs refills as text; RecordingSite answers the dialogs and turns payloads
 * into strings. The two are linked: a deletion that reaches the site also removes the names from
 * the pane, so later questions see its effect. Comparing the log as a list makes the order of
 * refills part of what is tested.
 */
#include "QEN/app/ConstraintPrecedenceCommands.h"

#include "QEN/constraints/ConstraintList.h"
#include "QEN/constraints/ConstraintText.h"
#include "cmn/model/objects/AttrReg.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace constrainttext;
using platform::MessageBoxChoice;

const std::map<std::int32_t, std::string> kDomains = {
    {kDesign, "Design"}, {kLayers, "Layers"}, {kRooms, "Rooms"}, {kComponents, "Components"},
    {kNetClasses, "Net Classes"}, {kNets, "Nets"}, {kClassToClass, "Class to Class"}};

PrecedenceMember Member(std::int32_t domain, const std::string& object, const std::string& layer = {})
{
    PrecedenceMember m;
    m.domainName = kDomains.at(domain);
    m.objectName = object;
    m.secondObjectName = layer;
    return m;
}

// Index into FakePane::attrs. The second slash stays when there is no layer: GND gives "Nets/GND/"
// and its Top entry "Nets/GND/Top", so the two have separate attribute lists.
std::string Key(const PrecedenceMember& m)
{
    return m.domainName + "/" + m.objectName + "/" + m.secondObjectName;
}

// The pane as the commands see it: members with attribute names, a log of the pane's
// refills, a grid of names.
class FakePane : public PrecedencePane {
public:
    bool HasDesign() override { return hasDesign; }
    bool IsPcbHost() override { return pcb; }
    bool IsCurrentToolBusy() override { return busy; }
    const std::string& DomainText(std::int32_t id) override { return kDomains.at(id); }
    std::vector<std::string> SignalAndPlaneLayerNames() override { return {"Top", "Bottom"}; }
    std::vector<PrecedenceMember> GetMembers() override { return members; }
    void SetMembers(const std::vector<PrecedenceMember>& m) override { members = m; }
    // selection is what the tree shows as marked, members what the commands work on. A test that
    // sets members alone skips this step, and one that sets selection alone shows that the command
    // collects by itself.
    void CollectSelection() override { members = selection; }
    // The suffix records whether SetRefreshing was on at the time, so the log proves that the flag
    // covers the selecting and is off again for the grid.
    void SelectMembers() override { log.push_back(std::string("select") + (refreshing ? " refreshing" : "")); }
    void SetRefreshing(bool on) override { refreshing = on; }
    void FillTrees() override { log.push_back("fill trees"); }
    void FillNetClassDomain() override { log.push_back("fill net classes"); }
    void FillClassToClassDomain() override { log.push_back("fill class to class"); }
    void FillRoomDomain() override { log.push_back("fill rooms"); }
    void FillGrid() override { log.push_back(std::string("fill grid") + (refreshing ? " refreshing" : "")); }
    void CollectConstraints(const PrecedenceMember& m, ConstraintList& list) override
    {
        // operator[] adds an empty list for an unknown member, so an object without attributes
        // needs no setup.
        for (const std::string& name : attrs[Key(m)]) {
            Constraint c;
            c.Attribute().SetName(14525, name);
            c.SetDomain(m.domainName);
            c.SetObjectName(m.objectName);
            c.SetSecondObjectName(m.secondObjectName);
            list.Add(c);
        }
    }
    void CollectDeletableConstraints(const PrecedenceMember& m, ConstraintList& out) override
    {
        ConstraintList all;
        CollectConstraints(m, all);
        for (int i = 0; i < all.GetCount(); ++i)
            if (all.GetAt(i)->GetAttrName() != "Protected")
                out.Add(*all.GetAt(i));
    }
    bool HasConstraints(const PrecedenceMember& m) override { return !attrs[Key(m)].empty(); }
    bool IsHiddenAttrName(const std::string& name) override { return name == "Partition"; }
    void DeleteAllTreeItems() override { log.push_back("delete all items"); }
    bool HasTreeItemAtPath(const std::vector<std::string>& path) override
    {
        // Matches paths of four parts by the second and the fourth: with existingLayerItem
        // "VCC/Top", a path with VCC at index 1 and Top at index 3 counts as present.
        return path.size() == 4 && path[1] + "/" + path[3] == existingLayerItem;
    }
    void AddLayerLabel(const std::string& d, const std::string& o, const std::string& label) override
    {
        log.push_back("label " + d + "/" + o + "/" + label);
    }
    bool AppendAtPath(const std::vector<std::string>& path, const std::vector<std::string>& names) override
    {
        log.push_back("append " + path.back() + ":" + names.front());
        return true;
    }
    void FocusTree() override { log.push_back("focus tree"); }
    int GetGridRowCount() override { return static_cast<int>(gridNames.size()); }
    std::string GetGridCellText(int row, int column) override
    {
        // Grid rows count from 1 and gridNames from 0, hence the subtraction. Column 0 has the
        // names, other columns read empty, and in column 0 a row out of range throws.
        return column == 0 ? gridNames.at(static_cast<std::size_t>(row - 1)) : std::string();
    }
    void SetGridCurrentCell(int row, int column) override
    {
        log.push_back("current " + std::to_string(row) + "," + std::to_string(column));
    }
    void FocusGrid() override { log.push_back("focus grid"); }
    std::vector<std::uint32_t> GetSelectedWholeRows() override { return wholeRows; }
    void PostDeleteRows(std::unique_ptr<std::vector<std::uint32_t>> rows) override { posted.push_back(*rows); }

    bool hasDesign = true;
    bool pcb = true;
    bool busy = false;
    bool refreshing = false;
    std::vector<PrecedenceMember> members;
    std::vector<PrecedenceMember> selection;
    std::map<std::string, std::vector<std::string>> attrs;
    std::vector<std::string> gridNames;
    std::vector<std::uint32_t> wholeRows;
    std::vector<std::vector<std::uint32_t>> posted;
    std::string existingLayerItem;
    std::vector<std::string> log;
};

// The main frame's side: every message with a copy of its payload.
class RecordingSite : public ConstraintPrecedenceCommands::Site {
public:
    struct Sent {
        unsigned message;
        win::WPARAM wParam;
        std::vector<std::string> names;  // object names, or the constraints as "object/attribute"
    };

    // Reads lParam by message: a ConstraintList for adding and deleting, one CString for the jump,
    // a NameList for the rest. A new message with another payload needs its own branch, or the
    // last cast would misread it.
    win::LRESULT SendToFrame(unsigned message, win::WPARAM wParam, win::LPARAM lParam) override
    {
        Sent sent{message, wParam, {}};
        if (message == qen::QM_ADD_CONSTRAINTS || message == qen::QM_DELETE_CONSTRAINTS) {
            const auto* list = reinterpret_cast<const ConstraintList*>(lParam);
            for (int i = 0; i < list->GetCount(); ++i) {
                const Constraint* c = list->GetAt(i);
                std::string text = c->GetObjectName() + "/" + c->GetAttrName();
                // Appends the layer after @ and, when the unit is marked as changed, the value
                // type after a colon: "GND/Width@Top" or "VCC/Width:61".
                if (!c->GetSecondObjectName().empty())
                    text += "@" + c->GetSecondObjectName();
                if (c->IsUnitChanged())
                    text += ":" + std::to_string(c->GetValueType());
                sent.names.push_back(text);
                // The frame applies a deletion before the send returns.
                if (message == qen::QM_DELETE_CONSTRAINTS && pane) {
                    // The key is put together as Key does it. Without this erase HasConstraints
                    // would still be true after a deletion, and the commands could not see that an
                    // object lost its last constraint.
                    auto& names = pane->attrs[c->GetDomainName() + "/" + c->GetObjectName() + "/" +
                                             c->GetSecondObjectName()];
                    names.erase(std::remove(names.begin(), names.end(), c->GetAttrName()), names.end());
                }
            }
        } else if (message == qen::QM_JUMP_TO_COMPONENT) {
            sent.names.push_back(reinterpret_cast<const CString*>(lParam)->GetString());
        } else {
            for (const CString& name : *reinterpret_cast<const qen::NameList*>(lParam))
                sent.names.push_back(name.GetString());
        }
        sends.push_back(sent);
        return 1;
    }
    std::optional<NewConstraint> RunAddConstraintDialog() override
    {
        // Counted before answering, so cancelled dialogs count too. An unset addAnswer is a
        // cancel.
        ++addDialogs;
        return addAnswer;
    }
    std::optional<std::string> RunLayerChoice(const std::vector<std::string>& layers) override
    {
        offeredLayers = layers;
        return layerAnswer;
    }
    void TrackContextMenu(int menuId) override { menus.push_back(menuId); }

    FakePane* pane = nullptr;
    std::vector<Sent> sends;
    std::optional<NewConstraint> addAnswer;
    std::optional<std::string> layerAnswer;
    std::vector<std::string> offeredLayers;
    std::vector<int> menus;
    int addDialogs = 0;
};

class PrecedenceCommandsTest : public ::testing::Test {
protected:
    PrecedenceCommandsTest()
    {
        AttrReg::Initialize();
        site.pane = &pane;
    }
    ~PrecedenceCommandsTest() override { AttrReg::Shutdown(); }

    // Sets the marked items and the collected members alike, so a command finds the same list
    // whether or not it collects first.
    void Select(std::vector<PrecedenceMember> members)
    {
        pane.selection = members;
        pane.members = std::move(members);
    }

    FakePane pane;
    RecordingSite site;
    ConstraintPrecedenceCommands commands{pane, site};
};

TEST_F(PrecedenceCommandsTest, MenuFollowsTheDomainsOfTheSelection)
{
    struct Case {
        std::vector<PrecedenceMember> selection;
        bool pcb;
        int menu;
    };
    // Mixing plain and layer members changes the menu: two net classes give 349, POWER together
    // with its Top entry gives 315. Nets with net classes have 351, while nets with a room fall to
    // 321, as does a lone net when the host is not PCB. An empty selection gives 0.
    const std::vector<Case> cases = {
        {{}, true, 0},
        {{Member(kDesign, "Design")}, true, 313},
        {{Member(kLayers, "Top")}, true, 314},
        {{Member(kNetClasses, "POWER"), Member(kNetClasses, "SIGNAL")}, true, 349},
        {{Member(kNetClasses, "POWER"), Member(kNetClasses, "POWER", "Top")}, true, 315},
        {{Member(kComponents, "U1")}, true, 316},
        {{Member(kNets, "GND")}, true, 348},
        {{Member(kNets, "GND", "Top")}, true, 317},
        {{Member(kRooms, "R1")}, true, 318},
        {{Member(kClassToClass, "A B")}, true, 350},
        {{Member(kClassToClass, "A B", "Top")}, true, 319},
        {{Member(kNets, "GND"), Member(kNetClasses, "POWER")}, true, 351},
        {{Member(kNets, "GND"), Member(kRooms, "R1")}, true, 321},
        {{Member(kNets, "GND"), Member(kRooms, "R1")}, false, 321},
        {{Member(kNets, "GND")}, false, 321},
    };
    for (const Case& c : cases) {
        // members stays unset, so the right menu is possible only if GetContextMenuId collects the
        // selection itself.
        pane.selection = c.selection;
        pane.pcb = c.pcb;
        EXPECT_EQ(commands.GetContextMenuId(), c.menu) << (c.selection.empty() ? "" : Key(c.selection[0]));
    }
}

TEST_F(PrecedenceCommandsTest, ContextMenusOpenOnlyWithAnIdleDesign)
{
    pane.selection = {Member(kNets, "GND")};
    // Six requests give two menus: 348 from the tree for a plain net and 320 from the grid. The
    // busy tool stops both kinds, a missing design stops the grid's, and an empty selection, whose
    // menu id is 0, stops the tree's.
    commands.OnContextMenu(ConstraintPrecedenceCommands::kTreeId);
    commands.OnContextMenu(ConstraintPrecedenceCommands::kGridId);
    pane.busy = true;
    commands.OnContextMenu(ConstraintPrecedenceCommands::kTreeId);
    commands.OnContextMenu(ConstraintPrecedenceCommands::kGridId);
    pane.busy = false;
    pane.hasDesign = false;
    commands.OnContextMenu(ConstraintPrecedenceCommands::kGridId);
    pane.hasDesign = true;
    pane.selection.clear();
    commands.OnContextMenu(ConstraintPrecedenceCommands::kTreeId);
    EXPECT_EQ(site.menus, (std::vector<int>{348, 320}));
}

TEST_F(PrecedenceCommandsTest, EnablingRules)
{
    pane.attrs["Nets/GND/"] = {"Width"};
    struct Case {
        int id;
        // The four flags follow the order of selections below: nothing, VCC without constraints,
        // GND with Width, both.
        bool none, oneUnconstrained, oneConstrained, two;
    };
    // 32900 needs a constraint in the selection: false for VCC, true for GND and for both. 32920
    // wants exactly one member, while 32905 and 32912 are enabled even for none. 32958 is off here
    // because no whole grid row is selected.
    const std::vector<Case> cases = {
        {32899, false, true, true, true},   {32900, false, false, true, true},  {33138, false, true, true, true},
        {32905, true, true, true, true},    {32912, true, true, true, true},    {32920, false, true, true, false},
        {32927, false, false, false, false}, {32941, false, false, false, false}, {32952, false, false, false, false},
        {32958, false, false, false, false},
    };
    const std::vector<std::vector<PrecedenceMember>> selections = {
        {}, {Member(kNets, "VCC")}, {Member(kNets, "GND")}, {Member(kNets, "VCC"), Member(kNets, "GND")}};
    for (const Case& c : cases) {
        const bool expected[] = {c.none, c.oneUnconstrained, c.oneConstrained, c.two};
        for (std::size_t i = 0; i < selections.size(); ++i) {
            pane.members = selections[i];
            EXPECT_EQ(commands.IsCommandEnabled(c.id), expected[i]) << c.id << " selection " << i;
        }
    }
    pane.members = {Member(kNets, "GND")};
    pane.wholeRows = {2};
    EXPECT_TRUE(commands.IsCommandEnabled(32958));
    EXPECT_FALSE(ConstraintPrecedenceCommands::IsPaneCommand(32898));
    EXPECT_FALSE(ConstraintPrecedenceCommands::IsPaneCommand(33140));
}

TEST_F(PrecedenceCommandsTest, NameCommandsSendTheMembersNamesWithTheirMode)
{
    Select({Member(kNets, "GND"), Member(kNets, "VCC")});
    struct Case {
        int id;
        unsigned message;
        win::WPARAM wParam;
    };
    // Several ids share a message and differ in wParam: 32907 and 32912 both send
    // QM_SELECT_NET_CLASS_COMPONENTS, with 0 and 5. The selected members are nets throughout, so
    // the names are sent whatever domain the command is about.
    const std::vector<Case> cases = {
        {32905, qen::QM_HIGHLIGHT_NET_CLASSES, 0},       {32906, qen::QM_UNHIGHLIGHT_NET_CLASSES, 0},
        {32907, qen::QM_SELECT_NET_CLASS_COMPONENTS, 0}, {32912, qen::QM_SELECT_NET_CLASS_COMPONENTS, 5},
        {32915, qen::QM_SELECT_COMPONENTS, 0},           {32919, qen::QM_UNHIGHLIGHT_COMPONENT_NETS, 0},
        {32923, qen::QM_SELECT_AND_ARRANGE_COMPONENTS, 2}, {32932, qen::QM_HIGHLIGHT_NETS, 0},
        {32936, qen::QM_ARRANGE_NET_COMPONENTS, 2},      {32940, qen::QM_SELECT_NET_COMPONENTS, 5},
        {32944, qen::QM_HIGHLIGHT_ROOMS, 0},             {32951, qen::QM_ARRANGE_ROOM_COMPONENTS, 5},
        {32955, qen::QM_HIGHLIGHT_CLASS_TO_CLASS, 0},    {32956, qen::QM_UNHIGHLIGHT_CLASS_TO_CLASS, 0},
    };
    for (const Case& c : cases) {
        site.sends.clear();
        EXPECT_EQ(commands.OnCommand(c.id), 1);
        ASSERT_EQ(site.sends.size(), 1u) << c.id;
        EXPECT_EQ(site.sends[0].message, c.message) << c.id;
        EXPECT_EQ(site.sends[0].wParam, c.wParam) << c.id;
        EXPECT_EQ(site.sends[0].names, (std::vector<std::string>{"GND", "VCC"})) << c.id;
    }
}

TEST_F(PrecedenceCommandsTest, JumpNeedsExactlyOneMember)
{
    Select({Member(kComponents, "U1"), Member(kComponents, "U2")});
    commands.OnCommand(32920);
    EXPECT_TRUE(site.sends.empty());
    Select({Member(kComponents, "U2")});
    commands.OnCommand(32920);
    ASSERT_EQ(site.sends.size(), 1u);
    EXPECT_EQ(site.sends[0].message, qen::QM_JUMP_TO_COMPONENT);
    EXPECT_EQ(site.sends[0].names, std::vector<std::string>{"U2"});
}

TEST_F(PrecedenceCommandsTest, AddingToAnUnconstrainedNetMovesItAndRebuildsTheTree)
{
    pane.attrs["Nets/GND/"] = {"Width"};
    Select({Member(kNets, "GND"), Member(kNets, "VCC")});
    // Width is the second name, so the new constraint is found in grid row 2, and cell (2, 3) ends
    // up as the current one.
    pane.gridNames = {"Clearance", "Width"};
    site.addAnswer = RecordingSite::NewConstraint{"Width", 61};
    EXPECT_EQ(commands.OnCommand(32930), 1);
    ASSERT_EQ(site.sends.size(), 1u);
    EXPECT_EQ(site.sends[0].message, qen::QM_ADD_CONSTRAINTS);
    // GND has the constraint already; VCC gets it with the chosen type.
    EXPECT_EQ(site.sends[0].names, std::vector<std::string>{"VCC/Width:61"});
    // The tree is emptied before it is filled, the selection is restored while refreshing is on,
    // and the grid is filled before its rows are searched for the new name.
    EXPECT_EQ(pane.log, (std::vector<std::string>{"focus tree", "delete all items", "fill trees", "select refreshing",
                                                   "fill grid", "current 2,0", "focus grid", "current 2,3"}));
}

TEST_F(PrecedenceCommandsTest, AddingToANetClassRefillsOnlyItsDomain)
{
    pane.attrs["Net Classes/POWER/"] = {"Width"};
    // POWER has a constraint already, SIGNAL and R1 have none. The two classes cause one refill of
    // their domain, the room one of its own, and the tree as a whole is kept.
    Select({Member(kNetClasses, "POWER"), Member(kNetClasses, "SIGNAL"), Member(kRooms, "R1")});
    site.addAnswer = RecordingSite::NewConstraint{"Gap", 53};
    commands.AddConstraint();
    ASSERT_EQ(site.sends.size(), 1u);
    // No colon suffix appears here: with type 53 the constraint's unit is not marked as changed,
    // unlike type 61 in the test above.
    EXPECT_EQ(site.sends[0].names, (std::vector<std::string>{"POWER/Gap", "SIGNAL/Gap", "R1/Gap"}));
    EXPECT_EQ(pane.log, (std::vector<std::string>{"focus tree", "fill net classes", "fill rooms",
                                                   "select refreshing", "fill grid"}));
}

TEST_F(PrecedenceCommandsTest, NothingIsAddedWithoutANameOrForAHiddenOne)
{
    Select({Member(kNets, "GND")});
    EXPECT_FALSE(commands.AddConstraint());  // cancelled
    site.addAnswer = RecordingSite::NewConstraint{"", 53};
    EXPECT_TRUE(commands.AddConstraint());
    site.addAnswer = RecordingSite::NewConstraint{"Partition", 53};
    EXPECT_TRUE(commands.AddConstraint());
    EXPECT_EQ(site.addDialogs, 3);
    EXPECT_TRUE(site.sends.empty());
    // A cancel returns false and does not touch the pane. The empty and the hidden name return
    // true and put the focus on the tree, then stop before the send; hence three dialogs but two
    // log entries.
    EXPECT_EQ(pane.log, (std::vector<std::string>{"focus tree", "focus tree"}));
}

TEST_F(PrecedenceCommandsTest, DeletingAsksFirstAndKeepsWhatThePaneProtects)
{
    pane.attrs["Layers/Top/"] = {"Protected", "Width"};
    pane.attrs["Nets/GND/"] = {"Width"};
    Select({Member(kLayers, "Top"), Member(kNets, "GND")});
    {
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(MessageBoxChoice::No);
        commands.OnCommand(32943);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].request.buttons, platform::MessageBoxButtons::YesNo);
        EXPECT_EQ(boxes.Boxes()[0].request.icon, platform::MessageBoxIcon::Warning);
    }
    EXPECT_TRUE(site.sends.empty());
    EXPECT_TRUE(pane.log.empty());

    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Yes);
    commands.OnCommand(32943);
    ASSERT_EQ(site.sends.size(), 1u);
    EXPECT_EQ(site.sends[0].message, qen::QM_DELETE_CONSTRAINTS);
    EXPECT_EQ(site.sends[0].names, (std::vector<std::string>{"Top/Width", "GND/Width"}));
    // GND lost its last constraint and moves to the sub-list: nets rebuild the tree.
    EXPECT_EQ(pane.log, (std::vector<std::string>{"delete all items", "fill trees", "select refreshing", "fill grid"}));
    EXPECT_EQ(pane.attrs["Layers/Top/"], std::vector<std::string>{"Protected"});
}

TEST_F(PrecedenceCommandsTest, DeleteSendsTheDeletableConstraintsOfEveryMember)
{
    pane.attrs["Layers/Top/"] = {"Protected", "Width"};
    // Top still has Protected after the deletion and R1 has nothing left, so the room domain is
    // refilled and the tree is not rebuilt.
    pane.attrs["Rooms/R1/"] = {"Height"};
    Select({Member(kLayers, "Top"), Member(kRooms, "R1")});
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Yes);
    commands.DeleteConstraints();
    ASSERT_EQ(site.sends.size(), 1u);
    EXPECT_EQ(site.sends[0].names, (std::vector<std::string>{"Top/Width", "R1/Height"}));
    // The frame took the room's last constraint: the room moves to the sub-list.
    EXPECT_EQ(pane.log, (std::vector<std::string>{"fill rooms", "select refreshing", "fill grid"}));
}

TEST_F(PrecedenceCommandsTest, ALayerMemberEndsTheWalkAndRebuildsTheTree)
{
    pane.attrs["Net Classes/A/Top"] = {"Width"};
    // The attribute sits under the key with the layer, so it belongs to A on Top. Deleting it
    // rebuilds the whole tree, and the log has no separate refill for R1's domain.
    Select({Member(kNetClasses, "A", "Top"), Member(kRooms, "R1")});
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Yes);
    commands.DeleteConstraints();
    EXPECT_EQ(pane.log, (std::vector<std::string>{"delete all items", "fill trees", "select refreshing", "fill grid"}));
}

TEST_F(PrecedenceCommandsTest, LayerRuleThenConstraint)
{
    Select({Member(kNets, "GND"), Member(kNets, "VCC")});
    // VCC already has an item for Top, so the layer step passes it over and the constraint is then
    // added for GND alone.
    pane.existingLayerItem = "VCC/Top";
    site.layerAnswer = "Top";
    site.addAnswer = RecordingSite::NewConstraint{"Width", 53};
    commands.OnCommand(33137);
    EXPECT_EQ(site.offeredLayers, (std::vector<std::string>{"Top", "Bottom"}));
    // Only GND gets a new layer node; the members become the new layer members.
    ASSERT_EQ(pane.members.size(), 1u);
    EXPECT_EQ(Key(pane.members[0]), "Nets/GND/Top");
    ASSERT_EQ(site.sends.size(), 1u);
    EXPECT_EQ(site.sends[0].names, std::vector<std::string>{"GND/Width@Top"});
    // The label and the node go into the tree before the new layer member can be selected there.
    // Entries after these three are not compared.
    EXPECT_EQ(pane.log[0], "label Nets/GND/Layers");
    EXPECT_EQ(pane.log[1], "append Layers:Top");
    EXPECT_EQ(pane.log[2], "select refreshing");
}

TEST_F(PrecedenceCommandsTest, CancellingTheConstraintAfterALayerRuleRebuildsTheTree)
{
    Select({Member(kNets, "GND")});
    // addAnswer stays unset, so the constraint dialog is cancelled after the layer has been
    // chosen. By then the tree shows a layer node with no constraint behind it, and a rebuild from
    // scratch follows.
    site.layerAnswer = "Bottom";
    commands.OnCommand(33137);
    EXPECT_EQ(pane.log, (std::vector<std::string>{"label Nets/GND/Layers", "append Layers:Bottom", "select refreshing",
                                                   "delete all items", "fill trees"}));
    EXPECT_TRUE(site.sends.empty());

    // A cancelled layer choice does nothing more.
    pane.log.clear();
    site.layerAnswer.reset();
    commands.OnCommand(33137);
    EXPECT_TRUE(pane.log.empty());
    // The count is still 1 from the first round, so the second never reached the constraint
    // dialog.
    EXPECT_EQ(site.addDialogs, 1);
}

TEST_F(PrecedenceCommandsTest, DeleteRowsPostsTheSelectedWholeRows)
{
    Select({Member(kNets, "GND")});
    commands.OnCommand(32958);
    EXPECT_TRUE(pane.posted.empty());
    pane.wholeRows = {1, 3};
    // Rows 1 and 3 go out in one posted list, not in one post per row.
    commands.OnCommand(32958);
    ASSERT_EQ(pane.posted.size(), 1u);
    EXPECT_EQ(pane.posted[0], (std::vector<std::uint32_t>{1, 3}));
}

}  // namespace
