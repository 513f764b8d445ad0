// Section loaders by format generation and their recovery paths: a bad item is dropped
// and the next item still loads.
#include "translator/PadsReader.h"
#include "translator/tests/ReaderMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <tuple>

namespace {

using Sink = padstest::MessageSink;
using ErrorsOnly = padstest::ErrorsOnlyReader;

// These header lines choose the format generation that the loaders follow. kV5 and kV50 are far
// apart in spite of their names: the first loads as format 5, the second as format 17. kV4 is
// format 16, kV2005 is 18, and kV2 stands for the layouts before 14.
constexpr const char* kV5 = "!PADS-PCB-V5-MILS!";
constexpr const char* kV2 = "!PADS-POWERPCB-V2.0-MILS!";
constexpr const char* kV3 = "!PADS-POWERPCB-V3.0-MILS!";
constexpr const char* kV35 = "!PADS-POWERPCB-V3.5-MILS!";
constexpr const char* kV4 = "!PADS-POWERPCB-V4.0-MILS!";
constexpr const char* kV50 = "!PADS-POWERPCB-V5.0-MILS!";
constexpr const char* kV2005 = "!PADS-POWERPCB-V2005.0-MILS!";
constexpr const char* kV95 = "!PADS-POWERPCB-V9.5-MILS!";

// A design loaded by a reader that passes on errors only, and those messages.
struct BlockLoad {
    // The design is held by pointer because its items point back to their owners. The struct can
    // then be returned by value without moving the design itself.
    std::unique_ptr<TPadsFileStructure> Design = std::make_unique<TPadsFileStructure>();
    Sink Messages;
};

// Loads `bytes` whole (`block` 0), every line at hand, or from a stream read `block`
// bytes at a time, where a line that is not at hand is read token by token.
BlockLoad LoadInBlocks(const std::string& bytes, std::size_t block, bool fillPiecesKept = true)
{
    BlockLoad result;
    // This reader drops everything below an error, so two loads can be compared by their error
    // messages. Tests that look for warnings use Load instead.
    ErrorsOnly reader;
    reader.SetMessageSink(&result.Messages);
    reader.SetFillPiecesKept(fillPiecesKept);
    // A block size of 0 is a convention of this helper and is not passed to the reader. It selects
    // the load from memory.
    if (block == 0) {
        reader.LoadFromBytes(*result.Design, "mem", bytes);
        return result;
    }
    // fmemopen takes a buffer it may write to, hence the copy of the const input. The copy is
    // declared before the file so that it is destroyed after the file is closed.
    std::string rest = bytes;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fmemopen(rest.data(), rest.size(), "rb"), &std::fclose);
    // An ASSERT cannot be used here, because it returns without a value and this function has a
    // result.
    EXPECT_TRUE(file);
    // The block size has to be set before the load, which reads the stream in pieces of that many
    // bytes.
    reader.SetBlockSize(block);
    reader.LoadFromStream(*result.Design, "mem", "", file.get());
    return result;
}

struct Loaded {
    TPadsFileStructure Design;
    Sink Messages;
    bool Recognised = false;
    TPADSPCBBoard& Board() { return Design.Board; }
};

std::unique_ptr<Loaded> Load(const char* header, const std::string& body)
{
    // Allocated on the heap so that the addresses of the design and of the message sink stay the
    // same after the return.
    auto loaded = std::make_unique<Loaded>();
    TPADSReader reader;
    reader.SetMessageSink(&loaded->Messages);
    loaded->Recognised = reader.LoadFromBytes(loaded->Design, "mem", std::string(header) + "\n" + body + "\n*END*\n");
    return loaded;
}

}  // namespace

TEST(PadsPcbSection, SettingsAndTheirDefaults)
{
    // Each line has its own flaw. TEXTSIZE has one value where two are needed, so height and width
    // stay at 100 and 10. VIAMODE has an unknown letter and falls back to "T" with a message.
    // HATCHANG has no number and stays 0.
    auto l = Load(kV95, "*PCB*\nTEXTSIZE 50\nVIAMODE t\nORIGIN 5 x\nBOGUS 7 LINEWIDTH 3\nHATCHANG x\n");
    EXPECT_EQ(l->Design.TextHeight, 100);
    EXPECT_EQ(l->Design.TextWidth, 10);
    EXPECT_EQ(l->Design.ViaMode, "T");
    EXPECT_TRUE(l->Messages.Has("using 'through' via as default"));
    // The X value 5 was readable, but the origin is taken as a pair or not at all, so both
    // coordinates keep the default for mils.
    EXPECT_EQ(l->Design.OriginX, 49999.5);
    EXPECT_EQ(l->Design.OriginY, 49999.5);
    EXPECT_EQ(l->Design.LineWidth, 3);  // value tokens of unknown lines are tested as keywords too
    EXPECT_EQ(l->Design.HatchAngle, 0);

    // No unit in the header: the display units decide.
    auto metric = Load("!PADS-POWERPCB-V9.5!", "*PCB*\nUNITS 1\n");
    // With no unit in the header, the UNITS line sets the file units and the scale as well as the
    // display units. The code 1 means metric.
    EXPECT_EQ(metric->Design.DisplayUnits, PadsUnits::Metric);
    EXPECT_EQ(metric->Design.Units, PadsUnits::Metric);
    EXPECT_DOUBLE_EQ(metric->Design.UnitScale, 393700.7874015748);
    EXPECT_TRUE(metric->Messages.Has("Using display units, as default file units."));
}

TEST(PadsTextSection, TextLayoutsByFormat)
{
    struct Case {
        const char* Header;
        const char* Body;
        // The texts that must survive, in load order. A dropped text leaves no empty entry behind.
        std::vector<std::string> Texts;
    };
    const Case cases[] = {
        // Before 14: no justification, the string is the next line.
        {kV2, "1 2 0 1 10 1 M\nOLD TEXT\n", {"OLD TEXT"}},
        // 14 to 16: the string may follow on the same line.
        {kV3, "1 2 0 1 10 1 N LEFT UP SAME LINE\n3 4 0 1 10 1 N LEFT UP\nNEXT LINE\n", {"SAME LINE", "NEXT LINE"}},
        // 17: the integer after the justification is required.
        {kV50, "1 2 0 1 10 1 N LEFT UP\nDROPPED\n3 4 0 1 10 1 N LEFT UP 0\nKEPT\n", {"KEPT"}},
        // 18: a font line is passed; a first line without a font word is the string.
        {kV2005, "1 2 0 1 10 1 N LEFT UP 0\nBold <Font>\nAFTER FONT\n3 4 0 1 10 1 N LEFT UP 0\nPLAIN\n",
         {"AFTER FONT", "PLAIN"}},
        // A bad mirror letter drops the text; the next text still loads.
        {kV2005, "1 2 0 1 10 1 Q LEFT UP 0\nRegular <F>\nBAD\n3 4 0 1 10 1 N LEFT UP 0\nRegular <F>\nGOOD\n",
         {"GOOD"}},
    };
    for (const Case& c : cases) {
        auto l = Load(c.Header, std::string("*TEXT*\n") + c.Body);
        std::vector<std::string> texts;
        for (const TPadsText* t : l->Board().Texts)
            texts.push_back(t->Text);
        // Comparing the whole list also catches a string line that was mistaken for a text item,
        // or an item that was swallowed as the string of the one before it.
        EXPECT_EQ(texts, c.Texts) << c.Header << "\n" << c.Body;
    }
}

TEST(PadsTextSection, JustificationPairs)
{
    struct Case {
        const char* Pair;
        int Code;
        bool Kept;
    };
    // The code is a column plus a row. LEFT, CENTER and RIGHT give 0, 3 and 6, and UP, CENTER and
    // DOWN add 1, 2 and 3, so RIGHT DOWN is 6 + 3 = 9 and CENTER DOWN is 3 + 3 = 6. The two words
    // fail differently: a bad row keeps the text with the code 0, a bad column drops the text.
    const Case cases[] = {
        {"RIGHT DOWN", 9, true}, {"LEFT UP", 1, true}, {"CENTER DOWN", 6, true},
        {"RIGHT SIDEWAYS", 0, true},  // unknown vertical word: the code stays as it was
        {"MIDDLE UP", 0, false},      // unknown horizontal word: 0 and a bad text
    };
    for (const Case& c : cases) {
        auto l = Load(kV2005, std::string("*TEXT*\n1 2 0 1 10 1 N ") + c.Pair + " 0\nRegular <F>\nT\n");
        ASSERT_EQ(l->Board().Texts.Count(), c.Kept ? 1 : 0) << c.Pair;
        if (c.Kept) {
            EXPECT_EQ(l->Board().Text(0)->Justification, c.Code) << c.Pair;
        }
    }
}

