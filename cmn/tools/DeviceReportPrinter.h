#pragma once

#include "cmn/core/ReportPrinter.h"

#include <memory>
#include <string>

namespace tools {

// The printer a report goes to: text metrics and resolution in device units, the job's
// pages, and text printed at the current position, which the text advances.
class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    // False when the metrics cannot be read.
    virtual bool GetTextMetrics(int* charHeight, int* externalLeading, int* averageCharWidth) = 0;
    virtual int HorizontalResolution() = 0;
    virtual int VerticalResolution() = 0;
    virtual bool StartDocument(const std::string& name) = 0;
    virtual bool StartPage() = 0;
    virtual bool EndPage() = 0;
    virtual bool EndDocument() = 0;
    virtual void MoveTo(int x, int y) = 0;
    // Prints one character (one or more bytes) at the current position and moves it on.
    virtual bool PutText(const std::string& text) = 0;

    // The default printer; null when there is none. The platform's unless a test
    // installs its own maker.
    using Maker = std::unique_ptr<PrinterDevice> (*)();
    static inline Maker maker = nullptr;
    static std::unique_ptr<PrinterDevice> OpenDefault();
};

// Prints report text line by line on the default printer: lines as high as the font plus
// half its leading, as many columns as average characters fit across the page. A line
// that runs past the last column goes on at the next line after an indent; a line past
// the page's last starts the next page; a form feed starts a new page.
//
// Text is UTF-8: a character of several bytes is one column.
class DeviceReportPrinter : public ReportPrinter {
public:
    static constexpr const char* kDocumentName = "VaskoFile";

    DeviceReportPrinter() = default;
    // Reports a device that is still held.
    ~DeviceReportPrinter() override;
    DeviceReportPrinter(const DeviceReportPrinter&) = delete;
    DeviceReportPrinter& operator=(const DeviceReportPrinter&) = delete;

    bool Open() override;
    // False when the text ends inside a character of several bytes (what comes before it
    // is printed) or a put fails.
    bool PrintText(const char* text) override;
    bool PutChar(char c) override;
    // One character of several bytes: one column; the indents of a wrap or page break
    // are four blanks.
    bool PutWideChar(const std::string& bytes);
    void Close() override { CloseDevice(); }
    // Ends the page and the job when printing, then lets the device go: 1, or 0 when
    // there was none.
    int CloseDevice();
    bool IsOpen() const override { return device != nullptr; }

    int GetLine() const { return line; }
    int GetColumn() const { return column; }
    int GetLastLine() const { return lastLine; }
    int GetLastColumn() const { return lastColumn; }
    int GetLineHeight() const { return lineHeight; }

private:
    bool NewPage();
    // Moves to the start of the current line, prints the indent and sets column 4.
    bool Indent(int blanks);
    bool Advance(int blanks);
    bool PutUnit(const std::string& bytes, int indentBlanks);

    std::unique_ptr<PrinterDevice> device;
    int line = 1;
    int lastLine = 66;
    int lastColumn = 80;
    int column = 1;
    int lineHeight = 20;
    bool printing = false;
};

// Makes DeviceReportPrinter the report writer's printer.
void InstallReportPrinter();

}  // namespace tools
