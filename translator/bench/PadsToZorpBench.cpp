// Translates the largest PADS file of a folder (by default the shared test data) with its
// body replicated 1, 10 and 100 times, and prints the speed in MB/s and the peak memory
// of each run. Not a test: the numbers depend on the machine.
//
//     PadsToZorpBench [FOLDER] [COPIES...]
#include "translator/PadsToZorp.h"
#include "translator/tests/SharedPadsFolder.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The header line once, the sections between it and "*END*" `copies` times, then the end.
std::string Replicated(const std::string& text, int copies)
{
    const std::size_t bodyStart = text.find('\n') + 1;
    std::size_t bodyEnd = text.rfind("*END*");
    if (bodyEnd == std::string::npos || bodyEnd < bodyStart)
        bodyEnd = text.size();
    std::string out = text.substr(0, bodyStart);
    out.reserve(text.size() * static_cast<std::size_t>(copies));
    for (int i = 0; i < copies; ++i)
        out.append(text, bodyStart, bodyEnd - bodyStart);
    out.append(text, bodyEnd, std::string::npos);
    return out;
}

// Runs one translation in a child process, so that its peak memory is its own.
void Measure(const std::filesystem::path& input, std::size_t bytes, int copies)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return;
    }
    if (child == 0) {
        const auto start = std::chrono::steady_clock::now();
        const int status = TranslatePadsFile(input.string());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double megabytes = static_cast<double>(bytes) / 1e6;
        // Processor time too: on a busy machine it varies far less than the wall clock.
        const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        std::printf("%4dx %7.1f MB  status %d  %7.3f s wall %6.1f MB/s  %7.3f s cpu %6.1f MB/s  peak memory %6.1f MB "
                    "(%.2f bytes per input byte)\n",
                    copies, megabytes, status, seconds, megabytes / seconds, cpu, megabytes / cpu,
                    usage.ru_maxrss / 1024.0, usage.ru_maxrss * 1024.0 / static_cast<double>(bytes));
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : testsupport::SharedPadsFolder();
    std::vector<int> copies;
    for (int i = 2; i < argc; ++i)
        copies.push_back(std::atoi(argv[i]));
    if (copies.empty())
        copies = {1, 10, 100};

    std::error_code error;
    std::filesystem::path largest;
    std::uintmax_t largestSize = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".asc" || entry.file_size() <= largestSize)
            continue;
        largest = entry.path();
        largestSize = entry.file_size();
    }
    if (largest.empty()) {
        std::fprintf(stderr, "No PADS file (.asc) found in %s\n", folder.c_str());
        return 1;
    }
    std::printf("%s (%ju bytes), body replicated:\n", largest.filename().c_str(), largestSize);
    // The inputs and outputs go to a folder of their own, so that the data folder stays untouched.
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "PadsToZorpBench";
    std::filesystem::create_directories(work);
    const std::string original = ReadAll(largest);
    for (int n : copies) {
        if (n < 1)
            continue;
        const std::filesystem::path input = work / ("board" + std::to_string(n) + ".asc");
        std::size_t size = 0;
        {
            // Freed before the run: a forked child counts the pages of its parent it
            // shares, so a copy held here would add to the translator's peak memory.
            const std::string text = Replicated(original, n);
            std::ofstream(input, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
            size = text.size();
        }
        Measure(input, size, n);
        std::filesystem::remove(input, error);
    }
    std::filesystem::remove_all(work, error);
    return 0;
}
