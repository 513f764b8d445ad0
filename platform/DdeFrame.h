#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The frames DDE partners send each other over their sockets, one frame a packet: a kind
// byte and a 32-bit sequence, then the fields of the kind, each text a 16-bit length and
// its bytes, each data block a 32-bit length and its bytes (all little-endian). Every
// reader takes its fields bounded by the bytes received and refuses a frame of another
// kind or cut short; bytes past the fields are ignored.
namespace platform::ddeframe {

enum Kind : std::uint8_t {
    kConnect = 1,
    kAdviseStart = 2,
    kAdviseStop = 3,
    kPoke = 4,
    kRequest = 5,
    kRegister = 6,
    kAnswer = 7,
    kAdviseData = 8,
};

// Data of one transaction; a poke carries a short text, so this is generous.
constexpr std::size_t kLargestFrame = 65536;

// The fields of a received frame; those its kind does not carry stay empty.
struct Frame {
    std::uint8_t kind = 0;
    std::uint32_t sequence = 0;
    std::string service;
    std::string topic;
    // The id of the instance that connects.
    std::string partner;
    std::string item;
    std::string data;
    bool accepted = false;
};

// What a server reads from its partner: a connect (topic, service, instance id) while no
// conversation is open, afterwards an advise start or stop, a request (item) or a poke
// (item, data).
bool ReadServerFrame(const unsigned char* bytes, std::size_t size, bool inConversation, Frame* frame);
// The answer to a transaction: accepted flag (one byte) and data.
bool ReadAnswer(const unsigned char* bytes, std::size_t size, Frame* frame);
// Advise data a server sends unasked: item and data.
bool ReadAdviseData(const unsigned char* bytes, std::size_t size, Frame* frame);
// The notice that an instance registered a service.
bool ReadRegister(const unsigned char* bytes, std::size_t size, Frame* frame);

}  // namespace platform::ddeframe
