/*
 * Checks the behaviour a drawing object inherits from its base class, using a box-shaped test
 * object that records the calls reaching it. The first tests work in memory: flag bits, the
 * different ways to copy, dimension links, repainting and outline tests. The record tests compare
 * written bytes with literal ones, then feed literal bytes to the reader. Reading needs a store
 * whose first record is already loaded, and goes on from the base record to the box record behind
 * it. A fixture gives those tests a design with a dimension manager and a serial number map, where
 * a successful read leaves its traces.
 */
#include "cmn/model/objects/DrawObj.h"

#include "cmn/model/geometry/AbstractRectangle.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/MemoryStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using modeltest::ActiveScope;
using modeltest::BoxObj;
using testsupport::FakeDesign;
using testsupport::MemoryStore;

// Gathers the links as (id, anchor) pairs in stored order, so one comparison checks count, order
// and both getters. Each getter has to succeed for every index below the count.
std::vector<std::pair<int, int>> Links(const DrawObj& obj)
{
    std::vector<std::pair<int, int>> links;
    for (unsigned i = 0; i < obj.GetDimensionLinkCount(); ++i) {
        int id = 0;
        int anchor = 0;
        EXPECT_TRUE(obj.GetDimensionLinkId(i, &id));
        EXPECT_TRUE(obj.GetDimensionLinkAnchor(i, &anchor));
        links.emplace_back(id, anchor);
    }
    return links;
}

TEST(DrawObj, NewObjectIsVisibleAndEmpty)
{
    BoxObj obj;
    EXPECT_EQ(obj.kind, VaskoObj::kDrawObj);
    // Visibility sits above the two lowest bits, which hold selected and dragging: 4 is visibility
    // 1 shifted up by two, with nothing else set.
    EXPECT_EQ(obj.displayFlags, 4);
    EXPECT_EQ(obj.GetVisibility(), 1);
    EXPECT_EQ(obj.GetFixedState(), 0);
    EXPECT_EQ(obj.box, GenRect());
    EXPECT_EQ(obj.netId, 0);
    EXPECT_EQ(obj.layerId, 0);
    EXPECT_EQ(obj.GetConnectionCount(), 0);
    EXPECT_EQ(obj.GetDimensionLinkCount(), 0u);
    EXPECT_EQ(obj.nextInNet, nullptr);
    EXPECT_EQ(obj.prevInNet, nullptr);
}

TEST(DrawObj, CopyKeepsIdentityAndSharedFieldsButNotTheConnections)
{
    BoxObj source(GenRect(1, 2, 3, 4), VaskoObj::kLine);
    source.netId = 70000;
    source.layerId = 5;
    // With all bits set in the source, a bit the copy does not take shows up as a zero. Of the
    // state 0xFF only 0x07 arrives: two bits of fixed state and the state flag above them.
    source.state = 0xFF;
    source.connectivityMarks = 0xFF;
    source.displayFlags = 0x97;
    source.highlight = 9;
    source.nextInNet = &source;
    source.netJoinStamp = 11;
    source.netLeaveStamp = 12;
    source.AddDimensionLink(7, 2);
    source.GetConnectionList()->Add(&source);

    BoxObj copy(source);
    EXPECT_EQ(copy.kind, VaskoObj::kLine);
    // The copy constructor repeats the serial number, unlike CloneWithoutNet and CopyBaseFrom, so
    // source and copy cannot be told apart by it.
    EXPECT_EQ(copy.serialNumber, source.serialNumber);
    EXPECT_EQ(copy.box, source.box);
    EXPECT_EQ(copy.netId, 70000);
    EXPECT_EQ(copy.layerId, 5);
    EXPECT_EQ(copy.state, 0x07) << "only the fixed state and the state flag are copied";
    EXPECT_EQ(copy.connectivityMarks, 0x0F) << "only the net's marks are copied";
    EXPECT_EQ(copy.displayFlags, 0x97);
    EXPECT_EQ(copy.highlight, 9);
    // The link is copied as a plain pointer: the copy points to whatever followed the source in
    // its net, here the source itself.
    EXPECT_EQ(copy.nextInNet, &source);
    EXPECT_EQ(copy.netJoinStamp, 11);
    EXPECT_EQ(copy.netLeaveStamp, 12);
    EXPECT_EQ(copy.GetConnectionCount(), 0);

    // The links already there come along, but each object has a list of its own: a link added to
    // the copy must not appear in the source.
    copy.AddDimensionLink(8, 1);
    EXPECT_EQ(Links(source), (std::vector<std::pair<int, int>>{{7, 2}}));
    EXPECT_EQ(Links(copy), (std::vector<std::pair<int, int>>{{7, 2}, {8, 1}}));
}

