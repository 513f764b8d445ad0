/*
 * Checks TextStyle against a fake design: how it settles its fonts and TrueType flags, its byte
 * layout on file, its report text, and how it is copied, searched for, replaced, edited and driven
 * by macros. A test makes fonts with Stroke and TrueType, wraps them with Style, places styled
 * objects in the design's layers, and then reads back the style or the calls the design logged.
 * TextStyleTest's constructor sets up the active design, a font folder and the TrueType factory,
 * and the report and macro fixtures build on it. Because the factory and the configuration are
 * reached through shared functions, the fixture destructors clear them before the next test.
 */
#include "cmn/docs/TextStyle.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/Units.h"
#include "cmn/docs/TextStyleDesign.h"
#include "cmn/docs/Vasko3Font.h"
#include "cmn/docs/WinFont.h"
#include "cmn/docs/tests/FontTestSupport.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/framework/Macro.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "gen/GenStr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/PlainReportSettings.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::Bytes;
using testsupport::MemoryStore;

// A TrueType font as the framework would make it, reduced to the font record.
class TestTrueTypeFont : public VaskoFont {
public:
    TestTrueTypeFont() : VaskoFont(0, 0, kTrueTypeFont, kFamilyModern, nullptr, 0, kNormalWeight, 0) {}
    void SetFaceName(const char* face) override { StoreFaceName(face); }
    // The stroke width argument is ignored and derived from the height by whole division: a height
    // of 160 gives 10, and 100 would give 6. Tests that give a TrueType font a height fix its
    // stroke width too.
    bool Define(const char* face, int family, int cellHeight, int, int fontWeight, char isItalic) override
    {
        StoreFaceName(face);
        fontType = family;
        height = cellHeight;
        strokeWidth = cellHeight / 16;
        weight = static_cast<std::int16_t>(fontWeight);
        italic = isItalic;
        return true;
    }
    VaskoFont* Clone() const override
    {
        auto* copy = new TestTrueTypeFont;
        // The width passed here lands in Define's ignored parameter, so a clone works its stroke
        // width out again from the height instead of copying the field.
        copy->Define(faceName, fontType, height, strokeWidth, weight, italic);
        return copy;
    }
    bool MeasureText(const char*, GenPoint*) override { return false; }
    // Technology, height and face decide, the face without regard to case. Weight, slant and
    // family can differ between fonts that count as equal.
    bool IsEqual(const VaskoFont* other) const override
    {
        return other->technology == technology && other->height == height &&
               GenStrCompareNoCase(other->faceName, faceName) == 0;
    }
    bool DrawText(model::DrawPort*, const char*, const GenRect*, COLORREF, int, bool, bool) override { return false; }
    // The same number opens the hand-written TrueType record in the read test; the two have to
    // agree for that record to be taken as this font.
    std::uint8_t GetRecordType() const override { return 89; }
};

// A style of another kind.
class PlainStyle : public StyleObj {
public:
    // Stands in for a style that is not a TextStyle, so that IsEqual and CopyTo can be shown to
    // refuse it.
    PlainStyle() : StyleObj(1) {}
    bool IsEquivalent(const StyleObj*) const override { return true; }
    bool IsInUse() const override { return false; }
    bool IsUsableByAll() const override { return true; }
    void ReplaceUses(StyleObj*) override {}
};

// Goes into the font services as the TrueType factory. The font comes back without a face or
// height and belongs to the caller, who has to define it.
VaskoFont* MakeTestTrueTypeFont()
{
    return new TestTrueTypeFont;
}

// A drawable object that uses one style and accepts the styles its rule accepts.
class StyledObj : public modeltest::BoxObj {
public:
    // The kind defaults to text because the design's default text object is expected to be one.
    // Tests pass another kind for a title sheet or for a prototype that is not text.
    explicit StyledObj(const StyleObj* used, std::int32_t kindCode = kVaskoText) : BoxObj(GenRect(0, 0, 1, 1), kindCode)
    {
        style = used;
    }
    // Identity counts, not content: two styles with equal fonts are still different styles to this
    // object.
    bool UsesStyle(const StyleObj* s) const override { return s == style; }
    void ReplaceStyle(const StyleObj* oldStyle, const StyleObj* newStyle) override
    {
        // An object that holds some other style is left alone, so a replacement offered to a
        // non-user changes nothing.
        if (style == oldStyle)
            style = newStyle;
    }
    // With no rule set, every style is accepted; a test sets accepts only where a refusal matters.
    bool CheckStyle(const StyleObj* s) override { return !accepts || accepts(s); }

    // Not owned. The tests declare their styles before the objects that point to them.
    const StyleObj* style;
    std::function<bool(const StyleObj*)> accepts;
};

