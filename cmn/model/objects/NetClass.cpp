/*
 * Maintains a class's list of member net ids, resolves those ids to nets through the design's net
 * manager, and passes membership and attribute edits to the design's change recorder. Until
 * SetNetMgr has been called no id resolves and there is no design to record in. RemoveNet looks up
 * positions through MemberIndex, which builds a map on demand, so code that changes the id list
 * must either update that map or mark it stale, and must also call NoteMembershipChange. Write and
 * Read depend on the same record order: class marker, base data, members, attributes, then layer
 * rules if there are any.
 */
#include "cmn/model/objects/NetClass.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/ModelChanges.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetEco.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/ReportIndent.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <cstring>
#include <memory>

namespace {

constexpr unsigned kReportNetClass = 10189;
constexpr unsigned kReportMemberNet = 10191;
constexpr int kReportNameSize = 128;
// Attribute scope of the net-class attribute dialogs.
constexpr int kNetClassScope = 3;

// The net with the id in the design's net manager, or null.
Net* FindNet(NetMgr* nets, std::int16_t id)
{
    // Ids below 1 never name a net, so 0 and negative values give null without asking the manager.
    if (!nets || id < 1)
        return nullptr;
    SetObj* member = nets->GetById(id);
    // GetById hands back the base type, so the kind has to be checked before the downcast below.
    if (!member || member->kind != VaskoObj::kNet)
        return nullptr;
    return static_cast<Net*>(member);
}

}  // namespace

NetClass::NetClass() : NetClass(0)
{
    // The negated literal is false, so the check fails every time this constructor runs and
    // carries the message in its expression; the object is still built, with id 0.
    GEN_CHECK(!"a net class is made with an id");
}

NetClass::NetClass(short id) : SetObj(id), m_layerRules(std::make_unique<LayerRulesMgr>())
{
    kind = kNetClass;
}

// Defined here and not in the header because the unique_ptr to LayerRulesMgr needs the complete
// type to delete it, and the header only forward-declares it.
NetClass::~NetClass() = default;

DesignContext* NetClass::GetDesign() const
{
    return m_nets ? m_nets->GetDesign() : nullptr;
}

bool NetClass::SetName(const char* name)
{
    if (!GEN_CHECK(name != nullptr))
        return false;
    // The upper-casing and the length test work on a copy, so a refused name leaves both the
    // caller's text and the stored name as they were. A name of 30 characters passes, one of 31
    // does not.
    std::unique_ptr<char[]> upper(GenStrDup(name));
    if (!upper)
        return false;
    GenStrToUpper(upper.get());
    if (std::strlen(upper.get()) > kMaxNameLength)
        return false;
    return SetObj::SetName(upper.get());
}

bool NetClass::AddNet(Net* net)
{
    if (!GEN_CHECK(net != nullptr))
        return false;
    GEN_CHECK(net->GetNetClassId() == 0);
    const std::uint32_t count = m_netIds.GetCount();
    // The list grows before the net is touched: if that fails, the net keeps its old net-class id
    // and nothing is recorded.
    if (!m_netIds.Resize(count + 1)) {
        m_memberIndex = MemberIndexState::kStale;
        return false;
    }
    m_netIds[count] = net->id;
    // The old count is the new member's position: with three members the fourth goes in at 3. A
    // stale map is left alone, since the next removal rebuilds it anyway; a failed emplace means
    // the id is already in the list, which one position per id cannot describe.
    if (m_memberIndex == MemberIndexState::kKept && !m_memberAt.emplace(net->id, count).second)
        m_memberIndex = MemberIndexState::kUnusable;
    net->SetNetClassId(id);
    NoteMembershipChange();

    const model::EcoName className = model::EcoNameOf(this);
    const model::EcoName netName = model::EcoNameOf(net);
    // The net is already a member at this point, so a false answer from the recorder does not mean
    // that the add was undone.
    return model::RecordNetEco(GetDesign(), [&](model::ChangeRecorder& eco, bool undo) {
        return eco.RecordNetClassNetAdd(className.text, netName.text, undo);
    });
}

