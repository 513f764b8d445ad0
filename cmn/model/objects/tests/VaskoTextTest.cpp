/*
 * Exercises the text object: its box, anchor, rotation, mirroring, matching, stored records, hit
 * testing and drawing. A font with fixed-size cells makes each expected box computable by hand.
 * The fixture puts that font into style 0 of a design, where texts find it through their style id,
 * and the active scope makes design and port current. Drawn runs go to a vector in the fixture,
 * while pens and lines are recorded by the port. Stored records are compared byte by byte and then
 * read back from memory.
 */
#include "cmn/docs/TextStyle.h"
#include "cmn/docs/VaskoFont.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/geometry/Shape.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/model/objects/VaskoText.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/MemoryStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::MemoryStore;
using Bytes = std::vector<std::uint8_t>;

constexpr int kHeight = 800;
constexpr int kStroke = 40;
constexpr int kCharWidth = 100;

// A stroke font of fixed-width cells: each character is 100 wide, each line the font's
// height, with the line gap between lines. Draws record what they were given.
class GridFont : public VaskoFont {
public:
    struct DrawnRun {
        std::string text;
        GenRect box;
        int angle;
        bool mirror;
    };

    GridFont() : VaskoFont(kHeight, kStroke, kStrokeFont, kFamilyModern, "GRID", 0, kNormalWeight, 0) {}
    void SetFaceName(const char* face) override { StoreFaceName(face); }
    bool Define(const char*, int, int h, int sw, int, char) override
    {
        height = h;
        strokeWidth = sw;
        return true;
    }
    // The copy keeps the pointer to the same recording vector, so runs drawn with a clone are seen
    // by the test as well.
    VaskoFont* Clone() const override
    {
        auto* copy = new GridFont;
        copy->height = height;
        copy->strokeWidth = strokeWidth;
        copy->drawn = drawn;
        return copy;
    }
    // The width is that of the longest line, and gaps count only between lines. With a gap of 200,
    // "AB\r\nC" measures 200 by 2 * 800 + 200 = 1800.
    bool MeasureText(const char* text, GenPoint* extent) override
    {
        int widest = 0;
        int lines = 1;
        int current = 0;
        for (const char* p = text; *p; ++p) {
            if (*p == '\r' || *p == '\n') {
                // Skips the second half of a CR LF pair so that it counts as one line break. A
                // lone CR or LF counts as one too.
                if (*p == '\r' && p[1] == '\n')
                    ++p;
                ++lines;
                current = 0;
            } else {
                widest = std::max(widest, ++current);
            }
        }
        extent->Set(widest * kCharWidth, lines * height + (lines - 1) * lineGap);
        return true;
    }
    bool IsEqual(const VaskoFont* other) const override { return other->height == height; }
    bool DrawText(model::DrawPort*, const char* text, const GenRect* box, COLORREF, int angle, bool mirror, bool) override
    {
        // Without a recorder attached, drawing still reports success.
        if (drawn)
            drawn->push_back({text, *box, angle, mirror});
        return true;
    }
    std::uint8_t GetRecordType() const override { return 41; }

    std::vector<DrawnRun>* drawn = nullptr;
};

// A port that records the pen, the raster operation and the outlines it is asked to draw.
class LinePort : public model::DrawPort {
public:
    void Message(int) override {}
    bool SelectPen(int, int width, COLORREF colour) override
    {
        pens.emplace_back(width, colour);
        return true;
    }
    int SetROP2(int op) override
    {
        // Recorded and also passed on, because the tests read the current operation from the base
        // class as well.
        rops.push_back(op);
        return model::DrawPort::SetROP2(op);
    }
    void MoveTo(const GenPoint& p) override { from = p; }
    void LineTo(const GenPoint& p) override { lines.emplace_back(from, p); }
    void Rectangle(const GenRect& r) override { rectangles.push_back(r); }

    std::vector<std::pair<int, COLORREF>> pens;
    std::vector<int> rops;
    GenPoint from;
    std::vector<std::pair<GenPoint, GenPoint>> lines;
    std::vector<GenRect> rectangles;
};