// The active design, in the text styles' role too.
class FakeStyleDesign : public testsupport::FakeDesign, public docs::TextStyleDesign {
public:
    StyleMgr* GetStyleMgr() override { return &styles; }
    DrawObj* GetDefaultTextObject() override { return defaultObject; }
    DrawObj* GetTitleSheet() override { return titleSheet; }
    // The count follows styleLayers, so a test sets both the number of layers and their contents
    // by assigning that one member.
    int GetLayerCount() override { return static_cast<int>(styleLayers.size()); }
    DrawObj* GetLayerTitleSheet(int) override { return nullptr; }
    std::vector<DrawObj*> GetLayerObjects(int layer) override { return styleLayers[static_cast<std::size_t>(layer)]; }
    // Index calls are only logged, in call order and with repeats, which lets a test compare the
    // whole sequence of removals and additions.
    bool RemoveFromIndex(DrawObj* obj) override
    {
        removed.push_back(obj);
        return true;
    }
    bool AddToIndex(DrawObj* obj) override
    {
        added.push_back(obj);
        return true;
    }
    // The layer number is dropped and only the calls are counted, so two layers rebuilt once each
    // and one layer rebuilt twice look the same here.
    bool RebuildLayerIndex(int) override
    {
        ++rebuilds;
        return true;
    }
    void ClearSelection() override { ++selectionClears; }
    void RegenerateDocumentObjects() override { ++regenerations; }
    void RedrawAllViews() override { ++redraws; }

    // Receives the design's address while the members below are not yet constructed, so the order
    // of these declarations matters if the manager ever calls back during its construction.
    StyleMgr styles{this};
    DrawObj* defaultObject = nullptr;
    DrawObj* titleSheet = nullptr;
    // Outer index is the layer, inner the objects in it. The pointers are borrowed from the
    // running test, and one object may stand in several layers.
    std::vector<std::vector<DrawObj*>> styleLayers;
    std::vector<DrawObj*> removed;
    std::vector<DrawObj*> added;
    int rebuilds = 0;
    int selectionClears = 0;
    int regenerations = 0;
    int redraws = 0;
};

class TextStyleTest : public testing::Test {
protected:
    TextStyleTest() : m_scope(&m_design)
    {
        m_folder.UseFontFolder();
        // One glyph is enough for LETTERS, since no test here draws or measures text; they look at
        // face names and sizes.
        m_folder.Write("LETTERS", testsupport::SingleByteFontFile('A', 1, 8, -2, {{'A', 6, testsupport::Words(
            {testsupport::MoveTo(0, 0), testsupport::GlyphEnd()})}}));
        docs::GetFontServices().makeTrueTypeFont = MakeTestTrueTypeFont;
    }
    ~TextStyleTest() override
    {
        // The factory would otherwise stay installed after this test and change what later tests
        // see.
        docs::GetFontServices().makeTrueTypeFont = nullptr;
    }

    // The defaults, height 100 and stroke width 10, return as expected numbers in many tests, so a
    // change here reaches the byte layout, editing and macro tests as well.
    std::unique_ptr<Vasko3Font> Stroke(const char* face = "LETTERS", int height = 100)
    {
        auto font = std::make_unique<Vasko3Font>();
        // A non-fatal check, because googletest's ASSERT macros need a function that returns void.
        // A font that failed to define is still returned.
        EXPECT_TRUE(font->Define(face, 3, height, 10, 400, 0));
        return font;
    }
    // Height 160 gives a stroke width of 10 through TestTrueTypeFont::Define; the zero passed for
    // the width has no effect.
    static std::unique_ptr<TestTrueTypeFont> TrueType(const char* face = "Times")
    {
        auto font = std::make_unique<TestTrueTypeFont>();
        font->Define(face, 2, 160, 0, 400, 0);
        return font;
    }
    // A failed Init is reported with the style's name, and the style is returned all the same.
    // Init clones the fonts, so a and b need to live only until this returns, which is why
    // temporaries can be passed. Unless a test gives an id, its styles share id 1.
    std::unique_ptr<TextStyle> Style(const char* name, const VaskoFont* a, const VaskoFont* b, bool allow, bool use,
                                     short id = 1)
    {
        auto style = std::make_unique<TextStyle>(id);
        EXPECT_TRUE(style->Init(name, "description", a, b, allow, use)) << name;
        return style;
    }

    // Declaration order matters: the scope takes the design's address, so it is built after the
    // design and destroyed before it.
    testsupport::StrokeFontFolder m_folder;
    FakeStyleDesign m_design;
    modeltest::ActiveScope m_scope;
};