bool NetClass::RemoveNet(Net* net)
{
    if (!GEN_CHECK(net != nullptr))
        return false;
    GEN_CHECK(net->GetNetClassId() == id);
    const std::uint32_t count = m_netIds.GetCount();
    // This has to run before the list changes, because it may rebuild the map from the list.
    // Afterwards the state is either kKept or kUnusable, never kStale.
    const std::uint32_t at = MemberIndex(net->id);
    // kMissing is the largest 32-bit value, so this one comparison also catches an absent net and
    // an empty list, and count - 1 below cannot wrap.
    if (GEN_CHECK(at < count)) {
        // Filling the gap with the last id avoids shifting the rest, at the price of member order.
        // Removing 5 from 5, 8, 12 gives 12, 8, and the map then has 12 at 0.
        const std::int16_t moved = m_netIds[count - 1];
        m_netIds[at] = moved;
        if (m_memberIndex == MemberIndexState::kKept) {
            m_memberAt.erase(net->id);
            // When the removed net is itself the last member, moved is its own id, and storing it
            // would put the entry just erased back into the map.
            if (at != count - 1)
                m_memberAt[moved] = at;
        } else {
            // The id named twice may have gone: the next removal looks again.
            m_memberIndex = MemberIndexState::kStale;
        }
        if (!m_netIds.Resize(count - 1))
            m_memberIndex = MemberIndexState::kStale;
        NoteMembershipChange();
    }

    const model::EcoName className = model::EcoNameOf(this);
    const model::EcoName netName = model::EcoNameOf(net);
    return model::RecordNetEco(GetDesign(), [&](model::ChangeRecorder& eco, bool undo) {
        return eco.RecordNetClassNetDelete(className.text, netName.text, undo);
    });
}

