#include "translator/PadsFile.h"
#include "translator/PadsReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Sink : IPadsMessageSink {
    std::vector<std::string> Messages;
    bool AddMessage(int, const std::string& text) override
    {
        Messages.push_back(text);
        return true;
    }
};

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
