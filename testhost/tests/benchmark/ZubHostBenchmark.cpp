// Walks every item of the generated large design through the exchange channel, from
// this process against the host program in another, and prints round trips per second
// next to a bare ping-pong between two processes over a socket and shared memory: the
// floor any request over such a channel stands on.
//   zubhost_benchmark [COMPONENTS NETS ITEMS]   (default 2000 5000 50000)
#include "Zub32/Zub32.h"
#include "platform/WindowLink.h"
#include "testhost/tests/ZubClientCalls.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <spawn.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Round trips per second of a request and its reply carried as the channel carries
// them, with no work on either side: a few hundred bytes written to a shared page, a
// byte over a socket each way.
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
    for (int i = 0; i < rounds; ++i) {
        for (int k = 0; k < 256; ++k)
            shared[k] = static_cast<unsigned char>(k + i);
        if (write(fds[0], &byte, 1) != 1 || read(fds[0], &byte, 1) != 1)
            break;
    }
    const double elapsed = Seconds(start);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    munmap(shared, size);
    return rounds / elapsed;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> counts = {"2000", "5000", "50000"};
    if (argc == 4)
        counts = {argv[1], argv[2], argv[3]};
    else if (argc != 1) {
        std::fprintf(stderr, "usage: zubhost_benchmark [COMPONENTS NETS ITEMS]\n");
        return 2;
    }
    const std::string className = "Tirvo PCB";
    std::vector<std::string> arguments = {ZUBHOST_PROGRAM_PATH, className, "--generated", counts[0], counts[1],
                                          counts[2], "--no-journal"};
    std::vector<char*> argvHost;
    for (std::string& argument : arguments)
        argvHost.push_back(argument.data());
    argvHost.push_back(nullptr);
    pid_t host = -1;
    if (posix_spawn(&host, ZUBHOST_PROGRAM_PATH, nullptr, nullptr, argvHost.data(), environ) != 0) {
        std::fprintf(stderr, "zubhost_benchmark: cannot start %s\n", ZUBHOST_PROGRAM_PATH);
        return 1;
    }
    bool up = false;
    for (int i = 0; i < 600 && !up; ++i) {
        if (const platform::WindowHandle window = platform::FindWindow(className)) {
            platform::CloseWindowLink(window);
            up = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ZubContext context {};
    if (!up || TOpenDesign(0, 18000, "", &context) != 0) {
        std::fprintf(stderr, "zubhost_benchmark: the host did not answer\n");
        kill(host, SIGKILL);
        waitpid(host, nullptr, 0);
        return 1;
    }

    // Every item of every net, as OLK reads them.
    long trips = 0;
    long items = 0;
    Clock::time_point start = Clock::now();
    NetRecord net;
    std::vector<std::int32_t> nets;
    for (std::int32_t s = zubclient::TGetFirstNet(&context, &net); s == 0; s = zubclient::TGetNextNet(&context, &net), ++trips)
        nets.push_back(net.id);
    ++trips;
    ItemRecord item;
    for (const std::int32_t id : nets) {
        for (std::int32_t s = zubclient::TGetFirstNetItem(&context, id, &item); s == 0;
             s = zubclient::TGetNextNetItem(&context, &item), ++trips)
            ++items;
        ++trips;
    }
    const double walkSeconds = Seconds(start);

    // Requests answered with a status only.
    const int statusRounds = 100000;
    RoomRecord room;
    zubclient::TGetFirstRoom(&context, &room);
    while (zubclient::TGetNextRoom(&context, &room) == 0) {
    }
    start = Clock::now();
    for (int i = 0; i < statusRounds; ++i)
        zubclient::TGetNextRoom(&context, &room);
    const double statusSeconds = Seconds(start);

    TCloseDesign(&context, "");
    kill(host, SIGTERM);
    waitpid(host, nullptr, 0);

    const double floor = PingPongFloor(200000);
    const double walkRate = trips / walkSeconds;
    const double statusRate = statusRounds / statusSeconds;
    std::printf("walk:        %ld items of %zu nets in %ld round trips, %.2f s: %.0f round trips/s (%.2f us each)\n",
                items, nets.size(), trips, walkSeconds, walkRate, 1e6 / walkRate);
    std::printf("status only: %.0f round trips/s (%.2f us each)\n", statusRate, 1e6 / statusRate);
    std::printf("floor:       %.0f round trips/s (%.2f us each) of a socket and shared-memory ping-pong\n", floor,
                1e6 / floor);
    std::printf("ratio:       walk %.2fx, status only %.2fx the floor's time per round trip\n", floor / walkRate,
                floor / statusRate);
    return 0;
}
