// The design-file writer: number forms, names, the layer map, and a small design whose
// whole output is compared with an expected file written by hand.
#include "translator/PADSUtils.h"
#include "translator/PadsToZorpTranslator.h"
#include "translator/ZorpNumberFormat.h"
#include "translator/tests/PadsDesignBuilders.h"
#include "translator/tests/ZorpDesignValidator.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>

namespace {

using testsupport::AddConnection;
using testsupport::AddDecal;
using testsupport::AddLayer;
using testsupport::AddPad;
using testsupport::AddSignal;

// Compares the whole Text, not a part of it, so a test built on this pins the exact wording of a
// message, punctuation included.
bool HasMessage(const TReportManager::MessageList& list, const std::string& text)
{
    return std::any_of(list.begin(), list.end(), [&](const auto& m) { return m.Text == text; });
}

// The pin is built with the decal as its parent and then handed to that decal's list, so the decal
// passed in must be the one that ends up owning it.
void AddTerminal(TPADSFootPrint& decal, int32_t number, double x, double y)
{
    auto pin = std::make_unique<TPadsPin>(&decal);
    pin->PinNumber = number;
    pin->X = x;
    pin->Y = y;
    decal.Terminals.Add(std::move(pin));
}

// LayerCount is set by hand and matches the three AddPad calls. Every call builds an equal stack,
// which BuildLibraryBoardDesign uses to give two decals the same padstack and so test that they
// share one pad style.
TPadStack* AddThroughHoleStack(TPADSFootPrint& decal)
{
    TPadStack* stack = decal.PadStacks.Add(std::make_unique<TPadStack>(&decal));
    stack->LayerCount = 3;
    AddPad(*stack, PadsPadLayer::Top, PadsShape::Round, 60, 30);
    AddPad(*stack, PadsPadLayer::Inner, PadsShape::Round, 60);
    AddPad(*stack, PadsPadLayer::Bottom, PadsShape::Round, 60);
    return stack;
}

// `decals` is one string with the alternatives separated by colons, as in "DIP2:DIP2B". The
// returned pointer lets a caller set more fields, such as PinNames, in the same statement.
TPADSPartType* AddPartType(TPadsFileStructure& design, const std::string& name, const std::string& decals)
{
    auto type = std::make_unique<TPADSPartType>(&design.Board);
    type->Name = name;
    type->DecalNames = decals;
    return design.Board.PartTypes.AddPadsItemObject(name, std::move(type));
}

// The part type is stored as a name and is not looked up here, so a misspelled type goes unnoticed
// until something resolves it.
TPadsPart* AddPart(TPadsFileStructure& design, const std::string& name, const std::string& type, double x, double y)
{
    auto part = std::make_unique<TPadsPart>(&design.Board);
    part->Name = name;
    part->PartTypeRef = type;
    part->X = x;
    part->Y = y;
    return design.Board.Parts.AddPadsItemObject(name, std::move(part));
}

// The connection must already belong to a design, because the board that supplies the via's
// spelling is reached through it and the result is dereferenced unchecked. Leave `via` empty for a
// plain track corner.
TPadsTrackOrArc* AddSegment(TPadsPinPairConnection& connection, double x, double y, int32_t layer, double width,
                            const std::string& via = {})
{
    TPadsTrackOrArc segment;
    segment.X = x;
    segment.Y = y;
    segment.Layer = layer;
    segment.Width = width;
    segment.ViaName = GetFileStructure(&connection)->Board.ViaSpelling(via);
    return connection.Segments.Add(std::move(segment));
}

// The design of the expected file library_board.pcb: two equal through-hole decals and
// a metric SMD decal in a mils design, two parts, a routed net with a via, a net name
// holding a quote, a free text and no layer definitions.
void BuildLibraryBoardDesign(TPadsFileStructure& design)
{
    design.Units = PadsUnits::Mils;
    design.OriginX = 1000;
    design.OriginY = 500;

    TPADSFootPrint* dip = AddDecal(design, "DIP2", PadsUnits::Mils);
    AddTerminal(*dip, 1, 0, 0);
    AddTerminal(*dip, 2, 100, 0);
    AddThroughHoleStack(*dip);
    auto outline = std::make_unique<TPadsLinePolygon>(dip);
    outline->PieceKind = PadsPiece::Open;
    outline->Layer = 1;
    outline->Width = 10;
    // Kept equal to the number of primitives the loop below adds: two corners make one open line
    // from (0, -50) to (100, -50).
    outline->Corners = 2;
    for (double x : {0.0, 100.0}) {
        // Each corner receives a raw pointer to the outline as its parent. Moving the unique_ptr
        // into dip->Pieces afterwards leaves the outline at the same address, so that pointer
        // stays good.
        auto corner = std::make_unique<TPadsLinePrimitive>(outline.get());
        corner->X = x;
        corner->Y = -50;
        outline->Primitives.Add(std::move(corner));
    }
    dip->Pieces.Add(std::move(outline));

    TPADSFootPrint* dipB = AddDecal(design, "DIP2B", PadsUnits::Mils);
    AddTerminal(*dipB, 1, 0, 0);
    AddTerminal(*dipB, 2, 100, 0);
    AddThroughHoleStack(*dipB);

    // A metric decal inside a mils design makes the writer deal with two units in one file: the
    // terminal at 0.5 and the label height 1.27 are millimetres, while the board around them
    // counts in mils.
    TPADSFootPrint* smd = AddDecal(design, "SMD", PadsUnits::Metric);
    AddTerminal(*smd, 1, 0.5, 0);
    TPadStack* smdStack = smd->PadStacks.Add(std::make_unique<TPadStack>(smd));
    smdStack->LayerCount = 1;
    // The rotated rectangular finger is what provokes the "Rotation for pad style PADSTYLE_2's
    // shape" warning that SmallDesignMatchesItsExpectedFile looks for.
    AddPad(*smdStack, PadsPadLayer::Top, PadsShape::RectangleFinger, 0.8, 0, 1.5)->Rotation = 90;
    TPadsLabel* refDes = smd->Labels.AddLabel();
    refDes->Text = "Ref.Des.";
    refDes->Y = 1;
    refDes->Layer = 1;
    refDes->Height = 1.27;
    refDes->Width = 0.127;
    refDes->Justification = 5;
    refDes->Visibility = PadsVisibility::Value;

    // Only the first pin gets a name, so the nets below refer to one connector pin as J-1.P1 and
    // to the other by its number, as J-1.2.
    AddPartType(design, "CONN", "DIP2:DIP2B")->PinNames = {"P1"};
    AddPartType(design, "R1206", "SMD");
    // The dash matters: the writer has to rename the part to J_1 and warn about it, and the net
    // ends that mention J-1 must still lead to the same part.
    TPadsPart* connector = AddPart(design, "J-1", "CONN", 1000, 2000);
    connector->Rotation = 90;
    AddPart(design, "R1", "R1206", 0, 0)->Mirrored = true;

    auto via = std::make_unique<TPadsVia>(&design.Board);
    via->Name = "STD";
    via->ViaDrill = 20;
    via->FirstDrillLayer = 1;
    via->SecondDrillLayer = 2;
    design.Board.Vias.AddPadsItemObject("STD", std::move(via));

    TPadsSignal* gnd = AddSignal(design, "GND");
    // Segments are the successive points of a route. The three below make two stretches, (0,0) to
    // (100,0) and (100,0) to (100,100), with the via at the point they share.
    TPadsPinPairConnection* forward = AddConnection(*gnd, "J-1.P1", "R1.1");
    AddSegment(*forward, 0, 0, 1, 10);
    AddSegment(*forward, 100, 0, 1, 10, "STD");
    AddSegment(*forward, 100, 100, 1, 10);
    // The same stretch stored backwards with the same width and net is written once.
    TPadsPinPairConnection* backward = AddConnection(*gnd, "J-1.P1", "R1.1");
    AddSegment(*backward, 100, 100, 1, 10);
    AddSegment(*backward, 100, 0, 1, 10);
    AddConnection(*AddSignal(design, "N\"1"), "J-1.2", "R1.1");

    auto text = std::make_unique<TPadsText>(&design.Board);
    text->Text = "Hello";
    text->X = 10;
    text->Y = 20;
    text->Layer = 1;
    text->Height = 50;
    text->Width = 5;
    design.Board.Texts.Add(std::move(text));
}

// A fixed time keeps the written file the same on each run, so it can be compared byte for byte.
// tm_year counts from 1900 and tm_mon from zero; the value initialisation leaves the fields not
// set here at zero.
std::tm FixedTime()
{
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 2;
    when.tm_hour = 3;
    when.tm_min = 4;
    when.tm_sec = 5;
    return when;
}

}  // namespace

