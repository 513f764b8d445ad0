/*
 * Turns the keys and owners of the host inventory into texts a user can read. DescribeHostEntry
 * picks a resource text by the entry's list and fills in the entry's name and its owner, looking
 * up nets and layers in the design and taking the other owners from the inventory's own names. A
 * lookup that fails falls back to the id or the given text, so a description always comes back.
 * ListedObjects then joins such descriptions into one bounded text.
 */
#include "QEN/hostlink/HostDescriptions.h"

#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/QenLayer.h"

#include "cmn/core/ResourceString.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetMgr.h"

#include <algorithm>
#include <utility>

namespace hostlink {

namespace {

constexpr int kDesignAttributeText = 5602;
constexpr int kLayerAttributeText = 5603;
constexpr int kNetAttributeText = 5604;
constexpr int kNetRuleText = 5605;
constexpr int kCompAttributeText = 5606;
constexpr int kClassAttributeText = 5607;
constexpr int kClassRuleText = 5608;
constexpr int kPairAttributeText = 5609;
constexpr int kPairRuleText = 5610;
constexpr int kRoomAttributeText = 5611;
constexpr int kComponentText = 5612;
constexpr int kMoreObjectsText = 5616;
constexpr int kNetClassText = 21400;
constexpr int kClassMemberText = 21401;
constexpr int kClassPairText = 21402;
constexpr int kRoomMemberText = 21403;
constexpr int kRoomGoneText = 21470;
constexpr int kRoomGoneChangedHereText = 21471;

using List = HostInventory::List;

std::string NetName(PlacementDesign& design, std::int32_t id)
{
    NetMgr* nets = design.GetDocument().GetNetMgr();
    SetObj* net = nets != nullptr ? nets->GetById(static_cast<short>(id)) : nullptr;
    // An id the design has no net for, or a design without a net manager, is shown as the number
    // itself.
    if (net == nullptr)
        return std::to_string(id);
    char name[NetMgr::kObjectNameSize] {};
    net->GetName(name, sizeof name, 0);
    return name;
}

std::string LayerName(PlacementDesign& design, std::int32_t id)
{
    LayerMgr* layers = design.GetDocument().GetLayerMgr();
    // A layer that is missing or is not a QenLayer is shown by its id.
    auto* layer = layers != nullptr ? dynamic_cast<QenLayer*>(layers->GetLayerById(id)) : nullptr;
    return layer != nullptr ? std::string(layer->GetLayerName().GetString()) : std::to_string(id);
}

// A layer the owner's rules name (the rule sets keep their layer names in capitals), as
// the design names it.
std::string RulesLayerName(PlacementDesign& design, const std::string& text)
{
    LayerMgr* layers = design.GetDocument().GetLayerMgr();
    // The name is looked up only to get the design's spelling back; a layer the design does not
    // have keeps the text as given.
    auto* layer = layers != nullptr ? dynamic_cast<QenLayer*>(layers->FindLayerByName(text.c_str())) : nullptr;
    return layer != nullptr ? std::string(layer->GetLayerName().GetString()) : text;
}

// The two classes of a class pair as the inventory names it.
std::pair<std::string, std::string> PairClasses(const std::string& pairName)
{
    std::string first;
    std::string second;
    // A name without the separator is no pair: all of it becomes the first class and the second
    // stays empty.
    if (!HostInventory::SplitClassPairName(pairName, &first, &second))
        first = pairName;
    return {first, second};
}

}  // namespace

std::string DescribeHostEntry(PlacementDesign& design, const HostInventory::Owner& owner, const std::string& name)
{
    const char* n = name.c_str();
    // Looked up ahead of the switch for every list, though only the layer rule cases use it. The
    // string must stay a local of the whole function, since the pointer taken from it is read in
    // those cases.
    const std::string layerName = RulesLayerName(design, owner.text);
    const char* layer = layerName.c_str();
    switch (owner.list) {
    case List::DesignAttribute: return FormattedText(kDesignAttributeText, n);
    case List::LayerAttribute: return FormattedText(kLayerAttributeText, n, LayerName(design, owner.id1).c_str());
    case List::NetAttribute: return FormattedText(kNetAttributeText, n, NetName(design, owner.id1).c_str());
    case List::NetLayerRule: return FormattedText(kNetRuleText, n, NetName(design, owner.id1).c_str(), layer);
    // For a component attribute the owner's text holds the reference designator, not a layer, so
    // it is used as it stands.
    case List::CompAttribute: return FormattedText(kCompAttributeText, n, owner.text.c_str());
    case List::NetClassAttribute: return FormattedText(kClassAttributeText, n, owner.name.c_str());
    case List::NetClassLayerRule: return FormattedText(kClassRuleText, n, owner.name.c_str(), layer);
    case List::ClassToClassAttribute: {
        const auto [first, second] = PairClasses(owner.name);
        return FormattedText(kPairAttributeText, n, first.c_str(), second.c_str());
    }
    case List::ClassToClassLayerRule: {
        const auto [first, second] = PairClasses(owner.name);
        return FormattedText(kPairRuleText, n, first.c_str(), second.c_str(), layer);
    }
    case List::RoomAttribute: return FormattedText(kRoomAttributeText, n, owner.name.c_str());
    case List::Component: return DescribeHostComponent(name);
    case List::NetClass: return FormattedText(kNetClassText, n);
    case List::NetClassMember: return FormattedText(kClassMemberText, n, owner.name.c_str());
    case List::ClassToClass: {
        // The pair is itself the entry's name here, while for its attributes and rules it is the
        // owner's. It must be split: a null character parts the two classes, and as a C string the
        // name would end after the first.
        const auto [first, second] = PairClasses(name);
        return FormattedText(kClassPairText, first.c_str(), second.c_str());
    }
    case List::RoomMember: return FormattedText(kRoomMemberText, n, owner.name.c_str());
    }
    // A list without a case above is described by the bare name.
    return name;
}

std::string DescribeHostComponent(const std::string& refDes)
{
    return FormattedText(kComponentText, refDes.c_str());
}

std::string DescribeRoomGoneFromHost(const std::string& name, bool changedHere)
{
    return FormattedText(changedHere ? kRoomGoneChangedHereText : kRoomGoneText, name.c_str());
}

std::string ListedObjects(const std::vector<std::string>& descriptions, const char* separator)
{
    std::string text;
    // With 18 descriptions and a limit of 15, the first 15 are listed and the closing text counts
    // the other 3; with 15 or fewer no closing text is added.
    const std::size_t listed = std::min(descriptions.size(), kMaxListedObjects);
    for (std::size_t i = 0; i < listed; ++i)
        text += (i == 0 ? "" : separator) + descriptions[i];
    if (descriptions.size() > listed)
        text += separator + FormattedText(kMoreObjectsText, static_cast<int>(descriptions.size() - listed));
    return text;
}

}  // namespace hostlink
