// Measures the rat's nest of the placement nets at N = 500, 2,000, 8,000, 20,000 and
// 32,000 nodes (or at the one size an argument gives), so that growth shows. First one net
// of N nodes scattered on a grid, built pad by pad, brought up to date, then changed (every
// hundredth pad taken out and put back a step away) and brought up to date again: once
// finding what touches through the graph's index, once by walking the whole net, which must
// end with the same lines in the same order (the best of three runs up to 8,000 nodes). Its
// spanning tree (the node limit raised to N) is set beside a plain O(n^2) Prim over the
// points, whose total length before the change must be the same; then its chain (the
// default limit). Then, up to 8,000 (the bench board's workspace holds no more), a board of
// N components with two pads each, chained by two-pad nets and sharing one ground net: one
// component in the middle is dragged through the net manager (ten moves and a commit),
// moved for good and the nets brought up to date.
//
// Without a size argument it then counts the machine instructions of the change alone
// (the net brought up to date after every hundredth pad moved) at 2,000, 8,000 and 32,000
// nodes, each in a run of its own under callgrind that checks the lines it ends with, and
// prints the growth from 8,000 to 32,000 nodes beside the aim of n^1.15.
//   hostlink_net_benchmark                  every size, then the counts
//   hostlink_net_benchmark N                size N only, no counts
//   hostlink_net_benchmark --count-change N the counted run of size N (under callgrind)
//   hostlink_net_benchmark --instructions   the counts only
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenFromTo.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenNetConnectivityGraph.h"
#include "QEN/hostlink/QenNetMgr.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenPatternGraphics.h"
#include "QEN/hostlink/QenRulesMgr.h"
#include "QEN/hostlink/tests/DrawTestContext.h"
#include "QEN/hostlink/tests/NetTestParts.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/rules/DesignChangeEvent.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/tools/UndoMgr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/InstructionCount.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <memory>
#include <vector>

