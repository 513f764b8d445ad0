#include "cmn/docs/Vasko3Font.h"

#include "cmn/docs/tests/FontTestSupport.h"
#include "cmn/docs/tests/RecordingPort.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "gen/Dbcs.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::DrawTo;
using testsupport::GlyphEnd;
using testsupport::MoveTo;
using testsupport::Words;
using Polyline = std::vector<GenPoint>;

// Cell 10 (top 8, bottom -2). 'A' draws an inverted L (its last move only ends the
// figure); 'B' ends with draws after its last move; 'C' has no glyph.
testsupport::FontBytes LetterFont()
{
    return testsupport::SingleByteFontFile(
        'A', 3, 8, -2,
        {{'A', 6, Words({MoveTo(0, 0), DrawTo(0, 8), DrawTo(4, 8), MoveTo(4, 0), GlyphEnd()})},
         {'B', 5, Words({MoveTo(1, 1), DrawTo(3, 3), GlyphEnd()})}});
}

class StrokeFontTest : public testing::Test {
protected:
    StrokeFontTest()
    {
        m_folder.UseFontFolder();
        m_folder.Write("LETTERS", LetterFont());
    }

    // A font of height 100 application units: 10 per font unit.
    std::unique_ptr<Vasko3Font> Font(const char* face = "LETTERS", int height = 100)
    {
        auto font = std::make_unique<Vasko3Font>();
        EXPECT_TRUE(font->Define(face, 3, height, 10, 400, 0));
        return font;
    }

    // Draws the text into the box its measured extent gives at world (100, 200).
    testsupport::RecordingPort& Draw(Vasko3Font& font, const char* text, int angle = 0, bool mirror = false)
    {
        GenPoint extent;
        EXPECT_TRUE(font.MeasureText(text, &extent));
        const GenRect box(100, 200, 100 + extent.x, 200 + extent.y);
        EXPECT_TRUE(font.DrawText(&m_port, text, &box, 0, angle, mirror, false));
        return m_port;
    }

    testsupport::StrokeFontFolder m_folder;
    testsupport::RecordingPort m_port{1, 1000};
};

TEST_F(StrokeFontTest, MeasuringAddsTheWidthsOfTheLinesCharacters)
{
    struct Case {
        const char* text;
        int lineGap;
        GenPoint extent;
    };
    const Case kCases[] = {
        {"A", 0, {60, 100}},
        {"AB", 0, {110, 100}},
        // 'C' has no glyph and width 0; 'z' lies outside the font's codes.
        {"CzA", 0, {60, 100}},
        // The empty middle line vanishes: two lines.
        {"AB\r\n\r\nA", 0, {110, 200}},
        {"", 0, {0, 0}},
        // A gap of 50 is 5 font units above each line.
        {"A\nA", 50, {60, 300}},
    };
    const auto font = Font();
    for (const Case& c : kCases) {
        font->lineGap = c.lineGap;
        GenPoint extent;
        ASSERT_TRUE(font->MeasureText(c.text, &extent)) << c.text;
        EXPECT_EQ(extent, c.extent) << c.text;
    }
    // Heights of 65536 and more are scaled in floating point.
    GenPoint large;
    ASSERT_TRUE(Font("LETTERS", 254000)->MeasureText("AB", &large));
    EXPECT_EQ(large, GenPoint(279400, 254000));
}

TEST_F(StrokeFontTest, UprightTextGoesToTheRawPolylineOnTheBaseline)
{
    const auto font = Font();
    Draw(*font, "A");
    // Origin (100, 800) on the device, baseline 2 units (20) above it; the trailing move
    // is not drawn.
    const std::vector<Polyline> expected = {{{100, 780}, {100, 700}, {140, 700}}};
    EXPECT_EQ(m_port.polylines, expected);
    EXPECT_TRUE(m_port.segments.empty());

    m_port.polylines.clear();
    Draw(*font, "A", 3600);
    EXPECT_EQ(m_port.polylines, expected);
}

TEST_F(StrokeFontTest, AGlyphsClosingDrawsAreDrawnAndGlyphlessCodesShowNothing)
{
    const auto font = Font();
    // 'B' ends in draws after its move: they are drawn at the glyph's end, after the
    // advance of 'A' (6 units). 'C' and 'z' have no glyph and no advance: the second 'A'
    // follows the advances of 'A' and 'B' (11 units).
    Draw(*font, "ABCzA");
    const std::vector<Polyline> expected = {{{100, 780}, {100, 700}, {140, 700}},
                                            {{170, 770}, {190, 750}},
                                            {{210, 780}, {210, 700}, {250, 700}}};
    EXPECT_EQ(m_port.polylines, expected);
}

