/*
 * Exercises a design from set-up to save: the managers it makes, the write-back to the host, the
 * save question, the rules in error, the view rotation and the frame's workbook tabs. A test
 * builds a design, makes it active with SetActiveDesign and, where managers or saving matter, runs
 * InitDesign before anything else. Being active matters because free functions such as
 * AddViewRotationToAngle and IsActiveToolBusy are given no design. The fixture holds the state
 * around the designs: the application, the fonts, the main frame and the static write-back
 * callback.
 */
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenSelectTool.h"

#include "QEN/app/QenEcoMgr.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/constraints/Constraint.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenNetMgr.h"
#include "QEN/hostlink/QenRoomMgr.h"
#include "QEN/hostlink/QenRulesMgr.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/FrameworkHooks.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/tools/UndoMgr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The program's frame, without its window: the design asks for it when it goes.
class FrameFixture : public ::testing::Test {
protected:
    // Members are built in declaration order before this body runs, so the application, the font
    // folder and the frame already exist when the frame is published.
    FrameFixture()
    {
        AMainFrame::Set(&frame);
        fonts.UseFontFolder();
    }
    // The body runs before the members are destroyed, so the frame is withdrawn while it still
    // exists.
    ~FrameFixture() override
    {
        AMainFrame::Set(nullptr);
        // The tests' callbacks capture locals of the test body by reference. Those are gone by
        // now, and the static slot would carry the dangling callback into the next test.
        QenDesign::SetHostWriteBack(nullptr);
    }
    // The frame is a window: the application comes first.
    const bool application = (testsupport::EnsureQtApplication(), true);
    testsupport::StrokeFontFolder fonts;
    // Keep this last: it must be built after the application and is then destroyed ahead of it.
    QenMainFrame frame;
};

// A design whose set-up fails at one manager, and that records the order it makes them.
class StepDesign : public QenDesign {
public:
    // failAt is 1 to 5 for the manager whose maker returns null; 0 matches no step, so the whole
    // set-up succeeds. The vector is held by reference and must outlive the design.
    StepDesign(int failAt, std::vector<std::string>& made) : failAt(failAt), made(made) {}

protected:
    LayerMgr* MakeLayerMgr() override { return Make<QenLayerMgr>("layers", 1); }
    NetMgr* MakeNetMgr() override
    {
        made.push_back("nets");
        // This manager needs an UndoMgr, and the rules manager needs the design, so neither can go
        // through Make, which only default-constructs. Their step numbers, 2 and 4, are spelled
        // out instead.
        return failAt == 2 ? nullptr : new QenNetMgr(std::make_unique<UndoMgr>());
    }
    EcoMgr* MakeEcoMgr() override { return Make<QenEcoMgr>("eco", 3); }
    RulesMgr* MakeRulesMgr() override
    {
        made.push_back("rules");
        return failAt == 4 ? nullptr : new QenRulesMgr(*this);
    }
    RoomMgr* MakeRoomMgr() override { return Make<QenRoomMgr>("rooms", 5); }

private:
    template <typename T>
    T* Make(const char* name, int step)
    {
        // The name is noted before the failure is decided, so the failing step is counted too:
        // failAt 3 leaves "layers", "nets", "eco", three names.
        made.push_back(name);
        return failAt == step ? nullptr : new T();
    }

    int failAt;
    std::vector<std::string>& made;
};

using QenDesignTest = FrameFixture;

