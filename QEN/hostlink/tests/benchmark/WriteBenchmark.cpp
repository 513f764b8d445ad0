// Write to Host alone, at three sizes of the generated design served by the test host on a
// thread of this process: the write of the design as it was loaded, then of the design with
// every component turned by a quarter. Each write goes through the write-back's own entry,
// with its progress dialog, and is checked before a figure is printed: it succeeds, the
// untouched write sends no request that changes the host (no create, modify, move, rotate
// or any other) and leaves the host's design as it was, the turned write turns every
// component, and a fresh load from the host afterwards finds every component where and as
// QEN holds it. It prints the time a write takes, its requests by kind and the time per
// request beside the exchange's round trip measured against the same host.
//   hostlink_write_benchmark [COMPONENTS NETS ITEMS]   (default 500 1250 12500; then 4 and
//                                                       16 times as many)
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/WriteBack.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"
#include "QEN/hostlink/tests/benchmark/ExchangeFloor.h"
#include "QEN/hostlink/tests/benchmark/PrintedBoxes.h"

#include "platform/MessageBox.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testsupport/TempDir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using benchmarks::Clock;
using benchmarks::PrintedBoxes;
using benchmarks::Seconds;

constexpr int kFloorRounds = 5000;

// A count of the command line; -1 when it is not a whole number of at least 1.
int Count(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 1 || value > 10000000)
        return -1;
    return static_cast<int>(value);
}

// The requests the host served, by command, while counting is on.
class RequestTally {
public:
    void Count(const char* command)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        ++m_counts[command];
    }
    std::map<std::string, long> Take()
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        std::map<std::string, long> counts;
        counts.swap(m_counts);
        return counts;
    }

private:
    std::mutex m_lock;
    std::map<std::string, long> m_counts;
};

// Where and how a component lies, as QEN holds it.
struct Placement {
    AppPoint location;
    std::int32_t rotation = 0;
    bool flipped = false;
    bool operator==(const Placement& other) const
    {
        return location == other.location && rotation == other.rotation && flipped == other.flipped;
    }
};
using Placements = std::map<std::string, Placement>;

std::vector<CompInstance*> Instances(loadtest::LoadTestDesign& design)
{
    std::vector<CompInstance*> instances;
    std::unique_ptr<NetMgr::ObjectIterator> walk = design.nets->CreateObjectIterator();
    while (DrawObj* object = walk != nullptr ? walk->Next() : nullptr) {
        if (auto* instance = dynamic_cast<CompInstance*>(object))
            instances.push_back(instance);
    }
    return instances;
}

Placements PlacementsOf(loadtest::LoadTestDesign& design)
{
    Placements placements;
    for (CompInstance* instance : Instances(design))
        placements[instance->GetRefDes().GetString()] = {instance->location, instance->rotation, instance->IsFlipped()};
    return placements;
}

// What one write sent and took.
struct Write {
    int result = -1;
    double seconds = 0;
    std::map<std::string, long> requests;
    long total = 0;
};

Write WriteDesign(loadtest::LoadTestDesign& design, RequestTally& tally)
{
    Write write;
    tally.Take();
    const Clock::time_point start = Clock::now();
    write.result = hostlink::UpdateHostDesign(design);
    write.seconds = Seconds(start);
    write.requests = tally.Take();
    for (const auto& [command, count] : write.requests)
        write.total += count;
    return write;
}

// The requests that change the host's design: all but the reads, the open and the close.
long Changes(const Write& write)
{
    long changes = 0;
    for (const auto& [command, count] : write.requests) {
        if (command.rfind("ZUB_TGet", 0) != 0 && command != "ZUB_TOpenDesign" && command != "ZUB_TCloseDesign")
            changes += count;
    }
    return changes;
}

long Sent(const Write& write, const std::string& command)
{
    const auto found = write.requests.find(command);
    return found == write.requests.end() ? 0 : found->second;
}

void PrintWrite(const char* what, const Write& write, double floor)
{
    std::printf("  %-9s %8.1f ms, %ld requests, %.2f us a request: %.2fx the round trip\n", what, 1e3 * write.seconds,
                write.total, 1e6 * write.seconds / write.total, write.seconds / (write.total * floor));
    std::string kinds;
    for (const auto& [command, count] : write.requests)
        kinds += " " + command.substr(4) + " " + std::to_string(count) + ",";
    kinds.pop_back();
    std::printf("            by kind:%s\n", kinds.c_str());
}

