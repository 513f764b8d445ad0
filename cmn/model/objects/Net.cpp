/*
 * Keeps the members of a net in one doubly linked chain threaded through the objects themselves
 * (nextInNet, prevInNet), nodes and connections mixed and told apart by IsNetNode. Members join at
 * the head and may leave anywhere, and a separate count for each sort is kept in step. Walks
 * filter the chain for one sort, either with the net's own two cursors or with iterator objects.
 * Temporary nodes, which hold just a component and a pin name, are deleted by the net; other
 * members are merely unlinked. Around the chain, attributes are edited and their changes recorded,
 * and the net is written, read and reported.
 */
#include "cmn/model/objects/Net.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/FileObj.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/core/VaskoCollection.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/ModelChanges.h"
#include "cmn/model/objects/NetConnectivityGraph.h"
#include "cmn/model/objects/NetMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

// Object kinds a net takes as nodes and as connections.
constexpr std::int32_t kTempNodeKind = 2;
constexpr std::int32_t kNodeKinds[] = {kTempNodeKind, 3, 39};
constexpr std::int32_t kConnectionKinds[] = {4, 5, 6, 7, 11, 41, 42, 44, 51, 73};

constexpr int kReportLineNode = 10193;
constexpr int kMessageNodeOfOtherNet = 5072;
// "Yes" and "No" texts of the rip-up attribute, besides the formula words.
constexpr int kYesTexts[] = {2168, 2047};
constexpr int kNoTexts[] = {2169, 2048};
constexpr int kClearanceNameId = 14550;
// The attribute scope of a net's attribute editors.
constexpr int kAttrScope = 3;
constexpr const char* kRipupName = "RIPUP";
constexpr const char* kClearanceName = "CLEARANCE";
constexpr int kAttrValueSize = 128;
constexpr int kReportNameSize = 160;
constexpr int kRecordNameSize = 80;

// The array is taken by reference so that its length comes from the type; a table can grow without
// a separate count to keep up to date.
template <std::size_t N>
bool KindIn(const std::int32_t (&kinds)[N], std::int32_t kind)
{
    for (std::int32_t k : kinds)
        if (k == kind)
            return true;
    return false;
}

// The undo step serial of the net's manager; 0 without one.
std::int32_t CurrentUndoSerial(const NetMgr* nets)
{
    return nets ? nets->GetUndoStepSerial() : 0;
}

// A resource that cannot be loaded counts as no match, so the caller goes on to its next text.
// Letter case is ignored.
bool EqualsResourceText(const char* text, int id)
{
    char resource[kAttrValueSize];
    return LoadResourceString(id, resource, sizeof resource) && GenStrCompareNoCase(text, resource) == 0;
}

// Tries the resource texts first, without regard to case, then the literal, which must match
// exactly.
bool TextMeansAny(const char* text, const int* ids, std::size_t count, const char* literal)
{
    for (std::size_t i = 0; i < count; ++i)
        if (EqualsResourceText(text, ids[i]))
            return true;
    return std::strcmp(text, literal) == 0;
}

// A list of attributes it does not own, emptied when it goes.
struct AttrList {
    VaskoSList list;
    ~AttrList() { list.Truncate(nullptr); }
    // Collects the pointers in list order in a single pass, so callers can loop over a plain
    // vector instead of stepping the list. The attributes stay owned elsewhere and must outlive
    // the result.
    std::vector<const Attr*> Items()
    {
        std::vector<const Attr*> items;
        void* item = nullptr;
        for (bool more = list.MoveFirst(&item); more; more = list.MoveNext(&item))
            items.push_back(static_cast<const Attr*>(item));
        return items;
    }
};

}  // namespace

// ---------------------------------------------------------------------------------
// Member cursors

bool VaskoIterNetMember::Wanted(const DrawObj* member) const
{
    return member->IsNetNode() == m_nodes;
}

// The common end of every cursor step: stores the new position and hands out the member. With a
// null item the cursor does not move; with a null member it moves off the chain, *item stays as it
// was and the answer is false.
bool VaskoIterNetMember::Land(DrawObj* member, void** item)
{
    if (!GEN_CHECK(item != nullptr))
        return false;
    // A step past either end leaves the cursor on no member until it is placed again.
    m_current = member;
    if (!member)
        return false;
    *item = member;
    return true;
}

