// Small edits of the bundled sample design that once gave a design file with dangling
// references, a silent change of the board's meaning or a misread input. Every output
// these tests produce goes through the structural validator.
#include "translator/PadsToZorp.h"
#include "translator/tests/ZorpDesignValidator.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Feeds altered copies of the bundled design to the translator and compares status, design file
// and report with what the alteration should lead to. Edited builds the input text, Translate runs
// it in a folder of its own, and the Outcome it returns carries the outputs and the validator's
// findings for the test to check. One table holds most of the edits; the later tests change the
// line ends, cut the file short, or pass an input without end straight to TranslatePadsFile. The
// edits and the line numbers in expected messages depend on the exact text of sample.asc, so a
// change there can mean changes here.
const std::string kSample = std::string(SUITE_SOURCE_DIR) + "/translator/samples/sample.asc";

using Edits = std::vector<std::pair<std::string, std::string>>;

// The sample with every edit applied once; an edit whose text is missing fails the test.
std::string Edited(const Edits& edits)
{
    std::string text = testsupport::ReadFileBytes(kSample);
    // Edits run in order on the text as the earlier ones left it, and each replaces the first
    // match only. A search text must therefore be long enough to hit the intended place first, and
    // must not have been changed by an edit before it.
    for (const auto& [from, to] : edits) {
        const std::size_t at = text.find(from);
        // Not fatal: the remaining edits are still applied and the translation still runs, so
        // later failures of the same case may only follow from this one.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    }
    return text;
}

// What one run left behind, held as strings so that it outlives the temporary folder. Status
// starts at -1 until the run sets it.
struct Outcome {
    int Status = -1;
    std::string Design;
    std::string Log;
    std::string Stderr;
    std::vector<std::string> Problems;

    // A search for exact bytes, not a parse: expected texts that span lines must carry the
    // design's CRLF line ends and its indentation.
    bool Has(const std::string& text) const { return Design.find(text) != std::string::npos; }
    bool Logged(const std::string& text) const { return Log.find(text) != std::string::npos; }
};

Outcome Translate(const std::string& bytes)
{
    testsupport::TempDir temp;
    // The fixed name board.asc leads to board.pcb and board.log, which are read back below.
    const std::string input = temp.File("board.asc");
    EXPECT_TRUE(testsupport::WriteFileBytes(input, bytes));
    Outcome run;
    // GoogleTest allows one capture of stderr at a time, so a caller must not have one open when
    // it calls Translate.
    testing::internal::CaptureStderr();
    run.Status = TranslatePadsFile(input);
    run.Stderr = testing::internal::GetCapturedStderr();
    run.Design = testsupport::ReadFileBytes(temp.File("board.pcb"));
    run.Log = testsupport::ReadFileBytes(temp.File("board.log"));
    // The findings are only stored here; a test that does not look at Problems does not fail on
    // them.
    run.Problems = testsupport::ValidateZorpDesign(run.Design);
    return run;
}

// The design file without its first line (its own path) and its time stamp, for
// comparing two runs.
std::string Comparable(const std::string& design)
{
    // Each run has its own folder, so the path in the first line differs between runs. The cut
    // keeps the line feed itself: "path\r\n(a)" becomes "\n(a)". Without a line feed, find gives
    // npos, and min turns that into the size, so that substr returns an empty string instead of
    // throwing.
    std::string text = design.substr(std::min(design.find('\n'), design.size()));
    const std::size_t stamp = text.find("(TIMESTAMP ");
    if (stamp != std::string::npos)
        text.erase(stamp, text.find(')', stamp) - stamp);
    return text;
}

// The header in front of which the copper cases insert their lines. Their replacement text ends
// with the same header, so the via section stays in the file.
const char kCopperLines[] = "*VIA*";

}  // namespace