TEST(DrawObj, SetFixedAndStateFlagTouchOnlyTheirBits)
{
    struct Case {
        std::int8_t argument;
        int fixed;
    };
    // Minus one means mixed and is stored as 2; the other nonzero values become 1. The -2 case
    // shows that the argument is tested and not masked, since its two lowest bits alone would give
    // 2.
    const Case kCases[] = {{-1, 2}, {5, 1}, {1, 1}, {0, 0}, {-2, 1}};
    for (const Case& c : kCases) {
        BoxObj obj;
        // Starting from mixed shows that the old value is cleared first: merely setting bit 1 over
        // mixed would leave 3. The state flag shares the field and has to survive.
        obj.state = DrawObj::kStateFlag | DrawObj::kMixed;
        obj.SetFixed(c.argument);
        EXPECT_EQ(obj.GetFixedState(), c.fixed) << int(c.argument);
        EXPECT_TRUE(obj.state & DrawObj::kStateFlag) << int(c.argument);
    }

    BoxObj obj;
    obj.SetFixed(1);
    // Only the lowest bit of the argument counts: 3 sets the flag, and 2, though not zero, clears
    // it. The fixed state beside it stays 1 both times.
    obj.SetStateFlag(3);
    EXPECT_EQ(obj.state, DrawObj::kStateFlag | 1);
    obj.SetStateFlag(2);
    EXPECT_EQ(obj.state, 1);
}

TEST(DrawObj, SelectionAndDraggingKeepVisibilityAndMirror)
{
    BoxObj obj;
    obj.displayFlags = 0x24;  // visible, mirrored
    obj.SetSelected(true);
    obj.SetDragging(true);
    // Selected is bit 1 and dragging bit 2, so 0x24 becomes 0x27 with both on, 0x26 once the
    // selection is gone and 0x24 again at the end.
    EXPECT_EQ(obj.displayFlags, 0x27);
    obj.SetSelected(false);
    EXPECT_EQ(obj.displayFlags, 0x26);
    obj.SetDragging(false);
    EXPECT_EQ(obj.displayFlags, 0x24);
}

// The target takes over box, layer, net, visibility, mirroring, fixed state and highlight. It
// keeps its kind, serial number and select tool mark, and does not pick up the source's selection,
// dragging, state flag or links.
TEST(DrawObj, CopyBaseFromTakesGeometryAndStateButNotIdentityOrMarks)
{
    BoxObj source(GenRect(-5, -6, 7, 8));
    source.layerId = 3;
    source.netId = 44;
    source.displayFlags = 0x03 | (2 << DrawObj::kVisibilityShift) | (1 << DrawObj::kMirroredShift);
    source.state = DrawObj::kStateFlag | DrawObj::kFixed;
    source.highlight = 6;
    source.AddDimensionLink(1, 1);

    BoxObj target(GenRect(), VaskoObj::kVaskoArc);
    // The target starts with visibility 1 and the source has 2, so bits that were merged instead
    // of replaced would read back as 3.
    target.displayFlags = DrawObj::kSelectToolMark | (1 << DrawObj::kVisibilityShift);
    const std::int32_t serial = target.serialNumber;
    EXPECT_EQ(target.CopyBaseFrom(&source), &target);

    EXPECT_EQ(target.box, source.box);
    EXPECT_EQ(target.layerId, 3);
    EXPECT_EQ(target.netId, 44);
    EXPECT_EQ(target.GetVisibility(), 2);
    EXPECT_EQ(target.GetMirrored(), 1);
    EXPECT_FALSE(target.IsSelected());
    EXPECT_FALSE(target.IsDragging());
    EXPECT_TRUE(target.displayFlags & DrawObj::kSelectToolMark);
    EXPECT_EQ(target.state, DrawObj::kFixed);
    EXPECT_EQ(target.highlight, 6);
    EXPECT_EQ(target.kind, VaskoObj::kVaskoArc);
    EXPECT_EQ(target.serialNumber, serial);
    EXPECT_EQ(target.GetDimensionLinkCount(), 0u);
}