// Goes back to the head before it looks for the wanted sort, because members link in at the head
// and may have come in front of start since the caller took it. With start B and a later chain A,
// B, the search begins at A.
DrawObj* VaskoIterNetMember::FirstOfSort(DrawObj* start, bool nodes)
{
    DrawObj* member = start;
    if (!member)
        return nullptr;
    while (member->prevInNet)
        member = member->prevInNet;
    while (member && member->IsNetNode() != nodes)
        member = member->nextInNet;
    return member;
}

// Looks strictly behind member, so the result is never member itself; null in gives null out,
// which lets a finished walk be stepped again without harm.
DrawObj* VaskoIterNetMember::NextOfSort(const DrawObj* member, bool nodes)
{
    if (!member)
        return nullptr;
    DrawObj* next = member->nextInNet;
    while (next && next->IsNetNode() != nodes)
        next = next->nextInNet;
    return next;
}

bool VaskoIterNetMember::First(void** item)
{
    if (!m_start)
        return false;
    return Land(FirstOfSort(m_start, m_nodes), item);
}

// Needs a placed cursor: after a step past the end it keeps answering false until First or Last
// places it again.
bool VaskoIterNetMember::Next(void** item)
{
    if (!m_current)
        return false;
    return Land(NextOfSort(m_current, m_nodes), item);
}

bool VaskoIterNetMember::Prev(void** item)
{
    if (!m_current)
        return false;
    DrawObj* member = m_current->prevInNet;
    while (member && !Wanted(member))
        member = member->prevInNet;
    return Land(member, item);
}

// Runs to the tail from wherever the cursor stands, or from the start member when it stands
// nowhere, then backs up over members of the other sort. In a chain node, node, connection, the
// last node is the second member.
bool VaskoIterNetMember::Last(void** item)
{
    DrawObj* member = m_current ? m_current : m_start;
    if (!member)
        return false;
    while (member->nextInNet)
        member = member->nextInNet;
    while (member && !Wanted(member))
        member = member->prevInNet;
    return Land(member, item);
}

// Hands out the cursor's member without moving.
bool VaskoIterNetMember::Current(void** item)
{
    // The start member may be of the other sort.
    if (!GEN_CHECK(item != nullptr) || !m_current || !Wanted(m_current))
        return false;
    *item = m_current;
    return true;
}

// ---------------------------------------------------------------------------------
// Net

Net::Net(short id) : SetObj(id)
{
    kind = kNet;
}

// Takes the chain apart member by member. Only temporary nodes belong to the net and are deleted,
// each lowering the node count, so a count above zero afterwards tells of a member whose owner did
// not remove it.
Net::~Net()
{
    GEN_CHECK(!m_firstMember || !m_firstMember->prevInNet);
    DrawObj* member = m_firstMember;
    while (member) {
        // The next member is read before the links are cleared, since clearing them, or deleting
        // the member, would lose the rest of the chain.
        DrawObj* next = member->nextInNet;
        member->nextInNet = nullptr;
        member->prevInNet = nullptr;
        if (member->kind == kTempNodeKind) {
            --m_nodeCount;
            delete member;
        }
        member = next;
    }
    // Any other member should have been taken out by its owner; it is left unlinked,
    // so it never reaches into the freed chain.
    GEN_CHECK(m_nodeCount == 0);
    GEN_CHECK(m_connectionCount == 0);
    m_firstMember = nullptr;
    m_nodeCount = 0;
    m_connectionCount = 0;
}

// Names are kept in upper case. A name longer than kMaxNameLength is refused rather than cut; one
// of exactly that length still fits, as the buffer has one more place for the terminator.
bool Net::SetName(const char* name)
{
    if (!GEN_CHECK(name != nullptr))
        return false;
    if (std::strlen(name) > kMaxNameLength)
        return false;
    char upper[kMaxNameLength + 1];
    GenStrCopy(upper, name, sizeof upper);
    GenStrToUpper(upper);
    return SetObj::SetName(upper);
}

