/*
 * Stores a topic's two names and its two item lists, which share their behaviour through ItemList.
 * The item methods forward to one list or the other, so a change in ItemList affects both served
 * and advised items. Add uses Find to avoid duplicates, and Remove uses it to get the cell to
 * free. A walk is a First call followed by Next calls until null.
 */
#include "cmn/core/TopicObj.h"

#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <cstring>

namespace {

int CopyName(const std::string& name, char* buffer, int size)
{
    if (!GEN_CHECK(buffer != nullptr) || !GEN_CHECK(size > 0))
        return 0;
    // One byte is kept for the terminator, so a long name is cut: "PRICES" into a buffer of 4
    // gives "PRI" and returns 3.
    const std::size_t length = std::min(name.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

bool IsName(const char* item)
{
    return GEN_CHECK(item != nullptr && *item != '\0');
}

}  // namespace

TopicObj::TopicObj() = default;
TopicObj::~TopicObj() = default;

bool TopicObj::SetNames(const char* topic, const char* service)
{
    // Tested before either member changes, so a refused call keeps both old names.
    if (!GEN_CHECK(topic != nullptr && *topic != '\0'))
        return false;
    m_topic = topic;
    m_service = service ? service : "";
    return true;
}

int TopicObj::GetTopicName(char* buffer, int size) const
{
    return CopyName(m_topic, buffer, size);
}

int TopicObj::GetServiceName(char* buffer, int size) const
{
    return CopyName(m_service, buffer, size);
}

TopicObj::ItemList::~ItemList()
{
    cells.DeleteAll<TopicItemCell>();
}

TopicItemCell* TopicObj::ItemList::Find(const char* item)
{
    if (!IsName(item))
        return nullptr;
    for (int i = 0; i < cells.GetCount(); ++i) {
        void* held = nullptr;
        cells.GetAt(&held, i);
        auto* cell = static_cast<TopicItemCell*>(held);
        if (GEN_CHECK(cell != nullptr) && platform::AsciiEqualNoCase(cell->name, item))
            return cell;
    }
    return nullptr;
}

bool TopicObj::ItemList::Add(const char* item)
{
    if (!IsName(item))
        return false;
    // A name already held counts as success and keeps its first spelling: adding "price" after
    // "Price" leaves the one cell "Price".
    if (Find(item) != nullptr)
        return true;
    auto* cell = new TopicItemCell {item};
    if (cells.Add(cell))
        return true;
    delete cell;
    return false;
}

bool TopicObj::ItemList::Remove(const char* item)
{
    TopicItemCell* cell = Find(item);
    if (cell == nullptr)
        return false;
    // The array lets go of the cell before it is freed. The argument may point into the cell's own
    // name, so it must not be read after the delete.
    cells.RemoveItem(cell, true);
    delete cell;
    return true;
}

const char* TopicObj::ItemList::First()
{
    void* held = nullptr;
    // The text belongs to the cell and dies with it, so a caller that removes items must copy the
    // name first.
    return cells.MoveFirst(&held) && held ? static_cast<TopicItemCell*>(held)->name.c_str() : nullptr;
}

const char* TopicObj::ItemList::Next()
{
    void* held = nullptr;
    // Goes on from the cursor kept in the array, so two walks over one list at the same time would
    // disturb each other.
    return cells.MoveNext(&held) && held ? static_cast<TopicItemCell*>(held)->name.c_str() : nullptr;
}

bool TopicObj::AddItem(const char* item) { return m_items.Add(item); }
bool TopicObj::RemoveItem(const char* item) { return m_items.Remove(item); }
bool TopicObj::HasItem(const char* item) { return m_items.Find(item) != nullptr; }
TopicItemCell* TopicObj::FindItem(const char* item) { return m_items.Find(item); }
const char* TopicObj::FirstItem() { return m_items.First(); }
const char* TopicObj::NextItem() { return m_items.Next(); }

bool TopicObj::AddAdviseItem(const char* item) { return m_adviseItems.Add(item); }
bool TopicObj::RemoveAdviseItem(const char* item) { return m_adviseItems.Remove(item); }
bool TopicObj::HasAdviseItem(const char* item) { return m_adviseItems.Find(item) != nullptr; }
TopicItemCell* TopicObj::FindAdviseItem(const char* item) { return m_adviseItems.Find(item); }
const char* TopicObj::FirstAdviseItem() { return m_adviseItems.First(); }
const char* TopicObj::NextAdviseItem() { return m_adviseItems.Next(); }