TEST(DrawObj, CloneWithoutNetLeavesNetAndFixedState)
{
    BoxObj obj(GenRect(0, 0, 10, 10));
    obj.netId = 12;
    obj.SetFixed(1);
    // The clone belongs to the caller, who deletes it. It gets a serial number of its own and
    // starts outside the net and not fixed, while the original keeps its net.
    DrawObj* clone = obj.CloneWithoutNet();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->netId, 0);
    EXPECT_EQ(clone->GetFixedState(), 0);
    EXPECT_NE(clone->serialNumber, obj.serialNumber);
    EXPECT_EQ(clone->box, obj.box);
    EXPECT_EQ(obj.netId, 12);
    delete clone;
}

TEST(DrawObj, DimensionLinksKeepOnePerPairAndRemoveByDimension)
{
    BoxObj obj;
    EXPECT_TRUE(obj.AddDimensionLink(7, 2));
    // Adding a pair that is already there succeeds without storing it again. The same dimension
    // with another anchor, as (7, 3) below, is a separate link.
    EXPECT_TRUE(obj.AddDimensionLink(7, 2));
    EXPECT_EQ(Links(obj), (std::vector<std::pair<int, int>>{{7, 2}}));
    EXPECT_TRUE(obj.AddDimensionLink(9, 1));
    EXPECT_TRUE(obj.AddDimensionLink(7, 3));
    EXPECT_TRUE(obj.AddDimensionLink(4, 2));
    // Removal goes by dimension id alone, so (7, 2) and (7, 3) both go and the rest keep their
    // order. Removing an id that has no link, such as 99, also counts as success.
    EXPECT_TRUE(obj.RemoveDimensionLinks(7));
    EXPECT_EQ(Links(obj), (std::vector<std::pair<int, int>>{{9, 1}, {4, 2}}));
    EXPECT_TRUE(obj.RemoveDimensionLinks(99));
    EXPECT_EQ(obj.GetDimensionLinkCount(), 2u);
    obj.ClearDimensionLinks();
    EXPECT_EQ(obj.GetDimensionLinkCount(), 0u);
}

