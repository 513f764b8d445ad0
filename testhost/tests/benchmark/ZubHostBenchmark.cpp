// Walks every item of the generated large design through the exchange channel, from
// this process against the host program in another, and prints round trips per second
// next to a bare ping-pong between two processes over a socket and shared memory: the
// floor any request over such a channel stands on, run after each tenth of the work so
// that both meet the same load. The walk must read every item of every net of the design,
// which it makes itself as the host does, before a figure is printed.
// Where valgrind is installed it also prints the machine instructions of one
// status-only request and of one request of the item walk on each side, which do not
// move with the machine as times do: the client's counted around its requests (the
// status-only one with 0, 50 and 100 variables added to the environment), the host's as
// the difference between two runs of the host under callgrind that answer
// different numbers of requests.
// Times compare best with both processes pinned, as `taskset -c 2,3 zubhost_benchmark`
// pins them: the host it starts inherits the set.
//   zubhost_benchmark [COMPONENTS NETS ITEMS]   (default 2000 5000 50000)
//   zubhost_benchmark --client N                N status-only requests, counted
//   zubhost_benchmark --client-walk N           N walks of every net's items, counted
#include "Zub32/Zub32.h"
#include "protocol/ItemRecord.h"
#include "protocol/ZubStatus.h"
#include "testhost/HostDesign.h"
#include "testsupport/HostProgram.h"
#include "testsupport/InstructionCount.h"
#include "testsupport/TempDir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Seconds of `rounds` round trips of a request and its reply carried as the channel
// carries them, with no work on either side: a few hundred bytes written to a shared
// page, a byte over a socket each way. 0 when the ping-pong could not be set up or a
// round failed.
double PingPongFloor(int rounds)
{
    const std::size_t size = 65536;
    auto* shared = static_cast<unsigned char*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    int fds[2];
    if (shared == MAP_FAILED || socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds) != 0)
        return 0;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        char byte = 0;
        while (read(fds[1], &byte, 1) == 1) {
            // Reads the request and writes a reply of the same size, as a host does.
            std::uint32_t sum = 0;
            for (int i = 0; i < 256; ++i)
                sum += shared[i];
            shared[0] = static_cast<unsigned char>(sum);
            if (write(fds[1], &byte, 1) != 1)
                break;
        }
        _exit(0);
    }
    close(fds[1]);
    const Clock::time_point start = Clock::now();
    char byte = 1;
    int done = 0;
    for (; done < rounds; ++done) {
        for (int k = 0; k < 256; ++k)
            shared[k] = static_cast<unsigned char>(k + done);
        if (write(fds[0], &byte, 1) != 1 || read(fds[0], &byte, 1) != 1)
            break;
    }
    const double elapsed = Seconds(start);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    munmap(shared, size);
    return done == rounds ? elapsed : 0;
}

// Seconds of the floor for `rounds` round trips, measured right after the work it is
// compared with, so that both meet the same load; false when the floor failed.
bool AddFloor(int rounds, double& seconds)
{
    const double floor = PingPongFloor(rounds);
    seconds += floor;
    return floor > 0;
}

const char kClassName[] = "Tirvo PCB";

// A count from the command line, or -1.
int WholeNumber(const std::string& text)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return text.empty() || *end != '\0' || value < 0 || value > 100000000 ? -1 : static_cast<int>(value);
}

// `rounds` requests of a room after the last one, which the host answers with a
// status only. With `counted`, the client's instructions are counted around them.
// False when an answer is not the status that ended the walk: the run measured
// something else and its figures are not printed.
bool StatusOnly(ZubContext& context, int rounds, bool counted)
{
    RoomRecord room;
    TGetFirstRoom(&context, &room);
    std::int32_t end = 0;
    while ((end = TGetNextRoom(&context, &room)) == 0) {
    }
    int same = 0;
    if (counted)
        testsupport::StartCounting();
    for (int i = 0; i < rounds; ++i)
        same += TGetNextRoom(&context, &room) == end;
    if (counted)
        testsupport::StopCounting();
    return same == rounds;
}

// The ids of every net into `nets`, its round trips added to `trips`. False when the
// listing ends with another status than its end.
bool ListNets(ZubContext& context, std::vector<std::int32_t>& nets, long& trips)
{
    NetRecord net;
    std::int32_t end = TGetFirstNet(&context, &net);
    for (++trips; end == 0; ++trips) {
        nets.push_back(net.id);
        end = TGetNextNet(&context, &net);
    }
    return end == ZubNoMoreNets;
}

