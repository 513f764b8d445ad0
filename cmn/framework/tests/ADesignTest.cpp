/*
 * Drives design documents through opening, closing and the save question under a recording main
 * frame. Opening a file beside a lone, untouched, untitled design has the frame close that design
 * and hands its window placement to the new view, which gives it to its own frame at the first
 * update. Closing cancels a running tool and tells the frame when the last document goes. The main
 * frame, the active view and the context lock are shared by the whole process, so each test has to
 * leave them as the next one expects them.
 */
#include "cmn/framework/ADesign.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/tests/FakeFrameDesign.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Frame : public AMainFrame {
public:
    Frame() : AMainFrame('p') {}
    // Works only while the untitled document is still the active one, as Open() arranges. The
    // close takes it off the frame's list, which is why one open document is left after the
    // replacement.
    void ReplaceUntitledDocument() override
    {
        ++replacements;
        // The program closes the active (untitled) document.
        platform::Document* old = GetActiveDocument();
        if (old)
            old->OnCloseDocument();
    }
    void OnLastDocumentClosing() override { ++lastClosings; }
    int replacements = 0;
    int lastClosings = 0;
};

// Keeps the placement in memory, so that a test sets what the old window reports and reads what
// the new one was given.
class ChildFrame : public framework::FrameWindow {
public:
    bool GetPlacement(framework::WindowPlacement* out) override
    {
        *out = placement;
        return true;
    }
    bool SetPlacement(const framework::WindowPlacement& in) override
    {
        placement = in;
        return true;
    }
    void Show(int) override {}
    framework::WindowPlacement placement;
};

class Doc : public ADesign {
public:
    // Records the context at the moment of the question, because SaveModified has put the view and
    // the lock back by the time it returns.
    bool SaveQuestion() override
    {
        activeDuringQuestion = ContextMgr::GetActiveView();
        lockedDuringQuestion = ContextMgr::IsLocked();
        return answer;
    }
    AView* activeDuringQuestion = nullptr;
    bool lockedDuringQuestion = false;
    bool answer = true;
};

class Tool : public ViewTool {
public:
    void Cancel() override { ++cancels; }
    int cancels = 0;
};

using ToolDesign = frametest::FakeFrameDesign;

// Members are destroyed in reverse order: the views go before the documents they were added to,
// and the documents before the frame.
class ADesignTest : public testing::Test {
protected:
    void SetUp() override
    {
        AMainFrame::Set(&frame);
        testsupport::WriteFileBytes(temp.File("board.qen"), "design");
        untitled.AddView(&untitledView);
        untitledView.SetParentFrame(&untitledFrame);
        opened.AddView(&openedView);
        // Minimised on purpose: the new view must take over the normal rectangle but with
        // SW_SHOWNORMAL, so that the opened design does not start as an icon.
        untitledFrame.placement = {0, framework::SW_SHOWMINIMIZED, {-1, -1}, {-8, -8}, {5, 6, 405, 306}};
    }
    void TearDown() override
    {
        // The frame and the views die with the fixture, so the global pointers to them are cleared
        // first.
        AMainFrame::Set(nullptr);
        ContextMgr::SetActiveView(nullptr);
    }

    // Opens `opened` as the second document, with `untitled` the active one.
    bool Open()
    {
        frame.AddDocument(&untitled);
        frame.SetActiveDocument(&untitled);
        // The new document is on the list before it reads its file, so a lone untitled design
        // means two documents at that point, not one.
        frame.AddDocument(&opened);
        return opened.OnOpenDocument(temp.File("board.qen").c_str());
    }

    testsupport::TempDir temp;
    Frame frame;
    Doc untitled;
    Doc opened;
    AView untitledView;
    AView openedView;
    ChildFrame untitledFrame;
};

TEST_F(ADesignTest, OpeningReplacesAnUntouchedUntitledDesignAndTakesItsPlacement)
{
    ASSERT_TRUE(Open());
    EXPECT_EQ(frame.replacements, 1);
    ASSERT_TRUE(openedView.HasSavedPlacement());
    EXPECT_EQ(openedView.GetSavedPlacement().showCmd, static_cast<unsigned>(framework::SW_SHOWNORMAL));
    EXPECT_EQ(openedView.GetSavedPlacement().normalPosition, (win::RECT{5, 6, 405, 306}));
    EXPECT_EQ(frame.CountOpenDocuments(), 1);
    // The placement goes to the new window's frame at its first update.
    ChildFrame openedFrame;
    openedView.SetParentFrame(&openedFrame);
    EXPECT_ASSERTS(1, openedView.OnInitialUpdate());  // no design to zoom to here
    EXPECT_EQ(openedFrame.placement.normalPosition, (win::RECT{5, 6, 405, 306}));
}