class TextDesign : public testsupport::FakeDesign {
public:
    TextDesign()
    {
        // The base class gets pointers to members of this object. They are already constructed
        // here, as member initialisers run before the constructor body.
        textStyles = &styles;
        workspace = &extent;
    }

    StyleMgr styles{this};
    GenRect extent{-100000, -100000, 100000, 100000};
};

class VaskoTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This font ends with SetUp. Recording is therefore switched on below in the font that the
        // style hands out, not in this one.
        GridFont font;
        auto style = std::make_unique<TextStyle>(0);
        ASSERT_TRUE(style->Init("Default", "d", &font, nullptr, false, false));
        ASSERT_TRUE(design.styles.InitWithBuiltInStyle(style.release()));
        Font()->drawn = &drawn;
    }

    GridFont* Font() { return static_cast<GridFont*>(Style()->GetStrokeFont()); }
    TextStyle* Style() { return static_cast<TextStyle*>(design.styles.GetById(0)); }

    // A text at the anchor; its box is computed.
    static VaskoText Make(const char* s, int x = 0, int y = 0, int just = 0)
    {
        // Position and justification come before SetText, because the box is computed from them.
        // Justification is a plain field, and changing it later does not update the box.
        VaskoText text;
        text.SetPosition(x, y);
        text.justification = just;
        EXPECT_TRUE(text.SetText(s));
        return text;
    }

    TextDesign design;
    LinePort port;
    modeltest::ActiveScope scope{&design, {}, &port};
    std::vector<GridFont::DrawnRun> drawn;
};

// Margins of the text box: H/16 + SW/2 below and left, H/8 + SW in total.
constexpr int kLow = kHeight / 16 + kStroke / 2;
// With a height of 800 and a stroke of 40 this is 100 + 40 = 140, and kLow is 50 + 20 = 70, so the
// margin is 70 on each side.
constexpr int kGrow = kHeight / 8 + kStroke;

TEST_F(VaskoTextTest, ConstructionDefaults)
{
    const VaskoText plain;
    const VaskoText styled(3);
    EXPECT_EQ(plain.kind, VaskoObj::kVaskoText);
    EXPECT_EQ(plain.styleId, 0);
    EXPECT_EQ(styled.styleId, 3);
    EXPECT_FALSE(plain.HasText());
    EXPECT_EQ(plain.GetVisibility(), 1);
    EXPECT_EQ(plain.rotation, 0);
    EXPECT_EQ(plain.justification, 0);
    EXPECT_EQ(plain.GetMirrored(), 0);
    EXPECT_NE(plain.serialNumber, styled.serialNumber);
}

