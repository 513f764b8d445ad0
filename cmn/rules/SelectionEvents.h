#pragma once

#include "cmn/rules/EventFields.h"

#include <cstdint>

class DrawObj;

// Selection changes of the select tool, and notices about single objects.

// The object whose selection changed, or null when several objects changed.
class ObjectSelectionChangedEvent final
    : public rules::ValueEvent<ObjectSelectionChangedEvent, DrawObj*, &Observer::OnObjectSelectionChanged> {
public:
    using ValueEvent::ValueEvent;
};

// True when every object was selected, false when every object was deselected.
class AllObjectSelectionChangedEvent final
    : public rules::ValueEvent<AllObjectSelectionChangedEvent, bool, &Observer::OnAllObjectSelectionChanged> {
public:
    using ValueEvent::ValueEvent;
};

class ObjectRotatedEvent final
    : public rules::ValueEvent<ObjectRotatedEvent, std::uint32_t, &Observer::OnObjectRotated> {
public:
    using ValueEvent::ValueEvent;
};

class ObjectFlippedEvent final
    : public rules::ValueEvent<ObjectFlippedEvent, std::uint32_t, &Observer::OnObjectFlipped> {
public:
    using ValueEvent::ValueEvent;
};

class ObjectFixedEvent final : public rules::ValueEvent<ObjectFixedEvent, std::uint32_t, &Observer::OnObjectFixed> {
public:
    using ValueEvent::ValueEvent;
};
