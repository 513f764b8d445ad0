// The main window closed while QEN writes to the host: the close waits for the write,
// whose progress box stays with its Cancel, and then runs as any close does.
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostLink.h"
#include "cmn/framework/CancelDlg.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <string>

namespace {

using platform::MessageBoxChoice;

class QenCloseDuringWriteTest : public qenapptest::LoadedBoardTest {
protected:
    std::string BoardFile() const override
    {
        return std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/small-board.json";
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoadedBoardTest::SetUp());
        frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        window = frame->GetFrameWidget();
        FocusView();
        // U1 turned by key: the design holds an edit to write.
        CompInstance* u1 = Instance("U1");
        ASSERT_NE(u1, nullptr);
        Click(Device(BodyPoint(u1)));
        Press(Qt::Key_R);
        ASSERT_TRUE(design->IsModified());
    }
    // The user closes the main window as soon as the write lets window messages through
    // (its progress box pumps them); `alsoThen` runs right after. What was seen then is kept.
    void CloseDuringTheWrite(const std::function<void()>& alsoThen = {})
    {
        QTimer::singleShot(0, window, [this, alsoThen] {
            sawProgress = hostlink::GetProgressDialog() != nullptr;
            window->close();
            keptWhileWriting = window->isVisible() && AMainFrame::Get() == frame;
            if (alsoThen)
                alsoThen();
        });
    }
    // Lets the posted close run.
    void Settle()
    {
        for (int round = 0; round < 20 && window->isVisible(); ++round)
            QApplication::processEvents();
    }

    QenMainFrame* frame = nullptr;
    QWidget* window = nullptr;
    bool sawProgress = false;
    bool keptWhileWriting = false;
};

// The write goes through; the close then finds nothing unwritten and the window goes.
TEST_F(QenCloseDuringWriteTest, AWriteThatGoesThroughEndsBeforeTheWindowCloses)
{
    CloseDuringTheWrite();
    testsupport::ScriptedMessageBox none;
    EXPECT_TRUE(frame->OnCommand(qencmd::kWriteToHost));
    EXPECT_TRUE(sawProgress) << "the close came while the write ran";
    EXPECT_TRUE(keptWhileWriting) << "the window stays while the write runs";
    EXPECT_FALSE(design->IsModified()) << "the write ended whole";
    EXPECT_TRUE(window->isVisible());
    Settle();
    EXPECT_FALSE(window->isVisible()) << "the close runs once the write has ended";
    EXPECT_TRUE(none.Boxes().empty());
    EXPECT_TRUE(testsupport::TakeAsserts().empty());
}

// The host ends in the middle of the write: its failure is said with the main window
// still there, the reconnect is declined, and the close then asks about the unwritten
// edit as any close does; No closes the window.
TEST_F(QenCloseDuringWriteTest, AWriteThatFailsIsSaidAndTheCloseAsksAboutTheUnwrittenEdit)
{
    CloseDuringTheWrite([this] { host->End(SIGKILL); });
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Cancel).Answer(MessageBoxChoice::No);
    EXPECT_TRUE(frame->OnCommand(qencmd::kWriteToHost));
    EXPECT_TRUE(sawProgress);
    EXPECT_TRUE(keptWhileWriting);
    EXPECT_TRUE(design->IsModified());
    Settle();
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("The host editor has ended"), std::string::npos)
        << boxes.Boxes()[0].request.text;
    EXPECT_NE(boxes.Boxes()[0].request.owner, nullptr) << "the failure is the main window's";
    EXPECT_EQ(boxes.Boxes()[1].request.caption, "Write to Host");
    EXPECT_TRUE(testsupport::TakeAsserts().empty());
}

// An edit that comes while the write runs may not be in what went: the design stays
// marked, and the close asks about it.
TEST_F(QenCloseDuringWriteTest, AnEditDuringTheWriteKeepsTheDesignMarked)
{
    bool editedWhileWriting = false;
    QTimer::singleShot(0, window, [this, &editedWhileWriting] {
        editedWhileWriting = hostlink::GetProgressDialog() != nullptr;
        design->SetModifiedFlag(true);
    });
    testsupport::ScriptedMessageBox none;
    EXPECT_TRUE(frame->OnCommand(qencmd::kWriteToHost));
    EXPECT_TRUE(editedWhileWriting) << "the edit came while the write ran";
    EXPECT_TRUE(design->IsModified());
    EXPECT_TRUE(none.Boxes().empty());

    // A write with no edit during it clears the mark.
    EXPECT_TRUE(frame->OnCommand(qencmd::kWriteToHost));
    EXPECT_FALSE(design->IsModified());
    EXPECT_TRUE(testsupport::TakeAsserts().empty());
}

}  // namespace
