// The writers of each section on small designs built in code: the expected forms are
// written from the rules of each section and looked up line for line in the output.
#include "translator/PadsToZorpTranslator.h"
#include "translator/tests/PadsDesignBuilders.h"
#include "translator/tests/ZorpDesignValidator.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::AddConnection;
using testsupport::AddDecal;
using testsupport::AddLayer;
using testsupport::AddPart;
using testsupport::AddPad;
using testsupport::AddSignal;

// Holds the result of one translation: the whole design file as text and the report filled along
// with it. The checks only search these two, so a test can ask many questions of a single run.
struct Output {
    std::string Text;
    TReportManager Report;

    // Matches byte for byte, so indentation, trailing spaces and CR LF all count. A block of
    // several lines is found only if its lines follow each other directly, which also proves that
    // nothing else was written between them.
    bool Has(const std::string& lines) const { return Text.find(lines) != std::string::npos; }
    // Compares the whole message, so a changed word or space fails the check. Only import warnings
    // are searched; load errors and import errors are not seen here.
    bool Warned(const std::string& message) const
    {
        return std::any_of(Report.ImportWarnings.begin(), Report.ImportWarnings.end(),
                           [&](const auto& m) { return m.Text == message; });
    }
    int Count(const std::string& text) const
    {
        int count = 0;
        // The search goes on one character after the last match, not after its end, so overlapping
        // matches are counted too.
        for (std::size_t at = Text.find(text); at != std::string::npos; at = Text.find(text, at + 1))
            ++count;
        return count;
    }
};

// Joins lines with the file's line end, so that a block of several lines can be found.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    // Every line gets the line end, the last one included, so a block cannot match where its last
    // line goes on with more text.
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// Returns void because ASSERT_TRUE leaves the function with a bare return. After such a failure
// Text stays empty and the calling test runs on, so its own checks fail as well. The design is not
// const: translation changes it, and some tests read style names and pad layers back from it
// afterwards.
void Translate(TPadsFileStructure& design, Output& out)
{
    testsupport::TempDir temp;
    TPadsToZorpTranslator translator(design, temp.File("t.pcb"));
    translator.SetReport(&out.Report);
    // A fixed time keeps the output independent of the clock. tm_year counts from 1900, so 100 is
    // the year 2000.
    std::tm when{};
    when.tm_year = 100;
    ASSERT_TRUE(translator.Translate(when));
    out.Text = testsupport::ReadFileBytes(temp.File("t.pcb"));
}

// Runs the validator over the whole text, which catches structural faults that the line checks of
// a test do not look for. The failure is not fatal; it gives the number of problems and quotes the
// first.
void ExpectSound(const Output& out)
{
    const std::vector<std::string> problems = testsupport::ValidateZorpDesign(out.Text);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problem(s), the first: "
                                  << (problems.empty() ? "" : problems.front());
}

// With the file in mils and the origin at zero, coordinates come out with the numbers the test put
// in, such as 1000 as 1000.000. Tests on other units set the unit and the origin themselves.
void MilsAtZero(TPadsFileStructure& design)
{
    design.Units = PadsUnits::Mils;
    design.OriginX = 0;
    design.OriginY = 0;
}

// Adds one point of a route, not a whole line: a line is written from each point to the next, so
// one line takes two calls. The returned pointer lets a test change the stored point, for example
// its width or via name.
TPadsTrackOrArc* AddSegment(TPadsPinPairConnection& connection, double x, double y, int32_t layer = 1,
                            int32_t flags = 0, const std::string& direction = {})
{
    TPadsTrackOrArc segment;
    segment.X = x;
    segment.Y = y;
    segment.Layer = layer;
    segment.Width = 10;
    segment.SegmentFlags = flags;
    segment.ArcDirection = direction;
    return connection.Segments.Add(std::move(segment));
}

// Builds a piece from plain corners and hands it to the owner's list; the returned pointer does
// not own it. A closed outline must repeat its first corner at the end, as the callers do. The
// width stays 0 unless given.
template <class Piece>
Piece* AddPiece(TPadsAbstractComplexPolygon& owner, uint8_t kind, int32_t layer,
                std::initializer_list<std::pair<double, double>> corners, double width = 0)
{
    auto piece = std::make_unique<Piece>(&owner);
    piece->PieceKind = kind;
    piece->Layer = layer;
    piece->Width = width;
    // The corner count is stored apart from the primitives, so it is set from the same list to
    // keep the two in step.
    piece->Corners = static_cast<int32_t>(corners.size());
    for (const auto& [x, y] : corners) {
        auto corner = std::make_unique<TPadsLinePrimitive>(piece.get());
        corner->X = x;
        corner->Y = y;
        piece->Primitives.Add(std::move(corner));
    }
    // The list hands back its base type. The cast is sound because the object was created as Piece
    // a few lines above.
    return static_cast<Piece*>(owner.Pieces.Add(std::move(piece)));
}

// Turns a plain corner into an arc and leaves its X and Y alone. Angles are in tenths of a degree,
// so 900 is 90 degrees, and a negative sweep runs clockwise. The box encloses the full circle: -50
// to 50 on both axes means centre 0,0 and radius 50.
TPadsLinePrimitive* MakeArc(TPadsLinePrimitive& corner, double start, double sweep, double x1, double y1, double x2,
                            double y2)
{
    corner.PrimitiveKind = 1;
    corner.StartAngle = start;
    corner.SweepAngle = sweep;
    corner.BoxX1 = x1, corner.BoxY1 = y1, corner.BoxX2 = x2, corner.BoxY2 = y2;
    return &corner;
}

// X and Y are the item's own origin. Corners and texts are stored relative to it: with the item at
// 1000,1000 a corner at 100,0 is written as 1100,1000.
TPADSLine* AddItem(TPadsFileStructure& design, const std::string& name, uint8_t kind, double x = 0, double y = 0)
{
    auto item = std::make_unique<TPADSLine>(&design.Board);
    item->Name = name;
    item->LineKind = kind;
    item->X = x;
    item->Y = y;
    return design.Board.Lines.AddPadsItemObject(name, std::move(item));
}

