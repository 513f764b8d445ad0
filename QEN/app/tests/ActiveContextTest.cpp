#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "cmn/docs/DimensionDesign.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/ViewMgrViewSite.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Two open designs, each shown in a view of its own, with the program's frame.
class ActiveContextTest : public ::testing::Test {
protected:
    ActiveContextTest()
    {
        AMainFrame::Set(&frame);
        fonts.UseFontFolder();
        first = std::make_unique<QenDesign>();
        second = std::make_unique<QenDesign>();
        firstView = ViewOf(*first);
        secondView = ViewOf(*second);
    }
    ~ActiveContextTest() override
    {
        ContextMgr::SetActiveView(nullptr);
        firstView.reset();
        secondView.reset();
        first.reset();
        second.reset();
        AMainFrame::Set(nullptr);
    }

    static std::unique_ptr<AView> ViewOf(QenDesign& design)
    {
        auto view = std::make_unique<AView>();
        view->SetDesign(&design.GetViewSite());
        design.AddView(view.get());
        EXPECT_EQ(view->OnCreate(), 0);
        return view;
    }

    // Every getter of the active design agrees on `design`, and every getter of the active
    // view and port on `view`.
    static void ExpectAllReadersOn(QenDesign& design, AView& view)
    {
        EXPECT_EQ(AView::GetActive(), &view);
        EXPECT_EQ(ContextMgr::GetActiveView(), &view);
        ASSERT_NE(view.GetPort(), nullptr);
        EXPECT_EQ(ContextMgr::GetActivePort(), view.GetPort());
        EXPECT_EQ(model::DrawPort::Current(), view.GetPort());
        EXPECT_EQ(ContextMgr::GetActiveDesign(), &design.GetViewSite());
        EXPECT_EQ(framework::GetFrameDesign(), &design.GetViewSite());
        EXPECT_EQ(DesignContext::GetActive(), static_cast<DesignContext*>(&design));
        EXPECT_EQ(Design::GetActiveDesign(), &design);
        EXPECT_EQ(docs::DimensionDesign::GetActive(), static_cast<docs::DimensionDesign*>(&design));
        EXPECT_EQ(hostlink::PlacementDesign::Current(), static_cast<hostlink::PlacementDesign*>(&design));
        ASSERT_NE(ViewMgrViewSite::Active(), nullptr);
        EXPECT_EQ(ViewMgrViewSite::Active(), &view.GetViewMgrSite());
    }

    // No getter of the active design answers anything.
    static void ExpectNoActiveDesign()
    {
        EXPECT_EQ(DesignContext::GetActive(), nullptr);
        EXPECT_EQ(Design::GetActiveDesign(), nullptr);
        EXPECT_EQ(docs::DimensionDesign::GetActive(), nullptr);
        EXPECT_EQ(hostlink::PlacementDesign::Current(), nullptr);
        EXPECT_EQ(framework::GetFrameDesign(), nullptr);
    }

    // No getter of the active view or port answers anything.
    static void ExpectNoActiveView()
    {
        EXPECT_EQ(AView::GetActive(), nullptr);
        EXPECT_EQ(ContextMgr::GetActiveView(), nullptr);
        EXPECT_EQ(ContextMgr::GetActivePort(), nullptr);
        EXPECT_EQ(model::DrawPort::Current(), nullptr);
        EXPECT_EQ(ContextMgr::GetActiveDesign(), nullptr);
        EXPECT_EQ(ViewMgrViewSite::Active(), nullptr);
    }

    const bool application = (testsupport::EnsureQtApplication(), true);
    testsupport::StrokeFontFolder fonts;
    QenMainFrame frame;
    std::unique_ptr<QenDesign> first;
    std::unique_ptr<QenDesign> second;
    std::unique_ptr<AView> firstView;
    std::unique_ptr<AView> secondView;
};