// The caller owns the copy. A copy that fails half way is freed by the unique_ptr and null is
// returned.
Net* Net::Clone()
{
    std::unique_ptr<Net> copy(new (std::nothrow) Net(0));
    if (!copy || !CopyTo(copy.get()))
        return nullptr;
    return copy.release();
}

// Copies the net's data but not its members: the chain links live in the objects, so an object can
// stand in one net's chain only. The target must therefore have no members.
bool Net::CopyTo(Net* other) const
{
    if (!GEN_CHECK(other != nullptr) || !GEN_CHECK(other->kind == kNet))
        return false;
    GEN_CHECK(other->m_firstMember == nullptr);
    const bool named = SetObj::CopyTo(other);
    // Done before the name result is looked at, so the layer rules reach the target even when the
    // answer is false; the class id and the attributes then do not.
    m_layerRules.CopyTo(&other->m_layerRules);
    if (!named)
        return false;
    other->m_netClassId = m_netClassId;
    return m_attributes.CopyTo(&other->m_attributes);
}

void Net::SetNetClassId(int id)
{
    GEN_CHECK(id >= 0);
    m_netClassId = id;
}

bool Net::ReservedNodeQuery(int, int)
{
    return false;
}

// This version knows no component name. It still empties the buffer, because WriteNodeCheck uses
// the text without looking at the returned length.
int Net::GetNodeComponentName(DrawObj*, char* buffer, int length)
{
    if (buffer && length > 0)
        *buffer = '\0';
    return 0;
}

int Net::GetNodePinName(DrawObj*, char* buffer, int length)
{
    if (buffer && length > 0)
        *buffer = '\0';
    return 0;
}

// Puts obj in front in constant time: linking C into A, B gives C, A, B. Callers raise the count
// of the matching sort themselves. m_chainChanges grows on each link and unlink, so two equal
// readings mean neither has run in between.
void Net::LinkAtHead(DrawObj* obj)
{
    ++m_chainChanges;
    if (m_firstMember) {
        GEN_CHECK(m_firstMember->prevInNet == nullptr);
        m_firstMember->prevInNet = obj;
    }
    obj->nextInNet = m_firstMember;
    obj->prevInNet = nullptr;
    m_firstMember = obj;
}

// Clears the object's own links as well as closing the gap, since AddNode and AddConnection expect
// an object with no links left. Callers lower the matching count.
void Net::Unlink(DrawObj* obj)
{
    ++m_chainChanges;
    DrawObj* prev = obj->prevInNet;
    DrawObj* next = obj->nextInNet;
    obj->prevInNet = nullptr;
    obj->nextInNet = nullptr;
    // The head has no previous member to be joined to the next one, so m_firstMember has to move
    // on instead; it becomes null when obj was the last member.
    if (obj == m_firstMember) {
        GEN_CHECK(prev == nullptr);
        if (next)
            next->prevInNet = nullptr;
        m_firstMember = next;
        return;
    }
    if (prev)
        prev->nextInNet = next;
    if (next)
        next->prevInNet = prev;
}

// Only a null object is refused; the other checks report a broken precondition but the node is
// still added. The node must come without a net and without links, and the net must already have
// its id, because the node takes it over here.
bool Net::AddNode(DrawObj* obj)
{
    if (!GEN_CHECK(obj != nullptr))
        return false;
    GEN_CHECK(KindIn(kNodeKinds, obj->kind));
    GEN_CHECK(obj->nextInNet == nullptr && obj->prevInNet == nullptr);
    GEN_CHECK(obj->netId == 0);
    GEN_CHECK(id != 0);
    obj->connectivityMarks &= static_cast<std::uint8_t>(~0x01);
    obj->SetNetId(id);
    // Stamps the node with the undo step in which it joined and wipes the stamp of an earlier
    // leaving. Without a net manager the serial is 0, the same value as no stamp.
    obj->netJoinStamp = CurrentUndoSerial(m_nets);
    obj->netLeaveStamp = 0;
    ++m_nodeCount;
    LinkAtHead(obj);
    return true;
}

bool Net::AttachNode(DrawObj* obj)
{
    return AddNode(obj);
}

