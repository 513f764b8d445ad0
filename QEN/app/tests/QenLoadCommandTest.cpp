#include "QEN/app/HostKind.h"
#include "QEN/app/QenApp.h"
#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenFrameMessages.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "QEN/hostlink/HostLink.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AView.h"
#include "cmn/model/objects/NetMgr.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/HostProgram.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using qenapptest::Log;
using qenapptest::StartFolder;
using qenapptest::TestApp;

QenDesign* ActiveQenDesign()
{
    return dynamic_cast<QenDesign*>(Design::GetActiveDesign());
}

class LoadCommandTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.InitInstance()); }
    void TearDown() override
    {
        app.ExitInstance();
        SetHostKind("PCB");
        QenDesign::SetHostWriteBack(nullptr);
    }
    int OpenDocuments() { return AMainFrame::CountOpenDocuments(); }

    StartFolder folder;
    Log log;
    TestApp app{log, folder.temp.Path()};
};

TEST_F(LoadCommandTest, ALoadOpensOneNewDesignInItsChildFrame)
{
    app.onLoad = [] { ActiveQenDesign()->SetPathName("C:\\boards\\board1.pcb"); };
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    QenDesign* design = ActiveQenDesign();
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(OpenDocuments(), 1);
    EXPECT_EQ(design->GetTitle(), "board1.pcb");
    EXPECT_STREQ(GetHostKind(), "PCB");
    EXPECT_EQ(hostlink::GetHostTopic(), AString("PCB"));
    QenChildFrame* child = app.GetChildFrame(design);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetCaption(), "board1.pcb");
    EXPECT_TRUE(child->isEnabled());
    EXPECT_TRUE(child->GetLayoutViewOptionsBar().IsVisible());
    EXPECT_TRUE(child->GetVcaBar().IsVisible());

    // A second load replaces the design.
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    EXPECT_EQ(OpenDocuments(), 1);
    EXPECT_NE(ActiveQenDesign(), nullptr);
}

bool EndsWithMark(const std::string& text)
{
    const std::string mark = QenMainFrame::kModifiedMark;
    return text.size() >= mark.size() && text.compare(text.size() - mark.size(), mark.size(), mark) == 0;
}

// Every title a window takes, and at each turn of the event loop the label of the
// workbook's tab of the active design.
class TitleWatch : public QObject {
public:
    explicit TitleWatch(QenMainFrame& frame)
    {
        QApplication::instance()->installEventFilter(this);
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, [this, &frame] {
            if (Design::GetActiveDesign() && EndsWithMark(frame.GetTabLabel(0)))
                markedTab = frame.GetTabLabel(0);
        });
        turns.start();
    }
    ~TitleWatch() override { QApplication::instance()->removeEventFilter(this); }
    // The titles that carried the modified mark.
    std::vector<std::string> Marked() const
    {
        std::vector<std::string> marked;
        for (const std::string& title : titles)
            if (EndsWithMark(title))
                marked.push_back(title);
        return marked;
    }

    std::vector<std::string> titles;
    // A tab label seen with the mark; empty when none.
    std::string markedTab;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowTitleChange && watched->isWidgetType())
            titles.push_back(static_cast<QWidget*>(watched)->windowTitle().toStdString());
        return false;
    }

private:
    QTimer turns;
};

