// Runs OLK's impedance and parallelism analyses and their reports on geometry as the host
// could send it; the parallelism's search must find what the comparison of every segment
// with every other finds. The input: a header byte (bit 0 the units, bit 1 adjacent layers,
// bits 2-3 how many nets are kept, bits 4-5 the search distance, bits 6-7 the minimum
// violation), the stack-up (a count byte, then per line a name byte, a
// layer id byte, a plane byte and a distance byte), then nets until the input ends: a
// segment count byte and per segment seven 32-bit little-endian words (x1, y1, x2, y2,
// layer id, width, and the host's net length).
#include "fuzz/FuzzSupport.h"
#include "olk/Analyses.h"
#include "olk/ReportStream.h"
#include "olk/Stackup.h"
#include "olk/tests/ParallelismReference.h"
#include "platform/LittleEndian.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool AtEnd() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::int32_t Word()
    {
        unsigned char bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        return platform::ReadLE32Signed(bytes);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The report's lines are only counted: what matters is that making them is sound.
class CountingReport : public olk::ReportStream {
public:
    void WriteLine(const std::string& line) override { bytes += line.size(); }
    std::size_t bytes = 0;
};

// Distances as the stack-up dialog takes them, and texts it cannot read.
const char* const kDistances[] = {"12.6mils", "0.32mm", "0", "DEFAULT_THICKNESS", "-5mils", "1e308mils", "abc", "",
                                  "0.0001mm", "99999999999mils", "nanmils", "infmm", "4.7", "1e-300mm", "-0"};
const char* const kNames[] = {"Top", "Bottom", "GND", "VCC", "Inner1", "", "Bottom", "A very long layer name"};
// The parallelism's search distances and minimum violations: the dialog's defaults first.
const double kSearchDistances[] = {100.0, 0.0, 1e9, 10.04};
const double kMinimumViolations[] = {400.0, 0.0, -1.0, 1e-9};

olk::AnalysisNets Copy(const olk::AnalysisNets& nets)
{
    olk::AnalysisNets copy;
    for (const auto& net : nets) {
        copy.push_back(std::make_unique<olk::AnalysisNet>(net->netId, net->name, net->copperLength));
        for (const auto& s : net->traceSegments)
            copy.back()->traceSegments.push_back(
                std::make_unique<olk::TraceSegment>(s->x1, s->y1, s->x2, s->y2, s->layerId, s->netName, s->width));
    }
    return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    Bytes in(data, size);
    const std::uint8_t header = in.Byte();
    const bool unitsMils = (header & 1) != 0;
    const double unitsFactor = unitsMils ? 2540.0 : 100000.0;

    std::vector<std::string> lines;
    const std::size_t lineCount = in.Byte() % 12;
    for (std::size_t i = 0; i < lineCount; ++i) {
        const char* name = kNames[in.Byte() % std::size(kNames)];
        const std::int32_t id = in.Byte() % 110;
        const bool plane = in.Byte() & 1;
        const char* distance = kDistances[in.Byte() % std::size(kDistances)];
        lines.push_back(olk::MakeStackupLine(name, id, plane, distance));
    }
    olk::ConvertStackupUnits(lines, unitsMils);
    std::vector<olk::StackupLayer> layers = olk::BuildStackupLayers(lines, unitsMils);
    olk::ComputePlaneDistances(layers);
    const olk::LayerIndex index(lines);
    olk::LayerNames names;
    for (const std::string& line : lines)
        names[olk::StackupLineId(line)] = olk::StackupLineName(line);

    // Bounded so that the quadratic comparison stays quick.
    constexpr std::size_t kMaxNets = 12;
    constexpr std::size_t kMaxSegments = 16;
    olk::AnalysisNets nets;
    while (!in.AtEnd() && nets.size() < kMaxNets) {
        const std::size_t segments = in.Byte() % (kMaxSegments + 1);
        auto net = std::make_unique<olk::AnalysisNet>(static_cast<std::int32_t>(nets.size() + 1),
                                                      "N" + std::to_string(nets.size()), 0.0);
        for (std::size_t i = 0; i < segments; ++i) {
            const std::int32_t x1 = in.Word(), y1 = in.Word(), x2 = in.Word(), y2 = in.Word();
            const std::int32_t layerId = in.Word();
            const std::int32_t width = in.Word();
            net->copperLength = in.Word() / unitsFactor;
            net->traceSegments.push_back(
                std::make_unique<olk::TraceSegment>(x1, y1, x2, y2, layerId, net->name, width));
            net->connectionSegments.push_back(
                std::make_unique<olk::TraceSegment>(x1, y1, x2, y2, layerId, net->name, width));
        }
        nets.push_back(std::move(net));
    }
    olk::ComputeNetLengths(nets, unitsFactor);

    CountingReport report;
    olktest::SilentUi ui;
    olk::ImpedanceReport impedance;
    impedance.designName = "board";
    impedance.parameters.unitsFactor = unitsFactor;
    olk::WriteImpedanceReport(report, impedance, nets, layers, index, names, ui);

    // The first nets are the ones the user selected; the rest are the design's others.
    olk::AnalysisNets kept;
    const std::size_t keptCount = std::min<std::size_t>((header >> 2) % 4, nets.size());
    for (std::size_t i = 0; i < keptCount; ++i)
        kept.push_back(std::move(nets[i]));
    nets.erase(nets.begin(), nets.begin() + static_cast<std::ptrdiff_t>(keptCount));
    olktest::ParallelismDesign searched;
    searched.parameters.unitsFactor = unitsFactor;
    searched.parameters.unitsMils = unitsMils;
    searched.parameters.adjacentLayers = (header & 2) != 0;
    searched.parameters.searchDistance = kSearchDistances[(header >> 4) % 4];
    searched.parameters.minimumViolation = kMinimumViolations[(header >> 6) % 4];
    olktest::ParallelismDesign reference;
    reference.parameters = searched.parameters;
    reference.kept = Copy(kept);
    reference.all = Copy(nets);
    searched.kept = std::move(kept);
    searched.all = std::move(nets);
    olk::ParallelPairs pairs;
    olk::ComparePairs(searched.kept, searched.all, searched.parameters, index, pairs, ui);
    olk::ParallelPairs expected;
    olktest::AllPairsReference(reference.kept, reference.all, reference.parameters, index, expected);
    if (olktest::Outcome(searched, pairs) != olktest::Outcome(reference, expected)) {
        std::fprintf(stderr, "olk_analyses: the search found other pairs than every segment against every other\n");
        std::abort();
    }
    olk::ParallelismReport parallel;
    parallel.designName = "board";
    parallel.unitsFactor = unitsFactor;
    olk::WriteParallelismReport(report, parallel, searched.kept, names, ui);
    olk::WriteConnectionLengthsReport(report, olk::ConnectionLengthsReport {}, searched.kept, ui);
    olk::WriteMatchedLengthsReport(report, olk::MatchedLengthsReport {}, searched.kept, ui);
    return 0;
}