// Reverses AddNode: unlinks, lowers the count, clears the net id and stamps the undo step of
// leaving. The join stamp stays, so both steps can be compared afterwards. The node is not
// deleted; that is left to the caller, and the two numbers are not used.
bool Net::RemoveNode(DrawObj* obj, int, int)
{
    if (!GEN_CHECK(obj != nullptr))
        return false;
    GEN_CHECK(KindIn(kNodeKinds, obj->kind));
    GEN_CHECK(obj->netId == id);
    GEN_CHECK(id != 0);
    Unlink(obj);
    --m_nodeCount;
    obj->SetNetId(0);
    obj->netLeaveStamp = CurrentUndoSerial(m_nets);
    return true;
}

bool Net::DetachNode(DrawObj* obj, int a, int b)
{
    return RemoveNode(obj, a, b);
}

// Differs from AddNode in its preconditions: the connection is expected to carry this net's id
// already, and an object of another kind is refused before anything changes. No undo stamps are
// set.
bool Net::AddConnection(DrawObj* obj)
{
    if (!GEN_CHECK(obj != nullptr))
        return false;
    GEN_CHECK(obj->netId == id);
    GEN_CHECK(id != 0);
    GEN_CHECK(obj->nextInNet == nullptr && obj->prevInNet == nullptr);
    if (!GEN_CHECK(KindIn(kConnectionKinds, obj->kind)))
        return false;
    obj->connectivityMarks &= static_cast<std::uint8_t>(~0x01);
    obj->SetNetId(id);
    ++m_connectionCount;
    LinkAtHead(obj);
    return true;
}

// Takes the connection out of the chain and the count, but leaves the net id on the object, unlike
// RemoveNode, which sets it to 0.
bool Net::RemoveConnection(DrawObj* obj, int)
{
    if (!GEN_CHECK(obj != nullptr))
        return false;
    GEN_CHECK(obj->netId == id);
    GEN_CHECK(id != 0);
    Unlink(obj);
    --m_connectionCount;
    return true;
}

// Deletes the first temporary node whose component and pin both match, ignoring case; false when
// there is none. As new nodes link in at the head, the latest of several equal ones goes first.
bool Net::RemoveTempNode(const char* component, const char* pin)
{
    if (!GEN_CHECK(component != nullptr && pin != nullptr))
        return false;
    for (DrawObj* member = m_firstMember; member; member = member->nextInNet) {
        if (member->kind != kTempNodeKind)
            continue;
        auto* node = static_cast<TempNode*>(member);
        char nodeComponent[kReportNameSize];
        char nodePin[kReportNameSize];
        node->GetComponentName(nodeComponent, sizeof nodeComponent);
        node->GetPinName(nodePin, sizeof nodePin);
        if (GenStrCompareNoCase(nodeComponent, component) != 0 || GenStrCompareNoCase(nodePin, pin) != 0)
            continue;
        // The qualified call runs this class's RemoveNode even if a derived class has its own. The
        // node must be out of the chain before it is deleted, or its neighbours would point at
        // freed memory.
        if (!GEN_CHECK(Net::RemoveNode(node, 0, 0)))
            return false;
        delete node;
        return true;
    }
    return false;
}

// Does not look for an equal node, so adding the same names twice gives two nodes. Nothing is
// linked when the memory or the names fail.
bool Net::AddTempNode(const char* component, const char* pin)
{
    if (!GEN_CHECK(component != nullptr && pin != nullptr))
        return false;
    std::unique_ptr<TempNode> node(new (std::nothrow) TempNode);
    if (!node || !node->SetNames(component, pin))
        return false;
    // The chain takes over ownership here, which is why the unique_ptr lets go right after; from
    // then on RemoveTempNode or the destructor deletes the node.
    Net::AddNode(node.get());
    (void)node.release();
    return true;
}

void Net::Update(int, model::DrawPort*)
{
}

bool Net::ReservedNetQuery(int)
{
    return true;
}

bool Net::UpdateAll(model::DrawPort* port)
{
    Update(1, port);
    return true;
}

DesignContext* Net::GetDesign() const
{
    return m_nets ? m_nets->GetDesign() : nullptr;
}

// Selects the connections not yet selected and leaves the nodes alone. The answer is 1 even when
// there is no selection tool.
int Net::SelectConnections()
{
    DesignContext* design = GetDesign();
    model::SelectionLinks* selection = design ? design->GetSelectTool() : nullptr;
    if (!GEN_CHECK(selection != nullptr))
        return 1;
    for (DrawObj* obj = GetFirstConnection(); obj; obj = GetNextConnection())
        if (!obj->IsSelected())
            selection->SetObjectSelected(obj, true, false);
    return 1;
}