// A load that changes nothing leaves the design unmarked from its first title on: the
// window never shows the modified mark, during the load nor at any turn of the event loop
// after it, whatever the size of the design (the large one takes the work's progress box
// through several steps).
TEST_F(LoadCommandTest, ALoadThatChangesNothingNeverShowsTheModifiedMark)
{
    alarm(240);
    struct Case {
        const char* what;
        std::vector<std::string> host;
    };
    const Case kCases[] = {
        {"the small board", {"--design", std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/small-board.json"}},
        {"the test board", {"--design", qenapptest::kQenBoard}},
        {"a generated design", {"--generated", "2000", "1000", "4000"}},
    };
    app.realLoad = true;
    for (const Case& c : kCases) {
        testsupport::HostProgram host(ZUBHOST_PROGRAM_PATH, c.host);
        ASSERT_TRUE(host.WaitForWindow("TIRVO PCB")) << c.what;
        // A load, and a second one that replaces the design.
        for (int load = 0; load < 2; ++load) {
            TitleWatch watch(*app.GetMainFrame());
            ASSERT_TRUE(app.OnLoadFromPcbEditor()) << c.what;
            for (int round = 0; round < 20; ++round)
                QApplication::processEvents();
            ASSERT_NE(ActiveQenDesign(), nullptr) << c.what;
            EXPECT_FALSE(ActiveQenDesign()->IsModified()) << c.what;
            EXPECT_EQ(watch.markedTab, "") << c.what << ", load " << load;
            EXPECT_EQ(watch.Marked(), std::vector<std::string>()) << c.what << ", load " << load;
            EXPECT_FALSE(watch.titles.empty()) << c.what;
        }
        app.CloseAllDocuments();
    }
    alarm(0);
}

TEST_F(LoadCommandTest, CancellingTheSaveQuestionKeepsTheOldDesignAndLoadsNothing)
{
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    QenDesign* old = ActiveQenDesign();
    old->SetModified();
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Cancel);
    EXPECT_FALSE(app.OnLoadFromSchematicEditor());
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(app.loads, 1);
    EXPECT_EQ(ActiveQenDesign(), old);
    EXPECT_EQ(OpenDocuments(), 1);
    // The host kind stays set.
    EXPECT_TRUE(IsSchematicHost());
    old->SetModifiedFlag(false);
}

TEST_F(LoadCommandTest, AFailedLoadLeavesNoDesignAndAsksNothing)
{
    app.loadStatus = 1;
    app.onLoad = [] { ActiveQenDesign()->SetModified(); };
    testsupport::ScriptedMessageBox boxes;
    EXPECT_FALSE(app.OnLoadFromPcbEditor());
    EXPECT_EQ(OpenDocuments(), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(app.IsInitialized());
}

TEST_F(LoadCommandTest, ASchematicDesignIsWorkedInThePanesOnly)
{
    ASSERT_TRUE(app.OnLoadFromSchematicEditor());
    QenChildFrame* child = app.GetChildFrame(ActiveQenDesign());
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->isEnabled());
    EXPECT_FALSE(child->isVisible());
    EXPECT_FALSE(child->GetLayoutViewOptionsBar().IsVisible());
    // The placement-engine switch can still show the bar.
    child->OnToggleLayoutBar();
    EXPECT_TRUE(child->GetLayoutViewOptionsBar().IsVisible());
}

// The schematic design's window stays hidden: the main window's title names the design and
// shows whether it holds changes, and names the program alone once it is closed.
TEST_F(LoadCommandTest, TheMainTitleNamesASchematicDesignWithItsModifiedMark)
{
    app.onLoad = [] { ActiveQenDesign()->SetPathName("C:\\boards\\sheet1.sch"); };
    ASSERT_TRUE(app.OnLoadFromSchematicEditor());
    QenDesign* design = ActiveQenDesign();
    ASSERT_NE(design, nullptr);
    QenMainFrame* frame = app.GetMainFrame();
    EXPECT_EQ(frame->GetWindowText(), "QEN - [sheet1.sch]");
    design->SetModified();
    EXPECT_EQ(frame->GetWindowText(), "QEN - [sheet1.sch *]");
    design->SetModifiedFlag(false);
    EXPECT_EQ(frame->GetWindowText(), "QEN - [sheet1.sch]");

    // A PCB design loaded next is named as its window names it, never beside the old one.
    app.onLoad = [] { ActiveQenDesign()->SetPathName("C:\\boards\\board1.pcb"); };
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    EXPECT_EQ(frame->GetWindowText().find("sheet1"), std::string::npos) << frame->GetWindowText();
    design = ActiveQenDesign();
    ASSERT_NE(design, nullptr);
    design->OnCloseDocument();
    EXPECT_EQ(frame->GetWindowText(), "QEN");
}

// The design's window is the workbook's only one: it fills the workbook even when the last
// window was restored, as a workbook of several windows leaves it.
TEST_F(LoadCommandTest, TheDesignsOnlyWindowOpensMaximised)
{
    AChildFrame::SetChildShowState(AChildFrame::kShowMaximized);
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    QenChildFrame* child = app.GetChildFrame(ActiveQenDesign());
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->isMaximized()) << "before any size change a frame opens maximised ";
    child->showNormal();
    EXPECT_EQ(AChildFrame::GetChildShowState(), AChildFrame::kShowNormal);
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    child = app.GetChildFrame(ActiveQenDesign());
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->isMaximized()) << "the only window fills the workbook";
    AChildFrame::SetChildShowState(AChildFrame::kShowMaximized);
}

