#pragma once

#include "QEN/hostlink/HostInventory.h"
#include "QEN/hostlink/MergeData.h"
#include "QEN/hostlink/WriteSession.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Attr;
class AttrMgr;
class Design;
class LayerRulesMgr;
class NetMgr;

namespace hostlink {

class MergeDialogUpdater;
class PlacementDesign;

// The forms of entries QEN knew on the host that the host no longer lists (another client
// deleted them), by the name in capitals.
using GoneForms = std::map<std::string, MAttribute>;
// QEN's entry is gone from the host: the inventory forgets it, and its form goes to `gone`.
void TakeGoneForm(HostInventory& inventory, const HostInventory::Owner& owner, const std::string& name,
                  GoneForms& gone);
// Whether an entry of QEN's that another client deleted on the host stays deleted in this
// write: it is then noted for the question, and QEN goes on knowing it with the form it
// knew, so that the next write asks again. False when the entry is not in `gone`, or the
// user chose QEN's version.
bool KeepsGone(WriteSession& write, const HostInventory::Owner& owner, const MAttribute& local, const GoneForms& gone);

// Whether the user changed an owner's attributes, or its rules on any layer, since QEN
// knew them on the host: one added or deleted, or one whose record differs from its form.
bool AttributesChangedHere(const HostInventory& inventory, const HostInventory::Owner& owner,
                           const AttrMgr& attributes);
bool LayerRulesChangedHere(const HostInventory& inventory, const HostInventory::Owner& owner,
                           const LayerRulesMgr& rules);

// The attributes of one owner on the host against the owner's attributes in QEN, keyed
// by name; the host's list is made equal to QEN's (flags 3). The writer fills the local
// list before the merge. A subclass names the owner to the host and binds its calls.
class MergeAttributeDataInterface : public MergeDataInterface<AString, MAttribute> {
public:
    // The attributes of `localList`, written by `write`.
    MergeAttributeDataInterface(ZubContext* context, WriteSession& write, Updater* updater,
                                const std::vector<Attr*>* localList);

    bool GetFirstLocal(MAttribute* out) override;
    bool GetNextLocal(MAttribute* out) override;
    // Gives the host's record QEN's unit where it differs, and QEN's value and further
    // texts, and sends it; a per-layer length rule whose value here is no positive length
    // is sent back as the host has it.
    std::int32_t ModifyOnHost(MAttribute* hostItem, MAttribute* localItem) override;
    // Only attributes the design's inventory holds for this owner are deleted on the host;
    // what the merge adds or deletes there is entered or taken out.
    // An attribute the host changed since QEN read it is deleted too only when the user
    // chooses QEN's version.
    bool MayDeleteOnHost(const MAttribute& hostItem) override;
    void AddedOnHost(const MAttribute& item) override;
    void DeletedOnHost(const MAttribute& item) override;
    // By the forms the inventory keeps: an attribute the host changed since QEN read it, or
    // deleted, keeps the host's version unless the user chooses QEN's (HostChanges).
    bool MayModifyOnHost(const MAttribute& hostItem, const MAttribute& localItem) override;
    bool MayAddOnHost(const MAttribute& localItem) override;
    void MatchedOnHost(const MAttribute& hostItem, const MAttribute& localItem) override;
    // A host list may name two attributes alike but for letter case: the later is the one
    // QEN read, and the earlier stays as the host has it.
    bool LaterOfANameWins() const override { return true; }
    // An owner's attributes, or its rules on one layer, are walked as the load walks them.
    int HostWalkLimit() const override { return kMaxAttributeWalk; }
    // A host list that lacks an entry QEN knows there is read once more: a walk the host
    // ended early would keep the user's delete from reaching it. What the second reading
    // lacks too is gone from the host, and forgotten.
    std::int32_t ReadHostList() override;
    // The inventory knows the owner by this name rather than by its host ids: a net class,
    // a class pair (HostInventory::ClassPairName) or a room, which the write-back finds on
    // the host by name.
    void NameOwner(const std::string& name) { owner = HostInventory::Owner::Named(owner.list, name, owner.text); }

    // The record of one local attribute: id -1; the further text 1 only when it differs
    // from the value, or always for the design's own attributes. A text longer than its
    // field is cut and terminated, and its length field gives what the field holds.
    static void FillFromAttr(const Attr& attr, bool designForm, MAttribute* out);
    // The record's name is that of one of the six per-layer length rules.
    static bool IsLayerRuleName(const MAttribute& record);
    // The record's value is a length above 0 in the display unit.
    static bool HasPositiveLength(const MAttribute& record);
    // The record QEN would write for a host record as a load reads it: the form to compare
    // with the inventory's, to tell whether the host changed the attribute since.
    static MAttribute AsLoaded(const AttributeRecord& hostRecord, bool designForm);
    // Whether the host's record of an entry differs from the form QEN last knew it to have
    // (another client changed it since); `form` then holds that form. False when QEN knows
    // no form of the entry.
    static bool HostChanged(const HostInventory& inventory, const HostInventory::Owner& owner,
                            const AttributeRecord& hostRecord, bool designForm, MAttribute* form);

    // The flags of every attribute merge: one-sided entries added or deleted.
    static constexpr std::uint32_t kFlags = kAddFirstOnly | kDeleteSecondOnly;