bool Net::IsEmpty() const
{
    return m_nodeCount + m_connectionCount == 0;
}

GenPoint Net::GetReferencePoint(int, int)
{
    return GenPoint(0, 0);
}

void Net::EndFeedbackErase(DrawObj*, model::DrawPort*)
{
}

void Net::BeginFeedbackErase(DrawObj*, model::DrawPort*)
{
}

bool Net::SwapPad(DrawObj*, DrawObj*, int)
{
    return false;
}

bool Net::OnObjectMoved(DrawObj*, int, int)
{
    return false;
}

bool Net::OnObjectMoveCommitted(DrawObj*, int, int)
{
    return false;
}

bool Net::OnObjectMoveTracked(DrawObj*, int, int)
{
    return false;
}

bool Net::OnObjectRotated(DrawObj*, int, int)
{
    return false;
}

bool Net::OnObjectFlipped(DrawObj*, int)
{
    return false;
}

bool Net::OnObjectMirrored(DrawObj*, int)
{
    return false;
}

void Net::ReservedNetOp1(int)
{
    GEN_CHECK(false);
}

int Net::ReservedNetOp2()
{
    GEN_CHECK(false);
    return 0;
}

bool Net::ReservedNetOp3()
{
    return false;
}

void Net::ReservedNetOp4()
{
    GEN_CHECK(false);
}

// Sets the value on connections, then on nodes, passing over objects that already have it, so
// nothing is invalidated without a change. An object on a layer of type 0 gets the value but no
// redraw. Both of the net's cursors are moved.
bool Net::SetHighlight(std::uint8_t value, model::DrawPort*)
{
    DesignContext* design = GetDesign();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    GEN_CHECK(design != nullptr);
    GEN_CHECK(layers != nullptr);
    auto apply = [&](DrawObj* obj) {
        if (obj->GetHighlight(0) == value)
            return;
        obj->SetHighlight(value);
        if (layers && layers->GetLayerType(obj->layerId) != 0)
            obj->Invalidate(false);
    };
    for (DrawObj* obj = GetFirstConnection(); obj; obj = GetNextConnection())
        apply(obj);
    for (DrawObj* obj = GetFirstNode(); obj; obj = GetNextNode())
        apply(obj);
    return true;
}

// Null means that the net has no nodes or that memory ran out, so callers must test the result
// before using it. The iterator starts at the present head.
std::unique_ptr<VaskoIterNetNode> Net::CreateNodeIterator() const
{
    if (!m_firstMember || m_nodeCount <= 0)
        return nullptr;
    return std::unique_ptr<VaskoIterNetNode>(new (std::nothrow) VaskoIterNetNode(m_firstMember));
}

std::unique_ptr<VaskoIterNetObject> Net::CreateConnectionIterator() const
{
    if (!m_firstMember || m_connectionCount <= 0)
        return nullptr;
    return std::unique_ptr<VaskoIterNetObject>(new (std::nothrow) VaskoIterNetObject(m_firstMember));
}

// Starts a walk with the net's single node cursor. A second walk begun inside the first moves the
// same cursor; nested walks need CreateNodeIterator. The count test saves running through a chain
// that holds connections only.
DrawObj* Net::GetFirstNode()
{
    m_nodeAt = VaskoIterNetMember::FirstOfSort(m_nodeCount > 0 ? m_firstMember : nullptr, true);
    return m_nodeAt;
}

// Steps from the member handed out last. Removing that member clears its links, and the walk then
// ends there, so a caller that removes nodes has to fetch the next one first.
DrawObj* Net::GetNextNode()
{
    m_nodeAt = VaskoIterNetMember::NextOfSort(m_nodeAt, true);
    return m_nodeAt;
}

// Uses a cursor of its own, so a walk over the connections can run alongside one over the nodes.
DrawObj* Net::GetFirstConnection()
{
    m_connectionAt = VaskoIterNetMember::FirstOfSort(m_connectionCount > 0 ? m_firstMember : nullptr, false);
    return m_connectionAt;
}