TEST_F(VaskoTextTest, TextLengthLimitAndCopyOut)
{
    VaskoText text;
    EXPECT_TRUE(text.SetText(std::string(1999, 'x').c_str()));
    // 1999 characters is the longest text accepted. One more raises a single assertion and is
    // refused.
    EXPECT_ASSERTS(1, EXPECT_FALSE(text.SetText(std::string(2000, 'y').c_str())));
    EXPECT_EQ(text.GetTextString(), std::string(1999, 'x')) << "a refused text leaves the old one";
    EXPECT_ASSERTS(1, EXPECT_FALSE(text.SetText(nullptr)));

    ASSERT_TRUE(text.SetText("Hello"));
    char buffer[4];
    // The size includes the terminator, so four bytes hold three characters, and the result counts
    // only those.
    EXPECT_EQ(text.GetText(buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "Hel");
    VaskoText empty;
    EXPECT_EQ(empty.GetText(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    // With no room even for the terminator, the call asserts once and reports nothing copied.
    EXPECT_ASSERTS(1, EXPECT_EQ(empty.GetText(buffer, 0), 0));
}

TEST_F(VaskoTextTest, DisplayTextDropsOverbarMarkers)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // A single marker vanishes. A pair gives one "~" when no overbar is open, as in "a~~b", but in
    // "~A~~B" it follows an open run and both markers are dropped. Each case goes through the
    // buffer version and the in-place version, which must agree.
    const Case kCases[] = {
        {"~A~B", "AB"},  {"a~~b", "a~b"},  {"~A~~B", "AB"},       {"~~~", "~"},
        {"~A\nB", "A\nB"}, {"plain", "plain"},
    };
    for (const Case& c : kCases) {
        char buffer[32];
        EXPECT_STREQ(VaskoText::ConvertForDisplay(c.in, buffer, sizeof buffer), c.out) << c.in;
        std::string s = c.in;
        VaskoText::ConvertStringForDisplay(&s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST_F(VaskoTextTest, BoxFollowsJustificationRotationAndMirror)
{
    // "ABCD": 400 wide, 800 high.
    VaskoText bottomLeft = Make("ABCD", 1000, 2000, VaskoText::kBottomLeft);
    // In numbers: (930, 1930) to (1470, 2870), which is the 400 by 800 text with 70 added all
    // round.
    EXPECT_EQ(bottomLeft.box, GenRect(1000 - kLow, 2000 - kLow, 1000 - kLow + 400 + kGrow, 2000 - kLow + 800 + kGrow));

    VaskoText centred = Make("ABCD", 0, 0, VaskoText::kMiddleCentre);
    EXPECT_EQ(centred.box, GenRect(-200 - kLow, -400 - kLow, -200 - kLow + 400 + kGrow, -400 - kLow + 800 + kGrow));
    EXPECT_EQ(centred.box.x1 + centred.box.x2, 0) << "centred on the anchor up to the margins";

    VaskoText turned = Make("ABCD");
    ASSERT_TRUE(turned.Rotate(900, nullptr, nullptr));
    // Angles are in tenths of a degree, so 900 is a quarter turn taking (x, y) to (-y, x). The
    // unturned box (-70, -70, 470, 870) becomes (-870, -70, 70, 470).
    EXPECT_EQ(turned.box, GenRect(-(800 + kGrow - kLow), -kLow, kLow, 400 + kGrow - kLow));

    VaskoText flipped = Make("ABCD");
    ASSERT_TRUE(flipped.Flip(nullptr, 0));
    // Mirroring negates x about the anchor and leaves y alone: -70 to 470 becomes -470 to 70.
    EXPECT_EQ(flipped.box, GenRect(-(400 + kGrow - kLow), -kLow, kLow, 800 + kGrow - kLow));

    // Two lines: the gap is a quarter of the height.
    VaskoText twoLines = Make("AB\r\nC");
    // Two lines of 800, a gap of 200 and margins of 140 make 1940.
    EXPECT_EQ(twoLines.box.y2 - twoLines.box.y1, 2 * kHeight + kHeight / 4 + kGrow);
    // The font is shared by all texts of the style, so a gap left set would change later
    // measurements.
    EXPECT_EQ(Font()->lineGap, 0) << "the line gap is put back";
}

// A text read at the edge of the coordinate range keeps its box inside the range.
TEST_F(VaskoTextTest, BoxAtTheEdgeOfTheCoordinateRangeStaysInIt)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const VaskoText low = Make("ABCD", kMin, kMin, VaskoText::kBottomLeft);
    // The low edge would lie 70 below the smallest integer. It is held at the limit before the
    // size is added, so the box keeps its full 540 by 940.
    EXPECT_EQ(low.box, GenRect(kMin, kMin, kMin + 400 + kGrow, kMin + 800 + kGrow));
    const VaskoText high = Make("ABCD", kMax, kMax, VaskoText::kTopRight);
    EXPECT_EQ(high.box.x2, kMax);
    EXPECT_EQ(high.box.y2, kMax);
    VaskoText flipped = Make("ABCD", kMin, 0);
    ASSERT_TRUE(flipped.Flip(nullptr, 0));
    EXPECT_EQ(flipped.box.x1, kMin);
    // Mirroring about the anchor at kMin sends the right edge, kMin + 540, to kMin - 540. That is
    // held at kMin too, which leaves a box of no width.
    EXPECT_EQ(flipped.box.x2, kMin);
}

TEST_F(VaskoTextTest, JustificationChangeKeepsTheTextOrTheAnchor)
{
    VaskoText moved = Make("ABCD", 1000, 2000, VaskoText::kBottomLeft);
    const GenRect before = moved.box;
    // With false the text stays in place and the anchor moves by the bare text size, 400 and 800,
    // without the margins.
    moved.SetJustification(VaskoText::kTopRight, false);
    EXPECT_EQ(moved.position, GenPoint(1400, 2800)) << "the opposite corner of the same text";
    // Recomputed from the new anchor and justification, so that the comparison does not merely see
    // the old box again.
    moved.ComputeBoundingBox();
    EXPECT_EQ(moved.box, before);

    VaskoText kept = Make("ABCD", 1000, 2000, VaskoText::kBottomLeft);
    kept.SetJustification(VaskoText::kTopRight, true);
    kept.ComputeBoundingBox();
    EXPECT_EQ(kept.position, GenPoint(1000, 2000));
    // The right edge is now 1000 + 70 = 1070, where it was 1470 before the change.
    EXPECT_EQ(kept.box.x2, 1000 - kLow + kGrow) << "the text moved left of its anchor";

    VaskoText odd = Make("ABCD");
    // 3 is not a justification code the method accepts quietly: it asserts once but stores the
    // value all the same.
    EXPECT_ASSERTS(1, odd.SetJustification(3, true));
    EXPECT_EQ(odd.justification, 3);
}

TEST_F(VaskoTextTest, RotateAndFlip)
{
    VaskoText mirrored = Make("AB");
    ASSERT_TRUE(mirrored.Flip(nullptr, 0));
    ASSERT_TRUE(mirrored.Rotate90(nullptr, nullptr));
    // A mirrored text turns the other way, so a quarter turn from 0 ends at 2700 instead of 900.
    EXPECT_EQ(mirrored.rotation, 2700);

    VaskoText plain = Make("AB", 100, 0);
    const GenPoint centre(0, 0);
    ASSERT_TRUE(plain.Rotate(2700, &centre, nullptr));
    ASSERT_TRUE(plain.Rotate(1800, &centre, nullptr));
    // 2700 + 1800 = 4500, which wraps at 3600 to 900. The anchor goes from (100,0) to (0,-100) and
    // then to (0,100).
    EXPECT_EQ(plain.rotation, 900);
    EXPECT_EQ(plain.position, GenPoint(0, 100));

    VaskoText twice = Make("AB", 300, 50);
    const GenRect before = twice.box;
    const GenPoint axis(1000, 0);
    ASSERT_TRUE(twice.Flip(&axis, 0));
    // Reflection about x = 1000 gives 2 * 1000 - 300 = 1700. The y of the axis point plays no
    // part, and a second flip undoes the first.
    EXPECT_EQ(twice.position, GenPoint(1700, 50));
    EXPECT_EQ(twice.GetMirrored(), 1);
    ASSERT_TRUE(twice.Flip(&axis, 0));
    EXPECT_EQ(twice.position, GenPoint(300, 50));
    EXPECT_EQ(twice.GetMirrored(), 0);
    EXPECT_EQ(twice.box, before);
}

TEST_F(VaskoTextTest, EqualityIgnoresCaseAndRotation)
{
    VaskoText a = Make("abc", 5, 6);
    VaskoText b = Make("ABC", 5, 6);
    b.rotation = 900;
    EXPECT_TRUE(a.IsEqual(&b));
    b.position.x = 7;
    EXPECT_FALSE(a.IsEqual(&b));
    VaskoText none1;
    VaskoText none2;
    // Two texts that were never given a string count as equal.
    EXPECT_TRUE(none1.IsEqual(&none2));
    modeltest::BoxObj other;
    EXPECT_FALSE(a.IsEqual(&other));
}

TEST_F(VaskoTextTest, PatternMatchingAndApplying)
{
    VaskoText target = Make("R1", 10, 20, VaskoText::kMiddleCentre);
    struct Case {
        const char* text;
        int style;
        int just;
        bool selects;
    };
    // An empty text and -1 in style or justification match anything. Text is compared with case
    // here, unlike in IsEqual, so "r1" does not select "R1".
    const Case kCases[] = {
        {"", -1, -1, true},  {"R1", 0, 5, true},  {"r1", -1, -1, false},
        {"R1", 1, -1, false}, {"", -1, 4, false},
    };
    for (const Case& c : kCases) {
        VaskoText pattern;
        pattern.SetText(c.text);
        pattern.styleId = c.style;
        pattern.justification = c.just;
        // Cleared each time so that a match from the case before cannot show through.
        target.SetSelected(false);
        target.SelectIfMatching(&pattern);
        EXPECT_EQ(target.IsSelected(), c.selects) << c.text << " " << c.style << " " << c.just;
    }
    VaskoText noText;
    VaskoText pattern;
    pattern.SetText("X");
    noText.SelectIfMatching(&pattern);
    EXPECT_FALSE(noText.IsSelected());

    // Mixed fields leave the target's own values.
    VaskoText mixed(-1);
    mixed.rotation = -1;
    mixed.justification = -1;
    // The marker works per coordinate: x keeps its 10 while y takes 555.
    mixed.position.Set(-1, 555);
    // State 2 stands for mixed and leaves the target's mirroring as it was.
    mixed.SetMirrorState(2);
    ASSERT_TRUE(target.ApplyProperties(&mixed));
    EXPECT_EQ(target.GetTextString(), "R1");
    EXPECT_EQ(target.position, GenPoint(10, 555));
    EXPECT_EQ(target.justification, 5);
    EXPECT_EQ(target.rotation, 0);
    EXPECT_EQ(target.GetMirrored(), 0);

    VaskoText full;
    full.SetText("U7");
    full.rotation = 900;
    full.justification = 8;
    full.position.Set(1, 2);
    full.SetMirrorState(1);
    ASSERT_TRUE(target.ApplyProperties(&full));
    EXPECT_EQ(target.GetTextString(), "U7");
    EXPECT_EQ(target.rotation, 900);
    EXPECT_EQ(target.justification, 8);
    EXPECT_EQ(target.position, GenPoint(1, 2)) << "the anchor stays where the pattern puts it";
    EXPECT_EQ(target.GetMirrored(), 1);

    modeltest::BoxObj notText;
    EXPECT_FALSE(target.ApplyProperties(&notText));
}

TEST_F(VaskoTextTest, RecordBytes)
{
    VaskoText text(1);
    text.serialNumber = 0x01020304;
    text.rotation = 900;
    text.justification = 5;
    text.rightReading = 1;
    text.position.Set(0x100, -2);
    text.layerId = 7;
    ASSERT_TRUE(text.SetText("Ab"));
    // Set after SetText, which would overwrite it with a computed box. Four different values show
    // the order in which the edges are stored.
    text.box = GenRect(1, 2, 3, 4);

    MemoryStore store(256, 512);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(text.Write(&store));
    ASSERT_TRUE(store.Close());
    // Each record is a type byte, a 16-bit length with the low byte first, and that many bytes.
    // The text record holds 11: "Ab" with its terminator, 900 as 84 03, 5, the style id 1 and two
    // single bytes, the last being the right-reading flag. The box is stored as y2, y1, x1, x2.
    // 0xFF follows the last record.
    const Bytes expected = {
        0x0E, 0x0B, 0x00, 'A', 'b', 0x00, 0x84, 0x03, 0x05, 0x00, 0x01, 0x00, 0x00, 0x01,  // text record
        0x04, 0x08, 0x00, 0x00, 0x01, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF,  // anchor
        0x02, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0x03, 0x02, 0x01, 0x00,
        0x00, 0x00, 0x07, 0x00,  // drawable base
        0x03, 0x10, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00,
        0x00,  // box
        0xFF};
    const Bytes& block = store.blocks.at(0);
    ASSERT_GE(block.size(), expected.size());
    EXPECT_EQ(Bytes(block.begin(), block.begin() + static_cast<long>(expected.size())), expected);

    store.Open("", FileObj::kRead);
    // The caller fetches the first record, and Read starts from the one already loaded.
    ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
    VaskoText back;
    ASSERT_TRUE(back.Read(&store));
    EXPECT_EQ(back.GetTextString(), "Ab");
    EXPECT_EQ(back.rotation, 900);
    EXPECT_EQ(back.justification, 5);
    EXPECT_EQ(back.styleId, 1);
    EXPECT_EQ(back.rightReading, 1);
    EXPECT_EQ(back.position, GenPoint(0x100, -2));
    EXPECT_EQ(back.layerId, 7);
    EXPECT_EQ(back.box, GenRect(1, 2, 3, 4));
}

TEST_F(VaskoTextTest, RecordReadingFailures)
{
    const Bytes text = {0x0E, 0x0B, 0x00, 'A', 'b', 0x00, 0x84, 0x03, 0x05, 0x00, 0x01, 0x00, 0x00, 0x01};
    const Bytes point = {0x04, 0x08, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
    // The length of 5 matches the bytes present, but they end halfway through the two-byte
    // justification.
    const Bytes shortText = {0x0E, 0x05, 0x00, 'A', 0x00, 0x84, 0x03, 0x05};
    const Bytes wrongType = {0x0F, 0x01, 0x00, 0x00};
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case kCases[] = {
        {"wrong record type", wrongType},
        {"fields cut short", shortText},
        {"no point record", text},
        {"no drawable record", [&] {
             Bytes b = text;
             b.insert(b.end(), point.begin(), point.end());
             return b;
         }()},
    };
    for (const Case& c : kCases) {
        MemoryStore store(256, 512);
        Bytes bytes = c.bytes;
        bytes.push_back(0xFF);
        store.blocks = {bytes};
        store.Open("", FileObj::kRead);
        ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord)) << c.name;
        VaskoText back;
        EXPECT_FALSE(back.Read(&store)) << c.name;
        // A failed read leaves no text behind, even in the cases where the text record itself was
        // complete and only a later one was lacking.
        EXPECT_FALSE(back.HasText()) << c.name;
    }
}

TEST_F(VaskoTextTest, OutlineHitAndShapes)
{
    VaskoText text = Make("ABCD");
    AppPoly outline;
    ASSERT_TRUE(text.GetPolygon(&outline, 0, 10, 0));
    EXPECT_EQ(outline.GetBox(), GenRect(text.box.x1 - 10, text.box.y1 - 10, text.box.x2 + 10, text.box.y2 + 10));

    const GenPoint corner(text.box.x2, text.box.y2);
    const GenPoint outside(text.box.x2 + 1, text.box.y2);
    // The edges belong to the box: a point or rectangle exactly on x2 hits, one unit further does
    // not.
    EXPECT_TRUE(text.HitTest(&corner));
    EXPECT_FALSE(text.HitTest(&outside));
    const GenRect touching(text.box.x2, 0, text.box.x2 + 50, 50);
    const GenRect apart(text.box.x2 + 1, 0, text.box.x2 + 50, 50);
    EXPECT_TRUE(text.IntersectsRect(&touching));
    EXPECT_FALSE(text.IntersectsRect(&apart));

    text.layerId = 3;
    // A shape is made only for the layer the text lies on.
    EXPECT_EQ(text.CreateShape(4, 5, 1), nullptr);
    std::unique_ptr<Shape> rect(text.CreateShape(3, 5, 1));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->Left(), text.box.x1 - 5);
    // Top is the larger y, since y grows upwards, and the clearance of 5 is added outwards.
    EXPECT_EQ(rect->Top(), text.box.y2 + 5);
}

TEST_F(VaskoTextTest, DrawingSkipsMixedTextsAndTurnsRightReading)
{
    VaskoText noStyle = Make("AB");
    noStyle.styleId = -1;
    noStyle.Draw(model::DrawPort::Current(), 1, 0);
    // An x of -1 marks a mixed anchor, as in property patterns, so the text is skipped just like
    // one with style -1.
    VaskoText noAnchor = Make("AB", -1, 0);
    noAnchor.Draw(model::DrawPort::Current(), 1, 0);
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(port.pens.empty());

    VaskoText upsideDown = Make("AB", 1000, 1000, VaskoText::kBottomLeft);
    upsideDown.rotation = 1800;
    upsideDown.rightReading = 1;
    upsideDown.Draw(model::DrawPort::Current(), 1, 0x123456);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].angle, 0);
    // Turned by 180 degrees, a bottom-left text lies to the left of and below its anchor. Drawing
    // it upright as top right covers the same area: 1000 - 200 = 800 and 1000 - 800 = 200. The box
    // handed to the font has no margins.
    EXPECT_EQ(drawn[0].box, GenRect(800, 200, 1000, 1000)) << "laid out as top right at rotation 0";
    EXPECT_EQ(port.pens.back(), std::make_pair(kStroke, COLORREF{0x123456}));
    EXPECT_EQ(port.rop, model::DrawPort::kRopCopyPen);
    // The font is not left selected in the port once drawing is done.
    EXPECT_EQ(port.currentFont, nullptr);
}

