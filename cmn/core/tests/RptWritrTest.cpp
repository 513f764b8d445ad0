/*
 * Checks the report writer by comparing whole output files byte for byte, and for a printer the
 * calls it receives. A typical test adjusts the static settings, builds a RptWritr, opens it on a
 * file or printer, writes and closes. The settings come first because the page size is already
 * worked out when the constructor returns. PageHeader, PageFooter and Lines build the expected
 * pages from the same parts the writer puts out, with every line ended by a carriage return and
 * line feed.
 */
#include "cmn/core/Files.h"
#include "cmn/core/IniFile.h"
#include "cmn/core/RptWritr.h"
#include "platform/ReplacementFile.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;

const std::string kBreak = "\r\n";

std::time_t FixedClock()
{
    // Years count from 1900 and months from 0, so 11 is December. The remaining fields start at
    // zero, and timegm reads the result as UTC: 4 December 2026, 09:05:00.
    std::tm when {};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 4;
    when.tm_hour = 9;
    when.tm_min = 5;
    return timegm(&when);
}

// The shared settings are process-wide: every test starts from the initial ones.
class RptWritrTest : public testing::Test {
protected:
    RptWritrTest() : m_tz("TZ", "UTC")
    {
        tzset();
        RptWritr::headerText.reset();
        RptWritr::footerText.reset();
        RptWritr::printHeaderText = true;
        RptWritr::printFooterText = true;
        RptWritr::printTitle = true;
        RptWritr::printDatePage = true;
        RptWritr::pageLength = RptWritr::kDefaultPageLength;
        RptWritr::clock = FixedClock;
    }
    ~RptWritrTest() override
    {
        // Both hooks are static and would otherwise stay in place for whatever runs next in the
        // process.
        RptWritr::clock = nullptr;
        ReportPrinter::maker = nullptr;
    }

    // Leaves only the body text in the output. Call it before building the report, because
    // linesPerPage is set during construction.
    static void PlainOutput()
    {
        RptWritr::printHeaderText = false;
        RptWritr::printFooterText = false;
        RptWritr::printTitle = false;
        RptWritr::printDatePage = false;
        RptWritr::pageLength = 0;
    }

    TempDir m_dir;
    testsupport::EnvOverride m_tz;
};

// Centres in a line of 70 columns, rounding down: Header has 6 characters and gets 32 blanks. The
// text must not exceed 70 characters, because the subtraction is unsigned.
std::string Centred(const std::string& text)
{
    return std::string((70 - text.size()) / 2, ' ') + text;
}

std::string PageHeader()
{
    return "Net report" + kBreak + kBreak + Centred("Header") + kBreak + kBreak + std::string(70, '=') + kBreak + kBreak;
}

std::string PageFooter(int page)
{
    const std::string pagePart = "Page    " + std::to_string(page);
    // The day comes from the C library's time text, where it is padded with a blank.
    const std::string date = " 4-Dec-26  09:05";
    // Seven line breaks in all. With 6 for the header and 53 body lines they make up the page of
    // 66.
    return kBreak + std::string(70, '-') + kBreak + kBreak + Centred("Footer") + kBreak + kBreak + date +
           std::string(69 - date.size() - pagePart.size(), ' ') + pagePart + kBreak + kBreak;
}

std::string Lines(int first, int last)
{
    std::string text;
    for (int n = first; n <= last; ++n)
        text += "line " + std::to_string(n) + kBreak;
    return text;
}

