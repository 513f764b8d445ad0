// The reader core: header classification, the lexer and the token operations.
#include "translator/PadsReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// The defaulted comparison lets a whole token list be checked against a table row in one
// expectation.
struct Token {
    std::string Text;
    int Kind;
    bool operator==(const Token&) const = default;
};

// Lets the test library print a token readably when lists differ. It has to stay in the namespace
// of Token to be found there.
std::ostream& operator<<(std::ostream& out, const Token& t)
{
    return out << "{" << t.Text << "," << t.Kind << "}";
}

constexpr int kString = PadsToken::String;
constexpr int kEol = PadsToken::LineEnd;
constexpr int kInt = PadsToken::Integer;
constexpr int kNum = PadsToken::Number;
constexpr int kEnd = PadsToken::EndOfInput;

// Every token of `bytes` up to the end of the input (at most 100, so a reader that
// stops advancing fails instead of hanging).
std::vector<Token> Lex(const std::string& bytes)
{
    // The input is begun but not loaded, so the tokens come straight from the lexer and no section
    // parser consumes them in between.
    TPadsFileStructure design;
    TPADSReader reader;
    reader.BeginInput(design, "mem", bytes);
    std::vector<Token> tokens;
    for (int i = 0; i < 100; ++i) {
        reader.NextToken();
        // The end shows only after a further read. Its entry is written by hand, so the tests
        // check that the end came, not what text the reader holds then. A reader that never ends
        // yields 100 tokens without this entry, and the comparison fails.
        if (reader.AtEnd()) {
            tokens.push_back({"", kEnd});
            break;
        }
        tokens.push_back({reader.Token(), reader.TokenKind()});
    }
    return tokens;
}

// LF, CR and CR LF all give this same text, so a caller can't tell from the token which one the
// file used.
const Token kLineEnd{"**CRLF**", kEol};

}  // namespace

TEST(PadsHeader, FormatIdUnitAndLargeLayers)
{
    struct Case {
        const char* Token;
        int FormatId;
        // Compared only for a recognised format; in rows with FormatId 0 this value has no effect.
        int Units;
        bool Large;
    };
    // Versions are told apart by the whole number: V3.0 gives 14 and V3.5 gives 15, while V1.0 and
    // V1.5 share 12. A POWERPCB header with no version or with one not listed gets 19, the same as
    // V9.5. The "-250L" suffix sets the large flag independently of the units.
    const Case cases[] = {
        {"!PADS-POWERPCB-V5.0-MILS!", 17, PadsUnits::Mils, false},
        {"!PADS-POWERPCB-V2005.0-METRIC!", 18, PadsUnits::Metric, false},
        {"!PADS-POWERPCB!", 19, PadsUnits::Unknown, false},
        {"!PADS-POWERPCB-V1.5-MILS!", 12, PadsUnits::Mils, false},
        {"!PADS-POWERPCB-V1.0-INCHES!", 12, PadsUnits::Inches, false},
        {"!PADS-POWERPCB-V2.0-MILS!", 13, PadsUnits::Mils, false},
        {"!PADS-POWERPCB-V3.0-MILS!", 14, PadsUnits::Mils, false},
        {"!PADS-POWERPCB-V3.5-MILS!", 15, PadsUnits::Mils, false},
        {"!PADS-POWERPCB-V4.0-MILS-250L!", 16, PadsUnits::Mils, true},
        {"!PADS-POWERPCB-V9.5-MILS!", 19, PadsUnits::Mils, false},
        {"!PADS-POWERPCB-V9.4-MILS!", 19, PadsUnits::Mils, false},
        // Newer than the known layouts: V10 is not V1, V2007 is not V2.
        {"!PADS-POWERPCB-V10.0-BASIC!", 19, PadsUnits::Basic, false},
        {"!PADS-POWERPCB-V10.0-BASIC-250L!", 19, PadsUnits::Basic, true},
        {"!PADS-POWERPCB-V2007.0-METRIC!", 19, PadsUnits::Metric, false},
        {"*PADS-LIBRARY-PCB-DECALS-V4*", 6, PadsUnits::Mils, false},
        {"*PADS-LIBRARY-PCB-DECALS-V9*", 6, PadsUnits::Mils, false},
        {"*PADS-LIBRARY-PCB-DECALS*", 0, PadsUnits::Mils, false},
        {"*PADS-PCB*", 4, PadsUnits::Unknown, false},
        {"*PADS-PCB-V5*", 5, PadsUnits::Unknown, false},
        {"*PADS2000-V3.0*", 2, PadsUnits::Unknown, false},
        {"*PADS2000-V4.0*", 3, PadsUnits::Unknown, false},
        {"*PADS2000*", 1, PadsUnits::Unknown, false},
        {"*PERFORM-V6*", 8, PadsUnits::Unknown, false},
        {"*PERFORM*", 7, PadsUnits::Unknown, false},
        {"!pads-powerpcb-v5.0-mils!", 17, PadsUnits::Mils, false},
        {"hello", 0, PadsUnits::Unknown, false},
        {"", 0, PadsUnits::Unknown, false},
    };
    for (const Case& c : cases) {
        const PadsHeaderInfo info = ClassifyPadsHeader(c.Token);
        EXPECT_EQ(info.FormatId, c.FormatId) << c.Token;
        if (c.FormatId != 0) {
            EXPECT_EQ(info.Units, c.Units) << c.Token;
        }
        EXPECT_EQ(info.LargeLayerFile, c.Large) << c.Token;
    }
}

