#pragma once

#include "cmn/core/VaskoArray.h"
#include "protocol/ZubRequestView.h"
#include "platform/MessageWindow.h"
#include "platform/SharedMapping.h"

#include <cstdint>
#include <set>

class MmfObj;

// The server end of the exchange channel: the table of topics and their connections,
// and the handler of the "MmfAppMessage" window message. Runs on the thread that owns
// the main window; one global instance serves the program. Its entries are heap records
// it owns, one per topic.
class MmfMgr : public VaskoArray {
public:
    struct Entry {
        MmfObj* topic = nullptr;
        std::uint32_t connectionId = 0;
        platform::MappingHandle mapping = 0;
        unsigned char* view = nullptr;
        // The sender that attached: only its link may drive or end the connection.
        std::uint64_t sender = 0;
    };

    MmfMgr();
    ~MmfMgr() override;
    MmfMgr(const MmfMgr&) = delete;
    MmfMgr& operator=(const MmfMgr&) = delete;

    static MmfMgr& Global();

    // The handler of the message (commands and answers in protocol/ZubChannel.h). For attach `argument` is the mapping handle, which
    // the manager owns from then on; for detach and request it is the connection id.
    int OnMessage(int command, std::intptr_t argument);
    bool Add(MmfObj* topic);
    bool Remove(MmfObj* topic);
    Entry* FindByName(const char* name);
    Entry* FindById(std::uint32_t id);
    // A sender's link has closed: its connections are released as if it had detached.
    void OnSenderGone(std::uint64_t sender);
    // Whether the sender holds a connection to a topic (an open design) now, and whether it
    // ever attached one on its link: the window keeps such links when it makes room.
    platform::MessageWindow::DesignStanding StandingOf(std::uint64_t sender) const;

private:
    // The collection's own Add and Remove of raw entries stay inside the manager.
    using VaskoArray::Add;
    using VaskoArray::Remove;

    int Attach(platform::MappingHandle mapping);
    int Detach(std::uint32_t id);
    int Request(std::uint32_t id);
    Entry* FindOwnConnection(std::uint32_t id);
    std::uint32_t NewConnectionId();
    static void Release(Entry& entry);

    // The copy of the request being handled, kept from one request to the next so that
    // its buffers are reused; a request handled inside another's handler copies into
    // buffers of its own.
    zubprotocol::Request m_request;
    bool m_handlingRequest = false;
    // The senders that attached a connection, until their links close.
    std::set<std::uint64_t> m_attachedBy;
};