// Every item of the nets from `from` up to `to`, as the walk of the whole design reads
// them; its round trips added to `trips`, its items to `items`. False when a net's walk
// ends with another status than its end.
bool WalkItems(ZubContext& context, const std::vector<std::int32_t>& nets, std::size_t from, std::size_t to,
               long& trips, long& items)
{
    ItemRecord item;
    bool walked = true;
    for (std::size_t n = from; n < to; ++n) {
        std::int32_t s = TGetFirstNetItem(&context, nets[n], &item);
        for (++trips; s == 0; ++trips) {
            ++items;
            s = TGetNextNetItem(&context, &item);
        }
        walked = walked && s == ZubNoMoreItems;
    }
    return walked;
}

// Every item of every net, `repeats` times over; the round trips of the item requests
// in `trips`. With `counted`, the client's instructions are counted around the item
// requests. False when a walk ends with another status than its end.
bool WalkNetItems(ZubContext& context, int repeats, bool counted, long& trips)
{
    std::vector<std::int32_t> nets;
    long listing = 0;
    bool walked = ListNets(context, nets, listing);
    trips = 0;
    long items = 0;
    if (counted)
        testsupport::StartCounting();
    for (int r = 0; r < repeats; ++r)
        walked = WalkItems(context, nets, 0, nets.size(), trips, items) && walked;
    if (counted)
        testsupport::StopCounting();
    return walked;
}

// Starts `program` (the host, or valgrind running it) and runs `work` against it; the
// process's exit status. With `outputFile`, what the program says goes there.
int Against(const std::string& program, const std::vector<std::string>& arguments,
            const std::function<bool(ZubContext&)>& work, const std::string& outputFile = {})
{
    testsupport::HostProgram host(program, arguments, outputFile);
    ZubContext context {};
    if (!host.Started() || !host.WaitForWindow(kClassName, 1200) || TOpenDesign(0, 18000, "", &context) != 0)
        return 1;
    const bool done = work(context);
    TCloseDesign(&context, "");
    return host.End(SIGTERM) == 0 && done ? 0 : 1;
}

int StatusOnlyAgainst(const std::string& program, const std::vector<std::string>& arguments, int rounds, bool counted,
                      const std::string& outputFile = {})
{
    return Against(
        program, arguments, [&](ZubContext& context) { return StatusOnly(context, rounds, counted); }, outputFile);
}

int WalkAgainst(const std::string& program, const std::vector<std::string>& arguments, int repeats, bool counted,
                long& trips, const std::string& outputFile = {})
{
    return Against(
        program, arguments, [&](ZubContext& context) { return WalkNetItems(context, repeats, counted, trips); },
        outputFile);
}

const std::vector<std::string> kSmallHost = {kClassName, "--generated", "20", "50", "100", "--no-journal"};

// The host's instructions for one request of a kind: the difference between two runs
// of the host under callgrind, `run(program, arguments, rounds[i], outputFile)` answering
// the number of requests it sent (negative when it failed). What valgrind says of its runs
// goes to a file, not between the figures.
using CountedRun = std::function<long(const std::string&, const std::vector<std::string>&, int, const std::string&)>;
std::optional<double> HostInstructionsPerRequest(const CountedRun& run, const int (&rounds)[2])
{
    const testsupport::TempDir folder;
    std::optional<std::uint64_t> counts[2];
    long requests[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        const std::string countFile = folder.File("count" + std::to_string(i));
        if (const auto words = testsupport::UnderCallgrind(ZUBHOST_PROGRAM_PATH, kSmallHost, countFile)) {
            requests[i] = run(words->front(), {words->begin() + 1, words->end()}, rounds[i],
                              folder.File("said" + std::to_string(i)));
            if (requests[i] >= 0)
                counts[i] = testsupport::ReadCount(countFile);
        }
    }
    if (!counts[0] || !counts[1] || *counts[1] <= *counts[0] || requests[1] <= requests[0])
        return std::nullopt;
    return static_cast<double>(*counts[1] - *counts[0]) / static_cast<double>(requests[1] - requests[0]);
}

constexpr int kCountedRounds = 10000;
constexpr int kCountedWalks = 20;

// The variables in this process's environment, which the programs it starts inherit.
int EnvironmentSize()
{
    int size = 0;
    for (char** variable = environ; *variable != nullptr; ++variable)
        ++size;
    return size;
}

