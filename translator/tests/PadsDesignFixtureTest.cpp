// A small hand-written design of every section, read in full.
#include "translator/PadsReader.h"
#include "translator/ZorpPadsReader.h"
#include "translator/ZorpReportManager.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <unistd.h>

namespace {

// Ends the test program when a loop of the test does not end within `seconds`; put away
// when the test ends, however it ends.
struct Watchdog {
    // alarm makes the system send SIGALRM after `seconds`, which ends the process unless handled.
    // A process has a single alarm timer, so a second Watchdog would replace the first one's
    // limit, and whichever is destroyed first would cancel it.
    explicit Watchdog(unsigned seconds) { alarm(seconds); }
    ~Watchdog() { alarm(0); }
};

std::string Fixture()
{
    // The macro must expand to a string literal, since it is joined to the file name by literal
    // concatenation.
    return testsupport::ReadFileBytes(SUITE_TEST_DATA_DIR "/small_v95.asc");
}

// Expects text whose lines end in LF alone: "a\nb" with "\r\n" becomes "a\r\nb". A CR already
// present is copied, so CR LF input would come out as CR CR LF.
std::string WithLineEnds(const std::string& lf, const std::string& end)
{
    std::string out;
    for (char c : lf) {
        if (c == '\n')
            out += end;
        else
            out += c;
    }
    return out;
}

// A test-only picture of the model, to compare loads of the same design.
std::string Dump(const TPadsFileStructure& d)
{
    // Nested lists are mostly written as counts, so equal dumps do not prove equal designs: a
    // decal terminal at another position gives the same text. Add a field here when a comparison
    // has to notice it.
    std::ostringstream out;
    const TPADSPCBBoard& b = d.Board;
    // The casts print numbers; a one-byte integer would otherwise be streamed as a character. The
    // "+ 0" for Justification below promotes it to at least int for the same effect.
    out << int(d.FormatId) << " " << int(d.Units) << " " << d.OriginX << " " << d.LineWidth << "\n";
    for (const TPadsText* t : b.Texts)
        out << "T " << t->X << " " << t->Justification + 0 << " [" << t->Text << "]\n";
    for (const TPADSLine* l : b.Lines) {
        out << "L " << l->Name << " " << int(l->LineKind) << " " << l->SignalName << " " << l->Texts.Count();
        for (const TPadsAbstractPolygon* p : l->Pieces)
            out << " P" << int(p->PieceKind) << "/" << p->Layer << "/" << p->Primitives.Count();
        out << "\n";
    }
    for (const TPADSFootPrint* f : b.Decals)
        out << "D " << f->Name << " " << f->Pieces.Count() << " " << f->Terminals.Count() << " "
            << f->PadStacks.Count() << " " << f->Texts.Count() << " " << f->Labels.Count() << "\n";
    for (const TPadsPart* p : b.Parts)
        out << "P " << p->Name << " " << p->PartTypeRef << " " << p->Labels.Count() << "\n";
    for (const TPadsSignal* s : b.Signals) {
        out << "S " << s->Name;
        for (const TPadsPinPairConnection* c : s->Connections)
            out << " " << c->Pin1 << "-" << c->Pin2 << ":" << c->Segments.Count();
        out << "\n";
    }
    // The two flags stand side by side without a space: "10" is a layer with routing and no pour
    // outline.
    for (const TPadsLayer* l : d.Layers)
        out << "Y " << l->Number << " [" << l->Name << "] " << l->HasRouting << l->HasPourOutline << "\n";
    out << "R " << d.Rules.RuleList.Count() << " C " << d.CamSection.Documents.Count() << "\n";
    return out.str();
}

// Loads the fixture anew for each test, as GoogleTest constructs a new fixture object per test; a
// change one test makes to `design` cannot reach another. A failed ASSERT in SetUp keeps the test
// body from running on a half-read design.
class PadsDesignFixture : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string bytes = Fixture();
        // Checked apart from the load, so that an empty fixture is not mistaken for a header the
        // reader refuses.
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(reader.LoadFromBytes(design, "small_v95.asc", bytes));
    }

    TPadsFileStructure design;
    TPADSReader reader;
};

}  // namespace