TEST_F(StrokeFontTest, EachFurtherLineLiesOnePitchLower)
{
    const auto font = Font();
    Draw(*font, "AB\n\nA");
    const std::vector<Polyline> twoLines = {{{100, 680}, {100, 600}, {140, 600}},
                                            {{170, 670}, {190, 650}},
                                            {{100, 780}, {100, 700}, {140, 700}}};
    EXPECT_EQ(m_port.polylines, twoLines);

    // A line gap of 50 adds 50 to the pitch of 100.
    m_port.polylines.clear();
    font->lineGap = 50;
    Draw(*font, "A\nA");
    const std::vector<Polyline> withGap = {{{100, 630}, {100, 550}, {140, 550}}, {{100, 780}, {100, 700}, {140, 700}}};
    EXPECT_EQ(m_port.polylines, withGap);
}

TEST_F(StrokeFontTest, TurnedAndMirroredTextIsTransformedAboutTheLineStart)
{
    struct Case {
        int angle;
        bool mirror;
        Polyline expected;
    };
    // Offsets from the line start (100, 800): (0, -20), (0, -100), (40, -100).
    const Case kCases[] = {
        // Reads upwards: the glyph's up points left on the device, its right points up.
        {900, false, {{80, 800}, {0, 800}, {0, 760}}},
        {1800, false, {{100, 820}, {100, 900}, {60, 900}}},
        {2700, false, {{120, 800}, {200, 800}, {200, 840}}},
        // 45 degrees: (dx cos - dy sin, dx sin + dy cos) with the device's turn of 3150.
        {450, false, {{86, 786}, {29, 729}, {58, 701}}},
        // Mirrored about the box's left edge: it ends up left of it.
        {0, true, {{100, 780}, {100, 700}, {60, 700}}},
        {900, true, {{120, 800}, {200, 800}, {200, 760}}},
    };
    const auto font = Font();
    for (const Case& c : kCases) {
        m_port.polylines.clear();
        Draw(*font, "A", c.angle, c.mirror);
        ASSERT_EQ(m_port.polylines.size(), 1u) << c.angle;
        EXPECT_EQ(m_port.polylines[0], c.expected) << c.angle << (c.mirror ? " mirrored" : "");
    }
}

TEST_F(StrokeFontTest, FurtherLinesOfTurnedTextStartAPitchAside)
{
    const auto font = Font();
    Draw(*font, "A\nA", 900);
    ASSERT_EQ(m_port.polylines.size(), 2u);
    // The box is 200 high; the first line starts one pitch below its top (device y 700),
    // turned about the box's bottom-left corner (100, 800): a pitch of 100 to its left,
    // while the last line starts at the corner itself.
    EXPECT_EQ(m_port.polylines[0].front(), GenPoint(0 - 20, 800));
    EXPECT_EQ(m_port.polylines[1].front(), GenPoint(100 - 20, 800));
}

TEST_F(StrokeFontTest, WideOutlinesDrawWorldSegmentsWithThePenUnmirrored)
{
    docs::GetFontServices().wideOutlines = true;
    m_port.SelectPen(0, 7, 0xFF);
    m_port.pensSelected.clear();
    m_port.mirrorX = true;
    const auto font = Font();
    Draw(*font, "A");
    EXPECT_TRUE(m_port.polylines.empty());
    ASSERT_EQ(m_port.segments.size(), 2u);
    EXPECT_EQ(m_port.segments[0].from, GenPoint(100, 220));
    EXPECT_EQ(m_port.segments[0].to, GenPoint(100, 300));
    EXPECT_EQ(m_port.segments[1].from, GenPoint(100, 300));
    EXPECT_EQ(m_port.segments[1].to, GenPoint(140, 300));
    for (const auto& segment : m_port.segments) {
        EXPECT_EQ(segment.width, 7);
        EXPECT_EQ(segment.colour, 0xFFu);
    }
    EXPECT_EQ(m_port.mirrorFlagsAtDrawing, (std::vector<bool>{false, false}));
    EXPECT_TRUE(m_port.mirrorX);
    ASSERT_EQ(m_port.pensSelected.size(), 1u);
    EXPECT_EQ(m_port.pensSelected[0].width, 7);

    // Without a pen: width 1 and black. A port of kind 3 never draws wide outlines.
    m_port.hasPen = false;
    m_port.segments.clear();
    Draw(*font, "A");
    ASSERT_EQ(m_port.segments.size(), 2u);
    EXPECT_EQ(m_port.segments[0].width, 1);
    EXPECT_EQ(m_port.segments[0].colour, 0u);
    m_port.kind = 3;
    m_port.segments.clear();
    Draw(*font, "A");
    EXPECT_TRUE(m_port.segments.empty());
    EXPECT_EQ(m_port.polylines.size(), 1u);
}

