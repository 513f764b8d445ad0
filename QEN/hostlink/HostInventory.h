#pragma once

#include "QEN/hostlink/PackedRecord.h"
#include "protocol/AttributeRecord.h"
#include "protocol/ComponentRecords.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// What QEN knows to be on the host: the entries of the host's lists that a load read into
// the design, and those the write-back put there since. The write-back deletes on the host
// only entries known here that the design no longer holds: an entry QEN never read (a load
// that went wrong, something another program added since) is not the user's to delete.
namespace hostlink {

class PlacementDesign;

class HostInventory {
public:
    // The host lists whose entries the write-back deletes.
    enum class List : std::uint8_t {
        DesignAttribute,
        LayerAttribute,
        NetAttribute,
        NetLayerRule,
        CompAttribute,
        NetClass,
        NetClassMember,
        NetClassAttribute,
        NetClassLayerRule,
        ClassToClass,
        ClassToClassAttribute,
        ClassToClassLayerRule,
        RoomMember,
        RoomAttribute,
        // Components are never deleted; the inventory keeps only their forms.
        Component,
    };

    // One list of the host: by the ids the host's calls name its owner with (a net's, a
    // layer's), or by the name the write-back finds the owner by (a net class's, a class
    // pair's, a room's: the host may number them otherwise from one write to the next),
    // and by a text (a reference designator, a layer name) where the calls take one.
    struct Owner {
        Owner(List list, std::int32_t id1 = 0, std::int32_t id2 = 0, std::string text = {})
            : list(list), id1(id1), id2(id2), text(std::move(text))
        {
        }
        static Owner Named(List list, std::string name, std::string text = {})
        {
            Owner owner(list, 0, 0, std::move(text));
            owner.name = std::move(name);
            return owner;
        }
        List list;
        std::int32_t id1;
        std::int32_t id2;
        std::string text;
        std::string name;
    };

    // Names compare as the host compares them, without regard to the case of ASCII letters.
    // An entry forgotten takes its form with it.
    void Remember(const Owner& owner, const std::string& name);
    void Forget(const Owner& owner, const std::string& name);
    bool Knows(const Owner& owner, const std::string& name) const;
    void Clear();
    std::size_t Size() const { return entries.size(); }

    // The form QEN last knew an entry to have on the host: the record QEN would write for
    // it as the load read it, or as a write left the host holding it. By it a write tells
    // what QEN's user changed since from what the host changed. Attributes and rules of
    // every list have forms, and components (List::Component, named by their reference
    // designators).
    void RememberForm(const Owner& owner, const std::string& name, const AttributeRecord& form);
    void RememberForm(const std::string& refDes, const ComponentRecord& form);
    // Remember and RememberForm at once, for a load that files every entry of an owner:
    // `ownerKey` is the owner's OwnerKey, made once for all of them.
    static std::string OwnerKey(const Owner& owner) { return ListPrefix(owner); }
    void RememberWithForm(const std::string& ownerKey, const std::string& name, const AttributeRecord& form);
    bool FormOf(const Owner& owner, const std::string& name, AttributeRecord* form) const;
    bool FormOf(const std::string& refDes, ComponentRecord* form) const;

    // The one text that tells an entry from every other.
    static std::string EntryKey(const Owner& owner, const std::string& name) { return Key(owner, name); }

    // The names known in one list, and the texts (layer names) under which an owner has
    // entries whatever the text of `owner`; both as the inventory keeps them, in capitals.
    std::vector<std::string> KnownNames(const Owner& owner) const;
    std::vector<std::string> KnownTexts(const Owner& owner) const;
    // Every entry of one list, when the host no longer holds it.
    void ForgetList(const Owner& owner);

    // A net class gone from the host: its entry goes, and its members, attributes and
    // per-layer rules with it, and every class-to-class rule it is part of with theirs: a
    // class made again under its name later owns none of them.
    void ForgetNetClass(const std::string& name);
    // What QEN knew of a net class's members, attributes and per-layer rules; the class
    // and its class-to-class rules stay known.
    void ForgetNetClassContents(const std::string& name);
    // What QEN knew of a class-to-class rule's attributes and per-layer rules; the rule
    // stays known.
    void ForgetClassPairContents(const std::string& pairName);
    // A class-to-class rule gone from the host: its entry goes, with its attributes and
    // per-layer rules.
    void ForgetClassPair(const std::string& pairName);

    // The entries of the design as a load left it: what the load read and kept.
    void TakeFromDesign(PlacementDesign& design);
    // The host's unit codes of attributes and rules, by EntryKey: the form kept under a key
    // takes the code where QEN reads it as the form's unit, so that what QEN knows the host
    // to hold is what the host gave.
    void TakeHostUnitCodes(const std::map<std::string, std::int32_t>& codes);

    // A class-to-class rule is named on the host by its two classes, in either order.
    static std::string ClassPairName(const std::string& first, const std::string& second);
    // The two class names of a ClassPairName; false when it is none.
    static bool SplitClassPairName(const std::string& pairName, std::string* first, std::string* second);

private:
    // Each part of a key is written with its length first, so no name can run into the
    // next part; the owner's parts come first, so an owner's entries lie together.
    static std::string Key(const Owner& owner, const std::string& name);
    static std::string OwnerPrefix(List list, const std::string& ownerName);
    // The prefix of the owner's ids, and of one text under them.
    static std::string IdsPrefix(const Owner& owner);
    static std::string ListPrefix(const Owner& owner);
    // The entries whose keys start with the prefix.
    template <typename Visit>
    void ForEachWithPrefix(const std::string& prefix, Visit visit) const;
    void ErasePrefix(const std::string& prefix);
    void ForgetOwner(List list, const std::string& ownerName);

    std::set<std::string> entries;
    std::map<std::string, PackedRecord<AttributeRecord>> attributeForms;
    std::map<std::string, PackedRecord<ComponentRecord>> componentForms;
};

// A host walk the write-back trusts only once it met what QEN knows there. `walk` reads or
// works through the host's list: 0 when it ended as a walk ends, else the status the step
// ends with. `unmet` names what the inventory knows there that the walk did not meet (or
// met and left as it was). Something unmet, the walk is made once more: the host may have
// ended the first early, and a delete of the user's would not reach it. What the second
// walk leaves unmet is gone from the host: `forget` is told of each. The last walk's 0 or
// status.
template <typename Walk, typename Unmet, typename Forget>
std::int32_t WalkUntilKnownMet(Walk walk, Unmet unmet, Forget forget)
{
    std::int32_t status = walk();
    if (status != 0 || unmet().empty())
        return status;
    if ((status = walk()) != 0)
        return status;
    for (const std::string& name : unmet())
        forget(name);
    return 0;
}

}  // namespace hostlink