TEST(PadsPartSection, LabelsAndLayoutsByFormat)
{
    // Three labels, the middle one with an unknown visibility word.
    auto l = Load(kV2005,
                  "*PART*\nU1 TYPE 1 2 0 U N 0 -1 0 -1 3\n"
                  "VALUE 0 0 0 1 10 1 N LEFT UP ORTHO\nRegular <F>\nFIRST\n"
                  "WHATEVER 0 0 0 1 10 1 N LEFT UP ORTHO\nRegular <F>\nSECOND\n"
                  "NAME 0 0 0 1 10 1 M RIGHT DOWN ANGLED\nRegular <F>\nTHIRD\n"
                  "U2 TYPE 5 6 0 U N 0\n");
    // U2 can load only if the reader passed over all three lines of the dropped label. Had it
    // stopped at the bad word, the lines that follow would be out of step.
    ASSERT_EQ(l->Board().Parts.Count(), 2);
    const TPadsPart* u1 = l->Board().Parts.Find("U1");
    // The part line still announces three labels, but the list holds just the good ones, so THIRD
    // moves up to index 1.
    ASSERT_EQ(u1->Labels.Count(), 2);
    EXPECT_EQ(u1->Labels.Label(0)->Text, "FIRST");
    EXPECT_EQ(u1->Labels.Label(1)->Text, "THIRD");
    EXPECT_EQ(u1->Labels.Label(1)->Visibility, PadsVisibility::Name);
    // RIGHT DOWN ANGLED with the letter M gives the reading mode 2 and a mirrored label.
    EXPECT_EQ(u1->Labels.Label(1)->RightReading, 2);
    EXPECT_TRUE(u1->Labels.Label(1)->Mirrored);
    // A part line that ends after the decal index is good.
    const TPadsPart* u2 = l->Board().Parts.Find("U2");
    ASSERT_NE(u2, nullptr);
    EXPECT_EQ(u2->LabelCount, 0);
    EXPECT_EQ(u2->PartString, "");

    // Before 14 the part line carries three more numbers and no labels.
    auto old = Load(kV2, "*PART*\nR1 RES 1 2 90 G N 7 8 9 1 4 5\nR2 RES 1 2 0 U M 0 0 0 0\n");
    ASSERT_EQ(old->Board().Parts.Count(), 2);
    const TPadsPart* r1 = old->Board().Parts.Find("R1");
    // After the letters G N come the three older numbers 7 8 9, then the decal index 1, then 4 and
    // 5. R2 stops after its decal index and still loads.
    EXPECT_EQ(r1->PartNumber3, 9);
    EXPECT_EQ(r1->DecalIndex, 1);
    EXPECT_EQ(r1->PartInt2, 5);
}

// A label's first line is read in one scan when the whole line is at hand and in the
// shape most lines have, and token by token otherwise, with the same result and the
// same messages.
TEST(PadsPartSection, LabelLinesReadWholeOrTokenByTokenAlike)
{
    // The first lines have the common shape in several spellings; the later ones break it one
    // field at a time, with an unknown word, a bad number, a trailing word, a stray carriage
    // return or a section keyword. The position of a line in this table gives the number of its
    // part, so a line added in the middle shifts U2, U3, U4, U9 and U11 below.
    const char* const kLabelLines[] = {
        "VALUE 0 0 0 1 10 1 N LEFT UP ORTHO",
        "value 1.5 -2.25 90.0 26 0.1 0.01 m right down angled",
        "NAME 0 0 0 1 10 1 1 CENTER CENTER",
        "FULL_BOTH 1e1 2 0 1 10 1 0 LEFT",
        "BOTH 3 4 0 1 10 1 0",
        "WHATEVER 0 0 0 1 10 1 N LEFT UP ORTHO",
        "VALUE 0 0 0 1 10 1 X LEFT UP ORTHO",
        "VALUE 0 0 0 1 10 1 N MIDDLE UP ORTHO",
        "VALUE 0 0 0 1 10 1 N RIGHT SIDEWAYS ORTHO",
        "VALUE 0 0 0 1 10 1 N LEFT UP SLANTED",
        "VALUE 0 0 0 1 10 1 N LEFT UP ORTHO extra",
        "VALUE 0 0 0 x 10 1 N LEFT UP ORTHO",
        "NONE 0 0 0 1.0 10 1 N LEFT UP ORTHO \r",
        "VALUE 0 0 0 1 10 1 N LEFT UP *MISC*",
    };
    std::string parts = "*PART*\n";
    int index = 0;
    for (const char* line : kLabelLines) {
        // Each part announces one label, and part and text share the number. A text that ends up
        // with the wrong part therefore shows at once.
        parts += "U" + std::to_string(++index) + " TYPE 1 2 0 U N 0 -1 0 -1 1\n";
        parts += line;
        parts += "\nRegular <F>\nTEXT" + std::to_string(index) + "\n";
    }
    const std::string bytes = std::string(kV2005) + "\n" + parts + "*END*\n";
    const auto load = [&bytes](std::size_t block) { return LoadInBlocks(bytes, block); };
    const BlockLoad whole = load(0);
    // Gives null both for a missing part and for a part whose label was dropped, which is why the
    // checks assert the pointer before they use it.
    const auto label = [&whole](const char* part) -> const TPadsLabel* {
        const TPadsPart* found = whole.Design->Board.Parts.Find(part);
        return found && found->Labels.Count() == 1 ? found->Labels.Label(0) : nullptr;
    };
    // The second line has its words in lower case: "m", "right", "down" and "angled" must give the
    // same codes as in capitals. Its decimals check that no digits are lost on the way.
    const TPadsLabel* decimals = label("U2");
    ASSERT_NE(decimals, nullptr);
    EXPECT_EQ(std::tie(decimals->X, decimals->Y, decimals->Rotation, decimals->Layer, decimals->Height, decimals->Width),
              std::make_tuple(1.5, -2.25, 90.0, 26, 0.1, 0.01));
    EXPECT_TRUE(decimals->Mirrored);
    EXPECT_EQ(decimals->Justification, 9);
    EXPECT_EQ(decimals->RightReading, 2);
    EXPECT_EQ(decimals->Text, "TEXT2");
    ASSERT_NE(label("U3"), nullptr);
    EXPECT_EQ(label("U3")->Justification, 5);
    // The line of U3 ends after the justification, so the reading mode stays at 0, while CENTER
    // CENTER gives 3 + 2 = 5.
    EXPECT_EQ(label("U3")->RightReading, 0);
    ASSERT_NE(label("U4"), nullptr);
    // The text "1e1" is not a plain number, but it is valid and reads as 10.
    EXPECT_EQ(label("U4")->X, 10);
    // An unknown row word leaves the justification as it was.
    ASSERT_NE(label("U9"), nullptr);
    EXPECT_EQ(label("U9")->Justification, 0);
    ASSERT_NE(label("U11"), nullptr);
    // The word after ORTHO is passed over, and the text on the following lines still belongs to
    // the label.
    EXPECT_EQ(label("U11")->Text, "TEXT11");
    EXPECT_TRUE(whole.Messages.Has("visibility"));

    // A block of one byte never holds a whole line, so each line is read token by token. Blocks of
    // 7 and 64 bytes cut the lines at places that shift from one line to the next.
    for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
        const BlockLoad parts = load(block);
        EXPECT_EQ(parts.Messages.Messages, whole.Messages.Messages) << block;
        const auto& got = parts.Design->Board.Parts;
        const auto& want = whole.Design->Board.Parts;
        // The counts are asserted before the loop because the index runs over both lists.
        ASSERT_EQ(got.Count(), want.Count()) << block;
        for (int i = 0; i < got.Count(); ++i) {
            const TPadsPart& g = *got.Items(i);
            const TPadsPart& w = *want.Items(i);
            EXPECT_EQ(g.Name, w.Name) << block;
            ASSERT_EQ(g.Labels.Count(), w.Labels.Count()) << block << " " << w.Name;
            for (int k = 0; k < g.Labels.Count(); ++k) {
                const TPadsLabel& gl = *g.Labels.Label(k);
                const TPadsLabel& wl = *w.Labels.Label(k);
                // The values are compared exactly and without a tolerance: the two ways of reading
                // a number must agree to the last bit that affects equality.
                EXPECT_EQ(std::tie(gl.Visibility, gl.X, gl.Y, gl.Rotation, gl.Layer, gl.Height, gl.Width, gl.Mirrored,
                                   gl.Justification, gl.RightReading, gl.Text),
                          std::tie(wl.Visibility, wl.X, wl.Y, wl.Rotation, wl.Layer, wl.Height, wl.Width, wl.Mirrored,
                                   wl.Justification, wl.RightReading, wl.Text))
                    << block << " " << w.Name;
            }
        }
    }
}

TEST(PadsLinesSection, DimensionsAndPieceLayersByFormat)
{
    // The start of the name decides whether a LINES item is a dimension, and the prefix depends on
    // the format: "D_" counts in the older file and "DIM" in the newer one. The same body is
    // loaded twice, so each name is a dimension in one file and a plain line in the other.
    const char* body = "*LINES*\nD_1 LINES 0 0 1 0\nOPEN 2 1 1\n0 0\n1 1\nDIM2 LINES 0 0 1 0\nOPEN 2 1 1\n0 0\n1 1\n";
    auto v3 = Load(kV3, body);
    EXPECT_EQ(v3->Board().Lines.Find("D_1")->LineKind, PadsLineKind::Dimension);
    EXPECT_EQ(v3->Board().Lines.Find("DIM2")->LineKind, PadsLineKind::Lines);
    auto v5 = Load(kV50, body);
    EXPECT_EQ(v5->Board().Lines.Find("D_1")->LineKind, PadsLineKind::Lines);
    EXPECT_EQ(v5->Board().Lines.Find("DIM2")->LineKind, PadsLineKind::Dimension);

    // A negative layer number is translated in V4.0, where -2 becomes the inner layer and -1 the
    // bottom, and it stays as written in V3.5. One body with both numbers pins the version at
    // which this starts.
    const char* pieces = "*LINES*\nK KEEPOUT 0 0 2 0\nKPTCLS 2 1 -2\n0 0\n1 1\nCOPCLS 2 1 -1\n0 0\n1 1\n";
    for (const char* header : {kV4, kV35}) {
        auto l = Load(header, pieces);
        const TPADSLine* k = l->Board().Lines.Find("K");
        ASSERT_NE(k, nullptr) << header;
        // This compares pointers and not text. It works because the loop copies the pointers kV4
        // and kV35 themselves; a header built as a new string would not be equal.
        const bool remapped = header == kV4;
        EXPECT_EQ(k->Piece(0)->Layer, remapped ? PadsLayer::Inner : -2) << header;
        EXPECT_EQ(k->Piece(1)->Layer, remapped ? PadsLayer::Bottom : -1) << header;
    }
}

