/*
 * Turns a device name or a dialog's choice into a print job, and runs that job as a document of
 * pages. A job expects StartDoc, then StartPage, drawing and EndPage for each page, then EndDoc; a
 * call out of turn answers false or null. Drawing through PageDc gathers in a raster that is put
 * on the page as it ends, while TextOut goes straight to the painter. The PDF path and the
 * orientations are process-wide, and are read when a printer is made by name, so they must be set
 * before that.
 */
#include "platform/Printer.h"

#include "platform/CodePage.h"
#include "platform/ImageDc.h"
#include "platform/QtWindow.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QImage>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace platform {
namespace {

// Empty means there is no PDF printer; a path set here also makes Choose and OpenDefault take that
// printer and ask nobody.
std::string& PdfOutput()
{
    static std::string path;
    return path;
}

std::map<std::string, int>& Orientations()
{
    static std::map<std::string, int> orientations;
    return orientations;
}

// Only 2 means landscape; any other stored number, and the 1 given for a device without an entry,
// means portrait.
void ApplyOrientation(QPrinter& printer, const std::string& device)
{
    printer.setPageOrientation(GetPrinterOrientation(device) == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// The PDF name is tested first, so a system printer of the same name is never reached. Null means
// an unknown device, or the PDF printer without an output path.
std::unique_ptr<QPrinter> MakePrinter(const std::string& device)
{
    if (device == kPdfPrinterName) {
        if (PdfOutput().empty())
            return nullptr;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(PdfOutput()));
        ApplyOrientation(*printer, device);
        return printer;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(device));
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    ApplyOrientation(*printer, device);
    return printer;
}

}  // namespace

void SetPdfPrinterOutput(const std::string& posixPath)
{
    PdfOutput() = posixPath;
}

bool PrinterExists(const std::string& device)
{
    if (device == kPdfPrinterName)
        return !PdfOutput().empty();
    return !QPrinterInfo::printerInfo(QString::fromStdString(device)).isNull();
}

int GetPrinterOrientation(const std::string& device)
{
    const auto found = Orientations().find(device);
    return found == Orientations().end() ? 1 : found->second;
}

// Printers already made keep the orientation they were given.
void SetPrinterOrientation(const std::string& device, int orientation)
{
    Orientations()[device] = orientation;
}

bool RunPrinterPageSetup(const std::string& device, WindowHandle owner)
{
    if (device == kPdfPrinterName)
        return PrinterExists(device);
    // This printer lives only for the dialog: it carries the stored orientation in, and the
    // orientation is all that is kept from it afterwards.
    std::unique_ptr<QPrinter> printer = MakePrinter(device);
    if (!printer)
        return false;
    QPageSetupDialog dialog(printer.get(), WidgetOf(owner));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    SetPrinterOrientation(device, printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1);
    return true;
}

// m_printer is filled from m_owned, so m_owned must be declared before it in the class: members
// are initialised in declaration order.
PrintDevice::PrintDevice(std::unique_ptr<QPrinter> owned) : m_owned(std::move(owned)), m_printer(m_owned.get()) {}

// m_owned stays empty, so the caller keeps the printer and must let it outlive this object, whose
// destructor may still end a document on it.
PrintDevice::PrintDevice(QPrinter* borrowed) : m_printer(borrowed) {}

PrintDevice::~PrintDevice()
{
    EndDoc();
}

std::unique_ptr<PrintDevice> PrintDevice::Open(const std::string& device)
{
    std::unique_ptr<QPrinter> printer = MakePrinter(device);
    return printer ? std::unique_ptr<PrintDevice>(new PrintDevice(std::move(printer))) : nullptr;
}

std::unique_ptr<PrintDevice> PrintDevice::Choose(WindowHandle owner)
{
    if (!PdfOutput().empty())
        return Open(kPdfPrinterName);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), WidgetOf(owner));
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return std::unique_ptr<PrintDevice>(new PrintDevice(std::move(printer)));
}

std::unique_ptr<PrintDevice> PrintDevice::OpenDefault()
{
    if (!PdfOutput().empty())
        return Open(kPdfPrinterName);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::unique_ptr<PrintDevice>(new PrintDevice(std::make_unique<QPrinter>(info, QPrinter::HighResolution)));
}

std::unique_ptr<PrintDevice> PrintDevice::OnPrinter(QPrinter* printer)
{
    return printer ? std::unique_ptr<PrintDevice>(new PrintDevice(printer)) : nullptr;
}

int PrintDevice::PageDotsPerInch() const
{
    const int resolution = m_printer->resolution();
    return resolution > 0 ? std::min(resolution, kPageDotsPerInch) : kPageDotsPerInch;
}