TEST_F(PadsDesignFixture, GlobalSettings)
{
    EXPECT_EQ(design.FormatId, 19);
    EXPECT_EQ(design.Units, PadsUnits::Mils);
    EXPECT_EQ(design.DisplayUnits, PadsUnits::Mils);
    EXPECT_EQ(design.Board.MaxUsedLayer, 4);
    EXPECT_EQ(design.ViaMode, "T");
    EXPECT_EQ(design.LineWidth, 8);
    EXPECT_EQ(design.TextHeight, 100);
    EXPECT_EQ(design.TextWidth, 10);
    // The two origin values differ, so exchanging X and Y in the reader would fail here.
    EXPECT_EQ(design.OriginX, 1000);
    EXPECT_EQ(design.OriginY, 2000);
    EXPECT_EQ(design.HatchGrid, 12);  // KPTHATCHGRID is not HATCHGRID
    EXPECT_EQ(design.ThermalWidth, 15);
    EXPECT_EQ(design.ThermalFlags, 3);
    EXPECT_EQ(design.HatchAngle, 45);
    EXPECT_EQ(design.RoutedLineWidth, 11);
}

TEST_F(PadsDesignFixture, TextsAndLines)
{
    const TPADSPCBBoard& board = design.Board;
    ASSERT_EQ(board.Texts.Count(), 2);
    const TPadsText* first = board.Text(0);
    EXPECT_EQ(first->Text, "HELLO WORLD");
    EXPECT_EQ(first->Justification, 9);
    EXPECT_TRUE(first->Mirrored);
    EXPECT_EQ(first->Layer, 26);
    EXPECT_EQ(first->Rotation, 90);
    const TPadsText* second = board.Text(1);
    EXPECT_EQ(second->Text, "SECOND");
    EXPECT_EQ(second->Justification, 5);
    // Reuse has to be set before its members are read through it, hence ASSERT instead of EXPECT,
    // which would carry on.
    ASSERT_TRUE(second->Reuse);
    EXPECT_EQ(second->Reuse->Instance, "INST1");
    EXPECT_EQ(second->Reuse->Tag, "TAG1");

    ASSERT_EQ(board.Lines.Count(), 4);
    const TPADSLine* dim = board.Lines.Find("DIM1");
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->LineKind, PadsLineKind::Dimension);
    ASSERT_EQ(dim->Texts.Count(), 1);
    EXPECT_EQ(dim->Texts.First()->Text, "100mil");

    const TPADSLine* copper = board.Lines.Find("GNDCOPPER");
    ASSERT_NE(copper, nullptr);
    EXPECT_EQ(copper->SignalName, "GND");
    const TPadsAbstractPolygon* copperPiece = copper->Piece(0);
    ASSERT_NE(copperPiece, nullptr);
    ASSERT_EQ(copperPiece->Primitives.Count(), 4);
    const TPadsLinePrimitive* arc = copperPiece->Primitive(1);
    EXPECT_EQ(arc->PrimitiveKind, 1);
    // Arc angles are in tenths of a degree, as in the PADS format: a start of 900 is 90 degrees
    // and a sweep of 1800 a half turn. The text rotation of 90 above is in whole degrees.
    EXPECT_EQ(arc->StartAngle, 900);
    EXPECT_EQ(arc->SweepAngle, 1800);
    EXPECT_EQ(arc->BoxX1, -50);
    EXPECT_EQ(arc->BoxY2, 50);

    const TPADSLine* keepout = board.Lines.Find("KO1");
    ASSERT_NE(keepout, nullptr);
    // The restrictions are read through TPadsLinePolygon. The cast gives null both for a missing
    // piece and for one of another class, so the ASSERT below covers the two cases.
    const auto* keepoutPiece = dynamic_cast<const TPadsLinePolygon*>(keepout->Piece(0));
    ASSERT_NE(keepoutPiece, nullptr);
    EXPECT_EQ(keepoutPiece->Restrictions, PadsRestriction::Placement | PadsRestriction::Routing | PadsRestriction::Copper);
    EXPECT_EQ(keepoutPiece->GetLayer(), PadsLayer::AllKeepout);
    // The piece restricts placement, routing and copper together, yet only the route flag of the
    // design is expected to be set.
    EXPECT_TRUE(design.KeepoutRouteFound);
    EXPECT_FALSE(design.KeepoutPlacementFound);
    EXPECT_FALSE(design.KeepoutCopperFound);
}