TEST(PadsLinesSection, ArcsAndRecovery)
{
    // Format 5: an arc corner with seven numbers drops the third.
    auto v5 = Load(kV5, "*LINES*\nA LINES 0 0 1 0\nOPEN 2 1 1\n0 0\n5 5 1 2 3 4 5 6 7\n");
    const TPadsLinePrimitive* arc = v5->Board().Lines.Find("A")->Piece(0)->Primitive(1);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->StartAngle, 1);
    EXPECT_EQ(arc->SweepAngle, 2);
    // The corner is 5 5 and the angles are 1 and 2. The 3 is left out, so the box runs from 4 to
    // 7; if it were kept, BoxX1 would be 3.
    EXPECT_EQ(arc->BoxX1, 4);
    EXPECT_EQ(arc->BoxY2, 7);

    // An unknown line kind drops the item with its pieces; a piece with fewer corner
    // lines than announced reads the next line as a corner and drops its item; the
    // reader is back in step for the item after.
    auto l = Load(kV95,
                  "*LINES*\nBAD NOSUCHKIND 0 0 1 0\nOPEN 2 1 1\n0 0\n1 1\n"
                  "SHORT LINES 0 0 1 0\nOPEN 3 1 1\n0 0\n1 1\n"
                  "GOOD LINES 0 0 1 0\nOPEN 2 1 1\n0 0\n1 1\n"
                  "ALSO BOARD 0 0 1 0\nCLOSED 2 1 TOP\n0 0\n1 1\n");
    EXPECT_EQ(l->Board().Lines.Find("BAD"), nullptr);
    EXPECT_EQ(l->Board().Lines.Find("SHORT"), nullptr);
    EXPECT_EQ(l->Board().Lines.Find("GOOD"), nullptr);  // its line was taken as SHORT's third corner
    ASSERT_NE(l->Board().Lines.Find("ALSO"), nullptr);
    // The layer of this piece is given as the word TOP and not as a number. That the item loads at
    // all shows that the pieces of the swallowed GOOD item were passed over.
    EXPECT_EQ(l->Board().Lines.Find("ALSO")->Piece(0)->Layer, PadsLayer::Top);
    EXPECT_TRUE(l->Messages.Has("Unknown line type in line: 3 at position: 4. Line kind: NOSUCHKIND"));
}

TEST(PadsLinesSection, VersionTenPiecesCarryALineStyle)
{
    // The piece line reads as corners 2, width 5, style 0, layer 26. A reader that did not expect
    // the style would take the 0 as the layer.
    auto l = Load("!PADS-POWERPCB-V10.0-MILS!", "*LINES*\nL1 LINES 0 0 1 0\nOPEN 2 5 0 26\n0 0\n1 1\n");
    const TPADSLine* line = l->Board().Lines.Find("L1");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Piece(0)->Width, 5);
    EXPECT_EQ(line->Piece(0)->Layer, 26);
}

TEST(PadsDecalSection, DecalsByFormat)
{
    // Format 5 keeps via definitions among the decals.
    const char* legacy = "*PARTDECAL*\nSTANDARDVIA I 0 0 0 0 0 1 2 2\nSKIPPED LINE\n"
                         "PAD 0 2\n-2 40 R 20\n0 40 R 20\n";
    // In format 5 this entry becomes a via and leaves no decal behind. The line after its header
    // is passed over, and both pads are still read.
    auto v5 = Load(kV5, legacy);
    EXPECT_EQ(v5->Board().Decals.Count(), 0);
    const TPadsVia* via = v5->Board().Vias.Find("STANDARDVIA");
    ASSERT_NE(via, nullptr);
    EXPECT_EQ(via->ViaKind, PadsViaKind::Legacy);
    EXPECT_EQ(via->Pads.Count(), 2);
    // The size is the pad drill of 20 and not the pad width of 40.
    EXPECT_EQ(via->GetSize(), 20);

    const char* decal = "*PARTDECAL*\nSTANDARDVIA M 0 0 0 1 1 0 0\nT5 6 7 8 1\nPAD 0 1\n2 40 R\n";
    // Outside format 5 the same name is an ordinary decal. The letter M makes it metric, and the
    // pad on layer 2, which is neither a top nor a bottom pad, sets the flag for pads on single
    // layers.
    auto v3 = Load(kV3, decal);
    const TPADSFootPrint* d = v3->Board().FindDecal("STANDARDVIA");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Units, PadsUnits::Metric);
    EXPECT_TRUE(v3->Design.LayerPadsFound);
    // The letter T is joined to the first number, so "T5" gives the X value 5.
    EXPECT_EQ(d->Terminal(0)->X, 5);

    // A header in basic units overrides the M of the decal, which the previous load took as
    // metric.
    auto basic = Load("!PADS-POWERPCB-V3.0-BASIC!", decal);
    EXPECT_EQ(basic->Board().FindDecal("STANDARDVIA")->Units, PadsUnits::Basic);

    // Before 14 the decal header has three more numbers and an optional text count.
    auto v2 = Load(kV2, "*PARTDECAL*\nOLD I 1 2 3 4 5 0 1 1\n-5 0 0 0 1\nPAD 0 1\n-2 40 R\n");
    const TPADSFootPrint* old = v2->Board().FindDecal("OLD");
    ASSERT_NE(old, nullptr);
    // After the origin 1 2 come the three older numbers 3 4 5, and the third is the 5. The
    // terminal line has no leading T in this layout and starts directly with its X value, -5.
    EXPECT_EQ(old->OldHeader3, 5);
    EXPECT_EQ(old->Terminal(0)->X, -5);
}

TEST(PadsDecalSection, TerminalsPadsAndRecovery)
{
    auto l = Load(kV95,
                  "*PARTDECAL*\n"
                  "NOX I 0 0 0 1 1 0 0\nT 1 2 3 1\nPAD 0 1\n-2 40 R\n"
                  "ODD I 0 0 0 1 1 0 0\nT1 2 3 4 1\nPAD 0 2\n-2 40 XX 20\n0 40 RA 20 N\n"
                  "NOPAD I 0 0 0 1 1 0 0\nT1 2 3 4 1\nPADX 0 1\n-2 40 R\n"
                  "LAST I 0 0 0 1 1 0 0\nT1 2 3 4 1\nPAD 0 1\n0 40 R\n");
    EXPECT_EQ(l->Board().FindDecal("NOX"), nullptr);  // "T" without x drops the terminal
    const TPADSFootPrint* odd = l->Board().FindDecal("ODD");
    ASSERT_NE(odd, nullptr);
    // An unknown shape does not drop the pad. It becomes round with a message, and the drill after
    // the bad word is still read.
    const TPad* unknown = odd->PadStack(0)->Pad(0);
    EXPECT_EQ(unknown->Shape, PadsShape::Round);
    EXPECT_EQ(unknown->Drill, 20);
    EXPECT_TRUE(l->Messages.Has("Unknown pad shape: XX in line:"));
    // The trailing N on the second pad marks it as not plated.
    EXPECT_FALSE(odd->PadStack(0)->Pad(1)->Plated);
    EXPECT_FALSE(l->Design.LayerPadsFound);  // only top and bottom pads
    // PADX is not taken for the PAD keyword, so the decal is dropped. LAST loads, which shows that
    // the reader found the next decal header after the failure.
    EXPECT_EQ(l->Board().FindDecal("NOPAD"), nullptr);
    EXPECT_NE(l->Board().FindDecal("LAST"), nullptr);
}

