/*
 * Exercises TTFont from definition through record reading and writing, equality, measuring,
 * drawing, face choice and report output. Tests that define a font first build an ActivePort,
 * because the logical font takes its pixel height from the port that is globally active at that
 * moment. That port wraps either a RecordingDc, whose logged calls are compared as text, or an
 * ImageDc, whose pixels and real face metrics are inspected. Defined makes a font from parameters,
 * while ReadFont sends hand-written bytes through a MemoryStore. The active port, the
 * configuration manager and the face chooser are shared between tests, so whoever sets one puts it
 * back.
 */
#include "cmn/docs/TTFont.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/Units.h"
#include "cmn/docs/tests/FontTestSupport.h"
#include "cmn/framework/APort.h"
#include "platform/ImageDc.h"
#include "platform/RecordingDc.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/PlainReportSettings.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::Bytes;
using testsupport::MemoryStore;

// Hands out whatever context dc points to at the moment of the call and does not own it. Since dc
// is public, a test can swap the context after the port is built, as the metafile test does.
class TestWindow : public PortWindow {
public:
    explicit TestWindow(platform::Dc* context) : dc(context) {}
    platform::Dc* GetDc() override { return dc; }
    bool ReleaseDc(platform::Dc*) override { return true; }
    platform::Dc* dc;
};

// The active port: a 200 x 200 device at 96 pixels per inch showing 200,000 units, so one
// pixel is 1000 units.
template <typename Context>
struct ActivePort {
    // The mapping is set up completely before the port becomes the active one, so no font sees it
    // half configured. A second ActivePort takes over from the first, and its destructor leaves no
    // active port at all instead of bringing the first one back.
    explicit ActivePort(int dpi = 96) : dc(200, 200, dpi, dpi)
    {
        const platform::DcRect device{0, 0, 200, 200};
        const GenRect world(0, 0, 200000, 200000);
        port.SetMappingValid(true);
        port.SetDeviceRect(&device);
        port.SetWorldWindow(&world, false);
        testsupport::SetActivePort(&port);
    }
    ~ActivePort() { testsupport::SetActivePort(nullptr); }
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        // Log order is kept, and searching back from position 0 can match only at the very start
        // of a line. The prefix "TextOut" therefore also picks up "TextOutMirrored" lines.
        std::vector<std::string> found;
        for (const std::string& line : dc.Log()) {
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        }
        return found;
    }

    // The declaration order matters: window takes the address of dc, and port takes the address of
    // window, so each must be constructed before the next and destroyed after it.
    Context dc;
    TestWindow window{&dc};
    APort port{&window, 0};
};
using RecordedPort = ActivePort<platform::RecordingDc>;

// Loads one font record into a store and reads the font from it.
testing::AssertionResult ReadFont(const Bytes& record, TTFont* font)
{
    // A failure names the stage that broke: either the store could not frame a record of type 89,
    // or the font rejected its payload. The store is local, so the font must have taken what it
    // needs by the time Read returns.
    MemoryStore input(256, 256);
    testsupport::LoadBlock(input, record);
    if (!input.ReadRecord(89))
        return testing::AssertionFailure() << "the store does not load the record";
    if (!font->Read(&input))
        return testing::AssertionFailure() << "the font refuses the record";
    return testing::AssertionSuccess();
}

// The logical font's fields a record's tail carries.
void ExpectTail(const platform::LogFont* logFont, int outPrecision, int clipPrecision, int quality,
                int pitchAndFamily, int charSet)
{
    // A null pointer ends only this helper, not the calling test; without the check the lines
    // below would dereference it.
    ASSERT_NE(logFont, nullptr);
    EXPECT_EQ(logFont->outPrecision, outPrecision);
    EXPECT_EQ(logFont->clipPrecision, clipPrecision);
    EXPECT_EQ(logFont->quality, quality);
    EXPECT_EQ(logFont->pitchAndFamily, pitchAndFamily);
    EXPECT_EQ(logFont->charSet, charSet);
}

// The argument order differs from Define, which takes the font type second. EXPECT is used because
// ASSERT cannot appear in a function that returns a value, so a refused definition is reported and
// the font is still handed back.
std::unique_ptr<TTFont> Defined(const char* face = "Arial", int height = TTFont::kDefaultHeight, int weight = 400,
                                char italic = 0, int fontType = 1)
{
    auto font = std::make_unique<TTFont>();
    EXPECT_TRUE(font->Define(face, fontType, height, 0, weight, italic));
    return font;
}