std::uint32_t NetClass::MemberIndex(std::int16_t netId)
{
    const std::uint32_t count = m_netIds.GetCount();
    // Rebuilds the map in one pass that stops at the first repeated id. For ids 7, 3, 7 the third
    // emplace fails, the state becomes kUnusable and the map is emptied; the search at the end
    // then finds 7 at position 0.
    if (m_memberIndex == MemberIndexState::kStale) {
        m_memberAt.clear();
        m_memberAt.reserve(count);
        m_memberIndex = MemberIndexState::kKept;
        for (std::uint32_t i = 0; i < count && m_memberIndex == MemberIndexState::kKept; ++i)
            if (!m_memberAt.emplace(m_netIds[i], i).second)
                m_memberIndex = MemberIndexState::kUnusable;
        if (m_memberIndex == MemberIndexState::kUnusable)
            m_memberAt.clear();
    }
    if (m_memberIndex == MemberIndexState::kKept) {
        const auto found = m_memberAt.find(netId);
        return found == m_memberAt.end() ? kMissing : found->second;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        if (m_netIds[i] == netId)
            return i;
    return kMissing;
}

bool NetClass::ClearNets()
{
    // The nets are reset while the ids are still there to find them by. A net that carries another
    // class's id is skipped, so that its membership elsewhere is not wiped.
    for (std::int16_t member : m_netIds) {
        Net* net = FindNet(m_nets, member);
        if (!GEN_CHECK(net != nullptr) || !GEN_CHECK(net->GetNetClassId() == id))
            continue;
        net->SetNetClassId(0);
    }
    NoteMembershipChange();
    m_memberIndex = MemberIndexState::kStale;
    return m_netIds.Resize(0);
}

int NetClass::GetNets(VaskoSList* out) const
{
    if (!GEN_CHECK(out != nullptr) || m_netIds.GetCount() == 0)
        return 0;
    for (std::int16_t member : m_netIds) {
        GEN_CHECK(member >= 1);
        Net* net = FindNet(m_nets, member);
        // The Add happens inside the check, so GEN_CHECK has to evaluate its argument in every
        // build.
        if (GEN_CHECK(net != nullptr))
            GEN_CHECK(out->Add(net));
    }
    // This is the number of member ids, which exceeds the number of nets appended if an id did not
    // resolve.
    return GetNetCount();
}

void NetClass::GetNetVector(std::vector<Net*>* out) const
{
    if (!GEN_CHECK(out != nullptr))
        return;
    out->clear();
    if (m_netIds.GetCount() == 0)
        return;
    out->reserve(m_netIds.GetCount());
    for (std::int16_t member : m_netIds) {
        GEN_CHECK(member >= 1);
        Net* net = FindNet(m_nets, member);
        // An id that does not resolve leaves no gap, so positions in the vector match those of
        // GetNetId only when every member was found.
        if (GEN_CHECK(net != nullptr))
            out->push_back(net);
    }
    GEN_CHECK(out->size() == m_netIds.GetCount());
}

bool NetClass::HasNetNamed(const char* name) const
{
    if (!GEN_CHECK(name != nullptr) || m_netIds.GetCount() == 0)
        return false;
    for (std::int16_t member : m_netIds) {
        Net* net = FindNet(m_nets, member);
        if (!net)
            continue;
        const model::EcoName netName = model::EcoNameOf(net);
        if (!GEN_CHECK(netName.text[0] != '\0'))
            continue;
        if (GenStrCompareNoCase(netName.text, name) == 0)
            return true;
    }
    return false;
}

void NetClass::ForEachAttr(VaskoCollection* list)
{
    if (!GEN_CHECK(list != nullptr))
        return;
    // GetNext takes no position, so the walk's place is held in m_attrs itself; do not start
    // another walk of these attributes inside the loop.
    for (Attr* attr = m_attrs.GetFirst(); attr; attr = m_attrs.GetNext())
        GEN_CHECK(list->Add(attr));
}

bool NetClass::AddAttr(Attr* attribute)
{
    if (!GEN_CHECK(attribute != nullptr))
        return false;
    return m_attrs.Add(attribute);
}

bool NetClass::RemoveAttr(Attr* attribute)
{
    return attribute != nullptr && m_attrs.Remove(attribute) == attribute;
}

bool NetClass::EditAttrsInSheet(platform::WindowHandle parent, const char* title)
{
    // The sheet edits m_attrs in place, so the old state is cloned first for RecordAttrEdits to
    // compare with. Without the clone the changes could not be worked out, so the sheet is not
    // opened at all.
    const std::unique_ptr<AttrMgr> before(m_attrs.Clone());
    if (!before)
        return false;
    if (m_attrs.EditInSheet(parent, title, kNetClassScope, 0, 0, 0, 0) != model::kAttrSheetAccepted)
        return false;
    return RecordAttrEdits(*before);
}

bool NetClass::EditAttrDialog(platform::WindowHandle parent, const char* name)
{
    if (!GEN_CHECK(name != nullptr))
        return false;
    const std::unique_ptr<AttrMgr> before(m_attrs.Clone());
    if (!before)
        return false;
    if (!m_attrs.EditAttrDialog(parent, name, kNetClassScope, 0))
        return false;
    return RecordAttrEdits(*before);
}

bool NetClass::RecordAttrEdits(const AttrMgr& before)
{
    DesignContext* design = GetDesign();
    model::RefreshDesignRules(design);
    const model::EcoName className = model::EcoNameOf(this);
    // The callbacks hold className by reference and are therefore valid only while this method
    // runs.
    model::AttrEcoCalls calls;
    calls.added = [&](model::ChangeRecorder& eco, Attr* attr, bool undo) {
        return eco.RecordNetClassAttrAdd(className.text, attr, undo);
    };
    calls.deleted = [&](model::ChangeRecorder& eco, const char* attrName, bool undo) {
        return eco.RecordNetClassAttrDelete(className.text, attrName, undo);
    };
    calls.modified = [&](model::ChangeRecorder& eco, Attr* attr, bool undo) {
        return eco.RecordNetClassAttrModify(className.text, attr, undo);
    };
    return model::RecordAttrEdits(design, before, m_attrs, calls);
}

bool NetClass::CopyTo(NetClass* other) const
{
    if (!GEN_CHECK(other != nullptr) || !GEN_CHECK(other->kind == kNetClass))
        return false;
    if (!SetObj::CopyTo(other))
        return false;
    other->m_nets = m_nets;
    NoteMembershipChange();
    // The ids are written straight into the other list, bypassing AddNet, so any map the other
    // class had no longer describes it. The member nets themselves are not touched.
    other->m_memberIndex = MemberIndexState::kStale;
    if (!other->m_netIds.Resize(m_netIds.GetCount()))
        return false;
    for (std::uint32_t i = 0; i < m_netIds.GetCount(); ++i)
        other->m_netIds[i] = m_netIds[i];
    return m_attrs.CopyTo(&other->m_attrs);
}

bool NetClass::Write(FileObj* store)
{
    if (!GEN_CHECK(store != nullptr))
        return false;
    // The class's own record is empty and only marks what follows; Read checks its type and then
    // goes straight to the base data.
    if (!store->BeginRecord(kRecordType) || !store->EndRecord() || !SetObj::Write(store))
        return false;
    // The count precedes the ids so that Read can size its list first: members 4 and 9 are stored
    // as 2, 4, 9.
    if (!store->BeginRecord(kMembersRecordType) || !store->WriteShort(static_cast<int>(m_netIds.GetCount())))
        return false;
    for (std::int16_t member : m_netIds) {
        GEN_CHECK(member >= 1);
        const Net* net = FindNet(m_nets, member);
        if (GEN_CHECK(net != nullptr))
            GEN_CHECK(net->GetNetClassId() == id);
        if (!store->WriteShort(member))
            return false;
    }
    if (!store->EndRecord() || !m_attrs.Write(store))
        return false;
    // A class without layer rules writes no record for them, which is why Read peeks before
    // expecting one.
    return m_layerRules->GetCount() == 0 || m_layerRules->Write(store);
}

bool NetClass::Read(FileObj* store)
{
    if (!GEN_CHECK(store != nullptr))
        return false;
    GEN_CHECK(kind == kNetClass);
    GEN_CHECK(m_netIds.GetCount() == 0);
    // The class's own record holds no field this version knows.
    if (store->recordType != kRecordType)
        return false;
    if (!store->ReadRecord(kRecordSetObj) || !SetObj::Read(store))
        return false;
    short count = 0;
    // A negative count is refused here, before the cast to unsigned below would turn it into a
    // huge size.
    if (!store->ReadRecord(kMembersRecordType) || !store->ReadShort(&count) || count < 0)
        return false;
    NoteMembershipChange();
    m_memberIndex = MemberIndexState::kStale;
    // Members are found among the nets of the class's manager, which the reader gives it.
    if ((count > 0 && !GEN_CHECK(m_nets != nullptr)) || !m_netIds.Resize(static_cast<std::uint32_t>(count)))
        return false;
    for (std::int16_t& member : m_netIds) {
        if (!store->ReadShort(&member))
            return false;
        // A class naming a net the design lacks is damage.
        Net* net = FindNet(m_nets, member);
        // An id below 1 also ends up here, since FindNet gives null for it.
        if (net == nullptr)
            return false;
        net->SetNetClassId(id);
    }
    if (!store->ReadRecord(kRecordAttrList) || !m_attrs.Read(store))
        return false;
    // The next record may belong to whatever follows the class, so its type is only peeked at, and
    // it is left unread unless it holds layer rules.
    if (store->PeekRecordType() != kRecordLayerRules)
        return true;
    return store->ReadRecord(kRecordLayerRules) && m_layerRules->Read(store);
}

bool NetClass::WriteReport(RptWritr* writer, const GenPoint* attributeOrigin, int rulesArgument)
{
    if (!GEN_CHECK(writer != nullptr))
        return false;
    char name[kReportNameSize];
    GetName(name, sizeof name, 0);
    if (!writer->WriteString(kReportNetClass) || !writer->Write("\"") || !writer->Write(name) ||
        !writer->Write("\" ") || !writer->Write("\n"))
        return false;
    model::ReportIndent members(writer);
    for (std::int16_t member : m_netIds) {
        GEN_CHECK(member >= 1);
        model::EcoName netName;
        // Only the name is needed, so the manager is asked for it by id. A member without one ends
        // the report with false, whereas GetNets and GetNetVector pass over members they cannot
        // find.
        if (!m_nets || m_nets->GetNameById(member, netName.text, sizeof netName.text) == 0)
            return false;
        // Twice the size of the name buffer leaves room for each character to become two when
        // escaped.
        char escaped[2 * sizeof(model::EcoName::text)];
        if (!writer->WriteString(kReportMemberNet) || !writer->Write("\"") ||
            !writer->Write(EscapeString(netName.text, escaped, sizeof escaped)) || !writer->Write("\")\n"))
            return false;
    }
    if (!m_attrs.WriteReport(writer, attributeOrigin))
        return false;
    if (m_layerRules->GetCount() > 0 && !m_layerRules->WriteReport(writer, rulesArgument))
        return false;
    // The indent is restored before the closing bracket is written, so the bracket falls outside
    // the indented member, attribute and rule lines.
    members.Restore();
    return writer->Write(")\n");
}