TEST_F(PadsDesignFixture, ClustersViasDecalsAndPartTypes)
{
    const TPADSPCBBoard& board = design.Board;
    const TPadsCluster* cluster = board.Clusters.Find("CL1");
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->ClusterInt3, 2);
    EXPECT_EQ(cluster->ClusterString3, "C");

    const TPadsVia* via = board.Vias.Find("STANDARDVIA");
    ASSERT_NE(via, nullptr);
    EXPECT_EQ(via->ViaKind, PadsViaKind::Section);
    EXPECT_EQ(via->GetSize(), 20);
    EXPECT_EQ(via->FirstDrillLayer, 1);
    EXPECT_EQ(via->SecondDrillLayer, 2);
    ASSERT_EQ(via->Pads.Count(), 3);
    // Pad counts from 0, so this is the last of the three pads.
    const TPad* thermal = via->Pad(2);
    EXPECT_EQ(thermal->Shape, PadsShape::RoundThermal);
    EXPECT_EQ(thermal->Length, 90);  // via order: outside diameter first
    EXPECT_EQ(thermal->SpokeAngle, 60);
    EXPECT_EQ(thermal->SpokeWidth, 10);
    EXPECT_EQ(thermal->SpokeCount, 4);
    EXPECT_TRUE(design.ThermalPadsFound);

    const TPADSFootPrint* decal = board.FindDecal("R0805");
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->Units, PadsUnits::Mils);
    ASSERT_EQ(decal->Pieces.Count(), 2);
    EXPECT_EQ(decal->Piece(1)->PinName, "1");
    ASSERT_EQ(decal->Texts.Count(), 1);
    EXPECT_EQ(decal->Texts.First()->Text, "DECALTEXT");
    ASSERT_EQ(decal->Labels.Count(), 1);
    EXPECT_EQ(decal->Labels.Label(0)->Text, "Ref.Des.");
    EXPECT_EQ(decal->Labels.Label(0)->Visibility, PadsVisibility::Value);
    EXPECT_EQ(decal->Labels.Label(0)->RightReading, 1);
    ASSERT_EQ(decal->Terminals.Count(), 2);
    EXPECT_EQ(decal->Terminal(0)->X, -40);
    EXPECT_EQ(decal->Terminal(1)->X, 40);
    // The index counts from 0 and PinNumber from 1: terminal 1 is pin 2.
    EXPECT_EQ(decal->Terminal(1)->PinNumber, 2);
    ASSERT_EQ(decal->PadStacks.Count(), 2);
    // The argument is a key and not an index. The decal has two stacks, which answer to 0 and 2,
    // whereas indexes would end at 1.
    const TPadStack* fingerStack = decal->FindPadStack(2);
    ASSERT_NE(fingerStack, nullptr);
    const TPad* finger = fingerStack->Pad(0);
    EXPECT_EQ(finger->Shape, PadsShape::RectangleFinger);
    EXPECT_EQ(finger->Rotation, 45);
    EXPECT_EQ(finger->Length, 100);
    EXPECT_EQ(finger->Offset, 5);
    EXPECT_FALSE(finger->Plated);
    EXPECT_EQ(decal->FindPadStack(0)->Pad(0)->Shape, PadsShape::Square);

    const TPADSPartType* res = board.FindPartType("RES");
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->Family, "UND");
    EXPECT_EQ(res->AttributeCount, 0);  // four numbers: they are the gate and later counts
    EXPECT_EQ(res->GateCount, 1);
    EXPECT_EQ(res->PinNameCount, 2);
    // PinName counts from 1. With two names stored, asking for the third gives empty text instead
    // of failing.
    EXPECT_EQ(res->PinName(1), "A");
    EXPECT_EQ(res->PinName(2), "B");
    EXPECT_EQ(res->PinName(3), "");
    const TPADSPartType* cap = board.FindPartType("CAP");
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->TypeUnits, PadsUnits::Metric);
    EXPECT_EQ(cap->AttributeCount, 1);
    // The alternatives stay in one text separated by a colon, and a repeated name is kept.
    EXPECT_EQ(cap->DecalNames, "R0805:R0805");
}