TEST_F(StrokeFontTest, AnEmptyTextDrawsNothing)
{
    const auto font = Font();
    const GenRect box(100, 200, 100, 200);
    EXPECT_TRUE(font->DrawText(&m_port, "", &box, 0, 0, false, false));
    EXPECT_TRUE(m_port.polylines.empty());
    EXPECT_ASSERTS(1, EXPECT_FALSE(font->DrawText(&m_port, nullptr, &box, 0, 0, false, false)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(font->DrawText(nullptr, "A", &box, 0, 0, false, false)));
}

TEST_F(StrokeFontTest, AMissingFaceFallsBackToQualityWithOneWarning)
{
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    Vasko3Font font;
    ASSERT_TRUE(font.Define("NOFILE", 3, 100, 10, 400, 0));
    EXPECT_STREQ(font.faceName, "QUALITY");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.icon, platform::MessageBoxIcon::Warning);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("NOFILE"), std::string::npos);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("QUALITY"), std::string::npos);
    GenPoint extent;
    EXPECT_TRUE(font.MeasureText("A", &extent));
}

TEST(StrokeFont, WithoutQualityAFontCannotBeDefinedAndDrawsNothing)
{
    testsupport::StrokeFontFolder folder;
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    Vasko3Font font;
    EXPECT_FALSE(font.Define("NOFILE", 3, 100, 10, 400, 0));
    testsupport::RecordingPort port;
    const GenRect box(0, 0, 100, 100);
    EXPECT_FALSE(font.DrawText(&port, "A", &box, 0, 0, false, false));
    GenPoint extent;
    EXPECT_ASSERTS(1, EXPECT_FALSE(font.MeasureText("A", &extent)));
}

TEST_F(StrokeFontTest, SetFaceNameKeepsTheFirstEightCharacters)
{
    m_folder.Write("LONGFACENAME", LetterFont());
    const auto font = Font();
    font->SetFaceName("LONGFACENAME");
    EXPECT_STREQ(font->faceName, "LONGFACE");
    GenPoint extent;
    ASSERT_TRUE(font->MeasureText("A", &extent));
    EXPECT_EQ(extent, GenPoint(60, 100));
}

TEST_F(StrokeFontTest, ARecordOfAnotherKindStillReadsAStrokeFont)
{
    testsupport::MemoryStore store(256, 256);
    testsupport::LoadBlock(store, {41, 20, 0, 4, 0, 2, 0, 'L', 'E', 'T', 'T', 'E', 'R', 'S', 0, 100, 0, 0, 0, 10, 0, 0,
                                   0});
    ASSERT_TRUE(store.ReadRecord(41));
    Vasko3Font font;
    ASSERT_TRUE(font.Read(&store));
    EXPECT_EQ(font.technology, VaskoFont::kStrokeFont);
    EXPECT_EQ(font.GetRecordType(), 41);
    EXPECT_EQ(font.fontType, 2);
    EXPECT_STREQ(font.faceName, "LETTERS");
    EXPECT_EQ(font.height, 100);
    EXPECT_EQ(font.GetStrokeWidth(), 10);
    GenPoint extent;
    EXPECT_TRUE(font.MeasureText("A", &extent));
}

