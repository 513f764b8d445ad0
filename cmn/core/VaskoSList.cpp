/*
 * Chains heap nodes from m_head to m_tail, where the tail pointer makes appending independent of
 * the length. Insertions go through InsertNodeAfter and single removals through RemoveNode, which
 * keep head, tail and count consistent. There are no back links, so stepping back walks from the
 * head. The text functions store new[] copies in the same nodes, and whoever empties such a list
 * must free them with delete[], as DeleteAll<char> does.
 */
#include "cmn/core/VaskoSList.h"

#include "gen/GenAssert.h"
#include "platform/StringTable.h"

#include <cstring>
#include <new>

namespace {

// Byte order of two texts, as unsigned bytes, case-sensitive.
int CompareTextBytes(const void* a, const void* b)
{
    return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

char* CopyText(const char* text)
{
    const std::size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

// The string-table texts a list takes are at most 255 characters.
constexpr int kResourceTextSize = 256;

}  // namespace

VaskoSList::VaskoSList()
{
    m_kind = kList;
}

VaskoSList::~VaskoSList()
{
    GEN_CHECK(m_head == nullptr);
}

bool VaskoSList::InsertNodeAfter(Node* previous, void* item)
{
    Node* node = new (std::nothrow) Node{nullptr, item};
    if (!node)
        return false;
    // A null previous means the front of the list. Add passes the null tail of an empty list and
    // so lands here too.
    if (previous) {
        node->next = previous->next;
        previous->next = node;
    } else {
        node->next = m_head;
        m_head = node;
    }
    if (node->next == nullptr)
        m_tail = node;
    ++m_count;
    return true;
}

bool VaskoSList::Add(void* item)
{
    return InsertNodeAfter(m_tail, item);
}

bool VaskoSList::CopyTo(VaskoSList& target) const
{
    // Only an empty target is accepted. The copy shares the item pointers, so the items may be
    // deleted through one of the two lists only.
    if (target.m_count != 0 || target.m_head)
        return false;
    target.m_kind = m_kind;
    for (Node* node = m_head; node; node = node->next) {
        if (!target.Add(node->item))
            return false;
    }
    return true;
}

bool VaskoSList::InsertSorted(void* item, VaskoCompare compare)
{
    Node* previous = nullptr;
    for (Node* node = m_head; node && compare(item, node->item) >= 0; node = node->next)
        previous = node;
    return InsertNodeAfter(previous, item);
}

bool VaskoSList::InsertAt(void* item, int index)
{
    if (index < 0 || index > m_count)
        return false;
    Node* previous = nullptr;
    // Index 0 leaves previous null, which inserts at the front; index 2 stops on the second node.
    for (int i = 0; i < index; ++i)
        previous = previous ? previous->next : m_head;
    return InsertNodeAfter(previous, item);
}

VaskoSList::Node* VaskoSList::FindPrevNode(const Node* node) const
{
    if (!GEN_CHECK(node != nullptr))
        return nullptr;
    Node* previous = nullptr;
    // Gives null for the head, but the last node when the node is not in the list. RemoveNode's
    // check of previous->next catches that second case.
    for (Node* walk = m_head; walk && walk != node; walk = walk->next)
        previous = walk;
    return previous;
}

void VaskoSList::RemoveNode(Node* node, Node* previous)
{
    if (!GEN_CHECK(node != nullptr))
        return;
    if (!previous)
        previous = FindPrevNode(node);
    if (previous) {
        if (!GEN_CHECK(previous->next == node))
            return;
        previous->next = node->next;
    } else {
        if (!GEN_CHECK(m_head == node))
            return;
        m_head = node->next;
    }
    // When the only node goes, previous is null and the tail becomes null together with the head.
    if (m_tail == node)
        m_tail = previous;
    // The cursor must not point at a freed node. Once null, the relative moves and GetCurrent fail
    // until MoveFirst or MoveLast sets it again.
    if (m_cursor == node)
        m_cursor = nullptr;
    delete node;
    --m_count;
}

void* VaskoSList::Remove(void* item)
{
    Node* previous = nullptr;
    for (Node* node = m_head; node; previous = node, node = node->next) {
        if (node->item == item) {
            RemoveNode(node, previous);
            return item;
        }
    }
    return nullptr;
}

void* VaskoSList::Pop()
{
    if (!m_head)
        return nullptr;
    // Takes the first item, whereas the array's Pop takes the last.
    void* item = m_head->item;
    RemoveNode(m_head, nullptr);
    return item;
}

bool VaskoSList::Truncate(void* item)
{
    Node* previous = nullptr;
    Node* first = m_head;
    if (item) {
        while (first && first->item != item) {
            previous = first;
            first = first->next;
        }
        if (!first)
            return false;
    }
    if (!first)
        return true;
    // Only the nodes are freed; the items remain the caller's to delete.
    while (first) {
        Node* next = first->next;
        delete first;
        --m_count;
        first = next;
    }
    if (previous)
        previous->next = nullptr;
    else
        m_head = nullptr;
    m_tail = previous;
    // Cleared even if it stood on a node that is kept, which saves finding out whether its node
    // was freed.
    m_cursor = nullptr;
    return true;
}

bool VaskoSList::MoveFirst(void** out)
{
    if (!GEN_CHECK(out != nullptr) || !m_head)
        return false;
    m_cursor = m_head;
    *out = m_cursor->item;
    return true;
}

bool VaskoSList::MoveNext(void** out)
{
    if (!GEN_CHECK(out != nullptr) || !m_cursor)
        return false;
    // Stepping past the last node leaves the cursor null, so unlike in the array, GetCurrent fails
    // after the end is reached.
    m_cursor = m_cursor->next;
    if (!m_cursor)
        return false;
    *out = m_cursor->item;
    return true;
}

bool VaskoSList::MovePrev(void** out)
{
    if (!GEN_CHECK(out != nullptr) || !m_cursor || m_cursor == m_head)
        return false;
    // The head was ruled out above, so a predecessor exists and the cursor stays non-null.
    m_cursor = FindPrevNode(m_cursor);
    *out = m_cursor->item;
    return true;
}

bool VaskoSList::MoveLast(void** out)
{
    if (!GEN_CHECK(out != nullptr) || !m_tail)
        return false;
    m_cursor = m_tail;
    *out = m_cursor->item;
    return true;
}

bool VaskoSList::GetCurrent(void** out)
{
    if (!GEN_CHECK(out != nullptr) || !m_cursor)
        return false;
    *out = m_cursor->item;
    return true;
}

bool VaskoSList::IsEqual(VaskoCollection* other)
{
    if (!GEN_CHECK(other != nullptr && other->GetKind() == kList))
        return false;
    const auto* list = static_cast<const VaskoSList*>(other);
    if (list->m_count != m_count)
        return false;
    const Node* a = m_head;
    const Node* b = list->m_head;
    for (; a && b; a = a->next, b = b->next) {
        // Pointers are compared, so two string lists holding separate copies of the same texts are
        // not equal.
        if (a->item != b->item)
            return false;
    }
    return a == nullptr && b == nullptr;
}

bool VaskoSList::AddString(const char* text)
{
    if (!GEN_CHECK(text != nullptr))
        return false;
    char* copy = CopyText(text);
    if (!copy)
        return false;
    if (Add(copy))
        return true;
    // No node took the copy, so it would leak if it were not freed here.
    delete[] copy;
    return false;
}

bool VaskoSList::AddResourceString(int id)
{
    char text[kResourceTextSize] = "";
    platform::LoadString(id, text, sizeof text);
    return AddString(text);
}

bool VaskoSList::InsertSortedUnique(const char* text)
{
    if (!GEN_CHECK(text != nullptr))
        return false;
    void* item = nullptr;
    // Stopping at the first larger text is right only while the list is in byte order, so texts
    // added with AddString must keep that order. Inserting "b" into "a", "c" stops at "c".
    for (bool more = MoveFirst(&item); more; more = MoveNext(&item)) {
        const int order = CompareTextBytes(item, text);
        if (order == 0)
            return false;
        if (order > 0)
            break;
    }
    char* copy = CopyText(text);
    if (!copy)
        return false;
    // Walks again from the head without using the cursor. No equal text exists, so the copy lands
    // just before the first larger one.
    if (InsertSorted(copy, CompareTextBytes))
        return true;
    delete[] copy;
    return false;
}

bool VaskoSList::InsertResourceStringSorted(int id)
{
    char text[kResourceTextSize] = "";
    platform::LoadString(id, text, sizeof text);
    return InsertSortedUnique(text);
}
