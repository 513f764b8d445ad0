// Loads the generated large design from the test host in another process, as QEN does,
// with its progress dialog up, and prints the number of requests, the time and the time
// per request next to the exchange's own round trip measured in the same run: a request
// whose reply carries one record and asks no work of the host.
//   hostlink_load_benchmark [COMPONENTS NETS ITEMS]   (default 2000 5000 50000)
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"
#include "QEN/hostlink/tests/benchmark/ExchangeFloor.h"

#include "Zub32/Zub32.h"
#include "protocol/DesignRecords.h"
#include "platform/MessageBox.h"
#include "testsupport/TempDir.h"
#include "testsupport/HostProgram.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// A box the load shows is printed: the benchmark has no one to answer it.
class PrintedBoxes : public platform::MessageBoxPresenter {
public:
    platform::MessageBoxChoice Present(const platform::MessageBoxRequest& request) override
    {
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        return platform::MessageBoxChoice::Ok;
    }
};

constexpr int kFloorRounds = 20000;

// A count of the command line; -1 when it is not a whole number of at least 0.
int Count(const std::string& text)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 10000000)
        return -1;
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> counts = {"2000", "5000", "50000"};
    if (argc == 4)
        counts = {argv[1], argv[2], argv[3]};
    else if (argc != 1) {
        std::fprintf(stderr, "usage: hostlink_load_benchmark [COMPONENTS NETS ITEMS]\n");
        return 2;
    }
    const int componentCount = Count(counts[0]);
    const int netCount = Count(counts[1]);
    if (componentCount < 0 || netCount < 0 || Count(counts[2]) < 0) {
        std::fprintf(stderr, "hostlink_load_benchmark: the counts must be whole numbers\n");
        return 2;
    }
    const std::string className = "Tirvo PCB";
    // Folders of its own, which the host inherits: another program's host on this machine
    // cannot answer in its place.
    const testsupport::PrivateUserFolders folder;
    const std::string output = folder.File("zubhost.out");
    testsupport::HostProgram host(ZUBHOST_PROGRAM_PATH,
                                  {className, "--generated", counts[0], counts[1], counts[2], "--no-journal", "--count"},
                                  output);
    if (!host.Started() || !host.WaitForWindow(className, 600)) {
        std::fprintf(stderr, "hostlink_load_benchmark: the host %s did not answer\n", ZUBHOST_PROGRAM_PATH);
        return 1;
    }

    const double floor = RecordRoundTrip(kFloorRounds);
    long requests = 0;
    double seconds = 0;
    bool failed = true;
    int components = 0;
    int nets = 0;
    {
        loadtest::LoadProgram program;
        PrintedBoxes boxes;
        platform::MessageBoxPresenter* previous = platform::SetMessageBoxPresenter(&boxes);
        hostlink::SetHostTopic("PCB");
        loadtest::LoadTestDesign design;
        const Clock::time_point start = Clock::now();
        failed = hostlink::LoadDesignFromHost(nullptr);
        seconds = Seconds(start);
        components = design.components.GetCount();
        nets = design.nets->GetCount();
        hostlink::CloseHostDesign();
        platform::SetMessageBoxPresenter(previous);
    }
    host.End(SIGTERM);
    // The round trips of the floor's measurement (an open, its requests and the close)
    // are the host's too.
    const long served = RequestsServed(output);
    requests = served - (kFloorRounds + 2);
    if (failed || floor <= 0 || served < 0 || requests <= 0) {
        std::fprintf(stderr, "hostlink_load_benchmark: the load failed (%s, %ld requests, floor %.3g s); no speed to report\n", failed ? "failed" : "loaded", requests, floor);
        return 1;
    }
    if (components != componentCount || nets != netCount) {
        std::fprintf(stderr, "hostlink_load_benchmark: the load read %d components and %d nets, not %d and %d; no speed to report\n",
                     components, nets, componentCount, netCount);
        return 1;
    }
    std::printf("load:   %s components, %s nets, %s items: %d components, %d nets read\n", counts[0].c_str(),
                counts[1].c_str(), counts[2].c_str(), components, nets);
    std::printf("        %ld requests in %.3f s, %.2f us per request\n", requests, seconds, 1e6 * seconds / requests);
    std::printf("floor:  %.2f us per record round trip\n", 1e6 * floor);
    std::printf("ratio:  the load takes %.2fx (requests x floor)\n", seconds / (requests * floor));
    return 0;
}
