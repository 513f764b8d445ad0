// A fixed component in the placement view: Fix and Unfix are offered when they apply, and a
// drag or a turn that moves nothing because the selection is fixed says so and how to free it.
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/QenView.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/hostlink/CompInstance.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kSmallBoard = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/small-board.json";
const std::string kFixedPrompt = "U1 is fixed and stays where it is; Components, Unfix frees it";

class QenFixedComponentsTest : public qenapptest::LoadedBoardTest {
protected:
    std::string BoardFile() const override { return kSmallBoard; }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoadedBoardTest::SetUp());
        FocusView();
        frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
    }
    QenSelectTool* Tool() { return dynamic_cast<QenSelectTool*>(design->GetSelectTool()); }
    bool Enabled(int command) { return frame->GetCommandState(command).enabled; }
    std::string Prompt() { return Tool()->GetPrompt().GetString(); }
    // A drag of U1's body 40 device units to the right.
    void DragU1()
    {
        const GenPoint grab = Device(BodyPoint(Instance("U1")));
        view->OnMouseMove(grab.x, grab.y);
        view->OnLButtonDown(grab.x, grab.y);
        for (int i = 1; i <= 8; ++i)
            view->OnMouseMove(grab.x + 5 * i, grab.y);
        view->OnLButtonUp(grab.x + 40, grab.y);
    }

    QenMainFrame* frame = nullptr;
};

TEST_F(QenFixedComponentsTest, FixAndUnfixAreOfferedWhenTheyApplyAndAFixedComponentSaysWhyItStays)
{
    CompInstance* u1 = Instance("U1");
    ASSERT_NE(u1, nullptr);
    Click(Device(BodyPoint(u1)));
    ASSERT_TRUE(u1->IsSelected());
    EXPECT_TRUE(Enabled(qencmd::kFix));
    EXPECT_FALSE(Enabled(qencmd::kUnfix)) << "nothing selected is fixed";

    ASSERT_TRUE(frame->OnCommand(qencmd::kFix));
    ASSERT_NE(u1->GetFixedState(), DrawObj::kFree);
    EXPECT_FALSE(Enabled(qencmd::kFix)) << "everything selected is fixed";
    EXPECT_TRUE(Enabled(qencmd::kUnfix));

    // R and a drag move nothing, and the prompt says why.
    const GenPoint location = u1->location;
    const int rotation = u1->rotation;
    Press(Qt::Key_R);
    EXPECT_EQ(Instance("U1")->rotation, rotation);
    EXPECT_EQ(Prompt(), kFixedPrompt);
    DragU1();
    EXPECT_EQ(Instance("U1")->location, location);
    EXPECT_EQ(Prompt(), kFixedPrompt);
    EXPECT_FALSE(design->IsModified());

    // Freed, it turns again.
    if (!Instance("U1")->IsSelected())
        Click(Device(BodyPoint(Instance("U1"))));
    ASSERT_TRUE(frame->OnCommand(qencmd::kUnfix));
    EXPECT_TRUE(Enabled(qencmd::kFix));
    EXPECT_FALSE(Enabled(qencmd::kUnfix));
    Press(Qt::Key_R);
    EXPECT_NE(Instance("U1")->rotation, rotation);
    EXPECT_NE(Prompt(), kFixedPrompt);
}

// The idle pass offers Fix and Unfix from one reading of the selection: a fixed and a free
// component together offer both. A command asked after the pass sees the selection as it
// is then.
TEST_F(QenFixedComponentsTest, TheIdlePassOffersFixAndUnfixAsTheSelectionHoldsThem)
{
    CompInstance* u1 = Instance("U1");
    CompInstance* c1 = Instance("C1");
    ASSERT_NE(u1, nullptr);
    ASSERT_NE(c1, nullptr);
    Click(Device(BodyPoint(u1)));
    ASSERT_TRUE(frame->OnCommand(qencmd::kFix));
    Tool()->SetObjectSelected(c1, true, true);
    ASSERT_EQ(Tool()->GetSelectionCount(), 2);
    frame->OnIdle();
    AMenuBar* menu = frame->GetCurrentMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsItemEnabled(qencmd::kFix)) << "C1 is free";
    EXPECT_TRUE(menu->IsItemEnabled(qencmd::kUnfix)) << "U1 is fixed";

    ASSERT_TRUE(frame->OnCommand(qencmd::kFix));
    EXPECT_FALSE(Enabled(qencmd::kFix)) << "every selected component is fixed now";
    frame->OnIdle();
    EXPECT_FALSE(menu->IsItemEnabled(qencmd::kFix));
    EXPECT_TRUE(menu->IsItemEnabled(qencmd::kUnfix));
}

}  // namespace