TEST(PadsDecalLibrary, EveryDecalBecomesAPartOfItsOwnType)
{
    // Three decals of decreasing size: C0402 has texts, a piece and two terminals, R0402 has one
    // terminal and no texts, and X1 has a header alone. The last one checks that a decal with
    // nothing in it still gets its part and part type.
    const std::string library =
        "*PADS-LIBRARY-PCB-DECALS-V9*\n\n"
        "C0402 M 0 0 0 1 1 1 2 1 0\n\"quoted line\"\n"
        "0 10 0 26 20 2 0 0 0 Regular <F>\nREF-DES\n"
        "OPEN 2 1 26\n0 0\n1 1\n"
        "5 5 90 26 20 2 1 34 0 Bold Italic <F>\nVALUE\n"
        "T-1 0 -1 0 1\nT1 0 1 0 2\nPAD 0 1\n-2 10 R\n"
        "R0402 I 0 0 0 0 0 0 1 1 0\nT0 0 0 0 1\nPAD 0 1\n-2 10 R\n"
        "X1 Q 0 0 0 0 0 0 0 0 0\n"
        "*END*\n";
    TPadsFileStructure design;
    TPADSReader reader;
    ASSERT_TRUE(reader.LoadFromBytes(design, "lib", library));
    // The header of a library gives the format 6, which selects the decal layout used here.
    EXPECT_EQ(design.FormatId, 6);
    const TPADSPCBBoard& board = design.Board;
    EXPECT_EQ(board.Decals.Count(), 3);
    EXPECT_EQ(board.Parts.Count(), 3);
    // The file holds decals alone, so the parts and the part types counted here are made by the
    // loader, one of each for each decal.
    EXPECT_EQ(board.PartTypes.Count(), 3);

    const TPADSFootPrint* c0402 = board.FindDecal("C0402");
    ASSERT_NE(c0402, nullptr);
    EXPECT_EQ(c0402->Units, PadsUnits::Metric);
    ASSERT_EQ(c0402->Texts.Count(), 2);
    EXPECT_EQ(c0402->Texts.Items(0)->Text, "REF-DES");
    EXPECT_EQ(c0402->Texts.Items(0)->Justification, 3);
    const TPadsText* value = c0402->Texts.Items(1);
    EXPECT_EQ(value->Text, "VALUE");
    EXPECT_EQ(value->Justification, 7);
    // The second text carries a 1 in the mirror field and a font line with the words Bold and
    // Italic, and these become three separate flags.
    EXPECT_TRUE(value->Mirrored);
    EXPECT_TRUE(value->Bold);
    EXPECT_TRUE(value->Italic);
    EXPECT_EQ(c0402->Pieces.Count(), 1);
    EXPECT_EQ(c0402->Terminals.Count(), 2);

    const TPadsPart* part = board.Parts.Find("C0402");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->PartTypeRef, "C0402");
    // The two labels of the part are made from the two texts of its decal, in the same order.
    // VALUE is shown as the name.
    ASSERT_EQ(part->Labels.Count(), 2);
    EXPECT_EQ(part->Labels.Label(1)->Text, "VALUE");
    EXPECT_EQ(part->Labels.Label(1)->Visibility, PadsVisibility::Name);
    // Nothing in the library states a family. The loader gives CAP to the part type C0402 by
    // itself.
    EXPECT_EQ(board.FindPartType("C0402")->Family, "CAP");
    // The part names a type, the type names the decal, and this must lead back to the very same
    // object, not to an equal copy.
    EXPECT_EQ(board.GetPartDecal(*part), c0402);
    EXPECT_EQ(board.FindDecal("X1")->Units, PadsUnits::Basic);
}

TEST(PadsRouteSection, NewerLayout)
{
    // Signal A has three good corners with different endings, C starts with a connection to a part
    // that does not exist, and B starts with a bad corner. B comes last, so it also shows that the
    // trouble in C was confined to its own lines.
    auto l = Load(kV95,
                  "*PART*\nU1 T 0 0 0 U N 0\nU2 T 0 0 0 U N 0\n"
                  "*VIA*\nVIA1 10 1\n-2 20 R\n"
                  "*ROUTE*\n*SIGNAL* A 1 0\nU1.1 U2.1\n0 0 5 10 0 VIA1\n1 1 5 10 4096 CW\n2 2 1 10 0 JUMPER J1 S\n"
                  "*SIGNAL* C 1 0\nU9.1 U2.2\n3 3 1 10 0\nU1.3 U2.3\n"
                  "*SIGNAL* B 1 0\nU1.2 U2.2\n4 x 1 10 0\n5 5 1 10 0 .REUSE. R1 A\n");
    const TPadsSignal* a = l->Board().FindSignal("A");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->Connections.Count(), 1);
    // U9 is no part: that connection and its route line are left out, with one error, and
    // the next connection of C still loads.
    ASSERT_NE(l->Board().FindSignal("C"), nullptr);
    ASSERT_EQ(l->Board().FindSignal("C")->Connections.Count(), 1);
    EXPECT_EQ(l->Board().FindSignal("C")->Connection(0)->Pin1, "U1.3");
    EXPECT_TRUE(l->Messages.Has("The connection of signal C from pin U9.1 names a part that is not in the *PART* "
                                "section; the connection and its 1 route line are left out."));
    const TPadsPinPairConnection* c = a->Connection(0);
    // A corner is X, Y, layer, width and flags, followed by optional words: a via name, an arc
    // direction or a jumper with its name and end.
    ASSERT_EQ(c->Segments.Count(), 3);
    EXPECT_EQ(c->Segment(0)->ViaName, "VIA1");
    EXPECT_EQ(c->Segment(1)->ArcDirection, "CW");
    EXPECT_FALSE(c->Segment(1)->Extra);  // a plain corner carries no details
    ASSERT_TRUE(c->Segment(2)->Extra);
    EXPECT_EQ(c->Segment(2)->Extra->JumperName, "J1");
    EXPECT_EQ(c->Segment(2)->Extra->JumperEnd, "S");
    // The mark comes from the corners themselves: the first two of signal A lie on layer 5, the
    // others on 1.
    EXPECT_EQ(l->Board().MaxUsedLayer, 5);
    // A bad segment is dropped; its connection and the next segment stay.
    const TPadsSignal* b = l->Board().FindSignal("B");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Connection(0)->Segments.Count(), 1);
    EXPECT_EQ(b->Connection(0)->Segment(0)->X, 5);
    // The details are allocated only for a corner that has some, and the reuse block inside them
    // likewise. Both pointers have to be tested before they are followed.
    ASSERT_TRUE(b->Connection(0)->Segment(0)->Extra && b->Connection(0)->Segment(0)->Extra->Reuse);
    EXPECT_EQ(b->Connection(0)->Segment(0)->Extra->Reuse->Instance, "R1");
    EXPECT_EQ(b->Connection(0)->Segment(0)->Extra->Reuse->Tag, "A");
}

TEST(PadsRouteSection, OlderLayoutCarriesTheLayerLetter)
{
    // In this layout the layer and the width follow the coordinates as "T3 12", a letter joined to
    // the layer number. A corner may leave them out and then takes over what the corner before it
    // had.
    auto l = Load(kV2,
                  "*PART*\nU1 T 0 0 0 U N 0 0 0 0\nU2 T 0 0 0 U N 0 0 0 0\n"
                  "*ROUTE*\n*SIGNAL* A 1 0\nU1.1 U2.1\n0 0 T3 12\n1 1\n"
                  "*SIGNAL* B 1 0\nU1.2 U2.2\n2 2\n3 3 b2 9 X\n4 4 NOVIA\n");
    const TPadsSignal* a = l->Board().FindSignal("A");
    const TPadsSignal* b = l->Board().FindSignal("B");
    ASSERT_TRUE(a && b);
    const TPadsTrackOrArc* first = a->Connection(0)->Segment(0);
    ASSERT_TRUE(first->Extra);
    EXPECT_EQ(first->Extra->LayerLetter, "T");
    EXPECT_EQ(first->Layer, 3);
    EXPECT_EQ(first->Width, 12);
    EXPECT_EQ(a->Connection(0)->Segment(1)->Layer, 3);
    EXPECT_EQ(b->Connection(0)->Segment(0)->Layer, 3);  // carried across signals
    ASSERT_TRUE(b->Connection(0)->Segment(1)->Extra);
    // The "b" of the file is stored as a capital letter, and the layer is the 2 that follows it.
    EXPECT_EQ(b->Connection(0)->Segment(1)->Extra->LayerLetter, "B");
    EXPECT_EQ(b->Connection(0)->Segment(1)->Layer, 2);
    // The last corner has a word where the layer should be. It is reported but kept, so the
    // connection still has three corners.
    EXPECT_EQ(b->Connection(0)->Segments.Count(), 3);
    EXPECT_TRUE(l->Messages.Has("Can't load layer data for net segment in connection:U1.2 to pin U2.2"));
}

