#pragma once

#include "cmn/core/VaskoArray.h"

#include <string>

// One item name of a topic's lists.
struct TopicItemCell {
    std::string name;
};

// A DDE topic of this program: its name, the partner service it talks to, the items
// it serves and the items it asks its partner to advise. A program derives its topics
// from this class and handles the data that arrives and the requests it serves.
class TopicObj {
public:
    TopicObj();
    TopicObj(const TopicObj&) = delete;
    TopicObj& operator=(const TopicObj&) = delete;
    virtual ~TopicObj();

    // Data arrived on the topic: a poke from a partner or an advise update from the
    // partner service. Answering true acknowledges it.
    virtual bool OnData(const char* item, const void* data, int size) = 0;
    // A partner asks for a served item. On true *data is a buffer allocated with new[],
    // which the caller releases with delete[], and *size its size.
    virtual bool OnRequest(const char* item, void** data, int* size) = 0;

    // A null or empty service clears the partner name.
    bool SetNames(const char* topic, const char* service);
    int GetTopicName(char* buffer, int size) const;
    int GetServiceName(char* buffer, int size) const;
    const std::string& TopicName() const { return m_topic; }
    const std::string& ServiceName() const { return m_service; }

    // Served items; names compare without regard to ASCII case and are held once.
    bool AddItem(const char* item);
    bool RemoveItem(const char* item);
    bool HasItem(const char* item);
    TopicItemCell* FindItem(const char* item);
    const char* FirstItem();
    const char* NextItem();

    // Items the partner is asked to advise.
    bool AddAdviseItem(const char* item);
    bool RemoveAdviseItem(const char* item);
    bool HasAdviseItem(const char* item);
    TopicItemCell* FindAdviseItem(const char* item);
    const char* FirstAdviseItem();
    const char* NextAdviseItem();

private:
    // Item cells the topic owns, iterated with the array's cursor.
    struct ItemList {
        ItemList() : cells(4) {}
        ~ItemList();
        VaskoArray cells;

        TopicItemCell* Find(const char* item);
        bool Add(const char* item);
        bool Remove(const char* item);
        const char* First();
        const char* Next();
    };

    std::string m_topic;
    std::string m_service;
    ItemList m_items;
    ItemList m_adviseItems;
};
