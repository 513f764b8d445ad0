#pragma once

#include "cmn/model/objects/Attr.h"
#include "cmn/rules/DesignChangeEvent.h"
#include "cmn/rules/Observer.h"

#include <new>
#include <string>

// The field layouts that the change events share: one name, two names, a name with an
// attribute copy, or one plain value. Each event class derives from one of them with
// itself and the observer handler that hears it.
namespace rules {

// A name an event holds as its own copy, or absent when the poster passed none.
class EventName {
public:
    explicit EventName(const char* text) : m_present(text != nullptr), m_text(text ? text : "") {}
    const char* Get() const { return m_present ? m_text.c_str() : nullptr; }

private:
    bool m_present;
    std::string m_text;
};

template <typename Derived>
DesignChangeEvent* CloneOrNull(const Derived& event)
{
    try {
        return new Derived(event);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

template <typename Derived, void (Observer::*Handler)(const char*)>
class NameEvent : public DesignChangeEvent {
public:
    explicit NameEvent(const char* name) : m_name(name) {}
    DesignChangeEvent* Clone() const override { return CloneOrNull(static_cast<const Derived&>(*this)); }
    void Deliver(Observer& observer) const override { (observer.*Handler)(HandedName(m_name.Get())); }

private:
    EventName m_name;
};

template <typename Derived, void (Observer::*Handler)(const char*, const char*)>
class NamePairEvent : public DesignChangeEvent {
public:
    NamePairEvent(const char* first, const char* second) : m_first(first), m_second(second) {}
    DesignChangeEvent* Clone() const override { return CloneOrNull(static_cast<const Derived&>(*this)); }
    void Deliver(Observer& observer) const override
    {
        (observer.*Handler)(HandedName(m_first.Get()), HandedName(m_second.Get()));
    }

private:
    EventName m_first;
    EventName m_second;
};

// The attribute is embedded in the event as a complete copy; the poster keeps its own.
template <typename Derived, void (Observer::*Handler)(const char*, const Attr&)>
class NameAttrEvent : public DesignChangeEvent {
public:
    NameAttrEvent(const char* name, const Attr& attr) : m_name(name) { attr.CopyTo(&m_attr); }
    DesignChangeEvent* Clone() const override
    {
        try {
            auto* clone = new Derived(m_name.Get());
            if (m_attr.CopyTo(&clone->m_attr))
                return clone;
            delete clone;
        } catch (const std::bad_alloc&) {
        }
        return nullptr;
    }
    void Deliver(Observer& observer) const override { (observer.*Handler)(HandedName(m_name.Get()), m_attr); }

protected:
    explicit NameAttrEvent(const char* name) : m_name(name) {}

private:
    EventName m_name;
    Attr m_attr;
};

template <typename Derived, typename Value, void (Observer::*Handler)(Value)>
class ValueEvent : public DesignChangeEvent {
public:
    explicit ValueEvent(Value value) : m_value(value) {}
    DesignChangeEvent* Clone() const override { return CloneOrNull(static_cast<const Derived&>(*this)); }
    void Deliver(Observer& observer) const override { (observer.*Handler)(m_value); }

private:
    Value m_value;
};

}  // namespace rules