TEST(ZorpNumberFormat, GeneralAndFixedForms)
{
    struct Case {
        double Value;
        bool Fixed;
        int Significant;
        int Decimals;
        const char* Expected;
    };
    // In fixed rows the value is first rounded to Significant digits and then printed with
    // Decimals places: 151.5 at 3 digits becomes 152 and prints as "152.00000". General rows never
    // use an exponent or drop whole digits, so 1234567 at 6 digits stays whole. Exact ties go to
    // the even digit: 0.125 at 2 digits gives "0.12" and 2.5 without decimals gives "2".
    const Case kCases[] = {
        {12, true, 5, 3, "12.000"},          {38, true, 3, 5, "38.00000"},      {151.5, true, 3, 5, "152.00000"},
        {123456.7, true, 5, 3, "123460.000"}, {-0.0004, true, 5, 3, "0.000"},   {0.5, false, 6, 0, "0.5"},
        {1234567, false, 6, 0, "1234567"},    {15000000, false, 6, 0, "15000000"}, {-0.000025, false, 6, 0, "-0.000025"},
        {45, false, 3, 0, "45"},              {22.5, false, 3, 0, "22.5"},     {123.4, false, 3, 0, "123"},
        {0, false, 6, 0, "0"},                {1000, false, 3, 0, "1000"},     {0.0254, false, 9, 0, "0.0254"},
        {9.99996, false, 5, 0, "10"},         {-99.99996, false, 6, 4, "-100"}, {0.125, false, 2, 0, "0.12"},
        {2.5, true, 5, 0, "2"},               {1.0000049, true, 5, 5, "1.00000"}, {-0.00000001, false, 6, 0, "-0.00000001"},
    };
    for (const Case& c : kCases) {
        const std::string text = c.Fixed ? ZorpFormatFixed(c.Value, c.Significant, c.Decimals)
                                         : ZorpFormatGeneral(c.Value, c.Significant);
        EXPECT_EQ(text, c.Expected) << c.Value;
    }
    // Board coordinates keep their decimals however far they lie from zero.
    EXPECT_EQ(ZorpFormatFixed(49999.75, 5, 3, false), "49999.750");
    // Six significant digits alone would give 1270.01, as four of them lie before the point. The
    // third argument sets a minimum of four decimals and so keeps the 0.0127.
    EXPECT_EQ(ZorpFormatGeneral(1270.0127, 6, 4), "1270.0127");
}