DrawObj* Net::GetNextConnection()
{
    m_connectionAt = VaskoIterNetMember::NextOfSort(m_connectionAt, false);
    return m_connectionAt;
}

// Adds pointers to the net's own attributes, not copies; a refused addition is reported and the
// rest still follow.
void Net::ForEachAttr(VaskoCollection* list)
{
    if (!GEN_CHECK(list != nullptr))
        return;
    for (Attr* attr = m_attributes.GetFirst(); attr; attr = m_attributes.GetNext())
        GEN_CHECK(list->Add(attr));
}

bool Net::IsConnectivityDirty() const
{
    if (!GEN_CHECK(m_graph != nullptr))
        return false;
    return m_graph->changed;
}

void Net::UpdateConnectivity(model::DrawPort* port)
{
    if (GEN_CHECK(m_graph != nullptr))
        m_graph->Update(port);
}

// Answers 1 for yes, 0 for no and 255 when the attribute is absent or its text is not understood.
// An attribute without a value counts as yes: "" gives 1, "0" gives 0 and "2" gives 255.
int Net::GetRipup() const
{
    const Attr* attr = m_attributes.FindByName(kRipupName);
    if (!attr)
        return 255;
    char value[kAttrValueSize];
    attr->GetValue(value, sizeof value);
    if (value[0] == '\0' || TextMeansAny(value, kYesTexts, std::size(kYesTexts), "1"))
        return 1;
    if (TextMeansAny(value, kNoTexts, std::size(kNoTexts), "0"))
        return 0;
    return 255;
}

// Reads the value as a length in the configured display unit. *out is written only on success; a
// missing attribute, an unreadable text and a negative length all give false, while 0 is accepted.
bool Net::FindAttrLength(const Attr* attr, int* out) const
{
    if (!GEN_CHECK(out != nullptr) || !attr)
        return false;
    const ConfigMgr* config = GetConfigMgr();
    if (!GEN_CHECK(config != nullptr))
        return false;
    char value[kAttrValueSize];
    attr->GetValue(value, sizeof value);
    int length = 0;
    if (!ParseLength(value, &length, config->displayUnit) || length < 0)
        return false;
    *out = length;
    return true;
}

// The clearance stands in only when the asked attribute is missing. One that is present but
// unreadable gives false and does not fall back.
bool Net::GetAttrLength(int nameId, int* out) const
{
    const Attr* attr = m_attributes.FindFirstWithNameId(nameId);
    if (!attr)
        attr = m_attributes.FindFirstWithNameId(kClearanceNameId);
    return FindAttrLength(attr, out);
}

bool Net::GetAttrLengthByName(const char* name, int* out) const
{
    if (!GEN_CHECK(name != nullptr))
        return false;
    const Attr* attr = m_attributes.FindByName(name);
    if (!attr)
        attr = m_attributes.FindByName(kClearanceName);
    return FindAttrLength(attr, out);
}

// The frame around every attribute edit: copy, edit, recalculate, record. When edit answers false
// the last two steps are skipped. A false answer can also mean that the edit was made but could
// not be recorded.
template <typename Edit>
bool Net::EditAttrs(Edit edit)
{
    DesignContext* design = GetDesign();
    if (!GEN_CHECK(design != nullptr))
        return false;
    GEN_CHECK(design->GetChangeRecorder() != nullptr);
    GEN_CHECK(design->GetNetMgr() != nullptr);
    // Has to be a full copy taken before the edit, as RecordAttrChanges finds the changes by
    // comparing it with the attributes as they are afterwards.
    const AttrMgr before(m_attributes);
    if (!edit())
        return false;
    // Comes before the recording so that cached rule data follows the edit even when a change
    // cannot be recorded.
    if (model::RuleRecalculation* rules = design->GetRuleRecalculation())
        rules->Recalculate();
    return RecordAttrChanges(before);
}

bool Net::EditAttrsInSheet(platform::WindowHandle parent, const char* title)
{
    return EditAttrs([&] { return m_attributes.EditInSheet(parent, title, kAttrScope, 0, 0, 0, 0) != 0; });
}