// Init sorts its two fonts by kind and not by position: Times is given first, with no second font,
// and still ends up as the TrueType font.
TEST_F(TextStyleTest, InitChoosesFontsAndFlagsByTheirKinds)
{
    const auto letters = Stroke();
    const auto other = Stroke("QUALITY", 200);
    const auto times = TrueType();

    // A TrueType font alone: the default stroke font joins it and TrueType is used.
    auto style = Style("TT", times.get(), nullptr, false, false);
    EXPECT_STREQ(style->GetStrokeFont()->faceName, "QUALITY");
    // These sizes belong to the default stroke font and are not taken from Times, whose height is
    // 160.
    EXPECT_EQ(style->GetHeight(), 254000);
    EXPECT_EQ(style->GetStrokeWidth(), 25400);
    ASSERT_NE(style->GetTrueTypeFont(), nullptr);
    EXPECT_STREQ(style->GetTrueTypeFont()->faceName, "Times");
    EXPECT_TRUE(style->IsTrueTypeAllowed());
    EXPECT_TRUE(style->IsTrueTypeUsed());

    // Use without allow allows it, and an Arial TrueType font is made.
    style = Style("Use", letters.get(), nullptr, false, true);
    EXPECT_TRUE(style->IsTrueTypeAllowed());
    EXPECT_TRUE(style->IsTrueTypeUsed());
    ASSERT_NE(style->GetTrueTypeFont(), nullptr);
    EXPECT_STREQ(style->GetTrueTypeFont()->faceName, "Arial");
    // The height of the Arial font is not taken from LETTERS, which is 100 high.
    EXPECT_EQ(style->GetTrueTypeFont()->height, 317500);

    // Two stroke fonts: the second is kept.
    style = Style("Two", letters.get(), other.get(), false, false);
    EXPECT_STREQ(style->GetStrokeFont()->faceName, "QUALITY");
    EXPECT_EQ(style->GetHeight(), 200);
    EXPECT_EQ(style->GetTrueTypeFont(), nullptr);
    EXPECT_FALSE(style->IsTrueTypeAllowed());

    // The style keeps clones; the caller's fonts stay the caller's.
    style = Style("Clone", letters.get(), times.get(), true, false);
    EXPECT_NE(style->GetStrokeFont(), letters.get());
    EXPECT_NE(style->GetTrueTypeFont(), times.get());
    EXPECT_TRUE(style->IsTrueTypeAllowed());
    EXPECT_FALSE(style->IsTrueTypeUsed());
}

TEST_F(TextStyleTest, InitWithoutADesignOrWithABadNameFails)
{
    const auto letters = Stroke();
    TextStyle style(1);
    // Twenty characters is the longest name allowed: this one has 21 and the next exactly 20. The
    // second Init runs on the same object, so a refused name leaves the style ready for another
    // try.
    EXPECT_FALSE(style.Init("twenty-one characters", "d", letters.get(), nullptr, false, false));
    EXPECT_TRUE(style.Init("twenty characters...", "d", letters.get(), nullptr, false, false));

    // With no active design and no font given, Init has nothing to work with and fails. A stroke
    // font handed in is enough by itself, as the last check shows.
    testsupport::SetActiveDesign(nullptr);
    TextStyle withoutDesign(2);
    EXPECT_FALSE(withoutDesign.Init("S", "d", nullptr, nullptr, false, false));
    EXPECT_TRUE(withoutDesign.Init("S", "d", letters.get(), nullptr, false, false));
}

TEST_F(TextStyleTest, WriteLaysOutFlagsFontAndStyleRecords)
{
    const auto letters = Stroke();
    auto style = Style("S", letters.get(), nullptr, false, false, 2);
    // Replaces the longer text that Style sets, which keeps the description record down to two
    // bytes: D and its closing zero.
    style->SetDescription("D");
    MemoryStore store(256, 256);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(style->Write(&store));
    ASSERT_TRUE(store.Close());
    // Each record is a type byte, a two-byte length with the low byte first, and that many bytes
    // of data. The font record's 20 are 2 for the kind, 2 for the family, 8 for LETTERS with its
    // zero, and 4 each for height and stroke width. Order counts as well: flags, font,
    // description, then id and name.
    const Bytes expected = {22, 2,  0,   0,   0,                                   // flags
                            41, 20, 0,   3,   0,   3,   0,                         // stroke font: kind, family
                            'L', 'E', 'T', 'T', 'E', 'R', 'S', 0,                  // face
                            100, 0, 0,   0,   10,  0,   0,   0,                    // height, stroke width
                            30, 2,  0,   'D', 0,                                   // description
                            29, 4,  0,   2,   0,   'S', 0};                        // id, name
    EXPECT_EQ(testsupport::WrittenRecords(store), expected);
}

