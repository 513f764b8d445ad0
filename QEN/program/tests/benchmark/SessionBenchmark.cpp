// A user's session with QEN on the generated large design, measured: the start of the
// application up to its shown main window (beside a bare Qt main window), the load
// (beside its requests times the exchange's own round trip, and the processor time this
// process spends a request beside what it spends a round trip), a drag of one component with
// the placement-area overlay shown (milliseconds per move, each move painted), the
// change of a net class's rule in the constraint editor that follows the design's clearance,
// and of the clearance it follows; the five constraint reports written through the reports
// dialog; the write-back of 100 moved components (beside its requests times the round trip),
// and the peak memory per component. Every figure is printed only after the step's result was
// checked. The full redraw is measured by qenapp_redraw_benchmark. Where valgrind is
// installed the load's machine instructions a request are printed too, counted in a run of
// the program under callgrind that only loads (`--count`).
//   qen_session_benchmark [COMPONENTS NETS ITEMS]   (default 2000 5000 50000)
// QEN keeps net ids of 16 bits: a design of more than 32,767 nets does not load (20,000
// components are measured with 32,000 nets).
#include "QEN/app/ConstraintPrecedenceView.h"
#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenDisplayMgr.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenOverlay.h"
#include "QEN/app/QenReportsDlg.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/QenView.h"
#include "QEN/app/tests/PathChooser.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "QEN/app/tests/benchmark/BenchmarkSupport.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/tests/benchmark/ExchangeFloor.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/QenTreeCtrl.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "platform/FileSystem.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/HostProgram.h"
#include "testsupport/InstructionCount.h"
#include "testsupport/TempDir.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using qenbench::Clock;
using qenbench::Count;
using qenbench::Seconds;

constexpr int kFloorRounds = 20000;
constexpr int kMovedComponents = 100;
constexpr int kDragMoves = 200;
constexpr int kReportsCommand = 32897;
// The window class the host serves and QEN looks for.
constexpr const char* kHostClass = "TIRVO PCB";

// The processor time of this process so far, user and system.
double ProcessorSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + 1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

long PeakKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The session's view, driven with Qt input events on its window.
class Session {
public:
    explicit Session(QenView& view) : view(view)
    {
        viewport = dynamic_cast<QAbstractScrollArea*>(view.QtWindow().GetWidget())->viewport();
    }
    void Mouse(QEvent::Type type, GenPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        const QPointF local(at.x, at.y);
        QMouseEvent event(type, local, viewport->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    void Move(GenPoint at, bool held) { Mouse(QEvent::MouseMove, at, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton); }
    void Press(GenPoint at)
    {
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    }
    void Release(GenPoint at)
    {
        Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    GenPoint Device(GenPoint world)
    {
        view.Mapping().WorldToDevice(&world);
        return world;
    }
    // A device point of the instance where the view finds it or one of its pads (not a net
    // item over it); false when none is.
    bool GrabPoint(CompInstance* instance, GenPoint* device)
    {
        const GenRect& box = instance->box;
        for (int i = 1; i < 8; ++i)
            for (int j = 1; j < 8; ++j) {
                const GenPoint world(box.x1 + static_cast<int>((static_cast<long long>(box.x2) - box.x1) * i / 8),
                                     box.y1 + static_cast<int>((static_cast<long long>(box.y2) - box.y1) * j / 8));
                GenPoint at = Device(world);
                GenPoint back = at;
                view.Mapping().DeviceToWorld(&back);
                DrawObj* found = view.FindObjectAt(back);
                bool own = found == instance;
                for (QenPad* pad : instance->GetPads())
                    own = own || found == pad;
                if (own) {
                    *device = at;
                    return true;
                }
            }
        return false;
    }

    QenView& view;
    QWidget* viewport = nullptr;
};

// The host's arguments for the generated design of the counts, and any further ones.
std::vector<std::string> HostArguments(const std::vector<std::string>& counts, std::vector<std::string> more = {})
{
    std::vector<std::string> arguments = {kHostClass, "--generated", counts[0], counts[1], counts[2], "--no-journal"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// What a load from a host found.
struct HostLoad {
    bool answered = false;  // the host started and showed its window
    bool loaded = false;
    int components = 0;
    int boxesShown = 0;  // message boxes up to the end of the load
};

// Starts a host serving the generated design of the counts (with the further arguments, its
// output to `output`) and loads the design from it; `load` runs the load, so that the caller
// can measure what goes with it. The host ends after the load.
HostLoad LoadFromHost(const std::vector<std::string>& counts, const std::vector<std::string>& more,
                      const std::string& output, const qenbench::PrintedBoxes& boxes, const std::function<bool()>& load)
{
    HostLoad result;
    testsupport::HostProgram host(ZUBHOST_PROGRAM_PATH, HostArguments(counts, more), output);
    if (!host.Started() || !host.WaitForWindow(kHostClass, 600))
        return result;
    result.answered = true;
    result.loaded = load();
    auto* design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
    result.components = design ? design->GetNetMgr()->GetObjectCount() : 0;
    result.boxesShown = boxes.shown;
    host.End(SIGTERM);
    return result;
}

// The counting run: the application started, the design loaded once with collection on.
// 0 when every component was read.
int CountLoad(const std::vector<std::string>& counts, int componentCount)
{
    const testsupport::PrivateUserFolders userFolders;
    qenapptest::StartFolder folder;
    qenbench::PrintedBoxes boxes("qen_session_benchmark");
    platform::MessageBoxPresenter* previous = platform::SetMessageBoxPresenter(&boxes);
    qenapptest::Log log;
    qenapptest::TestApp app(log, folder.temp.Path());
    app.realLoad = true;
    int status = 1;
    if (app.InitInstance()) {
        const HostLoad load = LoadFromHost(counts, {}, userFolders.File("count.out"), boxes, [&] {
            testsupport::StartCounting();
            const bool loaded = app.OnCommand(qencmd::kLoadFromPcbEditor);
            testsupport::StopCounting();
            return loaded;
        });
        status = load.loaded && load.components == componentCount && load.boxesShown == 0 ? 0 : 1;
        app.ExitInstance();
    }
    platform::SetMessageBoxPresenter(previous);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    const qenbench::QuietOffscreenPlugin quiet;
    std::vector<std::string> counts = {"2000", "5000", "50000"};
    const bool counting = argc == 5 && std::strcmp(argv[1], "--count") == 0;
    if (counting) {
        counts = {argv[2], argv[3], argv[4]};
    } else if (argc == 4) {
        counts = {argv[1], argv[2], argv[3]};
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: qen_session_benchmark [COMPONENTS NETS ITEMS]\n");
        return 2;
    }
    const int componentCount = Count(counts[0]);
    if (componentCount < kMovedComponents || Count(counts[1]) < 0 || Count(counts[2]) < 0) {
        std::fprintf(stderr, "qen_session_benchmark: the counts must be whole numbers, at least %d components\n",
                     kMovedComponents);
        return 2;
    }
    // The start folder becomes the working folder: the counting run needs the whole path.
    const std::string selfPath = std::filesystem::absolute(argv[0]).string();
    if (counting)
        return CountLoad(counts, componentCount);
    const testsupport::PrivateUserFolders userFolders;
    qenapptest::StartFolder folder;
    qenbench::PrintedBoxes boxes("qen_session_benchmark");
    platform::MessageBoxPresenter* previous = platform::SetMessageBoxPresenter(&boxes);
    const long baseKilobytes = PeakKilobytes();

    // A bare main window of Qt's, with a menu bar and a status bar: the floor of a start.
    double bareStart = 0;
    {
        const Clock::time_point start = Clock::now();
        QMainWindow bare;
        bare.menuBar()->addMenu(QStringLiteral("&File"));
        bare.statusBar()->showMessage(QStringLiteral("Ready"));
        bare.resize(1600, 1200);
        bare.show();
        QApplication::processEvents();
        bareStart = Seconds(start);
    }

    int status = 1;
    // The start, up to the shown main window, in an application of its own.
    double startSeconds = 0;
    {
        qenapptest::Log startLog;
        qenapptest::TestApp shown(startLog, folder.temp.Path());
        const Clock::time_point startAt = Clock::now();
        const bool started = shown.InitInstance();
        QWidget* frameWindow = started && shown.GetMainFrame() ? shown.GetMainFrame()->GetFrameWidget() : nullptr;
        if (frameWindow) {
            frameWindow->resize(1600, 1200);
            frameWindow->show();
            QApplication::processEvents();
        }
        startSeconds = Seconds(startAt);
        const bool visible = frameWindow && frameWindow->isVisible();
        shown.ExitInstance();
        if (!visible) {
            std::fprintf(stderr, "qen_session_benchmark: the main window did not come up; no figure to report\n");
            return 1;
        }
    }
    // The session itself is driven as the session test drives it: input sent to the view's
    // window, which is not shown (a shown offscreen window would ask the window system
    // where the pointer is).
    qenapptest::Log log;
    qenapptest::TestApp app(log, folder.temp.Path());
    app.realLoad = true;
    if (!app.InitInstance()) {
        std::fprintf(stderr, "qen_session_benchmark: the application did not start\n");
        return 1;
    }
    std::printf("session: %s components, %s nets, %s items\n", counts[0].c_str(), counts[1].c_str(), counts[2].c_str());
    std::printf("start:     %.1f ms to the shown main window; a bare Qt main window %.1f ms: %.2fx\n", 1e3 * startSeconds,
                1e3 * bareStart, startSeconds / bareStart);

    // --- The load, against a host that counts what it served.
    const std::string loadOutput = userFolders.File("load.out");
    long loadRequests = 0;
    double floor = 0;
    {
        double floorProcessor = 0;
        double loadSeconds = 0;
        double loadProcessor = 0;
        const HostLoad load = LoadFromHost(counts, {"--count"}, loadOutput, boxes, [&] {
            const double floorAt = ProcessorSeconds();
            floor = RecordRoundTrip(kFloorRounds);
            floorProcessor = (ProcessorSeconds() - floorAt) / kFloorRounds;
            const double loadProcessorAt = ProcessorSeconds();
            const Clock::time_point loadAt = Clock::now();
            const bool loaded = app.OnCommand(qencmd::kLoadFromPcbEditor);
            loadSeconds = Seconds(loadAt);
            loadProcessor = ProcessorSeconds() - loadProcessorAt;
            return loaded;
        });
        if (!load.answered) {
            std::fprintf(stderr, "qen_session_benchmark: the host %s did not answer\n", ZUBHOST_PROGRAM_PATH);
            app.ExitInstance();
            return 1;
        }
        const long served = RequestsServed(loadOutput);
        loadRequests = served - (kFloorRounds + 2);
        if (!load.loaded || load.components != componentCount || floor <= 0 || loadRequests <= 0 || load.boxesShown != 0) {
            std::fprintf(stderr,
                         "qen_session_benchmark: the load read %d of %d components (%ld requests, floor %.3g s); no "
                         "figure to report\n",
                         load.components, componentCount, loadRequests, floor);
            app.ExitInstance();
            return 1;
        }
        std::printf("load:      %.1f ms, %ld requests x %.2f us floor = %.1f ms: %.2fx\n", 1e3 * loadSeconds, loadRequests,
                    1e6 * floor, 1e3 * loadRequests * floor, loadSeconds / (loadRequests * floor));
        // What this process spends itself, which the machine's other work moves less.
        std::printf("           processor time of QEN's side: %.1f us a request of the load, %.1f us a round trip "
                    "of the floor: %.2fx\n",
                    1e6 * loadProcessor / loadRequests, 1e6 * floorProcessor,
                    loadProcessor / loadRequests / floorProcessor);
        const std::optional<std::uint64_t> instructions =
            testsupport::CountInstructions(selfPath, {"--count", counts[0], counts[1], counts[2]});
        if (instructions)
            std::printf("           instructions of QEN's side: %.0f a request of the load\n",
                        static_cast<double>(*instructions) / loadRequests);
    }

    // --- Loaded again from a host that stays for the write-back.
    const std::string writeOutput = userFolders.File("write.out");
    testsupport::HostProgram host(ZUBHOST_PROGRAM_PATH, HostArguments(counts, {"--count"}), writeOutput);
    if (!host.Started() || !host.WaitForWindow(kHostClass, 600) || !app.OnCommand(qencmd::kLoadFromPcbEditor)) {
        std::fprintf(stderr, "qen_session_benchmark: the second load failed\n");
        app.ExitInstance();
        return 1;
    }
    auto* design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
    QenChildFrame* child = design ? app.GetChildFrame(design) : nullptr;
    auto* view = child ? dynamic_cast<QenView*>(child->GetView()) : nullptr;
    auto* tool = design ? dynamic_cast<QenSelectTool*>(design->GetSelectTool()) : nullptr;
    if (!view || !tool) {
        std::fprintf(stderr, "qen_session_benchmark: no placement view after the load\n");
        app.ExitInstance();
        return 1;
    }
    // The session runs in a window of a user's size, so the drag paints what a user's would.
    if (QWidget* frameWindow = app.GetMainFrame() ? app.GetMainFrame()->GetFrameWidget() : nullptr) {
        frameWindow->resize(1600, 1200);
        frameWindow->show();
    }
    testsupport::SetActiveView(view);
    QApplication::processEvents();
    view->OnCommand(qencmd::kZoomAll);
    QApplication::processEvents();
    std::printf("view:      %dx%d pixels\n", view->GetClientSize().cx, view->GetClientSize().cy);
    Session session(*view);
    // By name: a move puts a new instance in the place of the old.
    std::vector<std::string> names;
    for (DrawObj* obj = design->GetNetMgr()->GetFirstObject(); obj; obj = design->GetNetMgr()->GetNextObject())
        if (auto* instance = dynamic_cast<CompInstance*>(obj))
            names.push_back(instance->GetRefDes().GetString());
    const auto instanceOf = [&](const std::string& refDes) {
        return dynamic_cast<CompInstance*>(design->GetNetMgr()->FindPlacedObject(refDes.c_str()));
    };
    // Those nearest the middle of the view first: a move there stays in the workspace.
    const GenRect window = view->Mapping().GetWorldWindow();
    const AppPoint middle((window.x1 / 2 + window.x2 / 2), (window.y1 / 2 + window.y2 / 2));
    {
        const double cx = middle.x;
        const double cy = middle.y;
        const auto distance = [&](const std::string& name) {
            const AppPoint at = instanceOf(name)->GetLocation();
            return (at.x - cx) * (at.x - cx) + (at.y - cy) * (at.y - cy);
        };
        std::stable_sort(names.begin(), names.end(),
                         [&](const std::string& a, const std::string& b) { return distance(a) < distance(b); });
    }

    // --- A drag of one component with the clearance overlay shown, each move painted.
    {
        CompInstance* dragged = nullptr;
        GenPoint grab;
        // One whose click selects it alone (a net item over its pad would be taken instead).
        for (const std::string& name : names) {
            CompInstance* instance = instanceOf(name);
            if (!instance || !session.GrabPoint(instance, &grab))
                continue;
            session.Move(grab, false);
            session.Press(grab);
            session.Release(grab);
            if (tool->selection.GetCount() == 1 && tool->selection.GetFirst() == instance) {
                dragged = instance;
                break;
            }
        }
        if (!dragged) {
            std::fprintf(stderr, "qen_session_benchmark: no component to grab\n");
            app.ExitInstance();
            return 1;
        }
        const std::string refDes = dragged->GetRefDes().GetString();
        const AppPoint before = dragged->GetLocation();
        view->OnCommand(qencmd::kClearanceOverlay);
        // The click selected it; a press on the selection drags it.
        session.Press(grab);
        const QRgb shade = QColor(dynamic_cast<QenDisplayMgr*>(DisplayMgr::Get())->placementAreaColor & 0xFF,
                                  (dynamic_cast<QenDisplayMgr*>(DisplayMgr::Get())->placementAreaColor >> 8) & 0xFF,
                                  (dynamic_cast<QenDisplayMgr*>(DisplayMgr::Get())->placementAreaColor >> 16) & 0xFF)
                               .rgb();
        const Clock::time_point dragAt = Clock::now();
        for (int i = 1; i <= kDragMoves; ++i) {
            // Out and back: 40 device units right, then home again.
            const int step = i <= kDragMoves / 2 ? i : kDragMoves - i;
            session.Move(GenPoint(grab.x + step * 40 / (kDragMoves / 2), grab.y), true);
            // What the window's paint does.
            QImage painted;
            view->QtWindow().PaintWindow(&painted, win::RECT{0, 0, view->GetClientSize().cx, view->GetClientSize().cy});
        }
        const double dragSeconds = Seconds(dragAt);
        const bool dragging = tool->GetState() == SelectTool::kMovingSelection;
        // The shade is up while the button is held.
        QImage image;
        view->QtWindow().PaintWindow(&image, win::RECT{0, 0, view->GetClientSize().cx, view->GetClientSize().cy});
        int shaded = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                shaded += image.pixel(x, y) == shade;
        const GenPoint end(grab.x + 15, grab.y);
        session.Move(end, true);
        session.Release(end);
        view->OnCommand(qencmd::kClearanceOverlay);
        CompInstance* moved = instanceOf(refDes);
        if (!dragging || !moved || moved->GetLocation() == before || shaded == 0) {
            std::fprintf(stderr, "qen_session_benchmark: the drag did not move %s or showed no shade (%d pixels)\n",
                         refDes.c_str(), shaded);
            app.ExitInstance();
            return 1;
        }
        const double perMove = 1e3 * dragSeconds / kDragMoves;
        std::printf("drag:      %.2f ms a painted move with the overlay (%d moves, %d shaded pixels): %.2fx the 16 ms "
                    "aim\n",
                    perMove, kDragMoves, shaded, perMove / 16.0);
    }

    // --- The constraint editor: CLASS1's width follows the design's clearance, then the
    // clearance changes and the width is evaluated again.
    {
        ConstraintPrecedenceView* editor = app.GetMainFrame()->GetConstraintEditorView();
        NetClass* class1 = design->GetNetClassMgr() ? design->GetNetClassMgr()->FindByName("CLASS1") : nullptr;
        if (!editor || !class1) {
            std::fprintf(stderr, "qen_session_benchmark: no constraint editor or no net class CLASS1\n");
            app.ExitInstance();
            return 1;
        }
        const Clock::time_point formulaAt = Clock::now();
        const int width = qenbench::ShowRule(*editor, {"Net Classes", "CLASS1"}, "Width");
        if (width != 0) {
            editor->GetGrid().EditCell(width, 3, "Design.Clearance * 2");
            editor->DispatchPostedMessages();
        }
        const double formulaSeconds = Seconds(formulaAt);
        const std::string followed = qenbench::ValueOf(class1->GetAttrs().FindByName("Width"));
        const Clock::time_point changeAt = Clock::now();
        const int clearance = qenbench::ShowRule(*editor, {"Design", "Design"}, "Clearance");
        if (clearance != 0) {
            editor->GetGrid().EditCell(clearance, 1, "10mil");
            editor->DispatchPostedMessages();
        }
        const double changeSeconds = Seconds(changeAt);
        const std::string evaluated = qenbench::ValueOf(class1->GetAttrs().FindByName("Width"));
        if (followed != "16.0mil" || evaluated != "20.0mil" || boxes.shown != 0) {
            std::fprintf(stderr,
                         "qen_session_benchmark: CLASS1's width was %s after the formula and %s after the clearance "
                         "changed (16.0mil and 20.0mil wanted); no figure to report\n",
                         followed.c_str(), evaluated.c_str());
            app.ExitInstance();
            return 1;
        }
        std::printf("constraint: %.1f ms to give CLASS1's width a formula, %.1f ms to change the clearance it "
                    "follows\n",
                    1e3 * formulaSeconds, 1e3 * changeSeconds);
    }

    // --- The five constraint reports, through the reports dialog, to files only.
    {
        const std::string base = userFolders.File("session");
        PathChooser chooser({platform::ToWindowsPath(base + ".rpt")});
        framework::ScriptedModalDriver driver;
        driver.Then([&](framework::DialogInput& in) {
            for (int report : {QenReportsDlg::kClassToClass, QenReportsDlg::kNetClasses, QenReportsDlg::kPartitions,
                               QenReportsDlg::kPrecedenceLevels, QenReportsDlg::kConstraintDomains})
                if (in.Dialog().IsButtonChecked(report) != 1)
                    in.Click(report);
            in.Click(QenReportsDlg::kFileOnly);
            in.Click(QenReportsDlg::kTextForm);
            in.Click(QenReportsDlg::kBrowse);
            in.Click(QenReportsDlg::kGenerate);
            in.PressEnter();
        });
        const Clock::time_point reportAt = Clock::now();
        app.GetMainFrame()->SendMessage(win::WM_COMMAND, kReportsCommand, 0);
        const double reportSeconds = Seconds(reportAt);
        long bytes = 0;
        bool whole = driver.Runs().size() == 1 && boxes.shown == 0;
        for (const char* suffix : {"_domains.rpt", "_levels.rpt", "_netclasses.rpt", "_c2c.rpt", "_partitions.rpt"}) {
            const std::string text = qenbench::FileText(base + suffix);
            bytes += static_cast<long>(text.size());
            whole = whole && !text.empty();
        }
        const std::string classes = qenbench::FileText(base + "_netclasses.rpt");
        if (!whole || classes.find("CLASS20") == std::string::npos) {
            std::fprintf(stderr, "qen_session_benchmark: the reports were not all written; no figure to report\n");
            app.ExitInstance();
            return 1;
        }
        std::printf("reports:   %.1f ms for the five constraint reports, %ld bytes\n", 1e3 * reportSeconds, bytes);
    }

    // --- 100 components dragged one by one, then written back.
    std::vector<std::pair<std::string, AppPoint>> movedTo;
    for (std::size_t i = 0; i < names.size() && static_cast<int>(movedTo.size()) < kMovedComponents; ++i) {
        const std::string& refDes = names[i];
        CompInstance* current = instanceOf(refDes);
        GenPoint grab;
        if (!current || !session.GrabPoint(current, &grab))
            continue;
        const AppPoint before = current->GetLocation();
        // A click selects it, and a press on the selection drags it.
        session.Move(grab, false);
        session.Press(grab);
        session.Release(grab);
        if (tool->selection.GetCount() != 1 || tool->selection.GetFirst() != current)
            continue;
        session.Press(grab);
        // Towards the middle of the board, so every move stays in the workspace.
        const int sx = before.x < middle.x ? 1 : -1;
        const int sy = before.y < middle.y ? -1 : 1;
        for (int i = 1; i <= 4; ++i)
            session.Move(GenPoint(grab.x + sx * 3 * i, grab.y + sy * 2 * i), true);
        session.Release(GenPoint(grab.x + sx * 12, grab.y + sy * 8));
        CompInstance* after = instanceOf(refDes);
        if (after && after->GetLocation() != before)
            movedTo.emplace_back(refDes, after->GetLocation());
    }
    if (static_cast<int>(movedTo.size()) != kMovedComponents) {
        std::fprintf(stderr, "qen_session_benchmark: only %zu components could be moved\n", movedTo.size());
        app.ExitInstance();
        return 1;
    }
    const Clock::time_point writeAt = Clock::now();
    const bool written = app.GetMainFrame()->OnCommand(qencmd::kWriteToHost) && !design->IsModified();
    const double writeSeconds = Seconds(writeAt);
    const long peak = PeakKilobytes();

    // The host holds the moves: a fresh load finds every component where it was left.
    bool found = written && app.OnCommand(qencmd::kLoadFromPcbEditor);
    design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
    for (const auto& [refDes, at] : movedTo) {
        auto* instance = design ? dynamic_cast<CompInstance*>(design->GetNetMgr()->FindPlacedObject(refDes.c_str()))
                                : nullptr;
        found = found && instance && instance->GetLocation() == at;
    }
    app.ExitInstance();
    host.End(SIGTERM);
    platform::SetMessageBoxPresenter(previous);
    const long served = RequestsServed(writeOutput);
    // The host served two loads and the write-back.
    const long writeRequests = served - 2 * loadRequests;
    if (!found || writeRequests <= 0 || boxes.shown != 0) {
        std::fprintf(stderr,
                     "qen_session_benchmark: the write-back did not reach the host (%ld requests); no figure to report\n",
                     writeRequests);
        return 1;
    }
    std::printf("write:     %.1f ms for %d moved components, %ld requests x %.2f us floor = %.1f ms: %.2fx\n",
                1e3 * writeSeconds, kMovedComponents, writeRequests, 1e6 * floor, 1e3 * writeRequests * floor,
                writeSeconds / (writeRequests * floor));
    std::printf("memory:    peak %ld KB, %ld KB before the start: %.1f KB per component\n", peak, baseKilobytes,
                static_cast<double>(peak - baseKilobytes) / componentCount);
    status = 0;
    return status;
}
