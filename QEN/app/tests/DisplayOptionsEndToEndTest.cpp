// The display options in the running application: the board loaded from the test host, the
// options sheet opened by the frame's command, and the placement view drawn afterwards.
#include "QEN/app/QenDisplayMgr.h"
#include "QEN/app/QenDisplayPage.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/ViewMgr.h"

#include <gtest/gtest.h>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;

class DisplayOptionsEndToEndTest : public qenapptest::LoadedBoardTest {
protected:
    // Options, Display...: the scroll-bar switch clicked, then OK.
    void ToggleScrollBars()
    {
        ScriptedModalDriver driver;
        driver.Then([](DialogInput& input) {
            input.Click(QenDisplayPage::kScrollBarsCheck);
            input.Click(1);
        });
        ASSERT_TRUE(app.GetMainFrame()->OnCommand(qencmd::kDisplayOptions));
    }
};

TEST_F(DisplayOptionsEndToEndTest, ScrollBarsSwitchedOffStayHiddenThroughLaterZooms)
{
    auto* display = static_cast<QenDisplayMgr*>(DisplayMgr::Get());
    ASSERT_TRUE(display->showScrollBars);
    ASSERT_NO_FATAL_FAILURE(ToggleScrollBars());
    ASSERT_FALSE(display->showScrollBars);
    EXPECT_TRUE(view->IsScrollBarHidden(1));
    EXPECT_TRUE(view->IsScrollBarHidden(2));
    // Zooming lays the view out again with the bars the settings ask for.
    ViewMgr::Get()->ZoomToExtent();
    EXPECT_TRUE(view->IsScrollBarHidden(1));
    EXPECT_TRUE(view->IsScrollBarHidden(2));

    ASSERT_NO_FATAL_FAILURE(ToggleScrollBars());
    ASSERT_TRUE(display->showScrollBars);
    ViewMgr::Get()->ZoomToExtent();
    EXPECT_FALSE(view->IsScrollBarHidden(1));
    EXPECT_FALSE(view->IsScrollBarHidden(2));
}

}  // namespace
