#include "QEN/app/QenEventRecordMgr.h"

#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenView.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenPad.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/EventRecordDialogs.h"
#include "cmn/framework/EventRecordEvents.h"
#include "cmn/framework/FrameEventRecordSite.h"
#include "cmn/framework/StatusLine.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/model/objects/NetMgr.h"
#include "testsupport/HostProgram.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

// QEN's recorder in the running application: a key bound to a record file plays the
// file's clicks, drags and keys into the program's own windows, as the user's input.
namespace {

class QenEventRecordTest : public qenapptest::LoadedBoardTest {
protected:
    void BeforeStart() override
    {
        // F9 plays "session" (".evr" in the current folder), F8 writes back.
        testsupport::WriteFileBytes(folder.temp.File("QEN.KEY"),
                                    "Macro \"F9\" \"session\"\r\nMenu \"F8\" \"Write to Host\"\r\n");
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoadedBoardTest::SetUp());
        FocusView();
        recorder = dynamic_cast<QenEventRecordMgr*>(GetEventRecordMgr());
        ASSERT_NE(recorder, nullptr) << "the program makes its recorder";
        ASSERT_NE(recorder->GetProgramSite(), nullptr);
    }
    // Runs the event loop until the playback has ended; the bound is only there to end a
    // playback that hangs.
    bool PlaybackEnds()
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!recorder->IsIdle() && std::chrono::steady_clock::now() < giveUp) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return recorder->IsIdle();
    }
    static std::string ViewLine(const char* keyword, const GenPoint& at)
    {
        std::ostringstream line;
        line << keyword << ' ' << at.x << " View " << at.y << " View\r\n";
        return line.str();
    }

    QenEventRecordMgr* recorder = nullptr;
};

TEST_F(QenEventRecordTest, AKeyBoundToARecordFilePlaysItsInputIntoTheProgramsWindows)
{
    CompInstance* u1 = Instance("U1");
    CompInstance* c1 = Instance("C1");
    ASSERT_TRUE(u1 && c1);
    const AppPoint u1Before = u1->GetLocation();
    const GenPoint grab = BodyPoint(u1);
    // The drag carries U1 as far as the pointer's grid point moves: 20 mm right and 8 mm
    // down the board take the pointer past the grid's coarse steps on both axes.
    const GenPoint drop(grab.x + 2000000, grab.y - 800000);
    const GenPoint c1Body = BodyPoint(c1);
    // Select C1 and turn it; select U1 and drag it by its body; write the design back.
    testsupport::WriteFileBytes(folder.temp.File("session.evr"),
                                "EventRecording QEN session\r\n" + ViewLine("LeftDown", c1Body) +
                                    ViewLine("LeftUp", c1Body) + "Keys \"{R}\"\r\n" + ViewLine("LeftDown", grab) +
                                    ViewLine("LeftUp", grab) + ViewLine("LeftDown", grab) +
                                    ViewLine("LeftUp", drop) + "Keys \"{F8}\"\r\nEndRecording\r\n");
    testsupport::ScriptedMessageBox messages;

    Press(Qt::Key_F9);
    EXPECT_TRUE(recorder->IsPlaying());
    ASSERT_NE(StatusLine::Get(), nullptr);
    EXPECT_EQ(StatusLine::Get()->GetRecorderIndicator(), kRecorderPlaying);
    ASSERT_TRUE(PlaybackEnds());
    EXPECT_EQ(StatusLine::Get()->GetRecorderIndicator(), kRecorderIdle);
    EXPECT_TRUE(messages.Boxes().empty()) << messages.Boxes().front().request.text;

    EXPECT_EQ(Instance("C1")->rotation, 900) << "the played R turned the clicked component";
    const AppPoint u1After = Instance("U1")->GetLocation();
    EXPECT_GT(u1After.x, u1Before.x) << "the played drag moved U1 to the right";
    EXPECT_LT(u1After.y, u1Before.y) << "and down the board";
    EXPECT_FALSE(design->IsModified()) << "the played F8 wrote the edits back to the host";
}