namespace {

// The bench board's rows of components reach the workspace's edge beyond this size.
constexpr int kLargestDragBoard = 8000;

int g_failedChecks = 0;

void CountFailedCheck(const char*, int)
{
    ++g_failedChecks;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

class BenchLayerMgr : public SignalLayerMgr {
public:
    BenchLayerMgr() : SignalLayerMgr(1500000000) {}
};

// The active design of one run.
struct Board {
    Board()
    {
        config.integers = {0, 3, 1, 20, 3};
        SetConfigMgr(&config);
        design.layers = &layers;
        design.nets = &nets;
        design.netLinks = &nets;
        design.rulesMgr = &rules;
        design.attrs = &attrs;
        design.classes = &classes;
        design.observerMgr = &observers;
        testsupport::SetActiveDesign(&design);
    }
    ~Board()
    {
        DeleteEmptiedNets(nets);
        testsupport::SetActiveDesign(nullptr);
        SetConfigMgr(nullptr);
    }

    QenNet* AddNet(int id)
    {
        auto* net = new QenNet(static_cast<short>(id));
        char name[16];
        std::snprintf(name, sizeof name, "N%d", id);
        net->SetName(name);
        nets.Add(net);
        return net;
    }

    drawtest::Context drawing;
    ConfigMgr config;
    testsupport::FakeDesign design;
    ObserverMgr observers;
    BenchLayerMgr layers;
    AttrMgr attrs;
    NetClassMgr classes;
    QenRulesMgr rules{design};
    QenNetMgr nets{std::make_unique<UndoMgr>()};
};

QenPad* MakePad(std::vector<std::unique_ptr<QenPad>>& pads, int x, int y, int number)
{
    pads.push_back(std::make_unique<QenPad>(nullptr, GenPoint(x, y), 0, 0, number));
    QenPad* pad = pads.back().get();
    pad->box = GenRect(0, x - 500, y - 500, x + 500, y + 500);
    return pad;
}

// Distinct grid points from a fixed linear congruential sequence.
std::vector<GenPoint> Scatter(int count)
{
    std::vector<GenPoint> points;
    std::uint32_t state = 12345;
    std::vector<bool> used(static_cast<std::size_t>(count) * 16, false);
    while (static_cast<int>(points.size()) < count) {
        state = state * 1664525u + 1013904223u;
        const std::size_t cell = (state >> 8) % used.size();
        if (used[cell])
            continue;
        used[cell] = true;
        const int side = 4 * count;
        points.emplace_back(static_cast<int>(cell % side) * 2540, static_cast<int>(cell / side) * 2540);
    }
    return points;
}

// The peer: Prim's algorithm over every pair, Manhattan distance.
std::int64_t PrimLength(const std::vector<GenPoint>& points)
{
    const std::size_t n = points.size();
    std::vector<std::int64_t> best(n, std::numeric_limits<std::int64_t>::max());
    std::vector<bool> in(n, false);
    best[0] = 0;
    std::int64_t total = 0;
    for (std::size_t step = 0; step < n; ++step) {
        std::size_t next = n;
        for (std::size_t i = 0; i < n; ++i)
            if (!in[i] && (next == n || best[i] < best[next]))
                next = i;
        in[next] = true;
        total += best[next];
        for (std::size_t i = 0; i < n; ++i) {
            const std::int64_t d = std::llabs(static_cast<std::int64_t>(points[i].x) - points[next].x) +
                                   std::llabs(static_cast<std::int64_t>(points[i].y) - points[next].y);
            if (!in[i] && d < best[i])
                best[i] = d;
        }
    }
    return total;
}

// What building and changing one net took, and the lines it ended with.
struct NetRun {
    double add = 0;
    double update = 0;
    double change = 0;
    // The lines after the change; the total length before it.
    std::vector<std::array<int, 4>> lines;
    double length = 0;
    // The lines before the change.
    std::vector<std::array<int, 4>> linesBefore;
};

std::int64_t Distance(const GenPoint& a, const GenPoint& b)
{
    return std::llabs(static_cast<std::int64_t>(a.x) - b.x) + std::llabs(static_cast<std::int64_t>(a.y) - b.y);
}

// The places of the pads after the change: every hundredth moved half a grid step.
std::vector<GenPoint> Changed(const std::vector<GenPoint>& points)
{
    std::vector<GenPoint> moved = points;
    for (std::size_t k = 0; k < moved.size(); k += 100)
        moved[k].x += 1270;
    return moved;
}

// Whether the lines after the change are right, worked out without the net: every line
// before it that touches no moved pad is kept, and the rest join the groups the kept lines
// leave by the shortest total length (Prim's algorithm over every pair of pads, a whole
// group entering at once). A line joins two pads, each end on one.
bool ChangeIsRight(const std::vector<GenPoint>& points, const NetRun& run)
{
    const std::vector<GenPoint> after = Changed(points);
    const std::size_t n = points.size();
    const auto key = [](int x, int y) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
    };
    std::vector<std::pair<std::uint64_t, std::size_t>> before;
    for (std::size_t i = 0; i < n; ++i)
        before.emplace_back(key(points[i].x, points[i].y), i);
    std::sort(before.begin(), before.end());
    const auto padAt = [&](int x, int y) -> std::size_t {
        const auto found = std::lower_bound(before.begin(), before.end(), std::make_pair(key(x, y), std::size_t{0}));
        return found != before.end() && found->first == key(x, y) ? found->second : n;
    };
    // The groups the kept lines leave.
    std::vector<std::size_t> parent(n);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    const auto find = [&parent](std::size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    std::vector<std::array<int, 4>> kept;
    std::int64_t keptLength = 0;
    for (const std::array<int, 4>& line : run.linesBefore) {
        const std::size_t a = padAt(line[0], line[1]);
        const std::size_t b = padAt(line[2], line[3]);
        if (a == n || b == n)
            return false;
        if (a % 100 == 0 || b % 100 == 0)
            continue;
        kept.push_back(line);
        keptLength += Distance(points[a], points[b]);
        parent[find(a)] = find(b);
    }
    std::vector<std::array<int, 4>> sortedKept = kept;
    std::vector<std::array<int, 4>> sortedAfter = run.lines;
    std::sort(sortedKept.begin(), sortedKept.end());
    std::sort(sortedAfter.begin(), sortedAfter.end());
    if (!std::includes(sortedAfter.begin(), sortedAfter.end(), sortedKept.begin(), sortedKept.end()))
        return false;
    std::int64_t length = 0;
    for (const std::array<int, 4>& line : run.lines)
        length += Distance(GenPoint(line[0], line[1]), GenPoint(line[2], line[3]));
    // Prim's algorithm where a pad taken brings its whole group at no cost.
    std::vector<std::vector<std::size_t>> members(n);
    for (std::size_t i = 0; i < n; ++i)
        members[find(i)].push_back(i);
    std::vector<std::int64_t> best(n, std::numeric_limits<std::int64_t>::max());
    std::vector<bool> in(n, false);
    std::int64_t joining = 0;
    std::size_t next = 0;
    best[0] = 0;
    for (std::size_t taken = 0; taken < n;) {
        joining += best[next];
        for (std::size_t m : members[find(next)]) {
            in[m] = true;
            ++taken;
        }
        for (std::size_t m : members[find(next)])
            for (std::size_t i = 0; i < n; ++i)
                if (!in[i])
                    best[i] = std::min(best[i], Distance(after[i], after[m]));
        next = n;
        for (std::size_t i = 0; i < n; ++i)
            if (!in[i] && (next == n || best[i] < best[next]))
                next = i;
        if (next == n)
            break;
    }
    return length == keptLength + joining;
}

// The net's from-to lines in chain order, each as its two ends.
std::vector<std::array<int, 4>> LinesOf(QenNet* net)
{
    std::vector<std::array<int, 4>> lines;
    for (const QenFromTo* line : net->CollectFromTos()) {
        const GenPoint a = line->GetOneEndPoint();
        const GenPoint b = line->GetOtherEndPoint();
        lines.push_back({a.x, a.y, b.x, b.y});
    }
    return lines;
}

// Builds one net of the points' pads, brings it up to date, then changes it: every
// hundredth pad leaves the net and comes back a grid step away, and the net is brought
// up to date again.
// The change alone is counted when `counted`.
NetRun BuildNet(const std::vector<GenPoint>& points, bool tree, QenNetConnectivityGraph::Search search,
                bool counted = false)
{
    // The pads outlive the design, which lets go of them first.
    std::vector<std::unique_ptr<QenPad>> pads;
    Board board;
    const int count = static_cast<int>(points.size());
    if (tree)
        board.config.integers[3] = count;
    QenNet* net = board.AddNet(1);
    net->GetGraph()->SetSearch(search);
    NetRun run;
    auto start = std::chrono::steady_clock::now();
    int number = 0;
    for (const GenPoint& p : points)
        net->AddNode(MakePad(pads, p.x, p.y, ++number));
    run.add = Seconds(start);
    start = std::chrono::steady_clock::now();
    net->Update(0, &board.drawing.port);
    run.update = Seconds(start);
    run.length = net->GetTotalConnectionLength();
    run.linesBefore = LinesOf(net);
    start = std::chrono::steady_clock::now();
    if (counted)
        testsupport::StartCounting();
    for (std::size_t k = 0; k < pads.size(); k += 100) {
        QenPad* pad = pads[k].get();
        net->RemoveNode(pad, 0, 1);
        pad->location = AppPoint(pad->location.x + 1270, pad->location.y);
        pad->box = GenRect(0, pad->box.x1 + 1270, pad->box.y1, pad->box.x2 + 1270, pad->box.y2);
        net->AddNode(pad);
    }
    net->Update(0, &board.drawing.port);
    if (counted)
        testsupport::StopCounting();
    run.change = Seconds(start);
    run.lines = LinesOf(net);
    return run;
}

bool RunOneNet(int count, bool tree)
{
    const char* shape = tree ? "tree" : "chain";
    const std::vector<GenPoint> points = Scatter(count);
    // The best of three runs up to 8,000 nodes, where a busy machine would blur one.
    const int runs = count <= 8000 ? 3 : 1;
    const auto best = [&](QenNetConnectivityGraph::Search search) {
        NetRun result = BuildNet(points, tree, search);
        for (int again = 1; again < runs; ++again) {
            const NetRun next = BuildNet(points, tree, search);
            result.add = std::min(result.add, next.add);
            result.update = std::min(result.update, next.update);
            result.change = std::min(result.change, next.change);
        }
        return result;
    };
    const NetRun indexed = best(QenNetConnectivityGraph::Search::kBySize);
    const NetRun walked = best(QenNetConnectivityGraph::Search::kWalk);
    bool ok = indexed.lines.size() == static_cast<std::size_t>(count - 1) && indexed.lines == walked.lines &&
              indexed.length == walked.length && g_failedChecks == 0;
    double peer = 0;
    std::int64_t peerLength = 0;
    if (tree) {
        const auto start = std::chrono::steady_clock::now();
        peerLength = PrimLength(points);
        peer = Seconds(start);
        ok = ok && static_cast<double>(peerLength) == indexed.length && ChangeIsRight(points, indexed);
    }
    if (!ok) {
        std::printf("%s of %d nodes FAILED: %zu lines (%zu by the walk, %s), length %.0f (peer %lld), %d failed "
                    "checks\n",
                    shape, count, indexed.lines.size(), walked.lines.size(),
                    indexed.lines == walked.lines ? "the same" : "different", indexed.length,
                    static_cast<long long>(peerLength), g_failedChecks);
        return false;
    }
    std::printf("%-5s %5d nodes  %5zu lines  length %.0f  build %.4f s (walk %.4f s, ratio %.3f)  update %.4f s "
                "(walk %.4f s, ratio %.3f)  change %.4f s (walk %.4f s, ratio %.3f)",
                shape, count, indexed.lines.size(), indexed.length, indexed.add, walked.add,
                walked.add > 0 ? indexed.add / walked.add : 0.0, indexed.update, walked.update,
                walked.update > 0 ? indexed.update / walked.update : 0.0, indexed.change, walked.change,
                walked.change > 0 ? indexed.change / walked.change : 0.0);
    if (tree)
        std::printf("  prim peer %.4f s  update ratio %.2f", peer, peer > 0 ? indexed.update / peer : 0.0);
    std::printf("\n");
    return true;
}

// The counted run: one tree net of `count` nodes changed, its change counted, its lines
// checked after the count.
int CountedChange(int count)
{
    const std::vector<GenPoint> points = Scatter(count);
    const NetRun run = BuildNet(points, true, QenNetConnectivityGraph::Search::kBySize, true);
    const bool ok = run.lines.size() == static_cast<std::size_t>(count - 1) && g_failedChecks == 0 &&
                    ChangeIsRight(points, run);
    if (!ok)
        std::printf("counted change of %d nodes FAILED\n", count);
    return ok ? 0 : 1;
}

// Counts the change at three sizes and prints its growth beside the aim.
bool CountChanges(const char* self)
{
    constexpr std::array<int, 3> kSizes = {2000, 8000, 32000};
    constexpr double kAim = 1.15;
    std::array<double, 3> counts{};
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        const std::optional<std::uint64_t> n =
            testsupport::CountInstructions(self, {"--count-change", std::to_string(kSizes[i])});
        if (!n) {
            std::printf("change of %d nodes: no count (valgrind missing, or the counted run failed its check)\n",
                        kSizes[i]);
            return false;
        }
        counts[i] = static_cast<double>(*n);
        std::printf("change %5d nodes (every hundredth pad moved, lines checked)  %.1f M instructions  %.0f per node\n",
                    kSizes[i], counts[i] / 1e6, counts[i] / kSizes[i]);
    }
    const double growth = std::log(counts[2] / counts[1]) / std::log(static_cast<double>(kSizes[2]) / kSizes[1]);
    std::printf("change from 8000 to 32000 nodes grows as n^%.2f (aim n^%.2f or less: %s)\n", growth, kAim,
                growth <= kAim ? "met" : "NOT met");
    return growth <= kAim;
}

std::unique_ptr<CompInstance> MakeInstance(int index, int netLeft, int netRight, int ground)
{
    auto instance = std::make_unique<CompInstance>();
    char name[16];
    std::snprintf(name, sizeof name, "U%d", index);
    instance->refDes = name;
    instance->layerId = 1;
    instance->rotation = 0;
    const int x = 1000000 + (index % 50) * 2540000;
    const int y = 1000000 + (index / 50) * 2540000;
    instance->location = AppPoint(x, y);
    instance->box = GenRect(0, x - 1000, y - 1000, x + 255000, y + 1000);
    auto graphics = std::make_unique<QenPatternGraphics>();
    graphics->name = "MAIN";
    const int padNets[] = {netLeft != 0 ? netLeft : ground, netRight};
    for (int k = 0; k < 2; ++k) {
        auto* pad = new QenPad(nullptr, GenPoint(x + k * 254000, y), 0, 0, k + 1);
        pad->box = GenRect(0, x + k * 254000 - 500, y - 500, x + k * 254000 + 500, y + 500);
        pad->netId = padNets[k];
        graphics->AddPad(pad);
    }
    instance->AddGraphics(std::move(graphics));
    instance->currentGraphicsName = "MAIN";
    return instance;
}

void MoveBy(CompInstance* instance, int dx, int dy)
{
    for (QenPad* pad : instance->GetPads()) {
        pad->location = AppPoint(pad->location.x + dx, pad->location.y + dy);
        pad->box = GenRect(0, pad->box.x1 + dx, pad->box.y1 + dy, pad->box.x2 + dx, pad->box.y2 + dy);
    }
    instance->box = GenRect(0, instance->box.x1 + dx, instance->box.y1 + dy, instance->box.x2 + dx,
                            instance->box.y2 + dy);
}

bool RunDrag(int count)
{
    Board board;
    // Net i (1 .. count - 1) joins the right pad of component i - 1 and the left pad of
    // component i; the left pads of every tenth component share the ground net.
    const int ground = count;
    for (int id = 1; id <= count; ++id)
        board.AddNet(id);
    std::vector<CompInstance*> placed;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        const int left = i == 0 ? 0 : i;
        const int right = i + 1 < count ? i + 1 : 0;
        auto instance = MakeInstance(i, i % 10 == 0 ? 0 : left, right, i % 10 == 0 ? ground : 0);
        if (!board.nets.AddObject(instance.get(), 1, 1)) {
            std::printf("drag among %d components FAILED: component %d refused\n", count, i);
            return false;
        }
        placed.push_back(instance.release());
    }
    board.nets.UpdateNets(0, &board.drawing.port);
    const double load = Seconds(start);
    int linesBefore = 0;
    for (SetObj* set = board.nets.GetFirst(); set; set = board.nets.GetNext())
        linesBefore += static_cast<int>(static_cast<QenNet*>(set)->CollectFromTos().size());