TEST_F(PadsDesignFixture, PartsJumpersAndRoutes)
{
    const TPADSPCBBoard& board = design.Board;
    ASSERT_EQ(board.Parts.Count(), 2);  // the part with glue X is dropped
    const TPadsPart* r1 = board.Parts.Find("R1");
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->Rotation, 90);
    EXPECT_EQ(r1->LabelCount, 1);
    ASSERT_EQ(r1->Labels.Count(), 1);
    EXPECT_EQ(r1->Labels.Label(0)->Justification, 1);
    // Compares addresses: the part has to lead to the very decal object the board holds, and an
    // equal copy would fail.
    EXPECT_EQ(board.GetPartDecal(*r1), board.FindDecal("R0805"));
    const TPadsPart* r2 = board.Parts.Find("R2");
    EXPECT_TRUE(r2->Glued);
    EXPECT_TRUE(r2->Mirrored);

    const TPadsJumper* jumper = board.Jumpers.Find("J1");
    ASSERT_NE(jumper, nullptr);
    EXPECT_EQ(jumper->JumperString, "JMP");
    EXPECT_EQ(jumper->JumperNumber3, 3);
    EXPECT_EQ(jumper->OptionalString2, "SECOND");

    // GND has two blocks in the input but counts as one signal; a reader that added a signal per
    // block would give three here.
    ASSERT_EQ(board.Signals.Count(), 2);
    const TPadsSignal* gnd = board.FindSignal("GND");
    ASSERT_NE(gnd, nullptr);
    ASSERT_EQ(gnd->Connections.Count(), 2);  // the second GND block adds to the first
    const TPadsPinPairConnection* connection = gnd->Connection(0);
    EXPECT_EQ(connection->Pin1, "R1.1");
    EXPECT_EQ(connection->Pin2, "R2.1");
    ASSERT_EQ(connection->Segments.Count(), 3);
    EXPECT_EQ(connection->Segment(1)->ViaName, "STANDARDVIA");
    const TPadsTrackOrArc* teardrop = connection->Segment(2);
    EXPECT_TRUE(teardrop->Thermal);
    EXPECT_TRUE(teardrop->PadSideTeardrop);
    // Pad side and net side carry different numbers, 6 and 7, so taking one side for the other
    // would show.
    EXPECT_EQ(teardrop->PadSideTeardrop2(), 6);
    EXPECT_TRUE(teardrop->NetSideTeardrop);
    EXPECT_EQ(teardrop->NetSideTeardrop1(), 7);
    EXPECT_TRUE(design.TeardropsFound);
    EXPECT_EQ(gnd->Connection(1)->Pin1, "R2.2");
}

