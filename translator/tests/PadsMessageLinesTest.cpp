// The line a message names: a message about a part, a decal, a text or another item that
// is given once the item is read names the item's own line (or the line of the value at
// fault), not the line the reader has reached by then.
#include "translator/PadsReader.h"
#include "translator/tests/ReaderMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Sink = padstest::MessageSink;
using ErrorsOnly = padstest::ErrorsOnlyReader;

// Whether the load succeeded is not looked at, since the inputs here are faulty on purpose and
// only the messages count. The sink lives as long as this call, so a reader handed in is not used
// again afterwards unless a new sink is set first.
std::vector<std::string> MessagesOf(TPADSReader& reader, const std::string& bytes)
{
    Sink sink;
    TPadsFileStructure design;
    reader.SetMessageSink(&sink);
    reader.LoadFromBytes(design, "mem", bytes);
    return sink.Messages;
}

// Expects text whose line ends are bare "\n". "A\nB\n" becomes "A\r\nB\r\n", one byte longer for
// each line, while the number of lines and so the expected line numbers stay the same.
std::string WithCrLf(const std::string& text)
{
    std::string result;
    for (const char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

constexpr const char* kV2005 = "!PADS-POWERPCB-V2005.0-MILS!";
constexpr const char* kV95 = "!PADS-POWERPCB-V9.5-MILS!";

const std::string kTwoParts = "*PART*\nU1 T 0 0 0 U N 0\nU2 T 0 0 0 U N 0\n";
const std::string kOneDecal = "*PARTDECAL*\nD1 I 0 0 0 1 1 0 0\nT1 2 3 4 1\n";
const std::string kRulesHead = "*MISC*\nRULES_SECTION MILS\n{\nNET_CLASS DATA\nGROUP DATA\nDESIGN RULES\n{\n"
                               "RULE_SET (1)\n{\nFOR :\n{\nNET A\n}\nAGAINST :\n{\nDEFAULT :\n}\n";

}  // namespace

TEST(PadsMessageLines, AMessageGivenAfterAnItemIsReadNamesTheItemsOwnLine)
{
    struct Case {
        const char* What;
        const char* Header;
        // The file's lines after the header (line 1); "*END*" follows.
        std::string Body;
        // Compared as a whole, so a change of wording, punctuation or spacing in the reader fails
        // the case just as a wrong line number does.
        std::string Message;
    };
    const Case cases[] = {
        {"a part that repeats a designator, with its label", kV2005,
         "*PART*\nR1 RES 0 0 0 U N 0 -1 0 -1 0\n"
         "R1 RES 5 5 0 U N 0 -1 0 -1 1\nVALUE 0 0 0 1 10 1 N LEFT UP ORTHO\nRegular <F>\nRef.Des.\n",
         "Part R1 in line: 4 repeats a reference designator; the second part and its connections are dropped."},
        {"a jumper with a bad number", kV95, "*JUMPER*\nJ1 0 0 0 S 1 x 3 0\n",
         "Bad jumper data in line: 3. Jumper not Loaded."},
        {"a signal header without a signal", kV95, kTwoParts + "*ROUTE*\n*SIGNAL*\nU1.1 U2.1\n",
         "Error in line: 6. The signal header names no signal; its connections are left out."},
        {"a connection with one pin", kV95, kTwoParts + "*ROUTE*\n*SIGNAL* A 1 0\nU1.1\n",
         "Error in line: 7. Bad  connection header information for signal: A"},
        {"a route line with a bad width", kV95, kTwoParts + "*ROUTE*\n*SIGNAL* A 1 0\nU1.1 U2.1\n0 0 1 x 0\n",
         "Error in line: 8. Bad connection/track data."},
        {"a decal that repeats a name", kV95,
         kOneDecal + "PAD 0 1\n-2 40 R\n" + "D1 I 0 0 0 1 1 0 0\nT1 2 3 4 1\nPAD 0 1\n-2 40 R\n",
         "Footprint D1 in line: 7 repeats the name of an earlier one; the first is used."},
        {"a pad stack header with a bad number", kV95, kOneDecal + "PAD x 1\n-2 40 R\n",
         "Bad pad stack data in line: 5. Can't load pad stack."},
        {"a pad with a bad drill", kV95, kOneDecal + "PAD 0 1\n-2 40 R x\n", "Bad pad data in line: 6."},
        {"an unknown pad shape last on its line", kV95, kOneDecal + "PAD 0 1\n-2 40 XX\n",
         "Unknown pad shape: XX in line:6. Converting PAD shape to round form."},
        {"a part type that repeats a name", kV95, "*PARTTYPE*\nT1 D1 UND 0 0 0 0 0\nT1 D2 UND 0 0 0 0 0\n",
         "Part type T1 in line: 4 repeats the name of an earlier one; the first is used."},
        {"a free text with a bad layer", kV2005, "*TEXT*\n1 2 0 x 10 1 N LEFT UP 0\nRegular <F>\nT\n",
         "Error in line: 3. Can't load Text Data. Please check data in this and previous line."},
        {"a free text without a string", kV2005, "*TEXT*\n1 2 0 1 10 1 N LEFT UP 0\nRegular <F>\n\n",
         "Error in line: 5. Nothing to load, empty line!"},
        {"a drawing's text with a bad layer", kV2005,
         "*LINES*\nL1 LINES 0 0 0 1\n1 2 0 x 10 1 N LEFT UP 0\nRegular <F>\nT\n",
         "Error in line: 4. Can't load Text Data. Please check data in this and previous line."},
        {"a label without a string", kV2005,
         "*PART*\nU1 T 0 0 0 U N 0 -1 0 -1 1\nVALUE 0 0 0 1 10 1 N LEFT UP ORTHO\nRegular <F>\n\n",
         "Error in line: 6. Nothing to load, empty line!"},
        {"a label line that ends before its mirror", kV2005,
         "*PART*\nU1 T 0 0 0 U N 0 -1 0 -1 1\nVALUE 0 0 0 1 10\nRegular <F>\nT\n",
         "Error loading label mirrored attribute from line: 4"},
        {"a label with an unknown justification last on its line", kV2005,
         "*PART*\nU1 T 0 0 0 U N 0 -1 0 -1 1\nVALUE 0 0 0 1 10 1 N MIDDLE\nRegular <F>\nT\n",
         "Error loading label text justification attributes from line: 4"},
        {"a drawing's corner without its y", kV95, "*LINES*\nL1 LINES 0 0 1 0\nOPEN 2 1 1\n0\n1 1\n",
         "Bad line primitive data in line: 5. Data will be discarded."},
        {"a pour's corner without its y", kV95, "*POUR*\nP1 POUROUT 0 0 1 0\nPOLY 2 0 5 3\n0\n1 1\n",
         "Bad line primitive data from line: 5. Primitive not loaded."},
        {"a cluster with a bad number", kV95, "*CLUSTER*\nC1 1 2 3 4 x\n",
         "Error in line: 3. Can't load data for cluster: C1"},
        {"an empty net class", kV95,
         "*MISC*\nRULES_SECTION MILS\n{\nNET_CLASS DATA\n{\nNET_CLASS EMPTY\nNET_CLASS FULL\n{\nNET N1\n}\n}\n"
         "GROUP DATA\nDESIGN RULES\n{\n}\n}\n",
         "Empty Net class: EMPTY in line: 7"},
        {"a rule set's layer out of range", kV95,
         kRulesHead + "LAYER 999\nCLEARANCE_RULE :\n{\nTRACK_TO_TRACK 20\n}\n}\n}\n}\n",
         "Layer information out of range for ruleset :(1) in line: 19"},
        {"a route rule's valid layer out of range", kV95,
         kRulesHead + "LAYER 0\nROUTE_RULE :\n{\nVALID_LAYER 400\n}\n}\n}\n}\n",
         "Layer information out of range for ruleset :(1) in line: 22"},
    };
    for (const Case& c : cases) {
        const std::string lf = std::string(c.Header) + "\n" + c.Body + "*END*\n";
        for (const std::string& bytes : {lf, WithCrLf(lf)}) {
            // The two texts differ in length because each holds at least one line end, so the size
            // alone tells which one this is.
            const bool crLf = bytes.size() != lf.size();
            // New readers for each text, so no state or message of an earlier load can make a case
            // pass.
            TPADSReader everything;
            ErrorsOnly errorsOnly;
            // The casts give the list one element type, since pointers to two different classes
            // would not let it be deduced. The address later tells which reader failed.
            for (TPADSReader* reader : {static_cast<TPADSReader*>(&everything), static_cast<TPADSReader*>(&errorsOnly)}) {
                const std::vector<std::string> messages = MessagesOf(*reader, bytes);
                bool found = false;
                // Other messages may come before or after the expected one; it only has to be
                // among them.
                for (const std::string& message : messages)
                    found = found || message == c.Message;
                EXPECT_TRUE(found) << c.What << (crLf ? ", CR LF" : ", LF")
                                   << (reader == &errorsOnly ? ", errors only" : ", with events") << ": no \""
                                   << c.Message << "\" in\n"
                                   << ::testing::PrintToString(messages);
            }
        }
    }
}

// A value missing at the end of a line is told by the reader when it reaches the line's
// end, which it counts as the start of the next line: that message names the line after.
TEST(PadsMessageLines, AValueMissingAtALinesEndIsToldWithTheNextLine)
{
    TPADSReader reader;
    const std::vector<std::string> messages =
        MessagesOf(reader, std::string(kV95) + "\n*JUMPER*\nJ1 0 0 0 S 1 2 3\n*END*\n");
    const std::vector<std::string> expected = {"Expected integer in line: 4 at position 16",
                                               "Bad jumper data in line: 3. Jumper not Loaded."};
    // Each text is looked for on its own, so neither their order nor further messages matter.
    for (const std::string& text : expected) {
        bool found = false;
        for (const std::string& message : messages)
            found = found || message == text;
        EXPECT_TRUE(found) << text << " in\n" << ::testing::PrintToString(messages);
    }
}