TEST(DrawObj, LinkIndexBeyondTheCountIsReportedAndLeavesTheOutput)
{
    BoxObj obj;
    obj.AddDimensionLink(7, 2);
    int out = -5;
    // With one link, index 1 is the first one out of range. Each getter reports one assertion,
    // returns false and does not write to the output, which therefore keeps its -5.
    EXPECT_ASSERTS(1, EXPECT_FALSE(obj.GetDimensionLinkId(1, &out)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(obj.GetDimensionLinkAnchor(1, &out)));
    EXPECT_EQ(out, -5);
}

TEST(DrawObj, DefaultOperations)
{
    BoxObj obj;
    // The result is a shared marker that is not null, so callers have to compare with
    // NoPropertyDialog() to learn that there is no dialog; a null test would not tell them.
    EXPECT_EQ(obj.EditProperties(true, nullptr, 0), DrawObj::NoPropertyDialog());
    EXPECT_NE(DrawObj::NoPropertyDialog(), nullptr);
    // The base class has no comparison of its own: it asserts and answers false even for the
    // object itself, so a kind that is to be compared must override it.
    EXPECT_ASSERTS(1, EXPECT_FALSE(obj.IsEqual(&obj)));
    EXPECT_EQ(obj.CreateContextMenu(), nullptr) << "no menu without a menu builder";

    obj.Render(model::DrawPort::Current());
    EXPECT_EQ(obj.draws, (std::vector<std::pair<int, std::uint32_t>>{{0, 0u}}));
    const GenPoint offset(1, 1);
    EXPECT_TRUE(obj.CommitMove(3, &offset, nullptr));
    EXPECT_EQ(obj.endMoves, std::vector<int>{3});

    AString text("old");
    EXPECT_EQ(obj.GetDisplayString(&text), &text);
    EXPECT_TRUE(text.IsEmpty());
    // 200 does not fit a signed byte, where it would come back as -56; the highlight has to be
    // read as unsigned.
    obj.SetHighlight(200);
    EXPECT_EQ(obj.GetHighlight(0), 200);
}

// Negates y as a device with its origin at the top would, so a converted box has its y1 above its
// y2 and the caller must put the corners in order. The box is filled in even when the conversion
// is reported as failed, which the repaint test relies on.
class FlippingPort : public model::DrawPort {
public:
    void Message(int) override {}
    bool WorldToDevice(const GenRect& world, GenRect* device) override
    {
        *device = GenRect(world.x1, -world.y1, world.x2, -world.y2);
        return converts;
    }
    bool converts = true;
};

class RecordingView : public model::ViewLinks {
public:
    void Invalidate(const GenRect& device, bool erase) override { calls.emplace_back(device, erase); }
    std::vector<std::pair<GenRect, bool>> calls;
};

TEST(DrawObj, InvalidateRepaintsTheDeviceBoxWidenedByOne)
{
    BoxObj obj(GenRect(10, 20, 30, 40));
    FlippingPort port;
    RecordingView view;
    // With no port and no view active, the call does nothing and still returns the object. The two
    // blocks below supply one of the two each, and end their scope before the next one begins.
    EXPECT_EQ(obj.Invalidate(true), &obj);

    {
        ActiveScope scope(nullptr, {&view});
        obj.Invalidate(true);
    }
    {
        ActiveScope scope(nullptr, {}, &port);
        obj.Invalidate(true);
    }
    EXPECT_TRUE(view.calls.empty()) << "nothing without both a port and a view";

    ActiveScope scope(nullptr, {&view}, &port);
    EXPECT_EQ(obj.Invalidate(true), &obj);
    // A failed conversion raises an assertion but does not stop the repaint: the view still gets
    // the box the port filled in, now with erase off.
    port.converts = false;
    EXPECT_ASSERTS(1, obj.Invalidate(false));
    // The box (10, 20, 30, 40) converts to (10, -20, 30, -40), is ordered to (10, -40, 30, -20)
    // and then grows by one on each side.
    const GenRect widened(9, -41, 31, -19);
    EXPECT_EQ(view.calls, (std::vector<std::pair<GenRect, bool>>{{widened, true}, {widened, false}}));
}

// The test object supplies an outline only while hasOutline is set, so a test can switch it off
// later to get the case without one.
BoxObj Outlined(const GenRect& box)
{
    BoxObj obj(box);
    obj.hasOutline = true;
    return obj;
}

TEST(DrawObj, OverlapMeansAnEdgeOfTheOtherOutlineMeetsThisRegion)
{
    struct Case {
        GenRect other;
        bool overlaps;
        const char* what;
    };
    // In the last case each corner of the other box lies outside this one, x being -5 or 15
    // against 0 to 10, yet its edges at y 2 and 8 run through the inside. Testing corners alone
    // would miss it.
    const Case kCases[] = {
        {GenRect(5, 5, 15, 15), true, "corners overlap"},
        {GenRect(10, 0, 20, 10), false, "shares an edge only"},
        {GenRect(20, 20, 30, 30), false, "apart"},
        {GenRect(-5, 2, 15, 8), true, "crosses through"},
    };
    BoxObj obj = Outlined(GenRect(0, 0, 10, 10));
    for (const Case& c : kCases) {
        const BoxObj other = Outlined(c.other);
        EXPECT_EQ(obj.OverlapsPolygonOnLayer(4, 0, &other), c.overlaps) << c.what;
    }

    // Drops the requests the loop above has recorded, so that only those of the next call are
    // compared.
    obj.outlineRequests.clear();
    BoxObj other = Outlined(GenRect(5, 5, 15, 15));
    obj.OverlapsPolygonOnLayer(4, 9, &other);
    // The layer 4 goes to this object's outline only; the other object is asked with 0. The 9
    // passed as second argument reaches neither request.
    EXPECT_EQ(obj.outlineRequests, (std::vector<std::array<int, 3>>{{4, 0, 1}}));
    EXPECT_EQ(other.outlineRequests, (std::vector<std::array<int, 3>>{{0, 0, 1}}));

    other.hasOutline = false;
    EXPECT_FALSE(obj.OverlapsPolygonOnLayer(4, 0, &other)) << "an object without an outline overlaps nothing";
    EXPECT_ASSERTS(1, EXPECT_FALSE(obj.OverlapsPolygonOnLayer(4, 0, nullptr)));
}

TEST(DrawObj, ShapeTestRunsAgainstTheOutlineOnTheLayer)
{
    struct Case {
        GenRect shape;
        bool intersects;
        const char* what;
    };
    // Sharing the edge at x = 10 is not an intersection; the shape has to reach inside the
    // outline.
    const Case kCases[] = {
        {GenRect(5, 5, 15, 15), true, "overlaps a corner"},
        {GenRect(10, 0, 20, 10), false, "touches an edge"},
        {GenRect(20, 20, 30, 30), false, "apart"},
    };
    BoxObj obj = Outlined(GenRect(0, 0, 10, 10));
    for (const Case& c : kCases) {
        AbstractRectangle shape(c.shape);
        EXPECT_EQ(obj.IntersectsShapeOnLayer(6, 0, &shape), c.intersects) << c.what;
    }
    EXPECT_EQ(obj.outlineRequests.back(), (std::array<int, 3>{6, 0, 1}));

    AbstractRectangle shape(GenRect(5, 5, 15, 15));
    obj.hasOutline = false;
    EXPECT_FALSE(obj.IntersectsShapeOnLayer(6, 0, &shape));
    EXPECT_ASSERTS(1, EXPECT_FALSE(obj.IntersectsShapeOnLayer(6, 0, nullptr)));
}

// A point on the outline counts as outside: x = 10 on the right edge fails just as x = 11 does.
// Without an outline no point is inside.
TEST(DrawObj, ContainsOnlyPointsStrictlyInsideTheOutline)
{
    BoxObj obj = Outlined(GenRect(0, 0, 10, 10));
    const GenPoint inside(5, 5);
    const GenPoint onEdge(10, 5);
    const GenPoint outside(11, 5);
    EXPECT_TRUE(obj.ContainsPointOnLayer(2, 0, &inside));
    EXPECT_FALSE(obj.ContainsPointOnLayer(2, 0, &onEdge));
    EXPECT_FALSE(obj.ContainsPointOnLayer(2, 0, &outside));
    EXPECT_EQ(obj.outlineRequests.front(), (std::array<int, 3>{2, 0, 1}));
    obj.hasOutline = false;
    EXPECT_FALSE(obj.ContainsPointOnLayer(2, 0, &inside));
}

// Record bytes: type, int16 payload length, payload, all little-endian; an 0xFF byte
// ends the block.
using Bytes = std::vector<std::uint8_t>;

// Returns the first block up to and including its first 0xFF byte. The search does not know about
// records, so the objects written here must not produce a 0xFF inside a payload, or the result
// ends there.
Bytes WrittenBytes(DrawObj& obj)
{
    MemoryStore store(256, 512);
    store.Open("", FileObj::kWrite);
    EXPECT_TRUE(obj.Write(&store));
    EXPECT_TRUE(store.Close());
    const Bytes& block = store.blocks.at(0);
    const auto end = std::find(block.begin(), block.end(), 0xFF);
    return Bytes(block.begin(), end + 1 <= block.end() ? end + 1 : end);
}

// A store holding the given bytes, positioned on its first record.
std::unique_ptr<MemoryStore> StoreOf(const Bytes& bytes)
{
    auto store = std::make_unique<MemoryStore>(256, 512);
    store->blocks.push_back(bytes);
    store->Open("", FileObj::kRead);
    // Read takes the base record from the one already loaded, so the first record has to be
    // fetched before the object sees the store.
    store->ReadRecord(FileObj::kAnyRecord);
    return store;
}

// Type 3 with 16 bytes of payload: four 32-bit values in the order y2, y1, x1, x2. The box (1, 2,
// 3, 4) is therefore stored as 4, 2, 1, 3.
const Bytes kBoxRecord = {0x03, 0x10, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
                          0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00};

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The scope is declared after the design and so is destroyed before it. SetUp connects the manager
// and the map to the design, and a test may disconnect them again.
class DrawObjRecord : public ::testing::Test {
protected:
    FakeDesign design;
    modeltest::FakeDimensionMgr dimensions;
    modeltest::FakeReadSerialMap serials;
    ActiveScope scope{&design};

    void SetUp() override
    {
        design.dimensions = &dimensions;
        design.readSerialMap = &serials;
    }

    // The values are chosen to show widths and byte order: the net id needs more than 16 bits and
    // link id 300 more than one byte. The selected flag is set to show that it is not written.
    static BoxObj Sample()
    {
        BoxObj obj(GenRect(1, 2, 3, 4));
        obj.netId = 0x12345;
        obj.layerId = 7;
        obj.displayFlags = DrawObj::kSelected | (1 << DrawObj::kVisibilityShift) | (2 << DrawObj::kMirroredShift);
        obj.SetFixed(1);
        obj.serialNumber = 0x01020304;
        obj.AddDimensionLink(7, 2);
        obj.AddDimensionLink(300, 1);
        return obj;
    }
};

TEST_F(DrawObjRecord, WritesTheBaseRecordThenTheBox)
{
    BoxObj obj = Sample();
    // The payload adds up to 2 + 1 + 2 + 4 + 1 + 2 + 8 + 2 = 22 bytes. The links are not stored as
    // pairs: after the count come both ids, 7 and 300, and then both anchors, 2 and 1.
    const Bytes expected = Concat({0x02, 0x16, 0x00,  // type 2, 22 bytes
                                   0x45, 0x23,  // low 16 bits of the net id
                                   0x00,  // legacy layer byte
                                   0x01, 0x02,  // visibility, mirrored
                                   0x04, 0x03, 0x02, 0x01,  // serial number
                                   0x01,  // fixed
                                   0x02, 0x00, 0x07, 0x00, 0x2C, 0x01, 0x02, 0x00, 0x01, 0x00,  // two links
                                   0x07, 0x00},  // layer id
                                  Concat(kBoxRecord, {0xFF}));
    EXPECT_EQ(WrittenBytes(obj), expected);
}

TEST_F(DrawObjRecord, LinksAreWrittenOnlyWhileTheDimensionManagerAsksForThem)
{
    // The count stays in the record as zero, so the layer behind it can still be found. Only the
    // two ids and two anchors, 8 bytes, drop out, and the length falls from 22 to 14. A design
    // without a dimension manager writes the same.
    const Bytes withoutLinks = Concat({0x02, 0x0E, 0x00, 0x45, 0x23, 0x00, 0x01, 0x02, 0x04, 0x03, 0x02, 0x01, 0x01,
                                       0x00, 0x00, 0x07, 0x00},
                                      Concat(kBoxRecord, {0xFF}));
    BoxObj obj = Sample();
    dimensions.linksOn = false;
    EXPECT_EQ(WrittenBytes(obj), withoutLinks);
    design.dimensions = nullptr;
    EXPECT_EQ(WrittenBytes(obj), withoutLinks);

    auto store = StoreOf(withoutLinks);
    BoxObj back;
    ASSERT_TRUE(back.Read(store.get()));
    EXPECT_EQ(back.GetDimensionLinkCount(), 0u);
    EXPECT_EQ(back.layerId, 7);
}

TEST_F(DrawObjRecord, RoundTripKeepsTheSharedFields)
{
    BoxObj obj = Sample();
    obj.netId = 40000;
    MemoryStore store(256, 512);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(obj.Write(&store));
    ASSERT_TRUE(store.Close());
    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(VaskoObj::kRecordDrawObj));

    BoxObj back;
    ASSERT_TRUE(back.Read(&store));
    // The 16 bits are read back as signed, so 40000 returns as -25536. Net ids up to 32767 come
    // back unchanged.
    EXPECT_EQ(back.netId, 40000 - 65536) << "the net id keeps only its low 16 bits";
    EXPECT_EQ(back.layerId, 7);
    EXPECT_EQ(back.box, obj.box);
    EXPECT_EQ(back.GetVisibility(), 1);
    EXPECT_EQ(back.GetMirrored(), 2);
    EXPECT_FALSE(back.IsSelected()) << "selection is not stored";
    EXPECT_EQ(back.GetFixedState(), 1);
    EXPECT_EQ(Links(back), (std::vector<std::pair<int, int>>{{7, 2}, {300, 1}}));
    EXPECT_NE(back.serialNumber, obj.serialNumber) << "a read object keeps its own serial number";
    // The map pairs the serial number found in the record with the object just read, which is how
    // the stored number can still lead to it although the object has another.
    EXPECT_EQ(serials.entries, (std::vector<std::pair<std::int32_t, DrawObj*>>{{0x01020304, &back}}));
    EXPECT_EQ(dimensions.noted, std::vector<DrawObj*>{&back});
}

