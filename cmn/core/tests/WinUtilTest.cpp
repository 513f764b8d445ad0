/*
 * Checks helpers for window placement, redraw interruption, the input queue, system queries and
 * printing. Key states, the redraw client and the PDF output path are set process-wide, so the
 * tests install their own and take them out again at the end. The redraw poll keeps its place in a
 * cycle between calls, and its test first lines itself up with that cycle. Printing is tried first
 * without a printer, then with output to a temporary file.
 */
#include "cmn/core/WinUtil.h"
#include "platform/KeyState.h"
#include "platform/Printer.h"
#include "platform/Profile.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace {

TEST(WinUtil, CenteredRectangles)
{
    using platform::WindowRect;
    const WindowRect screen{0, 0, 640, 480};
    WindowRect r{0, 0, 100, 50};
    // Centring gives x = (640 - 100) / 2 = 270, which comes out as the nearest multiple of 8, 272;
    // y is not rounded and stays at (480 - 50) / 2 = 215.
    ComputeCenteredRect(screen, true, screen, &r);
    EXPECT_EQ(r, (WindowRect{272, 215, 100, 50}));
    // Larger than a parent window: centred on the screen, without the parent's position.
    WindowRect big{0, 0, 300, 100};
    // The width of 300 does not fit the parent's 200, so the screen counts: (640 - 300) / 2 = 170
    // becomes 168.
    ComputeCenteredRect(WindowRect{500, 400, 200, 200}, false, screen, &big);
    EXPECT_EQ(big, (WindowRect{168, 190, 300, 100}));
    WindowRect huge{0, 0, 1000, 100};
    // Centring would give x = -180; it is held at 0, the screen's left edge.
    ComputeCenteredRect(screen, true, screen, &huge);
    EXPECT_EQ(huge, (WindowRect{0, 190, 1000, 100}));
}

// Key states a test sets.
class FakeKeys : public platform::KeyStateSource {
public:
    // Registered for its own lifetime; the destructor has to clear the pointer or later polls
    // would use a dead object.
    FakeKeys() { platform::SetKeyStateSource(this); }
    ~FakeKeys() override { platform::SetKeyStateSource(nullptr); }
    bool IsKeyDown(int key) override { return down.count(key) > 0; }
    std::set<int> down;
};

class FakeViewManager : public RedrawPollClient {
public:
    FakeViewManager() { SetRedrawPollClient(this); }
    ~FakeViewManager() override { SetRedrawPollClient(nullptr); }
    Latches& RedrawLatches() override { return latches; }
    bool HasActiveView() override { return true; }
    void AbortActiveRedraw() override { ++aborted; }
    Latches latches;
    int aborted = 0;
};

// Polls until the next look at the keys; answers what that look said.
bool NextLook()
{
    // Right after a look, 24 calls pass without one and the 25th, after the loop, is the next
    // look.
    for (int i = 0; i < 24; ++i)
        if (PollRedrawInterrupt())
            return true;
    return PollRedrawInterrupt();
}

TEST(WinUtil, RedrawInterruptLooksEvery25thCallAndNeedsAFreshPress)
{
    FakeKeys keys;
    FakeViewManager views;
    // With no key down, a look sets the escapeReleased latch, so the loop ends right after one and
    // the next 24 calls are known not to look.
    while (views.latches.escapeReleased == false)  // find the cycle's start
        PollRedrawInterrupt();
    views.latches = {};
    keys.down = {platform::kVkEscape};
    for (int i = 0; i < 24; ++i)
        EXPECT_FALSE(PollRedrawInterrupt());
    EXPECT_FALSE(PollRedrawInterrupt());  // held since before the redraw: no latch yet
    keys.down.clear();
    EXPECT_FALSE(NextLook());
    EXPECT_TRUE(views.latches.escapeReleased);
    keys.down = {platform::kVkEscape};
    // The release was seen at the look before, so this press counts and aborts the active redraw.
    EXPECT_TRUE(NextLook());
    EXPECT_EQ(views.aborted, 1);

    views.latches = {};  // a new redraw
    keys.down = {platform::kVkAdd};
    EXPECT_FALSE(NextLook());
    keys.down.clear();
    EXPECT_FALSE(NextLook());
    keys.down = {platform::kVkAdd};
    EXPECT_TRUE(NextLook());
    EXPECT_EQ(views.aborted, 1);  // zooming keys do not abort the redraw
    // The right button was up at the earlier looks, so this is a fresh press; unlike the add key
    // it also aborts the redraw.
    keys.down = {platform::kVkRightButton};
    EXPECT_TRUE(NextLook());
    EXPECT_EQ(views.aborted, 2);
}

