// Rebuilds a parameter block from the input as a request arrives. A block that reads
// must serialize again to bytes that read back to the same block.
#include "protocol/ParameterBlock.h"
#include "fuzz/FuzzSupport.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

std::vector<unsigned char> Serialized(ParameterBlock& block)
{
    const int size = block.GetSerializedSize();
    if (size < 0)
        std::abort();
    std::vector<unsigned char> out(static_cast<std::size_t>(size));
    if (!block.Serialize(out.data(), size))
        std::abort();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    // Every reader takes a block only once its size holds the count word.
    if (size > INT_MAX || size < 4)
        return 0;
    ParameterBlock block;
    if (!block.Deserialize(data, static_cast<int>(size)))
        return 0;
    for (int i = 0; i < block.GetCount(); ++i) {
        int id = 0;
        void* copy = nullptr;
        block.GetItemAllocAt(i, &id, &copy);
        delete[] static_cast<unsigned char*>(copy);
        if (block.FindItem(id) < 0 || block.FindItem(id) > i)
            std::abort();
    }
    const std::vector<unsigned char> once = Serialized(block);
    ParameterBlock again;
    if (!again.Deserialize(once.data(), static_cast<int>(once.size())) || Serialized(again) != once)
        std::abort();
    return 0;
}
