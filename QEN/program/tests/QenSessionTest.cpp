// One user's session with QEN against the test host in a process of its own: the design
// loaded, looked at in the placement view and the design-manager pane, a component moved
// with the overlay shown and another turned, a net's rule changed in the constraint editor,
// a constraint report written, the changes written back, the program quit; then the host's
// design is checked, and a fresh start shows the edited board. The input reaches the
// program's own windows as Qt events: mouse and keys on the placement view's window, the
// frame's menu commands, the dialogs through the scripted modal driver.
#include "QEN/app/ConstraintPrecedenceView.h"
#include "QEN/app/DesignManagerView.h"
#include "QEN/app/HostKind.h"
#include "QEN/app/QenApp.h"
#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenDisplayMgr.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenOverlay.h"
#include "QEN/app/QenPlacementCommands.h"
#include "QEN/app/QenReportsDlg.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/QenView.h"
#include "QEN/app/tests/ConstraintEditorInput.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/app/tests/PathChooser.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/program/tests/ProgramRun.h"
#include "cmn/framework/AFileDialog.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetMgr.h"
#include "platform/FileSystem.h"
#include "testsupport/HostProgram.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using qenapptest::RowOf;
using qenapptest::SelectInTree;

using qenapptest::Log;
using qenapptest::StartFolder;
using qenapptest::TestApp;
using qenprogramtest::DumpBlocks;
using qenprogramtest::ExpectSessionNetEditsOnly;

const std::string kFixtures = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/";
// The exchange's own small board, and the board of QEN's load cases (its view turned by a
// quarter, millimetre units, a free pad off the board).
const std::string kSmallBoard = kFixtures + "small-board.json";
const std::string kFixture = kFixtures + "qen-board.json";
constexpr int kReportsCommand = 32897;

std::string ValueOf(Attr* attr)
{
    if (!attr)
        return "<none>";
    AString value;
    return attr->GetValueString(&value)->GetString();
}

QRgb Rgb(std::uint32_t colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF).rgb();
}

class QenSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        alarm(120);
        ASSERT_TRUE(app.InitInstance());
        app.realLoad = true;
    }
    void TearDown() override
    {
        if (!exited)
            app.ExitInstance();
        SetHostKind("PCB");
        QenDesign::SetHostWriteBack(nullptr);
        host.reset();
        alarm(0);
    }

    void StartHost(const std::string& dump)
    {
        std::vector<std::string> arguments{"--design", fixture};
        if (!dump.empty())
            arguments.insert(arguments.end(), {"--dump", dump});
        host = std::make_unique<testsupport::HostProgram>(ZUBHOST_PROGRAM_PATH, arguments);
        ASSERT_TRUE(host->WaitForWindow("TIRVO PCB"));
    }
    // The load command as the menu sends it; the placement view of the new design.
    void Load()
    {
        ASSERT_TRUE(app.OnCommand(qencmd::kLoadFromPcbEditor));
        ASSERT_NO_FATAL_FAILURE(qenapptest::TakeLoadedDesign(app, &design, &view));
        auto* area = dynamic_cast<QAbstractScrollArea*>(view->QtWindow().GetWidget());
        ASSERT_NE(area, nullptr);
        viewport = area->viewport();
        frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
    }

    void RunSession();

    CompInstance* Instance(const char* refDes)
    {
        return dynamic_cast<CompInstance*>(design->GetNetMgr()->FindPlacedObject(refDes));
    }
    GenPoint Device(GenPoint world)
    {
        EXPECT_TRUE(view->Mapping().WorldToDevice(&world));
        return world;
    }
    GenRect DeviceBox(const GenRect& world)
    {
        const GenPoint a = Device(GenPoint(world.x1, world.y1));
        const GenPoint b = Device(GenPoint(world.x2, world.y2));
        return GenRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    }
    // A point of the instance's body away from its pads, in device units.
    GenPoint BodyPoint(CompInstance* instance) { return Device(qenapptest::BodyPointOf(*view, instance)); }
    QImage Screen()
    {
        QImage image;
        view->QtWindow().PaintWindow(&image, win::RECT{0, 0, view->GetClientSize().cx, view->GetClientSize().cy});
        return image;
    }
    static int CountColour(const QImage& image, const GenRect& device, QRgb colour)
    {
        int found = 0;
        for (int y = std::max(0, device.y1); y <= std::min(image.height() - 1, device.y2); ++y)
            for (int x = std::max(0, device.x1); x <= std::min(image.width() - 1, device.x2); ++x)
                found += image.pixel(x, y) == colour;
        return found;
    }

    // Input to the placement view's window, as the window system delivers it.
    void Mouse(QEvent::Type type, GenPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        const QPointF local(at.x, at.y);
        QMouseEvent event(type, local, viewport->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    void MoveTo(GenPoint at, bool leftHeld = false)
    {
        Mouse(QEvent::MouseMove, at, Qt::NoButton, leftHeld ? Qt::LeftButton : Qt::NoButton);
    }
    void Press(GenPoint at) { Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void Release(GenPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void Click(GenPoint at)
    {
        MoveTo(at);
        Press(at);
        Release(at);
    }
    void Key(int key, const char* text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
        QApplication::sendEvent(view->QtWindow().GetWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromLatin1(text));
        QApplication::sendEvent(view->QtWindow().GetWidget(), &release);
    }

    // The design the host serves.
    std::string fixture = kFixture;
    StartFolder folder;
    Log log;
    TestApp app{log, folder.temp.Path()};
    bool exited = false;
    std::unique_ptr<testsupport::HostProgram> host;
    QenDesign* design = nullptr;
    QenView* view = nullptr;
    QWidget* viewport = nullptr;
    QenMainFrame* frame = nullptr;
    testsupport::TempDir out;
};

// The whole session on one fixture.
void QenSessionTest::RunSession()
{
    // What the host holds before anyone touched it.
    const std::string untouchedDump = out.File("untouched.txt");
    StartHost(untouchedDump);
    ASSERT_EQ(host->End(SIGTERM), 0);
    const std::map<std::string, std::string> before = DumpBlocks(testsupport::ReadFileBytes(untouchedDump));
    ASSERT_TRUE(before.count("component U1") && before.count("component C1") && before.count("net 1"));

    const std::string dump = out.File("dump.txt");
    StartHost(dump);
    testsupport::ScriptedMessageBox messages;

    // --- Load, and look at the board.
    Load();
    EXPECT_FALSE(design->IsModified());
    for (const char* refDes : {"U1", "U2", "R1", "C1"})
        ASSERT_NE(Instance(refDes), nullptr) << refDes;
    DesignManagerView* manager = frame->GetDesignManagerView();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetDesign(), design);
    std::vector<std::string> listed;
    for (const auto& row : manager->GetRows())
        listed.push_back((*row)[0].GetString());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"C1", "R1", "U1", "U2"})) << "the pane's component list";
    const QRgb background = Rgb(DisplayMgr::Get()->GetBackgroundColor());
    {
        const QImage shown = Screen();
        ASSERT_FALSE(shown.isNull());
        for (const char* refDes : {"U1", "U2", "R1", "C1"}) {
            const GenRect box = DeviceBox(Instance(refDes)->box);
            EXPECT_TRUE(box.x1 >= 0 && box.y1 >= 0 && box.x2 < shown.width() && box.y2 < shown.height()) << refDes;
            EXPECT_LT(CountColour(shown, box, background), (box.x2 - box.x1 + 1) * (box.y2 - box.y1 + 1))
                << refDes << " is drawn";
        }
    }

    // --- Select U1 by a click on its body: it is shown in the selection colour.
    CompInstance* u1 = Instance("U1");
    QenSelectTool* tool = dynamic_cast<QenSelectTool*>(design->GetSelectTool());
    ASSERT_NE(tool, nullptr);
    const GenPoint grab = BodyPoint(u1);
    const QRgb selection = Rgb(DisplayMgr::Get()->GetSelectionColor());
    const GenRect u1Device = DeviceBox(u1->box);
    EXPECT_EQ(CountColour(Screen(), u1Device, selection), 0) << "nothing is selected yet";
    Click(grab);
    ASSERT_EQ(tool->selection.GetCount(), 1);
    ASSERT_EQ(tool->selection.GetFirst(), u1);
    EXPECT_GT(CountColour(Screen(), u1Device, selection), 0) << "the selected component is highlighted";

    // --- Move it with the clearance overlay on: while the button is held the free area is shaded.
    ASSERT_TRUE(frame->OnCommand(qencmd::kClearanceOverlay) || view->OnCommand(qencmd::kClearanceOverlay));
    ASSERT_TRUE(IsClearanceOverlayOn());
    const AppPoint u1Before = u1->GetLocation();
    // 20 mm right and 10 mm down, past the board grid's coarse steps.
    const GenPoint grabWorld = qenapptest::BodyPointOf(*view, u1);
    const GenPoint to = Device(GenPoint(grabWorld.x + 2000000, grabWorld.y - 1000000));
    MoveTo(grab);
    Press(grab);
    for (int i = 1; i <= 8; ++i)
        MoveTo(GenPoint(grab.x + (to.x - grab.x) * i / 8, grab.y + (to.y - grab.y) * i / 8), true);
    const QRgb shade = Rgb(dynamic_cast<QenDisplayMgr*>(DisplayMgr::Get())->placementAreaColor);
    {
        const QImage dragging = Screen();
        EXPECT_GT(CountColour(dragging, GenRect(0, 0, dragging.width() - 1, dragging.height() - 1), shade), 0)
            << "the placement area is shaded during the drag";
    }
    Release(to);
    CompInstance* moved = Instance("U1");
    ASSERT_NE(moved, nullptr);
    const AppPoint u1After = moved->GetLocation();
    EXPECT_GT(u1After.x, u1Before.x);
    EXPECT_LT(u1After.y, u1Before.y) << "down the screen is down the board";
    {
        const QImage after = Screen();
        EXPECT_EQ(CountColour(after, GenRect(0, 0, after.width() - 1, after.height() - 1), shade), 0)
            << "the shade goes with the drag";
    }
    ASSERT_TRUE(frame->OnCommand(qencmd::kClearanceOverlay) || view->OnCommand(qencmd::kClearanceOverlay));

    // --- Turn C1 with the key R.
    Click(BodyPoint(Instance("C1")));
    ASSERT_EQ(tool->selection.GetCount(), 1);
    ASSERT_EQ(tool->selection.GetFirst(), Instance("C1"));
    Key(Qt::Key_R, "r");
    EXPECT_EQ(Instance("C1")->rotation, 900);
    EXPECT_TRUE(design->IsModified());

    // --- The constraint editor: GND's Top clearance follows its width, then the width changes.
    ConstraintPrecedenceView* editor = frame->GetConstraintEditorView();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetDesign(), design);
    SelectInTree(*editor, {"Nets", "GND", "Layers", "TOP"});
    const int clearance = RowOf(*editor, "Clearance");
    ASSERT_NE(clearance, 0);
    EXPECT_EQ(editor->GetGrid().GetValueRowCol(clearance, 1), "10mil");
    editor->GetGrid().EditCell(clearance, 3, "Net.GND.Width / 2");
    editor->DispatchPostedMessages();
    Net* gnd = design->GetNetMgr()->FindByName("GND");
    ASSERT_NE(gnd, nullptr);
    EXPECT_EQ(ValueOf(gnd->GetLayerRules()->GetLayerRules("TOP")->FindByName("Clearance")), "10.0mil");
    SelectInTree(*editor, {"Nets", "GND"});
    const int width = RowOf(*editor, "Width");
    ASSERT_NE(width, 0);
    editor->GetGrid().EditCell(width, 1, "30mil");
    editor->DispatchPostedMessages();
    EXPECT_EQ(ValueOf(gnd->GetAttrMgr()->FindByName("Width")), "30mil");
    EXPECT_EQ(ValueOf(gnd->GetLayerRules()->GetLayerRules("TOP")->FindByName("Clearance")), "15.0mil")
        << "the dependent rule is evaluated again";

    // --- A constraint report, through the reports dialog and its file dialog.
    PathChooser chooser({platform::ToWindowsPath(out.File("session.rpt"))});
    framework::ScriptedModalDriver driver;
    driver.Then([&](framework::DialogInput& in) {
        in.Click(QenReportsDlg::kConstraintDomains);
        in.Click(QenReportsDlg::kFileOnly);
        in.Click(QenReportsDlg::kTextForm);
        in.Click(QenReportsDlg::kBrowse);
        in.Click(QenReportsDlg::kGenerate);
        in.PressEnter();
    });
    frame->SendMessage(win::WM_COMMAND, kReportsCommand, 0);
    ASSERT_EQ(driver.Runs().size(), 1u);
    const std::string report = testsupport::ReadFileBytes(out.File("session_domains.rpt"));
    EXPECT_NE(report.find("Clearance"), std::string::npos) << report;
    EXPECT_NE(report.find("Net.GND.Width / 2"), std::string::npos) << report;

    // --- Write the changes back, and quit.
    ASSERT_TRUE(frame->OnCommand(qencmd::kWriteToHost));
    EXPECT_FALSE(design->IsModified());
    const int c1Rotation = Instance("C1")->rotation;
    EXPECT_TRUE(messages.Boxes().empty()) << messages.Boxes().front().request.text;

    // --- A fresh load shows the edited board.
    Load();
    ASSERT_NE(Instance("U1"), nullptr);
    EXPECT_EQ(Instance("U1")->GetLocation(), u1After);
    EXPECT_EQ(Instance("C1")->rotation, c1Rotation);
    gnd = design->GetNetMgr()->FindByName("GND");
    ASSERT_NE(gnd, nullptr);
    EXPECT_EQ(ValueOf(gnd->GetAttrMgr()->FindByName("Width")), "30mil");
    EXPECT_EQ(ValueOf(gnd->GetLayerRules()->GetLayerRules("TOP")->FindByName("Clearance")), "15.0mil");
    {
        const QImage reloaded = Screen();
        const GenRect box = DeviceBox(Instance("U1")->box);
        EXPECT_LT(CountColour(reloaded, box, background), (box.x2 - box.x1 + 1) * (box.y2 - box.y1 + 1))
            << "U1 is drawn where it was moved to";
        for (QenPad* pad : Instance("U1")->GetPads()) {
            const GenPoint centre = Device(GenPoint((pad->box.x1 + pad->box.x2) / 2, (pad->box.y1 + pad->box.y2) / 2));
            EXPECT_NE(reloaded.pixel(centre.x, centre.y), background) << "U1 pad " << pad->GetPinName();
        }
    }
    EXPECT_TRUE(messages.Boxes().empty()) << messages.Boxes().front().request.text;

    EXPECT_TRUE(app.OnCommand(qencmd::kAppExit));
    app.ExitInstance();
    exited = true;

    // --- The host holds the edits and nothing else changed.
    ASSERT_EQ(host->End(SIGTERM), 0);
    const std::map<std::string, std::string> after = DumpBlocks(testsupport::ReadFileBytes(dump));
    ASSERT_EQ(after.size(), before.size());
    std::ostringstream u1Line;
    u1Line << "component U1 \"LM324\" at " << u1After.x << "," << u1After.y << " rotation 0 ";
    EXPECT_EQ(after.at("component U1").rfind(u1Line.str(), 0), 0u) << after.at("component U1");
    EXPECT_NE(after.at("component C1").find(" rotation " + std::to_string(c1Rotation) + " "), std::string::npos)
        << after.at("component C1");
    ExpectSessionNetEditsOnly(before, after);
}