TEST_F(LoadCommandTest, TheBarsSitInOneRowAndTheirCommandsShowAndHideThem)
{
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    QenChildFrame* child = app.GetChildFrame(ActiveQenDesign());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetLayoutViewOptionsBar().GetWindowText(), "Layout View Options Toolbar");
    EXPECT_EQ(child->GetVcaBar().GetWindowText(), "VCA Toolbar");
    EXPECT_EQ(child->GetVcaBar().GetDockingSides(), AToolBar::kAlignAny);
    EXPECT_TRUE(child->IsCommandChecked(qencmd::kVcaBar));
    EXPECT_TRUE(child->OnCommand(qencmd::kVcaBar));
    EXPECT_FALSE(child->IsCommandChecked(qencmd::kVcaBar));
    EXPECT_FALSE(child->OnCommand(12345));
}

// The application against the test host in a process of its own.
const std::string kFixture = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/qen-board.json";

TEST_F(LoadCommandTest, LoadsTheHostsDesignTwiceAndSaysSoWhenTheHostIsGone)
{
    alarm(120);
    ASSERT_TRUE(std::filesystem::exists(kFixture));
    auto host = std::make_unique<testsupport::HostProgram>(ZUBHOST_PROGRAM_PATH,
                                                            std::vector<std::string>{"--design", kFixture});
    ASSERT_TRUE(host->WaitForWindow("TIRVO PCB"));
    app.realLoad = true;
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(app.OnLoadFromPcbEditor()) << "load " << load;
        QenDesign* design = ActiveQenDesign();
        ASSERT_NE(design, nullptr);
        EXPECT_EQ(OpenDocuments(), 1);
        EXPECT_FALSE(design->IsModified());
        NetMgr* nets = design->GetNetMgr();
        ASSERT_NE(nets, nullptr);
        for (const char* refDes : {"U1", "U2", "R1", "C1"})
            EXPECT_NE(nets->FindPlacedObject(refDes), nullptr) << refDes << " load " << load;
        EXPECT_FALSE(design->GetTitle().empty());
    }
    host.reset();

    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_FALSE(app.OnLoadFromPcbEditor());
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(OpenDocuments(), 0);
    EXPECT_TRUE(app.IsInitialized()) << "the program keeps running";
    alarm(0);
}

// The host ends in the middle of a load that follows a loaded design: one message says so
// and that nothing was loaded, and the window says that no design is open until the next
// load shows one.
TEST_F(LoadCommandTest, AHostThatEndsDuringALoadLeavesTheWindowSayingNoDesignIsOpen)
{
    alarm(120);
    auto host = std::make_unique<testsupport::HostProgram>(
        ZUBHOST_PROGRAM_PATH, std::vector<std::string> {"--generated", "60", "100", "200"});
    ASSERT_TRUE(host->WaitForWindow("TIRVO PCB"));
    app.realLoad = true;
    QenMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    const std::string loadedPrompt = frame->GetPrompt().GetPaneText();

    std::uint32_t now = 0;
    hostlink::SetProgressClock([&] {
        if (host && hostlink::LoadStageText().rfind("Reading the components: 20 ", 0) == 0)
            host.reset();
        return now += hostlink::kProgressPollInterval;
    });
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_FALSE(app.OnLoadFromPcbEditor());
    hostlink::SetProgressClock({});
    EXPECT_EQ(host, nullptr);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("Nothing was loaded"), std::string::npos)
        << boxes.Boxes()[0].request.text;
    EXPECT_EQ(OpenDocuments(), 0);
    frame->OnIdle();
    EXPECT_EQ(frame->GetPrompt().GetPaneText(), "No design is open.");

    host = std::make_unique<testsupport::HostProgram>(ZUBHOST_PROGRAM_PATH,
                                                       std::vector<std::string> {"--design", kFixture});
    ASSERT_TRUE(host->WaitForWindow("TIRVO PCB"));
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    frame->OnIdle();
    EXPECT_EQ(frame->GetPrompt().GetPaneText(), loadedPrompt) << "a loaded design takes the prompt back";
    host.reset();
    alarm(0);
}

