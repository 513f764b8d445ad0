// Draws the picture of QEN the README shows: the program's main window with the small
// fixture board loaded from the test host in another process, taken with QWidget::grab
// offscreen and written as a PNG.
//   qen_readme_picture OUTPUT.png
// It fails, and writes nothing, when the board did not load or the window shows no board.
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenView.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "QEN/app/tests/benchmark/BenchmarkSupport.h"
#include "QEN/hostlink/CompInstance.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/model/objects/NetMgr.h"
#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// Every box the program shows is a failure of the picture: printed, answered OK.
// The program's own stroke fonts, drawn beside it by the build, so the picture's texts are
// the ones a user sees.
bool CopyProgramFonts(const std::string& folder)
{
    const std::filesystem::path program = std::filesystem::path(QEN_PROGRAM_PATH).parent_path();
    std::error_code error;
    for (const char* face : {"QUALITY.chr", "BASIC.chr", "LCOM.chr"})
        if (!std::filesystem::copy_file(program / face, std::filesystem::path(folder) / face,
                                        std::filesystem::copy_options::overwrite_existing, error))
            return false;
    return true;
}

// Pixels of the grabbed window inside the view that are not the view's background.
int BoardPixels(const QImage& image, QWidget* viewWidget, QWidget* frameWidget, QRgb background)
{
    const QPoint origin = viewWidget->mapTo(frameWidget, QPoint(0, 0));
    int drawn = 0;
    for (int y = 0; y < viewWidget->height(); ++y)
        for (int x = 0; x < viewWidget->width(); ++x) {
            const QPoint p = origin + QPoint(x, y);
            if (image.rect().contains(p) && image.pixel(p) != background)
                ++drawn;
        }
    return drawn;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qen_readme_picture OUTPUT.png\n");
        return 2;
    }
    const std::string output = argv[1];
    const std::string fixture = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/small-board.json";
    const testsupport::PrivateUserFolders userFolders;
    qenapptest::StartFolder folder(false);
    if (!CopyProgramFonts(folder.temp.Path())) {
        std::fprintf(stderr, "qen_readme_picture: the stroke fonts are not beside %s\n", QEN_PROGRAM_PATH);
        return 1;
    }
    testsupport::HostProgram host(ZUBHOST_PROGRAM_PATH, {"--design", fixture});
    if (!host.Started() || !host.WaitForWindow("TIRVO PCB")) {
        std::fprintf(stderr, "qen_readme_picture: the host %s did not answer\n", ZUBHOST_PROGRAM_PATH);
        return 1;
    }
    qenbench::PrintedBoxes boxes("qen_readme_picture");
    platform::MessageBoxPresenter* previous = platform::SetMessageBoxPresenter(&boxes);
    int status = 1;
    {
        qenapptest::Log log;
        qenapptest::TestApp app(log, folder.temp.Path());
        app.realLoad = true;
        if (!app.InitInstance() || !app.OnCommand(qencmd::kLoadFromPcbEditor)) {
            std::fprintf(stderr, "qen_readme_picture: the design did not load\n");
        } else {
            auto* design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
            auto* view = dynamic_cast<QenView*>(ContextMgr::GetActiveView());
            QWidget* window = app.GetMainFrame() ? app.GetMainFrame()->GetFrameWidget() : nullptr;
            const int components = design ? design->GetNetMgr()->GetObjectCount() : 0;
            if (!view || !window || components != 4) {
                std::fprintf(stderr, "qen_readme_picture: %d of 4 components loaded\n", components);
            } else {
                window->resize(kWidth, kHeight);
                window->show();
                QApplication::processEvents();
                // The board fills the view at its final size.
                view->OnCommand(qencmd::kZoomAll);
                QApplication::processEvents();
                const QImage image = window->grab().toImage();
                const std::uint32_t colour = DisplayMgr::Get()->GetBackgroundColor();
                const QRgb background = QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF).rgb();
                const int board = BoardPixels(image, view->QtWindow().GetWidget(), window, background);
                if (image.width() != kWidth || image.height() != kHeight || board < 1000 || boxes.shown != 0) {
                    std::fprintf(stderr, "qen_readme_picture: a %dx%d picture with %d board pixels; not written\n",
                                 image.width(), image.height(), board);
                } else if (!image.save(QString::fromLocal8Bit(output.c_str()), "PNG")) {
                    std::fprintf(stderr, "qen_readme_picture: cannot write %s\n", output.c_str());
                } else {
                    std::printf("qen_readme_picture: %s, %dx%d, %d board pixels\n", output.c_str(), image.width(),
                                image.height(), board);
                    status = 0;
                }
            }
        }
        app.ExitInstance();
    }
    platform::SetMessageBoxPresenter(previous);
    host.End(SIGTERM);
    return status;
}