// One size: loaded, written untouched, turned and written, loaded again and compared. False,
// after saying why, when a step went wrong.
bool MeasureSize(int components, int nets, int items)
{
    loadtest::LoadProgram program;
    PrintedBoxes boxes;
    platform::MessageBoxPresenter* previous = platform::SetMessageBoxPresenter(&boxes);
    const testsupport::PrivateUserFolders folders;
    testsupport::ZubTestHost host;
    host.SetJournal(false);
    host.ServeDesign(testsupport::GenerateDesign(components, nets, items));
    RequestTally tally;
    host.SetReplyFilter([&tally](const char* command, const std::string&, std::string&, std::uint32_t&) {
        tally.Count(command);
    });
    hostlink::SetHostTopic("PCB");
    const auto fail = [&](const std::string& why) {
        std::fprintf(stderr, "hostlink_write_benchmark: %d components: %s; no figure to report\n", components,
                     why.c_str());
        hostlink::CloseHostDesign();
        host.Stop();
        platform::SetMessageBoxPresenter(previous);
        return false;
    };
    if (!host.Start())
        return fail("the host did not start");
    const double floor = RecordRoundTrip(kFloorRounds);
    if (floor <= 0)
        return fail("the round trip's floor failed");

    Write untouched;
    Write turned;
    Placements written;
    const std::string loaded = host.DumpDesign();
    {
        loadtest::LoadTestDesign design;
        if (hostlink::LoadDesignFromHost(nullptr) || static_cast<int>(Instances(design).size()) != components)
            return fail("the load did not read every component");
        const Placements before = PlacementsOf(design);

        untouched = WriteDesign(design, tally);
        if (untouched.result != 0 || boxes.shown != 0)
            return fail("the untouched write answered " + std::to_string(untouched.result));
        for (const char* command : {"ZUB_TCreateNetClass", "ZUB_TCreateClassToClass", "ZUB_TModifyComponent",
                                    "ZUB_TPlaceComponent", "ZUB_TRotateComponent"}) {
            if (Sent(untouched, command) != 0)
                return fail(std::string("the untouched write sent ") + command);
        }
        if (Changes(untouched) != 0)
            return fail("the untouched write sent " + std::to_string(Changes(untouched)) + " changes");
        if (host.DumpDesign() != loaded)
            return fail("the untouched write changed the host's design");

        for (CompInstance* instance : Instances(design))
            instance->rotation = (instance->rotation + 900) % 3600;
        written = PlacementsOf(design);
        for (const auto& [refDes, placement] : written) {
            if (placement == before.at(refDes))
                return fail(refDes + " did not turn");
        }
        turned = WriteDesign(design, tally);
        if (turned.result != 0 || boxes.shown != 0)
            return fail("the write of the turned design answered " + std::to_string(turned.result));
        if (Sent(turned, "ZUB_TRotateComponent") != components)
            return fail("the write turned " + std::to_string(Sent(turned, "ZUB_TRotateComponent")) + " components");
        hostlink::CloseHostDesign();
    }
    // The host holds what QEN held: a fresh load finds it.
    {
        loadtest::LoadTestDesign design;
        if (hostlink::LoadDesignFromHost(nullptr))
            return fail("the load after the write failed");
        const Placements found = PlacementsOf(design);
        if (found.size() != written.size())
            return fail("the load after the write read " + std::to_string(found.size()) + " components");
        for (const auto& [refDes, placement] : written) {
            const auto at = found.find(refDes);
            if (at == found.end() || !(at->second == placement))
                return fail("the host does not hold " + refDes + " as QEN does");
        }
        hostlink::CloseHostDesign();
    }
    host.Stop();
    platform::SetMessageBoxPresenter(previous);

    std::printf("write:  %d components, %d nets, %d items; round trip %.2f us (the host counting each request)\n",
                components, nets, items, 1e6 * floor);
    PrintWrite("untouched", untouched, floor);
    PrintWrite("turned", turned, floor);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    int counts[3] = {500, 1250, 12500};
    if (argc == 4) {
        for (int i = 0; i < 3; ++i)
            counts[i] = Count(argv[i + 1]);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: hostlink_write_benchmark [COMPONENTS NETS ITEMS]\n");
        return 2;
    }
    for (const int scale : {1, 4, 16}) {
        const std::string problem = counts[0] < 0 || counts[1] < 0 || counts[2] < 0
                                        ? "the counts must be whole numbers of at least 1"
                                        : testsupport::GeneratedDesignProblem(scale * counts[0], scale * counts[1],
                                                                              scale * counts[2]);
        if (!problem.empty()) {
            std::fprintf(stderr, "hostlink_write_benchmark: %s\n", problem.c_str());
            return 2;
        }
    }
    for (const int scale : {1, 4, 16}) {
        if (!MeasureSize(scale * counts[0], scale * counts[1], scale * counts[2]))
            return 1;
    }
    return 0;
}