TEST_F(QenSessionTest, AWholeSessionOnTheSmallBoardEndsWithTheEditedDesignInTheHost)
{
    fixture = kSmallBoard;
    RunSession();
}

TEST_F(QenSessionTest, AWholeSessionOnTheLoadCasesBoardEndsWithTheEditedDesignInTheHost)
{
    RunSession();
}

}  // namespace

namespace {

// The host ends while the user works: the write-back says so once, offers to connect
// again, and the program goes on with the design it holds.
TEST_F(QenSessionTest, AHostThatDiesMidSessionIsSaidOnceAndTheDesignStays)
{
    StartHost({});
    Load();
    QenSelectTool* tool = dynamic_cast<QenSelectTool*>(design->GetSelectTool());
    ASSERT_NE(tool, nullptr);
    Click(BodyPoint(Instance("C1")));
    ASSERT_EQ(tool->selection.GetCount(), 1);
    Key(Qt::Key_R, "r");
    ASSERT_EQ(Instance("C1")->rotation, 900);
    ASSERT_TRUE(design->IsModified());

    host->Kill();
    testsupport::ScriptedMessageBox messages;
    messages.Answer(platform::MessageBoxChoice::Ok).Answer(platform::MessageBoxChoice::Cancel);
    frame->OnCommand(qencmd::kWriteToHost);
    ASSERT_EQ(messages.Boxes().size(), 2u);
    EXPECT_EQ(messages.Boxes()[0].request.icon, platform::MessageBoxIcon::Error) << messages.Boxes()[0].request.text;
    EXPECT_EQ(messages.Boxes()[1].request.buttons, platform::MessageBoxButtons::OkCancel)
        << messages.Boxes()[1].request.text;
    std::string said;
    for (const auto& box : messages.Boxes())
        said += box.request.text + "\n";
    SCOPED_TRACE(said);

    // The design is the one the user edited, still unsaved, and the program still works on it.
    ASSERT_EQ(Design::GetActiveDesign(), design);
    EXPECT_TRUE(design->IsModified());
    for (const char* refDes : {"U1", "U2", "R1", "C1"})
        EXPECT_NE(Instance(refDes), nullptr) << refDes;
    EXPECT_EQ(Instance("C1")->rotation, 900);
    const QImage shown = Screen();
    const GenRect box = DeviceBox(Instance("U1")->box);
    EXPECT_LT(CountColour(shown, box, Rgb(DisplayMgr::Get()->GetBackgroundColor())),
              (box.x2 - box.x1 + 1) * (box.y2 - box.y1 + 1));
    Click(BodyPoint(Instance("U1")));
    EXPECT_EQ(tool->selection.GetFirst(), Instance("U1"));
    ASSERT_TRUE(frame->IsCommandEnabled(qencmd::kUndo));
    EXPECT_TRUE(frame->OnCommand(qencmd::kUndo));
    EXPECT_EQ(Instance("C1")->rotation, 0);
    EXPECT_EQ(messages.Boxes().size(), 2u) << "nothing more is said";
}

}  // namespace