Dc* PrintDevice::PageDc()
{
    if (!m_painter || !m_pageOpen)
        return nullptr;
    // The raster is made on the first request and shared by later ones until the page ends, when
    // the returned pointer goes stale. A page that never asks for it gets no image.
    if (!m_pageDc) {
        const int resolution = std::max(1, m_printer->resolution());
        const int dpi = PageDotsPerInch();
        const auto scaled = [&](int length) {
            // At resolution 1200 and dpi 300, a length of 9600 becomes 2400 pixels; the lower
            // bound keeps the raster from having an empty side.
            return std::max(1, static_cast<int>(std::lround(static_cast<double>(length) * dpi / resolution)));
        };
        m_pageDc = std::make_unique<ImageDc>(scaled(m_printer->width()), scaled(m_printer->height()), dpi, dpi);
    }
    return m_pageDc.get();
}

void PrintDevice::SetPageObserver(PageObserver observer)
{
    m_pageObserver = std::move(observer);
}

// Needs the painter still active, so EndPage and EndDoc call it before they close anything.
void PrintDevice::PutPageImage()
{
    if (!m_pageDc)
        return;
    // The raster covers the printable area of the page, scaled to the printer's resolution.
    m_painter->drawImage(QRect(0, 0, m_printer->width(), m_printer->height()), m_pageDc->Image());
    // The observer sees the raster just before it is released, and only for pages that used
    // PageDc.
    if (m_pageObserver)
        m_pageObserver(m_pageDc->Image());
    m_pageDc.reset();
}

std::unique_ptr<PrintDevice> PrintDialogs::ChoosePrinter(WindowHandle owner)
{
    return PrintDevice::Choose(owner);
}

std::unique_ptr<PrintDevice> PrintDialogs::DefaultPrinter()
{
    return PrintDevice::OpenDefault();
}

void PrintDialogs::ShowPreview(WindowHandle owner, const std::function<void(PrintDevice& job)>& render)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, WidgetOf(owner));
    // The preview may ask for painting more than once, so render must be able to run again. Each
    // job is destroyed before the handler returns, which ends its document. Holding render by
    // reference works because exec blocks until the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&render](QPrinter* target) {
        if (std::unique_ptr<PrintDevice> job = PrintDevice::OnPrinter(target))
            render(*job);
    });
    dialog.exec();
}

namespace {

PrintDialogs*& InstalledDialogs()
{
    static PrintDialogs* dialogs = nullptr;
    return dialogs;
}

}  // namespace

PrintDialogs& GetPrintDialogs()
{
    static PrintDialogs qtDialogs;
    PrintDialogs* installed = InstalledDialogs();
    return installed ? *installed : qtDialogs;
}

// The object is not owned and must outlive its use; null brings the Qt dialogs back.
void SetPrintDialogs(PrintDialogs* dialogs)
{
    InstalledDialogs() = dialogs;
}

int PrintDevice::PageWidth() const
{
    return m_printer->width();
}

int PrintDevice::PageHeight() const
{
    return m_printer->height();
}

int PrintDevice::LineHeight() const
{
    const QFontMetrics metrics(QFont(), m_printer);
    // Half the leading is added in whole numbers: height 40 with leading 5 gives 42.
    return metrics.height() + metrics.leading() / 2;
}

int PrintDevice::AverageCharWidth() const
{
    const QFontMetrics metrics(QFont(), m_printer);
    return metrics.averageCharWidth();
}

bool PrintDevice::StartDoc(const std::string& name)
{
    if (m_painter)
        return false;
    m_printer->setDocName(ToQString(name));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer)) {
        // A set m_painter stands for an open document, so it is cleared on failure and StartDoc
        // can be tried again.
        m_painter.reset();
        return false;
    }
    return true;
}

bool PrintDevice::StartPage()
{
    if (!m_painter || m_pageOpen)
        return false;
    // The first page comes with the document; each later one is asked for.
    if (m_pagesEnded > 0 && !m_printer->newPage())
        return false;
    m_pageOpen = true;
    return true;
}

bool PrintDevice::EndPage()
{
    if (!m_painter || !m_pageOpen)
        return false;
    PutPageImage();
    m_pageOpen = false;
    // The count tells StartPage whether it must ask the printer for a new page.
    ++m_pagesEnded;
    return true;
}

bool PrintDevice::EndDoc()
{
    if (!m_painter)
        return false;
    // A page left open is still printed, so destroying a job midway does not lose its raster.
    if (m_pageOpen) {
        PutPageImage();
        m_pageOpen = false;
    }
    const bool ended = m_painter->end();
    m_painter.reset();
    // Without this, the first page of the next document would ask for a new page and leave a blank
    // one ahead of it.
    m_pagesEnded = 0;
    return ended;
}

bool PrintDevice::TextOut(int x, int y, const std::string& text)
{
    if (!m_painter || !m_pageOpen)
        return false;
    const QFontMetrics metrics(m_painter->font(), m_printer);
    // y is the top of the text, but drawText wants the baseline: y 100 with ascent 30 draws at
    // 130.
    m_painter->drawText(x, y + metrics.ascent(), ToQString(text));
    return true;
}

}  // namespace platform