TEST(PadsToZorpSampleEdits, EveryReferenceResolvesAndTheReportNamesTheProblem)
{
    // One edit of the sample with the result it must give. The three text lists may be empty, but
    // the status and a design without validator problems are checked for each row.
    struct Case {
        const char* What;
        Edits Change;
        // Written also covers changes that are merely reported, such as a renamed layer; the
        // Incomplete rows lose something or hold input that could not be read. The two *NET* rows
        // show the border: the empty section is passed over and gives Written, the same section
        // with 2 lines gives Incomplete.
        int Status;
        // Where a text runs over several lines it also pins the order: a clearance right after a
        // net's last node belongs to that net, while a bare "20.000mil" could stand anywhere.
        std::vector<std::string> InDesign;
        // Texts that would show the wrong outcome. In the coordinate row, "E5" and "E6" would mean
        // that 123456.5 was written with an exponent instead of as 123456.500.
        std::vector<std::string> NotInDesign;
        std::vector<std::string> InLog;
    };
    // R, thirty digits and X make 32 characters. The design must hold the first 30 of them, R and
    // 29 digits, alike in the component, its references and the net's nodes; a cut made in one
    // place only would leave a reference without a target.
    const std::string longRef = "R123456789012345678901234567890X";
    // Literals such as "LED\xe9" "A" are split because a hex escape takes in every hex digit that
    // follows, and A is one. In the row of four like designators, R-1 becomes R_1 and R_1 becomes
    // R_1_2. The number 3 is skipped because R_1_3 is a designator of its own, so the next two get
    // 4 and 5. The last becomes r_1_5 and not r_1, since names that differ only in letter case
    // count as equal.
    const Case cases[] = {
        {"copper naming a net without a signal",
         {{kCopperLines, "CU1 COPPER 0 0 1 0 NOSIG\r\nCOPOPN 2 10 1\r\n0 0\r\n100 0\r\n\r\n*VIA*"}},
         PadsExit::Written,
         {"  (NET \"NOSIG\"\r\n  )\r\n", "(netNameRef \"NOSIG\")"},
         {},
         {"Copper names net NOSIG, which has no *SIGNAL* in the PADS file; it is written as a net without pins."}},
        {"copper without a signal name",
         {{kCopperLines, "CU2 COPPER 0 0 1 0\r\nCOPOPN 2 10 1\r\n0 0\r\n100 0\r\n\r\n*VIA*"}},
         PadsExit::Written,
         {},
         {"(NET \"0\"", "(netNameRef \"0\")"},
         {}},
        {"part type whose decal is missing",
         {{"LED LED3MM UND", "LED NODECAL UND"}},
         PadsExit::Incomplete,
         {"(COMPINST \"R1\""},
         {"(COMPINST \"D1\"", "(REFDESREF \"D1\")", "(node \"D1\""},
         {"Part D1 discarded: its part type LED has no component definition",
          "Net LED_A: pin D1.1 names no part of the design file; the connection is left out."}},
        {"two layers of one name",
         {{"LAYER_NAME Silkscreen Top", "LAYER_NAME Bottom"}},
         PadsExit::Written,
         {"(layerDef \"Bottom\"", "(layerDef \"Bot Silk\""},
         {},
         {"Layer 26 repeats the layer name Bottom; it is named Bottom_26."}},
        {"designator of 32 characters",
         {{"R1 RES400 300", longRef + " RES400 300"}, {"J1.1 R1.1", "J1.1 " + longRef + ".1"},
          {"R1.2 D1.1", longRef + ".2 D1.1"}},
         PadsExit::Written,
         {"(COMPINST \"R12345678901234567890123456789\"", "(REFDESREF \"R12345678901234567890123456789\")",
          "(node \"R12345678901234567890123456789\" \"1\")"},
         {longRef},
         {}},
        {"net names equal once non-ASCII letters are replaced",
         {{"*SIGNAL* GND 1 0", "*SIGNAL* LED\xe9" "A 1 0"}},
         PadsExit::Written,
         {"(NET \"LED_A\"", "(NET \"LED_A_2\""},
         {},
         {"Net names LED_A and LED\xe9" "A are both written as LED_A; LED\xe9" "A is written as LED_A_2."}},
        {"designators equal once dashes are replaced",
         {{"D1 LED 1000", "R-1 LED 1000"}, {"R1.2 D1.1", "R1.2 R-1.1"}, {"D1.2 J1.2", "R-1.2 J1.2"},
          {"J1 HEADER2 200", "R_1 HEADER2 200"}, {"J1.1 R1.1", "R_1.1 R1.1"}, {"J1.2\r\n", "R_1.2\r\n"}},
         PadsExit::Written,
         {"(COMPINST \"R_1\"", "(COMPINST \"R_1_2\""},
         {},
         {"are both written as R_1;"}},
        {"four designators of one form, one number of it taken by a designator of its own",
         {{"*ROUTE*      ROUTING ITEMS",
           "R_1 HEADER2 0 0 0.000 U N 0 -1 0 -1 0\r\nR-1 HEADER2 0 0 0.000 U N 0 -1 0 -1 0\r\n"
           "R_1_3 HEADER2 0 0 0.000 U N 0 -1 0 -1 0\r\nR\xe9" "1 HEADER2 0 0 0.000 U N 0 -1 0 -1 0\r\n"
           "r\xea" "1 HEADER2 0 0 0.000 U N 0 -1 0 -1 0\r\n\r\n*ROUTE*      ROUTING ITEMS"}},
         PadsExit::Written,
         {"(COMPINST \"R_1\"", "(COMPINST \"R_1_2\"", "(COMPINST \"R_1_3\"", "(COMPINST \"R_1_4\"",
          "(COMPINST \"r_1_5\""},
         {"(COMPINST \"R_1_6\"", "(COMPINST \"r_1_6\""},
         {"names R-1 and R_1 are both written as R_1; R_1 is written as R_1_2.",
          "names R-1 and R\xe9" "1 are both written as R_1; R\xe9" "1 is written as R_1_4.",
          "names R-1 and r\xea" "1 are both written as r_1; r\xea" "1 is written as r_1_5."}},
        {"rules for single nets and for several nets of one FOR scope",
         {{"RULE_SET (1)",
           "RULE_SET (2)\r\n{\r\nFOR :\r\n{\r\nNET GND\r\n}\r\nAGAINST :\r\n{\r\nDEFAULT :\r\n}\r\nLAYER 0\r\n"
           "CLEARANCE_RULE :\r\n{\r\nTRACK_TO_TRACK 20\r\n}\r\n}\r\n"
           "RULE_SET (3)\r\n{\r\nFOR :\r\n{\r\nNET GND\r\n}\r\nAGAINST :\r\n{\r\nDEFAULT :\r\n}\r\nLAYER 0\r\n"
           "CLEARANCE_RULE :\r\n{\r\nTRACK_TO_TRACK 30\r\n}\r\n}\r\n"
           "RULE_SET (4)\r\n{\r\nFOR :\r\n{\r\nNET led_a\r\nNET gnd\r\n}\r\nAGAINST :\r\n{\r\nDEFAULT :\r\n}\r\n"
           "LAYER 0\r\nCLEARANCE_RULE :\r\n{\r\nTRACK_TO_TRACK 40\r\n}\r\n}\r\n"
           "RULE_SET (1)"}},
         PadsExit::Written,
         // GND takes the first of its own rules; LED_A, named in another letter case in the
         // FOR scope of two nets, takes the clearance the rules of that scope's class give.
         {"(NET \"GND\"\r\n    (node \"D1\" \"2\")\r\n    (node \"J1\" \"2\")\r\n"
          "    (attr \"LineToLineClearance\" \"20.000mil\"",
          "(NET \"LED_A\"\r\n    (node \"R1\" \"2\")\r\n    (node \"D1\" \"1\")\r\n"
          "    (attr \"LineToLineClearance\" \"8.000mil\""},
         {"\"30.000mil\"", "(NET \"VBAT\"\r\n    (node \"J1\" \"1\")\r\n    (node \"R1\" \"1\")\r\n    (attr"},
         {}},
        {"a rule for several nets after the default rule",
         {{"MIN_TRACK_WIDTH 10\r\n}\r\n}\r\n",
           "MIN_TRACK_WIDTH 10\r\n}\r\n}\r\n"
           "RULE_SET (2)\r\n{\r\nFOR :\r\n{\r\nNET LED_A\r\nNET VBAT\r\n}\r\nAGAINST :\r\n{\r\nDEFAULT :\r\n}\r\n"
           "LAYER 0\r\nCLEARANCE_RULE :\r\n{\r\nTRACK_TO_TRACK 40\r\n}\r\n}\r\n"}},
         PadsExit::Written,
         // The later of the default rule and the rule of the two nets' class is theirs.
         {"(NET \"LED_A\"\r\n    (node \"R1\" \"2\")\r\n    (node \"D1\" \"1\")\r\n"
          "    (attr \"LineToLineClearance\" \"40.000mil\"",
          "(NET \"VBAT\"\r\n    (node \"J1\" \"1\")\r\n    (node \"R1\" \"1\")\r\n"
          "    (attr \"LineToLineClearance\" \"40.000mil\""},
         {"(NET \"GND\"\r\n    (node \"D1\" \"2\")\r\n    (node \"J1\" \"2\")\r\n    (attr"},
         {}},
        {"a designator given twice",
         {{"J1 HEADER2 200", "R1 HEADER2 200"}},
         PadsExit::Incomplete,
         {"(COMPINST \"R1\""},
         {},
         // The second R1's own line, not the blank line after its label.
         {"Part R1 in line: 107 repeats a reference designator; the second part and its connections are dropped."}},
        {"a route via the via section does not define",
         {{"850 500 1 12 0 STDVIA", "850 500 1 12 0 NOVIA"}},
         PadsExit::Incomplete,
         {},
         {"(viaStyleRef \"NOVIA\")"},
         {"Via NOVIA in line: 123 is not defined in the *VIA* section; the via is left out."}},
        {"signal headers written *SIG*",
         {{"*SIGNAL* VBAT 1 0", "*SIG* VBAT 1 0"}, {"*SIGNAL* LED_A 1 0", "*SIG* LED_A"}},
         PadsExit::Written,
         {"(NET \"VBAT\"", "(NET \"LED_A\"", "(viaStyleRef \"STDVIA\")"},
         {},
         {"Load Errors : 0\r\n"}},
        {"a foreign line after a signal header",
         {{"*SIGNAL* LED_A 1 0\r\n", "*SIGNAL* LED_A 1 0\r\nLENGTH_RULE 5\r\n"}},
         PadsExit::Incomplete,
         {"(NET \"LED_A\"", "(viaStyleRef \"STDVIA\")"},
         {},
         {"Error in line: 121. The line is no signal, connection or route of signal LED_A and is left out."}},
        {"a route line without its layer and width",
         {{"700 500 1 12 0", "700 500"}},
         PadsExit::Incomplete,
         {"(NET \"LED_A\""},
         {},
         {"Error in line: 122. The route line of the connection from pin R1.2 to pin D1.1 has no layer and width; "
          "the line is left out."}},
        {"a connection to a part the design does not have",
         {{"R1.2 D1.1\r\n", "Q7.1 D1.1\r\n"}},
         PadsExit::Incomplete,
         {"(NET \"GND\""},
         {},
         {"Error in line: 121. The connection of signal LED_A from pin Q7.1 names a part that is not in the *PART* "
          "section; the connection and its 4 route lines are left out."}},
        {"an end-of-file byte inside the file",
         {{"*SIGNAL* GND 1 0", "\x1a*SIGNAL* GND 1 0"}},
         PadsExit::Incomplete,
         {"(NET \"VBAT\"", "(NET \"LED_A\""},
         {},
         {"An end-of-file byte (Ctrl-Z) in line 127 ends the input before *END*; the rest of the file is not read"}},
        {"a section of a kind the reader does not know after the miscellaneous one",
         {{"*END*", "*DESIGN_RULES*\r\nRULE 1\r\nRULE 2\r\n*END*"}},
         PadsExit::Incomplete,
         {"(NET \"VBAT\""},
         {},
         {"Unknown section *DESIGN_RULES* in line: 191; its 2 lines are left out."}},
        {"free text with characters above ASCII",
         {{"LED BLINKER REV A", "10\xb5" "F \xb1" "5%"}},
         PadsExit::Written,
         {"\"10\xb5" "F \xb1" "5%\""},
         {},
         {}},
        {"signal headers of later releases end with a semicolon",
         {{"*SIGNAL* VBAT 1 0", "*SIGNAL* VBAT 1 -2 ;"}, {"*SIGNAL* GND 1 0", "*SIGNAL* GND 1 -2 ; (All)"}},
         PadsExit::Written,
         {"(NET \"VBAT\"", "(NET \"GND\""},
         {},
         {"Load Errors : 0\r\n"}},
        {"a layer block with a value that cannot be read",
         {{"LAYER_NAME Bottom\r\nLAYER_TYPE ROUTING", "LAYER_NAME Bottom\r\nLAYER_THICKNESS abc\r\nLAYER_TYPE ROUTING"}},
         PadsExit::Incomplete,
         {"(layerDef \"Top\"", "(layerDef \"Bottom\"\r\n    (layerNum 2)", "(layerContents (layerNumRef 2)"},
         {},
         {"Error loading information for layer: 2",
          "Layer 2 is kept with the values that could be read, so that the objects on it keep their layer."}},
        {"a decal label with characters above ASCII",
         {{"Ref.Des.\r\nT0 0 0 0 1", "10\xb5" "F \xb1" "5%\r\nT0 0 0 0 1"}},
         PadsExit::Written,
         {"(ATTR \"10\xb5" "F \xb1" "5%\" \"10\xb5" "F \xb1" "5%\" (PT 0.000 50.000)"},
         {"10_F"},
         {}},
        {"a rules section of a later release without its empty net-class and group blocks",
         {{"NET_CLASS DATA\r\n{\r\n}\r\nGROUP DATA\r\n", ""}},
         PadsExit::Written,
         {},
         {},
         {"Load Errors : 0\r\n", "The rules section has no NET_CLASS block (line: ",
          "The rules section has no GROUP block (line: "}},
        {"a net-class block under a wrong keyword",
         {{"NET_CLASS DATA\r\n", "NETCLASS DATA\r\n"}},
         PadsExit::Incomplete,
         {},
         {},
         {"Error, expected keyword: 'NET_CLASS' in line: "}},
        {"an empty section of a kind the reader does not know",
         {{"*ROUTE*      ROUTING ITEMS", "*NET*        NET LIST ITEMS\r\n\r\n*ROUTE*      ROUTING ITEMS"}},
         PadsExit::Written,
         {"(COMPINST \"R1\"", "(NET \"VBAT\""},
         {},
         {"Load Errors : 0\r\n", "Unknown section *NET* in line: 112 holds nothing and is passed over."}},
        {"a section of a kind the reader does not know, with lines",
         {{"*ROUTE*      ROUTING ITEMS", "*NET*        NET LIST ITEMS\r\nNET_1\r\nR1.1 R1.2\r\n*ROUTE*      ROUTING ITEMS"}},
         PadsExit::Incomplete,
         {"(COMPINST \"R1\"", "(COMPINST \"D1\"", "(NET \"VBAT\""},
         {"NET_1"},
         {"Unknown section *NET* in line: 112; its 2 lines are left out."}},
        {"coordinates of 100000 mils and more",
         {{"R1 RES400 300 500", "R1 RES400 123456.5 500"}},
         PadsExit::Written,
         {"(PT 123456.500 500.000)"},
         {"E5", "E6"},
         {}},
    };
    for (const Case& c : cases) {
        // Adds the row's name to failures reported until the end of this round, those inside
        // Edited and Translate included.
        SCOPED_TRACE(c.What);
        const Outcome run = Translate(Edited(c.Change));
        EXPECT_EQ(run.Status, c.Status) << run.Stderr;
        // Holds for the Incomplete rows too: what is left out must go together with the references
        // to it, as with D1, whose component, node and designator reference all have to be
        // missing.
        EXPECT_TRUE(run.Problems.empty()) << run.Problems.size() << " problem(s), the first: "
                                          << (run.Problems.empty() ? "" : run.Problems.front());
        for (const std::string& text : c.InDesign)
            EXPECT_TRUE(run.Has(text)) << text;
        // An empty design would pass this check as well, so it says something only together with
        // the status above.
        for (const std::string& text : c.NotInDesign)
            EXPECT_FALSE(run.Has(text)) << text;
        for (const std::string& text : c.InLog)
            EXPECT_TRUE(run.Logged(text)) << text;
    }
}