TEST(PadsHeader, LoadSetsTheDesignFromTheFirstToken)
{
    struct Case {
        const char* Bytes;
        bool Recognised;
        // The "-250L" suffix alone does not raise the limit: with V10.0 it gives 250, with V3.5
        // the design stays at 30.
        int MaxLayer;
        // Mils give 10000. Metric is that times 39.3700787, the mils in a millimetre, which makes
        // 393700.787.
        double UnitScale;
    };
    // The last two rows have no known header: the load returns false but still leaves the design
    // with usable values, 30 layers and the scale for mils. The "UNITS 1" line in the rejected
    // file does not change that scale.
    const Case cases[] = {
        {"!PADS-POWERPCB-V10.0-BASIC-250L! DESIGN\n*END*\n", true, 250, 0.26246719160104987},
        {"!PADS-POWERPCB-V3.5-MILS-250L!\n*END*\n", true, 30, 10000.0},
        {"!PADS-POWERPCB-V2005.0-METRIC!\r\n*END*\r\n", true, 30, 393700.7874015748},
        {"Hello world\n*PCB*\nUNITS 1\n*END*\n", false, 30, 10000.0},
        {"", false, 30, 10000.0},
    };
    for (const Case& c : cases) {
        TPadsFileStructure design;
        TPADSReader reader;
        EXPECT_EQ(reader.LoadFromBytes(design, "mem", c.Bytes), c.Recognised) << c.Bytes;
        EXPECT_EQ(design.MaxLayer, c.MaxLayer) << c.Bytes;
        // Allows for the last bits of rounding, as the expected scales are not all exact in
        // binary.
        EXPECT_DOUBLE_EQ(design.UnitScale, c.UnitScale) << c.Bytes;
    }
}

