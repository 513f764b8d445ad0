// Printing the design view: the page is drawn through a port over the printer's page
// context, the view's world window fitted to the page and centred on it; the print, print
// direct and preview commands reach the printer through the print dialogs, which the tests
// answer without a modal window.
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/APort.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/ViewMgr.h"
#include "cmn/framework/ViewMgrViewSite.h"
#include "cmn/framework/tests/FakeViewDesign.h"
#include "platform/ImageDc.h"
#include "platform/Printer.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kRed = 0x0000FF;

bool IsRed(const QImage& image, int x, int y)
{
    const QRgb rgb = image.pixel(x, y);
    return qRed(rgb) == 255 && qGreen(rgb) == 0 && qBlue(rgb) == 0;
}

// The columns of row y that are red, and the rows of column x.
std::vector<int> RedColumns(const QImage& image, int y)
{
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        if (IsRed(image, x, y))
            columns.push_back(x);
    return columns;
}

std::vector<int> RedRows(const QImage& image, int x)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (IsRed(image, x, y))
            rows.push_back(y);
    return rows;
}

// A design of two red lines through the active port: across at y 500 from x 0 to 1000,
// and up at x 250 from y 0 to 1000.
class CrossView : public AView {
public:
    void DrawContents(const GenRect& world) override
    {
        areas.push_back(world);
        ports.push_back(model::DrawPort::Current());
        model::DrawPort* port = model::DrawPort::Current();
        if (!port)
            return;
        port->SelectPen(0, 0, kRed);
        port->MoveTo(GenPoint(0, 500));
        port->LineTo(GenPoint(1000, 500));
        port->MoveTo(GenPoint(250, 0));
        port->LineTo(GenPoint(250, 1000));
    }
    std::vector<GenRect> areas;
    std::vector<model::DrawPort*> ports;
};

class ViewPrintTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        view.SetDesign(&design);
        ASSERT_EQ(view.OnCreate(), 0);
        view.OnSize(0, 100, 100);
        view.Mapping().SetWorldWindow(GenRect(0, 0, 1000, 1000), false);
        screenPort = view.GetPort();
    }
    void TearDown() override
    {
        platform::SetPdfPrinterOutput("");
        ViewMgr::SetInstance(nullptr);
        view.OnDestroy();
        testsupport::SetActiveView(nullptr);
    }

    FakeViewDesign design;
    CrossView view;
    model::DrawPort* screenPort = nullptr;
    testsupport::TempDir temp;
};

// A page twice as wide as high: the square window gets the page's height, and the width
// to spare is shared on both sides. At 0.2 pixels a unit the window (0, 0)..(1000, 1000)
// spans columns 100..300, so the lines land on row 100 and column 150.
TEST_F(ViewPrintTest, ThePageShowsTheViewsWindowFittedAndCentred)
{
    platform::ImageDc page(400, 200);
    ASSERT_TRUE(view.OnPrint(page));
    const QImage& image = page.Image();
    std::vector<int> across;
    for (int x = 100; x < 300; ++x)
        across.push_back(x);
    EXPECT_EQ(RedColumns(image, 100), across);
    // Up from row 200 (below the page) to row 0, which the line's end leaves out.
    std::vector<int> up;
    for (int y = 1; y < 200; ++y)
        up.push_back(y);
    EXPECT_EQ(RedRows(image, 150), up);
    EXPECT_FALSE(IsRed(image, 50, 100));  // left of the window's world: nothing there

    // The page drew through a port of its own, published as the active port while it drew.
    ASSERT_EQ(view.ports.size(), 1u);
    EXPECT_NE(view.ports[0], screenPort);
    EXPECT_NE(view.ports[0], nullptr);
    EXPECT_EQ(view.areas[0], GenRect(-500, 0, 1500, 1000));
    // The view maps on the screen again, through its own port, which is the active one.
    EXPECT_EQ(view.GetPort(), screenPort);
    EXPECT_EQ(ContextMgr::GetActivePort(), screenPort);
    EXPECT_EQ(model::DrawPort::Current(), screenPort);
    EXPECT_EQ(view.Mapping().GetWorldWindow(), GenRect(0, 0, 1000, 1000));
    GenPoint centre(500, 500);
    ASSERT_TRUE(view.Mapping().WorldToDevice(&centre));
    EXPECT_EQ(centre, GenPoint(50, 50));
    EXPECT_FALSE(ContextMgr::IsPushed());
}

