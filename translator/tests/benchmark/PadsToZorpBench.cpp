// Translates a large PADS file and copies of its design placed side by side (1, 10 and 100
// boards in one file by default), and prints the speed in MB/s and the peak memory of each
// run. Not a test: the numbers depend on the machine.
//
//     PadsToZorpBench [FOLDER] [COPIES...]
//
// The file is the largest one of FOLDER (by default the shared test data) that translates
// without an error. Every copy after the first is a valid board of its own: its part
// designators, net names and pour names carry a suffix ("C26_2", "GND_2", "POR123_2"),
// with every connection, pin reference and pour owner renamed alike, and its parts, routes
// and pours are moved by a whole board width or height. A figure is printed only when the
// run answered the status of the original and its design file holds N times the parts,
// nets and connections of the original's. Each size is translated five times and the
// medians are printed: on a busy machine single runs vary widely. Beside them stands the
// floor: the peak memory of translating an empty design (the file's header line and its
// end), which the program takes whatever the input.
#include "translator/PadsToZorp.h"
#include "translator/tests/SharedPadsFolder.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kRuns = 5;

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool WriteAll(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out.flush());
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> Tokens(const std::string& line)
{
    std::vector<std::string> tokens;
    std::istringstream in(line);
    for (std::string token; in >> token;)
        tokens.push_back(token);
    return tokens;
}

std::string Joined(const std::vector<std::string>& tokens)
{
    std::string line;
    for (const std::string& token : tokens) {
        if (!line.empty())
            line += ' ';
        line += token;
    }
    return line;
}

bool IsNumber(const std::string& token)
{
    if (token.empty())
        return false;
    char* end = nullptr;
    std::strtod(token.c_str(), &end);
    return end == token.c_str() + token.size();
}

// `token` moved by `delta`, written as the file wrote it: whole numbers stay whole.
std::string Moved(const std::string& token, double delta)
{
    char buffer[64];
    if (token.find_first_of(".eE") == std::string::npos)
        std::snprintf(buffer, sizeof buffer, "%lld", std::strtoll(token.c_str(), nullptr, 10) + std::llround(delta));
    else
        std::snprintf(buffer, sizeof buffer, "%.4f", std::strtod(token.c_str(), nullptr) + delta);
    return buffer;
}

bool IsSectionHeader(const std::string& line)
{
    return line.size() > 2 && line[0] == '*' && line.compare(0, 8, "*REMARK*") != 0 &&
           line.find('*', 1) != std::string::npos;
}

std::string SectionName(const std::string& line)
{
    return line.substr(1, line.find('*', 1) - 1);
}

// The parts, routes and pours of a design, and the other copies of them made from it.
class BoardCopier {
public:
    // Splits `text` into the lines before its first part, route or pour section, those
    // sections, and the lines after the last of them.
    explicit BoardCopier(const std::string& text)
    {
        const std::vector<std::string> lines = Lines(text);
        if (text.find("\r\n") == std::string::npos)
            eol_ = "\n";
        const std::set<std::string> copied = {"PART", "ROUTE", "POUR"};
        std::size_t first = lines.size(), last = lines.size();
        std::string section;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (IsSectionHeader(lines[i])) {
                section = SectionName(lines[i]);
                if (section == "SIGNAL")
                    section = "ROUTE";
                else if (copied.count(section) != 0 && first == lines.size())
                    first = i;
                else if (copied.count(section) == 0 && first != lines.size() && last == lines.size())
                    last = i;
            }
            if (section == "SIGNAL" || (section == "ROUTE" && lines[i].compare(0, 8, "*SIGNAL*") == 0)) {
                const std::vector<std::string> tokens = Tokens(lines[i]);
                if (tokens.size() > 1)
                    netNames_.insert(tokens[1]);
            }
        }
        for (std::size_t i = 0; i < lines.size(); ++i)
            (i < first ? before_ : i < last ? body_ : after_).push_back(lines[i]);
        MeasureParts();
    }

    // The design with `copies` boards: the original and `copies - 1` renamed, moved copies,
    // laid out in a square grid.
    std::string Replicated(int copies) const
    {
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(copies))));
        std::string out;
        for (const std::string& line : before_)
            out += line + eol_;
        for (int copy = 1; copy <= copies; ++copy) {
            const double dx = (copy - 1) % columns * width_;
            const double dy = (copy - 1) / columns * height_;
            const std::string suffix = copy == 1 ? std::string() : "_" + std::to_string(copy);
            for (const std::string& line : copy == 1 ? body_ : CopiedBody(suffix, dx, dy))
                out += line + eol_;
        }
        for (const std::string& line : after_)
            out += line + eol_;
        return out;
    }

    bool HasBody() const { return !body_.empty(); }

