/*
 * Checks loading, searching and saving of a keyword-per-line list against real files in temporary
 * directories. The first test writes exact bytes, loads them and runs the searches, with a fresh
 * list for each further input. The second saves a list over an existing file and compares the raw
 * bytes, since line ends, numbering and line order are all part of the result.
 */
#include "cmn/core/RuxodCfg.h"
#include "testsupport/TempDir.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The keywords are BOARD (kind A), SCHEMATIC (kind B) and VERSION (the single value).
TEST(RuxodCfg, LoadChecksTheNameAndEveryLine)
{
    testsupport::TempDir temp;
    // CRLF, LF and a lone CR at the end of the file each end a line, and the extension matches in
    // upper case as well.
    testsupport::WriteFileBytes(temp.File("Design.CFG"), "BOARD 1 first\r\nBOARD 2 second\nVERSION 7 x\r");
    RuxodCfg list(1);
    ASSERT_TRUE(list.Load(temp.File("Design.CFG").c_str()));
    EXPECT_EQ(list.GetCount(), 3);
    char value[16];
    EXPECT_TRUE(list.FindFirstA(value, sizeof value));
    EXPECT_STREQ(value, "first");
    EXPECT_TRUE(list.FindNextA(value, sizeof value));
    EXPECT_STREQ(value, "second");
    EXPECT_FALSE(list.FindNextA(value, sizeof value));
    EXPECT_FALSE(list.FindFirstB(value, sizeof value));
    EXPECT_TRUE(list.FindValue(value, sizeof value));
    EXPECT_STREQ(value, "7");
    EXPECT_FALSE(list.FindFirstA(value, 5));  // "first" needs 6 bytes

    testsupport::WriteFileBytes(temp.File("design.txt"), "BOARD 1 first\r\n");
    RuxodCfg other(1);
    EXPECT_FALSE(other.Load(temp.File("design.txt").c_str()));

    testsupport::TempDir bad;
    // The one-word third line fails the whole load, and the two good lines before it are dropped,
    // so no half-read list remains.
    testsupport::WriteFileBytes(bad.File("design.cfg"), "BOARD 1 a\r\nBOARD 2 b\r\nsingle\r\n");
    RuxodCfg broken(1);
    EXPECT_FALSE(broken.Load(bad.File("design.cfg").c_str()));
    EXPECT_EQ(broken.GetCount(), 0);

    // A NUL byte makes no text line: the line would be kept cut, and saved without its blank.
    testsupport::TempDir nul;
    // The explicit length keeps the NUL bytes in the string: 11 bytes of first line, 4 of NULs and
    // blank, 2 of line end.
    testsupport::WriteFileBytes(nul.File("design.cfg"), std::string("BOARD 1 a\r\n\0\0 \0\r\n", 17));
    RuxodCfg withNul(1);
    EXPECT_FALSE(withNul.Load(nul.File("design.cfg").c_str()));
    EXPECT_EQ(withNul.GetCount(), 0);

    testsupport::TempDir empty;
    testsupport::WriteFileBytes(empty.File("design.cfg"), "");
    RuxodCfg none(1);
    EXPECT_TRUE(none.Load(empty.File("design.cfg").c_str()));
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(RuxodCfg, SaveReplacesItsKindAndIsStable)
{
    testsupport::TempDir temp;
    const std::string path = temp.File("design.cfg");
    testsupport::WriteFileBytes(path, "BOARD 1 old\nSCHEMATIC 1 sheet\nVERSION 3 x\n");
    RuxodCfg list(1);
    // Only the base name is saved, numbered from 1 in the order added: the first path becomes
    // "BOARD 1 board".
    ASSERT_TRUE(list.AddEntryA("c:\\dir\\board.pcb"));
    ASSERT_TRUE(list.AddEntryA("c:\\dir\\second.pcb"));
    ASSERT_TRUE(list.Save(path.c_str()));
    const std::string expected = "BOARD 1 board\r\nBOARD 2 second\r\nSCHEMATIC 1 sheet\r\nVERSION 3 x\r\n";
    EXPECT_EQ(testsupport::ReadFileBytes(path), expected);
    ASSERT_TRUE(list.Save(path.c_str()));
    EXPECT_EQ(testsupport::ReadFileBytes(path), expected);
    // The SCHEMATIC and VERSION lines pass from the old file to the new one without entering the
    // list.
    EXPECT_EQ(list.GetCount(), 2);

    // The other kinds' lines are written back whole, a NUL byte among them.
    const std::string other("SCHEMATIC 1 she\0et", 18);
    testsupport::WriteFileBytes(path, "BOARD 1 old\r\n" + other + "\r\n");
    ASSERT_TRUE(list.Save(path.c_str()));
    EXPECT_EQ(testsupport::ReadFileBytes(path), "BOARD 1 board\r\nBOARD 2 second\r\n" + other + "\r\n");
    // The NUL has to go before the next step, because Load refuses a file that holds one.
    testsupport::WriteFileBytes(path, "BOARD 1 old\nSCHEMATIC 1 sheet\nVERSION 3 x\n");
    ASSERT_TRUE(list.Save(path.c_str()));

    RuxodCfg reread(0);
    ASSERT_TRUE(reread.Load(path.c_str()));
    ASSERT_TRUE(reread.Save(path.c_str()));
    ASSERT_TRUE(reread.Save(path.c_str()));
    EXPECT_EQ(testsupport::ReadFileBytes(path), expected);
}

}  // namespace
