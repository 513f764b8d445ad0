#pragma once

// The parallelism analysis as the plain comparison of every segment with every other, and
// random designs to hold ComparePairs to it: the tests and the benchmark share them.

#include "olk/Analyses.h"
#include "olk/OlkUi.h"
#include "olk/ReportStream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace olktest {

// Every segment of a against every segment of b, in order; marks both nets on a find.
inline void CompareNets(olk::AnalysisNet& a, olk::AnalysisNet& b, const olk::ParallelismParameters& parameters,
                        const olk::LayerIndex& index, olk::ParallelPairs& pairs)
{
    for (auto& p : a.traceSegments) {
        for (auto& q : b.traceSegments) {
            if (olk::FindParallelSegments(*p, *q, parameters, index, pairs)) {
                a.hasParallelSegments = 1;
                b.hasParallelSegments = 1;
            }
        }
    }
}

// Every kept net against every other net of the design (one kept net) or against the
// kept nets after it (several), each segment with each.
inline void AllPairsReference(olk::AnalysisNets& kept, olk::AnalysisNets& allNets,
                              const olk::ParallelismParameters& parameters, const olk::LayerIndex& index,
                              olk::ParallelPairs& pairs)
{
    if (kept.size() == 1) {
        for (auto& other : allNets) {
            if (other->netId != kept.front()->netId)
                CompareNets(*kept.front(), *other, parameters, index, pairs);
        }
        return;
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        for (std::size_t j = i + 1; j < kept.size(); ++j)
            CompareNets(*kept[i], *kept[j], parameters, index, pairs);
    }
}

// A screen that is never cancelled and shows nothing.
class SilentUi : public olk::OlkUi {
public:
    void ShowMessage(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return true; }
    void ShowStackupError() override {}
    void ProgressShow(const std::string&) override {}
    void ProgressText(const std::string&) override {}
    void ProgressHide() override {}
    void ShowReport(const std::string&) override {}
};

class ReportBytes : public olk::ReportStream {
public:
    void WriteLine(const std::string& line) override { bytes += line + "\r\n"; }
    std::string bytes;
};

// One run's nets: the kept ones and, with one kept net, the whole design.
struct ParallelismDesign {
    olk::AnalysisNets kept;
    olk::AnalysisNets all;
    olk::ParallelismParameters parameters;
    std::vector<std::string> stackup;
};

// What a run leaves: its report, every pair of the pairs list in order (each segment named
// by its net's list, net and place there, the lengths to the last bit) and the flags of
// the design's nets.
inline std::string Outcome(const ParallelismDesign& design, const olk::ParallelPairs& pairs)
{
    ReportBytes report;
    SilentUi ui;
    olk::WriteParallelismReport(report, {"BOARD.PCB", design.parameters.unitsFactor}, design.kept,
                                {{1, "Top"}, {2, "Inner"}, {3, "Bottom"}}, ui);
    std::map<const olk::TraceSegment*, std::string> names;
    const auto name = [&names](const char* list, const olk::AnalysisNets& nets) {
        for (std::size_t n = 0; n < nets.size(); ++n) {
            for (std::size_t s = 0; s < nets[n]->traceSegments.size(); ++s)
                names[nets[n]->traceSegments[s].get()] = list + std::to_string(n) + "." + std::to_string(s);
        }
    };
    name("kept", design.kept);
    name("all", design.all);
    std::string text = report.bytes;
    char lengths[80];
    for (const olk::ParallelPair& pair : pairs) {
        std::snprintf(lengths, sizeof lengths, " %a %a\n", pair.overlapLength, pair.distance);
        text += names[pair.segmentA] + " " + names[pair.segmentB] + lengths;
    }
    for (const olk::AnalysisNets* nets : {&design.kept, &design.all}) {
        for (const auto& net : *nets)
            text += std::to_string(net->hasParallelSegments);
    }
    return text + "\n";
}