// Adds a rule for one scope against another. An empty layer leaves the rule without a layer limit.
// No value is set here, so a test fills what it needs in Values through the returned pointer, and
// clearances left alone are written as 0.
TPadsRule* AddRule(TPadsFileStructure& design, uint8_t type, uint8_t forKind, const std::string& forName,
                   uint8_t againstKind, const std::string& againstName, const std::string& layer = {})
{
    auto rule = std::make_unique<TPadsRule>(&design.Rules);
    rule->RuleType = type;
    rule->ForScope = {forKind, forName};
    rule->AgainstScope = {againstKind, againstName};
    rule->LayerScope = {PadsScope::Layer, layer};
    // Set by hand, since the rule is built here without being read from a file; the class
    // attributes are taken from usable rules only.
    rule->Usable = true;
    return design.Rules.AddRule(std::move(rule));
}

}  // namespace

// Checks how routes become lines and arcs on one layer. The expected block runs from the layer's
// opening to its closing bracket, so it also proves that the reversed copy of the U line is
// missing and that lines come before arcs.
TEST(PadsToZorpLayerContents, RoutedArcsByDirectionAndDuplicateLines)
{
    TZorpPadsFileStructure design;
    MilsAtZero(design);
    for (const char* name : {"S", "T"}) {
        const bool clockwise = std::string(name) == "T";
        TPadsPinPairConnection* connection = AddConnection(*AddSignal(design, name));
        AddSegment(*connection, 100, 0);
        // The middle point is the centre of the arc, not a place the route passes through. From
        // 100,0 to 0,100 around 0,0 the way is 90 degrees counterclockwise but 270 clockwise. The
        // output has counterclockwise arcs only, so T starts at its far end: start 90, sweep 270.
        AddSegment(*connection, 0, 0, 1, TPadsTrackOrArc::ArcCentreFlag, clockwise ? "CW" : "CCW");
        AddSegment(*connection, 0, 100);
    }
    // A stretch stored again in reverse is written once; with another width it is written again.
    TPadsSignal* u = AddSignal(design, "U");
    TPadsPinPairConnection* forward = AddConnection(*u);
    AddSegment(*forward, 0, 0);
    AddSegment(*forward, 500, 0);
    TPadsPinPairConnection* backward = AddConnection(*u);
    AddSegment(*backward, 500, 0);
    AddSegment(*backward, 0, 0);
    TPadsPinPairConnection* wider = AddConnection(*u);
    // The width of a stretch comes from the point where it starts: this one is 20 wide and the
    // next keeps 10, and the line is expected with 20.
    AddSegment(*wider, 500, 0)->Width = 20;
    AddSegment(*wider, 0, 0);

    Output out;
    Translate(design, out);
    EXPECT_TRUE(out.Has(Lines({
        "  (layerContents (layerNumRef 1)",
        "    (LINE (PT 0.000 0.000) (PT 500.000 0.000) (WIDTH 10.000)(NETNAMEREF \"U\"))",
        "    (LINE (PT 500.000 0.000) (PT 0.000 0.000) (WIDTH 20.000)(NETNAMEREF \"U\"))",
        "    (ARC (PT 0.000 0.000) (RADIUS 100.000) (STARTANGLE 0) (SWEEPANGLE 90) (WIDTH 10.000)(NETNAMEREF \"S\"))",
        "    (ARC (PT 0.000 0.000) (RADIUS 100.000) (STARTANGLE 90) (SWEEPANGLE 270) (WIDTH 10.000)(NETNAMEREF \"T\"))",
        "  )",
    })));
    EXPECT_EQ(out.Count("(layerContents "), 1);
    ExpectSound(out);
}