TEST_F(VaskoTextTest, OverbarRunsGetALine)
{
    VaskoText text = Make("~A~B", 0, 0);
    text.Draw(model::DrawPort::Current(), 1, 7);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "A");
    EXPECT_EQ(drawn[1].text, "B");
    EXPECT_EQ(drawn[1].box.x1, kCharWidth) << "the second run follows the first";
    ASSERT_EQ(port.lines.size(), 1u) << "only A is overbarred";
    // The line runs along the top of the cell at y = 800 and is as wide as the run, from 0 to 100.
    EXPECT_EQ(port.lines[0], std::make_pair(GenPoint(0, kHeight), GenPoint(kCharWidth, kHeight)));
}

TEST_F(VaskoTextTest, ExportSplitting)
{
    std::vector<std::string> pieces;
    VaskoText::SplitForExport("a\r\nb", &pieces);
    // A line break becomes a backslash and a P inside the same piece instead of starting a new
    // one.
    EXPECT_EQ(pieces, std::vector<std::string>{"a\\Pb"});
    pieces.clear();
    VaskoText::SplitForExport(std::string(251, 'x').c_str(), &pieces);
    ASSERT_EQ(pieces.size(), 2u);
    // Pieces hold at most 250 characters, so 251 spill a single one into a second piece.
    EXPECT_EQ(pieces[0].size(), 250u);
    EXPECT_EQ(pieces[1], "x");
    pieces.clear();
    VaskoText::SplitForExport("", &pieces);
    // An empty text gives no piece at all, not one empty piece.
    EXPECT_TRUE(pieces.empty());
}

TEST_F(VaskoTextTest, CloneCopiesEverything)
{
    VaskoText text = Make("Hi", 4, 5, 9);
    text.rotation = 900;
    text.rightReading = 1;
    text.layerId = 2;
    std::unique_ptr<DrawObj> clone(text.Clone());
    auto* copy = dynamic_cast<VaskoText*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->serialNumber, text.serialNumber);
    EXPECT_EQ(copy->GetTextString(), "Hi");
    // The clone holds its own copy of the characters, so either object can change or go away
    // without touching the other's text.
    EXPECT_NE(copy->TextData(), text.TextData());
    EXPECT_EQ(copy->position, text.position);
    EXPECT_EQ(copy->rotation, 900);
    EXPECT_EQ(copy->justification, 9);
    EXPECT_EQ(copy->rightReading, 1);
    EXPECT_EQ(copy->layerId, 2);
    // Copying a text onto itself raises one assertion.
    EXPECT_ASSERTS(1, text.CopyTo(&text));
}

}  // namespace
