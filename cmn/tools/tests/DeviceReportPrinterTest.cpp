/*
 * Tests the report printer against a fake device that logs what it is told, so the page layout can
 * be checked as a list of calls. The printer gets its device from PrinterDevice::maker and holds
 * it itself, so the tests steer the fake through static fields, which SetUp sets anew for each
 * test. A layout test notes the length of the log after opening and compares the entries from
 * there on.
 */
#include "cmn/tools/DeviceReportPrinter.h"

#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tools {
namespace {

// A printer of 10 device units a character and 10 a line (font 8, leading 4), on a page
// of `across` by `down` units; it records what it is told.
class FakeDevice : public PrinterDevice {
public:
    static inline int across = 100;
    static inline int down = 50;
    static inline std::vector<std::string>* log = nullptr;

    bool GetTextMetrics(int* height, int* leading, int* width) override
    {
        *height = 8;
        *leading = 5;  // half, toward zero: 2
        *width = 10;
        return true;
    }
    int HorizontalResolution() override { return across; }
    int VerticalResolution() override { return down; }
    bool StartDocument(const std::string& name) override { return Note("doc " + name); }
    bool StartPage() override { return Note("page"); }
    bool EndPage() override { return Note("end page"); }
    bool EndDocument() override { return Note("end doc"); }
    void MoveTo(int x, int y) override { Note("at " + std::to_string(x) + "," + std::to_string(y)); }
    bool PutText(const std::string& text) override { return Note("'" + text + "'"); }

private:
    bool Note(const std::string& what)
    {
        if (log)
            log->push_back(what);
        return true;
    }
};

class DeviceReportPrinterTest : public testing::Test {
protected:
    void SetUp() override
    {
        FakeDevice::across = 100;
        FakeDevice::down = 50;
        FakeDevice::log = &log;
        PrinterDevice::maker = [] { return std::unique_ptr<PrinterDevice>(new FakeDevice); };
    }
    void TearDown() override
    {
        // Closed while the log is still set, since closing writes its last entries there. The log
        // pointer is cleared afterwards because it points into this fixture, which is about to go.
        printer.CloseDevice();
        PrinterDevice::maker = nullptr;
        FakeDevice::log = nullptr;
    }
    // The log from entry `from` on.
    std::vector<std::string> From(std::size_t from) const
    {
        return std::vector<std::string>(log.begin() + static_cast<long>(from), log.end());
    }

    std::vector<std::string> log;
    DeviceReportPrinter printer;
};

TEST_F(DeviceReportPrinterTest, OpenMeasuresThePageAndStartsTheJob)
{
    ASSERT_TRUE(printer.Open());
    EXPECT_EQ(printer.GetLineHeight(), 10);
    EXPECT_EQ(printer.GetLastColumn(), 9);
    EXPECT_EQ(printer.GetLastLine(), 4);
    EXPECT_EQ(log, (std::vector<std::string>{"doc VaskoFile", "page"}));
    EXPECT_EQ(printer.CloseDevice(), 1);
    EXPECT_EQ(From(2), (std::vector<std::string>{"end page", "end doc"}));
    EXPECT_EQ(printer.CloseDevice(), 0);
}

TEST_F(DeviceReportPrinterTest, NoPrinterOrAPageOfNoSizeFailsToOpen)
{
    PrinterDevice::maker = [] { return std::unique_ptr<PrinterDevice>(); };
    EXPECT_FALSE(printer.Open());
    EXPECT_FALSE(printer.IsOpen());
    PrinterDevice::maker = [] { return std::unique_ptr<PrinterDevice>(new FakeDevice); };
    FakeDevice::down = 0;
    EXPECT_FALSE(printer.Open());
    EXPECT_TRUE(printer.IsOpen()) << "the device of a failed open is held until it is closed";
    EXPECT_EQ(printer.CloseDevice(), 1);
}

TEST_F(DeviceReportPrinterTest, ALongLineWrapsWithAnIndentAndTheLastLineBreaksThePage)
{
    FakeDevice::down = 30;  // lines 0 to 2
    ASSERT_TRUE(printer.Open());
    const std::size_t start = log.size();
    // Columns 1 to 9 take "abcdefghi"; "j" wraps to line 2 after one blank, at column 4.
    ASSERT_TRUE(printer.PrintText("abcdefghij"));
    EXPECT_EQ(printer.GetLine(), 2);
    EXPECT_EQ(printer.GetColumn(), 5);
    const std::vector<std::string> wrap = From(start + 9);
    EXPECT_EQ(wrap, (std::vector<std::string>{"at 0,20", "' '", "'j'"}));

    // The next line is past the last one: a new page, line 0.
    ASSERT_TRUE(printer.PutChar('\n'));
    EXPECT_EQ(From(start + 12), (std::vector<std::string>{"end page", "page", "at 0,0", "' '"}));
    EXPECT_EQ(printer.GetLine(), 0);
    EXPECT_EQ(printer.GetColumn(), 4);
}

TEST_F(DeviceReportPrinterTest, AFormFeedStartsANewPageAndTheNextCharacterFollowsOneBlank)
{
    ASSERT_TRUE(printer.Open());
    const std::size_t start = log.size();
    ASSERT_TRUE(printer.PrintText("\fx"));
    EXPECT_EQ(From(start), (std::vector<std::string>{"end page", "page", "at 0,0", "' '", "'x'"}));
}

// The bytes are UTF-8, two for the first character and three for the second, and each character
// goes to the device whole in one call. The column goes from 1 to 3, and "ab" takes it to 5 before
// the cut character fails.
TEST_F(DeviceReportPrinterTest, ACharacterOfSeveralBytesIsOneColumnAndACutOneFails)
{
    ASSERT_TRUE(printer.Open());
    const std::size_t start = log.size();
    ASSERT_TRUE(printer.PrintText("\xC3\xA9\xE2\x82\xAC"));
    EXPECT_EQ(From(start), (std::vector<std::string>{"'\xC3\xA9'", "'\xE2\x82\xAC'"}));
    EXPECT_EQ(printer.GetColumn(), 3);
    EXPECT_FALSE(printer.PrintText("ab\xE2\x82"));
    EXPECT_EQ(printer.GetColumn(), 5) << "what came before the cut character is printed";
    EXPECT_FALSE(printer.PrintText("\xC3"));
}

// A character of several bytes gets all four blanks of the indent, unlike the single-byte j above,
// which gets one.
TEST_F(DeviceReportPrinterTest, AWideCharacterThatWrapsIsIndentedByFourBlanks)
{
    ASSERT_TRUE(printer.Open());
    ASSERT_TRUE(printer.PrintText("abcdefghi"));
    const std::size_t start = log.size();
    ASSERT_TRUE(printer.PrintText("\xC3\xA9"));
    EXPECT_EQ(From(start), (std::vector<std::string>{"at 0,20", "' '", "' '", "' '", "' '", "'\xC3\xA9'"}));
}

TEST_F(DeviceReportPrinterTest, TheReportWriterMakesThisPrinterOnceInstalled)
{
    InstallReportPrinter();
    std::unique_ptr<ReportPrinter> made = ReportPrinter::Create();
    EXPECT_NE(dynamic_cast<DeviceReportPrinter*>(made.get()), nullptr);
    // The maker is static and outlasts this test, so it is cleared for the tests that follow.
    ReportPrinter::maker = nullptr;
}

}  // namespace
}  // namespace tools
