#include "translator/PadsFile.h"
#include "translator/PadsReader.h"
#include "translator/tests/ReaderMessages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Sink = padstest::MessageSink;

// A pour outline P1, a hatch P2 on layer 4 with a bad corner line, a void P3 on layer 7,
// a pour outline named like the void (refused as a duplicate), and a thermal on layer 9.
constexpr const char* kPours = "!PADS-POWERPCB-V9.5-MILS!\n*POUR*\n"
                               "P1 POUROUT 0 0 1 0\nPOLY 2 1 5 3\n0 0\n1 1 90 180\n2 2\n"
                               "P2 HATOUT 0 0 1 0 P1 NET\nPOLY 2 0 5 4\n0 0\nx 1\n"
                               "P3 VOIDOUT 0 0 1 0 P1\nPOLY 1 0 5 7\n0 0\n"
                               "p3 POUROUT 0 0 1 0\nPOLY 1 0 5 3\n0 0\n"
                               "P4 PADTHERM 0 0 1 0 P1\nSEG 2 0 5 9\n0 0\n3 3\n"
                               "*END*\n";

struct Read {
    TPadsFileStructure Design;
    Sink Messages;
};

void LoadPours(Read& read, bool fillKept)
{
    TPADSReader reader;
    reader.SetMessageSink(&read.Messages);
    reader.SetFillPiecesKept(fillKept);
    ASSERT_TRUE(reader.LoadFromBytes(read.Design, "mem", kPours));
}

}  // namespace

TEST(PadsFillPours, LeftOutPoursAreCheckedAndNamedAsWhenKept)
{
    Read kept, left;
    LoadPours(kept, true);
    LoadPours(left, false);

    // The same messages either way: the lines of a left-out pour are read and checked.
    EXPECT_EQ(kept.Messages.Messages, left.Messages.Messages);
    EXPECT_FALSE(left.Messages.Messages.empty());

    // Kept: the outline, the void and the thermal (the hatch has a bad line); the second
    // "P3" is refused.
    const auto& keptPours = kept.Design.Board.Pours;
    EXPECT_EQ(keptPours.Count(), 3);
    ASSERT_NE(keptPours.Find("P3"), nullptr);
    EXPECT_EQ(keptPours.Find("P3")->PourType, "VOIDOUT");
    EXPECT_EQ(kept.Design.Board.FillPieceLayer, PadsLayer::None);

    // Left out: only the outline stays, with every corner, and "p3" is still refused
    // because a pour of that name came first.
    const auto& leftPours = left.Design.Board.Pours;
    ASSERT_EQ(leftPours.Count(), 1);
    const TPadsPour* outline = leftPours.Find("P1");
    ASSERT_NE(outline, nullptr);
    ASSERT_EQ(outline->Pieces.Count(), 1);
    EXPECT_EQ(outline->Piece(0)->Primitives.Count(), 3);
    EXPECT_EQ(outline->Piece(0)->Primitive(1)->StartAngle, 90);
    EXPECT_EQ(leftPours.Find("p3"), nullptr);
    // The highest layer of the pieces left out (the hatch's piece was bad and counts not).
    EXPECT_EQ(left.Design.Board.FillPieceLayer, 9);
}

TEST(PadsFillPours, AnOutlineAfterAHatchOfItsNameIsRefusedAsBefore)
{
    Read read;
    TPADSReader reader;
    reader.SetFillPiecesKept(false);
    ASSERT_TRUE(reader.LoadFromBytes(read.Design, "mem",
                                     "!PADS-POWERPCB-V9.5-MILS!\n*POUR*\n"
                                     "A HATOUT 0 0 1 0\nPOLY 1 0 5 2\n0 0\n"
                                     "a POUROUT 0 0 1 0\nPOLY 1 0 5 2\n0 0\n"
                                     "B POUROUT 0 0 1 0\nPOLY 1 0 5 2\n0 0\n"
                                     "C HATOUT 0 0 1 0\nPOLY 1 0 5 300\n0 0\n*END*\n"));
    EXPECT_EQ(read.Design.Board.Pours.Count(), 1);
    EXPECT_NE(read.Design.Board.Pours.Find("B"), nullptr);
    // Layers above 250 are not noted (C's piece).
    EXPECT_EQ(read.Design.Board.FillPieceLayer, 2);
}

