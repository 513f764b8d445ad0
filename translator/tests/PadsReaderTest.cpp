// The reader core: header classification, the lexer and the token operations.
#include "translator/PadsReader.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

struct Token {
    std::string Text;
    int Kind;
    bool operator==(const Token&) const = default;
};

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
    TPadsFileStructure design;
    TPADSReader reader;
    reader.BeginInput(design, "mem", bytes);
    std::vector<Token> tokens;
    for (int i = 0; i < 100; ++i) {
        reader.NextToken();
        if (reader.AtEnd()) {
            tokens.push_back({"", kEnd});
            break;
        }
        tokens.push_back({reader.Token(), reader.TokenKind()});
    }
    return tokens;
}

const Token kLineEnd{"**CRLF**", kEol};

}  // namespace

TEST(PadsHeader, FormatIdUnitAndLargeLayers)
{
    struct Case {
        const char* Token;
        int FormatId;
        int Units;
        bool Large;
    };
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
        if (c.FormatId != 0)
            EXPECT_EQ(info.Units, c.Units) << c.Token;
        EXPECT_EQ(info.LargeLayerFile, c.Large) << c.Token;
    }
}

TEST(PadsHeader, LoadSetsTheDesignFromTheFirstToken)
{
    struct Case {
        const char* Bytes;
        bool Recognised;
        int MaxLayer;
        double UnitScale;
    };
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
        EXPECT_DOUBLE_EQ(design.UnitScale, c.UnitScale) << c.Bytes;
    }
}

TEST(PadsLexer, LineEndsOfEveryKind)
{
    struct Case {
        std::string Bytes;
        std::vector<Token> Tokens;
    };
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
    EXPECT_EQ(reader.SectionCode(), PadsSection::Part);
    reader.NextToken();
    EXPECT_EQ(reader.SectionCode(), PadsSection::TestPoint);
}

TEST(PadsLexer, LineAndColumnFollowEveryKindOfLineEnd)
{
    TPadsFileStructure design;
    TPADSReader reader;
    reader.BeginInput(design, "mem", "AB CD\nE\rF\r\n  GH");
    std::vector<std::pair<int, int>> positions;  // line, token column
    for (reader.NextToken(); !reader.AtEnd(); reader.NextToken()) {
        if (reader.TokenKind() != PadsToken::LineEnd)
            positions.emplace_back(reader.Line(), reader.TokenColumn());
    }
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {1, 3}, {2, 0}, {3, 0}, {4, 2}};
    EXPECT_EQ(positions, expected);
}

TEST(PadsLexer, TokenReadsAndLineSkips)
{
    TPadsFileStructure design;
    TPADSReader reader;
    reader.BeginInput(design, "mem", "12 x 1.5\nrest of  line\n  whole line\nPAD\n");
    reader.NextToken();
    int32_t integer = 0;
    double number = 0;
    EXPECT_TRUE(reader.ReadInteger(integer));
    EXPECT_EQ(integer, 12);
    EXPECT_FALSE(reader.ReadNumber(number));  // "x": skips to the line end
    EXPECT_EQ(reader.TokenKind(), PadsToken::LineEnd);
    EXPECT_FALSE(reader.ReadInteger(integer));  // a line end stays where it is
    EXPECT_EQ(reader.TokenKind(), PadsToken::LineEnd);
    std::string text;
    reader.ReadWholeLine(text);
    EXPECT_EQ(text, "rest of  line");
    reader.ReadWholeLine(text);
    EXPECT_EQ(text, "whole line");
    EXPECT_TRUE(reader.NextTokenIs("pad"));
    EXPECT_TRUE(reader.TokenEquals("Pad"));
    EXPECT_FALSE(reader.TokenEquals("Pad "));
}

TEST(PadsLexer, ContainsKeywordIgnoresCase)
{
    EXPECT_TRUE(ContainsKeyword("HATCHGRID", "KPTHATCHGRID"));
    EXPECT_TRUE(ContainsKeyword("units", "UNITS"));
    EXPECT_FALSE(ContainsKeyword("UNITS", "UNIT"));
}
