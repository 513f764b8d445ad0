#pragma once

#include <memory>
#include <string>

#include "platform/Window.h"

class QPainter;
class QPrinter;

// Printing through Qt. A device is named as in the profile's printer spec: a system
// printer's name, or "PDF", a printer that writes the pages to the PDF file set with
// SetPdfPrinterOutput (tests print there).
namespace platform {

constexpr const char* kPdfPrinterName = "PDF";

// The file the "PDF" printer writes; empty (the default) leaves it unavailable. While
// it is set, the print dialog is not shown and the "PDF" printer is chosen.
void SetPdfPrinterOutput(const std::string& posixPath);
bool PrinterExists(const std::string& device);

// Orientation kept per device for later jobs: 1 portrait, 2 landscape.
int GetPrinterOrientation(const std::string& device);
void SetPrinterOrientation(const std::string& device, int orientation);
// The device's own page set-up dialog; false when the device is unknown or the dialog
// is cancelled. The "PDF" printer has nothing to set up and answers true.
bool RunPrinterPageSetup(const std::string& device, WindowHandle owner);

// One print job: a device context with the text calls of the reports.
class PrintDevice {
public:
    ~PrintDevice();
    PrintDevice(const PrintDevice&) = delete;
    PrintDevice& operator=(const PrintDevice&) = delete;

    // The named device; null when there is none.
    static std::unique_ptr<PrintDevice> Open(const std::string& device);
    // The device the user picks in the print dialog; null when cancelled.
    static std::unique_ptr<PrintDevice> Choose(WindowHandle owner);

    int PageWidth() const;
    int PageHeight() const;
    // Text height plus half the external leading, and the average character width.
    int LineHeight() const;
    int AverageCharWidth() const;

    bool StartDoc(const std::string& name);
    bool StartPage();
    bool EndPage();
    bool EndDoc();
    // Text in the suite's code page at (x, y), the top-left of the text.
    bool TextOut(int x, int y, const std::string& text);

private:
    explicit PrintDevice(std::unique_ptr<QPrinter> printer);

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    bool m_pageOpen = false;
    int m_pagesEnded = 0;
};

}  // namespace platform
