#pragma once

#include "protocol/ParameterBlock.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The request and reply framing in the connection's view, written and read by both ends:
//   request: u32 B, the function name of B bytes with its NUL, u32 S, S bytes of block;
//   reply:   u32 R, R bytes of block (R = 0: an empty reply).
// The other process can change the view at any time, so a reader takes every field
// once, copies what it checked, and works on the copy alone.
namespace zubprotocol {

// Where the reply block starts, after its size word.
constexpr std::size_t kReplyOffset = 4;

// A request as the server copied it out of the view.
struct Request {
    // The name up to its first NUL.
    std::string function;
    // The serialized block, S bytes (at least the 4 of its count).
    std::vector<unsigned char> block;
};

// Writes `function` and the serialized `block`; false, nothing written, when the
// function is empty or the request does not fit in `viewSize` bytes.
bool WriteRequest(unsigned char* view, std::size_t viewSize, const char* function, ParameterBlock& block);

// Reads the request once: false for a name length or block size outside the view, a
// name without its NUL, or a block shorter than its count word.
bool ReadRequest(const unsigned char* view, std::size_t viewSize, Request& request);

// Writes the reply size word; the block was serialized at kReplyOffset.
void WriteReplySize(unsigned char* view, std::uint32_t replySize);

enum class ReplyRead { kBlock, kEmpty, kMalformed };
// Reads the reply into the empty `reply`: kEmpty for R = 0, kMalformed for a size past
// the view or a block cut short.
ReplyRead ReadReply(const unsigned char* view, std::size_t viewSize, ParameterBlock& reply);

}  // namespace zubprotocol
