#include "cmn/rules/ObserverMgr.h"

#include "cmn/rules/DesignChangeEvent.h"
#include "cmn/rules/Observer.h"
#include "cmn/rules/RoomEvents.h"
#include "gen/GenAssert.h"

ObserverMgr::~ObserverMgr() { DeleteEventsUpTo(m_posted.size()); }

void ObserverMgr::AddObserver(Observer* observer)
{
    if (!GEN_CHECK(observer != nullptr))
        return;
    m_observers.push_back(observer);
}

void ObserverMgr::PostEvent(DesignChangeEvent* event)
{
    std::unique_ptr<DesignChangeEvent> owned(event);
    if (!m_enabled)
        return;
    m_posted.push_back(std::move(owned));
    // By index: a handler posting during a flush may register observers too.
    for (std::size_t i = 0; i < m_observers.size(); ++i) {
        if (m_observers[i]->IsEnabled())
            m_observers[i]->QueueEvent(event);
    }
}

void ObserverMgr::FlushEvents()
{
    // A handler asking for a flush is already inside one, which delivers everything
    // still queued; starting over would hand its own observer the same events again.
    if (m_flushing)
        return;
    // Events posted by handlers during this flush are still queued on the observers
    // that came before the poster; they stay posted until the next flush or discard.
    const std::size_t before = m_posted.size();
    m_flushing = true;
    for (std::size_t i = 0; i < m_observers.size(); ++i)
        m_observers[i]->ProcessPendingEvents();
    m_flushing = false;
    DeleteEventsUpTo(before);
}

void ObserverMgr::DiscardEvents()
{
    for (std::size_t i = 0; i < m_observers.size(); ++i)
        m_observers[i]->ClearPending();
    // Inside a flush the events being delivered stay alive; that flush deletes them.
    if (!m_flushing)
        DeleteEventsUpTo(m_posted.size());
}

void ObserverMgr::DeleteEventsUpTo(std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (!GEN_CHECK(m_posted[i] != nullptr))
            continue;
        m_posted[i].reset();
    }
    m_posted.erase(m_posted.begin(), m_posted.begin() + static_cast<std::ptrdiff_t>(count));
}

void ObserverMgr::RoomAdded(const char* room)
{
    PostEvent(new RoomAddEvent(room));
}

void ObserverMgr::RoomDeleted(const char* room)
{
    PostEvent(new RoomDeleteEvent(room));
}

void ObserverMgr::RoomRenamed(const char* oldName, const char* newName)
{
    PostEvent(new RoomRenameEvent(oldName, newName));
}

void ObserverMgr::RoomComponentAdded(const char* room, const char* component)
{
    PostEvent(new RoomComponentAddEvent(room, component));
}

void ObserverMgr::RoomComponentDeleted(const char* room, const char* component)
{
    PostEvent(new RoomComponentDeleteEvent(room, component));
}

void ObserverMgr::RoomPlacementSideChanged(const char* room)
{
    PostEvent(new RoomPlacementSideChangeEvent(room));
}