TEST_F(RptWritrTest, PagesOfSixtySixLinesWithHeaderAndFooter)
{
    RptWritr::headerText = CString("Header");
    RptWritr::footerText = CString("Footer");
    RptWritr report;
    // The 66 lines of a page less the 7 of the footer give the last line the body may use.
    EXPECT_EQ(report.linesPerPage, 59);
    const std::string path = m_dir.File("report.txt");
    ASSERT_TRUE(report.Open(path.c_str(), 0, "Net report", true, false, nullptr));
    EXPECT_EQ(report.line, 7);
    for (int n = 1; n <= 60; ++n)
        ASSERT_TRUE(report.Printf("line %d\n", n));
    ASSERT_TRUE(report.Close(true));

    // 53 body lines fill page 1 (lines 7-59); page 2 is filled with empty lines.
    std::string fill;
    for (int n = 14; n <= 59; ++n)
        fill += kBreak;
    // The form feed stands between pages only; none follows the last footer.
    const std::string expected =
        PageHeader() + Lines(1, 53) + PageFooter(1) + "\f" + PageHeader() + Lines(54, 60) + fill + PageFooter(2);
    const std::string actual = ReadFileBytes(path);
    EXPECT_EQ(actual, expected);
    const std::string firstPage = actual.substr(0, actual.find('\f'));
    std::size_t breaks = 0;
    // Each search resumes two characters further on, past the whole break, so that no break is
    // counted twice.
    for (std::size_t at = firstPage.find(kBreak); at != std::string::npos; at = firstPage.find(kBreak, at + 2))
        ++breaks;
    EXPECT_EQ(breaks, 66u);
}

