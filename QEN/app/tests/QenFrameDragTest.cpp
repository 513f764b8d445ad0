/*
 * Follows a drag that starts in the design manager's component list and is carried on by the
 * select tool once it reaches the placement view. One test asks a drop source directly, over a
 * table of escape and button states. The other puts its own runner in place of the drag loop: the
 * runner asks the running drag for an answer, sends the view an enter event and asks again. What
 * the frame does next waits in its posted messages, so these must be dispatched before the tool's
 * selection and state are looked at.
 */
#include "QEN/app/DesignManagerView.h"
#include "QEN/app/QenApp.h"
#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenDragComponents.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenPlacementCommands.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/QenView.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/DragDrop.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/model/objects/NetMgr.h"
#include "testsupport/HostProgram.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(DropSourceTest, TheFrameworksAnswersAndTheCancelFlag)
{
    struct Case {
        bool escape;
        unsigned buttons;
        framework::DropSource::Answer framework;
    };
    const Case cases[] = {
        {false, framework::kDragLeftButton, framework::DropSource::kContinue},
        {false, framework::kDragRightButton, framework::DropSource::kContinue},
        {false, 0, framework::DropSource::kDrop},
        {true, framework::kDragLeftButton, framework::DropSource::kCancel},
        {true, 0, framework::DropSource::kCancel},
    };
    // One source serves all the cases, so each pass has to set the flag itself: the pass before
    // leaves it on.
    QENOleDropSource source;
    for (const Case& c : cases) {
        source.SetCancel(false);
        EXPECT_EQ(source.QueryContinueDrag(c.escape, c.buttons), c.framework) << c.escape << " " << c.buttons;
        // With the flag set the other inputs no longer count: even no escape and no button, a drop
        // a moment ago, now cancels.
        source.SetCancel(true);
        EXPECT_EQ(source.QueryContinueDrag(c.escape, c.buttons), framework::DropSource::kCancel);
    }
    // Outside a drag nobody is asked.
    EXPECT_FALSE(framework::IsDragRunning());
    // Escape with no button held would cancel a running drag, so kContinue shows that no source
    // was consulted.
    EXPECT_EQ(framework::QueryRunningDrag(true, 0), framework::DropSource::kContinue);
}

// The loaded board with its design-manager pane and placement view, as a user has them.
class FrameDragTest : public qenapptest::LoadedBoardTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoadedBoardTest::SetUp());
        frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        pane = frame->GetDesignManagerView();
        ASSERT_NE(pane, nullptr);
        ASSERT_EQ(pane->GetDesign(), design);
    }
    void TearDown() override
    {
        // The test's runner holds references to locals of the test body, so it must not stay
        // installed once the test is over.
        framework::SetDragRunner(previousRunner);
        LoadedBoardTest::TearDown();
    }
    // Matches the text of the first column. A missing component fails the test and gives -1, which
    // callers must check before they use it as an index.
    int RowOf(const char* refDes)
    {
        const auto& rows = pane->GetRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if ((*rows[i])[0] == refDes)
                return static_cast<int>(i);
        ADD_FAILURE() << refDes << " has no row";
        return -1;
    }
    std::string Column(const char* refDes, int column)
    {
        const int row = RowOf(refDes);
        return row < 0 ? std::string() : pane->GetComponentList().GetItemText(row, column);
    }
    // The drag's data entering the placement view, as the window system delivers it.
    void EnterView(const std::string& bytes)
    {
        QMimeData mime;
        // The length is passed along, so data with zero bytes in it arrives whole.
        mime.setData(QenView::kComponentsFormat, QByteArray(bytes.data(), static_cast<int>(bytes.size())));
        QDragEnterEvent event(QPoint(40, 30), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        // A scroll area gets its drag events on the viewport, not on the outer widget. sendEvent
        // returns only after delivery, so the event and its data can live on the stack.
        QCoreApplication::sendEvent(static_cast<QAbstractScrollArea*>(view->QtWindow().GetWidget())->viewport(), &event);
    }

    QenMainFrame* frame = nullptr;
    DesignManagerView* pane = nullptr;
    framework::DragRunner previousRunner;
};

TEST_F(FrameDragTest, AListDragEndsOverThePlacementViewAndTheSelectToolDragsOn)
{
    // A flag left from an earlier drag does not end the next one early.
    frame->SetDragArrived();
    std::vector<framework::DropSource::Answer> answers;
    previousRunner = framework::SetDragRunner([&](const char*, const std::string& bytes, int) {
        // Moves over the pane first, then over the view.
        answers.push_back(framework::QueryRunningDrag(false, framework::kDragLeftButton));
        EnterView(bytes);
        answers.push_back(framework::QueryRunningDrag(false, framework::kDragLeftButton));
        // No drop took place: the list's drag was cut short when the data entered the view.
        return framework::kDropEffectNone;
    });
    const int row = RowOf("U1");
    ASSERT_GE(row, 0);
    pane->GetComponentList().SelectOnly(row);
    ASSERT_TRUE(pane->OnBeginDrag(DesignManagerView::kListTab));
    // The first answer shows that the flag set before the drag was cleared at its start, the
    // second that entering the view set it again.
    EXPECT_EQ(answers, (std::vector<framework::DropSource::Answer>{framework::DropSource::kContinue,
                                                                   framework::DropSource::kCancel}));

    // The frame takes the components over: selected, and dragged by the select tool.
    frame->DispatchPostedMessages();
    auto* tool = dynamic_cast<QenSelectTool*>(design->GetSelectTool());
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->selection.GetCount(), 1);
    EXPECT_EQ(tool->selection.GetFirst(), Instance("U1"));
    ASSERT_EQ(tool->GetState(), SelectTool::kMovingSelection);
    // The user lets the component go where it was taken.
    const GenPoint at = Instance("U1")->GetLocation();
    // The mapping converts the point in place. Releasing at the component's own location ends the
    // move where it began.
    GenPoint device = at;
    ASSERT_TRUE(view->Mapping().WorldToDevice(&device));
    view->OnMouseMove(device.x, device.y);
    view->OnLButtonUp(device.x, device.y);
    EXPECT_EQ(tool->GetState(), SelectTool::kIdle);
}

}  // namespace
