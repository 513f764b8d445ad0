/*
 * Lays report text out on a print device in a grid of lines and columns worked out from the font's
 * metrics and the page size. Open must succeed before text is put: it takes the device, computes
 * the grid and starts the job. PrintText splits UTF-8 into characters, and PutChar and PutWideChar
 * pass printable ones to PutUnit, which wraps through Advance. The line and column counters are
 * shared by these steps. CloseDevice ends the job and must run before the printer is destroyed.
 */
#include "cmn/tools/DeviceReportPrinter.h"

#include "gen/GenAssert.h"
#include "platform/Printer.h"

namespace tools {

namespace {

constexpr int kIndentColumn = 4;
constexpr char kFormFeed = '\f';

// The length of the UTF-8 sequence that `lead` starts; 1 for a byte that starts none.
int SequenceLength(unsigned char lead)
{
    // C0, C1 and bytes above F4 cannot start a valid UTF-8 sequence, so they fall through to 1,
    // like a stray continuation byte, and are put as they stand. C3 A9 is one character of two
    // bytes.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The platform's printer: text at positions it keeps itself, each character one average
// character wide.
class PlatformPrinterDevice : public PrinterDevice {
public:
    explicit PlatformPrinterDevice(std::unique_ptr<platform::PrintDevice> job) : job(std::move(job)) {}

    bool GetTextMetrics(int* charHeight, int* externalLeading, int* averageCharWidth) override
    {
        // The platform gives the line height with half the leading already in it.
        *charHeight = job->LineHeight();
        *externalLeading = 0;
        *averageCharWidth = job->AverageCharWidth();
        return *charHeight > 0 && *averageCharWidth > 0;
    }
    int HorizontalResolution() override { return job->PageWidth(); }
    int VerticalResolution() override { return job->PageHeight(); }
    bool StartDocument(const std::string& name) override { return job->StartDoc(name); }
    bool StartPage() override { return job->StartPage(); }
    bool EndPage() override { return job->EndPage(); }
    bool EndDocument() override { return job->EndDoc(); }
    void MoveTo(int x, int y) override
    {
        this->x = x;
        this->y = y;
    }
    bool PutText(const std::string& text) override
    {
        const bool printed = job->TextOut(x, y, text);
        // Moves one column per call however many bytes the text has, so callers must pass one
        // character at a time; four blanks in one string would move it by one column.
        x += job->AverageCharWidth();
        return printed;
    }

private:
    std::unique_ptr<platform::PrintDevice> job;
    int x = 0;
    int y = 0;
};

}  // namespace

std::unique_ptr<PrinterDevice> PrinterDevice::OpenDefault()
{
    if (maker)
        return maker();
    std::unique_ptr<platform::PrintDevice> job = platform::PrintDevice::OpenDefault();
    if (!job)
        return nullptr;
    return std::make_unique<PlatformPrinterDevice>(std::move(job));
}

DeviceReportPrinter::~DeviceReportPrinter()
{
    GEN_CHECK(device == nullptr);
}

bool DeviceReportPrinter::Open()
{
    GEN_CHECK(device == nullptr);
    if (!device)
        device = PrinterDevice::OpenDefault();
    if (!device)
        return false;
    int height = 0;
    int leading = 0;
    int width = 0;
    // A failure from here on leaves the device held with printing false; the caller still has to
    // close, and CloseDevice then releases it without ending a page or job.
    if (!device->GetTextMetrics(&height, &leading, &width))
        return false;
    // Integer division: height 30 with leading 5 gives 32. The platform device reports leading 0,
    // so its half is not added twice.
    lineHeight = height + leading / 2;
    const int across = device->HorizontalResolution();
    const int down = device->VerticalResolution();
    // A font of no size or a page of none gives no lines or columns to print in.
    if (width <= 0 || lineHeight <= 0 || across <= 0 || down <= 0)
        return false;
    // The highest column still printed in. A page 4800 across with characters 60 wide gives 79: a
    // character at column 79 fits, the next one wraps.
    lastColumn = across / width - 1;
    lastLine = down / lineHeight - 1;
    if (!device->StartDocument(kDocumentName) || !device->StartPage())
        return false;
    printing = true;
    return true;
}

bool DeviceReportPrinter::PrintText(const char* text)
{
    if (!GEN_CHECK(device != nullptr) || !GEN_CHECK(text != nullptr) || !GEN_CHECK(printing))
        return false;
    for (const char* p = text; *p != '\0';) {
        const auto lead = static_cast<unsigned char>(*p);
        const int length = SequenceLength(lead);
        if (length == 1) {
            if (!PutChar(*p))
                return false;
            ++p;
            continue;
        }
        std::string bytes(1, *p);
        for (int i = 1; i < length; ++i) {
            // Testing for the terminator first keeps the loop from reading past the end of a text
            // cut off inside a character.
            if (p[i] == '\0' || !IsContinuation(static_cast<unsigned char>(p[i])))
                return false;
            bytes += p[i];
        }
        if (!PutWideChar(bytes))
            return false;
        p += length;
    }
    return true;
}

// Resets the line number but neither the device's position nor the column; callers follow it with
// Indent, which sets both.
bool DeviceReportPrinter::NewPage()
{
    if (!device->EndPage() || !device->StartPage())
        return false;
    line = 0;
    return true;
}

bool DeviceReportPrinter::Indent(int blanks)
{
    device->MoveTo(0, line * lineHeight);
    for (int i = 0; i < blanks; ++i)
        if (!device->PutText(" "))
            return false;
    column = kIndentColumn;
    return true;
}

bool DeviceReportPrinter::Advance(int blanks)
{
    ++line;
    if (line > lastLine && !NewPage())
        return false;
    return Indent(blanks);
}

bool DeviceReportPrinter::PutUnit(const std::string& bytes, int indentBlanks)
{
    if (!GEN_CHECK(device != nullptr))
        return false;
    // The wrap waits until another character needs room, so a line that exactly fills the page
    // width causes no break by itself.
    if (column > lastColumn && !Advance(indentBlanks))
        return false;
    if (!device->PutText(bytes))
        return false;
    ++column;
    return true;
}

bool DeviceReportPrinter::PutChar(char c)
{
    if (!GEN_CHECK(device != nullptr))
        return false;
    if (c == '\r' || c == '\n')
        return Advance(1);
    if (c == kFormFeed)
        return NewPage() && Indent(1);
    return PutUnit(std::string(1, c), 1);
}

bool DeviceReportPrinter::PutWideChar(const std::string& bytes)
{
    return PutUnit(bytes, kIndentColumn);
}

int DeviceReportPrinter::CloseDevice()
{
    if (printing) {
        GEN_CHECK(device != nullptr);
        if (device) {
            // The page has to end before the document does; both answers are ignored so that the
            // device is released in any case.
            device->EndPage();
            device->EndDocument();
        }
        printing = false;
    }
    if (!device)
        return 0;
    device.reset();
    return 1;
}

void InstallReportPrinter()
{
    ReportPrinter::maker = [] { return std::unique_ptr<ReportPrinter>(new DeviceReportPrinter); };
}

}  // namespace tools
