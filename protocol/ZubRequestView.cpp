#include "protocol/ZubRequestView.h"

#include "platform/LittleEndian.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace zubprotocol {

namespace {

constexpr std::uint32_t kSmallReply = 2048;

}  // namespace

bool WriteRequest(unsigned char* view, std::size_t viewSize, const char* function, ParameterBlock& block)
{
    if (view == nullptr || function == nullptr || *function == '\0')
        return false;
    const std::size_t nameLength = std::strlen(function) + 1;
    if (nameLength > viewSize || 8 > viewSize - nameLength)
        return false;
    // The block goes in first: it writes nothing when it does not fit, and then the view
    // is as it was.
    const std::size_t room = std::min<std::size_t>(viewSize - nameLength - 8, INT_MAX);
    const int blockSize = block.SerializeWithin(view + 8 + nameLength, static_cast<int>(room));
    if (blockSize < 0)
        return false;
    platform::WriteLE32(view, static_cast<std::uint32_t>(nameLength));
    std::memcpy(view + 4, function, nameLength);
    platform::WriteLE32(view + 4 + nameLength, static_cast<std::uint32_t>(blockSize));
    return true;
}

bool ReadRequest(const unsigned char* view, std::size_t viewSize, Request& request)
{
    if (view == nullptr || viewSize < 8)
        return false;
    const auto size = static_cast<std::int64_t>(viewSize);
    const std::int64_t nameLength = platform::ReadLE32Signed(view);
    if (nameLength < 1 || 8 + nameLength > size)
        return false;
    const std::int64_t blockSize = platform::ReadLE32Signed(view + 4 + nameLength);
    if (blockSize < 4 || 8 + nameLength + blockSize > size)
        return false;

    request.function.assign(reinterpret_cast<const char*>(view + 4), static_cast<std::size_t>(nameLength));
    request.block.resize(static_cast<std::size_t>(blockSize));
    std::memcpy(request.block.data(), view + 8 + nameLength, request.block.size());
    // From here on only the copies are read. The name ends at its first zero byte,
    // which must be its last.
    if (request.function.back() != '\0') {
        request.function.clear();
        request.block.clear();
        return false;
    }
    request.function.resize(std::strlen(request.function.c_str()));
    return true;
}

void WriteReplySize(unsigned char* view, std::uint32_t replySize)
{
    platform::WriteLE32(view, replySize);
}

ReplyRead ReadReply(const unsigned char* view, std::size_t viewSize, ParameterBlock& reply)
{
    if (view == nullptr || viewSize < kReplyOffset)
        return ReplyRead::kMalformed;
    const std::uint32_t replySize = platform::ReadLE32(view);
    if (replySize == 0)
        return ReplyRead::kEmpty;
    if (replySize > viewSize - kReplyOffset || replySize < 4)
        return ReplyRead::kMalformed;
    // The other process can still write the view: the reply is read from a copy of
    // its own, on the stack when it is as small as most replies are.
    unsigned char small[kSmallReply];
    std::unique_ptr<unsigned char[]> large;
    unsigned char* copy = small;
    if (replySize > kSmallReply) {
        large.reset(new unsigned char[replySize]);
        copy = large.get();
    }
    std::memcpy(copy, view + kReplyOffset, replySize);
    return reply.Deserialize(copy, static_cast<int>(replySize)) ? ReplyRead::kBlock : ReplyRead::kMalformed;
}

}  // namespace zubprotocol