TEST(TTFont, ANewFontIsNineSemiPointArialWithoutLogicalFont)
{
    TTFont font;
    EXPECT_STREQ(font.faceName, "Arial");
    EXPECT_EQ(font.height, 317500);
    // The stroke width is a sixteenth of the height in whole units: 317500 / 16 = 19843.75, cut to
    // 19843.
    EXPECT_EQ(font.GetStrokeWidth(), 19843);
    EXPECT_EQ(font.weight, 400);
    EXPECT_EQ(font.fontType, 1);
    EXPECT_EQ(font.technology, VaskoFont::kTrueTypeFont);
    EXPECT_EQ(font.GetRecordType(), 89);
    EXPECT_EQ(font.GetLogFont(), nullptr);
    // An inch is 72 points or 2540000 units, so 317500 units are 317500 * 72 / 2540000 = 9 points.
    EXPECT_NEAR(TTFont::AppUnitsToPoints(317500), 9.0, 0.0001);
    EXPECT_EQ(TTFont::PointsToAppUnits(72), 2540000);
}

TEST(TTFont, DefineBuildsTheLogicalFontOnceAtThePortsResolution)
{
    RecordedPort active;
    auto font = Defined("Arial", TTFont::kDefaultHeight, 700, 1, 2);
    const platform::LogFont* logFont = font->GetLogFont();
    ASSERT_NE(logFont, nullptr);
    // The height is 9 points at 96 pixels per inch: 9 * 96 / 72 = 12 pixels. At 144 pixels per
    // inch, further down, the same font gets 18.
    EXPECT_EQ(logFont->height, 12);
    EXPECT_EQ(logFont->width, 0);
    EXPECT_EQ(logFont->escapement, 0);
    EXPECT_EQ(logFont->weight, 700);
    EXPECT_EQ(logFont->italic, 1);
    EXPECT_EQ(logFont->charSet, 0);
    EXPECT_EQ(logFont->outPrecision, 7);
    EXPECT_EQ(logFont->clipPrecision, 0x20);
    EXPECT_EQ(logFont->quality, 1);
    EXPECT_EQ(logFont->pitchAndFamily, 6);
    EXPECT_STREQ(logFont->faceName, "Arial");
    EXPECT_EQ(font->strokeWidth, 317500 / 16);

    // Once only: the second call keeps the logical font but takes the new fields.
    EXPECT_ASSERTS(1, EXPECT_FALSE(font->Define("Courier", 1, 635000, 0, 400, 0)));
    EXPECT_EQ(font->GetLogFont(), logFont);
    EXPECT_STREQ(logFont->faceName, "Arial");
    EXPECT_EQ(logFont->height, 12);
    EXPECT_EQ(font->height, 635000);

    // 144 pixels per inch.
    RecordedPort fine(144);
    EXPECT_EQ(Defined()->GetLogFont()->height, 18);

    // Setting the width directly asserts and has no effect. The value read back, 635000 / 16 =
    // 39687, follows the height left by the refused second Define, although the logical font still
    // has the old height.
    EXPECT_ASSERTS(1, font->SetStrokeWidth(5));
    EXPECT_EQ(font->GetStrokeWidth(), 635000 / 16);
}

TEST(TTFont, RecordRoundTripsWithTheOptionalTail)
{
    RecordedPort active;
    const auto font = Defined("Arial", TTFont::kDefaultHeight, 700, 1, 3);
    MemoryStore store(256, 256);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(font->Write(&store));
    ASSERT_TRUE(store.Close());
    // Numbers are stored low byte first: 0x3C, 0xD8, 0x04, 0x00 is 0x0004D83C, or 317500. The
    // payload length of 30 leaves out the three bytes of type and length, so the whole record is
    // 33 bytes.
    const Bytes expected = {
        89,   30,   0,                     // type, payload length
        4,    0,    3,    0,               // technology, font type
        'A',  'r',  'i',  'a',  'l',  0,   // face
        0x3C, 0xD8, 0x04, 0x00,            // height 317500
        0x83, 0x4D, 0x00, 0x00,            // stroke width 19843
        0xBC, 0x02, 1,                     // weight 700, italic
        7,    0,    0x20, 0,    1,    0,    6, 0,  // precisions, quality, pitch and family
        0,                                 // character set
    };
    EXPECT_EQ(testsupport::WrittenRecords(store), expected);

    // Each edit replaces the low byte of a two-byte tail value, and the last one the single
    // character set byte at index 32. The size stays the same, so the length in the header still
    // holds.
    Bytes withTail = expected;
    withTail[24] = 3;
    withTail[26] = 2;
    withTail[28] = 4;
    withTail[30] = 0x22;
    withTail[32] = 0x80;
    TTFont read;
    ASSERT_TRUE(ReadFont(withTail, &read));
    EXPECT_STREQ(read.faceName, "Arial");
    EXPECT_EQ(read.fontType, 3);
    EXPECT_EQ(read.height, 317500);
    EXPECT_EQ(read.weight, 700);
    EXPECT_EQ(read.italic, 1);
    ExpectTail(read.GetLogFont(), 3, 2, 4, 0x22, 0x80);
}

