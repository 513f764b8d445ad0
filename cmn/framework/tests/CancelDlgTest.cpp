/*
 * Checks CancelDlg, a progress box that disables its owner window and lets a running operation
 * find out whether the user pressed Cancel. The constructor opens the box, the operation calls
 * PollCancel between its steps, and IsCancelled gives the answer. When the box ends, the owner is
 * enabled again, has its keyboard focus back, and a hold on input playback is released. Several
 * tests therefore open the dialog in an inner scope and look at the owner or the player once that
 * scope has closed.
 */
#include "cmn/framework/CancelDlg.h"

#include "platform/QtWindow.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

// A player whose state the tests set directly. It registers itself on construction and unregisters
// on destruction, so it has to outlive the dialogs that use it.
class Replay : public framework::InputReplay {
public:
    Replay() { framework::SetInputReplay(this); }
    ~Replay() override { framework::SetInputReplay(nullptr); }
    bool IsPlaying() override { return playing; }
    bool IsDelayRunning() override { return delay; }
    bool GetModalHold() override { return hold; }
    void SetModalHold(bool h) override { hold = h; }
    bool playing = true;
    bool delay = false;
    bool hold = false;
};

// Gives each test a fresh owner window, so a disabled state or a focus left by one test cannot
// reach the next.
class CancelDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        owner = std::make_unique<QWidget>();
        owner->resize(200, 100);
    }
    platform::WindowHandle Parent() { return platform::HandleOf(owner.get()); }
    std::unique_ptr<QWidget> owner;
};

TEST_F(CancelDlgTest, CancelBetweenPollsEndsTheDialogAndEnablesTheParent)
{
    CancelDlg dlg(Parent(), "Loading", "Reading components", true, true);
    ASSERT_NE(dlg.GetWindow(), nullptr);
    EXPECT_FALSE(owner->isEnabled());
    auto* message = qobject_cast<QLabel*>(dlg.GetControl(CancelDlg::kMessageControl));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "Reading components");
    EXPECT_EQ(dlg.GetWindow()->windowTitle(), "Loading");
    // The new text goes into the same label, so the pointer fetched above stays valid.
    dlg.SetMessage("Reading nets");
    EXPECT_EQ(message->text(), "Reading nets");

    dlg.PollCancel();
    EXPECT_FALSE(dlg.IsCancelled());
    auto* cancel = qobject_cast<QAbstractButton*>(dlg.GetControl(2));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    // This poll comes after the click and must cope with a dialog that is already ending.
    // Afterwards the window is gone and the owner enabled, although dlg itself is still alive.
    dlg.PollCancel();
    EXPECT_TRUE(dlg.IsCancelled());
    EXPECT_EQ(dlg.GetWindow(), nullptr);
    EXPECT_TRUE(owner->isEnabled());
}

// The window manager shows the title beside the title bar's icon and buttons: a title
// longer than the template is wide widens the box, whose message and Cancel stay centred.
TEST_F(CancelDlgTest, TheBoxIsWideEnoughForItsTitle)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int bar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // The short title fits the template and tests the lower limit of 260; the long one forces the
    // box to grow.
    for (const char* title : {"Loading", "Writing to the host: MAIN-CONTROLLER-BOARD-REVISION-C.pcb"}) {
        SCOPED_TRACE(title);
        CancelDlg dlg(Parent(), title, "Reading components", true, true);
        const QWidget* box = dlg.GetWindow();
        ASSERT_NE(box, nullptr);
        // Measured in bold, with four title bar heights added as room for the icon and buttons
        // beside the text.
        EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(title) + 4 * bar);
        EXPECT_GE(box->width(), 260);  // the template's width
        for (int id : {CancelDlg::kMessageControl, 2}) {
            const QRect control = dlg.GetControl(id)->geometry();
            // Halving whole pixel widths can round either way, so the centres may differ by one
            // pixel.
            EXPECT_NEAR(control.center().x(), box->width() / 2, 1) << id;
        }
    }
}