// The client's instructions a status-only request, counted with `more` variables added to
// the environment (each as long as a desktop session's paths), so that a request's cost
// that grows with the environment shows; nothing when the run could not be counted or an
// answer was not the status-only one.
std::optional<double> ClientStatusOnly(const char* self, int more)
{
    std::vector<std::string> names;
    for (int i = 0; i < more; ++i) {
        names.push_back("ZUBHOST_BENCHMARK_FILLER_" + std::to_string(i));
        setenv(names.back().c_str(), "/usr/local/share/filler:/usr/share/filler:/var/lib/filler/exports/share", 1);
    }
    const auto counted = testsupport::CountInstructions(self, {"--client", std::to_string(kCountedRounds)});
    for (const std::string& name : names)
        unsetenv(name.c_str());
    if (!counted)
        return std::nullopt;
    return static_cast<double>(*counted) / kCountedRounds;
}

// The instructions of one status-only request and of one request of the item walk, on
// each side; nothing for a side that could not be counted. The client's status-only
// request is counted with three sizes of the environment.
void PrintInstructions(const char* self)
{
    const int environment = EnvironmentSize();
    const int more[] = {0, 50, 100};
    std::optional<double> client[3];
    for (int i = 0; i < 3; ++i)
        client[i] = ClientStatusOnly(self, more[i]);
    const auto hostSide = HostInstructionsPerRequest(
        [](const std::string& program, const std::vector<std::string>& arguments, int rounds,
           const std::string& said) {
            return StatusOnlyAgainst(program, arguments, rounds, false, said) == 0 ? long {rounds} : -1L;
        },
        {2000, 12000});
    if (client[0] && client[1] && client[2] && hostSide) {
        std::printf("instructions per status-only round trip: host %.0f; client %.0f, %.0f and %.0f with %d, %d and %d\n"
                    "             variables in the environment\n",
                    *hostSide, *client[0], *client[1], *client[2], environment + more[0], environment + more[1],
                    environment + more[2]);
    }

    // The round trips of one walk of the small design, from the walks the host answers.
    long tripsPerWalk = 0;
    const auto walkHost = HostInstructionsPerRequest(
        [&tripsPerWalk](const std::string& program, const std::vector<std::string>& arguments, int repeats,
                        const std::string& said) {
            long trips = 0;
            if (WalkAgainst(program, arguments, repeats, false, trips, said) != 0)
                return -1L;
            tripsPerWalk = trips / repeats;
            return trips;
        },
        {1, 5});
    if (!walkHost || tripsPerWalk <= 0)
        return;
    const auto walkClient = testsupport::CountInstructions(self, {"--client-walk", std::to_string(kCountedWalks)});
    if (walkClient)
        std::printf("instructions per item walk round trip: client %.0f, host %.0f\n",
                    static_cast<double>(*walkClient) / (static_cast<double>(kCountedWalks) * tripsPerWalk), *walkHost);
}

}  // namespace