// Covers lines, copper, keepouts, a circle and texts in one design, including objects on layer 0,
// which stands for all layers.
TEST(PadsToZorpLayerContents, DrawingItemsTextsAndAllLayerObjects)
{
    TZorpPadsFileStructure design;
    MilsAtZero(design);
    // The outline below has no width of its own, so its lines and arc are expected with this 7.
    design.LineWidth = 7;
    AddSignal(design, "G\"ND");

    TPADSLine* lines = AddItem(design, "L1", PadsLineKind::Lines, 1000, 1000);
    auto* outline = AddPiece<TPadsLinePolygon>(*lines, PadsPiece::Open, 1, {{0, 0}, {100, 0}, {50, 0}, {0, 50}});
    // Starts at 90 degrees and sweeps 90 clockwise. It is written with a positive sweep from the
    // other end: 90 - 90 = 0 as the start and 90 as the sweep. The centre is the middle of the box
    // moved by the item's origin, 1000,1000.
    MakeArc(*outline->Primitive(2), 900, -900, -50, -50, 50, 50);
    auto text = std::make_unique<TPadsText>(lines);
    text->Text = "T";
    // Relative to the item like the corners, so the text is expected at 1000 + 5 = 1005.
    text->X = 5;
    text->Layer = 1;
    text->Justification = 5;
    lines->Texts.Add(std::move(text));

    TPADSLine* copper = AddItem(design, "CU", PadsLineKind::Copper);
    // The quote in the net name must come out escaped, or it would end the quoted string early.
    copper->SignalName = "G\"ND";
    // The fourth corner only closes the outline. The written polygon closes itself, so three
    // points are expected.
    AddPiece<TPadsLinePolygon>(*copper, PadsPiece::CopCls, 1, {{0, 0}, {10, 0}, {10, 10}, {0, 0}});

    TPADSLine* keepout = AddItem(design, "KO", PadsLineKind::Keepout);
    AddPiece<TPadsLinePolygon>(*keepout, PadsPiece::KptCls, 0, {{0, 0}, {20, 0}, {20, 20}, {0, 0}});

    TPADSLine* circle = AddItem(design, "CI", PadsLineKind::Lines);
    // A circle needs two corners. With one there is neither centre nor radius, so the piece is
    // dropped with a warning.
    AddPiece<TPadsLinePolygon>(*circle, PadsPiece::Circle, 1, {{-50, 0}});

    auto freeText = std::make_unique<TPadsText>(&design.Board);
    freeText->Text = "ALL";
    // A text cannot stand on all layers at once in the output; it is moved to the board layer,
    // number 3, and the move is reported.
    freeText->Layer = 0;
    design.Board.Texts.Add(std::move(freeText));

    Output out;
    Translate(design, out);
    EXPECT_TRUE(out.Has(Lines({
        "    (line (PT 1000.000 1000.000) (PT 1100.000 1000.000) (width 7.000))",
        "    (line (PT 1100.000 1000.000) (PT 1050.000 1000.000) (width 7.000))",
        "    (arc (PT 1000.000 1000.000) (radius 50.000) (startAngle 0.0) (sweepAngle 90.0) (width 7.000))",
        "    (text (PT 1005.000 1000.000) \"T\" (textStyleRef \"TEXTSTYLE_2\") (rotation 0.0 ) (isFlipped False) "
        "(justify Center))",
    })));
    // The item's text is shifted only while it is written.
    EXPECT_EQ(lines->Texts.First()->X, 5);
    EXPECT_TRUE(out.Has(Lines({
        "    (pcbPoly",
        "      (PT 0.000 0.000)",
        "      (PT 10.000 0.000)",
        "      (PT 10.000 10.000)",
        "      (netNameRef \"G\\\"ND\")",
        "    )",
    })));
    const std::string keepoutForm = Lines({
        "    (polyKeepOut",
        "      (pcbPoly",
        "        (PT 0.000 0.000)",
        "        (PT 20.000 0.000)",
        "        (PT 20.000 20.000)",
        "      )",
        "    )",
    });
    EXPECT_EQ(out.Count(keepoutForm), 2);  // the multi-layer block and the board layer
    EXPECT_TRUE(out.Has("  (layerContents (layerNumRef 3)\r\n"));
    EXPECT_TRUE(out.Has("    (text (PT 0.000 0.000) \"ALL\" (textStyleRef \"TEXTSTYLE_1\") (rotation 0.0 ) (isFlipped "
                        "False) (justify LowerLeft))\r\n"));
    EXPECT_TRUE(out.Warned("All-layer text object moved to board layer."));
    // The warning names the kind of object that was moved; this form, with the name left blank,
    // must not appear.
    EXPECT_FALSE(out.Warned("All-layer (s) moved to board layer."));
    // A circle with one corner has no circle to write.
    EXPECT_TRUE(out.Warned("Drawing piece with 1 of 2 corner(s) discarded."));
    // Drawing items use the lower-case keyword and routed arcs the upper-case one, so this counts
    // the outline's arc and shows that the circle left none.
    EXPECT_EQ(out.Count("(arc "), 1);
    ExpectSound(out);
}

// The same pour with a cutout is placed on a copper layer and on a plane layer. Copper keeps both
// shapes; the plane keeps only the outline, and the warnings tell what was changed or lost.
TEST(PadsToZorpLayerContents, PoursOnPlaneAndCopperLayers)
{
    TZorpPadsFileStructure design;
    MilsAtZero(design);
    // Becomes the spacing of the pour lines, written as pourSpacing 12.000.
    design.HatchGrid = 12;
    AddLayer(design, 1, "Top", "ROUTING");
    // Its type is ROUTING, but the CAM plane type makes it a plane. As an inner layer it gets
    // number 12, while the last copper layer, stored as 3, becomes layer 2.
    AddLayer(design, 2, "GND plane", "ROUTING", "CAM");
    AddLayer(design, 3, "Bottom", "ROUTING");
    AddSignal(design, "GND");
    for (int32_t layer : {1, 2}) {
        auto pour = std::make_unique<TPadsPour>(&design.Board);
        pour->PourType = "POUROUT";
        pour->SignalName = "GND";
        auto* poly = AddPiece<TPadsPourPolygon>(*pour, 0, layer, {{0, 0}, {100, 0}, {100, 100}, {0, 0}}, 8);
        poly->PourPieceType = "POLY";
        // The lower-case spelling must be recognised just like the upper-case one of the outline.
        AddPiece<TPadsPourPolygon>(*pour, 0, layer, {{10, 10}, {20, 10}, {20, 20}, {10, 10}})->PourPieceType = "cutout";
        design.Board.Pours.AddPadsItemObject("P" + std::to_string(layer), std::move(pour));
    }

    Output out;
    Translate(design, out);
    // The cutout is written ahead of the pour it belongs to, and both outlines lose their repeated
    // closing corner.
    EXPECT_TRUE(out.Has(Lines({
        "  (layerContents (layerNumRef 1)",
        "    (polyCutout",
        "      (pcbPoly",
        "        (PT 10.000 10.000)",
        "        (PT 20.000 10.000)",
        "        (PT 20.000 20.000)",
        "      )",
        "    )",
        "    (copperPour95",
        "      (pourType Hatch90Pour)",
        "      (netNameRef \"GND\")",
        "      (width 8.000)",
        "      (pourSpacing 12.000)",
        "      (pourBackoff 12.0mil)",
        "      (useDesignRules True)",
        "      (pourSmoothness 1)",
        "      (thermalType Therm45)",
        "      (thermalWidth 15.0mil)",
        "      (thermalSpokes 4)",
        "      (islandRemoval (area 4.064e+006))",
        "      (pcbPoly",
        "        (PT 0.000 0.000)",
        "        (PT 100.000 0.000)",
        "        (PT 100.000 100.000)",
        "      )",
        "    )",
        "  )",
    })));
    // The plane object carries the width, outline and net but none of the hatch or thermal
    // settings. Since the block spans the whole layer, it also shows that the cutout is gone.
    EXPECT_TRUE(out.Has(Lines({
        "  (layerContents (layerNumRef 12)",
        "    (planeObj",
        "      (width 8.000)",
        "      (pcbPoly",
        "        (PT 0.000 0.000)",
        "        (PT 100.000 0.000)",
        "        (PT 100.000 100.000)",
        "      )",
        "      (netNameRef \"GND\")",
        "    )",
        "  )",
    })));
    EXPECT_TRUE(out.Warned("Cutout from Pads copper pour on plane layer discarded."));
    EXPECT_TRUE(out.Warned("Pads copper pour on plane layer converted to Zorp plane."));
    // The plane layer itself is a plane definition without bias and rules.
    EXPECT_TRUE(out.Has(Lines({"  (layerDef \"GND plane\"", "    (layerNum 12)", "    (layerType Plane)",
                               "    (fieldSetRef \"(Default)\")", "  )"})));
    ExpectSound(out);
}

