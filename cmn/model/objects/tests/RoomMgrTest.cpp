#include "cmn/model/objects/RoomMgr.h"

#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/tests/PolyTestDesign.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using polytest::RoomRect;
using polytest::TestRoom;

class RoomMgrTest : public ::testing::Test {
protected:
    RoomMgrTest()
    {
        design.rooms = &rooms;
        design.observers.AddObserver(&observer);
        design.eco.EnableChangeEvents(true);
    }

    // Builds a room that the manager does not know yet, as the duplicate and removal checks need.
    // The pointer stays good until the fixture ends, because made holds the room.
    TestRoom* Make(const char* name, std::initializer_list<const char*> components = {})
    {
        made.push_back(std::make_unique<TestRoom>(RoomRect(name, 0, 0, 10, 10)));
        for (const char* component : components)
            made.back()->AddComponent(component);
        return made.back().get();
    }
    TestRoom* Add(const char* name, std::initializer_list<const char*> components = {})
    {
        TestRoom* room = Make(name, components);
        EXPECT_TRUE(rooms.AddRoom(room)) << name;
        return room;
    }
    std::vector<std::string> Events()
    {
        // Emptying the log first means that the result holds just what this flush delivers. Tests
        // also call this and drop the result to get rid of the events of their setup.
        log.clear();
        design.observers.FlushEvents();
        std::erase(log, std::string("o:End()"));
        return log;
    }

    polytest::PolyDesign design;
    RoomMgr rooms;
    std::vector<std::string> log;
    RecordingObserver observer{log, "o"};
    modeltest::ActiveScope scope{&design};
    // Declared last and so destroyed first: the rooms go while the manager, the design and the
    // active scope still exist.
    std::vector<std::unique_ptr<TestRoom>> made;
};