// With the program's view manager the page is drawn by its per-layer drawing.
TEST_F(ViewPrintTest, TheViewManagerDrawsThePage)
{
    ViewMgr views;
    ViewMgr::SetInstance(&views);
    views.SetSiteSource([] { return ViewMgrViewSite::Active(); });
    platform::ImageDc page(200, 400);
    ASSERT_TRUE(view.OnPrint(page));
    // A tall page: the window gets the width, 0.2 pixels a unit, centred from row 100.
    EXPECT_EQ(RedColumns(page.Image(), 200).size(), 200u);
    EXPECT_EQ(RedRows(page.Image(), 50).front(), 101);
    EXPECT_EQ(view.areas.back(), GenRect(0, -500, 1000, 1500));
}

// A real print job: the "PDF" printer writes a file, and the page's raster holds the lines
// where the centred window puts them.
TEST_F(ViewPrintTest, PrintingToThePdfPrinterPutsTheLinesWhereTheWindowMapsThem)
{
    const std::string pdf = temp.File("view.pdf");
    platform::SetPdfPrinterOutput(pdf);
    std::unique_ptr<platform::PrintDevice> job = platform::PrintDevice::Open(platform::kPdfPrinterName);
    ASSERT_TRUE(job);
    std::vector<QImage> pages;
    job->SetPageObserver([&pages](const QImage& page) { pages.push_back(page); });
    ASSERT_TRUE(view.PrintJob(*job));
    EXPECT_EQ(testsupport::ReadFileBytes(pdf).substr(0, 5), "%PDF-");
    ASSERT_EQ(pages.size(), 1u);
    const QImage* page = &pages[0];
    EXPECT_EQ(page->dotsPerMeterX(), page->dotsPerMeterY());
    // A portrait page: the window takes the full width, centred in height.
    const int w = page->width();
    const int h = page->height();
    ASSERT_LT(w, h);
    const int row = h / 2;
    int redRow = -1;
    for (int y = row - 2; y <= row + 2; ++y)
        if (IsRed(*page, w / 2, y))
            redRow = y;
    ASSERT_NE(redRow, -1) << "no line across the middle";
    EXPECT_GE(RedColumns(*page, redRow).size(), static_cast<std::size_t>(w - 2));
    std::vector<int> up;
    for (int x = w / 4 - 2; x <= w / 4 + 2; ++x)
        if (RedRows(*page, x).size() > up.size())
            up = RedRows(*page, x);
    ASSERT_GT(up.size(), 1u) << "no line up a quarter of the width";
    // The line up spans the window's height: w pixels around the middle of the page (the
    // centring is by whole units, and a unit is w / 1000 pixels here).
    const int slack = w / 1000 + 2;
    EXPECT_NEAR(up.front(), (h - w) / 2, slack);
    EXPECT_NEAR(up.back(), (h + w) / 2, slack);
    EXPECT_NEAR(up.back() - up.front(), w, 2);
}

// The preview window hands out a printer it keeps: a job on it draws the same page, and
// the printer outlives the job.
TEST_F(ViewPrintTest, AJobOnABorrowedPrinterDrawsThePage)
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(temp.File("preview.pdf")));
    {
        std::unique_ptr<platform::PrintDevice> job = platform::PrintDevice::OnPrinter(&printer);
        ASSERT_TRUE(job);
        std::vector<QImage> pages;
        job->SetPageObserver([&pages](const QImage& page) { pages.push_back(page); });
        ASSERT_TRUE(view.PrintJob(*job));
        ASSERT_EQ(pages.size(), 1u);
        const QImage* page = &pages[0];
        // At the printer's own resolution, below the raster's limit.
        EXPECT_EQ(job->PageDotsPerInch(), printer.resolution());
        EXPECT_EQ(page->size(), QSize(printer.width(), printer.height()));
        EXPECT_FALSE(RedColumns(*page, page->height() / 2).empty()
                     && RedColumns(*page, page->height() / 2 + 1).empty());
    }
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(testsupport::ReadFileBytes(temp.File("preview.pdf")).substr(0, 5), "%PDF-");
}

// Print dialogs answered by the test: the printer picked, the default printer, and a
// preview that prints its page at once onto a job of the "PDF" printer.
class ScriptedPrintDialogs : public platform::PrintDialogs {
public:
    ScriptedPrintDialogs() { platform::SetPrintDialogs(this); }
    ~ScriptedPrintDialogs() override { platform::SetPrintDialogs(nullptr); }