// Each kind of rule has its own place in the netlist: plain defaults in the global attributes, a
// net's rules inside the net, layer rules in a sub-block of it, and a rule between two nets in a
// class made for the purpose.
TEST(PadsToZorpNetlist, RulesBecomeGlobalNetLayerAndRequiredClassAttributes)
{
    TZorpPadsFileStructure design;
    MilsAtZero(design);
    // The rules have a unit of their own, apart from the mils of the design, so their values are
    // written with the suffix mm.
    design.RulesUnits = PadsUnits::Metric;
    AddLayer(design, 1, "Top", "ROUTING");
    AddLayer(design, 2, "Bottom", "ROUTING");
    // The hyphen is not kept in part names: the net's node is expected as U_1, although the
    // connections below still say U-1.
    AddPart(design, "U-1");
    AddPart(design, "U2");
    AddConnection(*AddSignal(design, "A"), "U-1.1", "U2.1");
    AddConnection(*AddSignal(design, "B"), "U2.2", "U-1.2");
    // The only rule that feeds the global block. TRACK_TO_TRACK becomes LineToLineClearance and
    // MIN_TRACK_WIDTH becomes Width; the values not set here are written as 0mm.
    TPadsRule* global = AddRule(design, PadsRuleType::Clearance, PadsScope::Default, "", PadsScope::Default, "");
    global->Values[PadsRuleValueIndex(PadsRuleType::Clearance, "TRACK_TO_TRACK")] = 0.2;
    global->Values[PadsRuleValueIndex(PadsRuleType::Clearance, "MIN_TRACK_WIDTH")] = 0.15;
    AddRule(design, PadsRuleType::Clearance, PadsScope::Default, "", PadsScope::Default, "", "2");
    // No value is set, so this also fixes what an empty route rule gives: NoAutoRoute True and
    // Ripup False.
    AddRule(design, PadsRuleType::Route, PadsScope::Net, "A", PadsScope::Default, "");
    // Layer 2 is written by its name, Bottom, in a block inside net A that holds just this rule's
    // values.
    AddRule(design, PadsRuleType::Clearance, PadsScope::Net, "A", PadsScope::Default, "", "2")
        ->Values[PadsRuleValueIndex(PadsRuleType::Clearance, "TRACK_TO_TRACK")] = 0.1;
    // A clearance between two particular nets fits neither of them alone. Both are put in a
    // generated class, TirvoNetClass1, which carries the 0.3.
    AddRule(design, PadsRuleType::Clearance, PadsScope::Net, "A", PadsScope::Net, "B")
        ->Values[PadsRuleValueIndex(PadsRuleType::Clearance, "TRACK_TO_TRACK")] = 0.3;
    // The class has no rule of its own, so it falls back on the default one, 0.2 and 0.15. The
    // later default rule for layer 2 must not replace these with zeros.
    auto netClass = std::make_unique<TPadsNetClass>(&design.Rules);
    netClass->Name = "PWR";
    netClass->Members = {"A", "B"};
    design.Rules.NetClasses.AddPadsItemObject("PWR", std::move(netClass));

    Output out;
    Translate(design, out);
    // Builds the seven attribute lines in their fixed order. Only the line clearance and the width
    // differ between the blocks checked here; the five others stay at 0mm.
    auto clearance = [](const char* indent, const char* first, const char* width) {
        std::string text;
        const std::pair<const char*, const char*> attributes[] = {
            {"LineToLineClearance", first}, {"ViaToLineClearance", "0mm"}, {"ViaToViaClearance", "0mm"},
            {"PadToLineClearance", "0mm"},  {"ViaToPadClearance", "0mm"},  {"PadToPadClearance", "0mm"},
            {"Width", width}};
        for (const auto& [name, value] : attributes)
            text += std::string(indent) + "(attr \"" + name + "\" \"" + value + "\" (textStyleRef \"(Default)\"))\r\n";
        return text;
    };
    EXPECT_TRUE(out.Has("  (GLOBALATTRS \r\n" + clearance("    ", "0.2mm", "0.15mm") + "  )\r\n"));
    EXPECT_TRUE(out.Has(Lines({
                            "  (NET \"A\"",
                            "    (node \"U_1\" \"1\")",
                            "    (node \"U2\" \"1\")",
                            "    (attr \"NoAutoRoute\" \"True\" (textStyleRef \"(Default)\"))",
                            "    (attr \"Ripup\" \"False\" (textStyleRef \"(Default)\"))",
                            "    (layerAttrs \"Bottom\"",
                        }) +
                        clearance("      ", "0.1mm", "0mm") + "    )\r\n  )\r\n"));
    // The class takes the last usable rule whose FOR scope is DEFAULT or names it.
    EXPECT_TRUE(out.Has(Lines({"  (NETCLASS \"PWR\"", "    (NETNAMEREF \"A\")", "    (NETNAMEREF \"B\")"}) +
                        clearance("    ", "0.2mm", "0.15mm") + "  )\r\n"));
    // The generated class has two spaces after the keyword where a class from the design has one,
    // so the two forms must not be merged in the writer or here.
    EXPECT_TRUE(out.Has(Lines({"  (NETCLASS  \"TirvoNetClass1\"", "    (NETNAMEREF \"A\")", "    (NETNAMEREF \"B\")"}) +
                        clearance("    ", "0.3mm", "0mm") + "  )\r\n"));
    EXPECT_EQ(out.Count("TirvoNetClass"), 1);
    // The layer-scoped default rule is written nowhere; signal layers carry their own fixed clearances.
    EXPECT_EQ(out.Count("(attr \"LineToLineClearance\" \"0"), 4);
    ExpectSound(out);
}