// Fixed notation is the standard library's correctly rounded conversion, with the minus
// sign dropped where the value rounds to zero: checked over values of every magnitude
// the design file holds, over decimals 0 to 9, and near every half of the last decimal.
TEST(PadsToZorpTranslator, FixedNotationIsCorrectlyRounded)
{
    auto reference = [](double value, int decimals) {
        // Ample for these inputs: the longest text has sixteen whole digits, a sign, a point and
        // nine decimals, so the conversion result is used without checking its error code.
        char buffer[400];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        std::string text(buffer, result.ptr);
        // Drops the minus only if nothing but zeros follows it: "-0.000" becomes "0.000", while
        // "-0.001" keeps its sign.
        if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
            text.erase(0, 1);
        return text;
    };
    // The seed is fixed so that a failing value turns up again on the next run with the same
    // standard library.
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-8, 12);
    for (int i = 0; i < 20000; ++i) {
        const int decimals = i % 10;
        double value = mantissa(random) * std::pow(10.0, exponent(random));
        if (i % 3 == 0) {
            // A half of the last decimal, and its neighbours one step of the double away.
            const double scale = std::pow(10.0, decimals);
            // For i = 12 there are two decimals and the scale is 100, so a drawn value of 0.731
            // becomes (73 + 0.5) / 100 = 0.735. Few such halves are exact in binary, so the right
            // result depends on which side of the tie the stored double lies.
            const double half = (std::round(value * scale) + 0.5) / scale;
            value = i % 2 ? std::nextafter(half, 0.0) : half;
        }
        // Passing false switches off the rounding to significant digits, leaving only the decimals
        // under test. ASSERT stops at the first mismatch instead of printing thousands, and
        // hexfloat shows the exact double to reproduce.
        ASSERT_EQ(ZorpFormatFixed(value, 17, decimals, false), reference(value, decimals))
            << std::hexfloat << value << " with " << decimals << " decimals";
    }
    // Hand-picked values: 2.675 is stored slightly below its decimal form, so two decimals give
    // "2.67", and -0.0005 at two decimals rounds to zero and must lose its sign, as must -0.0.
    for (double value : {0.0005, -0.0005, 1.0005, 2.675, -2.675, 0.125, 1e15, -0.0, 123456789.123456789})
        for (int decimals : {0, 2, 3, 6})
            EXPECT_EQ(ZorpFormatFixed(value, 17, decimals, false), reference(value, decimals)) << value;
}