TEST_F(ADesignTest, NothingIsReplacedWhenTheOldDesignMatters)
{
    struct Case {
        const char* name;
        bool modified;
        const char* path;
        bool third;
    };
    // Each row breaks one condition for the replacement and keeps the other two: unmodified,
    // without a path, alone beside the new document.
    const Case kCases[] = {
        {"modified", true, "", false},
        {"saved before", false, "/tmp/old.qen", false},
        {"not alone", false, "", true},
    };
    for (const Case& c : kCases) {
        // A new frame for each row starts with no documents and a count of zero. It is declared
        // before the documents so that it outlives them.
        Frame local;
        AMainFrame::Set(&local);
        Doc old;
        Doc other;
        Doc fresh;
        AView oldView;
        AView freshView;
        old.AddView(&oldView);
        fresh.AddView(&freshView);
        // This frame has a placement to offer, so a view that wrongly took one over would show it
        // below.
        oldView.SetParentFrame(&untitledFrame);
        old.SetModifiedFlag(c.modified);
        old.SetPathName(c.path);
        local.AddDocument(&old);
        local.SetActiveDocument(&old);
        if (c.third)
            local.AddDocument(&other);
        local.AddDocument(&fresh);
        EXPECT_TRUE(fresh.OnOpenDocument(temp.File("board.qen").c_str())) << c.name;
        EXPECT_EQ(local.replacements, 0) << c.name;
        EXPECT_FALSE(freshView.HasSavedPlacement()) << c.name;
    }
    // The last `local` is gone, so the global pointer must name a living frame again before the
    // next open.
    AMainFrame::Set(&frame);
    // A file that cannot be read changes nothing and fails.
    EXPECT_FALSE(opened.OnOpenDocument(temp.File("missing.qen").c_str()));
}

TEST_F(ADesignTest, ClosingCancelsTheToolAndTellsTheFrameOfTheLastDocument)
{
    Tool select;
    Tool drawing;
    ToolDesign design;
    // A close cancels the current tool unless it is the design's select tool; the two closes below
    // take one case each.
    design.select = &select;
    design.current = &drawing;
    frametest::ActiveFrameDesign active(&design);
    frame.AddDocument(&untitled);
    frame.AddDocument(&opened);
    // `opened` is still on the list, so this is not the last document and the frame hears nothing.
    untitled.OnCloseDocument();
    EXPECT_EQ(drawing.cancels, 1);
    EXPECT_EQ(frame.lastClosings, 0);

    design.current = &select;
    opened.OnCloseDocument();
    EXPECT_EQ(select.cancels, 0);
    EXPECT_EQ(frame.lastClosings, 1);

    // Not while the main window itself closes.
    Doc last;
    frame.AddDocument(&last);
    frame.OnEndSession(true);
    // `last` is the only document left, yet the count stays at the 1 from the close before.
    last.OnCloseDocument();
    EXPECT_EQ(frame.lastClosings, 1);
}

TEST_F(ADesignTest, TheSaveQuestionIsAskedWithTheDocumentsOwnViewActive)
{
    // The view of another document is active, so both the switch for the question and the return
    // after it can be seen.
    ContextMgr::SetActiveView(&untitledView);
    opened.SetModifiedFlag(true);
    EXPECT_TRUE(opened.SaveModified());
    EXPECT_EQ(opened.activeDuringQuestion, &openedView);
    EXPECT_TRUE(opened.lockedDuringQuestion);
    EXPECT_EQ(ContextMgr::GetActiveView(), &untitledView);
    EXPECT_FALSE(ContextMgr::IsLocked());

    // A held context lock refuses the closing.
    ContextMgr::Lock(0);
    EXPECT_ASSERTS(1, EXPECT_FALSE(opened.SaveModified()));
    // Released before the next call, so that its refusal comes from the answer and not from the
    // lock.
    ContextMgr::Unlock(0);
    opened.answer = false;
    EXPECT_FALSE(opened.SaveModified());
}

}  // namespace