TEST(TTFont, AShortRecordIsAnUprightNormalFont)
{
    RecordedPort active;
    // The payload stops after the stroke width: 4 bytes of technology and type, 6 of face, 4 of
    // height and 4 of stroke make 18. Weight, italic and the tail are absent and must come out as
    // the same defaults that Define uses.
    const Bytes record = {89, 18, 0, 4, 0, 1, 0, 'T', 'i', 'm', 'e', 's', 0, 0x10, 0x27, 0, 0, 5, 0, 0, 0};
    TTFont read;
    ASSERT_TRUE(ReadFont(record, &read));
    EXPECT_STREQ(read.faceName, "Times");
    EXPECT_EQ(read.height, 10000);
    EXPECT_EQ(read.weight, 400);
    EXPECT_EQ(read.italic, 0);
    ExpectTail(read.GetLogFont(), 7, 0x20, 1, 6, 0);

    // Cut inside the height: refused.
    const Bytes cut = {89, 8, 0, 4, 0, 1, 0, 'T', 0, 0x10, 0x27};
    // The length of 8 agrees with the bytes present, so the store accepts the record. It is the
    // font that must notice that two of the four height bytes are missing, and it must not leave a
    // logical font behind.
    MemoryStore broken(256, 256);
    testsupport::LoadBlock(broken, cut);
    ASSERT_TRUE(broken.ReadRecord(89));
    TTFont none;
    EXPECT_FALSE(none.Read(&broken));
    EXPECT_EQ(none.GetLogFont(), nullptr);
}

TEST(TTFont, EqualityIgnoresCharacterSetAndFaceCase)
{
    RecordedPort active;
    const auto font = Defined("Arial");
    // This matches the defined font except for the capitals in the face and the last byte, the
    // character set 0x80. The bytes 0x90, 0x01 are the weight 400.
    const Bytes record = {89, 30, 0, 4, 0, 1, 0, 'A', 'R', 'I', 'A', 'L', 0, 0x3C, 0xD8, 0x04, 0, 0x83, 0x4D, 0, 0,
                          0x90, 0x01, 0, 7, 0, 0x20, 0, 1, 0, 6, 0, 0x80};
    TTFont other;
    ASSERT_TRUE(ReadFont(record, &other));
    EXPECT_EQ(other.GetLogFont()->charSet, 0x80);
    EXPECT_TRUE(font->IsEqual(&other));

    // Height is compared exactly, so one unit is enough to make two fonts differ. Each line here
    // changes a single property against the default font.
    EXPECT_FALSE(font->IsEqual(Defined("Arial", 317501).get()));
    EXPECT_FALSE(font->IsEqual(Defined("Arial", TTFont::kDefaultHeight, 700).get()));
    EXPECT_FALSE(font->IsEqual(Defined("Arial", TTFont::kDefaultHeight, 400, 1).get()));
    EXPECT_FALSE(font->IsEqual(Defined("Courier").get()));
    EXPECT_FALSE(font->IsEqual(nullptr));
    TTFont undefined;
    EXPECT_FALSE(font->IsEqual(&undefined));
    // A font without a logical font is just unequal when it is the argument, but asserts when it
    // is the one asked.
    EXPECT_ASSERTS(1, EXPECT_FALSE(undefined.IsEqual(font.get())));

    // A clone copies the whole logical font, the character set with it.
    const std::unique_ptr<VaskoFont> copy(other.Clone());
    ASSERT_NE(copy, nullptr);
    // The character set is checked on its own because IsEqual ignores it and would not notice if
    // the clone had lost it.
    EXPECT_EQ(static_cast<TTFont*>(copy.get())->GetLogFont()->charSet, 0x80);
    EXPECT_TRUE(copy->IsEqual(&other));
}

