/*
 * Checks how a request and a reply are laid out in a fixed memory view shared by client and host.
 * A request is a name length, the name with its NUL, a block size and a parameter block; a reply
 * is a size and a block. The tests write a request and read it back, then hand both readers views
 * with bad lengths. Most views are 64 bytes, so the limits in the tables follow from that size.
 */
#include "protocol/ZubRequestView.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using zubprotocol::ReadReply;
using zubprotocol::ReadRequest;
using zubprotocol::ReplyRead;
using zubprotocol::Request;
using zubprotocol::WriteRequest;

// Puts the given bytes at the start of a view and fills the rest with 0xEE. start must not be
// longer than size, as the copy has no check.
Bytes View(const Bytes& start, std::size_t size = 64)
{
    Bytes view(size, 0xEE);
    std::memcpy(view.data(), start.data(), start.size());
    return view;
}

TEST(ZubRequestView, RequestLayout)
{
    // "ZUB_Nets" with parameter 31 = 0x01020304: B = 9, the name and NUL, S = 16, the block.
    const Bytes expected = {0x09, 0, 0, 0, 'Z', 'U', 'B', '_', 'N', 'e', 't', 's', 0,
                            0x10, 0, 0, 0,
                            0x01, 0, 0, 0, 0x1F, 0, 0, 0, 0x04, 0, 0, 0, 0x04, 0x03, 0x02, 0x01};
    ParameterBlock block;
    const unsigned char value[] = {0x04, 0x03, 0x02, 0x01};
    block.AddItem(31, value, 4);
    Bytes view(64, 0xEE);
    ASSERT_TRUE(WriteRequest(view.data(), view.size(), "ZUB_Nets", block));
    // 33 = 4 for the name length + 9 for the name + 4 for the block size + 16 for the block.
    EXPECT_EQ(Bytes(view.begin(), view.begin() + 33), expected);
    EXPECT_EQ(view[33], 0xEE) << "nothing written past the request";

    Request request;
    ASSERT_TRUE(ReadRequest(view.data(), view.size(), request));
    EXPECT_EQ(request.function, "ZUB_Nets");
    // The block starts at 17, after 4 + 9 + 4 bytes, and is handed over without its size word.
    EXPECT_EQ(request.block, Bytes(expected.begin() + 17, expected.end()));
}

TEST(ZubRequestView, RequestThatDoesNotFitLeavesTheViewAlone)
{
    ParameterBlock block;
    // Taken off are the two length words (8), the name with its NUL (9), and the block's count and
    // item header (12). That leaves room for 35 bytes, so 36 make a request of 65.
    const Bytes payload(64 - 8 - 9 - 12 + 1, 'x');  // one byte more than the view holds
    block.AddItem(2, payload.data(), static_cast<int>(payload.size()));
    Bytes view(64, 0xEE);
    EXPECT_FALSE(WriteRequest(view.data(), view.size(), "ZUB_Nets", block));
    ParameterBlock empty;
    // An empty name is refused although it would fit. The view is compared after both refusals.
    EXPECT_FALSE(WriteRequest(view.data(), view.size(), "", empty));
    EXPECT_EQ(view, Bytes(64, 0xEE));
}

TEST(ZubRequestView, MalformedRequestsAreRefused)
{
    struct Case {
        const char* what;
        Bytes start;
    };
    // The two length words take 8 of the 64 bytes, leaving 56 for name and block. A name of 0x39 =
    // 57 is too long by itself, and with a name of 2 a block of 0x37 = 55 is one byte over.
    const Case kCases[] = {
        {"name length past the view", {0x39, 0, 0, 0}},
        {"negative name length", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"zero name length", {0, 0, 0, 0}},
        {"name without its NUL", {0x04, 0, 0, 0, 'Z', 'U', 'B', '_', 0x04, 0, 0, 0, 0, 0, 0, 0}},
        {"block size past the view", {0x02, 0, 0, 0, 'X', 0, 0x37, 0, 0, 0}},
        {"negative block size", {0x02, 0, 0, 0, 'X', 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"block shorter than its count", {0x02, 0, 0, 0, 'X', 0, 0x03, 0, 0, 0}},
    };
    for (const Case& c : kCases) {
        const Bytes view = View(c.start);
        Request request;
        EXPECT_FALSE(ReadRequest(view.data(), view.size(), request)) << c.what;
    }
    // The largest request the view holds: B and S together fill it.
    const Bytes full = View({0x02, 0, 0, 0, 'X', 0, 0x36, 0, 0, 0});
    Request request;
    EXPECT_TRUE(ReadRequest(full.data(), full.size(), request));
    EXPECT_EQ(request.block.size(), 0x36u);
}

// The client may rewrite the view while the host works: the request is a copy, taken
// once, and a name with an earlier NUL ends there.
TEST(ZubRequestView, RequestIsACopyOfTheView)
{
    // The length 6 covers A, NUL, B, C, D, NUL. The last byte is the NUL the reader asks for, and
    // the first NUL ends the name.
    Bytes view = View({0x06, 0, 0, 0, 'A', 0, 'B', 'C', 'D', 0, 0x04, 0, 0, 0, 0, 0, 0, 0});
    Request request;
    ASSERT_TRUE(ReadRequest(view.data(), view.size(), request));
    std::memset(view.data(), 'Z', view.size());
    EXPECT_EQ(request.function, "A");
    EXPECT_EQ(request.block, (Bytes {0, 0, 0, 0}));
}

TEST(ZubRequestView, ReplyReading)
{
    struct Case {
        const char* what;
        Bytes start;
        ReplyRead expected;
        int items;
    };
    // The size word takes 4 bytes, so 0x3D = 61 needs 65 and is malformed. A size of 0 is a valid
    // empty reply, while 2 cannot hold a count. In the last row 8 bytes hold the count and an id
    // but no length.
    const Case kCases[] = {
        {"status only", {0x10, 0, 0, 0, 0x01, 0, 0, 0, 0x35, 0, 0, 0, 0x04, 0, 0, 0, 0x79, 0x7D, 0, 0},
         ReplyRead::kBlock, 1},
        {"empty reply", {0, 0, 0, 0}, ReplyRead::kEmpty, 0},
        {"size past the view", {0x3D, 0, 0, 0}, ReplyRead::kMalformed, 0},
        {"size below the count word", {0x02, 0, 0, 0, 0, 0}, ReplyRead::kMalformed, 0},
        {"block cut short", {0x08, 0, 0, 0, 0x01, 0, 0, 0, 0x35, 0, 0, 0}, ReplyRead::kMalformed, 0},
    };
    for (const Case& c : kCases) {
        const Bytes view = View(c.start);
        ParameterBlock reply;
        // Malformed replies must be answered by the result alone, with no assertion report.
        EXPECT_ASSERTS(0, EXPECT_EQ(ReadReply(view.data(), view.size(), reply), c.expected) << c.what);
        EXPECT_EQ(reply.GetCount(), c.items) << c.what;
    }
}

}  // namespace