// Counts the mouse presses it receives.
class ClickCounter : public QWidget {
public:
    int clicks = 0;
    int keys = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// CheckEscapeKey removes waiting mouse and key events without delivering them; true means go on,
// false that Escape was among them.
TEST(WinUtil, CheckEscapeKeyDropsInputAndStopsAtEscape)
{
    testsupport::EnsureQtApplication();
    ClickCounter widget;
    const QPointF at(5, 5);
    QCoreApplication::postEvent(&widget, new QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton,
                                                         Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    EXPECT_TRUE(CheckEscapeKey());
    EXPECT_EQ(widget.clicks, 0);
    EXPECT_EQ(widget.keys, 0);
    QCoreApplication::postEvent(&widget, new QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton,
                                                         Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(CheckEscapeKey());
    EXPECT_EQ(widget.clicks, 0);
    QCoreApplication::postEvent(&widget, new QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton,
                                                         Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(PumpPendingMessages());
    // Exactly one: had the earlier presses been left in the queue instead of dropped, they would
    // arrive now as well.
    EXPECT_EQ(widget.clicks, 1);
}

TEST(WinUtil, DialogUnitsRoundTrip)
{
    testsupport::EnsureQtApplication();
    int pixels[2] = {};
    int units[2] = {};
    DialogUnitsToPixels("Sans", 8, 100, 40, pixels);
    EXPECT_GT(pixels[0], 100);
    EXPECT_GT(pixels[1], 40);
    PixelsToDialogUnits("Sans", 8, pixels[0], pixels[1], units);
    // Both conversions give whole numbers, so the way back may be off by one.
    EXPECT_NEAR(units[0], 100, 1);
    EXPECT_NEAR(units[1], 40, 1);
}

TEST(WinUtil, SystemInformation)
{
    EXPECT_TRUE(IsWindowsNT());
    char path[512];
    EXPECT_GT(GetProgramPath(path, sizeof path), 0);
    EXPECT_NE(std::strstr(path, "core_tests"), nullptr);
    EXPECT_GT(GetDiskSize(), 0u);
    EXPECT_TRUE(HasAvailablePageFile(1));
    EXPECT_EQ(GetRouterMessage(), GetRouterMessage());
    EXPECT_FALSE(RunProgram("no-such-program-tirvo", 1));
    EXPECT_TRUE(RunProgram("true", 1));

    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    ShowSystemError(ENOENT);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, std::strerror(ENOENT));
    EXPECT_EQ(boxes.Boxes()[0].request.icon, platform::MessageBoxIcon::Error);
}

TEST(WinUtil, PrintingToPdf)
{
    testsupport::EnsureQtApplication();
    testsupport::TempDir temp;
    // Keeps the profile written below out of the user's settings and starts without a default
    // printer, which the next three checks rely on.
    testsupport::EnvOverride config("TIRVO_CONFIG_DIR", temp.Path());
    const std::string pdf = temp.File("page.pdf");
    char spec[64];
    EXPECT_FALSE(GetDefaultPrinterSpec(spec, sizeof spec));
    EXPECT_EQ(SetPrinterOrientation(2, nullptr), -1);
    EXPECT_FALSE(RunPrinterSetup(nullptr));

    platform::SetPdfPrinterOutput(pdf);
    platform::WriteProfileString("windows", "device", "PDF,pdf,FILE:");
    ASSERT_TRUE(GetDefaultPrinterSpec(spec, sizeof spec));
    EXPECT_STREQ(spec, "PDF,pdf,FILE:");
    // The spec has 13 characters and needs 14 bytes with its terminator.
    EXPECT_FALSE(GetDefaultPrinterSpec(spec, 13));  // cut short
    EXPECT_TRUE(RunPrinterSetup(nullptr));
    // The answer is the previous orientation, so setting 2 gives 1 and setting 1 again gives 2.
    EXPECT_EQ(SetPrinterOrientation(2, nullptr), 1);
    EXPECT_EQ(SetPrinterOrientation(1, nullptr), 2);
    EXPECT_TRUE(PrintTestPage());
    const std::string bytes = testsupport::ReadFileBytes(pdf);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    // The document name is the title, in UTF-16 with its byte-order mark.
    EXPECT_NE(bytes.find(std::string("/Title (\xFE\xFF\0T\0e\0s\0t\0-\0D\0o\0c)", 27)), std::string::npos);


    PrintJobRecord job;
    std::unique_ptr<platform::PrintDevice> device = platform::PrintDevice::Open(platform::kPdfPrinterName);
    ASSERT_TRUE(device);
    EXPECT_GT(device->LineHeight(), 0);
    InstallPrintAbortProc(&job, device.get(), nullptr);
    EXPECT_ASSERTS(1, InstallPrintAbortProc(&job, device.get(), nullptr));
    EXPECT_TRUE(PrintAbortProc());
    // The abort procedure reads this flag at its next call and answers false to stop the job.
    job.cancelled = true;
    EXPECT_FALSE(PrintAbortProc());
    EXPECT_EQ(RemovePrintAbortProc(), &job);
    EXPECT_ASSERTS(1, EXPECT_FALSE(PrintAbortProc()));
    // The output path is process-wide, so it is cleared for tests that run later.
    platform::SetPdfPrinterOutput("");
}

}  // namespace