namespace {

// A reader that reports errors and warnings but no events, as the program's does: the
// corner lines of a left-out pour are then passed in one scan.
class QuietReader : public TPADSReader {
public:
    bool Logging(int kind, int level) const override
    {
        return kind != PadsLog::Event && TPADSReader::Logging(kind, level);
    }
};

}  // namespace

// The corner lines of a left-out pour are passed in one scan when they are plain numbers;
// every other line is read token by token. Either way the messages, with their line and
// column numbers, are those of a pour that is kept, whether the input is read whole or
// in blocks that cut the lines anywhere.
TEST(PadsFillPours, LeftOutCornerLinesAreCheckedAsKeptOnes)
{
    const std::string kCornerLines[] = {
        "1 2",          "-1.5 2.25 90 -180", "  3\t4  ",    "1 2 3",     "1 2 3 4 5",        "12-5 7 8",
        "1. 2",         ".5 1",              "+1 2",        "1e3 2",     "1 2 x y",          "",
        "1 2\r\r\n3 4", "1 2\r3 4",          "1 2\r\n3 4",  "1 2\r\n\r\n3 4", "99999999999 -0.000001",
        "1 2\x1a 3 4",  "1 2 \x1a",          "1 2\n \x1a",  std::string(400, '9') + " 1"};
    for (const std::string& line : kCornerLines) {
        // A hatch with three corners (the case line, one more and a closing one) and a void
        // whose bad corner names its line and position.
        const std::string bytes = std::string("!PADS-POWERPCB-V9.5-MILS!\n*POUR*\n"
                                              "H HATOUT 0 0 1 0\nPOLY 3 0 5 4\n0 0\n") +
                                  line + "\n7 7\n8 8\nV VOIDOUT 0 0 1 0\nPOLY 2 0 5 4\n 5 6\n  5 bad\n*END*\n";
        Read kept;
        {
            QuietReader reader;
            reader.SetMessageSink(&kept.Messages);
            reader.LoadFromBytes(kept.Design, "mem", bytes);
        }
        ASSERT_FALSE(kept.Messages.Messages.empty()) << line;
        for (std::size_t block : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{16}}) {
            Read left;
            QuietReader reader;
            reader.SetMessageSink(&left.Messages);
            reader.SetFillPiecesKept(false);
            if (block == 0) {
                reader.LoadFromBytes(left.Design, "mem", bytes);
            } else {
                std::string rest = bytes;
                std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fmemopen(rest.data(), rest.size(), "rb"),
                                                                     &std::fclose);
                ASSERT_TRUE(file);
                reader.SetBlockSize(block);
                reader.LoadFromStream(left.Design, "mem", "", file.get());
            }
            EXPECT_EQ(left.Messages.Messages, kept.Messages.Messages) << line << " in blocks of " << block;
        }
    }
}

TEST(PadsArcDirection, KeepsTheSpellingOfADirectionAndNothingElse)
{
    struct Case {
        const char* Text;
        const char* Kept;
    };
    const Case cases[] = {{"CW", "CW"}, {"CCW", "CCW"}, {"cw", "cw"}, {"cCw", "cCw"},
                          {"", ""},     {"C", ""},      {"CWW", ""}, {"THERMAL", ""}};
    for (const Case& c : cases) {
        TPadsArcDirection direction;
        direction = "CCW";
        direction = std::string(c.Text);
        EXPECT_EQ(direction.View(), c.Kept) << c.Text;
        EXPECT_EQ(direction.empty(), std::string(c.Kept).empty()) << c.Text;
    }
    TPadsArcDirection lower;
    lower = "cw";
    EXPECT_FALSE(lower == "CW");  // the writer tells "CW" only as written
}