bool Net::EditAttrDialog(platform::WindowHandle parent, const char* attrName)
{
    return EditAttrs([&] { return m_attributes.EditAttrDialog(parent, attrName, kAttrScope, 0); });
}

// Reports additions, then deletions, then modifications, and stops at the first one the recorder
// refuses; those already recorded stay. A deletion is reported by name alone, the others with the
// attribute itself. No changes at all gives true.
bool Net::RecordAttrChanges(const AttrMgr& before)
{
    DesignContext* design = GetDesign();
    if (!GEN_CHECK(design != nullptr))
        return false;
    model::ChangeRecorder* eco = design->GetChangeRecorder();
    NetMgr* nets = design->GetNetMgr();
    if (!eco || !nets)
        return false;
    const bool undo = nets->IsRecordingUndo();
    char name[kMaxNameLength + 1];
    GetName(name, sizeof name, 0);
    AttrList added;
    AttrList deleted;
    AttrList modified;
    AttrMgr::CompareLists(&before, &m_attributes, &added.list, &deleted.list, &modified.list);
    for (const Attr* attr : added.Items())
        if (!eco->RecordNetAttrAdd(name, attr, undo))
            return false;
    for (const Attr* attr : deleted.Items()) {
        AString attrName;
        attr->GetNameString(&attrName);
        if (!eco->RecordNetAttrDelete(name, attrName.GetString(), undo))
            return false;
    }
    for (const Attr* attr : modified.Items())
        if (!eco->RecordNetAttrModify(name, attr, undo))
            return false;
    return true;
}

bool Net::HasLayerRules() const
{
    return m_layerRules.GetCount() > 0;
}

// Warns about each node in the chain that carries another net's id. It changes nothing and always
// answers true, so such a node does not stop Write.
bool Net::WriteNodeCheck()
{
    const std::unique_ptr<VaskoIterNetNode> nodes = CreateNodeIterator();
    if (!nodes)
        return true;
    void* item = nullptr;
    for (bool more = nodes->First(&item); more; more = nodes->Next(&item)) {
        auto* node = static_cast<DrawObj*>(item);
        char component[kReportNameSize];
        char pin[kReportNameSize];
        GetNodeComponentName(node, component, sizeof component);
        GetNodePinName(node, pin, sizeof pin);
        if (node->netId == id)
            continue;
        char name[kMaxNameLength + 1];
        GetName(name, sizeof name, 0);
        WarningBox(0, kMessageNodeOfOtherNet, nullptr, name, component, pin, name);
    }
    return true;
}

// The order is fixed by Read: an empty net record, the set object's part, the attributes, the
// layer rules if there are any, and an empty record at the end. No nodes are written.
bool Net::Write(FileObj* store)
{
    if (!GEN_CHECK(store != nullptr))
        return false;
    if (!store->BeginRecord(kRecordNet) || !store->EndRecord())
        return false;
    if (!SetObj::Write(store) || !m_attributes.Write(store))
        return false;
    if (!WriteNodeCheck())
        return false;
    if (HasLayerRules() && !m_layerRules.Write(store))
        return false;
    return store->WriteEmptyRecord();
}

// The caller has already read the net's own record, whose type is checked here. The attribute and
// layer rule parts are optional, so after each part the next record is read ahead and its type
// decides what follows. The net must have no members yet.
bool Net::Read(FileObj* store)
{
    if (!GEN_CHECK(store != nullptr))
        return false;
    GEN_CHECK(kind == kNet);
    GEN_CHECK(m_firstMember == nullptr);
    // The net's own record holds no field this version knows.
    if (store->recordType != kRecordNet)
        return false;
    // Reset first because this function takes no class id from the records; a net used before
    // would otherwise keep its old one.
    m_netClassId = 0;
    if (!store->ReadRecord(kRecordSetObj) || !SetObj::Read(store))
        return false;
    if (!store->ReadRecord(FileObj::kAnyRecord))
        return false;
    if (store->recordType == kRecordAttrList) {
        if (!m_attributes.Read(store) || !store->ReadRecord(FileObj::kAnyRecord))
            return false;
    }
    if (store->recordType == kRecordLayerRules) {
        if (!m_layerRules.Read(store) || !store->ReadRecord(FileObj::kAnyRecord))
            return false;
    }
    // Node records are read only to get past them: both names are dropped and no node is created.
    while (store->recordType == kRecordGridOrNetNode) {
        char component[kRecordNameSize];
        char pin[kRecordNameSize];
        if (store->ReadString(component, sizeof component) < 0 || store->ReadString(pin, sizeof pin) < 0)
            return false;
        if (!store->ReadRecord(FileObj::kAnyRecord))
            return false;
    }
    return store->recordType == kRecordEndOfList;
}

