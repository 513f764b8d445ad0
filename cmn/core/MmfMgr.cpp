/*
 * Connects clients to named topics through shared memory: a window-message command attaches a
 * mapping, runs a request in it or detaches it. Attach finds the topic by the name at the start of
 * the view and writes a connection id back there; Request and Detach then look the entry up by
 * that id and the sender. An entry carries the mapping and view of its current connection, and a
 * null view marks a topic without one. Topics must be added before a client can attach, and the
 * table should be empty when the manager is destroyed.
 */
#include "cmn/core/MmfMgr.h"

#include "protocol/ZubChannel.h"
#include "protocol/ZubRequestView.h"
#include "cmn/core/MmfObj.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/LittleEndian.h"
#include "platform/MessageWindow.h"
#include "platform/WindowMessages.h"

#include <cstring>
#include <optional>
#include <string_view>

using namespace zubprotocol;

MmfMgr::MmfMgr() : VaskoArray(4) {}

MmfMgr::~MmfMgr()
{
    GEN_CHECK(GetCount() == 0);
    // Entries still present are released and freed, but their topics are not deleted, since the
    // table only points at them.
    while (auto* entry = static_cast<Entry*>(Pop())) {
        Release(*entry);
        delete entry;
    }
}

MmfMgr& MmfMgr::Global()
{
    static MmfMgr manager;
    return manager;
}

bool MmfMgr::Add(MmfObj* topic)
{
    if (!GEN_CHECK(topic != nullptr))
        return false;
    char name[kTopicNameBuffer];
    if (GEN_CHECK(topic->GetName(name, sizeof name) > 0))
        GEN_CHECK(FindByName(name) == nullptr);
    auto* entry = new Entry;
    entry->topic = topic;
    if (VaskoArray::Add(entry))
        return true;
    // The collection did not take the entry, so it must be freed here.
    delete entry;
    return false;
}

bool MmfMgr::Remove(MmfObj* topic)
{
    if (!GEN_CHECK(topic != nullptr))
        return false;
    char name[kTopicNameBuffer];
    if (!GEN_CHECK(topic->GetName(name, sizeof name) > 0))
        return false;
    Entry* entry = FindByName(name);
    if (entry == nullptr)
        return false;
    if (!GEN_CHECK(RemoveItem(entry, true) == entry))
        return false;
    delete entry;
    return true;
}

MmfMgr::Entry* MmfMgr::FindByName(const char* name)
{
    if (!GEN_CHECK(name != nullptr && *name != '\0'))
        return nullptr;
    // Cut to the length GetName cuts a topic's name to, so an overlong name still matches its own
    // topic.
    const std::size_t length = strnlen(name, kTopicNameBuffer - 1);
    for (int i = 0; i < GetCount(); ++i) {
        Entry* entry = ItemAt<Entry>(i);
        if (entry == nullptr)
            continue;
        char topicName[kTopicNameBuffer];
        // The name is asked of the topic at each lookup and not stored in the entry, so a SetName
        // after Add takes effect at once.
        const int topicLength = entry->topic->GetName(topicName, sizeof topicName);
        if (platform::AsciiEqualNoCase(std::string_view(topicName, static_cast<std::size_t>(topicLength)),
                                       std::string_view(name, length)))
            return entry;
    }
    return nullptr;
}

MmfMgr::Entry* MmfMgr::FindById(std::uint32_t id)
{
    for (int i = 0; i < GetCount(); ++i) {
        Entry* entry = ItemAt<Entry>(i);
        if (entry != nullptr && entry->connectionId == id)
            return entry;
    }
    return nullptr;
}

MmfMgr::Entry* MmfMgr::FindOwnConnection(std::uint32_t id)
{
    // An entry that was never attached has id 0, so 0 must not find it.
    if (id == 0)
        return nullptr;
    Entry* entry = FindById(id);
    // An id is only good on the link that attached it: ids are guessable.
    if (entry == nullptr || entry->sender != platform::MessageWindow::CurrentSender())
        return nullptr;
    return entry;
}

std::uint32_t MmfMgr::NewConnectionId()
{
    // The tick count, but never 0 and never an id another entry still answers to.
    std::uint32_t id = platform::GetTickCount();
    // With a tick count of 5000 and entries holding 5000 and 5001, the loop settles on 5002. An
    // entry keeps its id after a detach, so old ids are avoided too, and a wrap past the largest
    // value skips 0.
    while (id == 0 || FindById(id) != nullptr)
        ++id;
    return id;
}

void MmfMgr::Release(Entry& entry)
{
    // Only the view and mapping are cleared. The id and sender stay in the entry, which is why
    // Request and StandingOf test the view as well.
    platform::UnmapViewOfFile(entry.view, ViewSize());
    platform::CloseHandle(entry.mapping);
    entry.view = nullptr;
    entry.mapping = 0;
}

