#pragma once

#include "cmn/core/VaskoCollection.h"

// A singly linked list of item pointers in insertion order; also the program's string
// list (items that are heap copies of texts). It must be emptied before it is
// destroyed: a list destroyed with entries reports it and leaks them rather than
// freeing what its owner may still use.
class VaskoSList : public VaskoCollection {
public:
    struct Node {
        Node* next;
        void* item;
    };

    VaskoSList();
    VaskoSList(const VaskoSList&) = delete;
    VaskoSList& operator=(const VaskoSList&) = delete;
    ~VaskoSList() override;

    bool Add(void* item) override;
    void* Remove(void* item) override;
    void* Pop() override;
    // Frees the first node holding the item and every node after it (null: all nodes).
    bool Truncate(void* item) override;
    bool MoveFirst(void** out) override;
    bool MoveNext(void** out) override;
    bool MovePrev(void** out) override;
    bool MoveLast(void** out) override;
    bool GetCurrent(void** out) override;
    bool IsEqual(VaskoCollection* other) override;

    bool CopyTo(VaskoSList& target) const;
    // Inserts before the first item the new one compares below, so after equal ones.
    bool InsertSorted(void* item, VaskoCompare compare);
    bool InsertAt(void* item, int index);
    Node* FindPrevNode(const Node* node) const;
    // Unlinks and frees `node`; `previous` is found from the head when null.
    void RemoveNode(Node* node, Node* previous);

    // String lists: items are heap copies (new[]) of texts.
    bool AddString(const char* text);
    bool AddResourceString(int id);
    // Inserts a copy of `text` in byte order unless an equal text is listed. Walks with
    // the list's own cursor, which is left where the walk stopped.
    bool InsertSortedUnique(const char* text);
    bool InsertResourceStringSorted(int id);

    Node* GetHead() const { return m_head; }
    Node* GetTail() const { return m_tail; }

    // DeleteAll, then deletes the list itself (which must have been made with new).
    template <typename T>
    void DestroyWithItems()
    {
        DeleteAll<T>();
        delete this;
    }

private:
    bool InsertNodeAfter(Node* previous, void* item);

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    Node* m_cursor = nullptr;
};
