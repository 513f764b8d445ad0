/*
 * Lays out a text report in pages and sends it to a file or a printer. Open picks the output and
 * writes the first page header, Write and its wrappers break the body into lines and pages, and
 * Close ends the last page. The members `line`, `column` and `page` carry the position from one
 * call to the next. A file report is built in `replacement` and takes the target's place on
 * Commit. A failed write closes the output, so later writes return false.
 */
#include "cmn/core/RptWritr.h"

#include "cmn/core/Files.h"
#include "cmn/core/IniFile.h"
#include "cmn/core/MessageBox.h"
#include "gen/GenAssert.h"
#include "platform/FileSystem.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>

namespace {

constexpr int kRuleWidth = 70;
constexpr int kDateLineWidth = 69;
constexpr int kPageWordId = 2028;
constexpr int kPageWordSize = 19;
constexpr int kBadSettingWarning = 5150;
constexpr unsigned kHeaderKey = 6002;
constexpr unsigned kFooterKey = 6003;
constexpr unsigned kSwitchesKey = 6004;
constexpr unsigned kPageLengthKey = 6005;
constexpr char kFormFeed = '\f';
// Report files are read on Windows hosts too.
constexpr char kLineBreak[] = "\r\n";

// Returns the count of bytes copied, without the closing NUL: "report" into a buffer of 4 gives
// "rep" and 3.
int CopyText(const char* source, char* buffer, int size)
{
    if (!GEN_CHECK(buffer && size >= 1))
        return 0;
    const int length = static_cast<int>(std::strlen(source));
    const int copied = length < size - 1 ? length : size - 1;
    std::memcpy(buffer, source, static_cast<std::size_t>(copied));
    buffer[copied] = '\0';
    return copied;
}

// "dd-Mon-yy  hh:mm" from the C library's ctime text of the time.
std::string DateText(std::time_t now)
{
    std::tm local {};
    localtime_r(&now, &local);
    char ctimeText[64];
    if (!asctime_r(&local, ctimeText) || std::strlen(ctimeText) < 24)
        return {};
    // The text has fixed columns: "Wed Jun 30 21:49:08 1993" has its month at 4, day at 8, time at
    // 11 and short year at 22, which gives "30-Jun-93  21:49".
    const std::string text(ctimeText);
    char date[32];
    std::snprintf(date, sizeof date, "%s-%s-%s  %s", text.substr(8, 2).c_str(), text.substr(4, 3).c_str(),
                  text.substr(22, 2).c_str(), text.substr(11, 5).c_str());
    return date;
}

}  // namespace

RptWritr::RptWritr()
{
    ComputeLinesPerPage(false);
}

RptWritr::~RptWritr()
{
    Abort();
    headerText.reset();
    footerText.reset();
}

// Finds how many lines header and body may fill once the footer has its share: 3 for the rule, 2
// for the text and 2 for the date line. A length of 60 with all of them leaves 53; 0 means no
// paging.
void RptWritr::ComputeLinesPerPage(bool countFooterTextWithoutText)
{
    if (pageLength == 0) {
        linesPerPage = 0;
        return;
    }
    linesPerPage = pageLength;
    if (printFooterText || printDatePage)
        linesPerPage -= 3;
    if (printFooterText && (footerText || countFooterTextWithoutText))
        linesPerPage -= 2;
    if (printDatePage)
        linesPerPage -= 2;
}

void RptWritr::SetPrintFooter(bool on)
{
    printFooterText = on;
    // Reserves the text's two lines even without a text, since SetFooter does not count the lines
    // again.
    ComputeLinesPerPage(true);
}

void RptWritr::SetPrintDate(bool on)
{
    printDatePage = on;
    ComputeLinesPerPage(true);
}

bool RptWritr::IsOutputOpen() const
{
    return toFile ? file != nullptr : printer != nullptr;
}

