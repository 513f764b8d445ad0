/*
 * Follows a polygon from building and editing its ring through transforms and orientation to
 * storage records and report output. The editing tests compare the whole vertex list and then the
 * bounding box, so a change that updates one without the other is noticed. Storage tests write to
 * a memory store, close it, reopen it for reading and load a record before the polygon reads it.
 * Report tests write through the fixture's writer and then pick the resulting entities apart by
 * their numeric codes.
 */
#include "cmn/model/geometry/AppPoly.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/Units.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/core/VaskoObj.h"
#include "cmn/model/objects/tests/ReportCapture.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using testsupport::MemoryStore;
using testsupport::ReportCapture;
using Entity = ReportCapture::Entity;

constexpr int kUnitMm = 2;
// Coordinates are whole numbers of 1/100000 mm, so a vertex at 400000 is reported as 4.000000.
constexpr int kPerMm = 100000;

AppPoly Make(std::initializer_list<GenPoint> points)
{
    AppPoly poly;
    for (const GenPoint& p : points)
        poly.AddPoint(&p);
    return poly;
}

// Copies the ring into plain points, so that a test can compare it with an expected list in one
// step, order included.
std::vector<GenPoint> PointsOf(const AppPoly& poly)
{
    return std::vector<GenPoint>(poly.Vertices().begin(), poly.Vertices().end());
}

void ExpectBox(const AppPoly& poly, int left, int bottom, int right, int top)
{
    EXPECT_EQ(poly.GetBox(), GenRect(left, bottom, right, top));
}

// Stands in as the active port while it lives and collects the message numbers sent to it. The
// destructor sets the active port to null rather than to an earlier one, so no pointer to a dead
// object stays behind, but two of these must not be nested.
class RecordingPort : public model::DrawPort {
public:
    RecordingPort() { testsupport::SetActivePort(this); }
    ~RecordingPort() override { testsupport::SetActivePort(nullptr); }
    void Message(int stringId) override { messages.push_back(stringId); }
    std::vector<int> messages;
};

TEST(AppPoly, AddPointGrowsTheCapacityEightAtATimeAndKeepsTheBox)
{
    AppPoly poly;
    EXPECT_EQ(poly.GetCapacity(), 0);
    ExpectBox(poly, 0, 0, 0, 0);
    // The points run from (-30, 5) to (50, -3), so the box has to grow to the right and downwards
    // at each step. The ninth point no longer fits in eight places and takes the capacity to 16.
    for (int i = 0; i < 9; ++i) {
        const GenPoint p(i * 10 - 30, 5 - i);
        ASSERT_TRUE(poly.AddPoint(&p));
        EXPECT_EQ(poly.GetCapacity(), i < 8 ? 8 : 16);
    }
    EXPECT_EQ(poly.GetCount(), 9);
    ExpectBox(poly, -30, -3, 50, 5);

    const std::vector<AppPoint> points = {AppPoint(1, 1), AppPoint(2, 2)};
    // The constructor rounds the room up to a block of eight, while SetFromPointVector below
    // reserves exactly the two places needed.
    EXPECT_EQ(AppPoly(points).GetCapacity(), 8);
    AppPoly exact;
    exact.SetFromPointVector(points);
    EXPECT_EQ(exact.GetCapacity(), 2);
    std::vector<AppPoint> back;
    exact.ToPointVector(&back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1], GenPoint(2, 2));
}

