/*
 * Lays out a named request in the shared view and reads it back, and does the same for the reply's
 * size and block. A request is a 4-byte name length, the name with its NUL, a 4-byte block size
 * and the block; a reply is a size word with its block at kReplyOffset. The readers check each
 * length against the view's size and then parse private copies, so later changes in the view
 * cannot alter the result.
 */
#include "Zub32/protocol/ZubRequestView.h"

#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace zubprotocol {

bool WriteRequest(unsigned char* view, std::size_t viewSize, const char* function, ParameterBlock& block)
{
    if (view == nullptr || function == nullptr || *function == '\0')
        return false;
    const std::size_t nameLength = std::strlen(function) + 1;
    const std::size_t blockSize = static_cast<std::size_t>(block.GetSerializedSize());
    // The name is compared first so that the subtraction cannot wrap. With name "AB" (3 bytes) and
    // a 10-byte block, 21 bytes are needed: a view of 20 is refused because 18 > 17.
    if (nameLength > viewSize || 8 + blockSize > viewSize - nameLength)
        return false;
    // The block is serialized before anything else is written: a refusal leaves the view as it was.
    std::vector<unsigned char> serialized(blockSize);
    if (!block.Serialize(serialized.data(), static_cast<int>(blockSize)))
        return false;
    platform::WriteLE32(view, static_cast<std::uint32_t>(nameLength));
    std::memcpy(view + 4, function, nameLength);
    platform::WriteLE32(view + 4 + nameLength, static_cast<std::uint32_t>(blockSize));
    std::memcpy(view + 8 + nameLength, serialized.data(), blockSize);
    return true;
}

bool ReadRequest(const unsigned char* view, std::size_t viewSize, Request& request)
{
    if (view == nullptr || viewSize < 8)
        return false;
    // In 64 bits the sums below cannot overflow, even for lengths near the 32-bit limit.
    const auto size = static_cast<std::int64_t>(viewSize);
    const std::int64_t nameLength = platform::ReadLE32Signed(view);
    if (nameLength < 1 || 8 + nameLength > size)
        return false;
    const std::int64_t blockSize = platform::ReadLE32Signed(view + 4 + nameLength);
    if (blockSize < 4 || 8 + nameLength + blockSize > size)
        return false;

    std::vector<unsigned char> name(static_cast<std::size_t>(nameLength));
    std::memcpy(name.data(), view + 4, name.size());
    request.block.resize(static_cast<std::size_t>(blockSize));
    std::memcpy(request.block.data(), view + 8 + nameLength, request.block.size());
    // From here on only the copies are read.
    if (name.back() != '\0') {
        // A refused request keeps no block behind.
        request.block.clear();
        return false;
    }
    request.function.assign(reinterpret_cast<const char*>(name.data()));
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
    // viewSize is at least kReplyOffset here, so the difference cannot wrap.
    if (replySize > viewSize - kReplyOffset || replySize < 4)
        return ReplyRead::kMalformed;
    std::vector<unsigned char> copy(view + kReplyOffset, view + kReplyOffset + replySize);
    return reply.Deserialize(copy.data(), static_cast<int>(copy.size())) ? ReplyRead::kBlock : ReplyRead::kMalformed;
}

}  // namespace zubprotocol