TEST(TTFont, MeasuringCountsLinesAndTheCharactersOfTheFont)
{
    RecordedPort active;
    const auto font = Defined();
    // The width is that of the widest line and the height counts only lines that hold characters:
    // "ABCD\nA" gives 4 * 158750 = 635000 wide and 2 * 317500 high, while the blank line in
    // "AB\r\n\r\nCD" adds nothing. Control characters add no width. The literal before "B" is
    // split because the compiler would otherwise read B as another digit of the hex escape.
    struct Case {
        const char* text;
        GenPoint extent;
    };
    // Each character is half the measuring cell wide: 6 pixels at 9 points and 96 pixels
    // per inch, and 6 pixels are 158750 units.
    const Case kCases[] = {
        {"", {0, 0}},
        {"\r\n\n\r", {0, 0}},
        {"AB", {317500, 317500}},
        {"AB\r\n\r\nCD", {317500, 635000}},
        {"A\x01\x02" "B", {317500, 317500}},
        {"ABCD\nA", {635000, 635000}},
    };
    for (const Case& c : kCases) {
        // Starting from -1 proves that an empty text writes a zero extent and does not merely
        // leave the caller's value alone.
        GenPoint extent(-1, -1);
        ASSERT_TRUE(font->MeasureText(c.text, &extent)) << c.text;
        EXPECT_EQ(extent, c.extent) << c.text;
    }
    EXPECT_ASSERTS(1, EXPECT_FALSE(font->MeasureText(nullptr, nullptr)));
}

TEST(TTFont, TheSameTextIsServedFromTheCacheAndMeasuresAlikeAfterOthers)
{
    RecordedPort active;
    // An f that overhangs on both sides: A -2, B 10, C -1, an advance of 7.
    active.dc.abc['f'] = platform::AbcWidth{-2, 10, -1};
    active.dc.widths['f'] = 7;
    // This is 90 points. The glyphs take 17 pixels at the 72 point measuring size, overhangs
    // included, and 17 * 90 / 72 = 21.25, of which 21 whole pixels remain.
    const auto font = Defined("Arial", 3175000);
    GenPoint cold;
    ASSERT_TRUE(font->MeasureText("ff", &cold));
    // The counts are taken after the first measurement, which has to select the font and fetch
    // widths. Any increase later means that a repeated text went back to the context.
    const int queries = active.dc.widthQueries;
    const std::size_t fontSelections = active.Lines("SelectFont").size();

    GenPoint again;
    ASSERT_TRUE(font->MeasureText("ff", &again));
    EXPECT_EQ(again, cold);
    EXPECT_EQ(active.dc.widthQueries, queries);
    EXPECT_EQ(active.Lines("SelectFont").size(), fontSelections);

    // Another text reuses the width tables; the first one then measures as it did cold
    // (the overhangs of its first and last characters count either way).
    GenPoint other;
    // The letter x did not occur in the first text, yet no new width query is allowed, so the
    // widths fetched earlier must cover more than the letters measured so far.
    ASSERT_TRUE(font->MeasureText("x", &other));
    GenPoint warm;
    ASSERT_TRUE(font->MeasureText("ff", &warm));
    EXPECT_EQ(active.dc.widthQueries, queries);
    EXPECT_EQ(warm, cold);
    // 7 + 2 + 7 + 1 pixels at 72 points are 21 pixels at 90 points: 21 / 96 inch.
    EXPECT_EQ(cold.x, 555625);
}

TEST(TTFont, RealFacesMeasureInProportion)
{
    testsupport::EnsureQtApplication();
    ActivePort<platform::ImageDc> active;
    const auto small = Defined("Arial", 254000);
    const auto large = Defined("Arial", 508000);
    GenPoint one;
    GenPoint twice;
    GenPoint larger;
    ASSERT_TRUE(small->MeasureText("Placement", &one));
    ASSERT_TRUE(small->MeasureText("PlacementPlacement", &twice));
    ASSERT_TRUE(large->MeasureText("Placement", &larger));
    EXPECT_GT(one.x, 0);
    // Doubling the text or the font size doubles the width only to within 5 percent, since glyph
    // widths are measured in whole pixels. The height on the other hand is the font height for one
    // line, so it doubles exactly.
    EXPECT_NEAR(twice.x, 2 * one.x, one.x / 20);
    EXPECT_NEAR(larger.x, 2 * one.x, one.x / 20);
    EXPECT_EQ(larger.y, 2 * one.y);
    // Wider letters measure wider in the same face.
    GenPoint narrow;
    GenPoint wide;
    ASSERT_TRUE(small->MeasureText("iiii", &narrow));
    ASSERT_TRUE(small->MeasureText("WWWW", &wide));
    EXPECT_GT(wide.x, 2 * narrow.x);
}