// Route lines are read in one scan of the line when the whole line is at hand and in
// the shape most lines have, and token by token otherwise: both readings give the same
// corners, errors and line numbers. Loaded whole, the common lines take the scan; in
// blocks of a byte, none of them can.
TEST(PadsRouteSection, LinesReadWholeOrTokenByTokenAlike)
{
    // The lines mix the common shape with almost each way of leaving it: blank lines, tabs,
    // trailing spaces, signs, exponents, very long numbers, words in an unusual order and three
    // kinds of line end. New lines belong at the end of a connection, because the checks below use
    // segment indexes and line numbers.
    const std::string routes =
        "*ROUTE*\r\n*SIGNAL* A 1 0\r\nU1.1 U2.1\r\n"
        "0 0 5 10 0\r\n"
        "1 1 5 10 0 VIA1\r\n"
        "1 2 5 10 0 via1 \r\n"
        "1 3 5 10 0 NOVIA\r\n"
        "-0 0.5 1 -3.25 4096 CW\r\n"
        "2 2 1 10 0 ccw THERMAL\r\n"
        "\t3 3 1 10 768 VIA1 THERMAL  TEARDROP P 90 90   \r\n"
        "\r\n"
        "3 4 1 10 768 teardrop p 90 90  N 80 70.5\r\n"
        "3 5 1 10 768 TEARDROP N 80 70\r\n"
        "3 6 1 10 768 TEARDROP P 90 90 PT N 80 70 NT\r\n"
        "3 7 1 10 768 TEARDROP P 90\r\n"
        "2 2 1 10 0 JUMPER J1 S\n"
        "5 5 1 10 0 .REUSE. R1 A\n"
        "1e3 2 1 10 0\n"
        "+4 4 1 10 0\n"
        "4 x 1 10 0\n"
        "6 6 1.5 10 0\n"
        "7 7 1 10\n"
        "8 8 1 10 0 THERMAL TEARDROP\n"
        "9 9 1 10 0 TEARDROP THERMAL\n"
        "9 9 4 10 0 VI\x01" "A\n"
        "1234567890 -2147483648 3 0.001 -7\r\n"
        "12345678901234567890 1 2 3 4\r"
        "5 5 2 10 0\r\r\n"
        "6 6 2 10 0\n"
        "U1.2 U2.2\n"
        "7 7 3 10 0 CW THERMAL\n"
        "*SIGNAL* B 1 0\nU1.3 U2.3\n8 8 4 10 0\n";
    const std::string bytes = std::string(kV95) + "\n*PART*\nU1 T 0 0 0 U N 0\nU2 T 0 0 0 U N 0\n"
                              "*VIA*\nVIA1 10 1\n-2 20 R\n" + routes + "*END*\n";
    const auto load = [&bytes](std::size_t block) { return LoadInBlocks(bytes, block); };
    const BlockLoad whole = load(0);
    const TPadsSignal* a = whole.Design->Board.FindSignal("A");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->Connections.Count(), 2);
    const TPadsPinPairConnection& first = *a->Connection(0);
    // Three lines are refused (4 x, a layer of 1.5, no flags).
    ASSERT_EQ(first.Segments.Count(), 22);
    EXPECT_EQ(first.Segment(1)->ViaName, "VIA1");
    EXPECT_EQ(first.Segment(2)->ViaName, "via1");
    EXPECT_EQ(first.Segment(3)->ViaName, "");
    // The text "-0" must give a positive zero. A plain comparison with 0 could not tell the
    // difference, so the sign bit is tested.
    EXPECT_FALSE(std::signbit(first.Segment(4)->X));
    EXPECT_EQ(first.Segment(4)->Width, -3.25);
    EXPECT_EQ(first.Segment(4)->ArcDirection, "CW");
    EXPECT_EQ(first.Segment(5)->ArcDirection, "ccw");
    EXPECT_TRUE(first.Segment(5)->Thermal);
    const TPadsTrackOrArc& padSide = *first.Segment(6);
    // The line of this corner gives a P block without an N block, so only the pad side is set. The
    // next corner checked has both, with 70.5 as the second value on the net side.
    EXPECT_TRUE(padSide.Thermal && padSide.Teardrop && padSide.PadSideTeardrop && !padSide.NetSideTeardrop);
    EXPECT_EQ(padSide.PadSideTeardrop2(), 90);
    const TPadsTrackOrArc& bothSides = *first.Segment(7);
    EXPECT_TRUE(bothSides.PadSideTeardrop && bothSides.NetSideTeardrop);
    EXPECT_EQ(bothSides.NetSideTeardrop2(), 70.5);
    ASSERT_TRUE(first.Segment(9)->Extra);
    EXPECT_EQ(first.Segment(9)->Extra->NetSideTeardropText, "NT");
    // "1e3" and "+4" are refused by no one although they are not in the common shape: they read as
    // 1000 and 4. The refused "4 x" right after them takes no index.
    EXPECT_EQ(first.Segment(13)->X, 1000);
    EXPECT_EQ(first.Segment(14)->X, 4);
    EXPECT_EQ(first.Segment(18)->X, 1234567890);
    // This is the smallest 32-bit integer. Its size has no positive counterpart in 32 bits, so a
    // scan that reads the digits into an int before applying the sign would go wrong here.
    EXPECT_EQ(first.Segment(18)->Y, -2147483648.0);
    EXPECT_EQ(first.Segment(18)->SegmentFlags, -7);
    // Twenty digits are more than a signed 64-bit integer can hold, so the value has to be read as
    // a floating-point number. The line ends in a lone carriage return, and the corner after it
    // must still count as a line of its own.
    EXPECT_EQ(first.Segment(19)->X, 12345678901234567890.0);
    EXPECT_EQ(first.Segment(21)->X, 6);
    EXPECT_TRUE(whole.Design->TeardropsFound);
    EXPECT_TRUE(whole.Design->NonPrintableFound[PadsSection::Route]);
    EXPECT_EQ(whole.Design->Board.MaxUsedLayer, 5);
    EXPECT_TRUE(whole.Messages.Has("Via NOVIA in line: 14 is not defined"));
    EXPECT_TRUE(whole.Messages.Has("Via VI\x01" "A in line: 32 is not defined"));

    for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
        const BlockLoad parts = load(block);
        EXPECT_EQ(parts.Messages.Messages, whole.Messages.Messages) << block;
        // Besides the corners, reading a route line also sets flags and the highest layer on the
        // design. The quick scan must leave these side effects behind exactly as the token reader
        // does.
        EXPECT_EQ(parts.Design->TeardropsFound, whole.Design->TeardropsFound) << block;
        EXPECT_EQ(parts.Design->NonPrintableFound, whole.Design->NonPrintableFound) << block;
        EXPECT_EQ(parts.Design->Board.MaxUsedLayer, whole.Design->Board.MaxUsedLayer) << block;
        for (const char* name : {"A", "B"}) {
            const TPadsSignal* expected = whole.Design->Board.FindSignal(name);
            const TPadsSignal* signal = parts.Design->Board.FindSignal(name);
            ASSERT_TRUE(expected && signal) << block;
            ASSERT_EQ(signal->Connections.Count(), expected->Connections.Count()) << block;
            for (int c = 0; c < signal->Connections.Count(); ++c) {
                const TPadsPinPairConnection& got = *signal->Connection(c);
                const TPadsPinPairConnection& want = *expected->Connection(c);
                EXPECT_EQ(got.Pin2, want.Pin2);
                ASSERT_EQ(got.Segments.Count(), want.Segments.Count()) << block << " " << name << c;
                for (int i = 0; i < got.Segments.Count(); ++i) {
                    const TPadsTrackOrArc& s = *got.Segment(i);
                    const TPadsTrackOrArc& w = *want.Segment(i);
                    // The operator == treats 0.0 and -0.0 as equal, so the sign bits are compared
                    // as well.
                    const auto same = [](double x, double y) {
                        return x == y && std::signbit(x) == std::signbit(y);
                    };
                    EXPECT_TRUE(same(s.X, w.X) && same(s.Y, w.Y) && same(s.Width, w.Width)) << block << " " << i;
                    EXPECT_EQ(s.Layer, w.Layer) << block << " " << i;
                    EXPECT_EQ(s.SegmentFlags, w.SegmentFlags) << block << " " << i;
                    EXPECT_EQ(s.ViaName, w.ViaName) << block << " " << i;
                    EXPECT_EQ(s.ArcDirection.View(), w.ArcDirection.View()) << block << " " << i;
                    EXPECT_EQ(std::tie(s.Thermal, s.Teardrop, s.PadSideTeardrop, s.NetSideTeardrop),
                              std::tie(w.Thermal, w.Teardrop, w.PadSideTeardrop, w.NetSideTeardrop))
                        << block << " " << i;
                    EXPECT_EQ(std::make_tuple(s.PadSideTeardrop1(), s.PadSideTeardrop2(), s.NetSideTeardrop1(),
                                              s.NetSideTeardrop2()),
                              std::make_tuple(w.PadSideTeardrop1(), w.PadSideTeardrop2(), w.NetSideTeardrop1(),
                                              w.NetSideTeardrop2()))
                        << block << " " << i;
                    // Whether the details exist is part of the result, since a plain corner must
                    // not allocate them in either reading. The fields inside are compared only
                    // when both corners have them.
                    EXPECT_EQ(s.Extra != nullptr, w.Extra != nullptr) << block << " " << i;
                    if (s.Extra && w.Extra) {
                        EXPECT_EQ(s.Extra->JumperName, w.Extra->JumperName);
                        EXPECT_EQ(s.Extra->PadSideTeardropText, w.Extra->PadSideTeardropText);
                        EXPECT_EQ(s.Extra->NetSideTeardropText, w.Extra->NetSideTeardropText);
                        EXPECT_EQ(s.Extra->Reuse != nullptr, w.Extra->Reuse != nullptr);
                    }
                }
            }
        }
    }
}