TEST(AppPoly, EditingKeepsVerticesAndBoxInStep)
{
    AppPoly poly = Make({{0, 0}, {10, 0}, {10, 10}});
    const GenPoint inserted(-5, 20);
    // The new point goes in front of the vertex that was at index 1, and the later ones move up.
    ASSERT_TRUE(poly.InsertPoint(&inserted, 1));
    EXPECT_EQ(PointsOf(poly), (std::vector<GenPoint>{{0, 0}, {-5, 20}, {10, 0}, {10, 10}}));
    ExpectBox(poly, -5, 0, 10, 20);

    // With four vertices index 5 lies past the end: the call asserts, returns false and leaves the
    // ring alone.
    EXPECT_ASSERTS(1, EXPECT_FALSE(poly.InsertPoint(&inserted, 5)));
    EXPECT_EQ(poly.GetCount(), 4);

    // Removal goes by coordinates, not by index. This vertex alone held the left side at -5 and
    // the top at 20, so the box has to shrink again.
    poly.RemoveVertex(&inserted);
    ExpectBox(poly, 0, 0, 10, 10);
    const GenPoint moved(30, 0);
    EXPECT_TRUE(poly.SetPoint(&moved, 1));
    // Three vertices are left, so index 3 is one too far and is refused with a plain false.
    EXPECT_FALSE(poly.SetPoint(&moved, 3));
    ExpectBox(poly, 0, 0, 30, 10);
    // An index beyond the end removes nothing; only the call after it shortens the ring.
    poly.RemovePoint(7);
    poly.RemoveLastPoint();
    EXPECT_EQ(PointsOf(poly), (std::vector<GenPoint>{{0, 0}, {30, 0}}));
    ExpectBox(poly, 0, 0, 30, 0);

    GenPoint grabbed(30, 0);
    // The vertex is found by the coordinates in grabbed, and its new position is written back
    // there, so the same variable still names the vertex for a further move.
    poly.MoveVertex(&grabbed, 5, 7);
    EXPECT_EQ(grabbed, GenPoint(35, 7));
    ExpectBox(poly, 0, 0, 35, 7);

    // Clearing gives up the reserved room too, unlike removing vertices one by one, which keeps
    // it.
    poly.Clear();
    EXPECT_EQ(poly.GetCount(), 0);
    EXPECT_EQ(poly.GetCapacity(), 0);
    ExpectBox(poly, 0, 0, 0, 0);
}

