// Decompresses the input as one imploded stream: every result is allowed, reading or
// writing outside the buffers is not.
#include "fuzz/FuzzSupport.h"
#include "platform/Implode.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Streams {
    const std::uint8_t* in;
    std::size_t left;
    std::size_t written = 0;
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

void Write(char*, unsigned* size, void* param)
{
    auto& s = *static_cast<Streams*>(param);
    s.written += *size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    std::vector<char> work(platform::kImplodeWorkSize);
    Streams streams{data, size};
    platform::explode(Read, Write, work.data(), &streams);
    return 0;
}