int main(int argc, char** argv)
{
    // Folders of its own, which the hosts it starts inherit: a host of the same class
    // that another program serves cannot answer in the place of this one's.
    const testsupport::PrivateUserFolders folders;
    if (argc == 3 && std::strcmp(argv[1], "--client") == 0)
        return StatusOnlyAgainst(ZUBHOST_PROGRAM_PATH, kSmallHost, std::atoi(argv[2]), true);
    if (argc == 3 && std::strcmp(argv[1], "--client-walk") == 0) {
        long trips = 0;
        return WalkAgainst(ZUBHOST_PROGRAM_PATH, kSmallHost, std::atoi(argv[2]), true, trips);
    }
    std::vector<std::string> counts = {"2000", "5000", "50000"};
    if (argc == 4)
        counts = {argv[1], argv[2], argv[3]};
    else if (argc != 1) {
        std::fprintf(stderr, "usage: zubhost_benchmark [COMPONENTS NETS ITEMS | --client N | --client-walk N]\n");
        return 2;
    }
    const int components = WholeNumber(counts[0]);
    const int netCount = WholeNumber(counts[1]);
    const int itemCount = WholeNumber(counts[2]);
    const std::string problem = components < 0 || netCount < 0 || itemCount < 0
                                    ? "the counts must be whole numbers"
                                    : testsupport::GeneratedDesignProblem(components, netCount, itemCount);
    if (!problem.empty()) {
        std::fprintf(stderr, "zubhost_benchmark: %s\n", problem.c_str());
        return 2;
    }
    // The design the host serves, made here too: the walk must read every item its nets
    // hold. The board outline's lines belong to no net and are not walked.
    const testsupport::HostDesign design = testsupport::GenerateDesign(components, netCount, itemCount);
    long netItems = 0;
    for (const auto& [id, net] : design.nets)
        netItems += static_cast<long>(net.items.size());

    const std::string className = kClassName;
    // The host dies with this program, however it ends.
    testsupport::HostProgram host(ZUBHOST_PROGRAM_PATH, {className, "--generated", counts[0], counts[1], counts[2], "--no-journal"});
    if (!host.Started()) {
        std::fprintf(stderr, "zubhost_benchmark: cannot start %s\n", ZUBHOST_PROGRAM_PATH);
        return 1;
    }
    ZubContext context {};
    if (!host.WaitForWindow(className, 600) || TOpenDesign(0, 18000, "", &context) != 0) {
        std::fprintf(stderr, "zubhost_benchmark: the host did not answer\n");
        return 1;
    }

    // Every item of every net, as OLK reads them, in slices: after each slice the floor
    // runs as many round trips, so that a change of the machine's load meets both.
    long trips = 0;
    long items = 0;
    double walkSeconds = 0;
    double walkFloorSeconds = 0;
    bool floorRan = true;
    Clock::time_point start = Clock::now();
    std::vector<std::int32_t> nets;
    bool walked = ListNets(context, nets, trips);
    walkSeconds += Seconds(start);
    floorRan = AddFloor(static_cast<int>(trips), walkFloorSeconds) && floorRan;
    const std::size_t slice = std::max<std::size_t>(nets.size() / 10, 1);
    for (std::size_t first = 0; first < nets.size() && walked; first += slice) {
        const long tripsBefore = trips;
        start = Clock::now();
        walked = WalkItems(context, nets, first, std::min(first + slice, nets.size()), trips, items);
        walkSeconds += Seconds(start);
        floorRan = AddFloor(static_cast<int>(trips - tripsBefore), walkFloorSeconds) && floorRan;
    }
    if (!walked) {
        std::fprintf(stderr, "zubhost_benchmark: a walk ended with another status than its end\n");
        return 1;
    }
    if (nets.size() != design.nets.size() || items != netItems) {
        std::fprintf(stderr,
                     "zubhost_benchmark: the walk read %ld items of %zu nets, the design's nets hold %ld of %zu\n",
                     items, nets.size(), netItems, design.nets.size());
        return 1;
    }

    // Requests answered with a status only, in slices beside the floor too.
    const int statusSlices = 10;
    const int statusRounds = 10000;
    double statusSeconds = 0;
    double statusFloorSeconds = 0;
    for (int i = 0; i < statusSlices; ++i) {
        start = Clock::now();
        if (!StatusOnly(context, statusRounds, false)) {
            std::fprintf(stderr, "zubhost_benchmark: a status-only request was answered otherwise\n");
            return 1;
        }
        statusSeconds += Seconds(start);
        floorRan = AddFloor(statusRounds, statusFloorSeconds) && floorRan;
    }

    TCloseDesign(&context, "");
    host.End(SIGTERM);
    if (!floorRan) {
        std::fprintf(stderr, "zubhost_benchmark: the ping-pong floor failed; no ratio to report\n");
        return 1;
    }

    const double walkRate = trips / walkSeconds;
    const double statusRate = statusSlices * statusRounds / statusSeconds;
    const double floor = (trips + statusSlices * statusRounds) / (walkFloorSeconds + statusFloorSeconds);
    std::printf("walk:        %ld items of %zu nets, all their items (the design's other %zu items are in no net), in\n"
                "             %ld round trips, %.2f s: %.0f round trips/s (%.2f us each)\n",
                items, nets.size(), design.items.size() - static_cast<std::size_t>(items), trips, walkSeconds,
                walkRate, 1e6 / walkRate);
    std::printf("status only: %.0f round trips/s (%.2f us each)\n", statusRate, 1e6 / statusRate);
    std::printf("floor:       %.0f round trips/s (%.2f us each) of a socket and shared-memory ping-pong, run after\n"
                "             each tenth of the walk and of the status-only requests\n",
                floor, 1e6 / floor);
    std::printf("ratio:       walk %.2fx, status only %.2fx the floor's time per round trip beside them\n",
                walkSeconds / walkFloorSeconds, statusSeconds / statusFloorSeconds);
    PrintInstructions(argv[0]);
    return 0;
}