// Disabling the parent takes the keyboard from the window that had it; once the
// operation ends, finished or cancelled, that window has it again.
TEST_F(CancelDlgTest, TheParentGetsTheKeyboardBackWhereItWas)
{
    QWidget* field = new QWidget(owner.get());
    field->setFocusPolicy(Qt::StrongFocus);
    owner->show();
    owner->activateWindow();
    field->setFocus();
    QApplication::processEvents();
    // Without focus on the field to begin with, the checks below would prove nothing.
    ASSERT_EQ(owner->focusWidget(), field);
    // A finished operation gives the focus back when the dialog is destroyed; a cancelled one has
    // to do so at the click, while dlg still exists.
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "finished");
        {
            CancelDlg dlg(Parent(), "Writing", "", true, true);
            QApplication::processEvents();
            EXPECT_NE(owner->focusWidget(), field) << "a disabled window keeps no keyboard";
            if (cancel) {
                auto* button = qobject_cast<QAbstractButton*>(dlg.GetControl(2));
                ASSERT_NE(button, nullptr);
                button->click();
                EXPECT_EQ(owner->focusWidget(), field);
            }
        }
        QApplication::processEvents();
        EXPECT_EQ(owner->focusWidget(), field);
    }
}

TEST_F(CancelDlgTest, ADialogThatCannotBeCancelledHidesCancelAndIgnoresEscape)
{
    {
        CancelDlg dlg(Parent(), "Printing", "Page 1", true, false);
        ASSERT_NE(dlg.GetControl(2), nullptr);
        EXPECT_TRUE(dlg.GetControl(2)->isHidden());
        // The command counts as handled, yet the dialog stays open and the owner disabled until
        // the scope ends. Cancel is still there as a control, only hidden.
        EXPECT_TRUE(dlg.OnControl(2, 0, 0));
        EXPECT_FALSE(dlg.IsCancelled());
        EXPECT_NE(dlg.GetWindow(), nullptr);
        EXPECT_FALSE(owner->isEnabled());
    }
    EXPECT_TRUE(owner->isEnabled()) << "the finished operation's dialog enables the parent";
}

TEST_F(CancelDlgTest, AQuitDuringAPollStillEndsTheMainLoop)
{
    CancelDlg dlg(Parent(), "Merging", "", true, true);
    QEventLoop mainLoop;
    bool operationFinished = false;
    bool guardFired = false;
    QTimer::singleShot(0, &mainLoop, [&] {
        // Queued, so the quit is delivered by whichever code next handles events, and that may be
        // a poll inside this callback. The poll must not swallow it: the main loop still has to
        // end once the callback returns.
        QMetaObject::invokeMethod(&mainLoop, "quit", Qt::QueuedConnection);
        for (int i = 0; i < 3; ++i)
            dlg.PollCancel();
        operationFinished = true;
    });
    // Only a guard against a lost quit; the loop ends long before.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &mainLoop, [&] {
        guardFired = true;
        mainLoop.quit();
    });
    guard.start(60000);
    mainLoop.exec();
    // The quit must not cut the operation short either; the three polls run to the end first.
    EXPECT_TRUE(operationFinished);
    EXPECT_FALSE(guardFired);
}

TEST_F(CancelDlgTest, PlaybackWaitsWhileTheDialogIsShown)
{
    // Declared before the dialogs and so destroyed after them, which keeps the registered player
    // valid while they close.
    Replay replay;
    {
        CancelDlg dlg(Parent(), "Loading", "", true, true);
        EXPECT_TRUE(replay.hold);
        EXPECT_TRUE(dlg.IsHoldingPlayback());
    }
    EXPECT_FALSE(replay.hold);

    // A running delay of the player keeps its own hold state.
    replay.delay = true;
    {
        CancelDlg dlg(Parent(), "Loading", "", true, true);
        EXPECT_FALSE(replay.hold);
        EXPECT_TRUE(dlg.IsHoldingPlayback());
    }
    replay.delay = false;
    replay.playing = false;
    // With nothing playing, neither opening the dialog nor polling it takes a hold.
    CancelDlg idle(Parent(), "Loading", "", false, true);
    idle.PollCancel();
    EXPECT_FALSE(idle.IsHoldingPlayback());
}

}  // namespace