// Returns false after closing the output, so callers can write `|| Fail()`. The error is read
// before Abort discards the replacement.
bool RptWritr::Fail()
{
    if (toFile) {
        errno = replacement.Error();
        DiagnoseWriteFailure(fileName.GetString(), reportErrors, owner);
    }
    Abort();
    return false;
}

bool RptWritr::Emit(const char* data, std::size_t size)
{
    if (size == 0)
        return true;
    if (!IsOutputOpen())
        return false;
    if (toFile)
        return std::fwrite(data, 1, size, file) == size || Fail();
    return printer->PrintText(std::string(data, size).c_str()) || Fail();
}

bool RptWritr::EmitBlanks(int count)
{
    const std::string blanks(static_cast<std::size_t>(count > 0 ? count : 0), ' ');
    return Emit(blanks.data(), blanks.size());
}

bool RptWritr::EmitLineBreak()
{
    if (!IsOutputOpen())
        return false;
    if (toFile)
        return Emit(kLineBreak, sizeof kLineBreak - 1);
    return printer->PutChar('\n') || Fail();
}

// A text of 20 bytes gets (70 - 20) / 2 = 25 blanks; one of 70 or more gets a single blank, or
// none as a printer footer.
bool RptWritr::EmitCentred(const CString& text, bool forFooter)
{
    int blanks = 1;
    if (text.GetLength() < kRuleWidth)
        blanks = (kRuleWidth - text.GetLength()) / 2;
    else if (forFooter && !toFile && !GEN_CHECK(false))
        blanks = 0;
    return EmitBlanks(blanks) && Emit(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

// Uses Emit and not Write, so a header cannot start another page. With title, header text and
// rule, `line` goes from 1 to 7, where the body begins.
bool RptWritr::WritePageHeader()
{
    GEN_CHECK(width <= kMaxWidth && IsOutputOpen());
    if (printTitle && title) {
        if (!Emit(title->GetString(), static_cast<std::size_t>(title->GetLength())) || !EmitLineBreak())
            return false;
        line += 1;
    }
    if (printHeaderText && headerText) {
        if (!EmitLineBreak() || !EmitCentred(*headerText, false) || !EmitLineBreak())
            return false;
        line += 2;
    }
    if (printTitle || printHeaderText) {
        const std::string rule(kRuleWidth, '=');
        if (!EmitLineBreak() || !Emit(rule.data(), rule.size()) || !EmitLineBreak() || !EmitLineBreak())
            return false;
        line += 3;
    }
    column = 1;
    return true;
}

bool RptWritr::WritePageFooter(bool fill)
{
    if (fill && linesPerPage != 0) {
        // Blank lines push the footer to the page's end: with 53 lines and `line` at 50, four
        // breaks leave `line` at 54.
        for (; line <= linesPerPage; ++line)
            if (!EmitLineBreak())
                return false;
    }
    if (printFooterText || printDatePage) {
        const std::string rule(kRuleWidth, '-');
        if (!EmitLineBreak() || !Emit(rule.data(), rule.size()) || !EmitLineBreak() || !EmitLineBreak())
            return false;
        line += 3;
    }
    if (printFooterText && footerText) {
        if (!EmitCentred(*footerText, true) || !EmitLineBreak() || !EmitLineBreak())
            return false;
        line += 2;
    }
    if (printDatePage) {
        char pageWord[kPageWordSize] = "";
        GEN_CHECK(platform::LoadString(kPageWordId, pageWord, sizeof pageWord));
        char pagePart[kPageWordSize + 16];
        std::snprintf(pagePart, sizeof pagePart, "%s %4d", pageWord, page);
        const std::string date = DateText(clock ? clock() : std::time(nullptr));
        // Puts the page number at the right: a 16-character date and a 9-character page part leave
        // 69 - 25 = 44 blanks between them.
        const int gap = kDateLineWidth - static_cast<int>(date.size() + std::strlen(pagePart));
        const std::string dateLine = date + std::string(static_cast<std::size_t>(gap > 1 ? gap : 1), ' ') + pagePart;
        if (!Emit(dateLine.data(), dateLine.size()) || !EmitLineBreak() || !EmitLineBreak())
            return false;
        line += 1;
    }
    column = 1;
    return true;
}

// The footer comes first because it prints `page` before the increment, and the header last
// because it counts up from `line` = 1.
bool RptWritr::NewPage()
{
    if (!WritePageFooter(true))
        return false;
    if (toFile) {
        if (!Emit(&kFormFeed, 1))
            return false;
    } else if (!IsOutputOpen() || !printer->PutChar(kFormFeed)) {
        return Fail();
    }
    line = 1;
    ++page;
    return WritePageHeader();
}

// Body text never goes past the last body line: a full page is ended before the next
// line gets anything, so every page holds exactly the page length.
bool RptWritr::BreakPageIfFull()
{
    // Testing before output, and not after a line ends, means a report that stops on the last body
    // line gets no empty page after it.
    return linesPerPage == 0 || line <= linesPerPage || NewPage();
}

// Sends the text in runs: the bytes from `runStart` up to `i` are scanned but not yet written.
// They go out at a line end, form feed, wrap, indent or the end of the text.
bool RptWritr::Write(const char* text)
{
    if (!GEN_CHECK(text))
        return false;
    if (!IsOutputOpen())
        return false;
    std::size_t runStart = 0;
    std::size_t i = 0;
    const auto emitRun = [&](std::size_t end) { return Emit(text + runStart, end - runStart); };
    while (text[i] != '\0') {
        const char c = text[i];
        // Either character alone ends a line, so a text should hold just one of them per line; the
        // pair would advance two lines.
        if (c == '\n' || c == '\r') {
            if (!BreakPageIfFull() || !emitRun(i) || !EmitLineBreak())
                return false;
            ++line;
            column = 1;
            runStart = ++i;
            continue;
        }
        if (c == kFormFeed) {
            // With no text pending the full-page test is skipped; otherwise a form feed on a full
            // page would end two pages.
            if (i > runStart && (!BreakPageIfFull() || !emitRun(i)))
                return false;
            if (!NewPage())
                return false;
            column = 1;
            runStart = ++i;
            continue;
        }
        // A two-byte character is never split and takes two columns.
        const std::size_t size = platform::IsShiftJisLeadByte(c) && text[i + 1] != '\0' ? 2 : 1;
        // The character at the last column is still written before the break: with `width` 80,
        // column 80 is filled and the next character starts at column 1.
        if (wrap && column >= width) {
            if (!BreakPageIfFull() || !emitRun(i + size) || !EmitLineBreak())
                return false;
            ++line;
            column = 1;
            runStart = i += size;
            continue;
        }
        // The indent waits for the line's first character, so an empty line gets no blanks. From
        // column 1 with `indent` 5, four blanks lead to column 5.
        if (column < indent) {
            if (!BreakPageIfFull() || !emitRun(i) || !EmitBlanks(indent - column))
                return false;
            runStart = i;
            column = indent;
        }
        column += static_cast<std::int32_t>(size);
        i += size;
    }
    // A last piece without a line end goes out as it is, so the next call can continue the line;
    // an empty one must not start a new page.
    return (i == runStart || BreakPageIfFull()) && emitRun(i);
}

bool RptWritr::WriteCString(const CString& text)
{
    return Write(text.GetString());
}

bool RptWritr::WriteString(unsigned id)
{
    char text[kResourceTextSize + 1];
    if (!GEN_CHECK(platform::LoadString(static_cast<int>(id), text, sizeof text)))
        return false;
    return Write(text);
}

// The result is cut to kPrintfSize - 1 bytes, and Write then handles any line ends and form feeds
// in it.
bool RptWritr::Printf(const char* format, ...)
{
    if (!GEN_CHECK(format))
        return false;
    char text[kPrintfSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return Write(text);
}

// Moving from column 5 to 12 writes 7 blanks. A column already reached or passed succeeds without
// output, and one beyond `width` is refused.
bool RptWritr::TabTo(int targetColumn)
{
    if (!GEN_CHECK(targetColumn <= width))
        return false;
    if (column >= targetColumn)
        return true;
    return Write(std::string(static_cast<std::size_t>(targetColumn - column), ' ').c_str());
}

// Needs a closed writer: output still open is closed and the call fails. `mode` 1 appends to a
// file, 0 replaces it. Header text and switches must be set before, since the first page header is
// written here.
bool RptWritr::Open(const char* path, int mode, const char* titleText, bool toFileOutput, bool showErrors,
                    platform::WindowHandle ownerWindow)
{
    if (ownerWindow && showErrors) {
        owner = ownerWindow;
        reportErrors = true;
    }
    if (!GEN_CHECK(path))
        return false;
    if (!GEN_CHECK(!IsOutputOpen())) {
        Abort();
        return false;
    }
    fileName = path;
    toFile = toFileOutput;
    if (toFile) {
        GEN_CHECK(mode == 0 || mode == 1);
        // Looked up before BeginFile, to know the file as it was; a form feed then parts an
        // existing report from the appended one.
        const bool existed = platform::FileSize(path) >= 0;
        if (!BeginFile(path, mode != 0)) {
            DiagnoseOpenFailure(path, reportErrors, owner, existed);
            return false;
        }
        if (mode != 0 && existed && !Emit(&kFormFeed, 1))
            return false;
    } else {
        printer = ReportPrinter::Create();
        if (!printer || !printer->Open()) {
            Abort();
            return false;
        }
    }
    // Drops a title set earlier, even when `titleText` is null; SetTitle after Open shows from the
    // next page on.
    title.reset();
    if (titleText)
        title = CString(titleText);
    line = 1;
    page = 1;
    column = 1;
    return WritePageHeader();
}

// Succeeds at once when nothing is open. Without the footer, Reopen can continue the page.
bool RptWritr::Close(bool writeFooter)
{
    if (!IsOutputOpen())
        return true;
    const bool footerWritten = !writeFooter || WritePageFooter(true);
    if (!IsOutputOpen())
        return false;
    if (toFile) {
        // The stream comes from `replacement`; clearing the pointer first marks the output closed,
        // so a later Abort does not commit again.
        file = nullptr;
        if (!replacement.Commit()) {
            errno = replacement.Error();
            DiagnoseWriteFailure(fileName.GetString(), reportErrors, owner);
            return false;
        }
    } else {
        printer->Close();
        GEN_CHECK(!printer->IsOpen());
        printer.reset();
    }
    return footerWritten;
}

// Appends to the same file with no form feed or header. `line`, `page` and `column` keep their
// values, so after Close(false) the text continues on the same page.
bool RptWritr::Reopen()
{
    if (!GEN_CHECK(toFile))
        return false;
    if (!GEN_CHECK(!file)) {
        Abort();
        return false;
    }
    if (!BeginFile(fileName.GetString(), true)) {
        DiagnoseOpenFailure(fileName.GetString(), reportErrors, owner, true);
        return false;
    }
    return true;
}

// Opens the new file of the report, with the present file's bytes first when appending;
// false with errno set to the system's reason.
bool RptWritr::BeginFile(const char* path, bool append)
{
    if (!replacement.Create(path) || (append && !replacement.CopyTarget())) {
        errno = replacement.Error();
        replacement.Discard();
        return false;
    }
    file = replacement.Stream();
    return true;
}

void RptWritr::Abort()
{
    // Output closed early keeps what was written, unless a write failed: then the
    // earlier file stays whole.
    if (file)
        replacement.Commit();
    file = nullptr;
    replacement.Discard();
    if (printer) {
        printer->Close();
        GEN_CHECK(!printer->IsOpen());
        printer.reset();
    }
}

// A text wider than `width` is reported but still stored; null removes the header. An open report
// shows the change from its next page on.
bool RptWritr::SetHeader(const char* text)
{
    GEN_CHECK(!text || static_cast<int>(std::strlen(text)) <= width);
    headerText = text ? std::optional<CString>(text) : std::nullopt;
    return true;
}

bool RptWritr::SetFooter(const char* text)
{
    GEN_CHECK(!text || static_cast<int>(std::strlen(text)) <= width);
    footerText = text ? std::optional<CString>(text) : std::nullopt;
    return true;
}

bool RptWritr::SetTitle(const char* text)
{
    title = text ? std::optional<CString>(text) : std::nullopt;
    return true;
}

int RptWritr::GetFileName(char* buffer, int size) const
{
    return CopyText(fileName.GetString(), buffer, size);
}

int RptWritr::GetHeader(char* buffer, int size) const
{
    GEN_CHECK(!headerText || headerText->GetLength() <= width);
    return CopyText(headerText ? headerText->GetString() : "", buffer, size);
}

int RptWritr::GetFooter(char* buffer, int size) const
{
    GEN_CHECK(!footerText || footerText->GetLength() <= width);
    return CopyText(footerText ? footerText->GetString() : "", buffer, size);
}

int RptWritr::GetTitle(char* buffer, int size) const
{
    GEN_CHECK(!title || title->GetLength() <= width);
    return CopyText(title ? title->GetString() : "", buffer, size);
}

bool RptWritr::ViewFile()
{
    RunViewer(fileName.GetString());
    return true;
}

void RptWritr::ReportFileError(platform::WindowHandle ownerWindow)
{
    ShowFileError(fileName.GetString(), ownerWindow);
}

bool RptWritr::LoadSettings(IniFile* ini)
{
    if (!GEN_CHECK(ini))
        return false;
    char text[kMaxWidth + 1];
    if (ini->GetString(kHeaderKey, text, sizeof text, "") > 0)
        headerText = CString(text);
    if (ini->GetString(kFooterKey, text, sizeof text, "") > 0)
        footerText = CString(text);

    // The order is header, footer, title, date: "1 0 1 1" turns only the footer text off. One
    // missing value, or one other than 0 and 1, leaves all four switches as they were.
    ini->GetString(kSwitchesKey, text, sizeof text, "1 1 1 1");
    int switches[4] = {};
    const int read = std::sscanf(text, "%d %d %d %d", &switches[0], &switches[1], &switches[2], &switches[3]);
    bool valid = GEN_CHECK(read == 4);
    for (int value : switches)
        valid = valid && (value == 0 || value == 1);
    if (valid) {
        printHeaderText = switches[0] == 1;
        printFooterText = switches[1] == 1;
        printTitle = switches[2] == 1;
        printDatePage = switches[3] == 1;
    } else {
        WarningBox(kButtonsOk, kBadSettingWarning, nullptr, kSwitchesKey);
    }

    // A negative length would end a page after every line.
    int length = kDefaultPageLength;
    if (!ini->GetInt(kPageLengthKey, &length) || length < 0)
        length = kDefaultPageLength;
    pageLength = length;
    return true;
}

void RptWritr::SaveSettings(IniFile* ini)
{
    if (!GEN_CHECK(ini))
        return;
    if (headerText)
        ini->WriteString(kHeaderKey, headerText->GetString());
    if (footerText)
        ini->WriteString(kFooterKey, footerText->GetString());
    char text[32];
    // Must keep the order and the 0 or 1 form that LoadSettings accepts.
    std::snprintf(text, sizeof text, "%1d %1d %1d %1d", printHeaderText ? 1 : 0, printFooterText ? 1 : 0,
                  printTitle ? 1 : 0, printDatePage ? 1 : 0);
    ini->WriteString(kSwitchesKey, text);
    ini->WriteInt(kPageLengthKey, pageLength);
}