TEST(PadsViaSection, ViasAndRecovery)
{
    // PLAIN gives no drill layers, NEXT gives them as 1 and 4, and BADPAD has a bad number in its
    // second pad of three.
    auto l = Load(kV95,
                  "*VIA*\nPLAIN 10 1\n-2 20 R\n"
                  "BADPAD 10 3\n-2 20 R\n-1 x R\n0 20 R\n"
                  "NEXT 12 1 1 4\n-2 20 S\n");
    const TPadsVia* plain = l->Board().Vias.Find("PLAIN");
    ASSERT_NE(plain, nullptr);
    // Without drill layers in the file, the via goes through the whole board from top to bottom.
    EXPECT_EQ(plain->FirstDrillLayer, PadsLayer::Top);
    EXPECT_EQ(plain->SecondDrillLayer, PadsLayer::Bottom);
    // One bad pad drops the whole via, unlike a route, where a bad corner is dropped alone. The
    // third pad line must be passed over too, or NEXT would not be found.
    EXPECT_EQ(l->Board().Vias.Find("BADPAD"), nullptr);
    const TPadsVia* next = l->Board().Vias.Find("NEXT");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->SecondDrillLayer, 4);
    EXPECT_TRUE(l->Messages.Has("The smallest available values for diameter and hole size will be taken for via: PLAIN"));
}

TEST(PadsPourSection, PolygonsAndArcCorners)
{
    // P1 has an arc corner with two numbers too many, P2 has a bad second corner, and P3 follows
    // to show that the section goes on.
    auto l = Load(kV95,
                  "*POUR*\nP1 POUROUT 0 0 1 0\nPOLY 2 1 5 3\n0 0\n1 1 90 180 7 8\n2 2\n"
                  "P2 HATOUT 0 0 1 0 P1 NET\nPOLY 2 0 5 3\n0 0\nx 1\n"
                  "P3 VOIDOUT 0 0 1 0 P1\nPOLY 1 0 5 3\n0 0\n");
    const TPadsPour* p1 = l->Board().Pours.Find("P1");
    ASSERT_NE(p1, nullptr);
    const TPadsLinePrimitive* arc = p1->Piece(0)->Primitive(1);
    EXPECT_EQ(arc->PrimitiveKind, 1);
    EXPECT_EQ(arc->StartAngle, 90);
    EXPECT_EQ(arc->SweepAngle, 180);
    // The 7 and 8 after the two angles are not taken as a box, so the box stays at 0. The corner
    // count of 3 shows that they did not spill over into the next corner either.
    EXPECT_EQ(arc->BoxX1, 0);
    EXPECT_EQ(p1->Piece(0)->Primitives.Count(), 3);
    // A bad corner drops the whole pour, not just the corner.
    EXPECT_EQ(l->Board().Pours.Find("P2"), nullptr);
    ASSERT_NE(l->Board().Pours.Find("P3"), nullptr);
    EXPECT_EQ(l->Board().Pours.Find("P3")->PourOwner, "P1");
}

// Pour and piece lines are read in one scan of the line when the whole line is at hand
// and in the shape most lines have, and token by token otherwise, with the same result,
// whether the pieces of fill pours are kept or only checked.
TEST(PadsPourSection, LinesReadWholeOrTokenByTokenAlike)
{
    // Each hatch from H1 to H11 bends one thing: an extra word, lower case, blank and indented
    // lines, a bad number, a section keyword or a control byte inside the words, a reuse line, a
    // missing layer, an exponent, and corner lines with long or broken numbers.
    const std::string pours =
        "*POUR*\n"
        "POR1 POUROUT 0 0 1 0 POR1 GND -1 0.000000 2\n POLY 4 0 10 1\n0 0\n10 0\n10 10\n0 0\n"
        "H1 HATOUT 5 -5.5 2 8 POR1\nPOLY 3 0 10 2 more\n1 1\n2 2\n3 3\nSEG 2 0 10.5 4\n1 1\n2 2\n"
        "H2 hatout 5 5 1\n\n  POLY 1 1 +10 1\n-1.5 2 0 90\n3 4\n"
        "H3 VOIDOUT x 5 1 0\nPOLY 1 0 10 1\n0 0\n"
        "H4 HATOUT 1 2 1 8 OWN SIG *X*\nPOLY 2 0 10 1\n1 1\n2 2\n"
        "H5 HATOUT 1 2 1 8 OW\x01N\nPOLY 2 0 10 1\n1 1\n2 2\n"
        "H6 HATOUT 1 2 1\r\nPOLY 2 0 10 3 \r\n1 1\r\n2 2\r\n"
        "H7 HATOUT 1 2 1 8\n.REUSE. INST TAG\nPOLY 2 0 10 1\n1 1\n2 2\n"
        "H8 HATOUT 1 2 1\nPOLY 2 0 10\n1 1\n2 2\n"
        "H9 HATOUT 1 2 1 1234567890\nPOLY 2 0 1e1 2\n1 1\n2 2\n"
        "H10 HATOUT 1 2 1\nPOLY 2 0 10 1\n1 1\n2 2 extra\n"
        "H11 HATOUT 1 2 1\nPOLY 5 0 10 1\n123456789 -987654321.25\n12345678901234567890 1.123456789012\n"
        "-1234567890123456789012345 1\n12345678.12345678a 1\n12345678a 1\n";
    // The token after the values read is still classified: a section keyword there ends
    // the section.
    const std::string keywordAfterWords = "*POUR*\nK1 HATOUT 1 2 0 8 OWN SIG *MISC* x\nK2 HATOUT 1 2 0\n";
    const std::string keywordAfterLayer = "*POUR*\nK1 HATOUT 1 2 1\nPOLY 2 0 10 1 *MISC*\n1 1\n2 2\nK2 HATOUT 1 2 0\n";
    // Not const, because the loop below assigns a new input to it. The lambda holds a reference,
    // so each later call loads what the variable contains at that moment.
    std::string bytes = std::string(kV95) + "\n" + pours + "*END*\n";
    const auto load = [&bytes](std::size_t block, bool kept) { return LoadInBlocks(bytes, block, kept); };
    const BlockLoad whole = load(0, true);
    const TPadsPour* por1 = whole.Design->Board.Pours.Find("POR1");
    const TPadsPour* h1 = whole.Design->Board.Pours.Find("H1");
    const TPadsPour* h2 = whole.Design->Board.Pours.Find("H2");
    const TPadsPour* h7 = whole.Design->Board.Pours.Find("H7");
    ASSERT_TRUE(por1 && h1 && h2 && h7);
    // The word after the owner is the signal name. The further numbers on the line are passed over
    // without spoiling the pour.
    EXPECT_EQ(por1->SignalName, "GND");
    EXPECT_EQ(por1->Piece(0)->Primitives.Count(), 4);
    EXPECT_EQ(h1->Y, -5.5);
    EXPECT_EQ(h1->PourOwner, "POR1");
    // The line of H1 ends with its owner, so the signal name stays empty. H2 ends even earlier,
    // after the piece count, and has no flags.
    EXPECT_EQ(h1->SignalName, "");
    ASSERT_EQ(h1->Pieces.Count(), 2);
    EXPECT_EQ(h1->Piece(1)->Width, 10.5);
    EXPECT_EQ(h1->Piece(1)->Layer, 4);
    EXPECT_EQ(h2->PourFlags, "");
    // The width is written "+10" and must read as 10.
    EXPECT_EQ(h2->Piece(0)->Width, 10);
    ASSERT_TRUE(h7->Reuse);
    // The reuse line stands between the pour line and its pieces, and the pieces after it must
    // still load.
    EXPECT_EQ(h7->Reuse->Tag, "TAG");
    EXPECT_TRUE(whole.Design->NonPrintableFound[PadsSection::Pour]);

    for (const std::string* body : {&pours, &keywordAfterWords, &keywordAfterLayer}) {
        for (bool kept : {true, false}) {
            bytes = std::string(kV95) + "\n" + *body + "*END*\n";
            // The reference is loaded with the same setting as the block loads. With fill pieces
            // left out, the hatches are missing from the list, and a reference that kept them
            // would not match.
            const BlockLoad reference = load(0, kept);
            if (body != &pours) {
                // This check carries weight when fill pieces are kept. When they are left out, a
                // hatch such as K2 would be missing from the list in either case.
                EXPECT_EQ(reference.Design->Board.Pours.Find("K2"), nullptr);
            }
            for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
                const BlockLoad parts = load(block, kept);
                EXPECT_EQ(parts.Messages.Messages, reference.Messages.Messages) << block << kept;
                EXPECT_EQ(parts.Design->NonPrintableFound, reference.Design->NonPrintableFound) << block << kept;
                // When the hatches are left out, this layer is a trace of their pieces that can
                // still be compared, next to the messages and the flags for unprintable bytes.
                EXPECT_EQ(parts.Design->Board.FillPieceLayer, reference.Design->Board.FillPieceLayer) << block << kept;
                const auto& got = parts.Design->Board.Pours;
                const auto& want = reference.Design->Board.Pours;
                ASSERT_EQ(got.Count(), want.Count()) << block << kept;
                for (int i = 0; i < got.Count(); ++i) {
                    const TPadsPour& g = *got.Items(i);
                    const TPadsPour& w = *want.Items(i);
                    EXPECT_EQ(std::tie(g.Name, g.PourType, g.X, g.Y, g.PieceCount, g.PourFlags, g.PourOwner, g.SignalName),
                              std::tie(w.Name, w.PourType, w.X, w.Y, w.PieceCount, w.PourFlags, w.PourOwner, w.SignalName))
                        << block << kept << " " << w.Name;
                    EXPECT_EQ(g.Reuse != nullptr, w.Reuse != nullptr) << w.Name;
                    ASSERT_EQ(g.Pieces.Count(), w.Pieces.Count()) << block << kept << " " << w.Name;
                    for (int k = 0; k < g.Pieces.Count(); ++k) {
                        // The list hands out the general piece type, while the fields compared
                        // here belong to the pour polygon. The cast holds because the pieces were
                        // made by the pour loader.
                        const auto& gp = static_cast<const TPadsPourPolygon&>(*g.Piece(k));
                        const auto& wp = static_cast<const TPadsPourPolygon&>(*w.Piece(k));
                        EXPECT_EQ(std::tie(gp.PourPieceType, gp.CornerCount, gp.ArcCount, gp.Width, gp.Layer),
                                  std::tie(wp.PourPieceType, wp.CornerCount, wp.ArcCount, wp.Width, wp.Layer))
                            << block << kept << " " << w.Name << k;
                        EXPECT_EQ(gp.Primitives.Count(), wp.Primitives.Count()) << block << kept << " " << w.Name << k;
                    }
                }
            }
        }
    }
}