// The frame's messages reach the loaded design's own select tool and highlight tool: a
// pane asks for components by name, and they are selected, arranged and lit in the design.
TEST_F(LoadCommandTest, TheFramesMessagesWorkOnTheLoadedDesignsTools)
{
    alarm(120);
    auto host = std::make_unique<testsupport::HostProgram>(ZUBHOST_PROGRAM_PATH,
                                                            std::vector<std::string>{"--design", kFixture});
    ASSERT_TRUE(host->WaitForWindow("TIRVO PCB"));
    app.realLoad = true;
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    QenDesign* design = ActiveQenDesign();
    ASSERT_NE(design, nullptr);
    model::SelectionLinks* selection = design->GetSelectTool();
    ASSERT_NE(selection, nullptr);
    QenMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    NetMgr* nets = design->GetNetMgr();
    ASSERT_NE(nets, nullptr);
    DrawObj* u1 = nets->FindPlacedObject("U1");
    DrawObj* r1 = nets->FindPlacedObject("R1");
    ASSERT_TRUE(u1 && r1);

    const qen::NameList names {"U1", "R1"};
    frame->SendMessage(qen::QM_SELECT_COMPONENTS, 0, reinterpret_cast<win::LPARAM>(&names));
    EXPECT_EQ(selection->GetSelectionCount(), 2);
    EXPECT_TRUE(u1->IsSelected());
    EXPECT_TRUE(r1->IsSelected());

    frame->SendMessage(qen::QM_HIGHLIGHT_COMPONENTS, 0, reinterpret_cast<win::LPARAM>(&names));
    EXPECT_NE(u1->GetHighlight(0), 0);
    frame->SendMessage(qen::QM_UNHIGHLIGHT_COMPONENTS, 0, reinterpret_cast<win::LPARAM>(&names));
    EXPECT_EQ(u1->GetHighlight(0), 0);

    // Arranging leaves the select tool waiting for the click that places the row.
    frame->SendMessage(qen::QM_SELECT_AND_ARRANGE_COMPONENTS, 0, reinterpret_cast<win::LPARAM>(&names));
    EXPECT_TRUE(design->IsCurrentToolBusy());
    host.reset();
    alarm(0);
}

// Jump To on a board shown whole, where every component is a few pixels and centring cannot
// move the window: the component is brought into the view at a size a person can make out
// and is the one selected; a second jump, to a component outside the zoomed view, pans there.
TEST_F(LoadCommandTest, JumpToShowsTheComponentPlainlyAndSelectsIt)
{
    alarm(120);
    auto host = std::make_unique<testsupport::HostProgram>(
        ZUBHOST_PROGRAM_PATH, std::vector<std::string> {"--generated", "60", "100", "200"});
    ASSERT_TRUE(host->WaitForWindow("TIRVO PCB"));
    app.realLoad = true;
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    QenDesign* design = nullptr;
    QenView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(qenapptest::TakeLoadedDesign(app, &design, &view));
    QenMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    NetMgr* nets = design->GetNetMgr();
    ASSERT_NE(nets, nullptr);
    model::SelectionLinks* selection = design->GetSelectTool();
    ASSERT_NE(selection, nullptr);
    const auto window = [&] {
        GenRect rect = view->GetPort()->GetWorldWindow();
        rect.Normalize();
        return rect;
    };
    const auto shorterSide = [](const GenRect& rect) { return std::min(rect.x2 - rect.x1, rect.y2 - rect.y1); };
    const auto longerSide = [](const GenRect& rect) { return std::max(rect.x2 - rect.x1, rect.y2 - rect.y1); };
    const auto holds = [](const GenRect& outer, const GenRect& inner) {
        return outer.x1 <= inner.x1 && inner.x2 <= outer.x2 && outer.y1 <= inner.y1 && inner.y2 <= outer.y2;
    };

    DrawObj* first = nets->FindPlacedObject("U1");
    DrawObj* last = nets->FindPlacedObject("U60");
    ASSERT_TRUE(first && last);
    const qen::NameList others {"U2", "U3"};
    frame->SendMessage(qen::QM_SELECT_COMPONENTS, 0, reinterpret_cast<win::LPARAM>(&others));
    ASSERT_EQ(selection->GetSelectionCount(), 2);
    const GenRect whole = window();
    ASSERT_TRUE(holds(whole, first->box) && holds(whole, last->box)) << "the board is in view";
    ASSERT_LT(longerSide(first->box) * 20, shorterSide(whole)) << "its components are specks";

    for (const char* name : {"U1", "U60"}) {
        SCOPED_TRACE(name);
        DrawObj* target = nets->FindPlacedObject(name);
        const GenRect before = window();
        const CString text(name);
        frame->SendMessage(qen::QM_JUMP_TO_COMPONENT, 0, reinterpret_cast<win::LPARAM>(&text));
        const GenRect after = window();
        EXPECT_NE(after, before) << "the view moved";
        EXPECT_TRUE(holds(after, target->box));
        EXPECT_GE(longerSide(target->box) * 10, shorterSide(after)) << "shown at a size one can see";
        EXPECT_TRUE(target->IsSelected());
        EXPECT_EQ(selection->GetSelectionCount(), 1);
    }
    EXPECT_FALSE(first->IsSelected());
    host.reset();
    alarm(0);
}

}  // namespace
