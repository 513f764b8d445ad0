/*
 * Pins down the exact text and the return value of the translator's report, and how messages are
 * counted by level. Most tests fill a manager, write its log into a temporary folder with a fixed
 * time and compare the file byte for byte, so line ends, blank lines and section order all count.
 * Two tests check only the manager's own state and write nothing.
 */
#include "translator/ZorpReportManager.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::tm Stamp()
{
    // tm counts years from 1900 and months from 0, so 11 is December and the heading must read
    // 2026-12-14. The single-digit hour, minute and second show the zero padding: 09:05:07.
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 14;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    return when;
}

// Ends with a blank line, and each section starts with a line break of its own, so two blank lines
// stand before the first section.
const char kHeading[] =
    "PADS PowerPCB To Zorp 2001 Translator Report\r\n"
    "PCB ASCII File : /boards/cpu.pcb\r\n"
    "Date           : 2026-12-14\r\n"
    "Time           : 09:05:07\r\n"
    "Version        : 16.02.02\r\n"
    "Build Number   : 02\r\n"
    "\r\n";

void SetRunLevels(TReportManager& report)
{
    report.SetLoadErrorLevel(4);
    report.SetLoadWarningLevel(4);
    report.SetLoadEventLevel(2);
    report.SetImportErrorLevel(4);
    report.SetImportWarningLevel(4);
    report.SetImportEventLevel(2);
}

}  // namespace

TEST(ZorpReportManager, RunLevelsWriteAllSixSections)
{
    testsupport::TempDir dir;
    TZorpReportManager report;
    report.SetPcbFileName("/boards/cpu.pcb");
    report.SetLogFile(dir.File("cpu.log"));
    SetRunLevels(report);
    report.AddLoadError("Error opening file: x", 1);
    // A level equal to the limit still passes: 4 against 4 here, and 2 against 2 for the event
    // "kept" below.
    report.AddImportError("bad", 4);
    report.AddLoadWarning("w1", 2);
    report.AddImportWarning("iw", 1);
    report.AddImportWarning("", 1);  // listed, not counted
    report.AddLoadEvent("kept", 2);
    report.AddLoadEvent("too detailed", 3);
    report.AddImportEvent("e", 0);
    ASSERT_TRUE(report.WriteReport(Stamp()));

    // The empty import warning shows as the extra line break after "iw", while the count stays 1.
    // Event headings have no space between the colon and the number.
    const std::string expected = std::string(kHeading) +
                                 "\r\nLoad Errors : 1\r\nError opening file: x\r\n"
                                 "\r\nImport Errors : 1\r\nbad\r\n"
                                 "\r\nLoad Warnings : 1\r\nw1\r\n"
                                 "\r\nImport Warnings : 1\r\niw\r\n\r\n"
                                 "\r\nLoad Event List :1\r\nkept\r\n"
                                 "\r\nImport Event List :1\r\ne\r\n";
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("cpu.log")), expected);
}

TEST(ZorpReportManager, CreationLevelsLeaveTheEventListsOut)
{
    testsupport::TempDir dir;
    TZorpReportManager report;
    report.SetPcbFileName("/boards/cpu.pcb");
    report.SetLogFile(dir.File("cpu.log"));
    // The limit of 2 lets "first" (1) through and drops "second" (3) from both the count and the
    // list.
    report.SetImportWarningLevel(2);
    report.AddImportWarning("first", 1);
    report.AddImportWarning("second", 3);
    // Even level 0 does not bring the event list in while the event levels are as constructed.
    report.AddImportEvent("not written", 0);
    ASSERT_TRUE(report.WriteReport(Stamp()));

    // Sections without messages still get their heading with a zero.
    const std::string expected = std::string(kHeading) +
                                 "\r\nLoad Errors : 0\r\n"
                                 "\r\nImport Errors : 0\r\n"
                                 "\r\nLoad Warnings : 0\r\n"
                                 "\r\nImport Warnings : 1\r\nfirst\r\n";
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("cpu.log")), expected);
}

TEST(ZorpReportManager, AllLevelsZeroWritesNoFile)
{
    testsupport::TempDir dir;
    TZorpReportManager report;
    report.SetLogFile(dir.File("none.log"));
    report.SetLoadErrorLevel(0);
    report.SetLoadWarningLevel(0);
    report.SetImportErrorLevel(0);
    report.SetImportWarningLevel(0);
    // With the limit at 0 even a level 0 error causes no file, and the call still succeeds.
    report.AddLoadError("x", 0);
    EXPECT_TRUE(report.WriteReport(Stamp()));
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.log")));
}

TEST(ZorpReportManager, UnwritableFileIsReported)
{
    testsupport::TempDir dir;
    TZorpReportManager report;
    // The parent folders do not exist, so the file cannot be opened.
    report.SetLogFile(dir.File("missing/folder/cpu.log"));
    EXPECT_FALSE(report.WriteReport(Stamp()));
}

TEST(ReportManager, CountsByLevelUpToTheDetailLevel)
{
    TReportManager report;
    report.AddImportWarning("a", 0);
    report.AddImportWarning("b", 2);
    report.AddImportWarning("c", 3);
    report.AddImportWarning("", 1);
    report.AddImportWarning("too high", 7);
    // Counts "a" (0) and "b" (2); "c" (3) is above the initial limit.
    EXPECT_EQ(report.CountMessages(TReportManager::ImportWarningKind), 2);
    report.SetImportWarningLevel(4);
    // Raising the limit afterwards brings in "c", as messages are stored whatever their level; the
    // empty text and level 7 stay uncounted.
    EXPECT_EQ(report.CountMessages(TReportManager::ImportWarningKind), 3);
    EXPECT_EQ(report.ImportWarnings.size(), 5u);
    EXPECT_EQ(report.CountMessages(TReportManager::LoadEventKind), 0);
    // Kinds outside the range on either side answer 0.
    EXPECT_EQ(report.CountMessages(6), 0);
    EXPECT_EQ(report.CountMessages(-1), 0);
    report.ResetCounters();
    EXPECT_EQ(report.CountMessages(TReportManager::ImportWarningKind), 0);
}

TEST(ZorpReportManager, LogFileNameIsKeptWhole)
{
    TZorpReportManager report;
    report.SetLogFile(std::string(300, 'a'));
    EXPECT_EQ(report.LogFileName.size(), 300u);
}
