// Loads the generated large design from the test host in another process, as QEN does,
// with its progress dialog up, at each size given, and prints the number of requests, the
// time and the time per request next to the exchange's own round trip measured in the same
// run: a request whose reply carries one record and asks no work of the host. Where
// valgrind is installed it prints QEN's machine instructions a request of the load too,
// counted in a run of this program under callgrind that only loads (`--count`), and how
// they grow from one size to the next: a load whose work a request grows with the design
// shows there. Every figure is printed only after the load read every component and net.
//   hostlink_load_benchmark [COMPONENTS NETS ITEMS]...   (default 2000 2133 20000
//                                                          8000 8533 80000 30000 32000 300000)
//   hostlink_load_benchmark --count COMPONENTS NETS ITEMS
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"
#include "QEN/hostlink/tests/benchmark/ExchangeFloor.h"
#include "QEN/hostlink/tests/benchmark/PrintedBoxes.h"

#include "Zub32/Zub32.h"
#include "protocol/DesignRecords.h"
#include "platform/MessageBox.h"
#include "testsupport/HostProgram.h"
#include "testsupport/InstructionCount.h"
#include "testsupport/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using benchmarks::Clock;
using benchmarks::PrintedBoxes;
using benchmarks::Seconds;

constexpr int kFloorRounds = 20000;
const std::string kClassName = "Tirvo PCB";

// A count of the command line; -1 when it is not a whole number of at least 0.
int Count(const std::string& text)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 10000000)
        return -1;
    return static_cast<int>(value);
}

struct Size {
    std::string components;
    std::string nets;
    std::string items;
};

// What one load found; `loaded` only when it read every component and net of the size.
struct Load {
    bool loaded = false;
    int components = 0;
    int nets = 0;
    int boxes = 0;
    double seconds = 0;
};

// Loads the design the host serves, `measure` switched on around the load alone.
template <typename Measure>
Load LoadOnce(const Size& size, Measure measure)
{
    Load result;
    loadtest::LoadProgram program;
    PrintedBoxes boxes;
    platform::MessageBoxPresenter* previous = platform::SetMessageBoxPresenter(&boxes);
    hostlink::SetHostTopic("PCB");
    {
        loadtest::LoadTestDesign design;
        bool failed = true;
        result.seconds = measure([&] { failed = hostlink::LoadDesignFromHost(nullptr); });
        result.components = design.components.GetCount();
        result.nets = design.nets->GetCount();
        result.boxes = boxes.shown;
        result.loaded = !failed && boxes.shown == 0 && result.components == Count(size.components)
                        && result.nets == Count(size.nets);
        hostlink::CloseHostDesign();
    }
    platform::SetMessageBoxPresenter(previous);
    return result;
}

std::vector<std::string> HostArguments(const Size& size, bool count)
{
    std::vector<std::string> arguments = {kClassName, "--generated", size.components, size.nets, size.items,
                                          "--no-journal"};
    if (count)
        arguments.push_back("--count");
    return arguments;
}

// The counting run: the load alone between StartCounting and StopCounting. 0 when it read
// every component and net.
int CountedLoad(const Size& size)
{
    const testsupport::PrivateUserFolders folder;
    testsupport::HostProgram host(ZUBHOST_PROGRAM_PATH, HostArguments(size, false), folder.File("zubhost.out"));
    if (!host.Started() || !host.WaitForWindow(kClassName, 600))
        return 1;
    const Load load = LoadOnce(size, [](auto load) {
        testsupport::StartCounting();
        load();
        testsupport::StopCounting();
        return 0.0;
    });
    host.End(SIGTERM);
    return load.loaded ? 0 : 1;
}

// The timed load of one size and, where valgrind is installed, its instructions a request;
// false, after saying why, when the load failed.
bool MeasureSize(const std::string& self, const Size& size, std::optional<double>* instructionsPerRequest)
{
    // Folders of its own, which the host inherits: another program's host on this machine
    // cannot answer in its place.
    const testsupport::PrivateUserFolders folder;
    const std::string output = folder.File("zubhost.out");
    testsupport::HostProgram host(ZUBHOST_PROGRAM_PATH, HostArguments(size, true), output);
    if (!host.Started() || !host.WaitForWindow(kClassName, 600)) {
        std::fprintf(stderr, "hostlink_load_benchmark: the host %s did not answer\n", ZUBHOST_PROGRAM_PATH);
        return false;
    }
    const double floor = RecordRoundTrip(kFloorRounds);
    const Load load = LoadOnce(size, [](auto run) {
        const Clock::time_point start = Clock::now();
        run();
        return Seconds(start);
    });
    host.End(SIGTERM);
    // The round trips of the floor's measurement (an open, its requests and the close)
    // are the host's too.
    const long served = RequestsServed(output);
    const long requests = served - (kFloorRounds + 2);
    if (!load.loaded || floor <= 0 || served < 0 || requests <= 0) {
        std::fprintf(stderr,
                     "hostlink_load_benchmark: the load of %s components read %d components and %d nets, not %s and "
                     "%s (%d boxes, %ld requests, floor %.3g s); no figure to report\n",
                     size.components.c_str(), load.components, load.nets, size.components.c_str(), size.nets.c_str(),
                     load.boxes, requests, floor);
        return false;
    }
    std::printf("load:   %s components, %s nets, %s items: %d components, %d nets read\n", size.components.c_str(),
                size.nets.c_str(), size.items.c_str(), load.components, load.nets);
    std::printf("        %ld requests in %.3f s, %.2f us per request; floor %.2f us per record round trip: %.2fx\n",
                requests, load.seconds, 1e6 * load.seconds / requests, 1e6 * floor,
                load.seconds / (requests * floor));
    const std::optional<std::uint64_t> counted =
        testsupport::CountInstructions(self, {"--count", size.components, size.nets, size.items});
    if (counted) {
        *instructionsPerRequest = static_cast<double>(*counted) / static_cast<double>(requests);
        std::printf("        instructions of QEN's side: %.0f a request of the load\n", **instructionsPerRequest);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<Size> sizes;
    const bool counting = argc == 5 && std::strcmp(argv[1], "--count") == 0;
    if (counting) {
        sizes.push_back({argv[2], argv[3], argv[4]});
    } else if (argc == 1) {
        sizes = {{"2000", "2133", "20000"}, {"8000", "8533", "80000"}, {"30000", "32000", "300000"}};
    } else if ((argc - 1) % 3 == 0) {
        for (int i = 1; i + 2 < argc; i += 3)
            sizes.push_back({argv[i], argv[i + 1], argv[i + 2]});
    } else {
        std::fprintf(stderr, "usage: hostlink_load_benchmark [COMPONENTS NETS ITEMS]...\n");
        return 2;
    }
    for (const Size& size : sizes) {
        if (Count(size.components) < 0 || Count(size.nets) < 0 || Count(size.items) < 0) {
            std::fprintf(stderr, "hostlink_load_benchmark: the counts must be whole numbers\n");
            return 2;
        }
    }
    if (counting)
        return CountedLoad(sizes.front());

    // The counting run needs the whole path: the host's folders are the working folder.
    const std::string self = std::filesystem::absolute(argv[0]).string();
    std::vector<std::optional<double>> perRequest(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (!MeasureSize(self, sizes[i], &perRequest[i]))
            return 1;
    }
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        if (!perRequest[i - 1] || !perRequest[i])
            continue;
        std::printf("growth: instructions a request at %s components are %.2fx those at %s\n",
                    sizes[i].components.c_str(), *perRequest[i] / *perRequest[i - 1], sizes[i - 1].components.c_str());
    }
    return 0;
}
