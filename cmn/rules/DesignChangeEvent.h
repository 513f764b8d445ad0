#pragma once

#include <cstdio>

class Observer;

// One change to a design, announced to the design's observers. The poster builds the
// event on the heap and hands it to ObserverMgr::PostEvent, which owns it from then on;
// observers only ever hold pointers to it.
class DesignChangeEvent {
public:
    DesignChangeEvent() = default;
    virtual ~DesignChangeEvent() = default;

    // A new event of the same class holding its own copies of every field (strings,
    // attribute copies, name lists and nets are never shared); null when memory runs
    // out. The caller owns the result.
    virtual DesignChangeEvent* Clone() const = 0;

    // Calls the observer's handler for this kind of change with the event's fields. A
    // class without a handler leaves the observer untouched. Everything handed over is
    // valid only during the call.
    virtual void Deliver(Observer& observer) const = 0;

    // A name as handlers receive it: a missing one is reported and handed over empty.
    static const char* HandedName(const char* name);

protected:
    DesignChangeEvent(const DesignChangeEvent&) = default;
    DesignChangeEvent& operator=(const DesignChangeEvent&) = default;
};

// A change that also goes into an ECO file.
class EcoEvent : public DesignChangeEvent {
public:
    EcoEvent* Clone() const override = 0;

    // Writes the event's line or lines to an open text file; false when writing fails.
    virtual bool WriteEcoRecord(std::FILE* file) const = 0;

protected:
    EcoEvent() = default;
    EcoEvent(const EcoEvent&) = default;
    EcoEvent& operator=(const EcoEvent&) = default;
};