TEST_F(TextStyleTest, ReadTakesOptionalFlagsAndFontsUpToTheStyleRecords)
{
    const Bytes strokeRecord = {41, 20, 0, 3, 0, 3, 0, 'L', 'E', 'T', 'T', 'E', 'R', 'S', 0, 100, 0, 0, 0, 10, 0, 0, 0};
    // Laid out like the stroke record but with its own type number. The length is 18 because Times
    // with its zero takes 6 bytes where LETTERS takes 8.
    const Bytes trueTypeRecord = {89, 18, 0, 4, 0, 2, 0, 'T', 'i', 'm', 'e', 's', 0, 160, 0, 0, 0, 10, 0, 0, 0};
    const Bytes styleRecords = {30, 2, 0, 'D', 0, 29, 4, 0, 7, 0, 'S', 0};
    // Builds a style's bytes as flags record, fonts in the given order, then the closing style
    // records, and reads them into the given style. The flags record's length follows the number
    // of flags, so an empty list gives a record without data.
    auto read = [&](Bytes flags, std::initializer_list<const Bytes*> fonts, TextStyle& style) {
        Bytes bytes = {22, static_cast<std::uint8_t>(flags.size()), 0};
        bytes.insert(bytes.end(), flags.begin(), flags.end());
        for (const Bytes* font : fonts)
            bytes.insert(bytes.end(), font->begin(), font->end());
        bytes.insert(bytes.end(), styleRecords.begin(), styleRecords.end());
        MemoryStore store(256, 256);
        testsupport::LoadBlock(store, bytes);
        // Read expects the flags record to be the current one already, so it is fetched here
        // first.
        EXPECT_TRUE(store.ReadRecord(22));
        return style.Read(&store);
    };

    // No flag bytes: both clear.
    TextStyle plain(0);
    ASSERT_TRUE(read({}, {&strokeRecord}, plain));
    EXPECT_FALSE(plain.IsTrueTypeAllowed());
    EXPECT_STREQ(plain.GetStrokeFont()->faceName, "LETTERS");
    // The id comes from the last record and replaces the 0 given to the constructor.
    EXPECT_EQ(plain.id, 7);
    EXPECT_STREQ(plain.GetNameText(), "S");
    EXPECT_STREQ(plain.GetDescriptionText(), "D");

    // Flags without a TrueType font are cleared.
    TextStyle flagged(0);
    ASSERT_TRUE(read({1, 1}, {&strokeRecord}, flagged));
    EXPECT_FALSE(flagged.IsTrueTypeAllowed());
    EXPECT_FALSE(flagged.IsTrueTypeUsed());

    // Only a TrueType font: the default stroke font and both flags.
    TextStyle trueTypeOnly(0);
    // Both flag bytes are 0 here, yet both flags come out set: as in Init, a lone TrueType font
    // overrides what was asked for.
    ASSERT_TRUE(read({0, 0}, {&trueTypeRecord}, trueTypeOnly));
    EXPECT_STREQ(trueTypeOnly.GetStrokeFont()->faceName, "QUALITY");
    EXPECT_STREQ(trueTypeOnly.GetTrueTypeFont()->faceName, "Times");
    EXPECT_TRUE(trueTypeOnly.IsTrueTypeAllowed());
    EXPECT_TRUE(trueTypeOnly.IsTrueTypeUsed());

    // One flag byte only: allow set, use clear.
    TextStyle oneFlag(0);
    ASSERT_TRUE(read({1}, {&strokeRecord, &trueTypeRecord}, oneFlag));
    EXPECT_TRUE(oneFlag.IsTrueTypeAllowed());
    EXPECT_FALSE(oneFlag.IsTrueTypeUsed());
}

// A file's records are outside bytes: each of these is refused with no failed check.
TEST_F(TextStyleTest, ReadRefusesStrangeRecordsBrokenFontsAndStylesWithoutFonts)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The cut font record has three data bytes, the kind and half of the family, so face and sizes
    // are missing. The last case ends right after the flags, so Read runs out of records while
    // looking for fonts.
    const Case kCases[] = {
        {"a record that is no font", {22, 0, 0, 5, 1, 0, 0, 30, 2, 0, 'D', 0, 29, 4, 0, 1, 0, 'S', 0}},
        {"a font record cut short", {22, 0, 0, 41, 3, 0, 3, 0, 3, 30, 2, 0, 'D', 0, 29, 4, 0, 1, 0, 'S', 0}},
        {"no font at all", {22, 0, 0, 30, 2, 0, 'D', 0, 29, 4, 0, 1, 0, 'S', 0}},
        {"no style records", {22, 0, 0}},
    };
    for (const Case& c : kCases) {
        MemoryStore store(256, 256);
        testsupport::LoadBlock(store, c.bytes);
        ASSERT_TRUE(store.ReadRecord(22));
        TextStyle style(0);
        // The count of 0 is part of the test: bad file content has to give a plain false and must
        // not trip an assertion.
        EXPECT_ASSERTS(0, EXPECT_FALSE(style.Read(&store)) << c.what);
    }
}

class TextStyleReport : public TextStyleTest {
protected:
    TextStyleReport()
    {
        SetConfigMgr(&m_config);
        m_config.displayUnit = kUnitMil;
    }
    // Runs before m_config is destroyed, so the global pointer never refers to a dead object.
    ~TextStyleReport() override { SetConfigMgr(nullptr); }