TEST_F(DrawObjRecord, ARecordOfAnOlderVersionEndsAfterTheMirroredByte)
{
    auto store = StoreOf(Concat({0x02, 0x05, 0x00, 0x34, 0x12, 0xFE, 0x02, 0x01}, Concat(kBoxRecord, {0xFF})));
    BoxObj obj;
    // Set beforehand to show that reading clears the fixed state when the record has none, instead
    // of leaving the old value.
    obj.SetFixed(1);
    ASSERT_TRUE(obj.Read(store.get()));
    EXPECT_EQ(obj.netId, 0x1234);
    EXPECT_EQ(obj.layerId, -2) << "the legacy byte is the layer, sign-extended";
    EXPECT_EQ(obj.GetVisibility(), 2);
    EXPECT_EQ(obj.GetMirrored(), 1);
    EXPECT_EQ(obj.GetFixedState(), 0);
    EXPECT_EQ(obj.box, GenRect(1, 2, 3, 4));
    EXPECT_EQ(obj.GetDimensionLinkCount(), 0u);
    EXPECT_TRUE(serials.entries.empty());
    EXPECT_TRUE(dimensions.noted.empty());
}

// Fields after the layer are a later writer's: passed over, without a failed check.
TEST_F(DrawObjRecord, PayloadAfterTheLayerIsPassedOver)
{
    // The payload is 15 bytes, one more than a record without links needs. The extra 0x63 has to
    // be skipped, or the box record behind it would not be found.
    auto store = StoreOf(Concat({0x02, 0x0F, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00,
                                 0x00, 0x05, 0x00, 0x63},
                                Concat(kBoxRecord, {0xFF})));
    BoxObj obj;
    EXPECT_TRUE(obj.Read(store.get()));
    EXPECT_EQ(obj.layerId, 5);
}