TEST(TTFont, AMetafilePortMeasuresOnTheScreen)
{
    testsupport::EnsureQtApplication();
    RecordedPort active;
    platform::RecordingDc metafile(200, 200, 96, 96, platform::kTechnologyMetafile);
    // The window now answers GetDc with the metafile context, while the mapping set up by
    // ActivePort stays in force.
    active.window.dc = &metafile;
    const auto font = Defined("Arial", 254000);
    GenPoint extent;
    ASSERT_TRUE(font->MeasureText("Placement", &extent));
    EXPECT_GT(extent.x, 254000);
    EXPECT_EQ(extent.y, 254000);
    // The metafile itself is never asked for widths.
    EXPECT_EQ(metafile.widthQueries, 0);
}

TEST(TTFont, UprightTextIsOneBottomAlignedBoxAndTurnedTextGoesLineByLine)
{
    RecordedPort active;
    const auto font = Defined();
    // World y runs upwards and device y downwards: at 1000 units per pixel the top, 50000, becomes
    // 200 - 50 = 150 and the bottom, 20000, becomes 180. These are the numbers in the expected
    // calls.
    const GenRect box(10000, 20000, 60000, 50000);
    APort& port = active.port;
    ASSERT_TRUE(port.BeginDraw());
    // Angles are in tenths of a degree, so 3600 is a full turn and must take the same upright path
    // as 0, although the selected font still carries the angle as given.
    for (const int angle : {0, 3600}) {
        active.dc.ClearLog();
        ASSERT_TRUE(font->DrawText(&port, "AB\nCD", &box, 0x0000FF, angle, false, true));
        EXPECT_EQ(active.Lines("DrawTextEx"), std::vector<std::string>{"DrawTextEx 10 150 60 180 2312 AB\nCD"});
        // The drawing height comes from the port's mapping, not its resolution: 317500 / 1000
        // gives 317 whole pixels. The logical font's own height of 12 must be back once the
        // drawing is done.
        EXPECT_EQ(active.Lines("SelectFont")[0], "SelectFont 317 " + std::to_string(angle) + " Arial");
        EXPECT_EQ(active.Lines("SetBkMode")[0], "SetBkMode 1");
        EXPECT_EQ(active.Lines("SetTextColour")[0], "SetTextColour 0x0000ff");
    }
    // The logical font is as it was between drawings.
    EXPECT_EQ(font->GetLogFont()->height, 12);
    EXPECT_EQ(font->GetLogFont()->escapement, 0);

    std::vector<std::string> placed[2];
    const int angles[] = {900, 4500};
    for (int k = 0; k < 2; ++k) {
        active.dc.ClearLog();
        // The box is 30 pixels high, so a quarter turn about its lower-left corner (10, 180)
        // carries the top-left corner to 10 - 30 = -20. The blank line is neither drawn nor given
        // room: CD follows one font height on, at -20 + 318 = 298. The angle 4500 is 3600 + 900
        // and must place the lines alike.
        ASSERT_TRUE(font->DrawText(&port, "AB\n\nCD", &box, 0, angles[k], false, false));
        placed[k] = active.Lines("TextOut");
        EXPECT_TRUE(active.Lines("DrawTextEx").empty());
    }
    // Turned about the box's lower-left corner; each line one font height further on.
    EXPECT_EQ(placed[0], (std::vector<std::string>{"TextOut -20 180 AB", "TextOut 298 180 CD"}));
    EXPECT_EQ(placed[1], placed[0]);

    active.dc.ClearLog();
    // A line drawn on the turned path is cut to 2000 characters; the remaining 500 are dropped and
    // not carried over to a second call.
    const std::string longText(2500, 'A');
    ASSERT_TRUE(font->DrawText(&port, longText.c_str(), &box, 0, 900, false, false));
    const std::vector<std::string> lines = active.Lines("TextOut");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "TextOut -20 180 " + std::string(2000, 'A'));

    // Mirrored text is reflected about the box's left edge and filled with a solid brush
    // of the colour.
    active.dc.ClearLog();
    ASSERT_TRUE(font->DrawText(&port, "AB", &box, 0x00FF00, 0, true, true));
    EXPECT_EQ(active.Lines("TextOutMirrored"), std::vector<std::string>{"TextOutMirrored 10 150 10 AB"});
    EXPECT_EQ(active.Lines("SelectBrush 0 0x00ff00").size(), 1u);
    port.EndDraw();

    // Without a drawing scope nothing is drawn.
    EXPECT_ASSERTS(1, EXPECT_FALSE(font->DrawText(&port, "AB", &box, 0, 0, false, true)));
}

