#include "cmn/framework/ContextMgr.h"

#include "cmn/framework/AView.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

class LogTool : public ViewTool {
public:
    explicit LogTool(std::string name) : name(std::move(name)) {}
    bool Activate() override
    {
        g_log.push_back(name + ".tool");
        return true;
    }
    std::string name;
};

class Design : public framework::ViewDesign, public framework::ContextDesign {
public:
    Design(std::string name, bool workspace) : name(name), tool(name), hasWorkspace(workspace) {}
    ViewTool* GetViewTool() override { return &tool; }
    model::GridLinks* GetGrid() override { return nullptr; }
    const GenRect* GetWorkspaceExtent() override { return hasWorkspace ? &extent : nullptr; }
    int GetCursorStyle() override { return 0; }
    void SetCursorStyle(int) override {}
    int GetSavedCursorStyle() override { return 0; }
    void SetSavedCursorStyle(int) override {}
    GenPoint GetCursorLocation() override { return {}; }
    void SetCursorLocation(const GenPoint&) override {}
    void OnDesignActivated(bool activated) override { g_log.push_back(name + (activated ? ".on" : ".off")); }
    void OnDesignActivated() override { g_log.push_back(name + ".hook"); }
    int GetCurrentToolCommand() override { return 32785; }

    std::string name;
    LogTool tool;
    bool hasWorkspace;
    GenRect extent{0, 0, 1000, 1000};
};

class View : public AView {
public:
    View(std::string name, Design* design) : name(std::move(name)) { SetDesign(design); }
    void OnContextDeactivate() override { g_log.push_back(name + ".deactivate"); }
    void OnContextActivate() override { g_log.push_back(name + ".activate"); }
    std::string name;
};

class Frame : public framework::ContextFrame {
public:
    void SetCurrentToolCommand(int commandId) override { command = commandId; }
    int command = 0;
};

class ContextMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ContextMgr::SetFrame(&frame);
        g_log.clear();
    }
    void TearDown() override
    {
        ContextMgr::SetActiveView(nullptr);
        ContextMgr::SetFrame(nullptr);
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(g_log);
        return out;
    }

    Frame frame;
    Design a{"A", true};
    Design b{"B", true};
    Design bare{"N", false};
};

using Log = std::vector<std::string>;

TEST_F(ContextMgrTest, SwitchingViewsRunsHooksAndTellsDesignsOnlyWhenTheDesignChanges)
{
    View a1("a1", &a), a2("a2", &a), b1("b1", &b);
    ASSERT_TRUE(ContextMgr::SetActiveView(&a1));
    EXPECT_EQ(Take(), (Log{"a1.activate", "A.on", "A.tool", "A.hook"}));
    EXPECT_EQ(frame.command, 32785);
    EXPECT_EQ(ContextMgr::GetActiveDesign(), &a);

    // The view already active: its hooks again, the design is not told again.
    ASSERT_TRUE(ContextMgr::SetActiveView(&a1));
    EXPECT_EQ(Take(), (Log{"a1.deactivate", "a1.activate", "A.tool", "A.hook"}));

    ASSERT_TRUE(ContextMgr::SetActiveView(&a2));
    EXPECT_EQ(Take(), (Log{"a1.deactivate", "a2.activate", "A.tool", "A.hook"}));

    // Another design: the old one hears false before the new one hears true.
    ASSERT_TRUE(ContextMgr::SetActiveView(&b1));
    EXPECT_EQ(Take(), (Log{"a2.deactivate", "b1.activate", "A.off", "B.on", "B.tool", "B.hook"}));
    EXPECT_EQ(ContextMgr::GetActiveView(), &b1);
    EXPECT_EQ(ContextMgr::GetActiveDesign(), &b);
}

TEST_F(ContextMgrTest, ViewsOfADesignWithoutWorkspaceGetNoViewHooks)
{
    View a1("a1", &a), n1("n1", &bare);
    ContextMgr::SetActiveView(&n1);
    EXPECT_EQ(Take(), (Log{"N.on", "N.tool", "N.hook"}));
    ContextMgr::SetActiveView(&a1);
    EXPECT_EQ(Take(), (Log{"a1.activate", "N.off", "A.on", "A.tool", "A.hook"}));
}

TEST_F(ContextMgrTest, PushAndPopSwitchOnlyTheViewsAndRefuseSwitchesMeanwhile)
{
    View a1("a1", &a), b1("b1", &b);
    ContextMgr::SetActiveView(&a1);
    Take();
    ContextMgr::PushView(&b1);
    EXPECT_EQ(ContextMgr::GetActiveView(), &b1);
    EXPECT_EQ(ContextMgr::GetActiveDesign(), &b);
    EXPECT_FALSE(ContextMgr::SetActiveView(&a1));
    EXPECT_EQ(ContextMgr::GetActiveView(), &b1);
    ContextMgr::PopView();
    EXPECT_EQ(Take(), (Log{"a1.deactivate", "b1.activate", "b1.deactivate", "a1.activate"}));
    EXPECT_EQ(ContextMgr::GetActiveView(), &a1);
    EXPECT_EQ(ContextMgr::GetActiveDesign(), &a);
    EXPECT_TRUE(ContextMgr::SetActiveView(&b1));
}

TEST_F(ContextMgrTest, LocksRefuseSwitchesUntilEveryLockIsReleased)
{
    View a1("a1", &a), b1("b1", &b);
    ContextMgr::SetActiveView(&a1);
    ContextMgr::Lock(0);
    ContextMgr::Lock(ContextMgr::kSaveLock);
    EXPECT_FALSE(ContextMgr::SetActiveView(&b1));
    ContextMgr::Unlock(0);
    EXPECT_FALSE(ContextMgr::SetActiveView(&b1));
    ContextMgr::Unlock(ContextMgr::kSaveLock);
    EXPECT_TRUE(ContextMgr::SetActiveView(&b1));
    EXPECT_ASSERTS(1, ContextMgr::Unlock(0));
    EXPECT_FALSE(ContextMgr::IsLocked());
}

TEST_F(ContextMgrTest, BrokenBracketsAreReported)
{
    View a1("a1", &a), b1("b1", &b);
    EXPECT_ASSERTS(1, ContextMgr::PopView());
    ContextMgr::PushView(&a1);
    EXPECT_ASSERTS(1, ContextMgr::PushView(&b1));
    EXPECT_EQ(ContextMgr::GetActiveView(), &a1);
    ContextMgr::PopView();
    EXPECT_FALSE(ContextMgr::IsPushed());
}

TEST_F(ContextMgrTest, ADestroyedActiveViewTakesItsDesignAndPortAlong)
{
    {
        View a1("a1", &a);
        ContextMgr::SetActiveView(&a1);
    }
    EXPECT_EQ(ContextMgr::GetActiveView(), nullptr);
    EXPECT_EQ(ContextMgr::GetActiveDesign(), nullptr);
    EXPECT_EQ(ContextMgr::GetActivePort(), nullptr);
}

}  // namespace