private:
    // The width and height of the area the parts take, with a margin: the step between copies.
    void MeasureParts()
    {
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        bool any = false;
        std::string section;
        int labels = 0;
        for (const std::string& line : body_) {
            if (IsSectionHeader(line)) {
                section = SectionName(line);
                continue;
            }
            const std::vector<std::string> tokens = Tokens(line);
            if (section != "PART" || tokens.empty() || tokens[0] == "*REMARK*")
                continue;
            if (labels > 0) {
                --labels;
                continue;
            }
            if (tokens.size() < 5 || !IsNumber(tokens[2]) || !IsNumber(tokens[3]))
                continue;
            const double x = std::strtod(tokens[2].c_str(), nullptr), y = std::strtod(tokens[3].c_str(), nullptr);
            minX = any ? std::min(minX, x) : x;
            maxX = any ? std::max(maxX, x) : x;
            minY = any ? std::min(minY, y) : y;
            maxY = any ? std::max(maxY, y) : y;
            any = true;
            labels = PartLabelLines(tokens);
        }
        width_ = std::max(1.0, (maxX - minX) * 1.2);
        height_ = std::max(1.0, (maxY - minY) * 1.2);
    }

    // The lines of labels that follow a part line: its last number of labels, each a line
    // of attributes, a font line when the file writes fonts, and the label's text.
    int PartLabelLines(const std::vector<std::string>& tokens) const
    {
        if (tokens.size() < 12 || !IsNumber(tokens.back()))
            return 0;
        return std::atoi(tokens.back().c_str()) * (fonts_ ? 3 : 2);
    }

    std::string NetName(const std::string& name, const std::string& suffix) const
    {
        return netNames_.count(name) != 0 ? name + suffix : name;
    }

    std::vector<std::string> CopiedBody(const std::string& suffix, double dx, double dy) const
    {
        std::vector<std::string> out;
        std::string section;
        int partLabels = 0;    // label lines still to come after a part line
        int pourPieces = 0;    // pieces still to come in the current pour item
        int pourCorners = 0;   // corner lines still to come in the current piece
        for (const std::string& line : body_) {
            if (IsSectionHeader(line) && line.compare(0, 8, "*SIGNAL*") != 0) {
                section = SectionName(line);
                out.push_back(line);
                continue;
            }
            std::vector<std::string> tokens = Tokens(line);
            if (tokens.empty() || tokens[0] == "*REMARK*") {
                out.push_back(line);
                continue;
            }
            if (section == "PART") {
                if (partLabels > 0) {
                    --partLabels;
                    out.push_back(line);
                    continue;
                }
                if (tokens.size() >= 5 && IsNumber(tokens[2]) && IsNumber(tokens[3])) {
                    tokens[0] += suffix;
                    tokens[2] = Moved(tokens[2], dx);
                    tokens[3] = Moved(tokens[3], dy);
                    partLabels = PartLabelLines(tokens);
                }
            } else if (section == "ROUTE") {
                if (tokens[0] == "*SIGNAL*") {
                    if (tokens.size() > 1)
                        tokens[1] += suffix;
                } else if (IsNumber(tokens[0])) {
                    if (tokens.size() >= 2 && IsNumber(tokens[1])) {
                        tokens[0] = Moved(tokens[0], dx);
                        tokens[1] = Moved(tokens[1], dy);
                    }
                } else {
                    // A connection: "REF.PIN REF.PIN", perhaps with reuse tags.
                    for (std::string& token : tokens) {
                        const std::size_t dot = token.find('.');
                        if (dot != std::string::npos && dot > 0 && token != ".REUSE.")
                            token.insert(dot, suffix);
                    }
                }
            } else if (section == "POUR") {
                if (pourCorners > 0) {
                    --pourCorners;
                    out.push_back(line);
                    continue;
                }
                if (pourPieces > 0) {
                    --pourPieces;
                    if (tokens.size() >= 3)
                        pourCorners = std::atoi(tokens[1].c_str()) + std::atoi(tokens[2].c_str());
                    out.push_back(line);
                    continue;
                }
                // An item: NAME TYPE XLOC YLOC PIECES FLAGS [OWNERNAME SIGNAME ...].
                if (tokens.size() >= 5) {
                    tokens[0] += suffix;
                    tokens[2] = Moved(tokens[2], dx);
                    tokens[3] = Moved(tokens[3], dy);
                    pourPieces = std::atoi(tokens[4].c_str());
                    if (tokens.size() >= 7)
                        tokens[6] += suffix;
                    if (tokens.size() >= 8)
                        tokens[7] = NetName(tokens[7], suffix);
                }
            }
            out.push_back(Joined(tokens));
        }
        return out;
    }

    std::vector<std::string> before_, body_, after_;
    std::set<std::string> netNames_;
    std::string eol_ = "\r\n";
    double width_ = 1, height_ = 1;
    bool fonts_ = true;