TEST_F(QenDesignTest, TheSetUpMakesTheManagersInOrder)
{
    std::vector<std::string> made;
    StepDesign design(0, made);
    testsupport::SetActiveDesign(&design);
    ASSERT_TRUE(design.InitDesign(qencmd::kSelectTool));
    EXPECT_EQ(made, (std::vector<std::string>{"layers", "nets", "eco", "rules", "rooms"}));
    // The cast gives null for a missing tool as well as for one of another type, so the assertion
    // below must stop the test before the pointer is used.
    auto* selectTool = dynamic_cast<QenSelectTool*>(design.GetCurrentTool());
    ASSERT_NE(selectTool, nullptr) << "the design's select tool is its current tool";
    EXPECT_TRUE(selectTool->idlePromptShown);
    EXPECT_EQ(design.GetCurrentToolId(), qencmd::kSelectTool);
    EXPECT_NE(design.GetLayerMgr(), nullptr);
    EXPECT_NE(design.GetNetMgr(), nullptr);
    EXPECT_NE(design.GetEcoMgr(), nullptr);
    EXPECT_NE(design.GetRulesMgr(), nullptr);
    EXPECT_NE(design.GetRoomMgr(), nullptr);
    // None of StepDesign's makers supplies this manager, yet the set-up must leave it in place as
    // well.
    EXPECT_NE(design.GetNetClassMgr(), nullptr);
    EXPECT_GE(design.GetNetMgr()->GetFreeId(), 1);
    // The sets of the placement data take members.
    EXPECT_EQ(design.GetComponentSet().GetFreeId(), 1);
    EXPECT_EQ(design.GetViewRotation(), 0);
    EXPECT_EQ(design.GetBypassCaps().count, 1);
    EXPECT_TRUE(design.GetBypassCaps().sameSide);
    EXPECT_TRUE(design.GetBypassCaps().chosen.display.empty());
}

TEST_F(QenDesignTest, ADesignWhoseSetUpFailedAtAnyStepIsDestroyedCleanly)
{
    for (int step = 1; step <= 5; ++step) {
        std::vector<std::string> made;
        auto design = std::make_unique<StepDesign>(step, made);
        testsupport::SetActiveDesign(design.get());
        EXPECT_FALSE(design->InitDesign(qencmd::kSelectTool)) << step;
        EXPECT_EQ(made.size(), static_cast<std::size_t>(step)) << "nothing is made after the failing step";
        // Rooms come last, so no failing step leaves a room manager, not even step 5, where its
        // maker is called and returns null.
        EXPECT_EQ(design->GetRoomMgr() != nullptr, false);
        // Destruction is what the loop is after: at step 3 the design was given layers and nets
        // but never an eco, rules or room manager.
        design.reset();
    }
}

TEST_F(QenDesignTest, WritingBackClearsBothFlagsOnlyWhenTheHostTookIt)
{
    struct Case {
        int status;
        bool saved;
    };
    // Only status 0 counts as taken by the host; 1 and 32003 both make DoSave return false and
    // leave both flags set.
    const Case kCases[] = {{0, true}, {32003, false}, {1, false}};
    for (const Case& c : kCases) {
        QenDesign design;
        testsupport::SetActiveDesign(&design);
        ASSERT_TRUE(design.InitDesign(qencmd::kSelectTool));
        int calls = 0;
        // Installed anew on every pass, since it captures that pass's design, counter and case by
        // reference.
        QenDesign::SetHostWriteBack([&](QenDesign& written) {
            EXPECT_EQ(&written, &design);
            ++calls;
            return c.status;
        });
        design.SetModified();
        ASSERT_TRUE(design.IsModified());
        ASSERT_TRUE(design.IsChanged());
        // Saving never asks for a file: the path is not used.
        EXPECT_EQ(design.DoSave(nullptr), c.saved) << c.status;
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(design.IsModified(), !c.saved) << c.status;
        EXPECT_EQ(design.IsChanged(), !c.saved) << c.status;
    }
}

