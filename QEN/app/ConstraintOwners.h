#pragma once

#include <cstdint>
#include <string>

class AttrMgr;
class DesignContext;
class LayerRulesMgr;

// Where the rules of one object of a constraint domain live: the attribute list of the
// design, a layer, a room, a component instance, a net class, a net or a class pair, and
// the per-layer rule sets of the last three. The constraint editor and the constraint
// synchronisation find the owners of their constraints here.
namespace constraintowner {

// How a lookup treats what it does not find.
struct Lookup {
    // A missing object, list or class-pair name is reported; otherwise it is no fault.
    bool report = true;
    // A missing per-layer rule set is made, empty.
    bool makeLayerSet = false;
    // Only a layer that is not a non-signal layer owns rules (the editor shows no other).
    bool signalLayersOnly = false;
};

// The per-layer rules of a net class, net or class pair (`domain` is a domain's id);
// null for the other domains, and for a missing object.
LayerRulesMgr* FindLayerRules(DesignContext& design, std::int32_t domain, const std::string& objectName, bool report);

// The attribute list of the object; with a `layer`, the object's rule set for that layer
// (a domain without per-layer rules gives the object's own list).
AttrMgr* FindOwner(DesignContext& design, std::int32_t domain, const std::string& objectName,
                   const std::string& layer, const Lookup& how);

}  // namespace constraintowner
