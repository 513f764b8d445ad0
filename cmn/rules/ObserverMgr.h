#pragma once

#include "cmn/model/objects/ModelChanges.h"

#include <cstddef>
#include <memory>
#include <vector>

class DesignChangeEvent;
class Observer;

// The design's announcer of changes. Posted events are kept and queued on every
// registered, enabled observer; nothing is delivered until FlushEvents, which hands
// each observer its queue in turn and then deletes the events. DiscardEvents drops
// them unseen. Everything runs on the user-interface thread. The rooms' changes arrive
// through the model's room observer, each posted as its room event.
class ObserverMgr : public model::RoomObserver {
public:
    ObserverMgr() = default;
    // Deletes the events still posted. Observers are neither deleted nor told.
    ~ObserverMgr() override;
    ObserverMgr(const ObserverMgr&) = delete;
    ObserverMgr& operator=(const ObserverMgr&) = delete;

    // Registers an observer after the others; it is not owned and there is no way to
    // unregister it, so it must outlive the manager. A null one is reported.
    void AddObserver(Observer* observer);
    // Takes ownership of the event. While the manager is disabled the event is deleted
    // at once and no observer hears of it.
    void PostEvent(DesignChangeEvent* event);
    // Observer by observer, delivers each queue and ends it with OnEndOfBatch; then
    // deletes the events posted before the flush began. Called from a handler, it does
    // nothing: the running flush delivers what is queued.
    void FlushEvents();
    // Empties every observer's queue without any handler call and deletes the events.
    void DiscardEvents();

    bool IsEnabled() const { return m_enabled; }
    // Events already posted stay posted.
    void Enable(bool enabled) { m_enabled = enabled; }

    void RoomAdded(const char* room) override;
    void RoomDeleted(const char* room) override;
    void RoomRenamed(const char* oldName, const char* newName) override;
    void RoomComponentAdded(const char* room, const char* component) override;
    void RoomComponentDeleted(const char* room, const char* component) override;
    void RoomPlacementSideChanged(const char* room) override;

private:
    void DeleteEventsUpTo(std::size_t count);

    std::vector<Observer*> m_observers;
    std::vector<std::unique_ptr<DesignChangeEvent>> m_posted;
    bool m_enabled = true;
    // While a flush runs, the events it delivers and those posted by its handlers
    // must stay alive.
    bool m_flushing = false;
};
