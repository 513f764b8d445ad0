#pragma once

#include "Zub32/ZubContext.h"
#include "protocol/ParameterBlock.h"

#include <cstddef>
#include <cstdint>

// The client side of the exchange channel: the process-wide state of the library's
// connections and the carrying of one named request.

// At most this many connections are open at once in one process.
constexpr int kZubConnectionSlots = 4;

// Registers the channel's window message and keeps its id (0 when registration fails).
// Runs once when the library loads.
void RegisterMmfAppMessage();

// Carries `command` with `request` to the context's host and reads the reply into the
// empty `reply`. True when carried: also when the context holds no live connection (then
// nothing is sent and the reply stays empty) and when the host answered with an empty
// reply. A reply with status 32102 disconnects the context, and so does a host that does
// not answer within the request time-out (then the request is not carried).
bool SendRequest(ZubContext* context, const char* command, ParameterBlock& request, ParameterBlock& reply);

// How long a request, or an attach, waits for the host's answer. A host that takes longer
// has stopped answering (its program was stopped or hangs): waiting on would hold the
// client for ever, so the request is given up.
inline constexpr int kZubRequestTimeoutMs = 15000;
// The environment variable that shortens the time-out of the connections opened after it
// is set, for their attach, requests and detach: whole milliseconds from 1 to
// kZubRequestTimeoutMs. It is read when a connection opens, not for every request. Tests of
// a host that stops answering set it, so as not to wait the whole time-out.
inline constexpr char kZubTimeoutVariable[] = "TIRVO_EXCHANGE_TIMEOUT_MS";
// The time-out a value of that variable gives: kZubRequestTimeoutMs when there is none, or
// when it is not a whole number in that range.
int ZubRequestTimeoutFrom(const char* text);
// The time-out the connections opened next use in place of the environment's; 0 or less
// gives the environment's back. For tests.
void SetZubRequestTimeout(int milliseconds);

// What the reply a host wrote in the view is to SendRequest.
enum class ZubReplyRead {
    kCarried,     // an empty reply, or a block with its status
    kNotCarried,  // a malformed reply, or a block without its status
    kHostEnded,   // a block with status 32102: the host has ended the connection
};
// Reads the reply in `view` (`viewSize` bytes) into the empty `reply`, as SendRequest
// does once the host has answered.
ZubReplyRead ReadHostReply(const unsigned char* view, std::size_t viewSize, ParameterBlock& reply);

// Releases whatever the context holds: detaches from the host, frees its table slot,
// unmaps and closes its mapping, and clears every field but the reserved one.
void DisconnectFromHost(ZubContext* context);

// Whether the context's connection is in the connection table: its id together with its
// host window, since two hosts may hand out the same id.
bool ZubConnectionIsOpen(const ZubContext& context);

// Whether a request of the connection is being carried: written into its view and not
// yet answered. A call made meanwhile on the same connection (from a signal handler or
// another thread) would overwrite the view, so the marshallers refuse it.
bool ZubConnectionIsBusy(const ZubContext& context);

// Marks a connection busy for its lifetime. SendRequest holds one while its request is
// in the view; a mark on a connection that is already busy (or not open) takes nothing.
class ZubRequestInProgress {
public:
    explicit ZubRequestInProgress(const ZubContext& context);
    // Takes the connection at `slot` of the connection table, found by the caller.
    explicit ZubRequestInProgress(int slot);
    ~ZubRequestInProgress();
    ZubRequestInProgress(const ZubRequestInProgress&) = delete;
    ZubRequestInProgress& operator=(const ZubRequestInProgress&) = delete;

    // False when the connection was busy already or is not open.
    bool Taken() const { return m_slot >= 0; }
    // The connection's index in the connection table while taken.
    int Slot() const { return m_slot; }

private:
    int m_slot = -1;
};