TEST(PadsMiscSection, LayerBlocks)
{
    // The first block lists layers 0 and 2, so that layer 2 stands at list position 1 and a mix-up
    // of number and position would show. The second block adds layer 5, which must not appear.
    const std::string layers =
        "*MISC*\nLAYER DATA\n{\nLAYER 0\n{\n}\nLAYER 2\n{\nLAYER_NAME Two\n}\n}\n"
        "LAYER DATA\n{\nLAYER 5\n{\nLAYER_NAME Five\n}\n}\n";
    // The pour comes before the layers in the file, so its layer object does not exist when the
    // pour is read. The mark on the layer can be set only after both sections are loaded.
    auto l = Load(kV95, "*POUR*\nP POUROUT 0 0 1 0\nPOLY 1 0 5 2\n0 0\n" + layers);
    ASSERT_TRUE(l->Design.LayersLoaded);
    EXPECT_EQ(l->Design.Layers.Count(), 2);  // the second block is passed over
    EXPECT_EQ(l->Design.GetLayer(5), nullptr);
    // The post-pass finds layer 2 by its number, not at list position 2.
    EXPECT_TRUE(l->Design.GetLayer(2)->HasPourOutline);

    // The brace of the COLORS block stands on the same line as the word, and this makes the layer
    // fail. The name comes after that point and is still picked up.
    auto colors = Load(kV95, "*MISC*\nLAYER DATA\n{\nLAYER 1\n{\nCOLORS {\nROUTE 4\n}\nLAYER_NAME One\n}\n}\n");
    // One bad layer is enough to leave this flag unset, although a layer was stored.
    EXPECT_FALSE(colors->Design.LayersLoaded);
    // The bad layer is kept with what could be read, so that objects on it keep a layer.
    ASSERT_EQ(colors->Design.Layers.Count(), 1);
    ASSERT_NE(colors->Design.GetLayer(1), nullptr);
    EXPECT_EQ(colors->Design.GetLayer(1)->Name, "One");
    EXPECT_TRUE(colors->Messages.Has("Error loading information for layer: 1"));
    EXPECT_TRUE(colors->Messages.Has("Layer 1 is kept with the values that could be read"));
}

TEST(PadsMiscSection, CamBlocks)
{
    auto l = Load(kV95,
                  "*MISC*\nCAM_SECTION PARENT\n{\nCAM_APERTURE_TABLE PARENT\n{\nA\n{\nB\n}\n"
                  "CAM_DOC_LIST PARENT\n{\nCAM_DOC_NAME Doc\n{\nDOC_LAYER_NUMBERS 0 5 31\n}\n}\n}\n");
    // The aperture table ends at its first "}"; the loop then reads the document list.
    ASSERT_EQ(l->Design.CamSection.Documents.Count(), 1);
    // Of the three numbers on the line, the 5 in the middle is checked.
    EXPECT_TRUE(l->Design.CamSection.Documents.Find("Doc")->HasLayer(5));
}

// The lines of a CAM document are read word by word: a word the document acts on, a
// closing brace or a byte that is not printable counts wherever it stands in its line,
// also when the line is split over blocks of input.
TEST(PadsMiscSection, CamDocumentWordsAnywhereInALine)
{
    // Words that matter stand in the middle of lines: the plot type follows a file name, a brace
    // follows the scale, and a lower-case keyword follows a stray word. The literal is split after
    // the control byte because the "c" that follows is a hex digit and would otherwise become part
    // of the escape.
    const std::string body =
        "*MISC*\nCAM_SECTION PARENT\n{\nCAM_DOC_LIST PARENT\n{\n"
        "CAM_DOC_NAME Doc\n{\nDOC_OUTPUT_FILE a.pho DOC_PLOT_TYPE Routing\nDOC_SCALE 1 1 }\n"
        "CAM_DOC_NAME Next\n{\nDOC_LAYER_TYPES x doc_layer_numbers 2\nDOC_BOARD Bl\x01"
        "ck\nDOC_OFFSET 0 0 DOC_PAD_OVERSIZE 7\n}\n}\n}\n";
    const std::string bytes = std::string(kV95) + "\n" + body + "*END*\n";
    for (std::size_t block : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
        // A fresh design for each block size keeps documents and flags of one load from making the
        // next one pass.
        TPadsFileStructure design;
        TPADSReader reader;
        if (block == 0) {
            reader.LoadFromBytes(design, "mem", bytes);
        } else {
            std::string rest = bytes;
            std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fmemopen(rest.data(), rest.size(), "rb"), &std::fclose);
            ASSERT_TRUE(file);
            reader.SetBlockSize(block);
            reader.LoadFromStream(design, "mem", "", file.get());
        }
        const TPADSCamDocumentList& documents = design.CamSection.Documents;
        // The brace that ends "Doc" stands after the scale's values.
        ASSERT_EQ(documents.Count(), 2) << block;
        EXPECT_EQ(documents.Find("Doc")->PlotType, PadsPlotType::Routing) << block;
        const TPADSCamDocument* next = documents.Find("Next");
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->HasLayer(2)) << block;
        EXPECT_EQ(next->PadOversize, 7) << block;
        // The control byte stands inside the value of DOC_BOARD, a word that none of the checks
        // look at. It must be noted all the same, so passing over a value may not skip the test of
        // its bytes.
        EXPECT_TRUE(design.NonPrintableFound[PadsSection::Misc]) << block;
    }
}

TEST(PadsRulesSection, NetClassesGroupsAndRuleSets)
{
    // Builds the text of one rule set. The AGAINST side is fixed to the default, so the sets
    // differ by their FOR side, their layer and their rule block. Several lines in forScope give a
    // rule set for several nets.
    auto ruleSet = [](const char* name, const char* forScope, const char* layer, const char* body) {
        return std::string("RULE_SET ") + name + "\n{\nFOR :\n{\n" + forScope + "\n}\nAGAINST :\n{\nDEFAULT :\n}\nLAYER " +
               layer + "\n" + body + "\n}\n";
    };
    // The four sets each test one thing: three nets for all layers by -1, two nets for all layers
    // by 31, a flag with a whole word as its value, and a valid layer out of range. The EMPTY
    // class has no braces at all, and the class after it must still load.
    const std::string rules =
        "*MISC*\nRULES_SECTION METRIC\n{\nNET_CLASS DATA\n{\nNET_CLASS EMPTY\nNET_CLASS FULL\n{\nNET N1\n}\n}\n"
        "GROUP DATA\n{\nGROUP G1\n{\nCONNECTION U1.1,U2.1\n}\n}\nDESIGN RULES\n{\n" +
        ruleSet("(1)", "NET A\nNET B\nNET C", "-1", "CLEARANCE_RULE :\n{\nTRACK_TO_TRACK 0.2\n}") +
        ruleSet("(2)", "NET D\nNET E", "31", "HIGH_SPEED_RULE :\n{\nMAX_LENGTH 50\nSHIELD_NET Y\n}") +
        ruleSet("(3)", "DEFAULT :", "32", "ROUTE_RULE :\n{\nRIPUP YES\n}") +
        ruleSet("(4)", "NET_CLASS FULL", "3", "ROUTE_RULE :\n{\nRIPUP N\nVALID_LAYER 40\n}") +
        "DIF_PAIR P1\n{\nNET A\nNET B\nMIN_LENGTH 1\nMAX_LENGTH 2\nGAP 3\n}\n}\n}\n";
    for (const char* header : {kV4, kV50}) {
        auto l = Load(header, rules);
        const TPadsFileStructure& d = l->Design;
        // The units of the rules come from the word on the section line and are kept apart from
        // those of the file, whose header says mils.
        EXPECT_EQ(d.RulesUnits, PadsUnits::Metric);
        const TPadsRulesCollection& r = d.Rules;
        ASSERT_NE(r.NetClasses.Find("EMPTY"), nullptr);
        EXPECT_TRUE(r.NetClasses.Find("EMPTY")->Members.empty());
        EXPECT_EQ(r.NetClasses.Find("FULL")->Members, (std::vector<std::string>{"N1"}));
        EXPECT_TRUE(l->Messages.Has("Empty Net class: EMPTY"));
        EXPECT_EQ(r.Groups.Find("G1")->Members, (std::vector<std::string>{"U1.1,U2.1"}));
        // A rule has one FOR scope, so a set for several nets gets a net class made by the loader.
        // These classes are numbered in the order of the sets: the first holds A, B and C, the
        // second D and E.
        EXPECT_EQ(r.NetClasses.Find("Varnel Created NetClass - 1")->Members.size(), 3u);
        EXPECT_EQ(r.NetClasses.Find("Varnel Created NetClass - 2")->Members.size(), 2u);

        // (3) has a flag value longer than one letter and is dropped; in format 16 the
        // differential pair ends after GAP, in 17 it misses its obstacle values.
        std::vector<std::string> names;
        for (const TPadsRule* rule : r.RuleList)
            names.push_back(rule->Name);
        const bool v4 = header == kV4;
        const std::vector<std::string> expected =
            v4 ? std::vector<std::string>{"(1)", "(2)", "(4)", "P1"} : std::vector<std::string>{"(1)", "(2)", "(4)"};
        EXPECT_EQ(names, expected);
        const TPadsRule* first = r.RuleList.Items(0);
        EXPECT_EQ(first->LayerScope.Kind, PadsScope::Layer);
        // A layer scope with an empty name stands for all layers. It is still of the layer kind,
        // and the number -1 does not become a name.
        EXPECT_EQ(first->LayerScope.Name, "");
        EXPECT_EQ(first->Value("TRACK_TO_TRACK"), 0.2);
        EXPECT_EQ(r.RuleList.Items(1)->LayerScope.Name, "");  // 31 = all layers with 30 layers
        EXPECT_EQ(r.RuleList.Items(1)->Flag("SHIELD_NET").Value, 'Y');
        const TPadsRule* fourth = r.RuleList.Items(2);
        EXPECT_EQ(fourth->LayerScope.Name, "3");
        // A net class against the default has the code 3, and the named layer 3 adds one, which
        // gives 4.
        EXPECT_EQ(fourth->Combination, 4);
        // The valid layer 40 lies beyond the layers of the design, so it is reported and left out,
        // but the rule itself is kept.
        EXPECT_FALSE(fourth->ValidLayers.any());
        if (v4) {
            // The differential pair is stored with its values but marked as not usable, so a
            // search for a rule passes it over.
            EXPECT_FALSE(r.RuleList.Items(3)->Usable);
            EXPECT_EQ(r.RuleList.Items(3)->Value("GAP"), 3);
        }
        EXPECT_TRUE(l->Messages.Has("Layer information out of range for ruleset :(4)"));
    }
}