// The general form rounds to its significant digits counted from the decimal exponent
// floor(log10(|value|)): checked at and around every power of ten the design file meets,
// where a value one step below a power of ten still has the smaller exponent.
TEST(ZorpNumberFormat, GeneralFormCountsDigitsFromTheDecimalExponent)
{
    // `value` must not be zero, since log10 would give minus infinity and the cast to int would
    // have no defined result. For 0.033 at 3 digits the exponent is -2, so decimals is 3 - 1 + 2 =
    // 4, giving "0.0330", which is trimmed to "0.033".
    auto reference = [](double value, int significant) {
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        const int decimals = std::max(0, significant - 1 - exponent);
        std::string text = ZorpFormatFixed(value, 17, decimals, false);
        // Zeros are trimmed only after a decimal point; without this test "1000" would shrink to
        // "1".
        if (text.find('.') != std::string::npos) {
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.')
                text.pop_back();
        }
        return text;
    };
    for (int power = -8; power <= 12; ++power) {
        const double exact = std::pow(10.0, power);
        // The small offsets test whether rounding carries into a new digit. 1000 * (1 - 1e-6) is
        // 999.999: at 6 digits it stays "999.999", at 3 digits it becomes "1000".
        for (double value : {exact, std::nextafter(exact, 0.0), std::nextafter(exact, 1e300), exact * (1 - 1e-9),
                             exact * (1 + 1e-9), exact * (1 - 1e-6), exact * (1 + 1e-6), exact * 3.3}) {
            for (int significant : {3, 6, 9}) {
                EXPECT_EQ(ZorpFormatGeneral(value, significant), reference(value, significant))
                    << std::hexfloat << value << " to " << significant << " digits";
                EXPECT_EQ(ZorpFormatGeneral(-value, significant), reference(-value, significant)) << -value;
            }
        }
    }
}