namespace {

// A board whose outline lies on the very edge of the workspace has half of each outline
// line's width outside it: the design cannot take those lines, the load ends with its
// message, said once, and the program runs on without a design.
TEST_F(QenSessionTest, ABoardWhoseOutlineLeavesTheWorkspaceIsRefusedOnce)
{
    const std::string edge = out.File("edge-board.json");
    {
        std::ofstream file(edge, std::ios::binary);
        file << R"({"design": {"name": "C:\\boards\\edge.pcb", "width": 2540000, "height": 2540000, "unit": "mil",
            "attributes": [{"name": "Clearance", "value": "10mil", "unit": 1}]},
 "layers": [{"id": 1, "name": "Top", "type": 0}, {"id": 2, "name": "Bottom", "type": 0},
            {"id": 3, "name": "Board", "type": 2}],
 "items": [
  {"kind": "line", "layer": 3, "width": 2540, "from": [0, 0], "to": [2540000, 0]},
  {"kind": "line", "layer": 3, "width": 2540, "from": [2540000, 0], "to": [2540000, 2540000]},
  {"kind": "line", "layer": 3, "width": 2540, "from": [2540000, 2540000], "to": [0, 2540000]},
  {"kind": "line", "layer": 3, "width": 2540, "from": [0, 2540000], "to": [0, 0]}]}
)";
    }
    host = std::make_unique<testsupport::HostProgram>(ZUBHOST_PROGRAM_PATH, std::vector<std::string>{"--design", edge});
    ASSERT_TRUE(host->WaitForWindow("TIRVO PCB"));
    testsupport::ScriptedMessageBox messages;
    messages.Answer(platform::MessageBoxChoice::Ok);
    app.OnCommand(qencmd::kLoadFromPcbEditor);
    ASSERT_EQ(messages.Boxes().size(), 1u);
    EXPECT_EQ(messages.Boxes()[0].request.text, "The design has no closed board outline.");
    EXPECT_EQ(Design::GetActiveDesign(), nullptr);
    ASSERT_NE(app.GetMainFrame(), nullptr);
    // The next load, from a host whose board lies inside its workspace, works.
    host = std::make_unique<testsupport::HostProgram>(ZUBHOST_PROGRAM_PATH,
                                                      std::vector<std::string>{"--design", kSmallBoard});
    ASSERT_TRUE(host->WaitForWindow("TIRVO PCB"));
    Load();
    EXPECT_NE(Instance("U1"), nullptr);
    EXPECT_EQ(messages.Boxes().size(), 1u);
}

}  // namespace
