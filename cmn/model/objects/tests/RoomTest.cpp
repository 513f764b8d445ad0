/*
 * Checks a single room: its construction from records, component lists, change events, dragging,
 * rotation, drawing, storage, comparison, pattern matching, cloning, reports and attributes. The
 * fixture activates a design, a recording port and fixed display answers, so results are read as
 * vertices, event text or drawing log. Events are queued by the design's observer manager and seen
 * only when Events flushes them. Dragging keeps its state in statics of VPolyObj, shared by every
 * room, so a drag must be ended or reset before the next one starts.
 */
#include "cmn/model/objects/Room.h"

#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrReg.h"

#include "cmn/core/ConfigMgr.h"

#include "cmn/model/objects/tests/PolyTestDesign.h"
#include "cmn/model/objects/tests/ReportCapture.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using polytest::RoomRect;
using polytest::TestRoom;

std::vector<GenPoint> VerticesOf(const VPolyObj& poly)
{
    // The vertices are copied out, so the result stays the same when the room is changed later.
    const auto v = poly.polygon.Vertices();
    return {v.begin(), v.end()};
}

// The order is lower left, lower right, upper right, upper left, with y growing upwards. Vertices
// are compared in order, so a room with the right rectangle but another starting corner fails.
std::vector<GenPoint> Corners(int x1, int y1, int x2, int y2)
{
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

class RoomTest : public ::testing::Test {
protected:
    RoomTest()
    {
        design.observers.AddObserver(&observer);
        design.rooms = &rooms;
        design.eco.EnableChangeEvents(true);
        port.BeginDraw();
        SetConfigMgr(&config);
    }
    // A test that stops at a failed ASSERT in the middle of a drag would leave the index and the
    // backup set for the next test. The global configuration pointer is cleared because config
    // dies with the fixture.
    ~RoomTest() override
    {
        SetConfigMgr(nullptr);
        VPolyObj::DragIndex() = -1;
        VPolyObj::DragBackup().reset();
    }

    std::vector<std::string> Events()
    {
        // The log is cleared before the flush, so events from an earlier call are not returned
        // again.
        log.clear();
        design.observers.FlushEvents();
        std::erase(log, std::string("o:End()"));
        return log;
    }

    // Presses on `from` with the room's handles shown and releases on `to`.
    void Drag(Room& room, GenPoint from, GenPoint to)
    {
        // Which handle is gripped depends on the press point, so the handles are shown before
        // BeginMove and hidden again at the end.
        room.ShowHandles(true);
        ASSERT_TRUE(room.BeginMove(&from, 0, 0));
        // EndMove takes the distance moved, not the release point: from 100,50 to 150,80 is passed
        // as 50,30.
        const GenPoint offset(to.x - from.x, to.y - from.y);
        ASSERT_TRUE(room.EndMove(0, &offset, nullptr));
        room.ShowHandles(false);
    }

    ConfigMgr config;
    polytest::PolyDesign design;
    RoomMgr rooms;
    // Must stand before observer, which is initialised with a reference to it.
    std::vector<std::string> log;
    RecordingObserver observer{log, "o"};
    polytest::RecordingPort port;
    polytest::Display display;
    polytest::MenuRecorder menus;
    modeltest::ActiveScope scope{&design, model::ActiveContext{nullptr, &menus, &display}, &port};
};

TEST_F(RoomTest, NamesHoldOneToTwentyCharactersAndDoNotStartWithABlank)
{
    struct Case {
        const char* name;
        bool valid;
    };
    // The limit lies between 20 and 21 characters. A blank is refused only in front: "ROOM A"
    // passes here, while RoomMgr::CheckRoomName turns down a name with a blank inside.
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRST", true}, {"ABCDEFGHIJKLMNOPQRSTU", false}, {"", false},
        {" ROOM", false},               {"ROOM A", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Room::IsValidRoomName(c.name), c.valid) << '"' << c.name << '"';
}

TEST_F(RoomTest, RecordConstructorsMakeTheFourCornersInOrder)
{
    TestRoom fromRect(RoomRect("R1", 0, 0, 10, 20));
    EXPECT_EQ(VerticesOf(fromRect), Corners(0, 0, 10, 20));
    EXPECT_EQ(fromRect.box, GenRect(0, 0, 10, 20));

    Room::CornerRecord corners;
    // The two points are given right to left on purpose. The constructor sorts the coordinates, so
    // 5,5 and -5,15 become the rectangle from -5,5 to 5,15.
    corners.p1 = GenPoint(5, 5);
    corners.p2 = GenPoint(-5, 15);
    corners.name = "R2";
    corners.layerId = 3;
    corners.side = Room::kSideTop;
    TestRoom fromCorners(corners);
    EXPECT_EQ(VerticesOf(fromCorners), Corners(-5, 5, 5, 15));
    EXPECT_EQ(fromCorners.layerId, 3);
    EXPECT_EQ(fromCorners.GetPlacementSide(), Room::kSideTop);

    EXPECT_ASSERTS(1, TestRoom badName(RoomRect("", 0, 0, 10, 10)));
    Room::PolygonRecord slanted;
    // Four points with level top and bottom edges but slanted sides, so counting vertices is not
    // enough to accept a rectangle.
    slanted.polygon = polytest::Poly({{0, 0}, {10, 0}, {15, 10}, {5, 10}});
    slanted.name = "R3";
    EXPECT_ASSERTS(1, TestRoom notRectangle(slanted));
}

TEST_F(RoomTest, ComponentsAreHeldOnceOverBothListsAndAnnounced)
{
    TestRoom room(RoomRect("R1", 0, 0, 10, 10));
    EXPECT_TRUE(room.AddComponent("U1"));
    EXPECT_TRUE(room.AddSecondaryComponent("U2"));
    EXPECT_FALSE(room.AddComponent("u1"));
    // U2 is in the secondary list, which is enough to keep it out of the primary one. The next
    // check shows the same the other way round.
    EXPECT_FALSE(room.AddComponent("u2"));
    EXPECT_FALSE(room.AddSecondaryComponent("U1"));
    EXPECT_TRUE(room.ContainsComponent("u1"));
    EXPECT_TRUE(room.SecondaryContains("U2"));
    // Refused names post nothing, and neither does the secondary list, so U1 is the only event
    // after five calls.
    EXPECT_EQ(Events(), std::vector<std::string>{"o:RoomComponentAdd(R1,U1)"});

    // A delete event is posted even for a name that is not listed.
    EXPECT_FALSE(room.RemoveComponent("U9"));
    EXPECT_TRUE(room.RemoveComponent("u1"));
    // The event repeats the name as it was passed, "u1", not as it was listed, "U1".
    EXPECT_EQ(Events(), (std::vector<std::string>{"o:RoomComponentDelete(R1,U9)", "o:RoomComponentDelete(R1,u1)"}));
    EXPECT_EQ(room.GetComponentCount(), 0);
    EXPECT_TRUE(room.RemoveSecondaryComponent("u2"));
    EXPECT_TRUE(Events().empty());
}

// Many names at once, with case variants, repeats and names of the secondary list, leave
// both lists and the events as ContainsComponent and AddComponent a name at a time do, and
// say for each name whether the components held it already; many taken out at once leave
// them and the events as RemoveComponent a name at a time does.
TEST_F(RoomTest, ManyNamesAtOnceEqualEachInTurn)
{
    // A fixed seed gives the same names in each run, so a round number in a failure message can be
    // reproduced. Adding or removing a draw changes all later rounds.
    std::mt19937 random(5);
    const char* const stems[] = {"U", "u", "R", "r"};
    for (int round = 0; round < 40; ++round) {
        TestRoom batch(RoomRect("R1", 0, 0, 10, 10));
        TestRoom each(RoomRect("R1", 0, 0, 10, 10));
        for (int i = 0; i < static_cast<int>(random() % 8); ++i) {
            // Four stems and twelve numbers make 48 spellings but only 24 names when case is
            // ignored, so repeats and clashes are frequent.
            const AString name((stems[random() % 4] + std::to_string(random() % 12)).c_str());
            // Drawn once before the inner loop, so both rooms start with the same lists.
            const bool second = random() % 2 == 0;
            for (TestRoom* room : {&batch, &each})
                second ? room->AddSecondaryComponent(name) : room->AddComponent(name);
        }
        // Throws away the events of the setup, which both rooms posted.
        static_cast<void>(Events());
        std::vector<AString> names;
        for (int i = 0; i < static_cast<int>(random() % 40); ++i)
            names.emplace_back((stems[random() % 4] + std::to_string(random() % 12)).c_str());

        const std::vector<bool> held = batch.AddComponentsNotListed(names);
        // Has to be taken before the other room is touched. Both rooms are called R1 and post to
        // the same observers, so their events could not be told apart afterwards.
        const std::vector<std::string> batchEvents = Events();
        std::vector<bool> heldInTurn;
        for (const AString& name : names) {
            // Asked before the name is added, so a name that occurs twice in the batch can count
            // as held the second time.
            heldInTurn.push_back(each.ContainsComponent(name));
            if (!heldInTurn.back())
                each.AddComponent(name);
        }
        EXPECT_EQ(held, heldInTurn) << "round " << round;
        EXPECT_EQ(batchEvents, Events()) << "round " << round;
        EXPECT_EQ(*batch.GetComponentList(), *each.GetComponentList()) << "round " << round;
        EXPECT_EQ(*batch.GetSecondaryList(), *each.GetSecondaryList()) << "round " << round;

        std::vector<AString> gone;
        for (int i = 0; i < static_cast<int>(random() % 40); ++i)
            gone.emplace_back((stems[random() % 4] + std::to_string(random() % 12)).c_str());
        const std::vector<bool> listed = batch.RemoveComponents(gone);
        // Flushed here for the same reason as the add events: the room that works name by name
        // posts its own next.
        const std::vector<std::string> removeEvents = Events();
        std::vector<bool> listedInTurn;
        for (const AString& name : gone)
            listedInTurn.push_back(each.RemoveComponent(name));
        EXPECT_EQ(listed, listedInTurn) << "round " << round;
        EXPECT_EQ(removeEvents, Events()) << "round " << round;
        EXPECT_EQ(*batch.GetComponentList(), *each.GetComponentList()) << "round " << round;
    }
}

TEST_F(RoomTest, EventsNeedTheDesignsChangeEventsAndARoomName)
{
    // A room made for reading has no name yet. The component is added all the same, but no event
    // is posted.
    TestRoom unnamed(true);
    EXPECT_TRUE(unnamed.AddComponent("U1"));
    unnamed.SetPlacementSide(Room::kSideTop);
    EXPECT_TRUE(Events().empty());

    TestRoom room(RoomRect("R1", 0, 0, 10, 10));
    // The new room already allows both sides, so setting the same value is no change and stays
    // silent.
    room.SetPlacementSide(Room::kSideBoth);
    EXPECT_TRUE(Events().empty());
    room.SetPlacementSide(Room::kSideBottom);
    EXPECT_EQ(Events(), std::vector<std::string>{"o:RoomPlacementSideChange(R1)"});

    // With events switched off the list still changes, and nothing is queued.
    design.eco.EnableChangeEvents(false);
    EXPECT_TRUE(room.AddComponent("U1"));
    EXPECT_TRUE(Events().empty());
}

TEST_F(RoomTest, ReplacingTheComponentListAnnouncesTheDifferences)
{
    TestRoom room(RoomRect("R1", 0, 0, 10, 10));
    room.AddComponent("U1");
    room.AddComponent("U2");
    Events();
    room.SetComponentList({"U2", "U3"});
    // Additions are announced before deletions. U2 is in the old and the new list, so it appears
    // in neither.
    EXPECT_EQ(Events(), (std::vector<std::string>{"o:RoomComponentAdd(R1,U3)", "o:RoomComponentDelete(R1,U1)"}));
    EXPECT_EQ(*room.GetComponentList(), (CStringVector{"U2", "U3"}));
}

TEST_F(RoomTest, DraggingHandlesResizesAndAZeroEdgeIsTakenBack)
{
    TestRoom room(RoomRect("R1", 0, 0, 10, 10));
    // The lower-left corner is pulled past the fixed corner at 10,10. The vertices are put in
    // order again, so 10,10 becomes the lower left.
    Drag(room, {0, 0}, {20, 20});
    EXPECT_EQ(VerticesOf(room), Corners(10, 10, 20, 20));
    EXPECT_EQ(room.box, GenRect(10, 10, 20, 20));

    TestRoom second(RoomRect("R2", 0, 0, 10, 10));
    // The left edge lands on the right one at x = 10, which would leave no width. EndMove still
    // succeeds but restores the old corners, and the shared drag state must be cleared as after a
    // normal drag.
    Drag(second, {0, 5}, {10, 5});
    EXPECT_EQ(VerticesOf(second), Corners(0, 0, 10, 10));
    EXPECT_FALSE(VPolyObj::DragBackup());
    EXPECT_EQ(VPolyObj::DragIndex(), -1);
    EXPECT_FALSE(second.IsDragging());

    struct Case {
        GenPoint from;
        GenPoint to;
        std::vector<GenPoint> after;
    };
    // An edge handle follows only the coordinate across its edge: the top edge dragged by 10,30
    // changes y to 130 and ignores the 10. A corner takes both. The handles of an edge sit at its
    // middle.
    const Case cases[] = {
        {{100, 50}, {150, 80}, Corners(0, 0, 150, 100)},   // right edge
        {{50, 100}, {60, 130}, Corners(0, 0, 100, 130)},   // top edge
        {{50, 0}, {0, -20}, Corners(0, -20, 100, 100)},    // bottom edge
        {{100, 100}, {120, 90}, Corners(0, 0, 120, 90)},   // upper-right corner
        {{0, 100}, {-10, 110}, Corners(-10, 0, 100, 110)}, // upper-left corner
        {{100, 0}, {90, 10}, Corners(0, 10, 90, 100)},     // lower-right corner
        {{50, 50}, {60, 40}, Corners(10, -10, 110, 90)},   // no handle: the room moves
    };
    for (const Case& c : cases) {
        // A new room for each case, so that one drag does not shift the handles of the next.
        TestRoom r(RoomRect("R3", 0, 0, 100, 100));
        Drag(r, c.from, c.to);
        EXPECT_EQ(VerticesOf(r), c.after) << c.from.x << "," << c.from.y;
    }
}

TEST_F(RoomTest, TrackingTextShowsTheSizeChangeOfAnEdgeOnly)
{
    TestRoom room(RoomRect("R1", 0, 0, 1000000, 1000000));
    const GenPoint offset(254000, 0);
    const GenPoint none(0, 0);
    char text[64] = "";
    room.ShowHandles(true);
    const GenPoint corner(0, 0);
    ASSERT_TRUE(room.BeginMove(&corner, 0, 0));
    ASSERT_TRUE(room.TrackMove(0, &offset, nullptr));
    EXPECT_FALSE(room.GetTrackingText(text, sizeof text, 0));
    // The zero offset keeps what TrackMove has already applied, so offsets are steps that add up
    // and not distances from the press point.
    ASSERT_TRUE(room.EndMove(0, &none, nullptr));
    room.ShowHandles(false);
    EXPECT_EQ(VerticesOf(room), Corners(254000, 0, 1000000, 1000000));

    room.ShowHandles(true);
    const GenPoint rightEdge(1000000, 500000);
    ASSERT_TRUE(room.BeginMove(&rightEdge, 0, 0));
    ASSERT_TRUE(room.TrackMove(0, &offset, nullptr));
    ASSERT_TRUE(room.GetTrackingText(text, sizeof text, 0));
    // The offset of 254000 is shown as 100.0, that is 2540 units to one displayed unit.
    EXPECT_STREQ(text, "dx 100.0  dy 0.0");
    ASSERT_TRUE(room.EndMove(0, &none, nullptr));
    room.ShowHandles(false);
    EXPECT_EQ(VerticesOf(room), Corners(254000, 0, 1254000, 1000000));
}

TEST_F(RoomTest, RotationTurnsByQuarterTurnsAndOtherwiseOnlyMoves)
{
    TestRoom room(RoomRect("R1", 0, 0, 20, 10));
    const GenPoint origin(0, 0);
    // Angles are in tenths of a degree, so 900 is a quarter turn. It takes x,y to -y,x about the
    // origin: the 20 by 10 room becomes 10 wide and 20 high, to the left of the axis.
    ASSERT_TRUE(room.Rotate(900, &origin, nullptr));
    EXPECT_EQ(VerticesOf(room), Corners(-10, 0, 0, 20));

    TestRoom moved(RoomRect("R2", 0, 0, 20, 10));
    const GenPoint centre(-10, 0);
    // At 45 degrees the sides could not stay level, so only the lower-left corner is turned and
    // the room follows unrotated. That corner lies 10 to the right of the centre and goes to -10 +
    // 7.07, 7.07, rounded to -3,7. The size stays 20 by 10.
    ASSERT_TRUE(moved.Rotate(450, &centre, nullptr));
    EXPECT_EQ(VerticesOf(moved), Corners(-3, 7, 17, 17));

    // A set drag index stands for a handle being dragged, and rotation is refused meanwhile. It is
    // put back at once because the index is shared by all rooms.
    VPolyObj::DragIndex() = Room::kLowerLeft;
    EXPECT_FALSE(moved.Rotate(900, &centre, nullptr));
    VPolyObj::DragIndex() = -1;
}

TEST_F(RoomTest, FillStylesDrawOutlineSolidOrHatch)
{
    TestRoom room(RoomRect("R1", 0, 0, 127000 * 3, 127000 * 2));
    room.SetFillStyle(Room::kOutline);
    room.Draw(model::DrawPort::Current(), 0, 0);
    EXPECT_EQ(port.log, std::vector<std::string>{"poly 4"});
    port.log.clear();
    room.SetFillStyle(Room::kSolid);
    room.Draw(model::DrawPort::Current(), 0, 0);
    EXPECT_EQ(port.log, std::vector<std::string>{"fill 4"});

    port.log.clear();
    room.SetFillStyle(Room::kHatched);
    room.Draw(model::DrawPort::Current(), 0, 0);
    // The hatch lines rise at 45 degrees, with x - y going from -127000 to 254000 in steps of
    // 127000. The lines at -254000 and 381000 would only touch a corner and are not drawn.
    const std::vector<std::string> hatched = {
        "poly 4",
        "line 127000,254000-0,127000",
        "line 254000,254000-0,0",
        "line 381000,254000-127000,0",
        "line 381000,127000-254000,0",
    };
    EXPECT_EQ(port.log, hatched);

    // One unit narrower than the hatch step of 127000, so only the outline is drawn, however tall
    // the room is.
    TestRoom small(RoomRect("R2", 0, 0, 126999, 500000));
    small.SetFillStyle(Room::kHatched);
    port.log.clear();
    small.Draw(model::DrawPort::Current(), 0, 0);
    EXPECT_EQ(port.log, std::vector<std::string>{"poly 4"});
}

TEST_F(RoomTest, RecordHoldsNameSideStyleAndBothListsAndReadsBack)
{
    TestRoom room(RoomRect("R1", 0, 0, 100, 50));
    room.SetPlacementSide(Room::kSideBottom);
    room.SetFillStyle(Room::kHatched);
    room.AddComponent("U1");
    room.AddSecondaryComponent("C7");
    testsupport::MemoryStore store(512, 512);
    ASSERT_TRUE(store.Open("", FileObj::kWrite));
    ASSERT_TRUE(room.Write(&store));
    ASSERT_TRUE(store.Close());

    // Type 126, length 21: "R1", side 2, style 3, counts 1 and 1, "U1", "C7".
    const std::vector<std::uint8_t> head = {126, 21, 0,   'R', '1', 0,   2,   0,   3,   0,   1,   0,
                                            0,   0,  1,   0,   0,   0,   'U', '1', 0,   'C', '7', 0};
    ASSERT_FALSE(store.blocks.empty());
    // Compares the 3 header bytes and the 21 bytes of the body. Numbers are stored low byte first,
    // sides and styles in two bytes and counts in four, and strings end with a zero.
    EXPECT_EQ(std::vector<std::uint8_t>(store.blocks[0].begin(), store.blocks[0].begin() + 24), head);

    ASSERT_TRUE(store.Open("", FileObj::kRead));
    ASSERT_TRUE(store.ReadRecord(Room::kRecordRoom));
    // The reading room starts without a name or corners, so equality with the source shows that
    // Read restored them.
    TestRoom back(true);
    ASSERT_TRUE(back.Read(&store));
    EXPECT_TRUE(back.IsEqual(&room));
    EXPECT_EQ(back.GetName(), AString("R1"));
    EXPECT_EQ(*back.GetSecondaryList(), CStringVector{"C7"});
}

TEST_F(RoomTest, ARecordWithImpossibleListCountsIsRefused)
{
    testsupport::MemoryStore store(512, 512);
    ASSERT_TRUE(store.Open("", FileObj::kWrite));
    // Written by hand in the field order of a room record: name, side, style and two counts. The
    // first count claims 2147483647 components, yet the record ends right after the counts.
    ASSERT_TRUE(store.BeginRecord(Room::kRecordRoom) && store.WriteString("R1") && store.WriteShort(3) &&
                store.WriteShort(1) && store.WriteLong(0x7FFFFFFF) && store.WriteLong(0) && store.EndRecord());
    ASSERT_TRUE(store.Close());
    ASSERT_TRUE(store.Open("", FileObj::kRead));
    ASSERT_TRUE(store.ReadRecord(Room::kRecordRoom));
    TestRoom room(true);
    EXPECT_FALSE(room.Read(&store));
    // A refused record must not leave a partly filled list behind.
    EXPECT_EQ(room.GetComponentCount(), 0);
}

TEST_F(RoomTest, EqualityComparesEveryFieldAndTheListsInOrder)
{
    TestRoom a(RoomRect("R1", 0, 0, 10, 10));
    a.AddComponent("U1");
    a.AddComponent("U2");
    TestRoom b(a);
    EXPECT_TRUE(a.IsEqual(&b));
    // The same two names in reverse order are enough to make the rooms unequal.
    b.SetComponentList({"U2", "U1"});
    EXPECT_FALSE(a.IsEqual(&b));
    TestRoom c(a);
    c.SetFillStyle(Room::kSolid);
    EXPECT_FALSE(a.IsEqual(&c));
    TestRoom d(a);
    d.SetName("R2");
    EXPECT_FALSE(a.IsEqual(&d));
}

TEST_F(RoomTest, PatternsSelectByNameOrByTheirDeterminateFields)
{
    TestRoom room(RoomRect("Room1", 0, 0, 10, 10));
    room.SetFillStyle(Room::kHatched);
    room.SetPlacementSide(Room::kSideTop);

    TestRoom byName(true);
    byName.SetName("ROOM1");
    // The names differ only in case, which still matches.
    room.SelectIfMatching(&byName);
    EXPECT_TRUE(room.IsSelected());

    TestRoom any(true);
    // -1 stands for an undetermined fixed state. The fill style and side of this pattern are also
    // unset, so nothing rules the hatched room out.
    any.SetFixed(-1);
    room.SelectIfMatching(&any);
    EXPECT_TRUE(room.IsSelected());
    any.SetFillStyle(Room::kSolid);
    // A mismatch does more than leave the room alone: it clears the selection made above.
    room.SelectIfMatching(&any);
    EXPECT_FALSE(room.IsSelected());
    // 0 makes the fill style undetermined again, so the fixed state is now the only field that can
    // fail. The pattern asks for a fixed room and this one is free.
    any.SetFillStyle(0);
    any.SetFixed(1);
    room.SelectIfMatching(&any);
    EXPECT_FALSE(room.IsSelected());
}

TEST_F(RoomTest, ApplyingAPatternChangesOnlyItsDeterminateFields)
{
    TestRoom room(RoomRect("R1", 0, 0, 10, 10));
    room.AddComponent("U1");
    Events();

    TestRoom pattern(true);
    pattern.SetPlacementSide(Room::kSideBottom);
    pattern.SetName("R2");
    pattern.SetFixed(-1);
    // Without this the pattern's empty list would replace that of the room, and U1 would be lost.
    pattern.SetKeepComponentLists(true);
    ASSERT_TRUE(room.ApplyProperties(&pattern));
    EXPECT_EQ(room.GetName(), AString("R2"));
    EXPECT_EQ(room.GetPlacementSide(), Room::kSideBottom);
    EXPECT_EQ(room.GetFillStyle(), Room::kOutline);
    EXPECT_EQ(room.GetFixedState(), DrawObj::kFree);
    EXPECT_EQ(room.GetComponentCount(), 1);
    // The rename comes first, so the side change is already announced under the new name R2.
    EXPECT_EQ(Events(), (std::vector<std::string>{"o:RoomRename(R1,R2)", "o:RoomPlacementSideChange(R2)"}));
    EXPECT_GT(design.modifiedCount, 0);

    pattern.SetName("");
    // Now the list of the pattern counts and replaces U1 with U5.
    pattern.SetKeepComponentLists(false);
    pattern.SetComponentList({"U5"});
    pattern.SetFixed(1);
    ASSERT_TRUE(room.ApplyProperties(&pattern));
    EXPECT_EQ(*room.GetComponentList(), CStringVector{"U5"});
    EXPECT_EQ(room.GetFixedState(), DrawObj::kFixed);

    // An object that is not a room is refused by the return value.
    modeltest::BoxObj notARoom;
    EXPECT_FALSE(room.ApplyProperties(&notARoom));
}

TEST_F(RoomTest, ACloneWithoutNetIsRenamedWhenItsNameIsInUse)
{
    TestRoom room(RoomRect("Pwr12", 0, 0, 10, 10));
    room.netId = 4;
    room.SetFixed(1);
    room.AddComponent("U1");
    TestRoom pwr1(RoomRect("PWR1", 0, 0, 5, 5));
    ASSERT_TRUE(rooms.AddRoom(&room));
    ASSERT_TRUE(rooms.AddRoom(&pwr1));
    std::unique_ptr<DrawObj> clone(room.CloneWithoutNet());
    auto* copy = dynamic_cast<Room*>(clone.get());
    ASSERT_TRUE(copy);
    // Pwr12 is listed by the source itself, so the clone is numbered anew from "Pwr". Pwr1 clashes
    // with PWR1 when case is ignored, so Pwr2 is the first free name.
    EXPECT_EQ(copy->GetName(), AString("Pwr2"));
    EXPECT_EQ(copy->netId, 0);
    EXPECT_EQ(copy->GetFixedState(), DrawObj::kFree);
    // Components stay with the source room. The net and the fixed state are dropped as well.
    EXPECT_EQ(copy->GetComponentCount(), 0);
}

TEST_F(RoomTest, ReportLeavesOutTheDefaultFields)
{
    class Report : public testsupport::ReportCapture {
        // ReportCapture is a gtest fixture used here as a plain object, and it cannot be created
        // without a TestBody. Two are needed because AllLines closes the writer and keeps the
        // lines it read.
        void TestBody() override {}
    } plain, full;
    TestRoom room(RoomRect("R1", 0, 0, 2540, 2540));
    ASSERT_TRUE(room.WriteReportRecord(&plain.m_writer, nullptr));
    const std::vector<std::string> lines = plain.AllLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("(room \"R1\""), std::string::npos) << lines[0];
    EXPECT_EQ(plain.Lines("(PT").size(), 4u);
    for (const char* keyword : {"(fillStyle", "(placementSide", "(isFixed", "(components", "(attributes"})
        EXPECT_TRUE(plain.Lines(keyword).empty()) << keyword;

    room.SetFillStyle(Room::kHatched);
    room.SetPlacementSide(Room::kSideTop);
    room.SetFixed(1);
    room.AddComponent("U1");
    ASSERT_TRUE(room.WriteReportRecord(&full.m_writer, nullptr));
    const std::vector<std::string> fields = full.Lines("(fillStyle");
    ASSERT_EQ(fields.size(), 1u);
    // The three fields share one line in this order, and the blank after the last one is part of
    // the text.
    EXPECT_NE(fields[0].find("(fillStyle HATCHED) (placementSide TOP) (isFixed True) "), std::string::npos);
    EXPECT_EQ(full.Lines("(compRef \"U1\")").size(), 1u);
}