TEST(PadsToZorpTranslator, LengthFormsPerUnit)
{
    struct Case {
        uint8_t Unit;
        double Value;
        const char* Plain;
        const char* WithUnit;
    };
    // Mils and inches print with fixed decimals, three and six, while metric and basic units print
    // millimetres in the general form. 38100 basic units make 0.0254 mm, that is 1500000 to the
    // millimetre, so 6.9 of them are about 0.0000046 mm and print as a plain 0.
    const Case kCases[] = {
        {PadsUnits::Mils, 12, "12.000", "12.000mil"},       {PadsUnits::Mils, 0.000001, "0.000", "0.000mil"},
        {PadsUnits::Inches, 0.5, "0.500000", "0.500000in"}, {PadsUnits::Metric, 0.5, "0.5", "0.5mm"},
        {PadsUnits::Metric, 1234567, "1234567", "1234567mm"},
        {PadsUnits::Mils, 123456.789, "123456.789", "123456.789mil"}, {PadsUnits::Basic, 38100, "0.0254", "0.0254mm"},
        {PadsUnits::Basic, 6.9, "0", "0mm"},
    };
    for (const Case& c : kCases) {
        TZorpPadsFileStructure design;
        design.Units = c.Unit;
        TPadsToZorpTranslator translator(design, "unused.pcb");
        EXPECT_EQ(translator.FormatValue(false, c.Value), c.Plain) << int(c.Unit) << " " << c.Value;
        EXPECT_EQ(translator.FormatValue(true, c.Value), c.WithUnit) << int(c.Unit) << " " << c.Value;
    }

    TZorpPadsFileStructure design;
    design.Units = PadsUnits::Mils;
    // The scale is set before FormatPoint is called. The expected point is the input plus 49999.5
    // mils on both axes, so 0.25 becomes 49999.750.
    design.SetUnitScale(PadsUnits::Mils);
    TPadsToZorpTranslator translator(design, "unused.pcb");
    EXPECT_EQ(translator.FormatPoint(true, 0.25, 0), "(PT 49999.750 49999.500)");
    EXPECT_EQ(translator.FormatDefaultLength(38), "38.00000");
    // Changes the same translator, so the checks after it depend on this order. A default length
    // is given in mils and converted, 100 to 2.54 mm, whereas FormatValue leaves 1.5 as it is and
    // adds the suffix even with its first argument false.
    translator.OutputUnit = PadsUnits::Metric;
    EXPECT_EQ(translator.FormatDefaultLength(100), "2.54mm");
    EXPECT_EQ(translator.FormatValue(false, 1.5), "1.5mm");
    // The input is in tenths of a degree and keeps three significant digits, so 1234 is 123.4
    // degrees and prints as "123".
    EXPECT_EQ(TPadsToZorpTranslator::FormatTenthsAngle(450), "45");
    EXPECT_EQ(TPadsToZorpTranslator::FormatTenthsAngle(225), "22.5");
    EXPECT_EQ(TPadsToZorpTranslator::FormatTenthsAngle(1234), "123");
}

// The default origin lies near 1270 mm, so six significant digits alone would round every
// board coordinate to 0.01 mm: millimetres keep four decimals at least, and small lengths
// keep their six significant digits.
TEST(PadsToZorpTranslator, BoardCoordinatesKeepTheirDecimalsInEveryUnit)
{
    struct Case {
        uint8_t Unit;
        double X;
        const char* Point;
    };
    // The origin is 49999.5 mils, or 1269.9873 mm. For 15 basic units, 15 / 1500000 = 0.00001 mm
    // is added, giving 1269.98731, so four decimals are a minimum and not a cut.
    const Case kCases[] = {
        {PadsUnits::Mils, 0.004, "(PT 49999.504 49999.500)"},
        {PadsUnits::Metric, 0.25, "(PT 1270.2373 1269.9873)"},
        {PadsUnits::Metric, 0.0001, "(PT 1269.9874 1269.9873)"},
        {PadsUnits::Inches, 0.000004, "(PT 49.999504 49.999500)"},
        {PadsUnits::Basic, 15, "(PT 1269.98731 1269.9873)"},
    };
    for (const Case& c : kCases) {
        TZorpPadsFileStructure design;
        design.Units = c.Unit;
        design.SetUnitScale(c.Unit);
        TPadsToZorpTranslator translator(design, "unused.pcb");
        EXPECT_EQ(translator.FormatPoint(true, c.X, 0), c.Point) << int(c.Unit);
    }
    TZorpPadsFileStructure design;
    design.Units = PadsUnits::Metric;
    TPadsToZorpTranslator translator(design, "unused.pcb");
    // Six significant digits leave five decimals for 1.234567. For 123.456789 they would leave
    // only three, so the minimum of four applies and gives 123.4568.
    EXPECT_EQ(translator.FormatValue(false, 1.234567), "1.23457");
    EXPECT_EQ(translator.FormatValue(false, 123.456789), "123.4568");
    EXPECT_EQ(translator.FormatValue(false, -0.0004), "0");
}

