/*
 * Checks a WinFont from its definition through copying, comparing, measuring and drawing to its
 * record and its report block. Define is the step the others depend on, because it builds the
 * logical font: Clone takes its face from there, and a font without one refuses to draw. Reading a
 * record defines the font too, so a refused record leaves it without a logical font. Drawing goes
 * to a RecordingPort, which keeps the device coordinates and font of what was drawn, and records
 * pass through a MemoryStore as literal bytes.
 */
#include "cmn/docs/WinFont.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/Units.h"
#include "cmn/docs/tests/FontTestSupport.h"
#include "cmn/docs/tests/RecordingPort.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/PlainReportSettings.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testsupport::Bytes;
using testsupport::MemoryStore;

// Defines a font with weight 700 and italic 1, the values several tests look for later. The check
// is an EXPECT because gtest's ASSERT macros need a function that returns void, so a failed Define
// still hands back the font.
std::unique_ptr<WinFont> DefinedFont(const char* face, int fontType, int height, int strokeWidth)
{
    auto font = std::make_unique<WinFont>();
    EXPECT_TRUE(font->Define(face, fontType, height, strokeWidth, 700, 1));
    return font;
}

TEST(WinFont, DefineBuildsTheLogicalFontFromTheFamily)
{
    struct Case {
        int fontType;
        std::uint8_t pitchAndFamily;
    };
    // Families 1, 2 and 3 differ in the high four bits, while the low four stay at 2. Families
    // outside that range, here 7 and 0, get the same value as family 1.
    const Case kCases[] = {{1, 0x32}, {2, 0x12}, {3, 0x22}, {7, 0x32}, {0, 0x32}};
    for (const Case& c : kCases) {
        const auto font = DefinedFont("Arial", c.fontType, 100, 10);
        const platform::LogFont* logFont = font->GetLogFont();
        ASSERT_NE(logFont, nullptr);
        EXPECT_EQ(logFont->pitchAndFamily, c.pitchAndFamily) << c.fontType;
        EXPECT_EQ(logFont->charSet, 255);
        EXPECT_EQ(logFont->quality, 2);
        // Weight, slant and height stay with the font itself.
        EXPECT_EQ(logFont->weight, 0);
        EXPECT_EQ(logFont->italic, 0);
        EXPECT_EQ(logFont->height, 0);
        EXPECT_EQ(font->weight, 700);
        EXPECT_EQ(font->italic, 1);
    }
}

TEST(WinFont, AFontWithoutFaceIsModernAndLongFacesAreCut)
{
    EXPECT_STREQ(DefinedFont(nullptr, 1, 100, 10)->faceName, "Modern");
    EXPECT_STREQ(DefinedFont("", 1, 100, 10)->faceName, "Modern");

    // Both the font and its logical font keep 31 characters of a face, so 40 are cut to 31 in
    // either place.
    const std::string longFace(40, 'F');
    const auto font = DefinedFont(longFace.c_str(), 1, 100, 10);
    EXPECT_EQ(std::string(font->faceName), longFace.substr(0, 31));
    EXPECT_EQ(std::string(font->GetLogFont()->faceName), longFace.substr(0, 31));

    char small[4];
    // The result counts the characters copied without the terminating zero, so a buffer of 4 gives
    // 3. A null buffer raises one assertion and gives 0.
    EXPECT_EQ(font->GetFaceName(small, sizeof small), 3);
    EXPECT_STREQ(small, "FFF");
    EXPECT_ASSERTS(1, EXPECT_EQ(font->GetFaceName(nullptr, 10), 0));
}

TEST(WinFont, SetFaceNameLeavesTheLogicalFontAlone)
{
    const auto font = DefinedFont("Arial", 1, 100, 10);
    font->SetFaceName("Courier");
    EXPECT_STREQ(font->faceName, "Courier");
    EXPECT_STREQ(font->GetLogFont()->faceName, "Arial");
    // An empty name is not replaced by a default as it is in Define: it raises an assertion and
    // the old face stays.
    EXPECT_ASSERTS(1, font->SetFaceName(""));
    EXPECT_STREQ(font->faceName, "Courier");
}