// Follows pad stacks into pad styles: shapes missing from a stack, thermals, and when two decals
// can use one style.
TEST(PadsToZorpLibrary, PadStylesThermalsAndSharing)
{
    TZorpPadsFileStructure design;
    MilsAtZero(design);
    TPADSFootPrint* a = AddDecal(design, "A");
    TPadStack* plain = a->PadStacks.Add(std::make_unique<TPadStack>(a));
    // Size 80 with a 50 hole and nothing for the other layers, so those shapes must be worked out
    // from the hole.
    AddPad(*plain, PadsPadLayer::Top, PadsShape::Round, 80, 50);
    TPadStack* thermal = a->PadStacks.Add(std::make_unique<TPadStack>(a));
    AddPad(*thermal, PadsPadLayer::Top, PadsShape::Round, 60, 30);
    // For a thermal the two sizes are the inside and outside diameters, 60 and 80. Four spokes at
    // 45 degrees select the shape Thrm4_45.
    TPad* relief = AddPad(*thermal, PadsPadLayer::Inner, PadsShape::RoundThermal, 60, 0, 80);
    relief->SpokeCount = 4, relief->SpokeAngle = 45, relief->SpokeWidth = 10;
    TPadStack* direct = a->PadStacks.Add(std::make_unique<TPadStack>(a));
    AddPad(*direct, PadsPadLayer::Top, PadsShape::Round, 70, 35);
    // Inside and outside are both 60, which leaves no gap for spokes, so the pad is joined
    // directly to the plane and a warning is given.
    AddPad(*direct, PadsPadLayer::Inner, PadsShape::RoundThermal, 60, 0, 60)->SpokeCount = 4;
    // The same thermal stack with another spoke width shares the style; in metric it does not.
    TPADSFootPrint* b = AddDecal(design, "B");
    TPadStack* copy = b->PadStacks.Add(std::make_unique<TPadStack>(b));
    AddPad(*copy, PadsPadLayer::Top, PadsShape::Round, 60, 30);
    TPad* copyRelief = AddPad(*copy, PadsPadLayer::Inner, PadsShape::RoundThermal, 60, 0, 80);
    copyRelief->SpokeCount = 4, copyRelief->SpokeAngle = 45, copyRelief->SpokeWidth = 12;
    TPADSFootPrint* metric = AddDecal(design, "C", PadsUnits::Metric);
    AddPad(*metric->PadStacks.Add(std::make_unique<TPadStack>(metric)), PadsPadLayer::Top, PadsShape::Round, 60, 30);

    Output out;
    Translate(design, out);
    // The shapes not given follow from the 50 hole: twice it, 100, for signal pads and the
    // thermal's inside, three times, 150, for its outside, and half, 25, for the spokes. These
    // derived sizes have five decimals, the given ones three.
    EXPECT_TRUE(out.Has(Lines({
        "  (padStyleDef \"PADSTYLE_1\"",
        "    (holeDiam 50.000)",
        "    (StartRange 1)",
        "    (EndRange 2)",
        "    (padShape (layerNumRef 1) (padShapeType Ellipse) (shapeWidth 80.000) (shapeHeight 80.000) )",
        "    (padShape (layerNumRef 2) (padShapeType Ellipse) (shapeWidth 100.00000) (shapeHeight 100.00000))",
        "    (padShape (layerType Signal) (padShapeType Ellipse) (shapeWidth 100.00000) (shapeHeight 100.00000))",
        "    (padShape (layerType Plane) (padShapeType Thrm4_45) (outsideDiam 150.00000) (insideDiam 100.00000) "
        "(spokeWidth 25.00000))",
    })));
    EXPECT_TRUE(out.Has("    (padShape (layerType Plane) (padShapeType Thrm4_45) (outsideDiam 80.000) (insideDiam "
                        "60.000) (spokeWidth 10.000) )\r\n"));
    EXPECT_TRUE(out.Has("    (padShape (layerType Plane) (padShapeType Direct) (shapeWidth 0.0) (shapeHeight 0.0) )\r\n"));
    EXPECT_TRUE(out.Warned("Thermal shape for pad style PADSTYLE_3 on layer (Plane) has incompatible inside and "
                           "outside diameters.  Shape written as Direct Connect."));
    // The inner relief now stands on the plane layer for every later writer.
    EXPECT_EQ(relief->Layer, PadsPadLayer::Plane);
    // Translation stores the style name in the stack itself. The number after the @ separates
    // stacks of different decals: 1 for B and 2 for C.
    EXPECT_EQ(copy->Name, "PADSTYLE_2@1");
    EXPECT_EQ(metric->PadStack(0)->Name, "PADSTYLE_4@2");
    // The decal is metric in a design in mils, so the size is not converted but written with its
    // own unit.
    EXPECT_TRUE(out.Has("    (holeDiam 30mm)\r\n"));
    EXPECT_EQ(out.Count("(padStyleDef "), 5);
    ExpectSound(out);
}