TEST(PadsRulesSection, FlagsClearedWhenNoRuleLoads)
{
    // The set has a sound clearance block but an unknown word on its FOR side, so it is dropped as
    // a whole. The class and group headings have no braces, and the reader must still find the
    // design rules after them.
    auto l = Load(kV95,
                  "*MISC*\nRULES_SECTION MILS\n{\nNET_CLASS DATA\nGROUP DATA\nDESIGN RULES\n{\n"
                  "RULE_SET (1)\n{\nFOR :\n{\nBOGUS X\n}\nAGAINST :\n{\nDEFAULT :\n}\nLAYER 0\n"
                  "CLEARANCE_RULE :\n{\nTRACK_TO_TRACK 5\n}\n}\n}\n}\n");
    EXPECT_TRUE(l->Design.Rules.RuleList.Empty());
    // The file does contain a clearance rule, so a flag raised while reading has to be taken back
    // when no rule remains. Otherwise later steps would expect rules that are not in the list.
    EXPECT_FALSE(l->Design.ClearanceRulesFound);
}

TEST(PadsSections, ConnectionSectionsAndSkippedSections)
{
    // The two *CONNECTION* sections differ in what comes before them. The first follows the routes
    // directly and is read with them, while the second comes after *PCB* and is passed over, so
    // signal D is missing.
    auto l = Load(kV95,
                  "*PART*\nU1 T 0 0 0 U N 0\nU2 T 0 0 0 U N 0\n"
                  "*ROUTE*\n*SIGNAL* A 1 0\nU1.1 U2.1\n0 0 1 10 0\n"
                  "*CONNECTION*\n*SIGNAL* B 1 0\nU1.2 U2.2\n"
                  "*TESTPOINT*\n*SIGNAL* C 1 0\nU1.3 U2.3\n"
                  "*PCB*\nLINEWIDTH 4\n*CONNECTION*\n*SIGNAL* D 1 0\nU1.4 U2.4\n");
    EXPECT_NE(l->Board().FindSignal("A"), nullptr);
    EXPECT_NE(l->Board().FindSignal("B"), nullptr);  // read with the routes just before it
    EXPECT_EQ(l->Board().FindSignal("C"), nullptr);
    EXPECT_EQ(l->Board().FindSignal("D"), nullptr);
    // This line width stands after the skipped test points, so it shows that skipping stops at the
    // next section the reader knows.
    EXPECT_EQ(l->Design.LineWidth, 4);
}

// Blocks of releases after the known layouts are passed over so the known data around
// them still loads.
TEST(PadsSections, LaterReleaseBlocks)
{
    // Each section holds something the older layouts lack: a tag line and a line style in the
    // decal, a documents block, associated nets, and a width at the end of the differential pair.
    auto l = Load("!PADS-POWERPCB-V10.0-MILS!",
                  "*PARTDECAL*\nD1 I 0 0 2 1 1 0 0\nTAG 0 0 0 1\nOPEN 2 5 0 26\n0 0\n1 1\nT0 0 0 0 1\nPAD 0 1\n-2 10 R\n"
                  "*MISC*\nDOCUMENTS_LIST PARENT\n{\nPAGE 1\n{\nLAYER 1\n{\nLAYER_NUMBER 1\n}\n}\n}\n"
                  "LAYER DATA\n{\nLAYER 1\n{\nLAYER_NAME Top\n}\n}\n"
                  "RULES_SECTION MILS\n{\nNET_CLASS DATA\nGROUP DATA\nASSOCIATED_NET DATA\n{\nX\n{\n}\n}\n"
                  "DESIGN RULES\n{\nDIF_PAIR P\n{\nNET A\nNET B\nMIN_LENGTH 1\nMAX_LENGTH 2\nGAP 3\n"
                  "MAX_OBSTACLE_SIZE 4\nMAX_OBSTACLE_NUMBER 5\nWIDTH 6\n}\n}\n}\n");
    const TPADSFootPrint* decal = l->Board().FindDecal("D1");
    ASSERT_NE(decal, nullptr);
    ASSERT_EQ(decal->Pieces.Count(), 1);
    // The 26 is read as the layer only if the style before it is recognised in decal pieces too,
    // as it is in drawing lines.
    EXPECT_EQ(decal->Piece(0)->Layer, 26);
    ASSERT_TRUE(l->Design.LayersLoaded);
    ASSERT_NE(l->Design.GetLayer(1), nullptr);
    // The documents block contains a LAYER 1 of its own, nested in further braces. The name Top
    // proves that the layer came from the layer data, and that the braces of the skipped block
    // were counted correctly.
    EXPECT_EQ(l->Design.GetLayer(1)->Name, "Top");
    ASSERT_EQ(l->Design.Rules.RuleList.Count(), 1);
    // The obstacle values are the ones a pair misses when it is dropped in the newer formats. Here
    // they are present, and the unknown WIDTH after them does not harm the rule.
    EXPECT_EQ(l->Design.Rules.RuleList.First()->Value("MAX_OBSTACLE_NUMBER"), 5);
}

// Text is bytes: Windows-1252 characters pass through unchanged and mark their section.
TEST(PadsTextSection, BytesAboveAsciiAreKeptAndNoted)
{
    // The bytes CE A9 form one letter in UTF-8 but are two characters here, and no conversion may
    // join or change them. The literal is split before the F because that is a hex digit and would
    // be read as part of the escape.
    auto l = Load(kV95, "*TEXT*\n1 2 0 1 10 1 N LEFT UP 0\nRegular <F>\n10k\xCE\xA9 \xB5" "F\n");
    ASSERT_EQ(l->Board().Texts.Count(), 1);
    EXPECT_EQ(l->Board().Text(0)->Text, "10k\xCE\xA9 \xB5" "F");
    EXPECT_TRUE(l->Design.NonPrintableFound[PadsSection::Text]);
    // The flag is kept per section, so a byte found in the texts must not mark another one.
    EXPECT_FALSE(l->Design.NonPrintableFound[PadsSection::Pcb]);
}

// A section header that repeats, or stands alone at the end, never stalls a loader.
TEST(PadsSections, RepeatedAndEmptySectionHeadersEnd)
{
    for (const char* header : {"*PCB*", "*TEXT*", "*LINES*", "*CLUSTER*", "*VIA*", "*PARTDECAL*", "*PARTTYPE*",
                               "*PART*", "*JUMPER*", "*CONNECTION*", "*ROUTE*", "*MISC*", "*POUR*", "*TESTPOINT*"}) {
        const std::string h = header;
        // Four shapes for each header: repeated on the next line, repeated on the same line, alone
        // before the end marker, and repeated after blank lines with a trailing word. In each of
        // them a loader meets a header where it expects data and has to give it back without
        // trying the same line again.
        for (const std::string& body : {h + "\n" + h + "\n", h + " " + h + "\n", h, h + "\n\n\n" + h + " x\n"}) {
            auto l = Load(kV95, body);
            // The file counts as recognised by its first line, even when its sections are empty. A
            // loader that stalls would not fail this check but keep the test from ending.
            EXPECT_TRUE(l->Recognised) << body;
        }
    }
}
