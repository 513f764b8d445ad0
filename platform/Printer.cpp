#include "platform/Printer.h"

#include "platform/CodePage.h"
#include "platform/QtWindow.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <map>

namespace platform {
namespace {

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

void ApplyOrientation(QPrinter& printer, const std::string& device)
{
    printer.setPageOrientation(GetPrinterOrientation(device) == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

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

void SetPrinterOrientation(const std::string& device, int orientation)
{
    Orientations()[device] = orientation;
}

bool RunPrinterPageSetup(const std::string& device, WindowHandle owner)
{
    if (device == kPdfPrinterName)
        return PrinterExists(device);
    std::unique_ptr<QPrinter> printer = MakePrinter(device);
    if (!printer)
        return false;
    QPageSetupDialog dialog(printer.get(), WidgetOf(owner));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    SetPrinterOrientation(device, printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1);
    return true;
}

PrintDevice::PrintDevice(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer)) {}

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
    const QFontMetrics metrics(QFont(), m_printer.get());
    return metrics.height() + metrics.leading() / 2;
}

int PrintDevice::AverageCharWidth() const
{
    const QFontMetrics metrics(QFont(), m_printer.get());
    return metrics.averageCharWidth();
}

bool PrintDevice::StartDoc(const std::string& name)
{
    if (m_painter)
        return false;
    m_printer->setDocName(ToQString(name));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer.get())) {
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
    m_pageOpen = false;
    ++m_pagesEnded;
    return true;
}

bool PrintDevice::EndDoc()
{
    if (!m_painter)
        return false;
    const bool ended = m_painter->end();
    m_painter.reset();
    m_pagesEnded = 0;
    return ended;
}

bool PrintDevice::TextOut(int x, int y, const std::string& text)
{
    if (!m_painter || !m_pageOpen)
        return false;
    const QFontMetrics metrics(m_painter->font(), m_printer.get());
    m_painter->drawText(x, y + metrics.ascent(), ToQString(text));
    return true;
}

}  // namespace platform