// The rules in error are those of the design asked, active or not: the save question
// writes every open design, and one that is not active must not pass for free of errors.
TEST_F(QenDesignTest, RulesInErrorAnswerForTheDesignAskedActiveOrNot)
{
    QenDesign design;
    testsupport::SetActiveDesign(&design);
    ASSERT_TRUE(design.InitDesign(qencmd::kSelectTool));
    auto* net = new QenNet(1);
    net->SetName("GND");
    ASSERT_TRUE(design.GetNetMgr()->Add(net));
    Attr* clearance = Attr::AttrWithStyle(0);
    clearance->SetName("Clearance");
    clearance->SetValue("10mil");
    // The formula reads a Width that the net does not have yet. That alone puts the rule in error,
    // although it also carries the plain value 10mil.
    clearance->SetFormula("Net.GND.Width / 2");
    ASSERT_TRUE(net->GetLayerRules()->AddRule("TOP", clearance));

    QenDesign other;
    // From here the first design is inactive. A lookup that went through the active design would
    // search this one, which has no GND net, and report nothing.
    testsupport::SetActiveDesign(&other);
    ASSERT_TRUE(other.InitDesign(qencmd::kSelectTool));
    // An entry names the net, then the layer, then the attribute: GND, TOP, Clearance.
    EXPECT_EQ(design.RulesInError(), std::vector<std::string> {"Nets{GND}{TOP}.Clearance"});
    EXPECT_TRUE(other.RulesInError().empty());

    Attr* width = Attr::AttrWithStyle(0);
    width->SetName("Width");
    width->SetValue("20mil");
    // The rule itself is not touched; once the net has a Width, the formula resolves the next time
    // the errors are asked for.
    net->GetAttrMgr()->Add(width);
    EXPECT_TRUE(design.RulesInError().empty()) << "the width it reads is there";
    // Locals are destroyed in reverse order, so the second design goes first; by then it is no
    // longer the active one.
    testsupport::SetActiveDesign(&design);
}

TEST_F(QenDesignTest, WithoutAWriteBackASaveFailsAndKeepsTheChanges)
{
    QenDesign design;
    testsupport::SetActiveDesign(&design);
    ASSERT_TRUE(design.InitDesign(qencmd::kSelectTool));
    design.SetModified();
    // No callback is installed here, so the save raises exactly one assertion and returns false.
    // The path plays no part in that.
    EXPECT_ASSERTS(1, EXPECT_FALSE(design.OnSaveDocument("ignored")));
    EXPECT_TRUE(design.IsModified());
}

TEST_F(QenDesignTest, TheSaveQuestionWritesBackAndAFailedWriteKeepsTheDesignOpen)
{
    QenDesign design;
    testsupport::SetActiveDesign(&design);
    ASSERT_TRUE(design.InitDesign(qencmd::kSelectTool));
    int status = 5;
    // The callback reads status by reference, so changing the variable from 5 to 0 below turns a
    // refusing host into an accepting one.
    QenDesign::SetHostWriteBack([&](QenDesign&) { return status; });
    AView view;
    design.AddView(&view);
    testsupport::SetActiveView(&view);
    design.SetModified();
    testsupport::ScriptedMessageBox boxes;
    // The answers are used up in order, one for each SaveModified call below: a refused write, an
    // accepted write, a cancel and a no. The true result means the caller may go on to close.
    boxes.Answer(platform::MessageBoxChoice::Yes)
        .Answer(platform::MessageBoxChoice::Yes)
        .Answer(platform::MessageBoxChoice::Cancel)
        .Answer(platform::MessageBoxChoice::No);
    EXPECT_FALSE(design.SaveModified()) << "the host refused the write";
    EXPECT_TRUE(design.IsModified());
    status = 0;
    EXPECT_TRUE(design.SaveModified());
    EXPECT_FALSE(design.IsModified());
    // The accepted write cleared the flag, so it is raised again for the cancel and no cases.
    design.SetModified();
    EXPECT_FALSE(design.SaveModified()) << "cancel";
    EXPECT_TRUE(design.SaveModified()) << "no";
    EXPECT_EQ(boxes.Boxes().size(), 4u);
    EXPECT_EQ(boxes.Boxes()[0].request.buttons, platform::MessageBoxButtons::YesNoCancel);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("Save changes"), std::string::npos);
    // The view was declared after the design and is destroyed before it, so it is detached while
    // both still exist.
    design.RemoveView(&view);
}

