// Reads the input as the view a host answered a request in, as the exchange library
// takes the answer: the reply read out of the view, then the status and the record or
// item of the request read back into the caller's record. The first byte chooses the
// request (a row of the export table) and the client version, the rest is the view.
#include "Zub32/ZubCallHost.h"
#include "Zub32/ZubConnection.h"
#include "protocol/ExchangeRecords.h"
#include "protocol/ItemRecord.h"
#include "protocol/ParameterBlock.h"
#include "protocol/ZubChannel.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

const zub::CallDescriptor* const kRows[] = {
#define ZUB_TABLED(name, ...) &zub::rows::name,
#define ZUB_TABLED_OWN(name, ...) &zub::rows::name,
#define ZUB_DISPATCHED(name, ...) &zub::rows::name,
#include "Zub32/ZubExports.def"
#undef ZUB_TABLED
#undef ZUB_TABLED_OWN
#undef ZUB_DISPATCHED
};

constexpr std::int32_t kClientVersions[] = {18000, 14000, 15000};

// Room for the largest record, and for an item in an older client's layout.
constexpr std::size_t kRecordBytes = 16384;
static_assert(ItemRecordSize(zubprotocol::ClientLayout::V15000) <= static_cast<int>(kRecordBytes));
static_assert(ItemRecordSize(zubprotocol::ClientLayout::V14000) <= static_cast<int>(kRecordBytes));

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    if (size < 3)
        return 0;
    constexpr std::size_t kRowCount = std::size(kRows);
    const zub::CallDescriptor& descriptor = *kRows[(data[0] | data[1] << 8) % kRowCount];
    const std::int32_t clientVersion = kClientVersions[data[2] % std::size(kClientVersions)];
    const zub::CallInstance& instance = zub::InstanceFor(descriptor, clientVersion);

    static std::vector<unsigned char> view(zubprotocol::ViewSize());
    std::fill(view.begin(), view.end(), 0);
    std::memcpy(view.data(), data + 3, std::min(size - 3, view.size()));

    ParameterBlock reply;
    if (ReadHostReply(view.data(), view.size(), reply) == ZubReplyRead::kNotCarried)
        return 0;
    // The caller's record as it sent it: zeros, or an empty item of the current layout.
    const bool currentItem = (instance.form == zub::CallForm::kItemRead || instance.form == zub::CallForm::kItemPut) &&
                             clientVersion == 18000;
    const auto item = std::make_unique<ItemRecord>();
    std::vector<unsigned char> record(kRecordBytes);
    zub::TakeReply(descriptor, instance, clientVersion, reply,
                   currentItem ? static_cast<void*>(item.get()) : static_cast<void*>(record.data()));
    return 0;
}