TEST(PadsLexer, LineEndsOfEveryKind)
{
    struct Case {
        // A string with a length, not a C string, because one row holds a zero byte that would
        // otherwise cut it short.
        std::string Bytes;
        std::vector<Token> Tokens;
    };
    // CR LF counts as one line end, so "\r\n\r\n\n" gives three. Byte 0x1A ends the input, so the
    // B after it is never seen; its literal is split because B would be read as another hex digit.
    // Tabs and zero bytes separate tokens like blanks. A remark, in either case, swallows the rest
    // of its line but still yields the line end, if there is one.
    const Case cases[] = {
        {"A B\r\nC", {{"A", kString}, {"B", kString}, kLineEnd, {"C", kString}, {"", kEnd}}},
        {"A\nB\n", {{"A", kString}, kLineEnd, {"B", kString}, kLineEnd, {"", kEnd}}},
        {"A\rB\r", {{"A", kString}, kLineEnd, {"B", kString}, kLineEnd, {"", kEnd}}},
        {"A\r\n\r\n\nB", {{"A", kString}, kLineEnd, kLineEnd, kLineEnd, {"B", kString}, {"", kEnd}}},
        {"A\x1a" "B\n", {{"A", kString}, {"", kEnd}}},
        {std::string("\t A\0B \n", 7), {{"A", kString}, {"B", kString}, kLineEnd, {"", kEnd}}},
        {"A *remark* B C\nD", {{"A", kString}, kLineEnd, {"D", kString}, {"", kEnd}}},
        {"*REMARK* x\n*REMARK*", {kLineEnd, {"", kEnd}}},
        {"", {{"", kEnd}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lex(c.Bytes), c.Tokens) << c.Bytes;
}

TEST(PadsLexer, Classification)
{
    struct Case {
        const char* Text;
        int Kind;
    };
    // The number syntax is narrower than that of strtod, which would take "0x10", "inf" and "nan";
    // here they are strings. 99999999999 is too large for 32 bits and so becomes a Number. Section
    // headers need exact upper case ("*part*" is a string), while block keywords such as "pad"
    // match in any case.
    const Case cases[] = {
        {"12", kInt},      {"-3", kInt},          {"+7", kInt},       {"1.5", kNum},     {"1e3", kNum},
        {"-0.25", kNum},   {"99999999999", kNum}, {"$1F", kString},   {"0x10", kString}, {"1,5", kString},
        {"inf", kString},  {"nan", kString},      {"12a", kString},   {"*part*", kString},
        {"*PART*", PadsToken::SectionHeader},     {"*END*", PadsToken::SectionHeader},
        {"*NET*", kString}, {"*REUSE*", kString}, {"pad", PadsToken::BlockKeyword},
        {"*signal*", PadsToken::BlockKeyword},    {"SigPin", PadsToken::BlockKeyword},
    };
    for (const Case& c : cases) {
        const std::vector<Token> tokens = Lex(c.Text);
        // Stops here on an empty list, since front() below needs an element.
        ASSERT_FALSE(tokens.empty());
        EXPECT_EQ(tokens.front().Kind, c.Kind) << c.Text;
    }
}

TEST(PadsLexer, SectionKeywordsSetTheSectionCodeInExactCase)
{
    TPadsFileStructure design;
    TPADSReader reader;
    reader.BeginInput(design, "mem", "*part* *PART* *pcb* *TESTPOINT*");
    reader.NextToken();
    EXPECT_EQ(reader.SectionCode(), PadsSection::None);
    reader.NextToken();
    EXPECT_EQ(reader.SectionCode(), PadsSection::Part);
    reader.NextToken();
    // A token that is no section header leaves the code as it was, so "*pcb*" neither selects a
    // section nor clears Part.
    EXPECT_EQ(reader.SectionCode(), PadsSection::Part);
    reader.NextToken();
    EXPECT_EQ(reader.SectionCode(), PadsSection::TestPoint);
}

TEST(PadsLexer, LineAndColumnFollowEveryKindOfLineEnd)
{
    TPadsFileStructure design;
    TPADSReader reader;
    reader.BeginInput(design, "mem", "AB CD\nE\rF\r\n  GH");
    // Lines count from 1 and columns from 0.
    std::vector<std::pair<int, int>> positions;  // line, token column
    for (reader.NextToken(); !reader.AtEnd(); reader.NextToken()) {
        // Line ends are left out because the reader already counts them as part of the next line.
        if (reader.TokenKind() != PadsToken::LineEnd)
            positions.emplace_back(reader.Line(), reader.TokenColumn());
    }
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {1, 3}, {2, 0}, {3, 0}, {4, 2}};
    EXPECT_EQ(positions, expected);
}

TEST(PadsLexer, IntegersAreWholeNumbersThatFit32Bits)
{
    struct Case {
        const char* Text;
        int Kind;
        int32_t Value;
    };
    // Both ends of the 32-bit range are still integers; one step beyond either end turns the token
    // into a Number. Leading zeros do not make it octal: "007" is 7.
    const Case cases[] = {
        {"0", kInt, 0},
        {"007", kInt, 7},
        {"2147483647", kInt, 2147483647},
        {"-2147483648", kInt, INT32_MIN},
        {"2147483648", kNum, 0},
        {"-2147483649", kNum, 0},
        {"+-5", kInt, -5},  // one "+" is dropped, then the number is read as it stands
        {"++5", kString, 0},
        {"-", kString, 0},
        {"+", kString, 0},
        {"5-", kString, 0},
    };
    for (const Case& c : cases) {
        TPadsFileStructure design;
        TPADSReader reader;
        reader.BeginInput(design, "mem", c.Text);
        reader.NextToken();
        EXPECT_EQ(reader.TokenKind(), c.Kind) << c.Text;
        int32_t value = 0;
        // Value is meaningful only for integer rows. ReadInteger takes the token that NextToken
        // has just made current.
        if (c.Kind == kInt) {
            EXPECT_TRUE(reader.ReadInteger(value));
            EXPECT_EQ(value, c.Value) << c.Text;
        }
    }
}

// The input read from a stream in blocks of every small size gives the same tokens, lines
// and columns as the whole input at once: tokens, blanks and line ends that cross a block
// boundary are read whole.
TEST(PadsLexer, AStreamReadInBlocksReadsAsTheWholeInput)
{
    // Mixes what a block boundary can split: a long token, runs of blanks, CR LF pairs, a remark
    // and the end byte 0x1A. At 113 bytes it is longer than the largest block tried, so each size
    // needs several reads.
    const std::string bytes = "*PCB* x\r\nLONGTOKEN_1234567890   12 -3.5\r\r\nA\rB\n*REMARK* skip me\n"
                              "  C\tD\r\n" +
                              std::string(40, ' ') + "E\x1a" "F";
    struct Seen {
        std::string Text;
        int Kind;
        int Line;
        int Column;
        bool operator==(const Seen&) const = default;
    };
    // The end itself is not recorded, so a list that stops early shows only by its length.
    auto lex = [](TPADSReader& reader) {
        std::vector<Seen> seen;
        for (int i = 0; i < 100; ++i) {
            reader.NextToken();
            if (reader.AtEnd())
                break;
            seen.push_back({reader.Token(), reader.TokenKind(), reader.Line(), reader.TokenColumn()});
        }
        return seen;
    };
    TPadsFileStructure whole;
    TPADSReader reference;
    reference.BeginInput(whole, "mem", bytes);
    const std::vector<Seen> expected = lex(reference);
    // Pins the reference itself, as two lists that both stopped early would agree. The last token
    // is E because the end byte hides the F.
    ASSERT_EQ(expected.size(), 16u);
    EXPECT_EQ(expected.back().Text, "E");
    // With blocks of one byte, the two bytes of each CR LF arrive in separate reads.
    for (std::size_t block : {1, 2, 3, 5, 8, 64}) {
        // With a head of 4 the string holds "*PCB" and the file starts with "* x", so the first
        // token has to be joined across the two sources.
        for (std::size_t head : {std::size_t{0}, std::size_t{4}}) {
            // Declared before the file, so this buffer is destroyed after the stream that reads
            // from it is closed.
            std::string rest = bytes.substr(head);
            std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fmemopen(rest.data(), rest.size(), "rb"), &std::fclose);
            ASSERT_TRUE(file);
            TPadsFileStructure design;
            TPADSReader reader;
            reader.SetBlockSize(block);
            reader.BeginInput(design, "mem", bytes.substr(0, head), file.get());
            const std::vector<Seen> tokens = lex(reader);
            // The loop below indexes both lists by the same position, so unequal lengths have to
            // stop the test here.
            ASSERT_EQ(tokens.size(), expected.size()) << block << " " << head;
            for (std::size_t i = 0; i < tokens.size(); ++i) {
                EXPECT_EQ(tokens[i].Text, expected[i].Text) << block << " " << head << " " << i;
                EXPECT_EQ(tokens[i].Kind, expected[i].Kind) << i;
                EXPECT_EQ(tokens[i].Line, expected[i].Line) << i;
                EXPECT_EQ(tokens[i].Column, expected[i].Column) << i;
            }
            // Tells a true end of the input from a read error, which would also end the tokens.
            EXPECT_FALSE(reader.SourceFailed());
        }
    }

    // The rest of a line, read whole across block boundaries.
    std::string text = "12 x\nrest of  the line, read in blocks\nZ";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fmemopen(text.data(), text.size(), "rb"), &std::fclose);
    ASSERT_TRUE(file);
    TPadsFileStructure design;
    TPADSReader reader;
    reader.SetBlockSize(3);
    reader.BeginInput(design, "mem", "", file.get());
    // Makes "12" the current token and leaves "x" unread. ReadWholeLine then drops the rest of
    // this line and returns the next one, with its inner double blank kept.
    reader.NextToken();
    std::string line;
    reader.ReadWholeLine(line);
    EXPECT_EQ(line, "rest of  the line, read in blocks");
    // No line end token comes between a line read whole and the first token of the line after it.
    EXPECT_TRUE(reader.NextTokenIs("Z"));
}

