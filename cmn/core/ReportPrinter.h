#pragma once

#include <memory>

// What the report writer needs of the report printer: line-oriented text output to the
// default printer. The editing tools' printer implements it; the writer creates one
// through `Create`, which the program installs. Without an installed maker there is no
// default printer, and printer output fails to open.
class ReportPrinter {
public:
    virtual ~ReportPrinter() = default;

    // Takes the default printer and starts a print job; false when there is none.
    virtual bool Open() = 0;
    // Prints at the current position; a two-byte character is one unit.
    virtual bool PrintText(const char* text) = 0;
    // A newline or carriage return moves to the next line, a form feed to a new page.
    virtual bool PutChar(char c) = 0;
    // Ends the page and the job and releases the device.
    virtual void Close() = 0;
    // Whether a device is still held.
    virtual bool IsOpen() const = 0;

    using Maker = std::unique_ptr<ReportPrinter> (*)();
    static inline Maker maker = nullptr;

    static std::unique_ptr<ReportPrinter> Create() { return maker ? maker() : nullptr; }
};