TEST_F(ActiveContextTest, ChangingTheActiveViewMovesEveryReaderAtOnce)
{
    ASSERT_TRUE(ContextMgr::SetActiveView(firstView.get()));
    ExpectAllReadersOn(*first, *firstView);
    ASSERT_TRUE(ContextMgr::SetActiveView(secondView.get()));
    ExpectAllReadersOn(*second, *secondView);
    ASSERT_TRUE(ContextMgr::SetActiveView(firstView.get()));
    ExpectAllReadersOn(*first, *firstView);

    // A lock refuses the switch and leaves every reader where it was.
    ContextMgr::Lock();
    EXPECT_FALSE(ContextMgr::SetActiveView(secondView.get()));
    ContextMgr::Unlock();
    ExpectAllReadersOn(*first, *firstView);
}

TEST_F(ActiveContextTest, AViewDestroyedWhileActiveLeavesNoReaderOnIt)
{
    ASSERT_TRUE(ContextMgr::SetActiveView(secondView.get()));
    second->RemoveView(secondView.get());
    secondView.reset();
    ExpectNoActiveView();
    // The next view made active is found by every reader again.
    ASSERT_TRUE(ContextMgr::SetActiveView(firstView.get()));
    ExpectAllReadersOn(*first, *firstView);
}

TEST_F(ActiveContextTest, AViewDestroyedWhilePutAsideForAPaintIsNotPutBack)
{
    ASSERT_TRUE(ContextMgr::SetActiveView(firstView.get()));
    ContextMgr::PushView(secondView.get());
    ExpectAllReadersOn(*second, *secondView);
    first->RemoveView(firstView.get());
    firstView.reset();
    ContextMgr::PopView();
    ExpectNoActiveView();
}

TEST_F(ActiveContextTest, ADesignClosedWhileActiveLeavesEveryReaderNull)
{
    ASSERT_TRUE(ContextMgr::SetActiveView(secondView.get()));
    ExpectAllReadersOn(*second, *secondView);
    // Closed as the program closes a design: its views leave it and it deletes itself.
    QenDesign* closing = second.release();
    closing->SetAutoDelete(true);
    closing->OnCloseDocument();
    ExpectNoActiveView();
    ExpectNoActiveDesign();
    // The other design's view still becomes active as before.
    ASSERT_TRUE(ContextMgr::SetActiveView(firstView.get()));
    ExpectAllReadersOn(*first, *firstView);
}

TEST_F(ActiveContextTest, ADesignBecomesActiveAsItOpensNotAsItIsMade)
{
    ASSERT_TRUE(ContextMgr::SetActiveView(firstView.get()));
    auto third = std::make_unique<QenDesign>();
    ExpectAllReadersOn(*first, *firstView);
    // Opening it makes it the active design at once, while the active view stays.
    ASSERT_TRUE(third->OnNewDocument());
    EXPECT_EQ(Design::GetActiveDesign(), third.get());
    EXPECT_EQ(hostlink::PlacementDesign::Current(), static_cast<hostlink::PlacementDesign*>(third.get()));
    EXPECT_EQ(AView::GetActive(), firstView.get());
    third.reset();
    EXPECT_EQ(DesignContext::GetActive(), nullptr);
    // The view's own design comes back with the next switch.
    ASSERT_TRUE(ContextMgr::SetActiveView(secondView.get()));
    ASSERT_TRUE(ContextMgr::SetActiveView(firstView.get()));
    ExpectAllReadersOn(*first, *firstView);
}

// A metafile records what the objects draw into the active port: the scope makes its port
// active, leaves the view and the design alone and puts the view's port back.
TEST_F(ActiveContextTest, APortScopeLendsTheActivePortAndGivesItBack)
{
    struct Port : model::DrawPort {
        void Message(int) override {}
    } metafile, inner;
    ASSERT_TRUE(ContextMgr::SetActiveView(firstView.get()));
    {
        const ContextMgr::PortScope recording(&metafile);
        EXPECT_EQ(recording.Previous(), firstView->GetPort());
        EXPECT_EQ(model::DrawPort::Current(), &metafile);
        EXPECT_EQ(AView::GetActive(), firstView.get());
        EXPECT_EQ(Design::GetActiveDesign(), first.get());
        {
            const ContextMgr::PortScope nested(&inner);
            EXPECT_EQ(model::DrawPort::Current(), &inner);
        }
        EXPECT_EQ(model::DrawPort::Current(), &metafile);
    }
    ExpectAllReadersOn(*first, *firstView);
}

}  // namespace
