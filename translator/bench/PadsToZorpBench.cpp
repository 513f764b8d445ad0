// Translates the largest PADS file of a folder (by default the shared test data) and
// prints the time the run took and the process's peak memory. Not a test: numbers
// depend on the machine.
#include "translator/PadsToZorp.h"
#include "translator/tests/SharedPadsFolder.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : testsupport::SharedPadsFolder();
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
    // The outputs go beside a copy, so that the data folder stays untouched.
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "PadsToZorpBench";
    std::filesystem::create_directories(work);
    const std::filesystem::path input = work / largest.filename();
    std::filesystem::copy_file(largest, input, std::filesystem::copy_options::overwrite_existing);

    const auto start = std::chrono::steady_clock::now();
    const int status = TranslatePadsFile(input.string());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s (%ju bytes): status %d, %.3f s, peak memory %ld KB, output %ju bytes\n",
                largest.filename().c_str(), largestSize, status, seconds, usage.ru_maxrss,
                std::filesystem::file_size(PadsOutputName(input.string(), ".pcb"), error));
    std::filesystem::remove_all(work, error);
    return status;
}