TEST_F(RptWritrTest, WrapIndentAndDoubleByteCharacters)
{
    PlainOutput();
    RptWritr report;
    const std::string path = m_dir.File("wrap.txt");
    ASSERT_TRUE(report.Open(path.c_str(), 0, nullptr, true, false, nullptr));
    ASSERT_TRUE(report.Write((std::string(75, 'a') + "\n").c_str()));
    // One character of two bytes, which wrapping must not split.
    const std::string kana = "\x82\xA0";
    // 68 single bytes and the two of the character fill the 70 columns exactly, so no extra break
    // appears.
    ASSERT_TRUE(report.Write((std::string(68, 'b') + kana + "\n").c_str()));
    ASSERT_TRUE(report.Write((std::string(69, 'c') + kana + "d\n").c_str()));
    // The indent is the column where text starts, so 3 puts two blanks before it. That leaves 68
    // columns, and 75 characters split into 68 and 7, with the blanks repeated on the wrapped
    // line.
    report.indent = 3;
    ASSERT_TRUE(report.Write((std::string(75, 'e') + "\n").c_str()));
    ASSERT_TRUE(report.Close(false));
    const std::string expected = std::string(70, 'a') + kBreak + std::string(5, 'a') + kBreak +
                                 std::string(68, 'b') + kana + kBreak +
                                 std::string(69, 'c') + kana + kBreak + "d" + kBreak +
                                 "  " + std::string(68, 'e') + kBreak + "  " + std::string(7, 'e') + kBreak;
    EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST_F(RptWritrTest, AppendingWritesAFormFeedOnlyToAnExistingFile)
{
    PlainOutput();
    RptWritr::printTitle = true;
    const std::string path = m_dir.File("append.txt");
    // Mode 1 appends. The first round finds no file and writes the page alone; the second finds
    // that page and puts a form feed before its own.
    for (int round = 0; round < 2; ++round) {
        RptWritr report;
        ASSERT_TRUE(report.Open(path.c_str(), 1, "T", true, false, nullptr));
        ASSERT_TRUE(report.Write("x\n"));
        ASSERT_TRUE(report.Close(false));
    }
    const std::string page = "T" + kBreak + kBreak + std::string(70, '=') + kBreak + kBreak + "x" + kBreak;
    EXPECT_EQ(ReadFileBytes(path), page + "\f" + page);
}

TEST_F(RptWritrTest, ADestroyedReportClearsTheSharedTexts)
{
    {
        // The inner scope ends this report's life before the next one is built. The texts are
        // static, so without the clearing the second report would still see H and F.
        RptWritr report;
        report.SetHeader("H");
        report.SetFooter("F");
        char text[8];
        EXPECT_EQ(report.GetHeader(text, sizeof text), 1);
    }
    RptWritr report;
    char text[8];
    EXPECT_EQ(report.GetHeader(text, sizeof text), 0);
    EXPECT_EQ(report.GetFooter(text, sizeof text), 0);
    // Without a footer text no lines are kept for one, which gives 61. SetPrintFooter(true) works
    // the size out again and takes off two more, although the text is still unset.
    EXPECT_EQ(report.linesPerPage, 66 - 3 - 2);
    report.SetPrintFooter(true);
    EXPECT_EQ(report.linesPerPage, 66 - 3 - 2 - 2);
    EXPECT_ASSERTS(1, EXPECT_EQ(report.GetTitle(text, 0), 0));
}

TEST_F(RptWritrTest, PrintfIsBoundedByItsBuffer)
{
    PlainOutput();
    RptWritr report;
    // Without this the long text would be broken every 70 columns and could not be compared as one
    // run.
    report.wrap = false;
    const std::string path = m_dir.File("long.txt");
    ASSERT_TRUE(report.Open(path.c_str(), 0, nullptr, true, false, nullptr));
    const std::string huge(30000, 'z');
    ASSERT_TRUE(report.Printf("%s", huge.c_str()));
    ASSERT_TRUE(report.Close(false));
    // One byte of the buffer goes to the terminator. The rest of the 30000 characters is dropped,
    // and Printf still returns true.
    EXPECT_EQ(ReadFileBytes(path), std::string(RptWritr::kPrintfSize - 1, 'z'));
}

TEST_F(RptWritrTest, AFailedWriteAbortsTheReportAndKeepsTheEarlierFile)
{
    PlainOutput();
    const std::string path = m_dir.File("full.txt");
    for (const int mode : {0, 1}) {
        // Written anew in each round, so that replacing and appending both start from the same
        // earlier content.
        ASSERT_TRUE(testsupport::WriteFileBytes(path, "earlier report"));
        // Declared before the report and so destroyed after it, which keeps the fault active for
        // everything the report does, its destructor included.
        const platform::ScopedWriteFault full({"full.txt", 0, 4096});
        RptWritr report;
        report.wrap = false;
        ASSERT_TRUE(report.Open(path.c_str(), mode, nullptr, true, false, nullptr));
        EXPECT_FALSE(report.Write(std::string(100000, 'x').c_str()));
        // After one failed write the report stays aborted, and even a short text is refused.
        EXPECT_FALSE(report.Write("more"));
        // Close returns true even though the report was aborted, so a caller learns of the failure
        // from Write or GetLastFileError.
        EXPECT_TRUE(report.Close(true));
        EXPECT_EQ(GetLastFileError(), kFileErrorWrite);
        EXPECT_EQ(ReadFileBytes(path), "earlier report") << mode;
    }
    // The folder refuses the file: the open fails and the earlier file stays.
    const platform::ScopedWriteFault readOnly({"full.txt", EACCES, -1});
    RptWritr report;
    EXPECT_FALSE(report.Open(path.c_str(), 0, nullptr, true, false, nullptr));
    EXPECT_EQ(GetLastFileError(), kFileErrorAccessWritable);
    EXPECT_EQ(ReadFileBytes(path), "earlier report");
}

TEST_F(RptWritrTest, ALinkPlantedAtTheReportIsReplacedNotFollowed)
{
    PlainOutput();
    const std::string other = m_dir.File("theirs.txt");
    ASSERT_TRUE(testsupport::WriteFileBytes(other, "theirs"));
    const std::string path = m_dir.File("report.txt");
    ASSERT_EQ(::symlink(other.c_str(), path.c_str()), 0);
    RptWritr report;
    ASSERT_TRUE(report.Open(path.c_str(), 0, nullptr, true, false, nullptr));
    ASSERT_TRUE(report.Write("x\n"));
    ASSERT_TRUE(report.Close(false));
    // The report replaces the link itself: the file it pointed to keeps its content, and the path
    // now leads to the new report.
    EXPECT_EQ(ReadFileBytes(other), "theirs");
    EXPECT_EQ(ReadFileBytes(path), "x" + kBreak);
}

// Notes each call as a short word or text. The list is static because the report creates the
// printer through the maker and the test never holds it. It must be set before anything is printed
// or closed, as the methods use it without a null check.
class RecordingPrinter : public ReportPrinter {
public:
    static inline std::vector<std::string>* calls = nullptr;
    bool Open() override { m_open = true; return true; }
    bool PrintText(const char* text) override { calls->push_back(std::string("text:") + text); return true; }
    bool PutChar(char c) override { calls->push_back(c == '\n' ? "break" : c == '\f' ? "feed" : std::string(1, c)); return true; }
    void Close() override { m_open = false; calls->push_back("close"); }
    bool IsOpen() const override { return m_open; }

private:
    bool m_open = false;
};

TEST_F(RptWritrTest, PrinterOutputGoesInRunsAndLineBreaks)
{
    PlainOutput();
    RptWritr report;
    // The fourth argument is false for a printer and true for a file. With no maker set there is
    // no printer to open, so the call fails.
    EXPECT_FALSE(report.Open("printer", 0, nullptr, false, false, nullptr));

    std::vector<std::string> calls;
    RecordingPrinter::calls = &calls;
    ReportPrinter::maker = [] { return std::unique_ptr<ReportPrinter>(new RecordingPrinter); };
    ASSERT_TRUE(report.Open("printer", 0, nullptr, false, false, nullptr));
    ASSERT_TRUE(report.Write("ab\ncd\f"));
    ASSERT_TRUE(report.Close(false));
    // Text goes out in runs that end at a control character. A line break reaches the printer as a
    // single newline character, not as the pair written to files.
    const std::vector<std::string> expected = {"text:ab", "break", "text:cd", "feed", "close"};
    EXPECT_EQ(calls, expected);
}

TEST_F(RptWritrTest, SettingsLiveInTheIniFile)
{
    IniFile ini;
    const std::string path = m_dir.File("qen.ini");
    ASSERT_TRUE(ini.Init(path.c_str(), "QEN", "QEN"));
    RptWritr::headerText = CString("Head");
    RptWritr::printTitle = false;
    RptWritr::pageLength = 50;
    RptWritr::SaveSettings(&ini);
    // The unset footer text gets no entry at all. The third switch is the title, the only one
    // turned off here.
    EXPECT_EQ(ReadFileBytes(path), "[QEN]\r\nReportHeader=Head\r\nReportPrintSwitches=1 1 0 1\r\nReportPageLength=50\r\n");

    // Changed away from the saved values, so that the checks below pass only if LoadSettings
    // really reads them back.
    RptWritr::headerText.reset();
    RptWritr::printTitle = true;
    RptWritr::pageLength = 66;
    ASSERT_TRUE(RptWritr::LoadSettings(&ini));
    ASSERT_TRUE(RptWritr::headerText.has_value());
    EXPECT_EQ(*RptWritr::headerText, "Head");
    EXPECT_FALSE(RptWritr::printTitle);
    EXPECT_EQ(RptWritr::pageLength, 50);
    // Id 6005 is the page length entry. A negative length is not kept: the value goes back to the
    // default of 66 and does not stay at 50.
    ini.WriteInt(6005, -4);
    ASSERT_TRUE(RptWritr::LoadSettings(&ini));
    EXPECT_EQ(RptWritr::pageLength, 66);

    testsupport::ScriptedMessageBox boxes;
    // Each of the two bad switch texts below brings up one message box, so two answers are queued
    // beforehand.
    boxes.Answer(platform::MessageBoxChoice::Ok).Answer(platform::MessageBoxChoice::Ok);
    ini.WriteString(6004, "1 2 1 1");
    ASSERT_TRUE(RptWritr::LoadSettings(&ini));
    // Text that cannot be read as switches also reports an assertion, unlike the out-of-range 2
    // before it. Loading succeeds in both cases.
    ini.WriteString(6004, "1 x");
    EXPECT_ASSERTS(1, ASSERT_TRUE(RptWritr::LoadSettings(&ini)));
    EXPECT_FALSE(RptWritr::printTitle);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("6004"), std::string::npos);
}

}  // namespace