    std::string Report(TextStyle& style)
    {
        RptWritr report;
        const std::string path = m_dir.File("style.txt");
        EXPECT_TRUE(report.Open(path.c_str(), 0, nullptr, true, false, nullptr));
        EXPECT_TRUE(style.WriteReport(&report, 0));
        // The report is closed before its file is read back by path.
        report.Close(false);
        return testsupport::ReadFileBytes(path);
    }

    testsupport::PlainReportSettings m_plain{0};
    ConfigMgr m_config;
    testsupport::TempDir m_dir;
};

TEST_F(TextStyleReport, TheBlockHoldsTheFontsAndTheTrueTypeChoice)
{
    Vasko3Font letters;
    // Stroke fixes the stroke width at 10, so this test defines its own font. In mils, 254000
    // prints as 100.0 and 2540 as 1.0, which makes one mil 2540 units.
    ASSERT_TRUE(letters.Define("LETTERS", 3, 254000, 2540, 400, 0));
    auto style = Style("Body", &letters, nullptr, false, false);
    // With no TrueType font there is a single font block and both choices read False. Family
    // number 3 appears as Swiss.
    EXPECT_EQ(Report(*style), "(textStyle \"Body\"\r\n"
                              "  (font\r\n"
                              "    (fontTechnology Stroke)\r\n"
                              "    (fontFamily Swiss)\r\n"
                              "    (fontFace \"LETTERS\")\r\n"
                              "    (fontHeight 100.0)\r\n"
                              "    (strokeWidth 1.0)\r\n"
                              "  )\r\n"
                              "  (allowTrueType False)\r\n"
                              "  (useTrueType False)\r\n"
                              ")\r\n");
}

TEST_F(TextStyleReport, AStyleWithoutANameIsReportedUnderAStandInName)
{
    const auto letters = Stroke("LETTERS", 254000);
    TextStyle style(1);
    ASSERT_TRUE(style.Init("", "d", letters.get(), nullptr, false, false));
    // Searching backwards from position 0 can match only at the start, so this tests how the
    // report begins without fixing the rest of it.
    EXPECT_EQ(Report(style).rfind("(textStyle \"TIRVOText\"\r\n", 0), 0u);
}

TEST_F(TextStyleTest, StylesAreEqualWhenTheirFontsAre)
{
    const auto letters = Stroke();
    const auto times = TrueType();
    const auto style = Style("A", letters.get(), times.get(), true, true);
    // Name and requested flags differ, the fonts do not, and the styles are equal. The checks
    // after it change one thing each: no TrueType font, another TrueType face, another stroke
    // height.
    EXPECT_TRUE(style->IsEqual(Style("B", letters.get(), times.get(), false, false).get()));
    EXPECT_FALSE(style->IsEqual(Style("C", letters.get(), nullptr, false, false).get()));
    EXPECT_FALSE(style->IsEqual(Style("D", letters.get(), TrueType("Arial").get(), true, true).get()));
    const auto larger = Stroke("LETTERS", 120);
    EXPECT_FALSE(style->IsEqual(Style("E", larger.get(), times.get(), true, true).get()));
    EXPECT_TRUE(Style("F", letters.get(), nullptr, false, false)
                    ->IsEquivalent(Style("G", letters.get(), nullptr, false, false).get()));

    PlainStyle notText;
    // Comparing with a style of another kind is treated as a programming error: one assertion is
    // raised and the answer is false.
    EXPECT_ASSERTS(1, EXPECT_FALSE(style->IsEqual(&notText)));
}

TEST_F(TextStyleTest, TheDefaultStyleIsKnownByItsParenthesizedMark)
{
    const auto letters = Stroke();
    struct Case {
        const char* name;
        bool parenthesized;
        bool isDefault;
    };
    // Two conditions are needed together, a name enclosed in parentheses and the mark somewhere
    // inside. The mark alone, or with only the opening parenthesis, is not enough, and neither are
    // parentheses around other text or around nothing.
    const Case kCases[] = {{"(DefAuLT)", true, true}, {"(my DefAuLT copy)", true, true}, {"(Other)", true, false},
                           {"DefAuLT", false, false}, {"(DefAuLT", false, false}, {"()", true, false}};
    for (const Case& c : kCases) {
        const auto style = Style(c.name, letters.get(), nullptr, false, false);
        EXPECT_EQ(style->HasParenthesizedName(), c.parenthesized) << c.name;
        EXPECT_EQ(style->IsDefaultStyle(), c.isDefault) << c.name;
    }
}

