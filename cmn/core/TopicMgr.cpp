/*
 * Keeps a name-searched list of topics and carries both ends of their DDE traffic. Initialize must
 * succeed before AddTopic takes a topic; RegisterService then connects to the partners and offers
 * the service name. Incoming transactions arrive in DdeCallback, which finds the entry by topic
 * name and hands item requests and data to the topic. An entry holds two separate conversations:
 * client, opened by ConnectTopic towards the partner, and server, noted when a partner connects
 * here. Zero in either means no conversation.
 */
#include "cmn/core/TopicMgr.h"

#include "cmn/core/TopicObj.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <cstring>

namespace {

// Names are read into buffers of this many bytes, their terminator included.
constexpr std::size_t kNameBuffer = 100;

// Cuts a name to 99 bytes, leaving the last of the 100 for the terminator. FindEntry cuts both
// sides of its comparison this way, so names that differ only from the 100th byte on count as the
// same topic.
std::string Bounded(const std::string& name)
{
    return name.substr(0, kNameBuffer - 1);
}

}  // namespace

TopicMgr::TopicMgr() : VaskoArray(4) {}

TopicMgr::~TopicMgr()
{
    GEN_CHECK(GetCount() == 0);
    DeleteAll<Entry>();
}

// A callback may add or remove topics while a walk is under way: walks go by name.
std::vector<std::string> TopicMgr::TopicNames() const
{
    std::vector<std::string> names;
    for (int i = 0; i < GetCount(); ++i) {
        if (const Entry* entry = ItemAt<Entry>(i))
            names.push_back(entry->topic->TopicName());
    }
    return names;
}

bool TopicMgr::Initialize(const char* service, platform::EventLoop& loop)
{
    if (!GEN_CHECK(service != nullptr && *service != '\0'))
        return false;
    // Built in a local first, so a failed start leaves m_service and m_instance as they were. The
    // callback captures this, so the manager must stay at its address while the instance lives.
    auto instance = std::make_unique<platform::DdeInstance>(
        loop, [this](const platform::DdeCall& call) { return DdeCallback(call); });
    if (!instance->IsValid())
        return false;
    m_service = service;
    m_instance = std::move(instance);
    return true;
}

bool TopicMgr::AddTopic(TopicObj* topic)
{
    if (!m_instance || !GEN_CHECK(topic != nullptr) || !GEN_CHECK(!topic->TopicName().empty()))
        return false;
    // The entry keeps a pointer and no copy of the name, so lookups read the topic's current name
    // and the topic must outlive its entry. SetNames on an added topic changes what it is found
    // under without passing this duplicate test.
    if (FindEntry(topic->TopicName().c_str()) != nullptr)
        return false;
    auto* entry = new Entry;
    entry->topic = topic;
    if (Add(entry))
        return true;
    delete entry;
    return false;
}

bool TopicMgr::RemoveTopic(TopicObj* topic)
{
    if (!GEN_CHECK(m_instance != nullptr) || !GEN_CHECK(topic != nullptr))
        return false;
    Entry* entry = FindEntry(topic->TopicName().c_str());
    if (entry == nullptr)
        return false;
    // Removing a topic still talking to its partner is a caller's slip; end the talk.
    if (!GEN_CHECK(entry->client == 0))
        m_instance->Disconnect(entry->client);
    // The record leaves the array before it is freed, because lookups follow the pointers the
    // array still holds.
    RemoveItem(entry, true);
    delete entry;
    return true;
}

TopicObj* TopicMgr::FindTopic(const char* name)
{
    Entry* entry = FindEntry(name);
    return entry ? entry->topic : nullptr;
}

TopicMgr::Entry* TopicMgr::FindEntry(const char* name)
{
    if (!GEN_CHECK(name != nullptr && *name != '\0'))
        return nullptr;
    const std::string wanted = Bounded(name);
    for (int i = 0; i < GetCount(); ++i) {
        Entry* entry = ItemAt<Entry>(i);
        if (entry != nullptr && platform::AsciiEqualNoCase(Bounded(entry->topic->TopicName()), wanted))
            return entry;
    }
    return nullptr;
}

TopicMgr::Entry* TopicMgr::FindByServerConversation(platform::DdeConversation conversation)
{
    for (int i = 0; i < GetCount(); ++i) {
        Entry* entry = ItemAt<Entry>(i);
        if (entry != nullptr && entry->server == conversation)
            return entry;
    }
    return nullptr;
}

void TopicMgr::ConnectTopic(const char* name)
{
    if (!GEN_CHECK(name != nullptr) || !m_instance)
        return;
    Entry* entry = FindEntry(name);
    // An entry already connected is skipped, so ConnectAll can run on each Register event and try
    // just the topics still unconnected. A topic without a partner name acts as a server alone.
    if (entry == nullptr || entry->client != 0 || entry->topic->ServiceName().empty())
        return;
    entry->client = m_instance->Connect(entry->topic->ServiceName(), entry->topic->TopicName());
    if (entry->client == 0)
        return;
    // Advise loops belong to a conversation, so they are asked for again after each new
    // connection. The walk uses the topic's own list cursor, so nothing else may walk its advise
    // items until it ends.
    for (const char* item = entry->topic->FirstAdviseItem(); item; item = entry->topic->NextAdviseItem())
        m_instance->AdviseStart(entry->client, item);
}