// A record whose face has no name falls back to the default face like a missing one.
TEST_F(StrokeFontTest, ARecordWithoutAFaceNameReadsTheDefaultFace)
{
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    testsupport::MemoryStore store(256, 256);
    testsupport::LoadBlock(store, {41, 13, 0, 4, 0, 2, 0, 0, 100, 0, 0, 0, 10, 0, 0, 0});
    ASSERT_TRUE(store.ReadRecord(41));
    Vasko3Font font;
    ASSERT_TRUE(font.Read(&store));
    EXPECT_STREQ(font.faceName, "QUALITY");
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(StrokeFontTest, CloneAndEqualityIgnoreWeightSlantAndLineGap)
{
    auto font = Font();
    font->weight = 700;
    font->italic = 1;
    font->lineGap = 30;
    const std::unique_ptr<VaskoFont> copy(font->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->faceName, "LETTERS");
    EXPECT_EQ(copy->technology, 3);
    EXPECT_EQ(copy->height, 100);
    EXPECT_EQ(copy->GetStrokeWidth(), 10);
    EXPECT_EQ(copy->weight, 700);
    EXPECT_EQ(copy->italic, 1);
    EXPECT_EQ(copy->lineGap, 0);

    auto other = Font("letters");
    EXPECT_TRUE(font->IsEqual(other.get()));
    other->height = 101;
    EXPECT_FALSE(font->IsEqual(other.get()));
    other = Font();
    other->fontType = 1;
    EXPECT_FALSE(font->IsEqual(other.get()));
    other = Font();
    other->SetStrokeWidth(11);
    EXPECT_FALSE(font->IsEqual(other.get()));
}

// The double-byte font: cell 32; double-byte glyphs are in units of half the cell.
class KanjiFontTest : public StrokeFontTest {
protected:
    KanjiFontTest()
    {
        m_kanji = DbcsToKanjiIndex(0x889F);
        m_unused = DbcsToKanjiIndex(0x88A0);
        m_folder.Write("KANJI", testsupport::KanjiFontFile({
                                    {m_kanji, 10, {2, 0, 0, 3, 16, 0, 2, 16, 16, 0, 0, 0}},
                                    {'?', 4, {2, 0, 0, 3, 0, 8, 2, 0, 0, 0, 0, 0}},
                                    {'A', 6, {2, 0, 0, 3, 4, 0, 2, 0, 0, 0, 0, 0}},
                                    {' ', 3, {2, 0, 0, 3, 1, 1, 2, 0, 0, 0, 0, 0}},
                                }));
    }

    int m_kanji = 0;
    int m_unused = 0;
};

TEST_F(KanjiFontTest, DoubleByteGlyphsSitOnTheLineWithTheirOwnScale)
{
    ASSERT_GT(m_kanji, 256);
    const auto font = Font("KANJI", 320);
    // Height 320: 10 per cell unit, 20 per double-byte unit.
    GenPoint extent;
    ASSERT_TRUE(font->MeasureText("\x88\x9F" "A", &extent));
    EXPECT_EQ(extent, GenPoint(260, 320));
    const GenRect box(0, 0, 260, 320);
    ASSERT_TRUE(font->DrawText(&m_port, "\x88\x9F" "A", &box, 0, 0, false, false));
    // The double-byte glyph on the line itself, 'A' on the baseline 7 units (70) up,
    // after the doubled advance of 20.
    const std::vector<Polyline> expected = {{{0, 1000}, {320, 1000}}, {{200, 930}, {240, 930}}};
    EXPECT_EQ(m_port.polylines, expected);
}

TEST_F(KanjiFontTest, LoneLeadBytesAndCodesWithoutGlyphsBecomeQuestionMarks)
{
    const auto font = Font("KANJI", 320);
    GenPoint extent;
    // A lone lead byte at the end counts as a double-width '?' and ends the line.
    ASSERT_TRUE(font->MeasureText("A\x88", &extent));
    EXPECT_EQ(extent.x, 320 * (6 + 8) / 32);
    ASSERT_TRUE(font->MeasureText("\x88\xA0", &extent));
    EXPECT_EQ(extent.x, 320 * 8 / 32);

    const GenRect box(0, 0, 140, 320);
    ASSERT_TRUE(font->DrawText(&m_port, "A\x88", &box, 0, 0, false, false));
    // g = 32 * 140 / 320 = 14: 10 per cell unit again.
    const std::vector<Polyline> expected = {{{0, 930}, {40, 930}}, {{60, 930}, {60, 850}}};
    EXPECT_EQ(m_port.polylines, expected);
}

TEST_F(KanjiFontTest, TheSpaceGlyphDrawsNothing)
{
    const auto font = Font("KANJI", 320);
    const GenRect box(0, 0, 90, 320);
    ASSERT_TRUE(font->DrawText(&m_port, " A", &box, 0, 0, false, false));
    ASSERT_EQ(m_port.polylines.size(), 1u);
    // 'A' after the space's advance of 3.
    EXPECT_EQ(m_port.polylines[0], (Polyline{{30, 930}, {70, 930}}));
}

}  // namespace