TEST_F(RoomMgrTest, NameChecksAnswerInTheirOrder)
{
    Add("ROOMA");
    struct Case {
        const char* name;
        int answer;
    };
    // The long names sit on both sides of the limit, 21 characters and 20. "rooma" clashes with
    // the listed "ROOMA" because names are compared without regard to case.
    const Case cases[] = {
        {"", RoomMgr::kNameEmpty},
        {"ABCDEFGHIJKLMNOPQRSTU", RoomMgr::kNameTooLong},
        {"A B", RoomMgr::kNameHasBlank},
        {"rooma", RoomMgr::kNameInUse},
        {"ABCDEFGHIJKLMNOPQRST", RoomMgr::kNameValid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rooms.CheckRoomName(c.name), c.answer) << c.name;
}

TEST_F(RoomMgrTest, RoomsAreListedOncePerNameAndAnnounced)
{
    TestRoom* a = Add("R1");
    EXPECT_FALSE(rooms.AddRoom(Make("r1")));
    EXPECT_EQ(rooms.GetRoomCount(), 1);
    EXPECT_EQ(rooms.FindRoomByName("r1"), a);
    EXPECT_EQ(Events(), std::vector<std::string>{"o:RoomAdd(R1)"});

    // A room that was never listed is refused without an event, so the later check sees the
    // deletion of R1 alone.
    EXPECT_FALSE(rooms.RemoveRoom(Make("R2")));
    EXPECT_TRUE(rooms.RemoveRoom(a));
    EXPECT_EQ(rooms.GetRoomCount(), 0);
    EXPECT_EQ(Events(), std::vector<std::string>{"o:RoomDelete(R1)"});
    EXPECT_ASSERTS(1, EXPECT_FALSE(rooms.AddRoom(nullptr)));
}

TEST_F(RoomMgrTest, DefaultAndUniqueNamesTakeTheSmallestFreeNumber)
{
    Add("Room1");
    Add("Room3");
    EXPECT_EQ(rooms.DefaultRoomName(), AString("Room2"));

    Add("ABC1");
    Add("ABC12");
    AString name = "ABC12";
    // "ABC12" is taken, so it is cut at its first digit to "ABC" and numbered from there: ABC1 is
    // taken, ABC2 is free.
    rooms.FixRoomName(&name);
    EXPECT_EQ(name, AString("ABC2"));

    Add("9LIVES");
    name = "9LIVES";
    // Cutting "9LIVES" at its first digit leaves nothing, so the default name is used. Room2 is
    // still free, since DefaultRoomName proposes a name without listing it.
    rooms.FixRoomName(&name);
    EXPECT_EQ(name, AString("Room2"));

    // A base that no number can make short enough gives up with an empty name.
    AString tooLong = "ABCDEFGHIJKLMNOPQRST";
    // The base already has 20 characters, so one more digit makes 21.
    EXPECT_FALSE(rooms.MakeUniqueName(&tooLong));
    EXPECT_TRUE(tooLong.IsEmpty());
    // Nor can a number make a name with a blank valid.
    AString blank = "A B";
    EXPECT_FALSE(rooms.MakeUniqueName(&blank));

    AString stripped = "PWR12A";
    // The cut drops everything from the first digit on, including the letter after the number.
    RoomMgr::StripFromFirstDigit(&stripped);
    EXPECT_EQ(stripped, AString("PWR"));
}

TEST_F(RoomMgrTest, ComponentQueriesIgnoreCaseAndKeepTheFirstRoomsOrder)
{
    TestRoom* a = Add("A", {"U1", "U2", "U3"});
    TestRoom* b = Add("B", {"u3", "U1"});
    TestRoom* c = Add("C", {"U9"});
    TestRoom* empty = Add("E");

    // B spells it "u3", but order and spelling come from the first room given. The call with B
    // first shows the reverse.
    EXPECT_EQ(rooms.GetCommonComponents({a, b}), (CStringVector{"U1", "U3"}));
    EXPECT_TRUE(rooms.GetCommonComponents({a, c}).empty());
    // Nothing is common to A and C, and B must not bring names back although it shares two with A.
    EXPECT_TRUE(rooms.GetCommonComponents({a, c, b}).empty());
    EXPECT_TRUE(rooms.GetCommonComponents({a, empty}).empty());
    EXPECT_EQ(rooms.GetCommonComponentsOfNamedRooms({"b", "a"}), (CStringVector{"u3", "U1"}));

    EXPECT_EQ(rooms.GetAllComponents({a, b, c}), (CStringVector{"U1", "U2", "U3", "U9"}));
    EXPECT_EQ(rooms.GetAllComponentsOfAllRooms(), (CStringVector{"U1", "U2", "U3", "U9"}));
    EXPECT_EQ(rooms.GetRoomNamesOfComponent("u1"), (CStringVector{"A", "B"}));
    EXPECT_EQ(rooms.GetRoomNames(), (CStringVector{"A", "B", "C", "E"}));

    // The unknown name X costs one assertion and is left out, while C is still returned.
    EXPECT_ASSERTS(1, EXPECT_EQ(rooms.GetRoomsByNames({"C", "X"}), std::vector<Room*>{c}));
    c->SetSelected(true);
    EXPECT_EQ(rooms.GetSelectedRooms(), std::vector<Room*>{c});
}

TEST_F(RoomMgrTest, RenamingAComponentRenamesItInEveryRoom)
{
    NetMgr nets;
    design.nets = &nets;
    TestRoom* a = Add("A", {"U1", "U2"});
    TestRoom* b = Add("B", {"u1"});
    Events();
    rooms.RenameComponent("U1", "U7");
    design.nets = nullptr;
    // The new name is appended after the old one is removed, so U7 follows U2 instead of taking
    // the first place.
    EXPECT_EQ(*a->GetComponentList(), (CStringVector{"U2", "U7"}));
    EXPECT_EQ(*b->GetComponentList(), (CStringVector{"U7"}));
    // The delete event carries the name passed to RenameComponent: B lists "u1" but announces U1.
    EXPECT_EQ(Events(), (std::vector<std::string>{"o:RoomComponentDelete(A,U1)", "o:RoomComponentAdd(A,U7)",
                                                  "o:RoomComponentDelete(B,U1)", "o:RoomComponentAdd(B,U7)"}));
}

// A net manager whose placed objects are found by name in a table.
class PlacedObjects : public NetMgr {
public:
    DrawObj* FindPlacedObject(const char* name) override
    {
        // The lookup is exact, case included, and a name not in the table gives null, which stands
        // for an object that no longer exists.
        const auto it = placed.find(name);
        return it == placed.end() ? nullptr : it->second;
    }

    std::map<std::string, DrawObj*> placed;
};

class Highlighter : public model::HighlightLinks {
public:
    void Highlight(DrawObj* obj, bool on, const char*) override { calls.emplace_back(obj, on); }
    std::vector<std::pair<DrawObj*, bool>> calls;
};

TEST_F(RoomMgrTest, ComponentsThatNoLongerExistLeaveTheRooms)
{
    PlacedObjects nets;
    modeltest::BoxObj u1;
    nets.placed["U1"] = &u1;
    design.nets = &nets;
    TestRoom* a = Add("A", {"U1", "U2", "U3"});
    TestRoom* b = Add("B", {"u2"});
    // U1 is named but still placed, so it stays. U2 is not placed and leaves both rooms, whatever
    // its case. U3 is not placed either, but it stays because it is not among the names passed.
    rooms.RemoveMissingComponents({"U1", "U2"});
    EXPECT_EQ(*a->GetComponentList(), (CStringVector{"U1", "U3"}));
    EXPECT_TRUE(b->GetComponentList()->empty());
    rooms.RemoveMissingComponents({});
    design.nets = nullptr;
}

TEST_F(RoomMgrTest, HighlightingStopsAtTheFirstNameWithoutAPlacedObject)
{
    PlacedObjects nets;
    modeltest::BoxObj u1;
    modeltest::BoxObj u3;
    nets.placed["U1"] = &u1;
    nets.placed["U3"] = &u3;
    design.nets = &nets;
    Highlighter highlighter;
    model::Active().highlighting = &highlighter;
    rooms.HighlightRooms({"U1", "U3"});
    // U2 has no placed object, so one assertion is raised and the loop ends there. U3 stays
    // highlighted, which is why the expected calls hold no entry that turns it off.
    EXPECT_ASSERTS(1, rooms.UnhighlightRooms({"U1", "U2", "U3"}));
    const std::vector<std::pair<DrawObj*, bool>> expected = {{&u1, true}, {&u3, true}, {&u1, false}};
    EXPECT_EQ(highlighter.calls, expected);
    model::Active().highlighting = nullptr;
    design.nets = nullptr;
}

}  // namespace
