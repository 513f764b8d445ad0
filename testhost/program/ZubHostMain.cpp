// A host editor for tests, as a program: serves the exchange channel under a window
// class, with scripted answers or a whole design, until it is ended.
#include "platform/Folders.h"
#include "platform/LittleEndian.h"
#include "platform/ReplacementFile.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testhost/program/DesignFixture.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kUsage[] =
    "usage: zubhost [CLASS] [options]\n"
    "Serves the exchange channel under the window class CLASS (default \"TIRVO PCB\")\n"
    "until it receives SIGTERM or SIGINT (Ctrl-C).\n"
    "\n"
    "options:\n"
    "  --design FILE          serve the design of the JSON fixture FILE\n"
    "  --generated [C N I]    serve a generated design of C components, N nets and I items\n"
    "                         (default 2000 5000 50000)\n"
    "  --server-version N     answer an open with server version N (default 18000)\n"
    "  --no-journal           keep no journal of requests (for speed measurements)\n"
    "  --count                print the number of requests served when the host ends\n"
    "  --dump FILE            write the design as it is to FILE when the host ends\n"
    "  --help                 print this text and end\n"
    "\n"
    "Commands the design does not serve answer 32121. Exit status: 0 after a signal,\n"
    "1 when the fixture cannot be read or the window class cannot be registered,\n"
    "2 for a wrong argument.\n";

// A signal handler gets nothing but the signal number, so the host is reached through this
// pointer. main sets it around Run; otherwise it is null.
testsupport::ZubTestHost* g_host = nullptr;

// Interrupts whatever the program is doing, so it and Quit are bound to what a signal handler may
// do. A signal that comes after Run has returned finds null and does nothing.
void OnSignal(int)
{
    if (g_host != nullptr)
        g_host->Quit();
}

// Accepts a whole decimal text from 0 to 10000000 and leaves *count alone otherwise. "12x" is
// refused because end stops at the x, and an empty text because end stays at its start. strtol
// clamps a number too long for it to its limits, which the range check then refuses, so the cast
// to int fits.
bool ReadCount(const char* text, int* count)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 10000000)
        return false;
    *count = static_cast<int>(value);
    return true;
}

// Returns the exit status, so a caller can print the problem and leave main in one statement.
int Usage(const char* problem)
{
    std::fprintf(stderr, "zubhost: %s\n%s", problem, kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string className = "TIRVO PCB";
    std::int32_t serverVersion = 18000;
    std::string designFile;
    std::string dumpFile;
    bool generated = false;
    int counts[3] = {2000, 5000, 50000};
    bool journal = true;
    bool count = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "--server-version" || argument == "--design" || argument == "--dump") {
            if (i + 1 >= argc)
                return Usage((argument + " needs a value").c_str());
            // The next argument is the value whatever it looks like: "--design --count" reads a
            // file named "--count".
            const char* value = argv[++i];
            if (argument == "--server-version")
                serverVersion = static_cast<std::int32_t>(std::strtol(value, nullptr, 10));
            else if (argument == "--design")
                designFile = value;
            else
                dumpFile = value;
        } else if (argument == "--generated") {
            generated = true;
            // Counts follow when the next argument is a number; then all three must.
            if (i + 1 < argc && std::isdigit(static_cast<unsigned char>(argv[i + 1][0]))) {
                // Fills the three counts in the order C, N, I, so "--generated 10 20" fails for
                // want of the third. Inside the loop, count is an element of counts and hides the
                // flag of the same name.
                for (int& count : counts)
                    if (i + 1 >= argc || !ReadCount(argv[++i], &count))
                        return Usage("--generated takes three counts");
            }
        } else if (argument == "--no-journal") {
            journal = false;
        } else if (argument == "--count") {
            count = true;
        } else if (!argument.empty() && argument[0] == '-') {
            return Usage(("unknown option \"" + argument + "\"").c_str());
        } else if (i == 1 && !argument.empty()) {
            // The class is taken from the first place alone; in "zubhost --count X" the X is
            // refused below.
            className = argument;
        } else {
            return Usage(("unexpected argument \"" + argument + "\" (the window class comes first)").c_str());
        }
    }
    // A design file wins over --generated, and the counts are then not checked. Otherwise they are
    // checked before the host exists, so bad ones end with status 2.
    if (generated && designFile.empty()) {
        const std::string problem = testsupport::GeneratedDesignProblem(counts[0], counts[1], counts[2]);
        if (!problem.empty())
            return Usage(("--generated: " + problem).c_str());
    }

    testsupport::ZubTestHost host(className);
    testsupport::ZubScriptedAnswer open;
    // Four bytes, lowest first: 18000 is 0x4650 and becomes 50 46 00 00.
    std::string version(4, '\0');
    platform::WriteLE32(version.data(), static_cast<std::uint32_t>(serverVersion));
    open.items = {{13, version}};
    host.Script("ZUB_TOpenDesign", open);
    host.Script("ZUB_TOpenLibrary", open);
    host.SetJournal(journal);
    if (!designFile.empty()) {
        testsupport::HostDesign design;
        std::string error;
        if (!testsupport::LoadDesignFixture(designFile, &design, &error)) {
            std::fprintf(stderr, "zubhost: %s\n", error.c_str());
            return 1;
        }
        host.ServeDesign(std::move(design));
    } else if (generated) {
        host.ServeDesign(testsupport::GenerateDesign(counts[0], counts[1], counts[2]));
    }

    // Set before the handlers are installed, so the first signal they catch finds the host.
    g_host = &host;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    const bool ran = host.Run();
    // The handlers stay installed, so a further Ctrl-C while the dump is written neither reaches
    // the host nor ends the program.
    g_host = nullptr;
    if (!ran) {
        // The runtime folder is asked about first, because its problem tells more than the general
        // message about the window class.
        const std::string problem = platform::RuntimeFolderProblem();
        if (!problem.empty())
            std::fprintf(stderr, "zubhost: %s\n", problem.c_str());
        else
            std::fprintf(stderr, "zubhost: cannot register the window class \"%s\"\n", className.c_str());
        return 1;
    }
    if (count)
        std::printf("zubhost: %llu requests\n", static_cast<unsigned long long>(host.RequestCount()));
    if (!dumpFile.empty()) {
        // Taken after Run has returned, so it shows the design as the host left it.
        const std::string design = host.DumpDesign();
        platform::ReplacementFile out;
        // Each step runs if the one before it succeeded, so Commit is not reached after a short
        // write.
        if (!out.CreateForPosixPath(dumpFile) ||
            std::fwrite(design.data(), 1, design.size(), out.Stream()) != design.size() || !out.Commit()) {
            std::fprintf(stderr, "zubhost: cannot write \"%s\": %s\n", dumpFile.c_str(), out.Reason().c_str());
            return 1;
        }
    }
    return 0;
}
