#pragma once

#include "cmn/rules/EventFields.h"

#include <string>
#include <vector>

class VaskoCollection;

// Notices about components, pad styles, layers, nets and the design as a whole.

class CompMoveEvent final : public rules::NameEvent<CompMoveEvent, &Observer::OnCompMove> {
public:
    using NameEvent::NameEvent;
};

class PadPropertyChangeEvent final : public rules::NameEvent<PadPropertyChangeEvent, &Observer::OnPadPropertyChange> {
public:
    using NameEvent::NameEvent;
};

class PadStyleChangeEvent final : public rules::NameEvent<PadStyleChangeEvent, &Observer::OnPadStyleChange> {
public:
    using NameEvent::NameEvent;
};

// Old name, new name.
class PadStyleRenameEvent final : public rules::NamePairEvent<PadStyleRenameEvent, &Observer::OnPadStyleRename> {
public:
    using NamePairEvent::NamePairEvent;
};

class ShowConnectionChangedEvent final
    : public rules::NameEvent<ShowConnectionChangedEvent, &Observer::OnShowConnectionChanged> {
public:
    using NameEvent::NameEvent;
};

// Layer name, attribute.
class LayerAttrAddedEvent final : public rules::NameAttrEvent<LayerAttrAddedEvent, &Observer::OnLayerAttrAdded> {
public:
    using NameAttrEvent::NameAttrEvent;
};

// Layer name, attribute.
class LayerAttrModifiedEvent final
    : public rules::NameAttrEvent<LayerAttrModifiedEvent, &Observer::OnLayerAttrModified> {
public:
    using NameAttrEvent::NameAttrEvent;
};

// Layer name, attribute name.
class LayerAttrDeletedEvent final
    : public rules::NamePairEvent<LayerAttrDeletedEvent, &Observer::OnLayerAttrDeleted> {
public:
    using NamePairEvent::NamePairEvent;
};

class DesignClearedEvent final : public DesignChangeEvent {
public:
    DesignClearedEvent() = default;
    DesignChangeEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
};

class NetsChangedEvent final : public DesignChangeEvent {
public:
    // Copies each name (a zero-terminated text) of the collection, in its order.
    explicit NetsChangedEvent(VaskoCollection& netNames);
    DesignChangeEvent* Clone() const override;
    void Deliver(Observer& observer) const override;

private:
    std::vector<std::string> m_netNames;
};