TEST(TTFont, TextOnAnImageStartsAtTheBoxTopAndTurnsWithTheAngle)
{
    testsupport::EnsureQtApplication();
    // Each call paints on a fresh image, so the ink of one angle cannot leak into the measurement
    // of another. The font is 20000 units high, which is 20 pixels here.
    auto inkBox = [](int angle) {
        ActivePort<platform::ImageDc> active;
        const auto font = Defined("Arial", 20000);
        const GenRect box(60000, 20000, 180000, 40000);
        EXPECT_TRUE(active.port.BeginDraw());
        active.port.SelectPen(0, 1, 0);
        EXPECT_TRUE(font->DrawText(&active.port, "HHHH", &box, 0, angle, false, true));
        active.port.EndDraw();
        // The rectangle starts inside out, so that the first pixel that is not white sets all four
        // sides. The right and bottom sides are exclusive. If nothing is drawn it stays inverted,
        // and the checks on the upright text fail.
        platform::DcRect ink{200, 200, -1, -1};
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (active.dc.GetPixel(x, y) == 0xFFFFFF)
                    continue;
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
        }
        return ink;
    };
    // The box is device (60, 160) to (180, 180). Upright text goes in with the bottom
    // flag but without the single-line flag, which leaves it at the top.
    const platform::DcRect upright = inkBox(0);
    EXPECT_GE(upright.left, 60);
    EXPECT_GE(upright.top, 160);
    EXPECT_LT(upright.top, 168);
    EXPECT_GT(upright.right - upright.left, upright.bottom - upright.top);
    // At 900 the box turns about its lower-left corner: the line reads upwards, left of it.
    const platform::DcRect turned = inkBox(900);
    EXPECT_GT(turned.bottom - turned.top, turned.right - turned.left);
    EXPECT_LE(turned.bottom, 181);
    EXPECT_GE(turned.left, 40);
    EXPECT_LE(turned.right, 61);
    // Turning must keep the length of the line, so the turned height is compared with the upright
    // width. The three pixels allow for different rasterising of upright and turned glyphs.
    EXPECT_NEAR(turned.bottom - turned.top, upright.right - upright.left, 3);
}

TEST(TTFont, ChoosingAFaceTakesItsMetricsAndCancelChangesNothing)
{
    testsupport::EnsureQtApplication();
    RecordedPort active;
    auto font = Defined("Arial", TTFont::kDefaultHeight, 400, 0);
    // This is a copy, not a pointer, so the byte comparison after a cancelled choice would reveal
    // a change made in place.
    const platform::LogFont before = *font->GetLogFont();
    // The scripted choosers ignore the owner, so any non-null value serves. Null is refused with
    // an assertion, as the end of the test shows.
    auto* owner = reinterpret_cast<platform::WindowHandle>(&active);

    TTFont::chooser = [](platform::WindowHandle, platform::LogFont*) { return false; };
    EXPECT_FALSE(font->ChooseFont(owner));
    EXPECT_EQ(std::memcmp(font->GetLogFont(), &before, sizeof before), 0);
    EXPECT_EQ(font->height, TTFont::kDefaultHeight);

    // The height goes in as a positive 40 but is kept as -40, the sign by which a logical font
    // asks for the height of the em instead of the whole cell.
    TTFont::chooser = [](platform::WindowHandle, platform::LogFont* chosen) {
        std::strcpy(chosen->faceName, "Liberation Serif");
        chosen->height = 40;
        chosen->weight = 700;
        chosen->italic = 1;
        return true;
    };
    ASSERT_TRUE(font->ChooseFont(owner));
    // The chooser is static and would otherwise stay in place for later tests.
    TTFont::chooser = nullptr;
    EXPECT_STREQ(font->faceName, "Liberation Serif");
    EXPECT_EQ(font->weight, 700);
    EXPECT_EQ(font->italic, 1);
    // The face brings no new bits here: 4 is already contained in 6, so the value equals the
    // default.
    EXPECT_EQ(font->GetLogFont()->pitchAndFamily, 6 | 4);
    EXPECT_EQ(font->GetLogFont()->height, -40);
    // Whole points of the em height, whatever the face's leading.
    EXPECT_GT(font->height, 0);
    // Converting to points, rounding and converting back changes nothing exactly when the height
    // is a whole number of points, as with 9 points and 317500 units.
    EXPECT_EQ(font->height,
              TTFont::PointsToAppUnits(static_cast<int>(std::lround(TTFont::AppUnitsToPoints(font->height)))));

    EXPECT_ASSERTS(1, EXPECT_FALSE(font->ChooseFont(nullptr)));
}