TEST(WinFont, CloneIsDefinedFromTheLogicalFontFaceWithoutTheLineGap)
{
    const auto font = DefinedFont("Arial", 2, 300, 30);
    // The new face reaches only the font's own name, and Clone reads the logical font, so the copy
    // below is still Arial.
    font->SetFaceName("Other");
    font->lineGap = 55;
    const std::unique_ptr<VaskoFont> copy(font->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->technology, VaskoFont::kWindowsFont);
    EXPECT_STREQ(copy->faceName, "Arial");
    EXPECT_EQ(copy->fontType, 2);
    EXPECT_EQ(copy->height, 300);
    EXPECT_EQ(copy->GetStrokeWidth(), 30);
    EXPECT_EQ(copy->weight, 700);
    EXPECT_EQ(copy->italic, 1);
    EXPECT_EQ(copy->lineGap, 0);
    EXPECT_EQ(copy->GetRecordType(), 48);
}

TEST(WinFont, EqualFontsShareKindFamilySizesAndFace)
{
    // Faces compare without regard to case. The temporary font lives until the end of the full
    // expression, so the raw pointer stays valid during the call.
    const auto font = DefinedFont("Arial", 2, 300, 30);
    EXPECT_TRUE(font->IsEqual(DefinedFont("ARIAL", 2, 300, 30).get()));
    EXPECT_FALSE(font->IsEqual(DefinedFont("Arial", 3, 300, 30).get()));
    EXPECT_FALSE(font->IsEqual(DefinedFont("Arial", 2, 301, 30).get()));
    EXPECT_FALSE(font->IsEqual(DefinedFont("Arial", 2, 300, 31).get()));
    EXPECT_FALSE(font->IsEqual(DefinedFont("Courier", 2, 300, 30).get()));
    EXPECT_FALSE(font->IsEqual(nullptr));
}

TEST(WinFont, PixelExtentSumsTheWidthsInRangeOverTheLines)
{
    platform::FontMetrics metrics;
    metrics.cellHeight = 12;
    metrics.externalLeading = 3;
    metrics.firstChar = 'A';
    metrics.lastChar = 'Z';
    metrics.widths[static_cast<unsigned char>('A')] = 5;
    metrics.widths[static_cast<unsigned char>('B')] = 7;
    // The width is large, and 'a' lies above lastChar, so counting it by mistake would change the
    // sums below visibly.
    metrics.widths[static_cast<unsigned char>('a')] = 100;
    metrics.extraSpacing = 1;

    // "a" lies outside the font's range and adds nothing, not even the spacing.
    EXPECT_EQ(WinFont::PixelExtent(&metrics, "AaB"), GenPoint(14, 15));
    // The empty middle line vanishes: two lines, not three.
    EXPECT_EQ(WinFont::PixelExtent(&metrics, "A\r\n\r\nBB"), GenPoint(16, 30));
    // Line breaks alone hold no line, so even the height is 0. Missing metrics give (-1, -1),
    // which keeps that failure apart from an empty text.
    EXPECT_EQ(WinFont::PixelExtent(&metrics, "\n\r"), GenPoint(0, 0));
    EXPECT_EQ(WinFont::PixelExtent(nullptr, "A"), GenPoint(-1, -1));
}