    // The status of a step of a host walk that gave `record`: a record with a text that runs
    // to the end of its field ends the walk (kHostListsDisagree) and is noted in the write,
    // for read whole it would differ from QEN's, which would then go over it cut short.
    static std::int32_t CheckedHostRecord(WriteSession& write, const HostInventory::Owner& owner,
                                          std::int32_t status, const AttributeRecord& record);

protected:
    // The owner's modify call with the host's record.
    virtual std::int32_t ModifyCall(MAttribute* record) = 0;
    // Counts one change the merge sent: a rule, or for a component's attributes the
    // component, which a write counts once however much of it changed.
    void CountChange();
    // An attribute another client deleted that the write makes again is made as it was: in
    // the host's unit code where QEN reads that code as the record's unit.
    void TakeGoneUnit(MAttribute* record) const;
    // The design's own records carry their further text 1 even when it equals the value.
    bool designForm = false;
    // The running write, and its design's inventory of what the host holds.
    WriteSession& write;
    HostInventory& inventory;
    // The host list this interface merges, as the inventory names it.
    HostInventory::Owner owner {HostInventory::List::DesignAttribute};

private:
    const std::vector<Attr*>* localList;
    std::size_t cursor = 0;
    // The attributes QEN knew here that the host no longer lists: another client deleted them.
    GoneForms goneFromHost;
};

// Declares one attribute interface: its keys are passed to every first, delete, add and
// modify call of its owner kind.
#define HOSTLINK_ATTRIBUTE_INTERFACE(Name, ...)                                                     \
    class Name : public MergeAttributeDataInterface {                                               \
    public:                                                                                         \
        Name(ZubContext* context, WriteSession& write, Updater* updater,                            \
             const std::vector<Attr*>* localList, __VA_ARGS__);                                     \
        std::int32_t GetFirstHost(MAttribute* out) override;                                        \
        std::int32_t GetNextHost(MAttribute* out) override;                                         \
        std::int32_t DeleteOnHost(MAttribute* hostItem) override;                                   \
        std::int32_t AddOnHost(MAttribute* localItem) override;                                     \
                                                                                                    \
    protected:                                                                                      \
        std::int32_t ModifyCall(MAttribute* record) override;                                       \
                                                                                                    \
        std::uint32_t id1 = 0;                                                                      \
        std::uint32_t id2 = 0;                                                                      \
        std::string text;                                                                           \
    };

HOSTLINK_ATTRIBUTE_INTERFACE(MergeCompAttributeDataInterface, const char* refDes)
HOSTLINK_ATTRIBUTE_INTERFACE(MergeNetAttributeDataInterface, std::int32_t netId)
HOSTLINK_ATTRIBUTE_INTERFACE(MergeNetLayerRulesDataInterface, std::int32_t netId, const char* layerName)
HOSTLINK_ATTRIBUTE_INTERFACE(MergeLayerAttributeDataInterface, std::int32_t layerId)
HOSTLINK_ATTRIBUTE_INTERFACE(MergeNetClassAttributeDataInterface, std::int32_t netClassId)
HOSTLINK_ATTRIBUTE_INTERFACE(MergeNetClassLayerRulesDataInterface, std::int32_t netClassId, const char* layerName)
HOSTLINK_ATTRIBUTE_INTERFACE(MergeClassToClassAttributeDataInterface, std::int32_t firstId, std::int32_t secondId)
HOSTLINK_ATTRIBUTE_INTERFACE(MergeClassToClassLayerRuleDataInterface, std::int32_t firstId, std::int32_t secondId,
                             const char* layerName)
HOSTLINK_ATTRIBUTE_INTERFACE(MergeRoomAttributeDataInterface, std::int32_t roomId)
// The design's own attributes, merged like the others rather than deleted and added
// again, so that a failure part way through leaves the host's attributes in place.
HOSTLINK_ATTRIBUTE_INTERFACE(MergeDesignAttributeDataInterface, std::nullptr_t)

#undef HOSTLINK_ATTRIBUTE_INTERFACE

// The kinds of owner whose attributes and per-layer rules the owner routine writes.
enum class RuleOwnerKind { Net, NetClass, ClassToClass };

// One owner's attributes and per-layer rules written to the host: the attributes merged,
// then per host layer the layer's rules merged or, when QEN has none there, deleted, then
// the layers only QEN has added rule by rule. `ownerName` names a net class or a class
// pair to the inventory (empty for a net, which it knows by id).
std::int32_t WriteOwnerRules(WriteSession& write, RuleOwnerKind kind, std::int32_t id1, std::int32_t id2,
                             const std::string& ownerName, const AttrMgr& attributes,
                             const LayerRulesMgr& layerRules);

// Whether another client changed an owner's attributes, or its rules on any layer, on the
// host since QEN knew them: one added or deleted there, or one whose record differs from
// its form. A difference is read twice before `changed` says so. 0, else the status of
// the walk that failed, or kRunawayWalk past a walk's bound.
std::int32_t OwnerRulesChangedOnHost(WriteSession& write, RuleOwnerKind kind, std::int32_t id1, std::int32_t id2,
                                     const std::string& ownerName, bool* changed);

// The unit lengths are shown in, from the configuration.
int DisplayUnit();

// The writers of the write-back, each of the design of the write it is given.
std::int32_t WriteDesignAttributes(WriteSession& write);
std::int32_t WriteLayerAttributes(WriteSession& write);
std::int32_t WriteNets(WriteSession& write);
std::int32_t WriteComponentAttributes(WriteSession& write);

// The attribute list of one merge: the attributes of an attribute manager, in order.
std::vector<Attr*> LocalAttributeList(const AttrMgr& attributes);

}  // namespace hostlink
