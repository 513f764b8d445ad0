/*
 * Clicks through the recording tool and the resume dialog by script and checks what the clicks do
 * to the recorder behind them. The recorder runs over a fake site that logs requests and opens no
 * window, so a test first brings the recorder into the state a dialog belongs to and then builds
 * that dialog itself. Icons are checked by id and by the pixels really shown, and the recorder's
 * state and event queue show the effect of a click.
 */
#include "cmn/framework/EventRecordDialogs.h"

#include "cmn/framework/EventRecordMgr.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/tests/EventRecordFixture.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include "cmn/framework/Pictures.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

namespace {

// The picture a button shows, and the library's icon of that id, in one pixel format.
QImage ShownIcon(ADialog& dialog, int controlId)
{
    // A control that is no button yields a null image, and two null images compare equal, so a
    // test has to know that the library icon exists before it relies on the comparison.
    auto* button = qobject_cast<QAbstractButton*>(dialog.GetControl(controlId));
    return button ? button->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
}

QImage LibraryIcon(int id)
{
    // QImage counts images of different formats as unequal even when they look alike, hence the
    // same conversion as in ShownIcon.
    return framework::LoadPicture(resources::PictureKind::Icon, id).convertToFormat(QImage::Format_ARGB32);
}

class EventRecordDialogsTest : public ::testing::Test {
protected:
    EventRecordDialogsTest() { testsupport::EnsureQtApplication(); }

    testsupport::TempDir folder;
    // The recorder refers to the site and may call it from its destructor to remove a hook, so the
    // site is declared first and outlives it.
    testsupport::FakeEventRecordSite site;
    testsupport::PlainEventRecordMgr manager{site};
};

TEST_F(EventRecordDialogsTest, PausingLeavesOnlyThePauseButtonWithTheResumeIcon)
{
    ASSERT_TRUE(manager.StartRecording(folder.File("r.evr").c_str()));
    EventRecordRecordingToolDlg tool(manager);
    ASSERT_NE(tool.GetWindow(), nullptr);
    EXPECT_EQ(tool.ButtonIcon(EventRecordRecordingToolDlg::kPause), 332);
    ASSERT_FALSE(LibraryIcon(332).isNull());
    EXPECT_EQ(ShownIcon(tool, EventRecordRecordingToolDlg::kPause), LibraryIcon(332));
    EXPECT_EQ(ShownIcon(tool, win::IDCANCEL), LibraryIcon(335));
    EXPECT_EQ(tool.ButtonTip(EventRecordRecordingToolDlg::kPause), "Pause the recording");
    EXPECT_EQ(tool.ButtonTip(win::IDOK), "Accept the recording");

    framework::DialogInput input(tool);
    input.Click(EventRecordRecordingToolDlg::kPause);
    EXPECT_TRUE(manager.IsRecordingPaused());
    EXPECT_EQ(tool.ButtonIcon(EventRecordRecordingToolDlg::kPause), 342);
    // If both ids gave the same picture, the next check could not tell that the click changed it.
    ASSERT_NE(LibraryIcon(342), LibraryIcon(332));
    EXPECT_EQ(ShownIcon(tool, EventRecordRecordingToolDlg::kPause), LibraryIcon(342));
    EXPECT_EQ(tool.ButtonTip(EventRecordRecordingToolDlg::kPause), "Resume the recording");
    for (const int id : {win::IDOK, win::IDCANCEL, EventRecordRecordingToolDlg::kSuspend,
                         EventRecordRecordingToolDlg::kOrigin})
        EXPECT_FALSE(tool.IsItemEnabled(id)) << id;
    EXPECT_TRUE(tool.IsItemEnabled(EventRecordRecordingToolDlg::kPause));

    input.Click(EventRecordRecordingToolDlg::kPause);
    EXPECT_TRUE(manager.IsRecording());
    EXPECT_EQ(tool.ButtonIcon(EventRecordRecordingToolDlg::kPause), 332);
    EXPECT_TRUE(tool.IsItemEnabled(EventRecordRecordingToolDlg::kOrigin));

    // Both clicks append to the queue in click order, so Origin is at index 0 and the suspend
    // event at 1.
    input.Click(EventRecordRecordingToolDlg::kOrigin);
    input.Click(EventRecordRecordingToolDlg::kSuspend);
    ASSERT_EQ(manager.Events().size(), 2u);
    EXPECT_EQ(manager.Events()[0]->Format(), "Origin");
    // QEN's accept changes nothing; the tool stays.
    input.Click(win::IDOK);
    EXPECT_TRUE(manager.IsRecording());
    EXPECT_NE(tool.GetWindow(), nullptr);
    input.Click(win::IDCANCEL);
    EXPECT_TRUE(manager.IsIdle());
    EXPECT_TRUE(manager.Events().empty());
}

TEST_F(EventRecordDialogsTest, ResumeDialogResumesOrCancelsTheSuspendedPlayback)
{
    testsupport::WriteFileBytes(folder.File("p.evr"), "EventRecording\nLeftDown 1 View 2 View\nOrigin\n");
    ASSERT_TRUE(manager.PlayFile(folder.File("p.evr").c_str()));
    manager.ShowResumeDialog();
    {
        EventRecordResumeDlg dialog(manager);
        EXPECT_EQ(dialog.ButtonIcon(), 342);
        EXPECT_EQ(ShownIcon(dialog, win::IDOK), LibraryIcon(342));
        framework::DialogInput(dialog).Click(win::IDOK);
        EXPECT_TRUE(manager.IsPlaying());
    }
    manager.ShowResumeDialog();
    // This dialog lives to the end of the test, because the last click goes to it after its first
    // Cancel has already emptied the queue and left the recorder idle.
    EventRecordResumeDlg dialog(manager);
    framework::DialogInput(dialog).Click(win::IDCANCEL);
    EXPECT_TRUE(manager.IsIdle());
    EXPECT_TRUE(manager.Events().empty());
    // Out of turn: reported, and run all the same.
    EXPECT_ASSERTS(1, framework::DialogInput(dialog).Click(win::IDCANCEL));
}

}  // namespace
