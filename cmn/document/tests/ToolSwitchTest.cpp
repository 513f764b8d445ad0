/*
 * Drives the main frame through switches from the select tool to a line tool and back. The design
 * hands the frame its view site, and each switch shows up in the design's current tool, the prompt
 * text and the notices the listener records. The select tool belongs to the fixture and outlasts
 * the switches, while line tools are made on the heap and count their own deletion.
 */
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/Prompt.h"
#include "cmn/document/DesignViewSite.h"
#include "cmn/model/objects/tests/TestDesign.h"
#include "cmn/rules/Observer.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/tools/DragRect.h"
#include "cmn/tools/SelTool.h"
#include "cmn/tools/Tool.h"
#include "platform/StringTable.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SelectionListener : public Observer {
public:
    void OnAllObjectSelectionChanged(bool selected) override { all.push_back(selected); }
    std::vector<bool> all;
};

// A drawing tool that notes its deletion.
class LineTool : public Tool {
public:
    explicit LineTool(int& deletions) : Tool(kLineTool), deletions(deletions) {}
    ~LineTool() override { ++deletions; }
    int& deletions;
};

// The design, with its view site as its side for the main frame.
class SitedDesign : public modeltest::TestDesign, public framework::FrameDesignHolder {
public:
    framework::FrameDesign* GetFrameDesign() override { return &site; }

    DesignViewSite site{*this};
};

class ToolSwitch : public testing::Test {
protected:
    ToolSwitch()
    {
        Prompt::SetInstance(&prompt);
        design.UseSelectTool(&select);
        design.SetCurrentTool(&select, 1);
        design.GetObserverMgr()->AddObserver(&listener);
    }
    ~ToolSwitch() override
    {
        // A test that stopped at a failed assertion may have left a line tool current.
        design.SetCurrentTool(&select, 1);
        Prompt::SetInstance(nullptr);
    }
    std::string PromptText()
    {
        std::string text;
        prompt.GetText(&text);
        return text;
    }

    // Members are destroyed from the last to the first, so listener outlives the design it was
    // registered with.
    Prompt prompt;
    SelectionListener listener;
    SitedDesign design;
    SelectTool select;
    AMainFrame frame{'p'};
};

TEST_F(ToolSwitch, SelectToLineAndBackEndsTheSelectToolsActionThenShowsItsIdlePrompt)
{
    // Read from the string table, so the comparison follows the real prompt text.
    char idle[256] = {};
    ASSERT_TRUE(platform::LoadString(SelectTool::kIdlePromptId, idle, sizeof idle));
    int deletions = 0;

    // Waiting for the click that places the reference point: leaving ends the wait.
    select.SetState(SelectTool::kRefPointPending);
    select.SetPrompt("Click the reference point");
    auto* line = new LineTool(deletions);
    ASSERT_TRUE(frame.SetTool(line, 32800));
    EXPECT_EQ(design.GetCurrentTool(), line);
    EXPECT_EQ(select.GetState(), SelectTool::kIdle);
    // Leaving the select tool sends one notice with false. Coming back sends a second, hence the
    // two entries further down.
    EXPECT_EQ(listener.all, (std::vector<bool>{false}));

    ASSERT_TRUE(frame.SetTool(&select, 32790));
    // The switch deleted the line tool, so line must not be followed from here on.
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(design.GetCurrentTool(), &select);
    EXPECT_EQ(frame.GetCurrentToolCommand(), 32790);
    EXPECT_EQ(PromptText(), idle);
    EXPECT_TRUE(select.idlePromptShown);
    EXPECT_EQ(listener.all, (std::vector<bool>{false, false}));

    // Once more: the select tool survives every switch.
    ASSERT_TRUE(frame.SetTool(new LineTool(deletions), 32800));
    ASSERT_TRUE(frame.SetTool(&select, 32790));
    EXPECT_EQ(deletions, 2);
}

}  // namespace