// Checks a through via whose stack names only the top and bottom pads, and that a net places it
// once where two of its points meet.
TEST(PadsToZorpLibrary, ViaStylesFallbackShapesAndSpan)
{
    TZorpPadsFileStructure design;
    MilsAtZero(design);
    AddLayer(design, 1, "Top", "ROUTING");
    AddLayer(design, 2, "Inner", "ROUTING");
    AddLayer(design, 3, "Inner 3", "ROUTING");
    AddLayer(design, 4, "Bottom", "ROUTING");
    auto via = std::make_unique<TPadsVia>(&design.Board);
    // The quote checks that the definition and the instance escape the name in the same way;
    // otherwise the reference would not find its style.
    via->Name = "V\"1";
    via->ViaDrill = 30;
    via->FirstDrillLayer = 1;
    // Drilled from the first to the last copper layer. Layer 4 becomes number 2, and the range is
    // expected as start 2, end 1, the reverse of the order used for pad styles.
    via->SecondDrillLayer = 4;
    // One unplated pad is enough: the plating is written once for the whole via, as ISHOLEPLATED
    // False.
    AddPad(*via, PadsPadLayer::Top, PadsShape::Round, 50)->Plated = false;
    AddPad(*via, PadsPadLayer::Bottom, PadsShape::Round, 50);
    design.Board.Vias.AddPadsItemObject("V\"1", std::move(via));
    TPadsPinPairConnection* connection = AddConnection(*AddSignal(design, "N"));
    AddSegment(*connection, 0, 0)->ViaName = design.Board.ViaSpelling("V\"1");
    // Same place and same via as the point before, but on layer 4: this is how a route changes
    // layers. Only one via may be written for the two points.
    AddSegment(*connection, 0, 0, 4)->ViaName = design.Board.ViaSpelling("V\"1");
    AddSegment(*connection, 100, 0, 4);

    Output out;
    Translate(design, out);
    // Signal and plane shapes come from the 30 drill as they do for pads: 60 is twice, 90 three
    // times and 15 half of it. Layers that are not signal layers get an empty shape.
    EXPECT_TRUE(out.Has(Lines({
        "  (viaStyleDef \"V\\\"1\"",
        "    (holeDiam 30.000)",
        "    (ISHOLEPLATED False)",
        "    (StartRange 2)",
        "    (EndRange 1)",
        "    (viaShape (layerNumRef 1) (viaShapeType Ellipse) (shapeWidth 50.000) (shapeHeight 50.000) )",
        "    (viaShape (layerNumRef 2) (viaShapeType Ellipse) (shapeWidth 50.000) (shapeHeight 50.000) )",
        "    (viaShape (layerType Signal) (viaShapeType Ellipse) (shapeWidth 60.00000) (shapeHeight 60.00000))",
        "    (viaShape (layerType Plane) (viaShapeType Thrm4_45) (outsideDiam 90.00000) (insideDiam 60.00000) "
        "(spokeWidth 15.00000))",
        "    (viaShape (layerType NonSignal) (viaShapeType Ellipse) (shapeWidth 0.0) (shapeHeight 0.0))",
        "  )",
    })));
    // The instance names the style exactly as the definition does, once per point.
    EXPECT_EQ(out.Count("    (via (viaStyleRef \"V\\\"1\") (PT 0.000 0.000) (NETNAMEREF \"N\"))\r\n"), 1);
    ExpectSound(out);
}

// In a metric file, sizes in the file's own unit are plain numbers, while decal labels are turned
// into mils and carry the suffix.
TEST(PadsToZorpLibrary, TextStylesInMetricDesign)
{
    TZorpPadsFileStructure design;
    design.Units = PadsUnits::Metric;
    design.OriginX = design.OriginY = 0;
    auto text = std::make_unique<TPadsText>(&design.Board);
    text->Height = 1.5, text->Width = 0.15, text->Layer = 1;
    design.Board.Texts.Add(std::move(text));
    TPADSFootPrint* decal = AddDecal(design, "D", PadsUnits::Metric);
    TPadsLabel* label = decal->Labels.AddLabel();
    // 1.5 mm divided by 25.4 mm to the inch is 59.055 mil, and 0.15 mm is 5.906 mil. The
    // justification is the only setting that differs from the next label, and it is enough for a
    // separate style.
    label->Height = 1.5, label->Width = 0.15, label->Justification = 3;
    TPadsLabel* same = decal->Labels.AddLabel();
    same->Height = 1.5, same->Width = 0.15;

    Output out;
    Translate(design, out);
    // A height of 100 mil and a stroke of 10 mil, given in millimetres.
    EXPECT_TRUE(out.Has(Lines({"      (fontHeight 2.54)", "      (strokeWidth 0.254)"})));
    EXPECT_TRUE(out.Has(Lines({"      (fontHeight 1.5)", "      (strokeWidth 0.15)"})));
    // A decal label is written in mils, converted from the decal's millimetres.
    EXPECT_TRUE(out.Has(Lines({"      (fontHeight 59.055mil)", "      (strokeWidth 5.906mil)"})));
    EXPECT_EQ(label->Name, "TEXTSTYLE_2");
    EXPECT_EQ(same->Name, "TEXTSTYLE_1");
    EXPECT_EQ(out.Count("(textStyleDef "), 4);
}

// Checks where the labels and pieces of a decal land in the pattern: the label on layer 1 stays
// there, the copper on layer -1 goes to layer 2, and the open piece on layer 1 goes to the top
// silk, layer 6.
TEST(PadsToZorpLibrary, PatternLayersLabelsAndPieces)
{
    TZorpPadsFileStructure design;
    MilsAtZero(design);
    TPADSFootPrint* decal = AddDecal(design, "DEC");
    auto pin = std::make_unique<TPadsPin>(decal);
    pin->PinNumber = 1;
    decal->Terminals.Add(std::move(pin));
    AddPad(*decal->PadStacks.Add(std::make_unique<TPadStack>(decal)), PadsPadLayer::Top, PadsShape::Round, 60);
    TPadsLabel* value = decal->Labels.AddLabel();
    // Showing only the name cannot be expressed in the pattern: the label is written as visible
    // and a warning tells that the setting was ignored.
    value->Text = "Value", value->Layer = 1, value->Rotation = 45, value->Visibility = PadsVisibility::Name;
    TPadsLabel* again = decal->Labels.AddLabel();
    // A second label with the same text is a duplicate attribute even on another layer. The first
    // one wins and this one is discarded with a warning.
    again->Text = "Value", again->Layer = 2;
    auto* copper = AddPiece<TPadsLinePolygon>(*decal, PadsPiece::CopCls, -1, {{100, 0}, {0, 0}, {0, 100}});
    // Polygons take points only, so the arc is cut into steps of 15 degrees. With radius 100 the
    // first point after 100,0 is 100 cos 15 = 96.593 and 100 sin 15 = 25.882. The arc's own corner
    // at 0,0 is not among the points.
    MakeArc(*copper->Primitive(1), 0, 900, -100, -100, 100, 100);
    auto* arc = AddPiece<TPadsLinePolygon>(*decal, PadsPiece::Open, 1, {{0, 0}}, 5);
    // One corner is enough here, since an arc carries its own geometry. It starts at 350 degrees
    // and sweeps 20 clockwise, so it is written from 350 - 20 = 330 with a sweep of 20.
    MakeArc(*arc->Primitive(0), 3500, -200, -10, -10, 10, 10);
    auto type = std::make_unique<TPADSPartType>(&design.Board);
    type->Name = "T";
    type->DecalNames = "DEC";
    design.Board.PartTypes.AddPadsItemObject("T", std::move(type));

    Output out;
    Translate(design, out);
    EXPECT_TRUE(out.Has(Lines({
        "      (LAYERCONTENTS (LAYERNUMREF 1)",
        "        (ATTR \"Value\" \"Value\" (PT 0.000 0.000) (ROTATION 45) (ISVISIBLE True) (JUSTIFY CENTER) "
        "(TEXTSTYLEREF \"TEXTSTYLE_1\"))",
        "      )",
        "      (LAYERCONTENTS (LAYERNUMREF 2)",
        "        (PCBPOLY ",
        "          (PT 100.000 0.000)",
        "          (PT 96.593 25.882)",
        "          (PT 86.603 50.000)",
        "          (PT 70.711 70.711)",
        "          (PT 50.000 86.603)",
        "          (PT 25.882 96.593)",
        "          (PT 0.000 100.000)",
        "        )",
        "      )",
        "      (LAYERCONTENTS (LAYERNUMREF 6)",
        "        (ARC (PT 0.000 0.000) (RADIUS 10.000) (STARTANGLE 330) (SWEEPANGLE 20) (WIDTH 5.000))",
        "        (ATTR \"RefDes\" \"\" (PT 0.000 0.000) (ROTATION 0) (ISVISIBLE True) (TEXTSTYLEREF \"(Default)\"))",
        "      )",
    })));
    EXPECT_TRUE(out.Warned("Part T, footprint DEC, label Value visibility setting ignored."));
    EXPECT_TRUE(out.Warned("Attribute \"Value\" of Part \"T\", Footprint \"DEC\" already exists, this attribute will "
                           "be discarded."));
    EXPECT_TRUE(out.Warned("Part T, footprint DEC all-level objects are created on Zorp layer 6 (Top Silk)."));
}