TEST(WinFont, MeasuringCountsTheLinesThatHoldText)
{
    // Measuring goes through Qt's fonts, which need an application object to exist first.
    testsupport::EnsureQtApplication();
    const auto font = DefinedFont("DejaVu Sans", 3, 254000, 25400);
    GenPoint oneLine;
    GenPoint twoLines;
    GenPoint withEmptyLine;
    ASSERT_TRUE(font->MeasureText("WW", &oneLine));
    ASSERT_TRUE(font->MeasureText("WW\nW", &twoLines));
    ASSERT_TRUE(font->MeasureText("WW\r\n\r\nW", &withEmptyLine));
    EXPECT_GT(oneLine.x, 0);
    EXPECT_GT(oneLine.y, 0);
    // The sizes depend on the fonts installed, so the texts are compared with each other and not
    // with fixed numbers. WW is the wider line and sets the width of both texts; the height may be
    // one unit off twice the single line through rounding.
    EXPECT_EQ(withEmptyLine, twoLines);
    EXPECT_EQ(twoLines.x, oneLine.x);
    EXPECT_NEAR(twoLines.y, 2 * oneLine.y, 1);
}

TEST(WinFont, UprightTextGoesIntoTheDeviceBoxWhole)
{
    const auto font = DefinedFont("Arial", 1, 400, 10);
    // Two world units make one device unit, and y is flipped from 1000. The box therefore runs
    // from x 100 / 2 = 50 to 350 and from y 1000 - 600 / 2 = 700 to 900, and the font height 400
    // becomes 200. The mirror flag is true in the call, yet the box is only scaled.
    testsupport::RecordingPort port(2, 1000);
    const GenRect box(100, 200, 700, 600);
    ASSERT_TRUE(font->DrawText(&port, "AB\nCD", &box, 0x123456, 0, true, true));
    ASSERT_EQ(port.texts.size(), 1u);
    const auto& text = port.texts[0];
    EXPECT_EQ(text.text, "AB\nCD");
    EXPECT_EQ(text.box, GenRect(50, 700, 350, 900));
    EXPECT_EQ(text.font.height, 200);
    EXPECT_EQ(text.font.escapement, 0);
    EXPECT_EQ(text.colour, 0x123456u);
    EXPECT_TRUE(text.transparent);
}

TEST(WinFont, TurnedTextIsPlacedLineByLineAboutTheBoxTop)
{
    const auto font = DefinedFont("Arial", 1, 400, 10);
    testsupport::RecordingPort port(1, 1000);
    // The pitch is 20 + 5 = 25 device units. The box top, world y 600, lies at device y 1000 - 600
    // = 400, where the first line starts. The empty line in the text is neither drawn nor given a
    // pitch, so three texts start at x 100, 125 and 150.
    port.metrics.cellHeight = 20;
    port.metrics.externalLeading = 5;
    const GenRect box(100, 200, 700, 600);

    // At 900 the text reads upwards: each further line lies one pitch to the right on
    // the device, its glyphs turned by the escapement.
    ASSERT_TRUE(font->DrawText(&port, "AB\n\nCD\nE", &box, 0, 900, false, false));
    ASSERT_EQ(port.texts.size(), 3u);
    const GenPoint expected[] = {{100, 400}, {125, 400}, {150, 400}};
    const char* lines[] = {"AB", "CD", "E"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(port.texts[k].at, expected[k]) << k;
        EXPECT_EQ(port.texts[k].text, lines[k]);
        EXPECT_EQ(port.texts[k].font.escapement, 900);
        EXPECT_EQ(port.texts[k].font.orientation, 900);
        EXPECT_FALSE(port.texts[k].transparent);
    }

    port.texts.clear();
    ASSERT_TRUE(font->DrawText(&port, "AB\nCD", &box, 0, 1800, false, false));
    ASSERT_EQ(port.texts.size(), 2u);
    // Upside down, further lines climb the device instead of descending: 400 - 25 = 375, with x
    // unchanged.
    EXPECT_EQ(port.texts[1].at, GenPoint(100, 375));
}

