/*
 * Drives the room page and the default page through scripted input and checks their lists, the
 * changes that observers hear and the design's modified count. A test adds rooms, calls Heard()
 * once to clear what the setup caused, runs a page, and compares the next Heard() with the
 * expected notifications. Attribute sheets and dialogs opened by a page are answered by functions
 * that the test queues in attrDialogs beforehand.
 */
#include "cmn/rules/RoomRulesPages.h"

#include "cmn/model/objects/Room.h"
#include "cmn/rules/tests/RulesPagesFixture.h"
#include "testsupport/AssertCapture.h"

#include <memory>

namespace {

using namespace rulestest;

constexpr int kRooms = RoomRulesPage::kRoomList;
constexpr int kAttrs = RoomRulesPage::kAttrList;

// The least that makes Room concrete. Clone and EditProperties give null, so it suits only tests
// that neither copy a room nor open its properties.
class TestRoom : public Room {
public:
    explicit TestRoom(const char* name) : Room(Record(name)) {}
    DrawObj* Clone() override { return nullptr; }
    DrawObj* EditProperties(bool, SelectTool*, int) override { return nullptr; }

private:
    // Static because it runs while the arguments of the base constructor are built, before the
    // object exists.
    static RectRecord Record(const char* name)
    {
        RectRecord record;
        record.x2 = 1000;
        record.y2 = 1000;
        record.name = name;
        record.side = 0;
        return record;
    }
};

VaskoPropertyPage* MakeRoomPage(ADialog* host)
{
    return new RoomRulesPage(host);
}
VaskoPropertyPage* MakeDefaultPage(ADialog* host)
{
    return new DefaultRulesPage(host);
}

// Lists attributes in the order in which they are stored. ListLines, in contrast, reads what the
// dialog shows.
Lines Contents(const AttrMgr& list)
{
    Lines lines;
    for (const Attr* attr : list.Items()) {
        AString name;
        attr->GetNameString(&name);
        lines.push_back(std::string(name.GetString()) + "=" + ValueOf(attr));
    }
    return lines;
}

class RoomRulesPagesTest : public RulesPagesTest {
protected:
    // Creates a room that the fixture owns and registers it with its attributes already in place.
    // The returned pointer stays good when more rooms are added, because the vector moves only the
    // unique_ptrs and not the rooms.
    TestRoom* AddRoom(const char* name, std::vector<std::pair<const char*, const char*>> attrs = {})
    {
        owned.push_back(std::make_unique<TestRoom>(name));
        TestRoom* room = owned.back().get();
        for (const auto& [attrName, value] : attrs)
            room->GetAttributes()->Add(ecotest::MakeAttr(attrName, value).release());
        EXPECT_TRUE(rooms.AddRoom(room));
        return room;
    }
    // Takes the rooms out of the manager while they still exist. They are freed with the fixture
    // later, and the manager would otherwise be left with pointers to freed rooms.
    void TearDown() override
    {
        for (auto& room : owned)
            rooms.RemoveRoom(room.get());
        RulesPagesTest::TearDown();
    }
    std::vector<std::unique_ptr<TestRoom>> owned;
};

TEST_F(RoomRulesPagesTest, ADesignWithoutRoomsDisablesTheRoomControls)
{
    RunPage(RoomRulesPage::kTemplate, MakeRoomPage, [&](DialogInput& input, VaskoPropertyPage&) {
        EXPECT_EQ(input.Dialog().ListGetCount(kRooms), 0);
        for (int id : {kAttrs, RoomRulesPage::kSide1, RoomRulesPage::kSide2, RoomRulesPage::kSide3,
                       RoomRulesPage::kEditAttrsButton})
            EXPECT_FALSE(input.Dialog().IsItemEnabled(id)) << id;
        input.PressEscape();
    });
}

TEST_F(RoomRulesPagesTest, TheFirstRoomIsShownAndItsSideIsSetFromTheButtons)
{
    // R2 is added first and still comes second in the list, so rows do not follow the order of
    // adding.
    AddRoom("R2", {{"B", "2"}});
    TestRoom* r1 = AddRoom("R1", {{"A", "1"}});
    // Gives R1 a side that R2 lacks, so that changing rooms has a visible effect on the buttons.
    r1->SetPlacementSide(3);
    Heard();
    const int modifiedBefore = design.modifiedCount;
    RunPage(RoomRulesPage::kTemplate, MakeRoomPage, [&](DialogInput& input, VaskoPropertyPage&) {
        EXPECT_EQ(ListLines(input.Dialog(), kRooms), (Lines{"R1", "R2"}));
        EXPECT_EQ(ListLines(input.Dialog(), kAttrs), (Lines{"A=1"}));
        EXPECT_EQ(input.Dialog().IsButtonChecked(RoomRulesPage::kSide3), 1);
        // Choosing R2 has to reload both the attributes and the side. Its side is 0, so button 3
        // must no longer be checked.
        input.Choose(kRooms, 1);
        EXPECT_EQ(ListLines(input.Dialog(), kAttrs), (Lines{"B=2"}));
        EXPECT_EQ(input.Dialog().IsButtonChecked(RoomRulesPage::kSide3), 0);
        // Takes effect on the chosen room at once: the side stays set although the page is then
        // left with Escape.
        input.Click(RoomRulesPage::kSide2);
        input.PressEscape();
    });
    EXPECT_EQ(rooms.FindRoomByName(AString("R2"))->GetPlacementSide(), 2);
    EXPECT_EQ(Heard(), (Lines{"RoomPlacementSideChange(R2)"}));
    // Leaving the page marks the design modified, changed or not.
    EXPECT_GT(design.modifiedCount, modifiedBefore);
}

TEST_F(RoomRulesPagesTest, SheetEditsArePostedAddedDeletedThenModified)
{
    TestRoom* room = AddRoom("R1", {{"A", "1"}, {"B", "2"}, {"C", "3"}});
    // Plays the part of the user in the sheet: the function edits the list it is given, and
    // returning 1 accepts the edits, while 0 cancels them.
    attrDialogs.sheetEdits.push_back([&](AttrMgr& list) {
        list.FindByName("C")->SetValue("4");
        // Remove only takes the attribute out of the list and hands it back, so it has to be
        // deleted here.
        delete list.Remove(list.FindByName("A"));
        list.Add(ecotest::MakeAttr("D", "5").release());
        return 1;
    });
    Heard();
    RunPage(RoomRulesPage::kTemplate, MakeRoomPage, [&](DialogInput& input, VaskoPropertyPage&) {
        input.Click(RoomRulesPage::kEditAttrsButton);
        // The page's list is already up to date before the page is closed.
        EXPECT_EQ(ListLines(input.Dialog(), kAttrs), (Lines{"B=2", "C=4", "D=5"}));
        input.PressEnter();
    });
    EXPECT_EQ(attrDialogs.sheets, (Lines{Text(2008) + " 60000"}));
    // The edits were made the other way round, modified, deleted, added, so the notifications do
    // not simply follow them. B was not touched and is not mentioned.
    EXPECT_EQ(Heard(), (Lines{"RoomAttrAdded(R1,D=5)", "RoomAttrDeleted(R1,A)", "RoomAttrModified(R1,C=4)"}));
    EXPECT_EQ(Contents(*room->GetAttributes()), (Lines{"B=2", "C=4", "D=5"}));
}

TEST_F(RoomRulesPagesTest, ACancelledSheetLeavesTheListAsItWasInItsOrder)
{
    TestRoom* room = AddRoom("R1", {{"A", "1"}, {"B", "2"}, {"C", "3"}});
    attrDialogs.sheetEdits.push_back([&](AttrMgr& list) {
        // A page that puts deleted attributes back at the end, as Cancel does.
        Attr* a = list.Remove(list.FindByName("A"));
        list.FindByName("B")->SetValue("9");
        list.Add(a);
        return 0;
    });
    Heard();
    RunPage(RoomRulesPage::kTemplate, MakeRoomPage, [&](DialogInput& input, VaskoPropertyPage&) {
        input.Click(RoomRulesPage::kEditAttrsButton);
        input.PressEscape();
    });
    // The sheet left B=9, C=3, A=1 behind. Both the value of B and the place of A have to be
    // restored, and observers hear nothing.
    EXPECT_EQ(Contents(*room->GetAttributes()), (Lines{"A=1", "B=2", "C=3"}));
    EXPECT_TRUE(Heard().empty());
}

TEST_F(RoomRulesPagesTest, ADoubleClickedAttributeIsEditedAndPosted)
{
    AddRoom("R1", {{"A", "1"}});
    // Answers the dialog that a double-click opens; as with a sheet, 1 accepts the change.
    attrDialogs.dialogEdits.push_back([](Attr& attr) {
        attr.SetValue("2");
        return 1;
    });
    Heard();
    RunPage(RoomRulesPage::kTemplate, MakeRoomPage, [&](DialogInput& input, VaskoPropertyPage&) {
        input.DoubleClick(kAttrs, 0);
        EXPECT_EQ(ListLines(input.Dialog(), kAttrs), (Lines{"A=2"}));
        input.PressEnter();
    });
    EXPECT_EQ(Heard(), (Lines{"RoomAttrModified(R1,A=2)"}));
}

// Names that agree in their first 21 characters and more, or hold '=': each line shows
// its attribute's whole name, and a double-click edits the attribute of its line.
TEST_F(RoomRulesPagesTest, ADoubleClickedLineEditsItsOwnAttributeWhateverItsName)
{
    // Exactly 21 characters. The next two names begin with it and agree with each other for 24, so
    // a line cut at 21 could not tell the three apart.
    const std::string prefix = "CLEARANCE_TO_BOARD_ED";
    const std::string top = "CLEARANCE_TO_BOARD_EDGE_TOP";
    const std::string bottom = "CLEARANCE_TO_BOARD_EDGE_BOTTOM";
    AddRoom("R1", {{prefix.c_str(), "1"}, {top.c_str(), "1"}, {bottom.c_str(), "1"}, {"A=B", "1"}});
    // The value is captured by copy, since the function runs long after this loop variable is
    // gone.
    for (const char* value : {"2", "3"})
        attrDialogs.dialogEdits.push_back([value](Attr& attr) {
            attr.SetValue(value);
            return 1;
        });
    Heard();
    RunPage(RoomRulesPage::kTemplate, MakeRoomPage, [&](DialogInput& input, VaskoPropertyPage&) {
        EXPECT_EQ(ListLines(input.Dialog(), kAttrs), (Lines{prefix + "=1", top + "=1", bottom + "=1", "A=B=1"}));
        input.DoubleClick(kAttrs, 2);
        input.DoubleClick(kAttrs, 3);
        EXPECT_EQ(ListLines(input.Dialog(), kAttrs), (Lines{prefix + "=1", top + "=1", bottom + "=2", "A=B=3"}));
        input.PressEnter();
    });
    EXPECT_EQ(Heard(), (Lines{"RoomAttrModified(R1," + bottom + "=2)", "RoomAttrModified(R1,A=B=3)"}));
}

TEST_F(RoomRulesPagesTest, TheDefaultPageEditsTheDesignsAttributesAndMarksTheDesignOnClosing)
{
    designAttrs.Add(ecotest::MakeAttr("DESIGN", "1").release());
    // Escape and Enter must each raise the count by exactly one, although nothing is edited. The
    // starting count is taken anew in each round.
    for (bool ok : {false, true}) {
        const int modifiedBefore = design.modifiedCount;
        RunPage(203, MakeDefaultPage, [&](DialogInput& input, VaskoPropertyPage&) {
            EXPECT_NE(input.Dialog().GetControl(AttrPropertyPage::kTableId), nullptr);
            ok ? input.PressEnter() : input.PressEscape();
        });
        EXPECT_EQ(design.modifiedCount, modifiedBefore + 1) << ok;
    }
    EXPECT_EQ(Contents(designAttrs), (Lines{"DESIGN=1"}));
}

}  // namespace