// Follows pin names from the part type into the component definition, the pad map and the net,
// which must all agree, and checks that a part of an unknown type leaves no trace in the file.
TEST(PadsToZorpLibrary, ComponentDefinitionsAndPartsWithoutType)
{
    TZorpPadsFileStructure design;
    MilsAtZero(design);
    TPADSFootPrint* decal = AddDecal(design, "DEC");
    for (int32_t n = 1; n <= 2; ++n) {
        auto pin = std::make_unique<TPadsPin>(decal);
        pin->PinNumber = n;
        decal->Terminals.Add(std::move(pin));
    }
    AddPad(*decal->PadStacks.Add(std::make_unique<TPadStack>(decal)), PadsPadLayer::Top, PadsShape::Round, 60);
    auto type = std::make_unique<TPADSPartType>(&design.Board);
    type->Name = "T";
    type->DecalNames = "DEC";
    // One name more than the decal has terminals. Names are matched to terminals in order, so A
    // goes to pad 1 and B" to pad 2; C has no pad and is dropped with a warning.
    type->PinNames = {"A", "B\"", "C"};
    design.Board.PartTypes.AddPadsItemObject("T", std::move(type));
    for (const char* ref : {"U1", "U2"}) {
        auto part = std::make_unique<TPadsPart>(&design.Board);
        part->Name = ref;
        // The text after the @ names a decal. DEC exists, but that does not make up for the
        // missing part type: no component is defined and U2 is left out.
        part->PartTypeRef = std::string(ref) == "U1" ? "T" : "MISSING@DEC";
        design.Board.Parts.AddPadsItemObject(ref, std::move(part));
    }

    // A pin name holding a quote is written in one form by the definition and the net.
    AddConnection(*AddSignal(design, "N"), "U1.A", "U1.B\"");

    Output out;
    Translate(design, out);
    EXPECT_TRUE(out.Has(Lines({"    (node \"U1\" \"A\")", "    (node \"U1\" \"B\\\"\")"})));
    // The attached pattern bears the name of the part type, T, not that of its decal, DEC.
    EXPECT_TRUE(out.Has(Lines({
        "    (COMPPIN \"A\" (PINNAME \"1\") (PARTNUM 1) (SYMPINNUM 1) (GATEEQ 1) (PINEQ 0))",
        "    (COMPPIN \"B\\\"\" (PINNAME \"2\") (PARTNUM 1) (SYMPINNUM 1) (GATEEQ 1) (PINEQ 0))",
        "    (ATTACHEDPATTERN (PATTERNNUM 1) (PATTERNNAME \"T\")",
        "      (NUMPADS 2)",
        "      (PADPINMAP ",
        "        (PADNUM 1) (COMPPINREF \"A\")",
        "        (PADNUM 2) (COMPPINREF \"B\\\"\")",
        "      )",
    })));
    EXPECT_TRUE(out.Warned("Part type T names 3 pins for the 2 terminals of footprint DEC.  Extra pin names ignored."));
    EXPECT_TRUE(out.Warned("Creating NO component definition for part type MISSING@DEC. Failed to find the part type."));
    EXPECT_FALSE(out.Has("\"U2\""));
    EXPECT_EQ(out.Count("(COMPDEF "), 1);
    ExpectSound(out);
}