TEST_F(DrawObjRecord, BrokenRecordsFailAndRegisterNothing)
{
    struct Case {
        Bytes bytes;
        const char* what;
    };
    // Three links would need 12 bytes after the count, six for ids and six for anchors, but only
    // four are left in the payload.
    const Bytes links = {0x02, 0x10, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00,
                         0x03, 0x00, 0x07, 0x00, 0x08, 0x00};
    const Case kCases[] = {
        {Concat({0x04, 0x08, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}, Concat(kBoxRecord, {0xFF})), "not a base record"},
        {Concat({0x02, 0x03, 0x00, 0x01, 0x00, 0x00}, Concat(kBoxRecord, {0xFF})), "ends before the mirrored byte"},
        {Concat(links, Concat(kBoxRecord, {0xFF})), "three links announced, two ids present"},
        {{0x02, 0x05, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0xFF}, "no box record"},
        {{0x02, 0x09, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x09, 0x00, 0x00, 0x00, 0x04, 0x08, 0x00, 0, 0, 0, 0, 0, 0,
          0, 0, 0xFF},
         "a point record instead of the box"},
    };
    for (const Case& c : kCases) {
        auto store = StoreOf(c.bytes);
        BoxObj obj;
        EXPECT_FALSE(obj.Read(store.get())) << c.what;
    }
    // Two of the cases carry serial number 9 and still leave no entry, so an object may be
    // registered only once its whole read has succeeded; otherwise the map would keep a pointer to
    // an object that failed to load.
    EXPECT_TRUE(serials.entries.empty());
    EXPECT_TRUE(dimensions.noted.empty());
}

}  // namespace