TEST(WinFont, DrawingNeedsTheDeviceContextAndADefinedFont)
{
    const GenRect box(0, 0, 10, 10);
    testsupport::RecordingPort port;
    port.EndDraw();
    const auto font = DefinedFont("Arial", 1, 400, 10);
    EXPECT_ASSERTS(1, EXPECT_FALSE(font->DrawText(&port, "A", &box, 0, 0, false, false)));
    // Drawing is switched on again so that the next refusal can come only from the font that was
    // never defined.
    port.BeginDraw();
    WinFont undefined;
    EXPECT_ASSERTS(1, EXPECT_FALSE(undefined.DrawText(&port, "A", &box, 0, 0, false, false)));
    EXPECT_TRUE(port.texts.empty());
}

// The font record: kind, family, face, height and stroke width.
TEST(VaskoFontRecord, WriteLaysOutTheFieldsLittleEndian)
{
    // The four bytes of the height all differ, so a wrong byte order or a shifted field would show
    // in the comparison.
    const auto font = DefinedFont("Ab", 2, 0x01020304, 0x10);
    MemoryStore store(256, 256);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(font->Write(&store));
    ASSERT_TRUE(store.Close());
    // The payload is 2 + 2 + 3 + 4 + 4 = 15 bytes, the face counted with its terminating zero.
    // Weight and slant have no field, so they are lost when a font is stored.
    const Bytes expected = {48,   15,   0,    // record type, payload length
                            1,    0,          // technology
                            2,    0,          // family
                            'A',  'b',  0,    // face
                            0x04, 0x03, 0x02, 0x01,  // height
                            0x10, 0,    0,    0};    // stroke width
    EXPECT_EQ(testsupport::WrittenRecords(store), expected);
}

TEST(VaskoFontRecord, ReadDefinesTheFontWhateverKindTheRecordNames)
{
    MemoryStore store(256, 256);
    // The record names technology 4, but the object read into decides the kind. The height bytes
    // 0x10, 0x27 are 0x2710 = 10000, and 0xE8, 0x03 are 0x03E8 = 1000.
    testsupport::LoadBlock(store, {48, 20, 0, 4, 0, 3, 0, 'C', 'o', 'u', 'r', 'i', 'e', 'r', 0, 0x10, 0x27, 0, 0,
                                   0xE8, 0x03, 0, 0});
    ASSERT_TRUE(store.ReadRecord(48));
    WinFont font;
    ASSERT_TRUE(font.Read(&store));
    EXPECT_EQ(font.technology, VaskoFont::kWindowsFont);
    EXPECT_EQ(font.fontType, 3);
    EXPECT_STREQ(font.faceName, "Courier");
    EXPECT_EQ(font.height, 10000);
    EXPECT_EQ(font.GetStrokeWidth(), 1000);
    // These are the values a font gets on reading, as the record carries neither.
    EXPECT_EQ(font.weight, 400);
    EXPECT_EQ(font.italic, 0);
    ASSERT_NE(font.GetLogFont(), nullptr);
    EXPECT_EQ(font.GetLogFont()->pitchAndFamily, 0x22);
}

TEST(VaskoFontRecord, ARecordCutShortOfAnyFieldIsRefused)
{
    const Bytes payload = {1, 0, 1, 0, 'X', 0, 1, 0, 0, 0, 2, 0, 0, 0};
    // Cut inside the technology, family, face, height and stroke width.
    for (const std::size_t length : {1u, 3u, 5u, 8u, 12u}) {
        // The length byte matches the cut, so the record is consistent in itself and merely too
        // short for its fields. A length of 5 ends between the X and its terminating zero, which
        // tests a face that never ends.
        Bytes record = {48, static_cast<std::uint8_t>(length), 0};
        record.insert(record.end(), payload.begin(), payload.begin() + static_cast<long>(length));
        MemoryStore store(256, 256);
        testsupport::LoadBlock(store, record);
        ASSERT_TRUE(store.ReadRecord(48));
        WinFont font;
        EXPECT_FALSE(font.Read(&store)) << length;
        EXPECT_EQ(font.GetLogFont(), nullptr);
    }
}

