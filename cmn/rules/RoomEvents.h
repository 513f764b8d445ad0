#pragma once

#include "cmn/rules/EventFields.h"

// Changes to the design's rooms. Room names, component names and attribute names are
// handed to the observers as the poster gave them.

class RoomAddEvent final : public rules::NameEvent<RoomAddEvent, &Observer::OnRoomAdd> {
public:
    using NameEvent::NameEvent;
};

class RoomDeleteEvent final : public rules::NameEvent<RoomDeleteEvent, &Observer::OnRoomDelete> {
public:
    using NameEvent::NameEvent;
};

// Old room name, new room name.
class RoomRenameEvent final : public rules::NamePairEvent<RoomRenameEvent, &Observer::OnRoomRename> {
public:
    using NamePairEvent::NamePairEvent;
};

// Room name, component name.
class RoomComponentAddEvent final
    : public rules::NamePairEvent<RoomComponentAddEvent, &Observer::OnRoomComponentAdd> {
public:
    using NamePairEvent::NamePairEvent;
};

// Room name, component name.
class RoomComponentDeleteEvent final
    : public rules::NamePairEvent<RoomComponentDeleteEvent, &Observer::OnRoomComponentDelete> {
public:
    using NamePairEvent::NamePairEvent;
};

class RoomPlacementSideChangeEvent final
    : public rules::NameEvent<RoomPlacementSideChangeEvent, &Observer::OnRoomPlacementSideChange> {
public:
    using NameEvent::NameEvent;
};

// Room name, attribute.
class RoomAttrAddedEvent final : public rules::NameAttrEvent<RoomAttrAddedEvent, &Observer::OnRoomAttrAdded> {
public:
    using NameAttrEvent::NameAttrEvent;
};

// Room name, attribute.
class RoomAttrModifiedEvent final
    : public rules::NameAttrEvent<RoomAttrModifiedEvent, &Observer::OnRoomAttrModified> {
public:
    using NameAttrEvent::NameAttrEvent;
};

// Room name, attribute name.
class RoomAttrDeletedEvent final
    : public rules::NamePairEvent<RoomAttrDeletedEvent, &Observer::OnRoomAttrDeleted> {
public:
    using NamePairEvent::NamePairEvent;
};
