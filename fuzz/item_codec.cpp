// Decodes the input as a wire item and as a reply block holding an item parameter, as
// the exchange library reads items a host sends. An item that decodes must encode again
// and decode to the same record.
#include "protocol/CmnZubUtils.h"
#include "protocol/ItemRecord.h"
#include "protocol/ParameterBlock.h"
#include "fuzz/FuzzSupport.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    if (size > INT_MAX)
        return 0;
    auto record = std::make_unique<ItemRecord>();
    if (UnpackItemRecord(data, static_cast<int>(size), record.get())) {
        std::unique_ptr<unsigned char[]> packed;
        int length = 0;
        if (PackItemRecord(*record, &packed, &length)) {
            auto again = std::make_unique<ItemRecord>();
            if (!UnpackItemRecord(packed.get(), length, again.get()) ||
                std::memcmp(record.get(), again.get(), sizeof(ItemRecord)) != 0)
                std::abort();
        }
    }
    // Every reader takes a block only once its size holds the count word.
    ParameterBlock reply;
    if (size >= 4 && reply.Deserialize(data, static_cast<int>(size))) {
        auto fromReply = std::make_unique<ItemRecord>();
        ReadItemParameter(reply, 19, fromReply.get());
    }
    return 0;
}