TEST_F(TextStyleTest, CopiesTakeOversAndFontCopiesCarryFontsAndFlags)
{
    const auto letters = Stroke();
    const auto times = TrueType();
    const auto style = Style("Source", letters.get(), times.get(), true, false, 4);

    TextStyle copy(9);
    ASSERT_TRUE(style->CopyTo(&copy));
    EXPECT_STREQ(copy.GetNameText(), "Source");
    EXPECT_STREQ(copy.GetDescriptionText(), "description");
    // CopyTo leaves the target's id alone: the source has 4 and the copy keeps 9.
    EXPECT_EQ(copy.id, 9);
    EXPECT_TRUE(copy.IsEqual(style.get()));
    EXPECT_NE(copy.GetStrokeFont(), style->GetStrokeFont());
    EXPECT_TRUE(copy.IsTrueTypeAllowed());
    EXPECT_FALSE(copy.IsTrueTypeUsed());
    PlainStyle notText;
    // Unlike IsEqual, this refusal is checked only by its result.
    EXPECT_FALSE(style->CopyTo(&notText));

    TextStyle taker(1);
    // Remembered before the move, to show afterwards that TakeOver hands over the same font object
    // and makes no clone.
    VaskoFont* strokeFont = copy.GetStrokeFont();
    taker.TakeOver(&copy);
    // TakeOver brings the id along, which CopyTo does not: the taker began with 1.
    EXPECT_EQ(taker.id, 9);
    EXPECT_STREQ(taker.GetNameText(), "Source");
    EXPECT_EQ(taker.GetStrokeFont(), strokeFont);
    EXPECT_TRUE(taker.IsTrueTypeAllowed());
    EXPECT_FALSE(copy.HasName());
    EXPECT_FALSE(copy.HasDescription());
    // The source has to let go of its fonts, or two styles would own the same objects.
    EXPECT_EQ(copy.GetStrokeFont(), nullptr);
    EXPECT_EQ(copy.GetTrueTypeFont(), nullptr);

    FontsCopy fonts;
    // Fills the slot beforehand, so CloneFonts meets a FontsCopy that already owns a stroke font.
    fonts.strokeFont = Stroke();
    ASSERT_TRUE(taker.CloneFonts(&fonts));
    EXPECT_TRUE(fonts.strokeFont->IsEqual(taker.GetStrokeFont()));
    EXPECT_NE(fonts.strokeFont.get(), taker.GetStrokeFont());
    ASSERT_NE(fonts.trueTypeFont, nullptr);
    EXPECT_TRUE(fonts.allowTrueType);
    EXPECT_FALSE(fonts.useTrueType);
}

TEST_F(TextStyleTest, HeightsAndStrokeWidthsAreTheStrokeFonts)
{
    const auto letters = Stroke();
    const auto times = TrueType();
    const auto style = Style("S", letters.get(), times.get(), true, false);
    style->SetHeight(500);
    style->SetStrokeWidth(40);
    EXPECT_EQ(style->GetHeight(), 500);
    EXPECT_EQ(style->GetStrokeWidth(), 40);
    // Setting the height reaches both fonts, although GetHeight is answered from the stroke font.
    EXPECT_EQ(style->GetTrueTypeFont()->height, 500);
    TextStyle empty(1);
    // A style that was never initialized has no stroke font to ask, so the getter raises one
    // assertion and returns 0.
    EXPECT_ASSERTS(1, EXPECT_EQ(empty.GetHeight(), 0));
}

TEST_F(TextStyleTest, AStyleIsUsedByTheObjectsOfTheDesign)
{
    const auto letters = Stroke();
    const auto style = Style("S", letters.get(), nullptr, false, false);
    const auto other = Style("O", letters.get(), nullptr, false, false);
    EXPECT_FALSE(style->IsUsed());

    StyledObj user(style.get());
    StyledObj stranger(other.get());
    // The user sits in the second layer, so the search has to go on past a layer without users.
    m_design.styleLayers = {{&stranger}, {&user}};
    EXPECT_TRUE(style->IsUsed());
    EXPECT_TRUE(style->IsInUse());
    // Same fonts as the used style but no object pointing to it, so it counts as unused.
    EXPECT_FALSE(Style("N", letters.get(), nullptr, false, false)->IsUsed());

    // Takes the user out of the layers, leaving the title sheet as the only place where the style
    // can be found.
    m_design.styleLayers = {{&stranger}};
    StyledObj sheet(style.get(), VaskoObj::kDrawCollection);
    m_design.titleSheet = &sheet;
    EXPECT_TRUE(style->IsUsed());
    // Cleared so that the next check depends on the default text object alone.
    m_design.titleSheet = nullptr;

    StyledObj prototype(style.get());
    m_design.defaultObject = &prototype;
    EXPECT_TRUE(style->IsUsed());
    // A prototype that is no text counts as a user whatever it holds.
    StyledObj strangePrototype(other.get(), VaskoObj::kLine);
    m_design.defaultObject = &strangePrototype;
    EXPECT_ASSERTS(1, EXPECT_TRUE(style->IsUsed()));
}