// Checks the parts of the file that hold settings rather than objects: the empty grid list, the
// layer definitions and the program state.
TEST(PadsToZorpBoard, HeaderLayerDefinitionsAndProgramState)
{
    TZorpPadsFileStructure design;
    MilsAtZero(design);
    // The routing direction is carried over as the layer's bias, here VertBias.
    AddLayer(design, 1, "Top", "ROUTING")->RoutingDirection = "Vertical";
    AddLayer(design, 2, "Power", "PLANE");
    AddLayer(design, 3, "Bottom", "ROUTING")->Visible = "y";
    // Ties net VCC to layer 2, so the definition of that plane names the net. A plane without such
    // an entry has no net line.
    design.PlaneNets.push_back({"VCC", 2});
    AddSignal(design, "VCC");

    Output out;
    Translate(design, out);
    EXPECT_TRUE(out.Has("    (GRIDDFNS )\r\n"));
    EXPECT_TRUE(out.Has(Lines({"  (layerDef \"Top\"", "    (layerNum 1)", "    (layerType Signal)",
                               "    (layerBias VertBias)",
                               "    (attr \"PadToPadClearance\" \"12.0mil\" (textStyleRef \"(Default)\") "
                               "(constraintUnits mil) )"})));
    EXPECT_TRUE(out.Has(Lines({"  (layerDef \"Power\"", "    (layerNum 12)", "    (layerType Plane)",
                               "    (netNameRef \"VCC\")", "    (fieldSetRef \"(Default)\")", "  )"})));
    // The last line of the block opens the next section, so this also proves that the board layer
    // is the last one defined.
    EXPECT_TRUE(out.Has(Lines({"  (layerDef \"Board\"", "    (layerNum 3)", "    (layerType NonSignal)",
                               "    (fieldSetRef \"(Default)\")", "  )", "  (multiLayer"})));
    EXPECT_TRUE(out.Has(Lines({
        "  (PROGRAMSTATE ",
        "    (LAYERSTATE ",
        "      (CURRENTLAYER (LAYERNUMREF 1))",
        "      (LAYERDISABLED (LAYERNUMREF 2))",
        "    )",
        "    (GRIDSTATE ",
        "      (CURRENTABSGRID \"100.0mil\")",
        "      (CURRENTRELGRID \"100.0mil\")",
        "      (ISABSOLUTEGRID True)",
    })));
    ExpectSound(out);
}

// Neither the design nor its decal names a unit. The file must still be usable, so mils are
// assumed and the guess is reported.
TEST(PadsToZorpLibrary, DesignWithoutUnitsIsWrittenInMils)
{
    TZorpPadsFileStructure design;
    // Only the origin is set; MilsAtZero would set the unit too and so defeat the test.
    design.OriginX = design.OriginY = 0;
    TPADSFootPrint* decal = AddDecal(design, "DEC", PadsUnits::Unknown);
    auto pin = std::make_unique<TPadsPin>(decal);
    pin->PinNumber = 1;
    pin->X = 100;
    decal->Terminals.Add(std::move(pin));
    AddPad(*decal->PadStacks.Add(std::make_unique<TPadStack>(decal)), PadsPadLayer::Top, PadsShape::Round, 60, 30);
    auto type = std::make_unique<TPADSPartType>(&design.Board);
    type->Name = "T";
    type->DecalNames = "DEC";
    design.Board.PartTypes.AddPadsItemObject("T", std::move(type));

    Output out;
    Translate(design, out);
    EXPECT_TRUE(out.Has("  (fileUnits mil)\r\n"));
    EXPECT_TRUE(out.Warned("Could not determine proper units.  Assuming mils for units."));
    // A decal that names no unit of its own follows the design.
    EXPECT_TRUE(out.Has("(PAD (PADNUM 1) (PADSTYLEREF \"PADSTYLE_1\") (PT 100.000 0.000))\r\n"));
    // No suffix and no conversion, unlike a decal whose unit differs from the file's.
    EXPECT_TRUE(out.Has("    (holeDiam 30.000)\r\n"));
    ExpectSound(out);
}

// One pattern can hold several graphics. Type T lists the decals A and B, separated by a colon, A
// is not in the design, and C is reached only through the part that asks for it.
TEST(PadsToZorpLibrary, PatternGraphicsFollowTheTypeAndItsParts)
{
    TZorpPadsFileStructure design;
    MilsAtZero(design);
    for (const char* name : {"B", "C"})
        AddPad(*AddDecal(design, name)->PadStacks.Add(std::make_unique<TPadStack>(nullptr)), PadsPadLayer::Top,
               PadsShape::Round, 60);
    auto type = std::make_unique<TPADSPartType>(&design.Board);
    type->Name = "T";
    type->DecalNames = "A:B";
    design.Board.PartTypes.AddPadsItemObject("T", std::move(type));
    auto part = std::make_unique<TPadsPart>(&design.Board);
    part->Name = "U1";
    // Takes the type T but its own decal C, so the placed part must name that graphic instead of
    // the default B.
    part->PartTypeRef = "T@C";
    design.Board.Parts.AddPadsItemObject("U1", std::move(part));

    Output out;
    Translate(design, out);
    // The missing first decal is left out with a warning, so the first loaded one is the
    // default graphic; the part's own decal comes last.
    EXPECT_TRUE(out.Warned("Part type T names footprint A, which the PADS file does not hold; it is left out of the pattern."));
    EXPECT_TRUE(out.Has(Lines({"  (PATTERNDEFEXTENDED \"T\"", "    (ORIGINALNAME \"T\")",
                               "    (PATTERNGRAPHICSNAMEREF \"B\")", "    (PATTERNGRAPHICSDEF ",
                               "      (PATTERNGRAPHICSNAMEDEF \"B\")"})));
    // Compares positions in the text to check the order of the two graphics.
    EXPECT_LT(out.Text.find("(PATTERNGRAPHICSNAMEDEF \"B\")"), out.Text.find("(PATTERNGRAPHICSNAMEDEF \"C\")"));
    EXPECT_TRUE(out.Has("(PATTERNREF \"T\") (REFDESREF \"U1\") (PT 0.000 0.000) (rotation 0.0) (isFlipped False) "
                        "(isFixed False) (PATTERNGRAPHICSNAMEREF \"C\")\r\n"));
}

// The writer must judge a line by its printed ends: two different points can become the same text,
// and the line would then have no length.
TEST(PadsToZorpLayerContents, LinesThatFormatToOnePointAreDropped)
{
    TZorpPadsFileStructure design;
    MilsAtZero(design);
    TPadsPinPairConnection* connection = AddConnection(*AddSignal(design, "V"));
    AddSegment(*connection, 0, 0);
    // With three decimals 0.0004 is printed as 0.000. The first stretch vanishes, and the second
    // is written as starting at 0.000.
    AddSegment(*connection, 0.0004, 0);
    AddSegment(*connection, 10, 0);

    Output out;
    Translate(design, out);
    EXPECT_EQ(out.Count("(LINE "), 1);
    EXPECT_TRUE(out.Has("(LINE (PT 0.000 0.000) (PT 10.000 0.000) (WIDTH 10.000)(NETNAMEREF \"V\"))"));
}