TEST(PadsToZorpTranslator, NameFormsEscapeAndWarn)
{
    struct Case {
        std::string Name;
        bool Pattern;
        std::string Expected;
        std::string Warning;
    };
    const std::string thirty(30, 'A');
    // Quotes and backslashes gain a backslash, and a control character or a byte outside ASCII
    // becomes one underscore each. The 30-character limit counts the escaped text: 29 letters plus
    // an escaped quote reach 31, so the cut at 30 would end in a backslash, which is dropped to
    // leave 29.
    const Case kCases[] = {
        {"A\"B", false, "A\\\"B", ""},
        {"C:\\X", false, "C:\\\\X", ""},
        {"A\tB", false, "A_B", "String : A\tB contains invalid character(s), and has been replaced to A_B."},
        {std::string("\xE9t\xE9"), false, "_t_",
         std::string("String : \xE9t\xE9 contains invalid character(s), and has been replaced to _t_.")},
        {thirty, true, thirty, ""},
        {thirty + "B", true, thirty,
         "Pattern Definition : " + thirty + "B contains too many character(s), and has been truncated to " + thirty +
             " with 30 characters."},
        // A cut never leaves a lone escaping backslash before the closing quote.
        {std::string(29, 'A') + "\"Z", true, std::string(29, 'A'), ""},
    };
    for (const Case& c : kCases) {
        // A new design, report and translator for each row keep the names and warnings of earlier
        // rows from affecting later ones.
        TZorpPadsFileStructure design;
        TReportManager report;
        TPadsToZorpTranslator translator(design, "unused.pcb");
        translator.SetReport(&report);
        EXPECT_EQ(c.Pattern ? translator.ValidatePatternName(c.Name) : translator.ValidateName(c.Name), c.Expected)
            << c.Name;
        // An empty Warning leaves the messages unchecked; it does not claim that none was given.
        if (!c.Warning.empty()) {
            EXPECT_TRUE(HasMessage(report.ImportWarnings, c.Warning)) << c.Name;
        }
    }
}

TEST(PadsToZorpTranslator, LayerMapFromLayerDefinitions)
{
    TZorpPadsFileStructure design;
    AddLayer(design, 1, "Top", "ROUTING");
    AddLayer(design, 2, "Inner 2", "ROUTING");
    AddLayer(design, 3, "Inner 3", "ROUTING");
    AddLayer(design, 4, "Bottom", "ROUTING");
    AddLayer(design, 5, "SILKSCREEN TOP", "SILK_SCREEN");
    AddLayer(design, 6, "SILKSCREEN BOTTOM", "silk_screen");
    AddLayer(design, 7, "Drill drawing", "DRILL_DRAWING");
    TPadsToZorpTranslator translator(design, "unused.pcb");
    translator.BuildLayerMap();
    // The first and last routing layers become 1 and 2, and inner ones count up from 12.
    // Silkscreen goes to 6 or 7 whatever the case of its type, and the drill drawing takes 14, the
    // next number after the inner layers.
    const int32_t expected[] = {1, 12, 13, 2, 6, 7, 14};
    for (int32_t n = 1; n <= 7; ++n)
        EXPECT_EQ(translator.MapLayer(n), expected[n - 1]) << n;
    // Zero stands for "no layer" in both directions: 251 has no mapping once the design defines
    // its own layers, and host layer 3 was given to no PADS layer.
    EXPECT_EQ(translator.MapLayer(251), 0);
    EXPECT_EQ(translator.BottomLayer, 4);
    EXPECT_EQ(translator.FindPadsLayer(2), 4);
    EXPECT_EQ(translator.FindPadsLayer(3), 0);
    EXPECT_EQ(translator.LayerName(*design.GetLayer(5)), "Top Silk");
    EXPECT_EQ(translator.LayerName(*design.GetLayer(7)), "Drill drawing");
}

