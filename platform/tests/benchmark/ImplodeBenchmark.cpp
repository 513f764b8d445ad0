// Decompresses three kinds of data (sparse records, text, random bytes) packed in the
// implode stream format, and prints our decoder's speed and (where valgrind is
// installed) its instructions per output byte, beside StormLib's decoder of the same
// streams when that library is installed. Every output is compared with the input
// before a figure is printed: a wrong byte makes the run fail.
//
//   implode_benchmark [MEGABYTES]             all data sets (default 8 MB each)
//   implode_benchmark --count SET MEGABYTES   set SET only, counting its instructions
#include "platform/Implode.h"
#include "testsupport/InstructionCount.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#ifdef SUITE_HAVE_STORMLIB
extern "C" {
unsigned int explode(unsigned int (*read)(char*, unsigned int*, void*), void (*write)(char*, unsigned int*, void*),
                     char* workBuffer, void* param);
}
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Pipe {
    const Bytes* input = nullptr;
    std::size_t position = 0;
    Bytes* output = nullptr;
};

unsigned ReadPipe(char* buffer, unsigned* size, void* param)
{
    Pipe& pipe = *static_cast<Pipe*>(param);
    const std::size_t count = std::min<std::size_t>(*size, pipe.input->size() - pipe.position);
    std::memcpy(buffer, pipe.input->data() + pipe.position, count);
    pipe.position += count;
    return static_cast<unsigned>(count);
}

void WritePipe(char* buffer, unsigned* size, void* param)
{
    Pipe& pipe = *static_cast<Pipe*>(param);
    pipe.output->insert(pipe.output->end(), buffer, buffer + *size);
}

// Records as a record store fills its blocks: short records of small numbers and
// names with runs of zeros.
Bytes Sparse(std::size_t size)
{
    std::mt19937 random(1);
    Bytes bytes(size, 0);
    for (std::size_t p = 0; p + 40 < size;) {
        bytes[p++] = static_cast<std::uint8_t>(2 + random() % 4);
        const unsigned length = 8 + random() % 24;
        bytes[p++] = static_cast<std::uint8_t>(length);
        for (unsigned i = 0; i < length; ++i)
            bytes[p + i + 1] = static_cast<std::uint8_t>(i % 4 == 0 ? random() % 16 : 0);
        p += length + 1 + random() % 16;
    }
    return bytes;
}

// A netlist as a design's text reports hold it.
Bytes Text(std::size_t size)
{
    std::mt19937 random(2);
    std::string text;
    while (text.size() < size) {
        text += "NET N" + std::to_string(random() % 5000) + " ";
        for (unsigned pins = 2 + random() % 5; pins > 0; --pins)
            text += "U" + std::to_string(random() % 900) + "-" + std::to_string(1 + random() % 64) + " ";
        text += "\r\n";
    }
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

Bytes Random(std::size_t size)
{
    std::mt19937 random(3);
    Bytes bytes(size);
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

struct DataSet {
    const char* name;
    Bytes (*make)(std::size_t);
    unsigned type;
};

const DataSet kSets[] = {
    {"sparse", Sparse, platform::kImplodeBinary},
    {"text", Text, platform::kImplodeAscii},
    {"random", Random, platform::kImplodeBinary},
};

std::vector<char> work(platform::kImplodeWorkSize);

Bytes Pack(const Bytes& input, unsigned type)
{
    Bytes packed;
    Pipe pipe{&input, 0, &packed};
    unsigned dictSize = 4096;
    if (platform::implode(ReadPipe, WritePipe, work.data(), &pipe, &type, &dictSize) != platform::kCmpNoError)
        std::abort();
    return packed;
}

using ExplodeFn = unsigned (*)(unsigned (*)(char*, unsigned*, void*), void (*)(char*, unsigned*, void*), char*, void*);

// Seconds of one decompression of `packed`, the best of a few; false in `ok` when
// the output differs from `input`.
double Time(ExplodeFn decode, const Bytes& packed, const Bytes& input, bool& ok)
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        Bytes output;
        output.reserve(input.size());
        Pipe pipe{&packed, 0, &output};
        const auto start = std::chrono::steady_clock::now();
        const unsigned result = decode(ReadPipe, WritePipe, work.data(), &pipe);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ok &= result == 0 && output == input;
        best = std::min(best, seconds);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    const int setCount = static_cast<int>(std::size(kSets));
    if (argc == 4 && std::strcmp(argv[1], "--count") == 0) {
        const int index = std::atoi(argv[2]);
        const int megabytes = std::atoi(argv[3]);
        if (index < 0 || index >= setCount || megabytes <= 0)
            return 2;
        const Bytes input = kSets[index].make(static_cast<std::size_t>(megabytes) << 20);
        const Bytes packed = Pack(input, kSets[index].type);
        Bytes output;
        output.reserve(input.size());
        Pipe pipe{&packed, 0, &output};
        testsupport::StartCounting();
        const unsigned result = platform::explode(ReadPipe, WritePipe, work.data(), &pipe);
        testsupport::StopCounting();
        return result == platform::kCmpNoError && output == input ? 0 : 1;
    }
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 8;
    if (megabytes <= 0)
        return 2;
    bool ok = true;
    for (int i = 0; i < setCount; ++i) {
        const DataSet& set = kSets[i];
        const Bytes input = set.make(static_cast<std::size_t>(megabytes) << 20);
        const Bytes packed = Pack(input, set.type);
        const double ours = Time(platform::explode, packed, input, ok);
        std::printf("%-7s %5.1f%% packed: ours %7.1f MB/s", set.name, 100.0 * packed.size() / input.size(),
                    input.size() / ours / 1e6);
#ifdef SUITE_HAVE_STORMLIB
        const double theirs = Time(::explode, packed, input, ok);
        std::printf(", StormLib %7.1f MB/s, %.2fx its speed", input.size() / theirs / 1e6, theirs / ours);
#endif
        const auto instructions = testsupport::CountInstructions(argv[0], {"--count", std::to_string(i), "1"});
        if (instructions)
            std::printf(", %.2f instructions a byte", static_cast<double>(*instructions) / (1 << 20));
        std::printf("\n");
    }
    if (!ok)
        std::printf("an output differs from its input\n");
    return ok ? 0 : 1;
}
