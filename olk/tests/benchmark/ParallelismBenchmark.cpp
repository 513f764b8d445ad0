// Measures the parallelism analysis with every net selected on the generated design of the
// test host (2 components and 10 items a net for every 5 nets, as its 8,000 components,
// 20,000 nets and 200,000 items), beside the comparison of every segment with every other:
// both compare the same nets, and a figure is only printed when both left the same report,
// the same pairs list in the same order and the same nets marked. Then the search alone on
// the largest design, with the longest stretch in which it let no input in (a Cancel waits
// at most that long).
//   olk_parallelism_benchmark [NETS NETS NETS [NETS]]   (default 1250 2500 5000 20000)
#include "olk/tests/ParallelismReference.h"
#include "testhost/HostDesign.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The design's nets as OLK reads them with every net selected: each with its copper lines.
olktest::ParallelismDesign ReadDesign(const testsupport::HostDesign& host)
{
    olktest::ParallelismDesign design;
    design.parameters.unitsFactor = 2540.0;
    design.parameters.unitsMils = true;
    design.parameters.searchDistance = 100.0;
    // The generated lines are 5,000 units long: with the dialog's 400 mils nothing would be
    // found, with none every overlap is a pair.
    design.parameters.minimumViolation = 0.0;
    for (const auto& [id, net] : host.nets) {
        design.kept.push_back(std::make_unique<olk::AnalysisNet>(id, net.name, net.copperLength / 2540.0));
        for (std::int32_t serial : net.items) {
            const testsupport::HostItem& item = host.items.at(serial);
            if (item.form == testsupport::HostItemForm::Line && item.objectType == 5)
                design.kept.back()->traceSegments.push_back(std::make_unique<olk::TraceSegment>(
                    item.x1, item.y1, item.x2, item.y2, item.layerId, net.name, item.width));
        }
    }
    return design;
}

std::size_t SegmentCount(const olk::AnalysisNets& nets)
{
    std::size_t count = 0;
    for (const auto& net : nets)
        count += net->traceSegments.size();
    return count;
}

// The longest time between two looks at the user's input.
class InputGaps : public olktest::SilentUi {
public:
    void TakeInput() override
    {
        const Clock::time_point now = Clock::now();
        if (m_seen)
            longest = std::max(longest, std::chrono::duration<double>(now - m_last).count());
        m_last = now;
        m_seen = true;
        ++looks;
    }
    double longest = 0;
    long looks = 0;

private:
    Clock::time_point m_last;
    bool m_seen = false;
};

constexpr int kSearchRuns = 5;

int NetsArgument(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value >= 10 && value <= 100000 ? static_cast<int>(value) : -1;
}

testsupport::HostDesign Generated(int nets)
{
    return testsupport::GenerateDesign(nets * 2 / 5, nets, nets * 10);
}

}  // namespace

int main(int argc, char** argv)
{
    int sizes[4] = {1250, 2500, 5000, 20000};
    if (argc == 4 || argc == 5) {
        for (int i = 1; i < argc; ++i)
            sizes[i - 1] = NetsArgument(argv[i]);
        if (argc == 4)
            sizes[3] = sizes[2];
    } else if (argc != 1) {
        sizes[0] = -1;
    }
    if (std::any_of(std::begin(sizes), std::end(sizes), [](int n) { return n < 0; }) || sizes[0] >= sizes[2]) {
        std::fprintf(stderr, "usage: olk_parallelism_benchmark [NETS NETS NETS [NETS]] (10 to 100000 nets, "
                             "the first below the third)\n");
        return 2;
    }

    double searchSeconds[3] = {};
    double referenceSeconds[3] = {};
    for (int i = 0; i < 3; ++i) {
        const testsupport::HostDesign host = Generated(sizes[i]);
        olktest::ParallelismDesign searched;
        olktest::ParallelismDesign reference = ReadDesign(host);
        const olk::LayerIndex index({"Top       1    10mils"});
        olktest::SilentUi ui;
        std::optional<olk::ParallelPairs> found;
        // The search, quick beside the machine's moods, is timed at its best of five; each
        // run starts from nets without pairs, and the last one's pairs are compared.
        searchSeconds[i] = 1e9;
        for (int run = 0; run < kSearchRuns; ++run) {
            found.emplace();
            searched = ReadDesign(host);
            const Clock::time_point start = Clock::now();
            olk::ComparePairs(searched.kept, searched.all, searched.parameters, index, *found, ui);
            searchSeconds[i] = std::min(searchSeconds[i], Seconds(start));
        }
        olk::ParallelPairs expected;
        const Clock::time_point start = Clock::now();
        olktest::AllPairsReference(reference.kept, reference.all, reference.parameters, index, expected);
        referenceSeconds[i] = Seconds(start);
        if (expected.empty() || olktest::Outcome(searched, *found) != olktest::Outcome(reference, expected)) {
            std::fprintf(stderr,
                         "olk_parallelism_benchmark: %d nets: the search found %zu pairs, every segment against "
                         "every other %zu%s; no figure to report\n",
                         sizes[i], found->size(), expected.size(),
                         expected.empty() ? "" : ", and the reports or the pairs lists differ");
            return 1;
        }
        std::printf("%6d nets, %7zu segments, %7zu pairs, same report and pairs: search %8.1f ms (best of %d), "
                    "every segment against every other %9.1f ms (%.0fx)\n",
                    sizes[i], SegmentCount(searched.kept), found->size(), 1e3 * searchSeconds[i], kSearchRuns,
                    1e3 * referenceSeconds[i], referenceSeconds[i] / searchSeconds[i]);
    }
    const double growth = std::log(static_cast<double>(sizes[2]) / sizes[0]);
    std::printf("growth exponent from %d to %d nets: search %.2f, every segment against every other %.2f\n", sizes[0],
                sizes[2], std::log(searchSeconds[2] / searchSeconds[0]) / growth,
                std::log(referenceSeconds[2] / referenceSeconds[0]) / growth);

    // The search alone on the largest design, without the reference.
    const testsupport::HostDesign host = Generated(sizes[3]);
    olktest::ParallelismDesign design = ReadDesign(host);
    const olk::LayerIndex index({"Top       1    10mils"});
    InputGaps ui;
    olk::ParallelPairs found;
    const Clock::time_point start = Clock::now();
    olk::ComparePairs(design.kept, design.all, design.parameters, index, found, ui);
    const double seconds = Seconds(start);
    if (ui.looks != static_cast<long>(design.kept.size()) || found.empty()) {
        std::fprintf(stderr, "olk_parallelism_benchmark: %d nets: %ld looks at the input, %zu pairs; no figure\n",
                     sizes[3], ui.looks, found.size());
        return 1;
    }
    std::printf("%6d nets, %7zu segments, %7zu pairs: search %.1f ms, the input looked at between every two nets, "
                "at most %.2f ms apart\n",
                sizes[3], SegmentCount(design.kept), found.size(), 1e3 * seconds, 1e3 * ui.longest);
    return 0;
}