int MmfMgr::OnMessage(int command, std::intptr_t argument)
{
    switch (command) {
    case kAttach:
        return Attach(static_cast<platform::MappingHandle>(argument));
    case kDetach:
        return Detach(static_cast<std::uint32_t>(argument));
    case kRequest:
        return Request(static_cast<std::uint32_t>(argument));
    default:
        return kBadCommand;
    }
}

int MmfMgr::Attach(platform::MappingHandle mapping)
{
    if (mapping == 0)
        return kNullMapping;
    auto* view = static_cast<unsigned char*>(platform::MapViewOfFile(mapping, ViewSize()));
    if (view == nullptr) {
        // The manager owns the handle from the moment the message arrives, so failing paths from
        // here on have to close it.
        platform::CloseHandle(mapping);
        return kMapFailed;
    }
    // The name is copied out of the view before it is measured.
    char name[kTopicNameBuffer];
    std::memcpy(name, view, kTopicNameBuffer - 1);
    name[kTopicNameBuffer - 1] = '\0';
    const std::size_t length = std::strlen(name);
    Entry* entry = length > 0 ? FindByName(name) : nullptr;
    if (entry == nullptr) {
        platform::UnmapViewOfFile(view, ViewSize());
        platform::CloseHandle(mapping);
        return kNoTopic;
    }
    if (entry->view != nullptr) {
        if (!entry->topic->IsTerminated()) {
            platform::UnmapViewOfFile(view, ViewSize());
            // The handles must be compared before the new one is closed. The answer tells a client
            // that attached the same mapping twice from one that met a topic in use.
            const bool same = platform::SameMapping(mapping, entry->mapping);
            platform::CloseHandle(mapping);
            return same ? kAlreadyAttached : kTopicBusy;
        }
        // The topic has ended its side, so the old connection gives way. OnReattach runs with the
        // new view already in place, but with the id and sender still those of the old connection.
        Release(*entry);
        entry->mapping = mapping;
        entry->view = view;
        entry->topic->OnReattach();
    } else {
        entry->mapping = mapping;
        entry->view = view;
    }
    entry->connectionId = NewConnectionId();
    entry->sender = platform::MessageWindow::CurrentSender();
    m_attachedBy.insert(entry->sender);
    // The id is handed back in the view, over the first four bytes of the name, because the return
    // value carries only a status.
    platform::WriteLE32(view, entry->connectionId);
    return kDone;
}

int MmfMgr::Detach(std::uint32_t id)
{
    Entry* entry = FindOwnConnection(id);
    if (entry == nullptr)
        return kUnknownConnection;
    Release(*entry);
    return kDone;
}

int MmfMgr::Request(std::uint32_t id)
{
    Entry* entry = FindOwnConnection(id);
    if (entry == nullptr || entry->view == nullptr)
        return kUnknownConnection;
    // The client can rewrite the view at any time: the request is validated once, copied
    // out, and only the copy is used. The reply is then written over the request.
    std::optional<zubprotocol::Request> nested;
    zubprotocol::Request& request = m_handlingRequest ? nested.emplace() : m_request;
    if (!ReadRequest(entry->view, ViewSize(), request))
        return kNotHandled;
    // Puts the former flag back on every way out: an inner request restores true, so the outer one
    // stays marked, and the outermost restores false.
    struct Handling {
        bool& flag;
        const bool before;
        ~Handling() { flag = before; }
    } handling {m_handlingRequest, m_handlingRequest};
    m_handlingRequest = true;
    int replySize = 0;
    const bool handled = entry->topic->HandleRequest(request.function.c_str(), request.block.data(),
                                                     static_cast<int>(request.block.size()),
                                                     entry->view + kReplyOffset, kReplyCapacity, &replySize);
    if (!handled)
        return kNotHandled;
    WriteReplySize(entry->view, static_cast<std::uint32_t>(replySize));
    return kDone;
}

void MmfMgr::OnSenderGone(std::uint64_t sender)
{
    m_attachedBy.erase(sender);
    for (int i = 0; i < GetCount(); ++i) {
        Entry* entry = ItemAt<Entry>(i);
        if (entry != nullptr && entry->sender == sender && entry->view != nullptr)
            Release(*entry);
    }
}

platform::MessageWindow::DesignStanding MmfMgr::StandingOf(std::uint64_t sender) const
{
    platform::MessageWindow::DesignStanding standing;
    if (sender == 0)
        return standing;
    for (int i = 0; i < GetCount(); ++i) {
        const Entry* entry = ItemAt<Entry>(i);
        if (entry != nullptr && entry->sender == sender && entry->view != nullptr)
            standing.holds = true;
    }
    // A sender that attached and then detached has holds false but opened true, because the set
    // remembers it until OnSenderGone.
    standing.opened = standing.holds || m_attachedBy.count(sender) != 0;
    return standing;
}