TEST(PadsToZorpTranslator, LayerMapWithoutLayerDefinitions)
{
    TZorpPadsFileStructure design;
    TPadsPinPairConnection* connection = AddConnection(*AddSignal(design, "N"), "U1.1", "U2.1");
    // Layer 4 is the highest the routing uses and so becomes the bottom layer in the map. The
    // segments must be in place before BuildLayerMap runs.
    AddSegment(*connection, 0, 0, 4, 10);
    AddSegment(*connection, 0, 10, 4, 10);
    TPadsToZorpTranslator translator(design, "unused.pcb");
    translator.BuildLayerMap();
    const int32_t expected[] = {1, 12, 13, 2, 14};
    for (int32_t n = 1; n <= 5; ++n)
        EXPECT_EQ(translator.MapLayer(n), expected[n - 1]) << n;
    const int32_t documentation[] = {10, 6, 8, 4, 5, 9, 7, 11};
    for (int32_t n = 251; n <= 258; ++n)
        EXPECT_EQ(translator.MapLayer(n), documentation[n - 251]) << n;
    // Several PADS layers map to no host layer twice, so the smallest is the one found.
    EXPECT_EQ(translator.FindPadsLayer(6), 252);
}

TEST(PADSUtils, LineAngleAndDistance)
{
    // Angles are tenths of a degree, counterclockwise from the positive x axis, and are not
    // negative: a line down to the right gives 3150, not -450. Two equal points give 0.
    EXPECT_DOUBLE_EQ(LineAngle(0, 0, -1, -1), 2250);
    EXPECT_DOUBLE_EQ(LineAngle(0, 0, 0, -5), 2700);
    EXPECT_DOUBLE_EQ(LineAngle(0, 0, -3, 0), 1800);
    EXPECT_DOUBLE_EQ(LineAngle(0, 0, 1, 1), 450);
    EXPECT_DOUBLE_EQ(LineAngle(0, 0, 1, -1), 3150);
    EXPECT_DOUBLE_EQ(LineAngle(2, 2, 2, 2), 0);
    EXPECT_DOUBLE_EQ(DistanceBetween(0, 0, 3, 4), 5);
    EXPECT_DOUBLE_EQ(DistanceBetween(0, 1, -3, 1), 3);
}

TEST(PadsToZorpTranslator, SmallDesignMatchesItsExpectedFile)
{
    TZorpPadsFileStructure design;
    BuildLibraryBoardDesign(design);
    testsupport::TempDir temp;
    const std::string output = temp.File("board.pcb");
    TReportManager report;
    TPadsToZorpTranslator translator(design, output);
    translator.SetReport(&report);
    ASSERT_TRUE(translator.Translate(FixedTime()));

    std::string expected = testsupport::ReadFileBytes(SUITE_TEST_DATA_DIR "/library_board.pcb");
    // Stops before the replace below, which would throw on an empty text because find returns npos
    // there.
    ASSERT_FALSE(expected.empty());
    // The written file holds its own output path, and the temporary folder's path is not known
    // beforehand, so the expected file carries an eight-character marker in its place. Only the
    // first marker is replaced.
    expected.replace(expected.find("@OUTPUT@"), 8, output);
    const std::string written = testsupport::ReadFileBytes(output);
    EXPECT_EQ(written, expected);
    // Checks names and references independently of the comparison, so a mistake made both in the
    // hand-written file and in the writer can still show up.
    EXPECT_TRUE(testsupport::ValidateZorpDesign(written).empty());

    EXPECT_TRUE(HasMessage(report.ImportWarnings, "Refdes J-1 has been changed to J_1, to remove dashes."));
    EXPECT_TRUE(HasMessage(report.ImportWarnings, "Rotation for pad style PADSTYLE_2's shape on Zorp layer 1 ignored."));
    EXPECT_TRUE(HasMessage(report.ImportEvents, "Created unique pad style PADSTYLE_1 using footprint DIP2 padstack."));
    EXPECT_TRUE(HasMessage(report.ImportEvents, "Using mils as default file units."));
    // The second decal's equal stack took the first one's style.
    EXPECT_EQ(design.Board.FindDecal("DIP2B")->PadStack(0)->Name, "PADSTYLE_1@1");
}
