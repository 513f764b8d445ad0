/*
 * Gives the design-cleared and nets-changed notices their cloning and delivery; the net names are
 * copied at construction, so clones carry them without the collection.
 */
#include "cmn/rules/NoticeEvents.h"

#include "cmn/core/VaskoCollection.h"
#include "gen/GenAssert.h"

DesignChangeEvent* DesignClearedEvent::Clone() const { return rules::CloneOrNull(*this); }

void DesignClearedEvent::Deliver(Observer& observer) const { observer.OnDesignCleared(); }

NetsChangedEvent::NetsChangedEvent(VaskoCollection& netNames)
{
    m_netNames.reserve(static_cast<std::size_t>(netNames.GetCount()));
    void* item = nullptr;
    for (bool more = netNames.MoveFirst(&item); more; more = netNames.MoveNext(&item)) {
        // A null entry is reported and left out, since no std::string can be built from it.
        if (!GEN_CHECK(item != nullptr))
            continue;
        m_netNames.emplace_back(static_cast<const char*>(item));
    }
}

DesignChangeEvent* NetsChangedEvent::Clone() const { return rules::CloneOrNull(*this); }

void NetsChangedEvent::Deliver(Observer& observer) const { observer.OnNetsChanged(m_netNames); }