    std::unique_ptr<platform::PrintDevice> ChoosePrinter(platform::WindowHandle) override
    {
        asked.push_back("choose");
        return pick ? platform::PrintDevice::Open(platform::kPdfPrinterName) : nullptr;
    }
    std::unique_ptr<platform::PrintDevice> DefaultPrinter() override
    {
        asked.push_back("default");
        return hasDefault ? platform::PrintDevice::Open(platform::kPdfPrinterName) : nullptr;
    }
    void ShowPreview(platform::WindowHandle, const std::function<void(platform::PrintDevice&)>& render) override
    {
        asked.push_back("preview");
        std::unique_ptr<platform::PrintDevice> job = platform::PrintDevice::Open(platform::kPdfPrinterName);
        ASSERT_TRUE(job);
        job->SetPageObserver([this](const QImage& page) { previewPage = page; });
        render(*job);
    }

    bool pick = true;
    bool hasDefault = true;
    std::vector<std::string> asked;
    QImage previewPage;
};

TEST_F(ViewPrintTest, TheCommandsAskTheDialogsTheFrameworkWay)
{
    const std::string pdf = temp.File("job.pdf");
    platform::SetPdfPrinterOutput(pdf);
    struct Case {
        const char* name;
        int command;
        bool pick;
        bool hasDefault;
        std::vector<std::string> asked;
        bool printed;
    };
    const std::vector<Case> cases = {
        {"print", AView::kCommandFilePrint, true, true, {"choose"}, true},
        {"print cancelled", AView::kCommandFilePrint, false, true, {"choose"}, false},
        {"direct", AView::kCommandFilePrintDirect, true, true, {"default"}, true},
        {"direct without a default printer", AView::kCommandFilePrintDirect, true, false, {"default", "choose"}, true},
        {"direct, none and cancelled", AView::kCommandFilePrintDirect, false, false, {"default", "choose"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(pdf.c_str());
        ScriptedPrintDialogs dialogs;
        dialogs.pick = c.pick;
        dialogs.hasDefault = c.hasDefault;
        EXPECT_TRUE(view.OnPrintCommand(c.command));
        EXPECT_EQ(dialogs.asked, c.asked);
        EXPECT_EQ(testsupport::ReadFileBytes(pdf).substr(0, 5), c.printed ? "%PDF-" : "");
    }

    // The preview prints its page through the same drawing.
    ScriptedPrintDialogs dialogs;
    EXPECT_TRUE(view.OnPrintCommand(AView::kCommandFilePrintPreview));
    EXPECT_EQ(dialogs.asked, std::vector<std::string>{"preview"});
    ASSERT_FALSE(dialogs.previewPage.isNull());
    EXPECT_FALSE(RedColumns(dialogs.previewPage, dialogs.previewPage.height() / 2).empty()
                 && RedColumns(dialogs.previewPage, dialogs.previewPage.height() / 2 + 1).empty());

    EXPECT_FALSE(view.OnPrintCommand(0xE100));  // another command is not the view's
}

TEST_F(ViewPrintTest, TheFrameRoutesThePrintCommandsToTheActiveView)
{
    platform::SetPdfPrinterOutput(temp.File("job.pdf"));
    AMainFrame frame('p');
    ScriptedPrintDialogs dialogs;
    ASSERT_EQ(AView::GetActive(), &view);
    EXPECT_EQ(frame.SendMessage(win::WM_COMMAND, AView::kCommandFilePrintPreview, 0), 1);
    EXPECT_EQ(dialogs.asked, std::vector<std::string>{"preview"});
    EXPECT_EQ(frame.SendMessage(win::WM_COMMAND, 0xE100, 0), 0);
    EXPECT_EQ(dialogs.asked, std::vector<std::string>{"preview"});
}

TEST_F(ViewPrintTest, AJobThatCannotStartIsReported)
{
    // The "PDF" printer's file cannot be made in a folder that does not exist.
    platform::SetPdfPrinterOutput(temp.File("missing/job.pdf"));
    ScriptedPrintDialogs dialogs;
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_FALSE(view.OnFilePrint());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("could not be printed"), std::string::npos);
    EXPECT_TRUE(view.ports.empty());
}

}  // namespace