TEST_F(PadsDesignFixture, PoursLayersRulesAndCam)
{
    const TPadsPour* pour = design.Board.Pours.Find("POUR1");
    ASSERT_NE(pour, nullptr);
    EXPECT_EQ(pour->PourType, "POUROUT");
    EXPECT_EQ(pour->SignalName, "GND");
    ASSERT_EQ(pour->Pieces.Count(), 1);
    EXPECT_EQ(pour->Piece(0)->Primitives.Count(), 5);
    EXPECT_EQ(pour->Piece(0)->Primitive(1)->PrimitiveKind, 1);

    ASSERT_TRUE(design.LayersLoaded);
    ASSERT_EQ(design.Layers.Count(), 3);
    // GetLayer is asked by layer number, counted from 1, unlike the index-based Items and Piece
    // calls in this test.
    const TPadsLayer* top = design.GetLayer(1);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->Name, "Top Copper");
    EXPECT_EQ(top->LayerType, "ROUTING");
    EXPECT_EQ(top->Colors.Values[0], 3);
    EXPECT_EQ(top->Colors.Values[2], 11);
    EXPECT_EQ(top->Colors.Values[12], 24);
    // An exact comparison: the reader has to arrive at the same double as the literal 3.3, which
    // binary cannot hold exactly. Reading it through a float would fail.
    EXPECT_EQ(top->Dielectric, 3.3);
    EXPECT_EQ(top->AssociatedSilkScreen, "Silkscreen Top");
    EXPECT_TRUE(top->HasRouting);
    EXPECT_FALSE(top->HasPourOutline);
    EXPECT_TRUE(design.GetLayer(2)->HasPourOutline);
    ASSERT_EQ(design.PlaneNets.size(), 1u);
    EXPECT_EQ(design.PlaneNets[0], std::make_pair(std::string("GND"), 1));

    const TPadsRulesCollection& rules = design.Rules;
    EXPECT_EQ(design.RulesUnits, PadsUnits::Mils);
    ASSERT_EQ(rules.RuleList.Count(), 2);
    const TPadsRule* clearance = rules.RuleList.Items(0);
    EXPECT_TRUE(clearance->Usable);
    EXPECT_EQ(clearance->Combination, 1);
    EXPECT_EQ(clearance->Value("TRACK_TO_TRACK"), 6);
    EXPECT_EQ(clearance->Value("MIN_TRACK_WIDTH"), 5);
    const TPadsRule* route = rules.RuleList.Items(1);
    EXPECT_EQ(route->RuleType, PadsRuleType::Route);
    EXPECT_EQ(route->ForScope.Kind, PadsScope::NetClass);
    EXPECT_EQ(route->ForScope.Name, "Varnel Created NetClass - 1");
    EXPECT_EQ(route->LayerScope.Name, "2");
    EXPECT_EQ(route->Combination, 4);
    EXPECT_EQ(route->Flag("AUTO_ROUTE").Value, 'Y');
    EXPECT_FALSE(route->Flag("RIPUP").Marked);
    EXPECT_EQ(route->Value("ROUTE_PRIORITY"), 3);
    EXPECT_TRUE(route->ValidLayers.test(1));
    ASSERT_EQ(rules.ViaTypes.size(), 1u);
    // The entry points at the rule object in RuleList itself, so it is valid only as long as that
    // rule exists.
    EXPECT_EQ(rules.ViaTypes[0].second, route);
    // The route rule names its class by text, and the same text must find the class here. If the
    // naming of generated classes changes, both expectations have to change together.
    const TPadsNetClass* generated = rules.NetClasses.Find("Varnel Created NetClass - 1");
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(generated->Members, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(rules.NetClasses.Find("POWER")->Members, (std::vector<std::string>{"GND", "VCC"}));
    EXPECT_TRUE(design.ClearanceRulesFound);
    EXPECT_TRUE(design.RouteRulesFound);
    EXPECT_FALSE(design.HighSpeedRulesFound);
    // The rule reached through the signal must be the same object as the first entry of RuleList.
    EXPECT_EQ(design.Board.FindSignal("GND")->FindRule(PadsRuleType::Clearance), clearance);

    const TPADSCamDocumentList& documents = design.CamSection.Documents;
    EXPECT_EQ(design.CamSection.Directory, "C:\\temp");
    ASSERT_EQ(documents.Count(), 2);
    const TPADSCamDocument* topCopper = documents.Find("Top copper");
    ASSERT_NE(topCopper, nullptr);
    EXPECT_EQ(topCopper->PlotType, PadsPlotType::Routing);
    EXPECT_EQ(topCopper->DeviceType, PadsDeviceType::Photo);
    EXPECT_EQ(topCopper->PadOversize, 2.5);
    // Walks layers 1 to 30 to show that 5 is set and the others are not; the streamed number names
    // the layer that fails.
    for (int layer = 1; layer <= 30; ++layer)
        EXPECT_EQ(topCopper->HasLayer(layer), layer == 5) << layer;
    EXPECT_EQ(documents.Find("Top copper1")->PlotType, PadsPlotType::Other);
}