TEST(AppPoly, AppendPointsOfTakesARangeStoppingAtTheSourcesEnd)
{
    const AppPoly src = Make({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    AppPoly dst;
    // The two numbers are the first and last index, both included. 2 to 3 gives two points, 3 to 1
    // is an empty range that still succeeds, and 1 to 99 stops at index 3 and gives three.
    EXPECT_TRUE(dst.AppendPointsOf(&src, 2, 3));
    EXPECT_TRUE(dst.AppendPointsOf(&src, 3, 1));
    EXPECT_TRUE(dst.AppendPointsOf(&src, 1, 99));
    EXPECT_EQ(PointsOf(dst), (std::vector<GenPoint>{{3, 3}, {4, 4}, {2, 2}, {3, 3}, {4, 4}}));

    AppPoly self = Make({{1, 1}, {2, 2}});
    // A last index of -1 means up to the end. When source and target are the same ring, only the
    // two vertices present at the start may be copied, not those being appended.
    EXPECT_TRUE(self.AppendPointsOf(&self, 0, -1));
    EXPECT_EQ(PointsOf(self), (std::vector<GenPoint>{{1, 1}, {2, 2}, {1, 1}, {2, 2}}));
}

TEST(AppPoly, RemoveDuplicateVerticesComparesTheLastWithTheFirst)
{
    struct Case {
        std::vector<GenPoint> in;
        std::vector<GenPoint> out;
    };
    // In the first row both the doubled start and the final (0, 0), which meets the first vertex
    // when the ring closes, must go, leaving three of five.
    const Case cases[] = {
        {{{0, 0}, {0, 0}, {5, 0}, {5, 5}, {0, 0}}, {{0, 0}, {5, 0}, {5, 5}}},
        {{{1, 1}, {2, 2}, {2, 2}, {3, 3}}, {{1, 1}, {2, 2}, {3, 3}}},
        {{{7, 7}}, {{7, 7}}},
        // A ring of one repeated point keeps one vertex instead of vanishing.
        {{{5, 5}, {5, 5}, {5, 5}}, {{5, 5}}},
    };
    for (const Case& c : cases) {
        AppPoly poly;
        for (const GenPoint& p : c.in)
            poly.AddPoint(&p);
        poly.RemoveDuplicateVertices();
        EXPECT_EQ(PointsOf(poly), c.out) << "from " << c.in.size() << " vertices";
    }
}

TEST(AppPoly, CopiesKeepCapacityAndVertices)
{
    AppPoly source = Make({{0, 0}, {4, 0}, {4, 4}});
    AppPoly copy(source);
    // Three vertices would fit in less, but the copy takes over the source's room of eight.
    EXPECT_EQ(copy.GetCapacity(), 8);
    EXPECT_TRUE(copy.Equals(&source));
    AppPoly assigned;
    assigned = source;
    ExpectBox(assigned, 0, 0, 4, 4);
    // The old vertex (9, 9) must vanish from the list and from the box, so the copy replaces and
    // does not append.
    AppPoly target = Make({{9, 9}});
    EXPECT_TRUE(source.CopyTo(&target));
    EXPECT_EQ(PointsOf(target), PointsOf(source));
    ExpectBox(target, 0, 0, 4, 4);
}

TEST(AppPoly, SetRectangleMakesFourCornersInOrder)
{
    AppPoly poly = Make({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    const GenPoint a(10, 20);
    const GenPoint b(-10, 40);
    // The corners are a, (b.x, a.y), b and (a.x, b.y), without sorting the coordinates. As b lies
    // to the left of a, the ring runs clockwise here, while the box still comes out in order. The
    // room shrinks from eight to exactly four.
    ASSERT_TRUE(poly.SetRectangle(&a, &b));
    EXPECT_EQ(PointsOf(poly), (std::vector<GenPoint>{{10, 20}, {-10, 20}, {-10, 40}, {10, 40}}));
    EXPECT_EQ(poly.GetCapacity(), 4);
    ExpectBox(poly, -10, 20, 10, 40);
    const GenRect r(0, 0, 5, 6);
    ASSERT_TRUE(poly.SetRectangleFromRect(&r));
    EXPECT_EQ(PointsOf(poly), (std::vector<GenPoint>{{0, 0}, {5, 0}, {5, 6}, {0, 6}}));
}

TEST(AppPoly, SetLineOutlineBuildsRoundEndsWithASegmentLength)
{
    AppPoly poly;
    const GenPoint a(0, 0);
    const GenPoint b(1000, 0);
    // Half the width is 50, so a half circle is about 157 long and takes 16 steps of roughly 10.
    // Each end therefore has 17 points, 34 in all: index 8 is the middle of the left arc and index
    // 17 the first point of the right one.
    ASSERT_TRUE(poly.SetLineOutline(&a, &b, 100, 10));
    // Two half circles of 16 segments each: about a on the left, then about b.
    EXPECT_EQ(poly.GetCount(), 34);
    EXPECT_EQ(poly.GetCapacity(), 34);
    EXPECT_EQ(poly.Vertices()[0], GenPoint(0, 50));
    EXPECT_EQ(poly.Vertices()[8], GenPoint(-50, 0));
    EXPECT_EQ(poly.Vertices()[17], GenPoint(1000, -50));
    ExpectBox(poly, -50, -50, 1050, 50);

    // Without a segment length the outline is a line object's, with square ends.
    ASSERT_TRUE(poly.SetLineOutline(&a, &b, 100, 0));
    EXPECT_EQ(PointsOf(poly), (std::vector<GenPoint>{{-50, 50}, {-50, -50}, {1050, -50}, {1050, 50}}));
    ExpectBox(poly, -50, -50, 1050, 50);
    const GenPoint c(100, 100);
    // Half the width is 10, or about 7.07 along each axis on this diagonal. Going back by that
    // much and sideways by the same puts the first corner at (-14.14, 0), which is rounded to
    // (-14, 0).
    ASSERT_TRUE(poly.SetLineOutline(&a, &c, 20, 0));
    EXPECT_EQ(PointsOf(poly), (std::vector<GenPoint>{{-14, 0}, {0, -14}, {114, 100}, {100, 114}}));
    EXPECT_ASSERTS(1, EXPECT_FALSE(poly.SetLineOutline(&a, &b, -1, 10)));
}

TEST(AppPoly, FindVertexAndEquals)
{
    const AppPoly poly = Make({{0, 0}, {10, 0}, {10, 10}});
    const GenPoint probe(10, 0);
    EXPECT_EQ(poly.FindVertex(&probe), 1);
    const GenPoint missing(3, 3);
    EXPECT_EQ(poly.FindVertex(&missing), -1);
    GenPoint found;
    int index = -1;
    const GenPoint near(12, 9);
    // The probe is about 2.24 from (10, 10) in a straight line and is still accepted at 2: its
    // offsets along the axes are 2 and 1. FindEdgeNear in the relation tests is stricter and
    // measures the straight distance.
    EXPECT_TRUE(poly.FindVertexNear(&found, &index, &near, 2));
    EXPECT_EQ(found, GenPoint(10, 10));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(poly.FindVertexNear(&found, &near, 1));
    EXPECT_FALSE(AppPoly().FindVertexNear(&found, &near, 100));

    EXPECT_TRUE(poly.Equals(&poly));
    // The same ring started at another vertex is equal, because only the cyclic order matters. The
    // reversed ring below is not.
    const AppPoly turned = Make({{10, 10}, {0, 0}, {10, 0}});
    EXPECT_TRUE(poly.Equals(&turned));
    const AppPoly reversed = Make({{10, 10}, {10, 0}, {0, 0}});
    EXPECT_FALSE(poly.Equals(&reversed));
    const AppPoly empty;
    // An empty polygon equals nothing, not even itself, so Equals cannot be used to test for
    // emptiness.
    EXPECT_FALSE(empty.Equals(&empty));
}

TEST(AppPoly, TransformsMoveVerticesAndBox)
{
    const GenPoint centre(10, 10);
    AppPoly poly = Make({{20, 10}, {30, 10}});
    // Angles are in tenths of a degree and turn counter-clockwise: 900 takes (20, 10) about (10,
    // 10) to (10, 20). A full turn of 3600 is accepted and changes nothing.
    poly.RotateOrthogonal(&centre, 900);
    EXPECT_EQ(PointsOf(poly), (std::vector<GenPoint>{{10, 20}, {10, 30}}));
    ExpectBox(poly, 10, 20, 10, 30);
    poly.RotateOrthogonal(&centre, 3600);
    EXPECT_EQ(PointsOf(poly), (std::vector<GenPoint>{{10, 20}, {10, 30}}));
    poly.RotateOrthogonal(&centre, 2700);
    EXPECT_EQ(PointsOf(poly), (std::vector<GenPoint>{{20, 10}, {30, 10}}));
    // Only quarter turns are allowed here; 45 degrees asserts and must leave the vertices alone,
    // as the half turn that follows starts from the old ones.
    EXPECT_ASSERTS(1, poly.RotateOrthogonal(&centre, 450));

    poly.Rotate(&centre, 1800);
    EXPECT_EQ(PointsOf(poly), (std::vector<GenPoint>{{0, 10}, {-10, 10}}));
    // The arc cosine of -1 is pi, the same half turn in radians. Its sine is not exactly zero in
    // floating point, yet the result has to land on the old whole coordinates.
    poly.RotateRadians(&centre, std::acos(-1.0));
    EXPECT_EQ(PointsOf(poly), (std::vector<GenPoint>{{20, 10}, {30, 10}}));

    poly.Offset(-20, 5);
    EXPECT_EQ(PointsOf(poly), (std::vector<GenPoint>{{0, 15}, {10, 15}}));
    ExpectBox(poly, 0, 15, 10, 15);

    AppPoly point = Make({{3, 4}});
    const GenPoint axis(0, 10);
    // MirrorY changes y only, to twice the axis value less the old one: 2 * 10 - 4 = 16. MirrorX
    // does the same for x, giving 0 - 3 = -3.
    EXPECT_TRUE(point.MirrorY(&axis));
    EXPECT_EQ(point.Vertices()[0], GenPoint(3, 16));
    EXPECT_TRUE(point.MirrorX(&axis));
    EXPECT_EQ(point.Vertices()[0], GenPoint(-3, 16));
    ExpectBox(point, -3, 16, -3, 16);
    AppPoly empty;
    EXPECT_FALSE(empty.MirrorY(&axis));
    EXPECT_FALSE(empty.MirrorX(&axis));
}

TEST(AppPoly, RotateStartKeepsTheCyclicOrder)
{
    struct Case {
        int index;
        GenPoint first;
    };
    // Indices wrap around the four vertices in both directions: -1 is the last, 6 is the same as
    // 2, and -3 is the same as 1.
    const Case cases[] = {{-1, {0, 9}}, {2, {3, 3}}, {6, {3, 3}}, {-3, {0, 0}}};
    for (const Case& c : cases) {
        AppPoly poly = Make({{5, 0}, {0, 0}, {3, 3}, {0, 9}});
        EXPECT_TRUE(poly.RotateStart(c.index));
        EXPECT_EQ(poly.Vertices()[0], c.first) << c.index;
        const AppPoly original = Make({{5, 0}, {0, 0}, {3, 3}, {0, 9}});
        // Equals ignores the starting vertex, so this holds only if the order was kept while the
        // start moved.
        EXPECT_TRUE(poly.Equals(&original)) << c.index;
    }
    AppPoly empty;
    EXPECT_TRUE(empty.RotateStart(-1));
}

TEST(AppPoly, OrientationOfRings)
{
    AppPoly square = Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_FALSE(square.IsClockwise());
    // Reversing the list changes the direction, so the former last vertex comes first. Turning it
    // back restores the original start.
    square.MakeClockwise();
    EXPECT_TRUE(square.IsClockwise());
    EXPECT_EQ(PointsOf(square), (std::vector<GenPoint>{{0, 10}, {10, 10}, {10, 0}, {0, 0}}));
    square.MakeCounterClockwise();
    EXPECT_EQ(square.Vertices()[0], GenPoint(0, 0));

    // A doubled lowest vertex gives a zero-length leg; the turn after it decides.
    const AppPoly doubled = Make({{0, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 0}});
    EXPECT_TRUE(doubled.IsClockwise());
    // The vertex (5, 0) lies on the bottom edge between (0, 0) and (10, 0), where the ring goes
    // straight on and so gives no direction of its own.
    const AppPoly collinearStart = Make({{10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 0}});
    EXPECT_FALSE(collinearStart.IsClockwise());
}

TEST(AppPoly, ARingOnOneLineHasNoOrientation)
{
    RecordingPort port;
    const AppPoly flat = Make({{0, 0}, {5, 5}, {10, 10}});
    // With no area there is no direction to report: the answer falls back to false and a message
    // goes to the active port, which is why the port is created first.
    EXPECT_FALSE(flat.IsClockwise());
    EXPECT_EQ(port.messages, std::vector<int>{AppPoly::kOrientationUnknownMessage});
    const AppPoly square = Make({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_TRUE(square.IsClockwise());
    // Still one message, so a ring with a clear direction adds none.
    EXPECT_EQ(port.messages.size(), 1u);
    EXPECT_ASSERTS(1, EXPECT_FALSE(AppPoly().IsClockwise()));
}

// Record bytes: type, int16 payload length, payload, all little-endian.
TEST(AppPoly, RecordBytesAndRoundTrip)
{
    MemoryStore store(256, 512);
    store.Open("", FileObj::kWrite);
    AppPoly poly;
    for (int i = 0; i < 9; ++i) {
        const GenPoint p(i, -i);
        poly.AddPoint(&p);
    }
    // Taking vertices away leaves the room at 16 with five vertices, so the record must hold two
    // different numbers and a mix-up would show.
    for (int i = 0; i < 4; ++i)
        poly.RemoveLastPoint();
    ASSERT_EQ(poly.GetCapacity(), 16);
    ASSERT_TRUE(poly.Write(&store));
    ASSERT_TRUE(store.Close());

    // Type 5 with 4 bytes, room 16 and count 5, then one record of type 4 with 8 bytes for each
    // point. The second point (1, -1) shows the sign: -1 is stored as four bytes 0xFF.
    const std::vector<std::uint8_t> head = {0x05, 0x04, 0x00, 0x10, 0x00, 0x05, 0x00,
                                            0x04, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                            0x04, 0x08, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    const auto& block = store.blocks.at(0);
    // Stops the test before the next line could form a range past the end of the block.
    ASSERT_GE(block.size(), head.size());
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.begin() + static_cast<long>(head.size())), head);

    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(VaskoObj::kRecordPoly));
    AppPoly back;
    ASSERT_TRUE(back.Read(&store));
    EXPECT_EQ(back.GetCapacity(), 16);
    EXPECT_EQ(PointsOf(back), PointsOf(poly));
    ExpectBox(back, 0, -4, 4, 0);
}

TEST(AppPoly, WriteRefusesRingsBeyondTheRecordsSizes)
{
    AppPoly poly;
    // The count 32767 still fits a signed 16-bit number, but blocks of eight bring the room to
    // 32768, which does not, so the record is refused.
    for (int i = 0; i < 32767; ++i) {
        const GenPoint p(i, 0);
        poly.AddPoint(&p);
    }
    MemoryStore store(256, 512);
    store.Open("", FileObj::kWrite);
    ASSERT_EQ(poly.GetCapacity(), 32768);
    EXPECT_FALSE(poly.Write(&store));
    // Filled from a vector, the room is exactly 32767, so the same number of vertices can be
    // written.
    poly.SetFromPointVector(std::vector<AppPoint>(32767, AppPoint(1, 2)));
    EXPECT_TRUE(poly.Write(&store));
}

// Hand-made records: a polygon header, then `points` point records.
void FillStore(MemoryStore& store, int capacity, int count, int points, std::uint8_t type = 5)
{
    store.Open("", FileObj::kWrite);
    store.BeginRecord(type);
    store.WriteShort(capacity);
    store.WriteShort(count);
    store.EndRecord();
    // The number of point records is independent of the count in the header, so that a header can
    // promise more than follows.
    for (int i = 0; i < points; ++i)
        AppPoint(i, i).Write(&store);
    store.WriteEmptyRecord();
    store.Close();
    store.Open("", FileObj::kRead);
    // Loads the header record, because Read works on the record the store has already loaded.
    store.ReadRecord(FileObj::kAnyRecord);
}

TEST(AppPoly, ReadRefusesBrokenRecordsAndKeepsThePolygon)
{
    struct Case {
        int capacity;
        int count;
        int points;
        std::uint8_t type;
        const char* what;
    };
    const Case cases[] = {
        {2, 3, 3, 5, "count above capacity"},
        {4, 3, 2, 5, "point records missing"},
        {4, -1, 0, 5, "negative count"},
        {4, 1, 1, 3, "another record type"},
    };
    for (const Case& c : cases) {
        MemoryStore store(256, 512);
        FillStore(store, c.capacity, c.count, c.points, c.type);
        AppPoly poly;
        EXPECT_FALSE(poly.Read(&store)) << c.what;
        // A failed read must not leave half a ring: in the second row two points are there to be
        // read, yet none may stay.
        EXPECT_EQ(poly.GetCount(), 0) << c.what;
    }
    MemoryStore store(256, 512);
    FillStore(store, 4, 2, 2);
    AppPoly poly;
    ASSERT_TRUE(poly.Read(&store));
    EXPECT_EQ(PointsOf(poly), (std::vector<GenPoint>{{0, 0}, {1, 1}}));
    EXPECT_EQ(poly.GetCapacity(), 4);
    // Reading again without loading a record in between asserts and returns false.
    EXPECT_ASSERTS(1, EXPECT_FALSE(poly.Read(&store)));
}

AppPoly InMm(std::initializer_list<GenPoint> points)
{
    AppPoly poly;
    for (const GenPoint& p : points) {
        // The product has to fit an int, which limits test coordinates to about 21474 mm.
        const GenPoint scaled(p.x * kPerMm, p.y * kPerMm);
        poly.AddPoint(&scaled);
    }
    return poly;
}

// The four corners of a filled quadrilateral entity as x, y pairs, in millimetres.
std::vector<double> Corners(const ReportCapture::Entity& solid)
{
    std::vector<double> values;
    // Codes 10 to 13 carry the x values and 20 to 23 the y values of corners one to four.
    for (int code : {10, 20, 11, 21, 12, 22, 13, 23})
        values.push_back(solid.Number(code));
    return values;
}

std::vector<double> Ends(const ReportCapture::Entity& line)
{
    std::vector<double> values;
    for (int code : {10, 20, 11, 21})
        values.push_back(line.Number(code));
    return values;
}

TEST_F(ReportCapture, SmallFilledPolygonsAreOneQuadrilateral)
{
    AppPoly triangle = InMm({{0, 0}, {4, 0}, {0, 3}});
    AppPoly square = InMm({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    AppPoly segment = InMm({{0, 0}, {1, 0}});
    ASSERT_TRUE(triangle.WriteReport(&m_writer, kUnitMm, "L1", false));
    ASSERT_TRUE(square.WriteReport(&m_writer, kUnitMm, nullptr, false));
    // Two vertices enclose nothing, so the call fails, and the count of two entities below shows
    // that nothing was written for it.
    EXPECT_FALSE(segment.WriteReport(&m_writer, kUnitMm, "L1", false));
    const std::vector<Entity> solids = Entities("SOLID");
    ASSERT_EQ(solids.size(), 2u);
    EXPECT_EQ(solids[0].Text(8), "L1");
    // A triangle fills the four places by giving its last corner twice.
    EXPECT_EQ(Corners(solids[0]), (std::vector<double>{0, 0, 4, 0, 0, 3, 0, 3}));
    EXPECT_EQ(solids[1].Text(8), "");
    // The third and fourth corners change places, (0, 1) before (1, 1), because a SOLID takes its
    // corners in zigzag order and not around the ring.
    EXPECT_EQ(Corners(solids[1]), (std::vector<double>{0, 0, 1, 0, 0, 1, 1, 1}));
    const std::vector<std::string> lines = AllLines();
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 20),
              (std::vector<std::string>{"0", "SOLID", "8", "L1", "10", "0.000000", "20", "0.000000", "11", "4.000000",
                                        "21", "0.000000", "12", "0.000000", "22", "3.000000", "13", "0.000000", "23",
                                        "3.000000"}));
}

// Half the cross product of two sides from the first corner, without its sign, so the direction
// does not matter. For (0, 0), (4, 0), (0, 3) it gives 12 / 2 = 6. The repeated fourth corner is
// ignored.
double TriangleArea(const std::vector<double>& q)
{
    return std::fabs((q[2] - q[0]) * (q[5] - q[1]) - (q[4] - q[0]) * (q[3] - q[1])) / 2.0;
}

TEST_F(ReportCapture, LargerPolygonsAreCutIntoTrianglesCoveringTheirArea)
{
    struct Case {
        const char* name;
        AppPoly poly;
        double area;
        // A simple ring of n corners splits into n - 2 triangles: 4 for the L, 10 for the comb.
        // The ring with a straight corner counts as four corners, hence 2. It is an upper limit,
        // so fewer are accepted.
        std::size_t mostTriangles;
    };
    Case cases[] = {
        {"convex pentagon", InMm({{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}}), 21.0, 3},
        {"L shape", InMm({{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}}), 20.0, 4},
        {"clockwise L", InMm({{0, 6}, {2, 6}, {2, 2}, {6, 2}, {6, 0}, {0, 0}}), 20.0, 4},
        {"straight corner dropped", InMm({{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}), 16.0, 2},
        {"comb", InMm({{0, 0}, {7, 0}, {7, 3}, {5, 3}, {5, 1}, {4, 1}, {4, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3},
                       {0, 3}}),
         17.0, 10},
    };
    // The case name is passed as the name written under code 8, by which the triangles are sorted
    // back to their polygon below.
    for (Case& c : cases)
        ASSERT_TRUE(c.poly.WriteReport(&m_writer, kUnitMm, c.name, false)) << c.name;
    const std::vector<Entity> solids = Entities("SOLID");
    std::size_t seen = 0;
    for (const Case& c : cases) {
        double area = 0.0;
        std::size_t count = 0;
        for (const Entity& solid : solids) {
            if (solid.Text(8) != c.name)
                continue;
            const std::vector<double> q = Corners(solid);
            // A triangle repeats its last corner.
            EXPECT_EQ(q[4], q[6]) << c.name;
            EXPECT_EQ(q[5], q[7]) << c.name;
            area += TriangleArea(q);
            ++count;
        }
        EXPECT_LE(count, c.mostTriangles) << c.name;
        // A missing or doubled triangle would change the sum: the L must give 36 - 16 = 20.
        EXPECT_DOUBLE_EQ(area, c.area) << c.name;
        seen += count;
    }
    // Each triangle has to belong to one of the cases; one written under a different name would be
    // left over.
    EXPECT_EQ(seen, solids.size());
}

TEST_F(ReportCapture, OutlineWritesEveryEdge)
{
    AppPoly triangle = InMm({{0, 0}, {4, 0}, {0, 3}});
    ASSERT_TRUE(triangle.WriteReport(&m_writer, kUnitMm, nullptr, true));
    EXPECT_ASSERTS(1, EXPECT_FALSE(AppPoly().WriteReport(&m_writer, kUnitMm, nullptr, true)));
    const std::vector<Entity> lines = Entities("LINE");
    ASSERT_EQ(lines.size(), 3u);
    // Without a name the outline is written under "0", whereas the filled form above reads back as
    // empty text.
    EXPECT_EQ(lines[0].Text(8), "0");
    EXPECT_EQ(lines[0].Text(6), "CONTINUOUS");
    EXPECT_EQ(Ends(lines[0]), (std::vector<double>{0, 0, 4, 0}));
    EXPECT_EQ(Ends(lines[1]), (std::vector<double>{4, 0, 0, 3}));
    // The closing edge from the last vertex to the first is written too, although the ring does
    // not repeat its start.
    EXPECT_EQ(Ends(lines[2]), (std::vector<double>{0, 3, 0, 0}));
}

TEST_F(ReportCapture, ShortFormWritesEveryVertexRelativeToAnOrigin)
{
    ConfigMgr config;
    config.InitTables();
    // The short form runs with this configuration installed globally. It is a local object, so the
    // pointer has to be reset before the test ends; a failed EXPECT does not return early and skip
    // that.
    SetConfigMgr(&config);
    AppPoly poly;
    const GenPoint a(2540, 5080);
    const GenPoint b(-2540, 0);
    poly.AddPoint(&a);
    poly.AddPoint(&b);
    // The origin is subtracted before scaling, and 2540 units make 1.0: (2540, 5080) becomes (0,
    // 5080) and prints as 0.0 2.0, while (-2540, 0) becomes (-5080, 0) and prints as -2.0 0.0.
    const GenPoint origin(2540, 0);
    EXPECT_TRUE(poly.WriteReportShort(&m_writer, &origin));
    SetConfigMgr(nullptr);
    EXPECT_EQ(AllLines(), (std::vector<std::string>{"(PT 0.0 2.0) ", "(PT -2.0 0.0) "}));
}

}  // namespace