TEST(PadsLexer, TokenReadsAndLineSkips)
{
    TPadsFileStructure design;
    TPADSReader reader;
    reader.BeginInput(design, "mem", "12 x 1.5\nrest of  line\n  whole line\nPAD\n");
    reader.NextToken();
    int32_t integer = 0;
    double number = 0;
    // A successful read also moves on, so the next call finds "x" as its token.
    EXPECT_TRUE(reader.ReadInteger(integer));
    EXPECT_EQ(integer, 12);
    EXPECT_FALSE(reader.ReadNumber(number));  // "x": skips to the line end
    EXPECT_EQ(reader.TokenKind(), PadsToken::LineEnd);
    // Failing without moving keeps a parser that asks for more values than the line has from
    // taking them out of the next item.
    EXPECT_FALSE(reader.ReadInteger(integer));  // a line end stays where it is
    EXPECT_EQ(reader.TokenKind(), PadsToken::LineEnd);
    std::string text;
    // From a line end, the line that follows is returned. The second call shows that leading
    // blanks are dropped.
    reader.ReadWholeLine(text);
    EXPECT_EQ(text, "rest of  line");
    reader.ReadWholeLine(text);
    EXPECT_EQ(text, "whole line");
    // Moves to the next token and compares it; TokenEquals below compares that same token again
    // without moving. Both ignore case but not length, so "Pad " with its blank does not match.
    EXPECT_TRUE(reader.NextTokenIs("pad"));
    EXPECT_TRUE(reader.TokenEquals("Pad"));
    EXPECT_FALSE(reader.TokenEquals("Pad "));
}

TEST(PadsLexer, ContainsKeywordIgnoresCase)
{
    // The first argument is looked for inside the second. The order matters: "UNITS" is not found
    // in "UNIT", though the reverse would hold.
    EXPECT_TRUE(ContainsKeyword("HATCHGRID", "KPTHATCHGRID"));
    EXPECT_TRUE(ContainsKeyword("units", "UNITS"));
    EXPECT_FALSE(ContainsKeyword("UNITS", "UNIT"));
}
