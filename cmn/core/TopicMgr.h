#pragma once

#include "cmn/core/VaskoArray.h"
#include "platform/DdeInstance.h"

#include <memory>
#include <string>
#include <vector>

class TopicObj;

// The program's DDE topics under its service name. For every topic it is at once a
// server (partners connect, request served items, start advise loops and poke data)
// and a client of the topic's partner service (it connects there, asks for its advise
// items, and pokes data to it). Runs on the thread of the event loop it is given. Its
// entries are heap records it owns, one per topic; the topics stay their owners'.
class TopicMgr : public VaskoArray {
public:
    struct Entry {
        TopicObj* topic = nullptr;
        platform::DdeConversation client = 0;
        platform::DdeConversation server = 0;
    };

    TopicMgr();
    ~TopicMgr() override;
    TopicMgr(const TopicMgr&) = delete;
    TopicMgr& operator=(const TopicMgr&) = delete;

    bool Initialize(const char* service, platform::EventLoop& loop);
    bool AddTopic(TopicObj* topic);
    bool RemoveTopic(TopicObj* topic);
    TopicObj* FindTopic(const char* name);
    Entry* FindEntry(const char* name);
    Entry* FindByServerConversation(platform::DdeConversation conversation);

    void ConnectTopic(const char* name);
    void ConnectAll();
    void DisconnectTopic(const char* name);
    void DisconnectAll();
    // A partner ended a conversation with this program.
    void OnDisconnect(platform::DdeConversation conversation);

    void RegisterService();
    void UnregisterService();
    // Sends data to the topic's partner; true when the partner acknowledged it.
    bool Poke(const char* topic, const char* item, const void* data, int size);

    // The answer to one transaction of a partner.
    platform::DdeReply DdeCallback(const platform::DdeCall& call);
    // While `busy` answers true (the program's long work runs), a partner's poke and advise
    // data are refused, not acknowledged: they would change what the work goes through.
    // Requests, which only read, are still served.
    void SetBusyCheck(bool (*busy)()) { m_busy = busy; }

private:
    bool (*m_busy)() = nullptr;
    std::string m_service;
    std::vector<std::string> TopicNames() const;

    std::unique_ptr<platform::DdeInstance> m_instance;
};