TEST(PadsDesignFile, EveryLineEndKindReadsTheSameDesign)
{
    const std::string lf = Fixture();
    TPadsFileStructure reference;
    TPADSReader reader;
    ASSERT_TRUE(reader.LoadFromBytes(reference, "lf", lf));
    const std::string expected = Dump(reference);
    for (const char* end : {"\r\n", "\r"}) {
        TPadsFileStructure design;
        TPADSReader other;
        ASSERT_TRUE(other.LoadFromBytes(design, "other", WithLineEnds(lf, end)));
        // For "\r" the second character is the terminating zero, which selects "CR"; for "\r\n" it
        // is the line feed.
        EXPECT_EQ(Dump(design), expected) << (end[1] ? "CR LF" : "CR");
    }
    // Without its final line end, and with an end-of-file mark after "*END*".
    const std::size_t end = lf.rfind("*END*");
    // The first variant stops right behind the five characters of "*END*". The second goes on with
    // byte 0x1A and more text, which must leave the design unchanged.
    for (const std::string& variant : {lf.substr(0, end + 5), lf.substr(0, end) + "*END*\x1a junk"}) {
        TPadsFileStructure design;
        TPADSReader other;
        ASSERT_TRUE(other.LoadFromBytes(design, "variant", variant));
        EXPECT_EQ(Dump(design), expected);
    }
}

// A file cut anywhere ends every loop of every loader and leaks nothing. A loop that does
// not end meets the watchdog, minutes beyond the seconds the cuts take however loaded the
// machine is.
TEST(PadsDesignFile, EveryTruncationLoads)
{
    const std::string lf = Fixture();
    const Watchdog watchdog(240);
    // Runs from the empty input up to and including the whole file. Each round copies and reads
    // its prefix anew, so the work grows with the square of the fixture's size.
    for (std::size_t length = 0; length <= lf.size(); ++length) {
        TPadsFileStructure design;
        TPADSReader reader;
        const bool recognised = reader.LoadFromBytes(design, "cut", lf.substr(0, length));
        // The header word alone decides: its 14 characters are enough without a version behind
        // them, so a cut at 13 is refused and one at 14 is recognised.
        EXPECT_EQ(recognised, length >= std::strlen("!PADS-POWERPCB")) << length;
    }
}

TEST(PadsDesignFile, ZorpReaderReadsFromDiskAndReportsFailures)
{
    testsupport::TempDir dir;
    // Declared before the reader, which keeps a plain pointer to it, so that the report is
    // destroyed after the reader.
    TZorpReportManager report;
    // Has to come before the loads: the reader asks the report whether it selects a message when
    // it is logged, and a failed opening is logged as an error of level 1.
    report.SetLoadErrorLevel(4);
    TZorpPADSReader reader;
    reader.SetReport(&report);
    TZorpPadsFileStructure design;
    EXPECT_FALSE(reader.Load(design, dir.File("absent.asc")));
    // Counted before the next two calls, whose failures are logged as well and would raise the
    // number.
    ASSERT_EQ(report.LoadErrors.size(), 1u);
    // The message holds only the file name; the system's reason goes to FailureReason.
    EXPECT_EQ(report.LoadErrors[0].Text, "Error opening file: " + dir.File("absent.asc"));
    // An empty name is refused before any attempt to open it.
    EXPECT_FALSE(reader.Load(design, ""));
    // On Linux fopen can open a directory for reading, so Load recognises this case by fstat and
    // not by a failed opening.
    EXPECT_FALSE(reader.Load(design, dir.Path()));

    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("d.asc"), Fixture()));
    TZorpPadsFileStructure loaded;
    // The same reader serves again after three failures, because Load clears the earlier failure
    // state first. The design is a new one.
    EXPECT_TRUE(reader.Load(loaded, dir.File("d.asc")));
    EXPECT_EQ(loaded.Board.Parts.Count(), 2);
}