TEST_F(QenEventRecordTest, AFileThatCannotBeReadSaysSoAndPlaysNothing)
{
    const struct {
        const char* name;
        const char* bytes;  // null: no file
    } cases[] = {{"missing", nullptr}, {"bad header", "Keys \"{R}\"\r\n"}, {"bad line", "EventRecording\r\nLeftDown 1 View\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(folder.temp.File("session.evr").c_str());
        if (c.bytes)
            testsupport::WriteFileBytes(folder.temp.File("session.evr"), c.bytes);
        testsupport::ScriptedMessageBox messages;
        messages.Answer(platform::MessageBoxChoice::Ok);
        Press(Qt::Key_F9);
        EXPECT_TRUE(recorder->IsIdle());
        EXPECT_EQ(messages.Boxes().size(), 1u);
        EXPECT_EQ(StatusLine::Get()->GetRecorderIndicator(), kRecorderIdle);
        EXPECT_FALSE(design->IsModified());
    }
}

// A played position outside the placement view stops the playback with its message and
// drops the rest of the file.
TEST_F(QenEventRecordTest, APositionOutsideTheViewEndsThePlayback)
{
    const GenPoint c1Body = BodyPoint(Instance("C1"));
    testsupport::WriteFileBytes(folder.temp.File("session.evr"),
                                "EventRecording\r\n" + ViewLine("LeftDown", GenPoint(-100000000, c1Body.y)) +
                                    ViewLine("LeftUp", c1Body) + "Keys \"{R}\"\r\n");
    testsupport::ScriptedMessageBox messages;
    messages.Answer(platform::MessageBoxChoice::Ok);
    Press(Qt::Key_F9);
    ASSERT_TRUE(PlaybackEnds());
    ASSERT_EQ(messages.Boxes().size(), 1u);
    EXPECT_TRUE(recorder->Events().empty());
    EXPECT_EQ(Instance("C1")->rotation, 0);
    EXPECT_FALSE(design->IsModified());
}

// Capture through the program's windows: a click that reaches the placement view is
// recorded at the world point under it, and the recording tool's Cancel ends the recording
// from its own button.
TEST_F(QenEventRecordTest, ClicksOnTheViewAreRecordedInWorldUnits)
{
    const GenPoint c1Body = BodyPoint(Instance("C1"));
    ASSERT_TRUE(recorder->StartRecording(folder.temp.File("new.evr").c_str()));
    framework::FrameEventRecordSite* site = recorder->GetProgramSite();
    ASSERT_NE(site->GetRecordingTool(), nullptr);
    EXPECT_EQ(StatusLine::Get()->GetRecorderIndicator(), kRecorderRecording);

    int x = c1Body.x;
    int y = c1Body.y;
    ASSERT_TRUE(site->WorldToScreen(x, y));
    QWindow* window = view->QtWindow().GetWidget()->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPointF local = window->mapFromGlobal(QPointF(x, y));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, local, local, QPointF(x, y), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    }
    ASSERT_EQ(recorder->Events().size(), 2u);
    // One pixel of the view, in world units: how far a point survives the trip to the
    // screen and back.
    const int pixel = view->Mapping().ScaleLengthToWorld(1);
    int expectedType = kMouseLeftDown;
    for (const auto& event : recorder->Events()) {
        const auto* mouse = dynamic_cast<const MouseEvent*>(event.get());
        ASSERT_NE(mouse, nullptr);
        EXPECT_EQ(mouse->mode, kModeView);
        EXPECT_EQ(mouse->type, expectedType);
        EXPECT_LE(std::abs(mouse->x - c1Body.x), pixel) << mouse->x << " for " << c1Body.x;
        EXPECT_LE(std::abs(mouse->y - c1Body.y), pixel) << mouse->y << " for " << c1Body.y;
        expectedType = kMouseLeftUp;
    }

    auto* cancel = qobject_cast<QAbstractButton*>(site->GetRecordingTool()->GetControl(win::IDCANCEL));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    QApplication::processEvents();
    EXPECT_EQ(site->GetRecordingTool(), nullptr);
    EXPECT_TRUE(recorder->IsIdle());
    EXPECT_TRUE(recorder->Events().empty());
    EXPECT_EQ(StatusLine::Get()->GetRecorderIndicator(), kRecorderIdle);
}

// A suspended playback offers to resume beside the main window's top right corner; the
// dialog's Cancel ends the playback from its own button.
TEST_F(QenEventRecordTest, TheResumeDialogFloatsAtTheFramesTopRightAndCancelsPlayback)
{
    ASSERT_TRUE(recorder->ShowResumeDialog());
    framework::FrameEventRecordSite* site = recorder->GetProgramSite();
    EventRecordResumeDlg* dialog = site->GetResumeDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(recorder->IsSuspended());
    EXPECT_EQ(StatusLine::Get()->GetRecorderIndicator(), kRecorderSuspended);
    win::RECT rect;
    ASSERT_TRUE(dialog->GetDialogRect(&rect));
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const QWidget* main = view->QtWindow().GetWidget()->window();
    EXPECT_EQ(rect.left, static_cast<int>(main->width() - 1.5 * width));
    EXPECT_EQ(rect.top, static_cast<int>(0.5 * height));

    auto* cancel = qobject_cast<QAbstractButton*>(dialog->GetControl(win::IDCANCEL));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    QApplication::processEvents();
    EXPECT_EQ(site->GetResumeDialog(), nullptr);
    EXPECT_TRUE(recorder->IsIdle());
    EXPECT_EQ(StatusLine::Get()->GetRecorderIndicator(), kRecorderIdle);
}

}  // namespace
