/*
 * Feeds hand-written byte strings to the frame readers and checks the decoded fields, then the
 * refusals. A frame starts with a kind byte and a four-byte little-endian sequence number; names
 * follow with a two-byte length, data with a four-byte one. The readers get a pointer and a size,
 * so a length that promises more than the size allows must make them return false.
 */
#include "platform/DdeFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::ddeframe::Frame;

// Built from a list because frames are full of zero bytes, at which a string made from a plain
// literal would end.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string out;
    for (const int b : bytes)
        out.push_back(static_cast<char>(b));
    return out;
}

// The pointer lasts only as long as the string, which is why callers keep their frames in named
// variables.
const unsigned char* Data(const std::string& bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }

TEST(DdeFrame, ReadsTheFieldsOfEachKind)
{
    // Connect, sequence 9: topic "T", service "SV", instance "i1".
    Frame connect;
    const std::string connectBytes = Bytes({1, 9, 0, 0, 0, 1, 0, 'T', 2, 0, 'S', 'V', 2, 0, 'i', '1'});
    // The flag tells whether a conversation is already open: with false the reader takes a
    // connect, with true it takes requests such as the poke below and refuses a connect.
    ASSERT_TRUE(platform::ddeframe::ReadServerFrame(Data(connectBytes), connectBytes.size(), false, &connect));
    EXPECT_EQ(connect.sequence, 9u);
    EXPECT_EQ(connect.topic, "T");
    EXPECT_EQ(connect.service, "SV");
    EXPECT_EQ(connect.partner, "i1");

    // Poke, sequence 0x01020304: item "I", data "abc".
    Frame poke;
    // After the kind, 4, the bytes 4, 3, 2, 1 give the sequence 0x01020304, lowest byte first.
    const std::string pokeBytes = Bytes({4, 4, 3, 2, 1, 1, 0, 'I', 3, 0, 0, 0, 'a', 'b', 'c'});
    ASSERT_TRUE(platform::ddeframe::ReadServerFrame(Data(pokeBytes), pokeBytes.size(), true, &poke));
    EXPECT_EQ(poke.sequence, 0x01020304u);
    EXPECT_EQ(poke.item, "I");
    EXPECT_EQ(poke.data, "abc");

    // Answer to 5, accepted, data "ok".
    Frame answer;
    const std::string answerBytes = Bytes({7, 5, 0, 0, 0, 1, 2, 0, 0, 0, 'o', 'k'});
    ASSERT_TRUE(platform::ddeframe::ReadAnswer(Data(answerBytes), answerBytes.size(), &answer));
    EXPECT_EQ(answer.sequence, 5u);
    EXPECT_TRUE(answer.accepted);
    EXPECT_EQ(answer.data, "ok");
}

TEST(DdeFrame, RefusesAFrameOfAnotherKindOrCutShort)
{
    enum Reader { kServer, kConversation, kAnswer, kAdvise, kRegister };
    struct Case {
        Reader reader;
        std::string bytes;
        const char* what;
    };
    // The cut frames break off inside a field or promise more than follows, as the instance id of
    // length 3 with two bytes left. The poke length 0xFFFFFFFF is the extreme: added to a position
    // in 32 bits it would wrap to a small number.
    const Case cases[] = {
        {kServer, Bytes({1, 9, 0, 0}), "sequence cut short"},
        {kServer, Bytes({5, 9, 0, 0, 0, 1, 0, 'T'}), "a request before the connect"},
        {kServer, Bytes({1, 9, 0, 0, 0, 1, 0, 'T', 2, 0, 'S', 'V', 3, 0, 'i', '1'}), "instance id cut short"},
        {kConversation, Bytes({1, 9, 0, 0, 0, 1, 0, 'T', 0, 0, 0, 0}), "a connect in a conversation"},
        {kConversation, Bytes({9, 9, 0, 0, 0, 1, 0, 'T'}), "an unknown kind"},
        {kConversation, Bytes({4, 9, 0, 0, 0, 1, 0, 'I', 0xFF, 0xFF, 0xFF, 0xFF, 'x'}), "poke data past the frame"},
        {kConversation, Bytes({5, 9, 0, 0, 0, 0xFF, 0xFF, 'I'}), "item past the frame"},
        {kAnswer, Bytes({7, 5, 0, 0, 0}), "no accepted flag"},
        {kAnswer, Bytes({8, 5, 0, 0, 0, 1, 0, 0, 0, 0}), "advise data for an answer"},
        {kAdvise, Bytes({8, 0, 0, 0, 0, 1, 0, 'I', 2, 0, 0, 0, 'x'}), "advise data cut short"},
        {kRegister, Bytes({6, 0, 0, 0, 0, 5, 0, 'T'}), "service cut short"},
    };
    for (const Case& c : cases) {
        Frame frame;
        bool read = false;
        switch (c.reader) {
        case kServer:
            read = platform::ddeframe::ReadServerFrame(Data(c.bytes), c.bytes.size(), false, &frame);
            break;
        case kConversation:
            read = platform::ddeframe::ReadServerFrame(Data(c.bytes), c.bytes.size(), true, &frame);
            break;
        case kAnswer:
            read = platform::ddeframe::ReadAnswer(Data(c.bytes), c.bytes.size(), &frame);
            break;
        case kAdvise:
            read = platform::ddeframe::ReadAdviseData(Data(c.bytes), c.bytes.size(), &frame);
            break;
        case kRegister:
            read = platform::ddeframe::ReadRegister(Data(c.bytes), c.bytes.size(), &frame);
            break;
        }
        EXPECT_FALSE(read) << c.what;
    }
}

}  // namespace