void TopicMgr::ConnectAll()
{
    for (const std::string& name : TopicNames())
        ConnectTopic(name.c_str());
}

void TopicMgr::DisconnectTopic(const char* name)
{
    if (!GEN_CHECK(name != nullptr) || !m_instance)
        return;
    Entry* entry = FindEntry(name);
    if (entry == nullptr || entry->client == 0)
        return;
    // The loops are stopped while their conversation still exists. The zero set afterwards lets
    // ConnectTopic open a new one.
    for (const char* item = entry->topic->FirstAdviseItem(); item; item = entry->topic->NextAdviseItem())
        m_instance->AdviseStop(entry->client, item);
    m_instance->Disconnect(entry->client);
    entry->client = 0;
}

void TopicMgr::DisconnectAll()
{
    for (const std::string& name : TopicNames())
        DisconnectTopic(name.c_str());
}

void TopicMgr::OnDisconnect(platform::DdeConversation conversation)
{
    for (int i = 0; i < GetCount(); ++i) {
        // The partner's service went away under this topic's own conversation: it is
        // gone, so the next registration of the partner may connect afresh.
        Entry* entry = ItemAt<Entry>(i);
        if (entry != nullptr && entry->client == conversation)
            entry->client = 0;
    }
    // A partner leaving the server side also ends this topic's own conversation with its partner
    // service. If the loop above has already cleared client, DisconnectTopic finds zero and does
    // nothing.
    Entry* entry = FindByServerConversation(conversation);
    if (entry == nullptr)
        return;
    DisconnectTopic(entry->topic->TopicName().c_str());
    entry->server = 0;
}

void TopicMgr::RegisterService()
{
    if (!m_instance)
        return;
    // Partners already running are reached here; one that starts later is picked up by the
    // Register event in DdeCallback.
    ConnectAll();
    m_instance->RegisterService(m_service);
}

void TopicMgr::UnregisterService()
{
    if (!GEN_CHECK(m_instance != nullptr))
        return;
    // The name is withdrawn before the client conversations are closed, so new partners are not
    // invited during the shutdown.
    m_instance->UnregisterService(m_service);
    DisconnectAll();
}

bool TopicMgr::Poke(const char* topic, const char* item, const void* data, int size)
{
    if (!GEN_CHECK(topic != nullptr && *topic != '\0') || !GEN_CHECK(item != nullptr && *item != '\0'))
        return false;
    Entry* entry = FindEntry(topic);
    if (!GEN_CHECK(entry != nullptr))
        return false;
    // Null data is accepted with size 0. The sign test must come before the cast below, which
    // would turn -1 into a huge length.
    if (entry->client == 0 || (data == nullptr && size > 0) || size < 0)
        return false;
    const std::string bytes(static_cast<const char*>(data), static_cast<std::size_t>(size));
    return m_instance->Poke(entry->client, item, bytes);
}

platform::DdeReply TopicMgr::DdeCallback(const platform::DdeCall& call)
{
    using platform::DdeEvent;
    const std::string topic = Bounded(call.topic);
    const std::string item = Bounded(call.item);
    // A partner's topic that is empty as a text (it may start with a NUL) names no topic.
    Entry* entry = topic.c_str()[0] == '\0' ? nullptr : FindEntry(topic.c_str());
    platform::DdeReply reply;
    switch (call.event) {
    case DdeEvent::Connect:
        // A connection from this same instance is refused, which keeps the program from becoming
        // its own partner. An empty service acts as a wildcard; a named one must equal m_service
        // apart from ASCII case.
        reply.accepted = !call.sameInstance && !topic.empty() &&
                         (call.service.empty() || platform::AsciiEqualNoCase(call.service, m_service)) && entry != nullptr;
        break;
    case DdeEvent::WildConnect:
    case DdeEvent::AdviseRequest:
        break;
    case DdeEvent::ConnectConfirm:
        // Noted so that OnDisconnect can find the topic from the conversation alone.
        if (GEN_CHECK(!call.sameInstance) && entry != nullptr)
            entry->server = call.conversation;
        break;
    case DdeEvent::AdviseStart:
        reply.accepted = entry != nullptr && !item.empty() && entry->topic->HasItem(item.c_str());
        break;
    case DdeEvent::AdviseStop:
        if (entry != nullptr && !item.empty())
            GEN_CHECK(entry->topic->HasItem(item.c_str()));
        break;
    case DdeEvent::Request: {
        void* data = nullptr;
        int size = 0;
        if (entry == nullptr || item.empty() || !entry->topic->OnRequest(item.c_str(), &data, &size) || data == nullptr)
            break;
        // The bytes are copied into the reply before the topic's buffer is released.
        if (GEN_CHECK(size > 0))
            reply.data.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
        delete[] static_cast<unsigned char*>(data);
        reply.accepted = true;
        break;
    }
    case DdeEvent::Poke:
    case DdeEvent::AdviseData:
        // The busy test stands before OnData, so during long work the topic is not even called.
        // With no check set, m_busy is null and data goes through.
        reply.accepted = entry != nullptr && !item.empty() && !(m_busy && m_busy()) &&
                         entry->topic->OnData(item.c_str(), call.data.data(), static_cast<int>(call.data.size()));
        break;
    case DdeEvent::Register:
        ConnectAll();
        break;
    case DdeEvent::Disconnect:
        OnDisconnect(call.conversation);
        break;
    }
    return reply;
}
