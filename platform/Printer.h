#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Window.h"

class QImage;
class QPainter;
class QPrinter;

// Printing through Qt. A device is named as in the profile's printer setting: a system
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

class Dc;
class ImageDc;

// One print job: a device context with the text calls of the reports, and for drawings a
// device context of the page with the suite's drawing rules (platform/Dc.h).
class PrintDevice {
public:
    // The page raster of PageDc is at most this fine; a printer's finer resolution would
    // cost hundreds of megabytes a page for no visible gain on a drawing.
    static constexpr int kPageDotsPerInch = 300;

    ~PrintDevice();
    PrintDevice(const PrintDevice&) = delete;
    PrintDevice& operator=(const PrintDevice&) = delete;

    // The named device; null when there is none.
    static std::unique_ptr<PrintDevice> Open(const std::string& device);
    // The device the user picks in the print dialog; null when cancelled.
    static std::unique_ptr<PrintDevice> Choose(WindowHandle owner);
    // The system's default printer; the "PDF" printer while its output is set; null when
    // there is none.
    static std::unique_ptr<PrintDevice> OpenDefault();
    // A job on a printer that stays its owner's (the preview window's).
    static std::unique_ptr<PrintDevice> OnPrinter(QPrinter* printer);

    // The open page's drawing context: a white raster of the whole page at
    // PageDotsPerInch, put on the page by EndPage; null outside a page. Its size is the
    // page's at that resolution.
    Dc* PageDc();
    int PageDotsPerInch() const;
    // Called with each page's raster as the page is put on the printer, for pages that
    // had a drawing context; the job keeps no raster once its page has ended. Tests
    // watch the pages through it; empty (the default) watches nothing.
    using PageObserver = std::function<void(const QImage& page)>;
    void SetPageObserver(PageObserver observer);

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
    // A job on a printer of its own, or on one that stays its owner's.
    explicit PrintDevice(std::unique_ptr<QPrinter> owned);
    explicit PrintDevice(QPrinter* borrowed);
    void PutPageImage();

    std::unique_ptr<QPrinter> m_owned;
    QPrinter* m_printer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<ImageDc> m_pageDc;
    PageObserver m_pageObserver;
    bool m_pageOpen = false;
    int m_pagesEnded = 0;
};

// The print dialogs, in one place so that tests can answer them without a modal window.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // The printer the user picks in the print dialog; null when cancelled.
    virtual std::unique_ptr<PrintDevice> ChoosePrinter(WindowHandle owner);
    // The default printer, without a dialog; null when there is none.
    virtual std::unique_ptr<PrintDevice> DefaultPrinter();
    // The preview window: `render` prints the pages onto the job it is handed, whenever
    // the window needs them; it returns when the window is closed.
    virtual void ShowPreview(WindowHandle owner, const std::function<void(PrintDevice& job)>& render);
};

// The program's print dialogs; the Qt ones unless a test installs its own (null restores them).
PrintDialogs& GetPrintDialogs();
void SetPrintDialogs(PrintDialogs* dialogs);

}  // namespace platform