public:
    void SetFonts(bool fonts) { fonts_ = fonts; }
};

// How often a design file names a part, a net and a connection.
struct DesignCounts {
    std::size_t parts = 0, nets = 0, connections = 0;
    bool operator==(const DesignCounts&) const = default;
};

std::size_t Occurrences(const std::string& text, std::string_view what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

DesignCounts CountDesign(const std::filesystem::path& design)
{
    const std::string text = ReadAll(design);
    return {Occurrences(text, "(COMPINST \""), Occurrences(text, "(NET \""), Occurrences(text, "(node \"")};
}

template <class T>
T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct RunResult {
    int status = -1;
    double seconds = 0, cpu = 0;
    long maxrssKb = 0;
};

// The option that makes the program the child of Run: translate one file and send the
// result down a pipe. Not for users.
constexpr const char* kChildOption = "--translate-and-report-to";

// The child's part: one translation, timed, its result written to descriptor `fd`.
// The peak resident memory of this program since it was started, from the system's
// status of the process: the peak of getrusage would count the copy of the benchmark
// that the fork made before the start too.
long PeakOfThisProgramKb()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    long peakKb = -1;
    char line[256];
    while (status != nullptr && peakKb < 0 && std::fgets(line, sizeof line, status) != nullptr)
        std::sscanf(line, "VmHWM: %ld kB", &peakKb);
    if (status != nullptr)
        std::fclose(status);
    if (peakKb >= 0)
        return peakKb;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int TranslateAndReport(const char* input, int fd)
{
    // The translator's summary line would interleave with the table.
    if (std::freopen("/dev/null", "w", stderr) == nullptr)
        return 127;
    const auto processorSeconds = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    RunResult own;
    const double cpuStart = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    own.status = TranslatePadsFile(input);
    own.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    own.cpu = processorSeconds() - cpuStart;
    own.maxrssKb = PeakOfThisProgramKb();
    return write(fd, &own, sizeof own) == static_cast<ssize_t>(sizeof own) ? 0 : 127;
}

// Runs one translation in a new process of this program, so that its peak memory is its
// own: a forked child would count the pages of this process it shares.
RunResult Run(const std::filesystem::path& input)
{
    RunResult result;
    int channel[2];
    if (pipe(channel) != 0) {
        std::perror("pipe");
        return result;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        close(channel[0]);
        close(channel[1]);
        return result;
    }
    if (child == 0) {
        close(channel[0]);
        const std::string fd = std::to_string(channel[1]);
        execl("/proc/self/exe", "PadsToZorpBench", kChildOption, fd.c_str(), input.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(channel[1]);
    RunResult received;
    const bool got = read(channel[0], &received, sizeof received) == static_cast<ssize_t>(sizeof received);
    close(channel[0]);
    int waited = 0;
    waitpid(child, &waited, 0);
    if (got && WIFEXITED(waited) && WEXITSTATUS(waited) == 0)
        result = received;
    return result;
}

void PrintUsage(const std::string& folder)
{
    std::printf("Looked in %s.\nPass another folder of PADS files as the first argument: "
                "PadsToZorpBench FOLDER [COPIES...]\n",
                folder.empty() ? "no folder (no shared test data found)" : folder.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], kChildOption) == 0)
        return TranslateAndReport(argv[3], std::atoi(argv[2]));
    std::string folder = argc > 1 ? argv[1] : testsupport::SharedPadsFolder();
    if (argc <= 1 && !folder.empty()) {
        std::error_code canonical;
        const std::filesystem::path plain = std::filesystem::weakly_canonical(folder, canonical);
        if (!canonical)
            folder = plain.string();
    }
    if (argc <= 1)
        PrintUsage(folder);
    std::vector<int> copies;
    for (int i = 2; i < argc; ++i) {
        const int n = std::atoi(argv[i]);
        if (n < 1 || n > 1000) {
            std::fprintf(stderr, "A number of copies is from 1 to 1000, not \"%s\"\n", argv[i]);
            return 1;
        }
        copies.push_back(n);
    }
    if (copies.empty())
        copies = {1, 10, 100};

    std::error_code error;
    std::vector<std::pair<std::uintmax_t, std::filesystem::path>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".asc" && entry.is_regular_file(error))
            files.emplace_back(entry.file_size(error), entry.path());
    std::sort(files.rbegin(), files.rend());
    if (files.empty()) {
        std::fprintf(stderr, "No PADS file (.asc) found in %s\n", folder.empty() ? "(no folder)" : folder.c_str());
        return 1;
    }

    // The inputs and outputs go to a folder of their own, so that the data folder stays untouched.
    const std::filesystem::path work = std::filesystem::temp_directory_path() /
                                       ("PadsToZorpBench." + std::to_string(getpid()));
    std::filesystem::create_directories(work);

    // The largest file that translates without an error.
    std::filesystem::path chosen;
    std::string original;
    DesignCounts once;
    for (const auto& [size, path] : files) {
        std::string text = ReadAll(path);
        const std::filesystem::path trial = work / "trial.asc";
        if (!WriteAll(trial, text))
            break;
        const RunResult result = Run(trial);
        if (result.status == PadsExit::Written && BoardCopier(text).HasBody()) {
            chosen = path;
            original = std::move(text);
            once = CountDesign(work / "trial.pcb");
            break;
        }
        std::printf("%s: status %d, not used\n", path.filename().c_str(), result.status);
    }
    if (chosen.empty()) {
        std::fprintf(stderr, "No PADS file in %s translates without an error\n", folder.c_str());
        std::filesystem::remove_all(work, error);
        return 1;
    }
    BoardCopier copier(original);
    copier.SetFonts(original.find("*REMARK* FONTSTYLE") != std::string::npos);
    std::printf("%s (%zu bytes: %zu parts, %zu nets, %zu connections), copies side by side:\n",
                chosen.filename().c_str(), original.size(), once.parts, once.nets, once.connections);

    // The floor: an empty design of the same header.
    long floorKb = 0;
    {
        const std::filesystem::path empty = work / "empty.asc";
        const std::string header = original.substr(0, original.find_first_of("\r\n"));
        std::vector<long> peaks;
        for (int run = 0; run < kRuns && WriteAll(empty, header + "\r\n*END*\r\n"); ++run) {
            const RunResult result = Run(empty);
            if (result.status != PadsExit::Written)
                break;
            peaks.push_back(result.maxrssKb);
        }
        if (peaks.size() != static_cast<std::size_t>(kRuns)) {
            std::fprintf(stderr, "The empty design did not translate with status 0\n");
            std::filesystem::remove_all(work, error);
            return 1;
        }
        floorKb = Median(peaks);
        std::printf("floor: an empty design takes %.1f MB of peak memory\n", floorKb / 1024.0);
    }

    int failures = 0;
    for (int n : copies) {
        const std::filesystem::path input = work / ("board" + std::to_string(n) + ".asc");
        std::size_t size = 0;
        {
            const std::string text = n == 1 ? original : copier.Replicated(n);
            if (!WriteAll(input, text)) {
                std::fprintf(stderr, "Cannot write %s\n", input.c_str());
                ++failures;
                break;
            }
            size = text.size();
        }
        const std::filesystem::path design = std::filesystem::path(input).replace_extension(".pcb");
        const DesignCounts expected{once.parts * n, once.nets * n, once.connections * n};
        const double megabytes = static_cast<double>(size) / 1e6;
        std::vector<double> seconds, cpu;
        std::vector<long> peaks;
        for (int run = 0; run < kRuns; ++run) {
            std::filesystem::remove(design, error);
            const RunResult result = Run(input);
            const DesignCounts counts = result.status == PadsExit::Written ? CountDesign(design) : DesignCounts{};
            if (result.status != PadsExit::Written || !(counts == expected)) {
                std::printf("%4dx %7.1f MB  FAILED: status %d, %zu parts, %zu nets, %zu connections "
                            "(expected status 0, %zu, %zu, %zu)\n",
                            n, megabytes, result.status, counts.parts, counts.nets, counts.connections,
                            expected.parts, expected.nets, expected.connections);
                ++failures;
                break;
            }
            seconds.push_back(result.seconds);
            cpu.push_back(result.cpu);
            peaks.push_back(result.maxrssKb);
        }
        if (seconds.size() == static_cast<std::size_t>(kRuns)) {
            // Processor time too: on a busy machine it varies far less than the wall clock.
            const double wall = Median(seconds), processor = Median(cpu);
            const long peakKb = Median(peaks);
            std::printf("%4dx %7.1f MB  status 0, %zu parts, %zu nets, %zu connections  median of %d: %7.3f s wall "
                        "%6.1f MB/s  %7.3f s cpu %6.1f MB/s  peak memory %6.1f MB (%.2f bytes per input byte, "
                        "%.2f above the floor)\n",
                        n, megabytes, expected.parts, expected.nets, expected.connections, kRuns, wall,
                        megabytes / wall, processor, megabytes / processor, peakKb / 1024.0,
                        static_cast<double>(peakKb) * 1024.0 / static_cast<double>(size),
                        static_cast<double>(peakKb - floorKb) * 1024.0 / static_cast<double>(size));
        }
        std::fflush(stdout);
        if (!std::getenv("PADSTOZORPBENCH_KEEP")) {
            std::filesystem::remove(input, error);
            std::filesystem::remove(design, error);
            std::filesystem::remove(std::filesystem::path(input).replace_extension(".log"), error);
        }
    }
    if (!std::getenv("PADSTOZORPBENCH_KEEP"))
        std::filesystem::remove_all(work, error);
    else
        std::printf("Inputs and outputs kept in %s\n", work.c_str());
    return failures == 0 ? 0 : 1;
}