TEST(PadsToZorpSampleEdits, EveryLineEndReadsAlike)
{
    // The sample has CRLF line ends, which makes it the reference for the three other forms.
    const std::string sample = testsupport::ReadFileBytes(kSample);
    const Outcome reference = Translate(sample);
    // Fatal, because a failed reference would make the comparisons below meaningless: two empty
    // designs are equal.
    ASSERT_EQ(reference.Status, PadsExit::Written);
    ASSERT_TRUE(reference.Problems.empty());
    // A line feed alone, a carriage return alone, and a CRLF with one carriage return too many.
    for (const char* lineEnd : {"\n", "\r", "\r\r\n"}) {
        std::string text;
        for (char c : sample) {
            // The line feed stands for the whole line end and the carriage return beside it is
            // dropped. "a\r\nb" thus becomes "a\nb", "a\rb" or "a\r\r\nb".
            if (c == '\n')
                text += lineEnd;
            else if (c != '\r')
                text += c;
        }
        const Outcome run = Translate(text);
        EXPECT_EQ(run.Status, PadsExit::Written) << run.Stderr;
        // Compared inside EXPECT_TRUE, so a failure prints the short message below and not two
        // whole design files.
        EXPECT_TRUE(Comparable(run.Design) == Comparable(reference.Design))
            << "line end of " << std::string(lineEnd).size() << " byte(s)";
    }
}