TEST_F(TextStyleTest, EveryObjectIsAskedWhetherItAcceptsAStyle)
{
    const auto letters = Stroke();
    const auto style = Style("S", letters.get(), nullptr, false, false);
    const auto other = Style("O", letters.get(), nullptr, false, false);
    StyledObj user(style.get());
    StyledObj stranger(other.get());
    m_design.styleLayers = {{&user}, {&stranger}};
    EXPECT_TRUE(style->AllUsersAccept());
    // Not a user of the style, and still asked.
    stranger.accepts = [](const StyleObj*) { return false; };
    EXPECT_FALSE(style->AllUsersAccept());
    EXPECT_FALSE(style->IsUsableByAll());
}

TEST_F(TextStyleTest, ReplacingMovesTheUsersThatAcceptTheReplacement)
{
    const auto letters = Stroke();
    const auto style = Style("S", letters.get(), nullptr, false, false);
    const auto replacement = Style("R", letters.get(), nullptr, false, false);
    StyledObj accepting(style.get());
    StyledObj refusing(style.get());
    // Refuses just the replacement, so the object remains a valid user of its present style.
    refusing.accepts = [&](const StyleObj* s) { return s != replacement.get(); };
    StyledObj stranger(replacement.get());
    StyledObj sheet(style.get(), VaskoObj::kDrawCollection);
    m_design.titleSheet = &sheet;
    // The refusing object stands in both layers, which is what produces two messages and two index
    // entries for it.
    m_design.styleLayers = {{&accepting, &refusing, &stranger}, {&refusing}};

    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok).Answer(platform::MessageBoxChoice::Ok);
    style->ReplaceUses(replacement.get());
    EXPECT_EQ(accepting.style, replacement.get());
    EXPECT_EQ(refusing.style, style.get());
    EXPECT_EQ(stranger.style, replacement.get());
    // The title sheet changes style too, yet it does not appear in the index log below.
    EXPECT_EQ(sheet.style, replacement.get());
    EXPECT_EQ(m_design.selectionClears, 1);
    // Only the users leave and re-enter the index; one refusal message per layer.
    EXPECT_EQ(m_design.removed, (std::vector<DrawObj*>{&accepting, &refusing, &refusing}));
    EXPECT_EQ(m_design.added, m_design.removed);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("5142"), std::string::npos);
}

TEST_F(TextStyleTest, ApplyingAnEditedStyleNeedsEveryObjectToAcceptIt)
{
    const auto letters = Stroke();
    const auto style = Style("S", letters.get(), nullptr, false, false, 3);
    const auto larger = Stroke("LETTERS", 300);
    const auto edited = Style("Edited", larger.get(), nullptr, false, false, 3);
    StyledObj user(style.get());
    // The rule looks at the style offered: the edited height of 300 is refused, while the present
    // 100 would pass.
    user.accepts = [](const StyleObj* s) { return static_cast<const TextStyle*>(s)->GetHeight() < 200; };
    // The empty second layer counts as well: after the successful edit the index has been rebuilt
    // twice, once for each layer.
    m_design.styleLayers = {{&user}, {}};

    // A refusal has to leave everything as it was, so sizes, name and the design's modified count
    // are checked for no change.
    EXPECT_FALSE(style->ApplyChanges(edited.get()));
    EXPECT_EQ(style->GetHeight(), 100);
    EXPECT_STREQ(style->GetNameText(), "S");
    EXPECT_EQ(m_design.modifiedCount, 0);

    user.accepts = nullptr;
    ASSERT_TRUE(style->ApplyChanges(edited.get()));
    EXPECT_EQ(style->GetHeight(), 300);
    EXPECT_STREQ(style->GetNameText(), "Edited");
    EXPECT_EQ(style->id, 3);
    // The edited style keeps its fonts and the changed one gets clones, so both can be destroyed
    // independently.
    EXPECT_NE(style->GetStrokeFont(), edited->GetStrokeFont());
    EXPECT_EQ(m_design.rebuilds, 2);
    EXPECT_EQ(m_design.regenerations, 1);
    EXPECT_EQ(m_design.redraws, 1);
    EXPECT_EQ(m_design.modifiedCount, 1);

    // An unused style changes without touching the design's objects.
    m_design.styleLayers.clear();
    const auto unused = Style("U", letters.get(), nullptr, false, false);
    ASSERT_TRUE(unused->ApplyChanges(edited.get()));
    EXPECT_EQ(m_design.regenerations, 1);
    // Even with no object affected, the change still marks the design as modified, raising the
    // count from 1 to 2.
    EXPECT_EQ(m_design.modifiedCount, 2);
}