    CompInstance* real = placed[static_cast<std::size_t>(count / 2)];
    std::unique_ptr<CompInstance> copy = MakeInstance(count / 2, 0, 0, 0);
    const std::vector<QenPad*> realPads = real->GetPads();
    const std::vector<QenPad*> copyPads = copy->GetPads();
    for (std::size_t k = 0; k < copyPads.size(); ++k)
        copyPads[k]->netId = realPads[k]->netId;
    copy->SetPartsDragging(true);

    board.nets.BeginUndoStep();
    start = std::chrono::steady_clock::now();
    board.nets.BeginComponentDrag(copy.get(), real, nullptr);
    board.nets.ShowDragStart(&board.drawing.port);
    int marked = 0;
    for (int id = 0; id < board.nets.GetDragNets()->GetSize(); ++id)
        marked += board.nets.GetDragNets()->Get(id) ? 1 : 0;
    for (int step = 1; step <= 10; ++step) {
        MoveBy(copy.get(), 0, 254000);
        board.nets.DragStep(GenPoint(0, step * 254000), &board.drawing.port);
    }
    board.nets.CommitDrag(&board.drawing.port);
    const double drag = Seconds(start);

    board.nets.EndUndoStep(false);

    // The real component takes the copy's place: out of the design and back, unrecorded,
    // its pads given their nets again as an undo's node records would.
    start = std::chrono::steady_clock::now();
    std::vector<int> padNets;
    for (QenPad* pad : realPads)
        padNets.push_back(pad->netId);
    board.nets.RemoveObject(real, 0, 1, 1, 0);
    MoveBy(real, 0, 2540000);
    for (std::size_t k = 0; k < realPads.size(); ++k)
        realPads[k]->netId = padNets[k];
    board.nets.AddObject(real, 1, 1);
    board.nets.UpdateNets(0, &board.drawing.port);
    const double update = Seconds(start);