TEST(VaskoFontRecord, AFaceLongerThanTheFieldIsCutOnReading)
{
    Bytes record = {48, 0, 0, 1, 0, 1, 0};
    record.insert(record.end(), 40, 'G');
    record.push_back(0);
    record.insert(record.end(), {5, 0, 0, 0, 6, 0, 0, 0});
    // The length leaves out the 3 header bytes: 56 - 3 = 53. Only its low byte is patched, so the
    // payload must stay below 256.
    record[1] = static_cast<std::uint8_t>(record.size() - 3);
    MemoryStore store(256, 256);
    testsupport::LoadBlock(store, record);
    ASSERT_TRUE(store.ReadRecord(48));
    WinFont font;
    ASSERT_TRUE(font.Read(&store));
    EXPECT_EQ(std::string(font.faceName), std::string(31, 'G'));
    // Height and stroke width come out right only if the reader passes over all 40 characters and
    // the zero, not just the 31 it keeps.
    EXPECT_EQ(font.height, 5);
    EXPECT_EQ(font.GetStrokeWidth(), 6);
}

// Makes m_config the current configuration while a test runs. The destructor body clears the
// pointer before the members are destroyed, so it never refers to a dead ConfigMgr.
class VaskoFontReport : public testing::Test {
protected:
    VaskoFontReport()
    {
        SetConfigMgr(&m_config);
        m_config.displayUnit = kUnitMil;
    }
    ~VaskoFontReport() override { SetConfigMgr(nullptr); }

    testsupport::PlainReportSettings m_plain{0};
    ConfigMgr m_config;
    testsupport::TempDir m_dir;
};

TEST_F(VaskoFontReport, TheBlockNestsItsLinesAndEscapesTheFace)
{
    // At 2540 units to the mil, the height 254000 prints as 100.0 and the stroke width 25400 as
    // 10.0. The quote and the backslash in the face each gain a backslash in the file.
    const auto font = DefinedFont("A\"B\\C", 2, 254000, 25400);
    RptWritr report;
    const std::string path = m_dir.File("font.txt");
    ASSERT_TRUE(report.Open(path.c_str(), 0, nullptr, true, false, nullptr));
    // The indent is a column counted from 1, so 3 puts two spaces before the opening line. The
    // inner lines lie two columns further in, and WriteReport must put the old indent back.
    report.indent = 3;
    ASSERT_TRUE(font->WriteReport(&report, 0));
    EXPECT_EQ(report.indent, 3);
    ASSERT_TRUE(report.Close(false));
    const std::string expected = "  (font\r\n"
                                 "    (fontTechnology Windows)\r\n"
                                 "    (fontFamily Roman)\r\n"
                                 "    (fontFace \"A\\\"B\\\\C\")\r\n"
                                 "    (fontHeight 100.0)\r\n"
                                 "    (strokeWidth 10.0)\r\n"
                                 "  )\r\n";
    EXPECT_EQ(testsupport::ReadFileBytes(path), expected);
}

TEST_F(VaskoFontReport, NestingThatWouldReachThePageWidthFails)
{
    const auto font = DefinedFont("Arial", 1, 254000, 25400);
    RptWritr report;
    const std::string path = m_dir.File("narrow.txt");
    ASSERT_TRUE(report.Open(path.c_str(), 0, nullptr, true, false, nullptr));
    // Nesting adds 2 columns, which would bring the indent to exactly the page width, and that is
    // already too far. The indent must be restored on this failing path as well, and no inner line
    // may reach the file.
    report.indent = report.width - 2;
    EXPECT_FALSE(font->WriteReport(&report, 0));
    EXPECT_EQ(report.indent, report.width - 2);
    report.Close(false);
    EXPECT_EQ(testsupport::ReadFileBytes(path).find("fontTechnology"), std::string::npos);
}

}  // namespace