class TextStyleMacro : public TextStyleTest {
protected:
    TextStyleMacro()
    {
        const auto letters = Stroke();
        // Calling release gives the style up to the manager; the fixture must not delete it.
        EXPECT_TRUE(m_design.styles.InitWithBuiltInStyle(Style("Default text style", letters.get(), nullptr,
                                                                    false, false, 0).release()));
        StyleObj* body = Style("Body", letters.get(), nullptr, false, false).release();
        // The manager gets the address of the pointer and can change it, so body is not used after
        // this call.
        EXPECT_TRUE(m_design.styles.AddStyleUnique(&body));
    }

    // The argument count comes from names alone, so values must hold at least as many entries.
    bool Play(std::vector<const char*> names, std::vector<const char*> values, const char* keyword = "TextStyle")
    {
        return TextStyle::PlayMacro(keyword, static_cast<int>(names.size()), names.data(), values.data());
    }
};

TEST_F(TextStyleMacro, PlayingMakesAStyleOfTheNamedOnesNameWithNewSizes)
{
    // A keyword that belongs to another command is turned down with false, and no message box is
    // scripted for it.
    EXPECT_FALSE(Play({"Name"}, {"Body"}, "ZoomAll"));

    // The style is found although its name is given in lower case, and the new one is named after
    // the stored spelling, Body [1].
    ASSERT_TRUE(Play({"Name", "Height", "StrokeWidth"}, {"body", "500", "50"}));
    const auto* resized = static_cast<TextStyle*>(m_design.styles.FindByNameNoCase("Body [1]"));
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(resized->GetHeight(), 500);
    EXPECT_EQ(resized->GetStrokeWidth(), 50);
    EXPECT_STREQ(resized->GetStrokeFont()->faceName, "LETTERS");
    EXPECT_STREQ(resized->GetDescriptionText(), "description");

    // The same sizes again give a style equal to the named one: it takes the new one's place.
    const int count = m_design.styles.GetCount();
    // Sizes 100 and 10 are those Body already has, so the count stays the same. The argument names
    // are accepted in lower case too.
    ASSERT_TRUE(Play({"name", "height", "strokewidth"}, {"Body", "100", "10"}));
    EXPECT_EQ(m_design.styles.GetCount(), count);
}

TEST_F(TextStyleMacro, WrongArgumentsAndUnknownStylesAreMacroErrors)
{
    struct Case {
        std::vector<const char*> names;
        std::vector<const char*> values;
        bool result;
    };
    // In turn: a missing argument, arguments out of order, a height that is no number, and a style
    // that does not exist. The first three return true in spite of the error, so a true result
    // does not mean that a style was made.
    const Case kCases[] = {
        {{"Name", "Height"}, {"Body", "500"}, true},
        {{"Height", "Name", "StrokeWidth"}, {"500", "Body", "50"}, true},
        {{"Name", "Height", "StrokeWidth"}, {"Body", "tall", "50"}, true},
        {{"Name", "Height", "StrokeWidth"}, {"Nobody", "500", "50"}, false},
    };
    const int count = m_design.styles.GetCount();
    for (const Case& c : kCases) {
        // A fresh script for each case lets the test demand exactly one message per bad call.
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        EXPECT_EQ(Play(c.names, c.values), c.result) << c.values[0];
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_NE(boxes.Boxes()[0].request.caption.find("5021"), std::string::npos);
    }
    // None of the failed calls may leave a style behind in the manager.
    EXPECT_EQ(m_design.styles.GetCount(), count);
}

TEST_F(TextStyleMacro, AppliedChangesAreRecorded)
{
    testsupport::TempDir folder;
    const std::string path = folder.File("_styles.mac");
    const auto letters = Stroke("LETTERS", 300);
    const auto edited = Style("Body", letters.get(), nullptr, false, false);
    // Borrowed from the manager, which goes on owning it. The edit has to be applied to this
    // stored style, not to a copy.
    auto* body = static_cast<TextStyle*>(m_design.styles.FindByNameNoCase("Body"));
    ASSERT_TRUE(StartRecording(path.c_str()));
    ASSERT_TRUE(body->ApplyChanges(edited.get()));
    // Recording ends before the file is read back.
    StopRecording();
    const std::string recorded = testsupport::ReadFileBytes(path);
    const std::size_t command = recorded.find("TextStyle ");
    ASSERT_NE(command, std::string::npos) << recorded;
    // Each argument is searched for from the command onwards, so text recorded earlier cannot
    // match. The order checked, name, height, stroke width, is the one PlayMacro demands, so the
    // recorded line can be played again.
    const std::size_t name = recorded.find("Name=", command);
    const std::size_t height = recorded.find("Height=", command);
    const std::size_t width = recorded.find("StrokeWidth=", command);
    EXPECT_LT(name, height);
    EXPECT_LT(height, width);
    EXPECT_NE(recorded.find("300", height), std::string::npos);
}

}  // namespace