TEST_F(QenDesignTest, TheViewRotationTurnsAngles)
{
    struct Case {
        int rotation;
        int angle;
        bool flipped;
        int expected;
    };
    // Angles are in tenths of a degree and a rotation step adds 900, or subtracts 900 when
    // flipped, wrapped into 0 to 3599. Rotation 2 with 1900 gives 3700, hence 100; flipped with
    // 100 it gives -1700, hence 1900.
    const Case kCases[] = {
        {0, 0, false, 0},       {0, 450, true, 450},     {1, 0, false, 900},     {1, 0, true, 2700},
        {1, 1000, true, 100},   {2, 1900, false, 100},   {2, 100, true, 1900},   {3, 900, false, 0},
        {3, 900, true, 1800},   {1, 3599, false, 899},
    };
    QenDesign design;
    testsupport::SetActiveDesign(&design);
    for (const Case& c : kCases) {
        design.SetViewRotation(c.rotation);
        EXPECT_EQ(AddViewRotationToAngle(c.angle, c.flipped), c.expected)
            << c.rotation << " " << c.angle << " " << c.flipped;
    }
    // Valid rotations are 0 to 3. With 4, the angle function raises one assertion and hands the
    // angle back unchanged.
    design.SetViewRotation(4);
    EXPECT_ASSERTS(1, EXPECT_EQ(AddViewRotationToAngle(300, true), 300));
}

// The players ask the active design whether a macro may play: only while one is active and
// its current tool is idle.
TEST_F(QenDesignTest, ThePlayersSeeTheActiveDesignAndWhetherItsToolIsBusy)
{
    struct BusyTool : Tool {
        BusyTool() : Tool(kLineTool) {}
        bool IsActive() const override { return busy; }
        bool busy = false;
    };
    EXPECT_FALSE(HasActiveDesign());
    BusyTool tool;
    QenDesign design;
    // The tool is set directly, without InitDesign, and is declared before the design so that it
    // outlives it.
    design.SetCurrentTool(&tool, 1);
    testsupport::SetActiveDesign(&design);
    EXPECT_TRUE(HasActiveDesign());
    EXPECT_FALSE(IsActiveToolBusy());
    tool.busy = true;
    EXPECT_TRUE(IsActiveToolBusy());
    testsupport::SetActiveDesign(nullptr);
    EXPECT_FALSE(HasActiveDesign());
}

TEST_F(QenDesignTest, ASecondViewTurnsTheWorkbookTabsOn)
{
    // The qualified call runs AMainFrame's own creation step, bypassing virtual dispatch; 0 means
    // success.
    ASSERT_EQ(frame.AMainFrame::OnCreate(), 0);
    QenDesign design;
    testsupport::SetActiveDesign(&design);
    AView first;
    AView second;
    design.AddView(&first);
    EXPECT_FALSE(frame.IsTabbedWorkbook());
    design.AddView(&second);
    EXPECT_TRUE(frame.IsTabbedWorkbook());
    // Going back from two views to one must turn the tabs off again, so the state follows the
    // count in both directions.
    design.RemoveView(&second);
    EXPECT_FALSE(frame.IsTabbedWorkbook());
    design.RemoveView(&first);
}

TEST_F(QenDesignTest, TheOverlayShowsTheRulesOfItsTable)
{
    // The table itself is the overlay's; the design answers with it.
    const std::string* name = platform::FindString(14533);
    ASSERT_NE(name, nullptr);
    QenDesign design;
    testsupport::SetActiveDesign(&design);
    Constraint shown;
    shown.Attribute().SetName(14533, *name);
    shown.SetDomain21091();
    EXPECT_TRUE(design.IsDisplayedRuleConstraint(shown));
    // Same attribute name as the constraint above; only the domain differs, so the domain is what
    // decides the answer.
    Constraint hidden;
    hidden.Attribute().SetName(14533, *name);
    hidden.SetDomain21093();
    EXPECT_FALSE(design.IsDisplayedRuleConstraint(hidden));
}

}  // namespace