// Sets up what a report needs: a global configuration that displays mils, a directory for the file
// and an active port for defining fonts. The destructor withdraws the configuration pointer before
// the member it points to is destroyed.
class TTFontReport : public testing::Test {
protected:
    TTFontReport()
    {
        SetConfigMgr(&m_config);
        m_config.displayUnit = kUnitMil;
    }
    ~TTFontReport() override { SetConfigMgr(nullptr); }

    std::string Report(TTFont& font)
    {
        RptWritr report;
        const std::string path = m_dir.File("font.txt");
        EXPECT_TRUE(report.Open(path.c_str(), 0, nullptr, true, false, nullptr));
        // An arbitrary indent is set beforehand so that the check after WriteReport shows that the
        // nested block restored it. The report is closed before the file is read back, so that the
        // whole text is on disk.
        report.indent = 3;
        EXPECT_TRUE(font.WriteReport(&report, 0));
        EXPECT_EQ(report.indent, 3);
        EXPECT_TRUE(report.Close(false));
        return testsupport::ReadFileBytes(path);
    }

    testsupport::PlainReportSettings m_plain{0};
    ConfigMgr m_config;
    testsupport::TempDir m_dir;
    RecordedPort m_active;
};

TEST_F(TTFontReport, TheBlockListsTheFontAndItsLogicalValues)
{
    // A mil is 2540 units, so 254000 prints as 100.0. The stroke width is 254000 / 16 = 15875
    // units, or 6.25 mil, which one decimal cannot hold, and is expected as 0.15875 mm. The quote
    // in the face name must be escaped, and an upright font has no italic line.
    auto upright = Defined("A\"B", 254000, 400, 0, 2);
    EXPECT_EQ(Report(*upright), "  (font\r\n"
                                "    (fontTechnology TrueType)\r\n"
                                "    (fontFamily Roman)\r\n"
                                "    (fontFace \"A\\\"B\")\r\n"
                                "    (fontHeight 100.0)\r\n"
                                "    (strokeWidth 0.15875 mm)\r\n"
                                "    (weight 400)\r\n"
                                "    (charSet 0)\r\n"
                                "    (outPrecision 7)\r\n"
                                "    (clipPrecision 32)\r\n"
                                "    (quality 1)\r\n"
                                "    (pitchAndFamily 6)\r\n"
                                "  )\r\n");

    // Here the stroke width comes out even: 406400 / 16 = 25400 units are 10.0 mil, so it stays in
    // the display unit. The font type 3 is named Swiss where 2 was named Roman.
    auto italic = Defined("Arial", 406400, 700, 1, 3);
    EXPECT_EQ(Report(*italic), "  (font\r\n"
                               "    (fontTechnology TrueType)\r\n"
                               "    (fontFamily Swiss)\r\n"
                               "    (fontFace \"Arial\")\r\n"
                               "    (fontHeight 160.0)\r\n"
                               "    (strokeWidth 10.0)\r\n"
                               "    (weight 700)\r\n"
                               "    (italic True)\r\n"
                               "    (charSet 0)\r\n"
                               "    (outPrecision 7)\r\n"
                               "    (clipPrecision 32)\r\n"
                               "    (quality 1)\r\n"
                               "    (pitchAndFamily 6)\r\n"
                               "  )\r\n");
}

}  // namespace
