// Compresses the input with the coding and dictionary its first byte picks, then
// decompresses it: the result must be the input again.
#include "fuzz/FuzzSupport.h"
#include "platform/Implode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The codec hands the same parameter to both callbacks.
struct Streams {
    const std::uint8_t* in;
    std::size_t left;
    std::vector<std::uint8_t> out;
};

unsigned Read(char* buffer, unsigned* size, void* param)
{
    auto& s = *static_cast<Streams*>(param);
    const auto n = static_cast<unsigned>(std::min<std::size_t>(*size, s.left));
    std::memcpy(buffer, s.in, n);
    s.in += n;
    s.left -= n;
    return n;
}

void Append(char* buffer, unsigned* size, void* param)
{
    auto& out = static_cast<Streams*>(param)->out;
    out.insert(out.end(), buffer, buffer + *size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    unsigned type = input.selector & 1 ? platform::kImplodeAscii : platform::kImplodeBinary;
    unsigned dictSize = 1024u << ((input.selector >> 1) % 3);
    std::vector<char> work(platform::kImplodeWorkSize);

    Streams packed{input.data, input.size, {}};
    if (platform::implode(Read, Append, work.data(), &packed, &type, &dictSize) != platform::kCmpNoError)
        std::abort();

    Streams unpacked{packed.out.data(), packed.out.size(), {}};
    if (platform::explode(Read, Append, work.data(), &unpacked) != platform::kCmpNoError)
        std::abort();
    if (unpacked.out.size() != input.size || !std::equal(unpacked.out.begin(), unpacked.out.end(), input.data))
        std::abort();
    return 0;
}