TEST_F(RoomTest, ContextMenuAndRefusedPlacement)
{
    TestRoom room(RoomRect("R1", 0, 0, 10, 10));
    room.CreateContextMenu();
    EXPECT_EQ(menus.ids, (std::vector<int>{2163, 2164, 2040, 2165, 2039, 2044, 2045, 2181, 2182, 17869, 17870, 2046}));
    const GenPoint p(0, 0);
    EXPECT_ASSERTS(1, EXPECT_FALSE(room.BeginPlace(model::DrawPort::Current(), &p)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(room.AddPlacementVertex(model::DrawPort::Current(), &p)));
    // Starts with a point in it, so the count of 0 below shows that GetPolygon empties the outline
    // and still returns true.
    AppPoly outline = polytest::Poly({{1, 1}});
    EXPECT_TRUE(room.GetPolygon(&outline, 100, 0, 0));
    EXPECT_EQ(outline.GetCount(), 0);
}

TEST_F(RoomTest, AttributesOfSeveralRoomsMergeIntoOnePattern)
{
    // Set up before the first attribute is made, and shut down at the end of the test.
    AttrReg::Initialize();
    auto attr = [](const char* name, const char* value) {
        auto* a = new Attr();
        a->styleId = -1;
        a->SetName(name);
        a->SetValue(value);
        return a;
    };
    AttrMgr target;
    target.Add(attr("Speed", "10"));
    target.Add(attr("Height", "5"));
    AttrMgr source;
    source.Add(attr("SPEED", "20"));
    source.Add(attr("height", "5"));
    source.Add(attr("Only", "x"));
    // The result is left in source, matched by name without regard to case. Speed differs, 10
    // against 20, so its value becomes AString(2037). Height agrees and keeps 5. Only is missing
    // from target and is dropped, which leaves two.
    ASSERT_TRUE(Room::MergeAttributesForEdit(&target, &source));
    ASSERT_EQ(source.GetCount(), 2);
    AString value;
    source.FindByName("Speed")->GetValueString(&value);
    EXPECT_EQ(value, AString(2037));
    source.FindByName("Height")->GetValueString(&value);
    EXPECT_EQ(value, AString("5"));
    EXPECT_EQ(source.FindByName("Only"), nullptr);

    // Rooms with attributes compare them by name and value.
    TestRoom a(RoomRect("R1", 0, 0, 10, 10));
    a.GetAttributes()->Add(attr("Speed", "10"));
    TestRoom b(a);
    EXPECT_TRUE(a.IsEqual(&b));
    // The copy has attributes of its own. If it shared them with a, this change would show in both
    // rooms and they would stay equal.
    b.GetAttributes()->FindByName("Speed")->SetValue("11");
    EXPECT_FALSE(a.IsEqual(&b));
    AttrReg::Shutdown();
}

}  // namespace
