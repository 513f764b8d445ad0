#pragma once

#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/SetObj.h"
#include "gen/tvector.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class Attr;
class DesignContext;
class GenPoint;
class LayerRulesMgr;
class Net;
class NetMgr;
class RptWritr;
class VaskoCollection;
class VaskoSList;

// A named group of nets that rules are given to as one: the ids of its member nets,
// the class attributes and per-layer rules. The net-class manager owns the classes; a
// class refers to its nets by id and owns none of them. Each member net carries the
// class's id as its net-class id, so a net belongs to at most one class.
//
// A class belongs to one design: it finds its member nets by id in that design's net
// manager, which the net-class manager gives it as it files the class (a caller that
// reads a class hands it the manager first), and records its membership changes and
// attribute edits with that design's ECO manager as they are made, whether the design is
// the active one or not.
class NetClass : public SetObj {
public:
    static constexpr std::uint8_t kRecordType = kRecordNetClass;
    static constexpr std::uint8_t kMembersRecordType = kRecordNetClassMembers;
    // Names are stored upper case and hold at most this many characters.
    static constexpr int kMaxNameLength = 30;

    // A class is always made with an id: this one reports that it was not.
    NetClass();
    explicit NetClass(short id);
    // Member nets keep their net-class id: callers run ClearNets first.
    ~NetClass() override;

    // The net manager of the class's design, whose nets its member ids name; null for a
    // class of no design, which finds no member and records nothing.
    void SetNetMgr(NetMgr* nets) { m_nets = nets; }
    NetMgr* GetNetMgr() const { return m_nets; }
    DesignContext* GetDesign() const;

    // Stores the name upper case; false for a null name or one over 30 characters.
    bool SetName(const char* name) override;
    // Reads the class from the record store positioned just after its header record,
    // and gives each member net this class's id. The nets must have been read first, and
    // the class given their manager (SetNetMgr) before it reads.
    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    int GetMaxNameLength() const override { return kMaxNameLength + 1; }
    virtual bool WriteReport(RptWritr* writer, const GenPoint* attributeOrigin, int rulesArgument);

    // Makes the net a member (it must not belong to a class yet) and records the
    // change; the ECO manager's answer.
    bool AddNet(Net* net);
    // Takes the net's id out of the members (the last member takes its place) and
    // records the change; the net keeps its net-class id, which the caller clears
    // when the net leaves the class. The ECO manager's answer.
    bool RemoveNet(Net* net);
    // Gives every member net class id 0 and empties the members, recording nothing.
    bool ClearNets();
    // Appends the member nets to `out`; the member count.
    int GetNets(VaskoSList* out) const;
    // The member nets, in member order.
    void GetNetVector(std::vector<Net*>* out) const;
    // Whether a member net has this name, ignoring case.
    bool HasNetNamed(const char* name) const;

    // Adds every attribute, in order, to the list (which does not own them).
    void ForEachAttr(VaskoCollection* list);
    bool AddAttr(Attr* attribute);
    // True when the attribute was in the list and is now the caller's.
    bool RemoveAttr(Attr* attribute);
    // Edit the attributes in the attribute sheet or one attribute's dialog and
    // record what changed; false when cancelled, else the recording's answer.
    bool EditAttrsInSheet(platform::WindowHandle parent, const char* title);
    bool EditAttrDialog(platform::WindowHandle parent, const char* name);

    // Copies the id, name, member ids, net manager and attributes (not the layer rules)
    // into a class that has no name yet.
    bool CopyTo(NetClass* other) const;

    int GetNetCount() const { return static_cast<int>(m_netIds.GetCount()); }
    // The id of the member at index (0 .. GetNetCount() - 1).
    std::int16_t GetNetId(int index) const { return m_netIds[static_cast<std::uint32_t>(index)]; }
    AttrMgr& GetAttrs() { return m_attrs; }
    const AttrMgr& GetAttrs() const { return m_attrs; }
    LayerRulesMgr& GetLayerRules() { return *m_layerRules; }
    const LayerRulesMgr& GetLayerRules() const { return *m_layerRules; }

    // Moves with every change to a member list and to the classes a net-class manager
    // holds, in any design: an index of memberships is stale once it moved.
    static std::uint64_t GetMembershipGeneration() { return s_membershipGeneration; }
    static void NoteMembershipChange() { ++s_membershipGeneration; }

private:
    bool RecordAttrEdits(const AttrMgr& before);
    // The index of the member with the id, kMissing when none; from the index of members
    // while it can be kept (every id a member once), else by a search from the front.
    std::uint32_t MemberIndex(std::int16_t netId);

    static constexpr std::uint32_t kMissing = UINT32_MAX;

    static inline std::uint64_t s_membershipGeneration = 0;

    NetMgr* m_nets = nullptr;
    AttrMgr m_attrs;
    TVector<std::int16_t> m_netIds;
    // Where each member id stands in m_netIds, so that a class emptied net by net does
    // not search its members for each. AddNet and RemoveNet keep it; every other change
    // of the members drops it, and the next removal builds it again. Members that name an
    // id twice are not indexed: a removal then searches from the front.
    enum class MemberIndexState { kStale, kKept, kUnusable };
    std::unordered_map<std::int16_t, std::uint32_t> m_memberAt;
    MemberIndexState m_memberIndex = MemberIndexState::kStale;
    std::unique_ptr<LayerRulesMgr> m_layerRules;
};
