// Window, New Window: a second window on the loaded design, which shows the board as the
// first does and closes alone.
#include "QEN/app/QenApp.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/app/QenSelectTool.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/ContextMgr.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QTabBar>

#include <string>
#include <vector>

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

// With two windows the workbook shows tabs: each names the design, numbered, and marks its
// changes as the single window's caption does.
TEST_F(QenNewWindowTest, EachTabNamesTheDesignAndMarksItsChanges)
{
    FocusView();
    ASSERT_TRUE(app.GetMainFrame()->OnCommand(qencmd::kWindowNew));
    QMdiArea* workbook = app.GetMainFrame()->GetFrameWidget()->findChild<QMdiArea*>();
    ASSERT_NE(workbook, nullptr);
    const auto tabs = [&] {
        for (int round = 0; round < 10; ++round)
            QApplication::processEvents();
        std::vector<std::string> labels;
        if (QTabBar* bar = workbook->findChild<QTabBar*>())
            for (int i = 0; i < bar->count(); ++i)
                labels.push_back(bar->tabText(i).toStdString());
        return labels;
    };
    EXPECT_EQ(tabs(), (std::vector<std::string>{"1:placement", "2:placement"}));

    // U1 turned by key in the second window.
    auto* tool = dynamic_cast<QenSelectTool*>(design->GetSelectTool());
    ASSERT_NE(tool, nullptr);
    tool->ClearSelection();
    tool->SetObjectSelected(Instance("U1"), false, static_cast<DrawObj*>(nullptr));
    tool->UpdateSelectionState();
    tool->StartKeyDrag(SelectTool::kTurn90);
    ASSERT_TRUE(design->IsModified());
    EXPECT_EQ(tabs(), (std::vector<std::string>{"1:placement *", "2:placement *"}));
}

TEST_F(QenNewWindowTest, WithoutADesignThereIsNoNewWindow)
{
    design->OnCloseDocument();
    ASSERT_EQ(Design::GetActiveDesign(), nullptr);
    EXPECT_FALSE(app.OnCommand(qencmd::kWindowNew));
}

}  // namespace