// Writes one line for each node, then the attributes, then the layer rules if there are any, and
// stops at the first failed write. With skipFlagged, nodes bearing the select tool's mark are left
// out.
bool Net::WriteReport(RptWritr* writer, const GenPoint* attributeOrigin, int rulesArgument, bool skipFlagged)
{
    if (!GEN_CHECK(writer != nullptr))
        return false;
    for (DrawObj* node = GetFirstNode(); node; node = GetNextNode()) {
        if (skipFlagged && (node->displayFlags & DrawObj::kSelectToolMark))
            continue;
        char component[kReportNameSize];
        // A node without a component name gets no line; this class's own GetNodeComponentName
        // returns 0, so nodes appear only where a derived class supplies names.
        if (GetNodeComponentName(node, component, sizeof component) <= 0)
            continue;
        char pin[kReportNameSize];
        GetNodePinName(node, pin, sizeof pin);
        // Twice the name size leaves room for one extra character before each character: 159
        // become at most 318, plus the terminator, within 320.
        char escapedComponent[2 * kReportNameSize];
        char escapedPin[2 * kReportNameSize];
        EscapeString(component, escapedComponent, sizeof escapedComponent);
        EscapeString(pin, escapedPin, sizeof escapedPin);
        if (!writer->WriteString(kReportLineNode) || !writer->Write("\"") || !writer->Write(escapedComponent) ||
            !writer->Write("\" \"") || !writer->Write(escapedPin) || !writer->Write("\")\n"))
            return false;
    }
    if (!m_attributes.WriteReport(writer, attributeOrigin))
        return false;
    return !HasLayerRules() || m_layerRules.WriteReport(writer, rulesArgument);
}

// ---------------------------------------------------------------------------------
// TempNode

TempNode::TempNode()
{
    kind = kTempNodeKind;
}

// The names can be set once. Both copies are made before either is stored, so a failure leaves the
// node without names and not with just one.
bool TempNode::SetNames(const char* component, const char* pin)
{
    if (!GEN_CHECK(component != nullptr && pin != nullptr))
        return false;
    if (!GEN_CHECK(!m_component && !m_pin))
        return false;
    std::unique_ptr<char[]> componentCopy(GenStrDup(component));
    std::unique_ptr<char[]> pinCopy(GenStrDup(pin));
    if (!componentCopy || !pinCopy)
        return false;
    m_component = std::move(componentCopy);
    m_pin = std::move(pinCopy);
    return true;
}

namespace {

// A missing name gives an empty text. The result is the length of what stands in the buffer, so 0
// means no name as well as an unusable buffer.
int CopyName(const char* name, char* buffer, int length)
{
    if (!GEN_CHECK(buffer != nullptr && length > 0))
        return 0;
    GenStrCopy(buffer, name ? name : "", length);
    return static_cast<int>(std::strlen(buffer));
}

}  // namespace

int TempNode::GetComponentName(char* buffer, int length) const
{
    return CopyName(m_component.get(), buffer, length);
}

int TempNode::GetPinName(char* buffer, int length) const
{
    return CopyName(m_pin.get(), buffer, length);
}

// Orders by component and, only when those are equal, by pin, both without regard to case: "U1"
// "2" comes before "u1" "3". A missing name compares as an empty one, and a null node gives 0.
int TempNode::CompareTempNodes(const TempNode* a, const TempNode* b)
{
    if (!GEN_CHECK(a != nullptr && b != nullptr))
        return 0;
    const int byComponent = GenStrCompareNoCase(a->m_component ? a->m_component.get() : "",
                                                b->m_component ? b->m_component.get() : "");
    if (byComponent != 0)
        return byComponent;
    return GenStrCompareNoCase(a->m_pin ? a->m_pin.get() : "", b->m_pin ? b->m_pin.get() : "");
}