TEST(PadsToZorpSampleEdits, AFileCutBeforeItsLayersDefinesEveryLayerItUses)
{
    // A large-layer design whose decal draws on level 40 and that ends before *MISC*.
    std::string text = Edited({{"-MILS!", "-MILS-250L!"}, {"OPEN 2 10 26", "OPEN 2 10 40"}});
    // The text must still contain *MISC*: without it find returns npos, and resize throws on that
    // length.
    text.resize(text.find("*MISC*"));
    const Outcome run = Translate(text);
    // Written and Incomplete are both accepted for the cut file; what counts is that a design
    // comes out and that its layer references resolve.
    EXPECT_NE(run.Status, PadsExit::Failed) << run.Stderr;
    EXPECT_TRUE(run.Problems.empty()) << run.Problems.size() << " problem(s), the first: "
                                      << (run.Problems.empty() ? "" : run.Problems.front());
    // The section that would name the layer is cut off, so the name is made from the number the
    // decal draws on: level 40 gives Layer_40.
    EXPECT_TRUE(run.Has("(layerDef \"Layer_40\""));
}

TEST(PadsToZorpSampleEdits, AnEndlessInputOfAnotherKindIsRefusedAtItsFirstLine)
{
    testing::internal::CaptureStderr();
    // /dev/zero delivers zero bytes without an end and without a line feed. Reading the whole
    // input first, or reading on until the first line ends, would not return, so the refusal has
    // to come after a limited number of bytes.
    EXPECT_EQ(TranslatePadsFile("/dev/zero"), PadsExit::Failed);
    // The whole of stderr is compared, so a summary line or a second message after the refusal
    // would fail the test.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error Parsing Pads File! /dev/zero: not a PADS ASCII file (the first line holds no PADS header)\n");
}