// A random design of `netCount` nets whose segments keep to few angles, a coarse grid and
// a few layers, so that pairs are common and so are the edges of the search: equal offsets,
// lines exactly the search distance apart, segments of no length, segments drawn the other
// way round, and neighbouring layers of the stack-up. `keptCount` of its nets are kept; with
// one, the design holds the kept net again as the host lists it.
inline ParallelismDesign RandomParallelismDesign(std::uint32_t seed, int netCount, int keptCount, int segmentsPerNet)
{
    std::mt19937 random(seed);
    const auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<std::uint32_t>(count)); };
    ParallelismDesign design;
    design.parameters.unitsMils = pick(4) != 0;
    design.parameters.unitsFactor = design.parameters.unitsMils ? 2540.0 : 100000.0;
    const double searchDistances[] = {10.0, 10.0, 5.0, 10.04, 0.0, 25.0, 0.25};
    const double minimums[] = {0.0, 0.0, 3.0, 40.0, -1.0};
    design.parameters.searchDistance = searchDistances[pick(7)];
    design.parameters.minimumViolation = minimums[pick(5)];
    design.parameters.adjacentLayers = pick(2) != 0;
    design.stackup = {"Top       1    10mils", "Inner     2    10mils", "Bottom    3    0"};

    // Directions as steps of the grid: horizontal, vertical, the diagonals, steeper and
    // flatter slopes both ways.
    const int directions[][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}, {1, 2}, {2, -1}, {3, 1}, {-1, 3}};
    const std::int32_t layers[] = {1, 1, 2, 3, 77};
    // 5 mils (or 0.05 mm) a step: lines lie exactly 10 apart as often as 5 or 0.
    const std::int32_t step = design.parameters.unitsMils ? 5 * 2540 : 5000;
    const int totalSegments = netCount * segmentsPerNet;
    const int span = std::max(8, static_cast<int>(std::sqrt(static_cast<double>(totalSegments))) * 2);

    olk::AnalysisNets nets;
    for (int n = 0; n < netCount; ++n) {
        auto net = std::make_unique<olk::AnalysisNet>(n + 1, "N" + std::to_string(n), 0.0);
        const int segments = pick(2 * segmentsPerNet + 1);
        for (int i = 0; i < segments; ++i) {
            const int* direction = directions[pick(8)];
            const int length = pick(5) == 0 ? 0 : 1 + pick(12);
            const std::int32_t x = pick(span) * step;
            const std::int32_t y = pick(span) * step;
            std::int32_t x2 = x + direction[0] * length * step;
            std::int32_t y2 = y + direction[1] * length * step;
            std::int32_t x1 = x;
            std::int32_t y1 = y;
            if (pick(2) != 0) {
                std::swap(x1, x2);
                std::swap(y1, y2);
            }
            // Now and then off the grid by a database unit, which no decimal distance hits.
            if (pick(16) == 0)
                y2 += 1;
            net->traceSegments.push_back(
                std::make_unique<olk::TraceSegment>(x1, y1, x2, y2, layers[pick(5)], net->name, 0));
        }
        nets.push_back(std::move(net));
    }
    if (keptCount == 1) {
        const int k = pick(netCount);
        auto copy = std::make_unique<olk::AnalysisNet>(nets[static_cast<std::size_t>(k)]->netId,
                                                       nets[static_cast<std::size_t>(k)]->name, 0.0);
        for (const auto& s : nets[static_cast<std::size_t>(k)]->traceSegments)
            copy->traceSegments.push_back(
                std::make_unique<olk::TraceSegment>(s->x1, s->y1, s->x2, s->y2, s->layerId, s->netName, s->width));
        design.kept.push_back(std::move(copy));
        design.all = std::move(nets);
        return design;
    }
    for (int n = 0; n < netCount && n < keptCount; ++n)
        design.kept.push_back(std::move(nets[static_cast<std::size_t>(n)]));
    return design;
}

}  // namespace olktest