    int linesAfter = 0;
    int stale = 0;
    for (SetObj* set = board.nets.GetFirst(); set; set = board.nets.GetNext())
        for (QenFromTo* line : static_cast<QenNet*>(set)->CollectFromTos()) {
            ++linesAfter;
            for (DrawObj* linked : *line->GetConnectionList())
                for (QenPad* pad : copyPads)
                    stale += linked == pad ? 1 : 0;
        }
    if (marked == 0 || linesAfter != linesBefore || stale != 0 || g_failedChecks != 0) {
        std::printf("drag among %d components FAILED: %d nets marked, %d lines before, %d after, %d links to the "
                    "copy, %d failed checks\n",
                    count, marked, linesBefore, linesAfter, stale, g_failedChecks);
        return false;
    }
    std::printf("drag  %5d components  %5d lines  %d nets dragged  load+update %.4f s  drag (10 moves) %.5f s  "
                "update after the move %.5f s  ratio %.4f\n",
                count, linesAfter, marked, load, drag, update, load > 0 ? update / load : 0.0);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    SetAssertHandler(&CountFailedCheck);
    if (argc > 2 && std::strcmp(argv[1], "--count-change") == 0)
        return std::atoi(argv[2]) >= 20 ? CountedChange(std::atoi(argv[2])) : 2;
    if (argc > 1 && std::strcmp(argv[1], "--instructions") == 0)
        return CountChanges(argv[0]) ? 0 : 1;
    std::vector<int> counts = {500, 2000, 8000, 20000, 32000};
    if (argc > 1)
        counts = {std::atoi(argv[1])};
    if (counts.front() < 20) {
        std::printf("size must be at least 20\n");
        return 2;
    }
    bool ok = true;
    for (int count : counts) {
        ok = RunOneNet(count, true) && ok;
        ok = RunOneNet(count, false) && ok;
    }
    for (int count : counts)
        if (count <= kLargestDragBoard)
            ok = RunDrag(count) && ok;
    if (argc == 1)
        ok = CountChanges(argv[0]) && ok;
    return ok ? 0 : 1;
}
