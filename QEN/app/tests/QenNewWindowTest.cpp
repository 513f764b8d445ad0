// Window, New Window: a second window on the loaded design, which shows the board as the
// first does and closes alone.
#include "QEN/app/QenApp.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "cmn/framework/ContextMgr.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

class QenNewWindowTest : public qenapptest::LoadedBoardTest {};

TEST_F(QenNewWindowTest, ASecondWindowShowsTheDesignAndClosesAlone)
{
    QenView* first = view;
    ASSERT_TRUE(app.GetMainFrame()->OnCommand(qencmd::kWindowNew));
    ASSERT_EQ(design->GetViews().size(), 2u);
    auto* second = dynamic_cast<QenView*>(ContextMgr::GetActiveView());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(Design::GetActiveDesign(), design);
    QenChildFrame* secondFrame = QenChildFrame::FindFrameOf(second);
    ASSERT_NE(secondFrame, nullptr);
    EXPECT_NE(secondFrame, QenChildFrame::FindFrameOf(first));
    EXPECT_EQ(secondFrame->GetCaption(), QenChildFrame::FindFrameOf(first)->GetCaption());
    EXPECT_FALSE(secondFrame->GetCaption().empty());
    // Both show the whole board.
    for (QenView* shown : {first, second}) {
        const GenRect window = shown->Mapping().GetWorldWindow();
        for (const char* refDes : {"U1", "U2", "R1", "C1"}) {
            const GenRect& box = Instance(refDes)->box;
            EXPECT_TRUE(window.x1 <= box.x1 && box.x2 <= window.x2 && window.y1 <= box.y1 && box.y2 <= window.y2)
                << refDes;
        }
    }

    // The user closes the second window: the design stays, with its first view.
    secondFrame->close();
    for (int round = 0; round < 10; ++round)
        QApplication::processEvents();
    EXPECT_EQ(Design::GetActiveDesign(), design);
    ASSERT_EQ(design->GetViews().size(), 1u);
    EXPECT_EQ(design->GetViews().front(), first);
    // The window left fills the workbook, as its tab did, and the next start finds it so.
    EXPECT_TRUE(QenChildFrame::FindFrameOf(first)->isMaximized());
    EXPECT_EQ(AChildFrame::GetChildShowState(), AChildFrame::kShowMaximized);
}

TEST_F(QenNewWindowTest, WithoutADesignThereIsNoNewWindow)
{
    design->OnCloseDocument();
    ASSERT_EQ(Design::GetActiveDesign(), nullptr);
    EXPECT_FALSE(app.OnCommand(qencmd::kWindowNew));
}

}  // namespace
