/*
 * Turns single design changes into event objects that can be copied, handed to an observer and
 * written as text records. Init stores the names in the numbered slots of EcoNamedEvent, and
 * Deliver and WriteEcoRecord of the same class rely on that slot order, so the three must change
 * together. Records are built in an EcoLine, which remembers a refused value until WriteTo and
 * then writes none of the line. In a Was/Is design only WasIsEvent writes anything; the other
 * events report success without output. An event is filled once, by Init or by the copy step of
 * Clone, and is read afterwards.
 */
#include "cmn/rules/EcoEvent.h"

#include "cmn/core/TextUtil.h"
#include "cmn/core/VaskoCollection.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/EcoRecordReader.h"
#include "cmn/rules/Observer.h"
#include "cmn/rules/RulesDesign.h"
#include "gen/GenAssert.h"

#include <new>
#include <string_view>

namespace {

// Keywords longer than this are cut, as the string loader cuts them.
constexpr int kKeywordBufferSize = 80;

// A design of this type keeps its changes in Was/Is files, which hold renames only.
constexpr int kWasIsDesignType = 1;

// Asked at each write, so the design active at that moment decides the format, not the one active
// when the change was recorded. Without an active design the ECO format applies.
bool IsWasIsDesign()
{
    DesignContext* design = DesignContext::GetActive();
    return design && design->GetDesignType() == kWasIsDesignType;
}

// One record line: the keyword, then each argument in double quotes after one blank.
// The reader splits arguments at double quotes and has no escape, so an argument that
// holds one cannot be written: it would end the argument early and the rest of the
// value would be read as further arguments or records.
class EcoLine {
public:
    // The record id indexes the keyword table directly, with no range check, so it must be one of
    // the kEco record constants.
    explicit EcoLine(int recordId)
    {
        char keyword[kKeywordBufferSize] = "";
        GEN_CHECK(LoadResourceString(EcoMgr::kKeywordStringIds[recordId], keyword, sizeof keyword));
        m_text = keyword;
    }

    // Adds one argument: R1 becomes a blank followed by "R1". A refused text still leaves the line
    // growing, but m_ok then keeps the whole line out of the file, so calls can be chained without
    // testing each one.
    EcoLine& Quoted(const char* text)
    {
        m_text += " \"";
        Append(text);
        m_text += '"';
        return *this;
    }
    // A pin reference: component, "-" and pin inside one pair of quotes. The reader
    // splits it at the component's first "-" and ends the pin at a blank, so names
    // that would read back as other names are refused.
    EcoLine& PinReference(const char* component, const char* pin)
    {
        // Component A-B with pin 3 would be written as "A-B-3" and read back as component A with
        // pin B-3, which is why such a name fails the line.
        if (!rules::IsPinReferenceComponent(component) || !rules::IsPinReferencePin(pin))
            m_ok = false;
        m_text += " \"";
        Append(component);
        m_text += '-';
        Append(pin);
        m_text += '"';
        return *this;
    }
    // The attribute group: name and value, or, for a typed attribute or one with
    // further texts, name, value, first text, type name and second text.
    EcoLine& AttrGroup(const Attr& attr)
    {
        AString name;
        AString value;
        attr.GetNameString(&name);
        attr.GetValueString(&value);
        Quoted(name.GetString()).Quoted(value.GetString());
        // The short form has two arguments, the long one five. An untyped attribute with a formula
        // alone still takes the long form, and its empty texts are written as empty quotes so that
        // the later arguments keep their positions.
        if (attr.valueType == AttrReg::kNoType && attr.GetFormula().IsEmpty() && attr.GetAuxiliaryText().IsEmpty())
            return *this;
        CString typeName;
        AttrReg::GetTypeName(&typeName, attr.valueType);
        return Quoted(attr.GetFormula().GetString()).Quoted(typeName.GetString()).Quoted(attr.GetAuxiliaryText().GetString());
    }
    // Bypasses the check for double quotes, so it suits only fixed text and not names or values
    // from the design.
    EcoLine& Raw(std::string_view text)
    {
        m_text += text;
        return *this;
    }

    // Ends the line and writes it in one piece. It adds a line end on each call, so a line is
    // written once and then dropped.
    bool WriteTo(std::FILE* file)
    {
        m_text += '\n';
        return m_ok && rules::WriteEcoText(file, m_text);
    }

private:
    void Append(const char* text)
    {
        // A null text is refused like one with a double quote: leaving it out would shift the
        // following arguments into the wrong places.
        if (!text || std::string_view(text).find('"') != std::string_view::npos) {
            m_ok = false;
            return;
        }
        m_text += text;
    }

    std::string m_text;
    // Goes from true to false and never back, so one bad argument decides the fate of the line.
    bool m_ok = true;
};

// A gate reference: the component name without surrounding blanks and, for a gate
// above 0, ":" and the gate in letters (1 = A, 27 = AA).
std::string GateReference(const char* component, int gate)
{
    // The component must not be null, since a string_view is built from it unchecked. With gate 2
    // the name " U3 " gives U3:B, and with gate 0 just U3.
    std::string_view name(component);
    while (!name.empty() && name.front() == ' ')
        name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    std::string reference(name);
    if (gate > 0) {
        // Seven letters and the terminator are enough for any int: six letters reach about 321
        // million, seven more than 8 billion.
        char letters[8] = "";
        FormatAlphaIndex(gate, true, letters, sizeof letters);
        reference += ':';
        reference += letters;
    }
    return reference;
}

// Writes a record whose arguments are plain names, in the order of the list. A null name is
// refused in Append and makes the result false.
bool WriteNames(std::FILE* file, int recordId, std::initializer_list<const char*> names)
{
    // These changes have no form in a Was/Is file, so skipping them counts as success and not as a
    // failed write.
    if (IsWasIsDesign())
        return true;
    EcoLine line(recordId);
    for (const char* name : names)
        line.Quoted(name);
    return line.WriteTo(file);
}

// Records of the attribute events by object kind 1-3: add, modify, delete.
constexpr int kAttrRecords[3][3] = {
    {kEcoDesignAttrAdd, kEcoDesignAttrModify, kEcoDesignAttrDelete},
    {kEcoCompAttrAdd, kEcoCompAttrModify, kEcoCompAttrDelete},
    {kEcoNetAttrAdd, kEcoNetAttrModify, kEcoNetAttrDelete},
};
// The values are the column numbers of kAttrRecords, so their order must match the order within
// its rows.
enum AttrChange { kAttrAdded = 0, kAttrModified = 1, kAttrDeleted = 2 };

// Guards the row index into kAttrRecords; it holds only while the kinds stay consecutive from
// kEcoDesign to kEcoNet.
bool IsObjectKind(int kind)
{
    return kind >= kEcoDesign && kind <= kEcoNet;
}

bool WriteAttrLine(std::FILE* file, int objectKind, AttrChange change, const char* objectName, const Attr& attr)
{
    if (IsWasIsDesign())
        return true;
    if (!GEN_CHECK(IsObjectKind(objectKind)))
        return false;
    // Kinds count from 1 and rows from 0: kind 2 with kAttrModified selects row 1, column 1, which
    // is kEcoCompAttrModify.
    EcoLine line(kAttrRecords[objectKind - 1][change]);
    // The design has no object name; passing its null to Quoted would fail the line.
    if (objectKind != kEcoDesign)
        line.Quoted(objectName);
    return line.AttrGroup(attr).WriteTo(file);
}

// A clone of an event: a new empty event of its class given copies of its fields.
template <typename Event>
Event* CloneOf(const Event& source)
{
    // The unique_ptr owns the new event until its fields are complete, so a failed copy is
    // destroyed and null is returned. On success the caller takes ownership of the raw pointer.
    // Running out of memory also ends in null instead of an exception.
    try {
        std::unique_ptr<Event> copy(new Event);
        if (!copy->CopyFieldsFrom(source))
            return nullptr;
        return copy.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

// Writes the text with each line end as carriage return plus line feed. The file should be open in
// binary mode, because text mode on Windows would add a second carriage return.
bool rules::WriteEcoText(std::FILE* file, std::string_view text)
{
    std::string out;
    // Leaves room for one added carriage return per sixteen characters; with shorter lines the
    // string simply grows.
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A line feed that already follows a carriage return is left alone: "a\nb\r\n" becomes
        // "a\r\nb\r\n" and not "a\r\nb\r\r\n".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    // A short write counts as failure, while an empty text compares 0 with 0 and succeeds.
    return std::fwrite(out.data(), 1, out.size(), file) == out.size();
}

// ---- shared fields

const char* EcoNamedEvent::GetName(int slot) const
{
    // Null stands for a slot that was never filled as well as for a bad slot number. The pointer
    // refers to the event's own string, so it must not be kept beyond the event.
    if (!GEN_CHECK(slot >= 0 && slot < kMaxNames))
        return nullptr;
    const std::optional<std::string>& name = m_names[static_cast<std::size_t>(slot)];
    return name ? name->c_str() : nullptr;
}

bool EcoNamedEvent::IsEmpty() const
{
    // A stored empty string still counts as a name; only slots without a value are empty.
    for (const std::optional<std::string>& name : m_names) {
        if (name)
            return false;
    }
    return true;
}

// Fills the slots from 0 in the order of the list. Bit n of optionalSlots allows slot n to be
// null: the value 4 allows slot 2 only, and 0 allows none. On false the slots filled so far keep
// their names.
bool EcoNamedEvent::StoreNames(std::initializer_list<const char*> names, unsigned optionalSlots)
{
    GEN_CHECK(IsEmpty());
    GEN_CHECK(names.size() <= m_names.size());
    std::size_t slot = 0;
    try {
        for (const char* name : names) {
            // The check above only reports too long a list; this test is what keeps the loop
            // inside the array.
            if (slot >= m_names.size())
                break;
            const bool optional = (optionalSlots >> slot) & 1U;
            if (!name) {
                if (!GEN_CHECK(optional))
                    return false;
                // A permitted null still uses up its slot, so later names keep their numbers: the
                // list {null, "X"} puts X in slot 1.
                ++slot;
                continue;
            }
            m_names[slot++] = std::string(name);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool EcoNamedEvent::CopyFieldsFrom(const EcoNamedEvent& source)
{
    try {
        // Copies empty slots as empty, so an optional name that was absent stays absent in the
        // clone.
        m_names = source.m_names;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool EcoAttrEvent::StoreAttr(const Attr* attr)
{
    if (!GEN_CHECK(attr != nullptr))
        return false;
    // The event keeps its own copy of the attribute, because the design's attribute may change or
    // disappear before the record is written.
    return attr->CopyTo(&m_attr);
}

bool EcoAttrEvent::CopyFieldsFrom(const EcoAttrEvent& source)
{
    // The attribute is copied only after the names succeeded; either failure makes CloneOf drop
    // the new event.
    return EcoNamedEvent::CopyFieldsFrom(source) && source.m_attr.CopyTo(&m_attr);
}

// ---- renames, swaps, nets and components

bool WasIsEvent::Init(const char* oldRefDes, const char* newRefDes)
{
    // Slot 0 is the old name and slot 1 the new one, and both outputs below keep that order.
    return StoreNames({oldRefDes, newRefDes});
}
WasIsEvent* WasIsEvent::Clone() const { return CloneOf(*this); }
void WasIsEvent::Deliver(Observer& observer) const { observer.OnWasIs(Handed(0), Handed(1)); }

// In a Was/Is file a rename is the two names separated by one blank, which the reader
// splits at the first blanks: a name that is empty or holds white space cannot be
// written there.
bool WasIsEvent::WriteEcoRecord(std::FILE* file) const
{
    // In an ECO file the rename is an ordinary record with a keyword and two quoted names.
    if (!IsWasIsDesign())
        return WriteNames(file, kEcoWasIs, {GetName(0), GetName(1)});
    for (int slot = 0; slot < 2; ++slot) {
        const char* name = GetName(slot);
        // Renaming R1 to "R 7" would give the line R1 R 7, from which the reader could not recover
        // the new name.
        if (!name || !*name || std::string_view(name).find_first_of(" \t\r\n") != std::string_view::npos)
            return false;
    }
    // The loop has ruled out null, so both names can be joined; R1 renamed to R7 gives the line R1
    // R7, with no keyword.
    return rules::WriteEcoText(file, std::string(GetName(0)) + ' ' + GetName(1) + '\n');
}

bool GateSwapEvent::Init(const char* first, int firstGate, const char* second, int secondGate)
{
    // Gate 0 means that the reference names the component alone; gates above 0 get letters when
    // written.
    GEN_CHECK(firstGate >= 0);
    GEN_CHECK(secondGate >= 0);
    m_firstGate = firstGate;
    m_secondGate = secondGate;
    return StoreNames({first, second});
}
// CloneOf calls the copy method found in the concrete class, so an event with fields beyond the
// names needs its own version. Without this one a clone would lose both gate numbers.
bool GateSwapEvent::CopyFieldsFrom(const GateSwapEvent& source)
{
    m_firstGate = source.m_firstGate;
    m_secondGate = source.m_secondGate;
    return EcoNamedEvent::CopyFieldsFrom(source);
}
GateSwapEvent* GateSwapEvent::Clone() const { return CloneOf(*this); }
void GateSwapEvent::Deliver(Observer& observer) const
{
    observer.OnGateSwap(Handed(0), m_firstGate, Handed(1), m_secondGate);
}
bool GateSwapEvent::WriteEcoRecord(std::FILE* file) const
{
    if (IsWasIsDesign())
        return true;
    // GateReference cannot take null, so a missing name has to be caught before the line is built.
    if (!GetName(0) || !GetName(1))
        return false;
    // The strings returned by GateReference live until the end of this whole statement, long
    // enough for Quoted to copy their text.
    return EcoLine(kEcoGateSwap)
        .Quoted(GateReference(GetName(0), m_firstGate).c_str())
        .Quoted(GateReference(GetName(1), m_secondGate).c_str())
        .WriteTo(file);
}

bool PinSwapEvent::Init(const char* comp1, const char* pin1, const char* comp2, const char* pin2)
{
    // The slots alternate component and pin, so 0 and 1 form the first reference and 2 and 3 the
    // second.
    return StoreNames({comp1, pin1, comp2, pin2});
}
PinSwapEvent* PinSwapEvent::Clone() const { return CloneOf(*this); }
void PinSwapEvent::Deliver(Observer& observer) const
{
    observer.OnPinSwap(Handed(0), Handed(1), Handed(2), Handed(3));
}
bool PinSwapEvent::WriteEcoRecord(std::FILE* file) const
{
    if (IsWasIsDesign())
        return true;
    // Pins 1 and 2 of U1 are written as "U1-1" "U1-2", two arguments instead of four.
    return EcoLine(kEcoPinSwap).PinReference(GetName(0), GetName(1)).PinReference(GetName(2), GetName(3)).WriteTo(file);
}

bool NetRenameEvent::Init(const char* oldNet, const char* newNet) { return StoreNames({oldNet, newNet}); }
NetRenameEvent* NetRenameEvent::Clone() const { return CloneOf(*this); }
void NetRenameEvent::Deliver(Observer& observer) const { observer.OnNetRename(Handed(0), Handed(1)); }
bool NetRenameEvent::WriteEcoRecord(std::FILE* file) const
{
    // WriteNames supplies the Was/Is test, so writers that only pass names on do not repeat it.
    return WriteNames(file, kEcoNetRename, {GetName(0), GetName(1)});
}

bool NetAddEvent::Init(const char* net) { return StoreNames({net}); }
NetAddEvent* NetAddEvent::Clone() const { return CloneOf(*this); }
void NetAddEvent::Deliver(Observer& observer) const { observer.OnNetAdd(Handed(0)); }
bool NetAddEvent::WriteEcoRecord(std::FILE* file) const { return WriteNames(file, kEcoNetAdd, {GetName(0)}); }

bool NetDeleteEvent::Init(const char* net) { return StoreNames({net}); }
NetDeleteEvent* NetDeleteEvent::Clone() const { return CloneOf(*this); }
void NetDeleteEvent::Deliver(Observer& observer) const { observer.OnNetDelete(Handed(0)); }
bool NetDeleteEvent::WriteEcoRecord(std::FILE* file) const { return WriteNames(file, kEcoNetDelete, {GetName(0)}); }

bool NetNodeAddEvent::Init(const char* net, const char* comp, const char* pin) { return StoreNames({net, comp, pin}); }
NetNodeAddEvent* NetNodeAddEvent::Clone() const { return CloneOf(*this); }
void NetNodeAddEvent::Deliver(Observer& observer) const { observer.OnNetNodeAdd(Handed(0), Handed(1), Handed(2)); }
bool NetNodeAddEvent::WriteEcoRecord(std::FILE* file) const
{
    if (IsWasIsDesign())
        return true;
    // Net GND with component U1 and pin 3 gives the arguments "GND" "U1-3".
    return EcoLine(kEcoNetNodeAdd).Quoted(GetName(0)).PinReference(GetName(1), GetName(2)).WriteTo(file);
}

bool NetNodeDeleteEvent::Init(const char* net, const char* comp, const char* pin)
{
    // Same slots as for adding a node: net, component, pin.
    return StoreNames({net, comp, pin});
}
NetNodeDeleteEvent* NetNodeDeleteEvent::Clone() const { return CloneOf(*this); }
void NetNodeDeleteEvent::Deliver(Observer& observer) const
{
    observer.OnNetNodeDelete(Handed(0), Handed(1), Handed(2));
}
bool NetNodeDeleteEvent::WriteEcoRecord(std::FILE* file) const
{
    if (IsWasIsDesign())
        return true;
    return EcoLine(kEcoNetNodeDelete).Quoted(GetName(0)).PinReference(GetName(1), GetName(2)).WriteTo(file);
}

bool NetMergeEvent::Init(const char* first, const char* second) { return StoreNames({first, second}); }
NetMergeEvent* NetMergeEvent::Clone() const { return CloneOf(*this); }
void NetMergeEvent::Deliver(Observer& observer) const { observer.OnNetMerge(Handed(0), Handed(1)); }
bool NetMergeEvent::WriteEcoRecord(std::FILE* file) const
{
    return WriteNames(file, kEcoNetMerge, {GetName(0), GetName(1)});
}

bool CompAddEvent::Init(const char* first, const char* second, const char* third)
{
    // Only bit 2 is set, so the third text may be null while a null first or second name makes
    // Init fail.
    return StoreNames({first, second, third}, 1U << 2);
}
CompAddEvent* CompAddEvent::Clone() const { return CloneOf(*this); }
void CompAddEvent::Deliver(Observer& observer) const
{
    // An observer receives an empty string for an absent third text, unlike the file, which gets a
    // blank.
    observer.OnCompAdd(Handed(0), Handed(1), GetName(2) ? GetName(2) : "");
}
// An absent third text is written as one blank, so that the record keeps three arguments.
bool CompAddEvent::WriteEcoRecord(std::FILE* file) const
{
    return WriteNames(file, kEcoCompAdd, {GetName(0), GetName(1), GetName(2) ? GetName(2) : " "});
}

bool CompDeleteEvent::Init(const char* refDes) { return StoreNames({refDes}); }
CompDeleteEvent* CompDeleteEvent::Clone() const { return CloneOf(*this); }
void CompDeleteEvent::Deliver(Observer& observer) const { observer.OnCompDelete(Handed(0)); }
bool CompDeleteEvent::WriteEcoRecord(std::FILE* file) const
{
    return WriteNames(file, kEcoCompDelete, {GetName(0)});
}

bool CompReplaceEvent::Init(const char* first, const char* second, const char* third)
{
    return StoreNames({first, second, third});
}
CompReplaceEvent* CompReplaceEvent::Clone() const { return CloneOf(*this); }
void CompReplaceEvent::Deliver(Observer& observer) const { observer.OnCompReplace(Handed(0), Handed(1), Handed(2)); }
// A replacement by the same part is no change and fails the write.
bool CompReplaceEvent::WriteEcoRecord(std::FILE* file) const
{
    // Comes before the comparison, so a replacement by the same part does not fail in a Was/Is
    // design.
    if (IsWasIsDesign())
        return true;
    // Compares the characters, not the pointers. If a name is missing the comparison is skipped
    // and WriteNames refuses the null.
    if (GetName(1) && GetName(2) && std::string_view(GetName(1)) == GetName(2))
        return false;
    return WriteNames(file, kEcoCompReplace, {GetName(0), GetName(1), GetName(2)});
}

// ---- net splits

namespace {

// Owned copies, so the names stay valid after the buffers they were read into are gone.
struct NodeNames {
    std::string component;
    std::string pin;
};

// A temporary node knows its own names; any other node is named by its net.
NodeNames NamesOf(Net& net, DrawObj* node)
{
    // Both buffers hold the longest net name plus its terminator and start out empty.
    char component[Net::kMaxNameLength + 1] = "";
    char pin[Net::kMaxNameLength + 1] = "";
    // The cast gives null for any other kind of node, and that is what selects the branch that
    // asks the net.
    if (const auto* temporary = dynamic_cast<const TempNode*>(node)) {
        temporary->GetComponentName(component, sizeof component);
        temporary->GetPinName(pin, sizeof pin);
    } else {
        net.GetNodeComponentName(node, component, sizeof component);
        net.GetNodePinName(node, pin, sizeof pin);
    }
    return {component, pin};
}

std::vector<NodeNames> NodesOf(Net& net)
{
    std::vector<NodeNames> nodes;
    // GetNextNode takes no position, so the net itself remembers where the walk stands. The names
    // are therefore gathered completely before anything else is done, and walks over one net must
    // not be nested.
    for (DrawObj* node = net.GetFirstNode(); node; node = net.GetNextNode())
        nodes.push_back(NamesOf(net, node));
    return nodes;
}

// A detached net with the id and name of `net` and a temporary node for each of its
// nodes, in the same order; null when it cannot be built.
std::unique_ptr<Net> SnapshotOf(Net& net)
{
    char name[Net::kMaxNameLength + 1] = "";
    net.GetName(name, sizeof name, 0);
    // The copy is owned locally until it is finished, so returning null on a failed step also
    // frees what was built.
    auto copy = std::make_unique<Net>(net.id);
    if (!copy->SetName(name))
        return nullptr;
    // Listed first because the nodes are added backwards: nodes 1, 2, 3 go in as 3, 2, 1, and the
    // chain of the copy then reads 1, 2, 3 again.
    const std::vector<NodeNames> nodes = NodesOf(net);
    // A net takes each new node at the head of its chain.
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
        if (!copy->AddTempNode(node->component.c_str(), node->pin.c_str()))
            return nullptr;
    }
    return copy;
}

}  // namespace

// Defined here because destroying the owned nets needs the full definition of Net, which is
// included above.
NetSplitEvent::NetSplitEvent() = default;
NetSplitEvent::~NetSplitEvent() = default;

// The copies are built with the change events off, so that building them records
// nothing.
bool NetSplitEvent::Init(const char* net, VaskoCollection* netNames)
{
    GEN_CHECK(m_nets.empty());
    GEN_CHECK(netNames != nullptr && netNames->GetCount() >= 1);
    // The checks above only report, so a null list is tested again before it is walked.
    if (!StoreNames({net}) || !netNames)
        return false;

    DesignContext* design = DesignContext::GetActive();
    rules::RulesDesign* rulesDesign = rules::RulesDesign::GetActive();
    EcoMgr* eco = rulesDesign ? rulesDesign->GetEcoMgr() : nullptr;
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    // The previous setting is remembered and put back later, so events that were already off do
    // not get switched on by a split.
    const bool changeEvents = eco && eco->AreChangeEventsEnabled();
    if (eco)
        eco->EnableChangeEvents(false);
    // A failed step clears this flag instead of returning, so that the loop ends and the code
    // after it still restores the event setting.
    bool complete = GEN_CHECK(nets != nullptr);
    for (void* item = VaskoCollection::GetFirst(*netNames); complete && item;
         item = VaskoCollection::GetNext(*netNames)) {
        // The collection holds net names as C strings. Each must name an existing net at this
        // moment, so the event has to be initialised after the split has been carried out.
        Net* found = nets->FindByName(static_cast<const char*>(item));
        std::unique_ptr<Net> copy = found ? SnapshotOf(*found) : nullptr;
        complete = copy != nullptr;
        if (complete)
            m_nets.push_back(std::move(copy));
    }
    // Must come after the last snapshot, otherwise building the copies would itself be recorded as
    // changes.
    if (eco)
        eco->EnableChangeEvents(changeEvents);
    return complete;
}

bool NetSplitEvent::CopyFieldsFrom(const NetSplitEvent& source)
{
    if (!EcoNamedEvent::CopyFieldsFrom(source))
        return false;
    for (const std::unique_ptr<Net>& net : source.m_nets) {
        // Nets are owned by one event only, so a clone needs its own snapshots. The snapshots are
        // appended, which relies on the target starting with no nets, as a new event from CloneOf
        // does.
        std::unique_ptr<Net> copy = SnapshotOf(*net);
        if (!copy)
            return false;
        m_nets.push_back(std::move(copy));
    }
    return true;
}

NetSplitEvent* NetSplitEvent::Clone() const { return CloneOf(*this); }

void NetSplitEvent::Deliver(Observer& observer) const
{
    // One split leads to one call per resulting net, each with the same name of the split net.
    for (const std::unique_ptr<Net>& net : m_nets)
        observer.OnNetSplit(Handed(0), *net);
}

// One line for each net the split left: the split net, the new net and the pin
// reference of each of its nodes.
bool NetSplitEvent::WriteEcoRecord(std::FILE* file) const
{
    if (IsWasIsDesign())
        return true;
    for (const std::unique_ptr<Net>& net : m_nets) {
        char name[Net::kMaxNameLength + 1] = "";
        net->GetName(name, sizeof name, 0);
        EcoLine line(kEcoNetSplit);
        // If net A leaves net B with pin 3 of U1 and pin 1 of R2, the arguments are "A" "B" "U1-3"
        // "R2-1".
        line.Quoted(GetName(0)).Quoted(name);
        for (const NodeNames& node : NodesOf(*net))
            line.PinReference(node.component.c_str(), node.pin.c_str());
        // The blank follows the last pin reference outside the quotes, so it adds no argument.
        if (!line.Raw(" ").WriteTo(file))
            return false;
    }
    return true;
}

// ---- attributes of the design, components and nets

bool AttrAddEvent::Init(int objectKind, const char* objectName, const Attr* attr)
{
    // Kind and name belong together: the design comes without an object name, components and nets
    // with one.
    GEN_CHECK(IsObjectKind(objectKind));
    GEN_CHECK(objectKind != kEcoDesign || objectName == nullptr);
    m_objectKind = objectKind;
    // StoreNames would reject a null here, so it is skipped and slot 0 stays empty for the design.
    const bool namesStored = objectName ? StoreNames({objectName}) : true;
    return namesStored && StoreAttr(attr);
}
bool AttrAddEvent::CopyFieldsFrom(const AttrAddEvent& source)
{
    // The kind lies outside the base class and must be copied as well, since it selects the record
    // when the clone is written.
    m_objectKind = source.m_objectKind;
    return EcoAttrEvent::CopyFieldsFrom(source);
}
AttrAddEvent* AttrAddEvent::Clone() const { return CloneOf(*this); }
// The name passed on is null for an attribute of the design, so the receiving side tells the cases
// apart by the kind.
void AttrAddEvent::Deliver(Observer& observer) const { observer.DeliverAttrAdd(m_objectKind, GetName(0), GetAttr()); }
bool AttrAddEvent::WriteEcoRecord(std::FILE* file) const
{
    // For the design the null name is harmless, because WriteAttrLine leaves the name out for that
    // kind.
    return WriteAttrLine(file, m_objectKind, kAttrAdded, GetName(0), GetAttr());
}

bool AttrModifyEvent::Init(int objectKind, const char* objectName, const Attr* attr)
{
    GEN_CHECK(IsObjectKind(objectKind));
    GEN_CHECK(objectKind != kEcoDesign || objectName == nullptr);
    m_objectKind = objectKind;
    // Same storage as for an added attribute: an optional object name in slot 0 and the attribute
    // beside it.
    const bool namesStored = objectName ? StoreNames({objectName}) : true;
    return namesStored && StoreAttr(attr);
}
bool AttrModifyEvent::CopyFieldsFrom(const AttrModifyEvent& source)
{
    m_objectKind = source.m_objectKind;
    return EcoAttrEvent::CopyFieldsFrom(source);
}
AttrModifyEvent* AttrModifyEvent::Clone() const { return CloneOf(*this); }
void AttrModifyEvent::Deliver(Observer& observer) const
{
    observer.DeliverAttrModify(m_objectKind, GetName(0), GetAttr());
}
bool AttrModifyEvent::WriteEcoRecord(std::FILE* file) const
{
    // Only the column differs from the added case; the row again comes from the object kind.
    return WriteAttrLine(file, m_objectKind, kAttrModified, GetName(0), GetAttr());
}

// The object name takes slot 0 and the attribute name slot 1; the design has no
// object name.
bool AttrDeleteEvent::Init(int objectKind, const char* objectName, const char* attrName)
{
    GEN_CHECK(IsObjectKind(objectKind));
    GEN_CHECK(objectKind != kEcoDesign || objectName == nullptr);
    m_objectKind = objectKind;
    // The value 1 sets bit 0, so for the design slot 0 may be null while the attribute name still
    // lands in slot 1. For components and nets both names are required.
    return StoreNames({objectName, attrName}, objectKind == kEcoDesign ? 1U : 0U);
}
bool AttrDeleteEvent::CopyFieldsFrom(const AttrDeleteEvent& source)
{
    m_objectKind = source.m_objectKind;
    // A deletion stores the attribute's name only and no attribute, so the copy goes to the named
    // base class.
    return EcoNamedEvent::CopyFieldsFrom(source);
}
AttrDeleteEvent* AttrDeleteEvent::Clone() const { return CloneOf(*this); }
void AttrDeleteEvent::Deliver(Observer& observer) const
{
    observer.DeliverAttrDelete(m_objectKind, GetName(0), GetName(1));
}
bool AttrDeleteEvent::WriteEcoRecord(std::FILE* file) const
{
    if (IsWasIsDesign())
        return true;
    // Protects the table lookup below, where a wrong kind would read outside kAttrRecords.
    if (!GEN_CHECK(IsObjectKind(m_objectKind)))
        return false;
    // The design record has the attribute name as its sole argument; passing the empty slot 0
    // along would fail the line.
    if (m_objectKind == kEcoDesign)
        return WriteNames(file, kEcoDesignAttrDelete, {GetName(1)});
    // A net, kind 3, selects row 2 and the last column, which is kEcoNetAttrDelete.
    return WriteNames(file, kAttrRecords[m_objectKind - 1][kAttrDeleted], {GetName(0), GetName(1)});
}

// ---- net classes and class-to-class rules

bool NetClassAddEvent::Init(const char* netClass) { return StoreNames({netClass}); }
NetClassAddEvent* NetClassAddEvent::Clone() const { return CloneOf(*this); }
void NetClassAddEvent::Deliver(Observer& observer) const { observer.OnNetClassAdd(Handed(0)); }
bool NetClassAddEvent::WriteEcoRecord(std::FILE* file) const
{
    return WriteNames(file, kEcoNetClassAdd, {GetName(0)});
}

bool NetClassDeleteEvent::Init(const char* netClass) { return StoreNames({netClass}); }
NetClassDeleteEvent* NetClassDeleteEvent::Clone() const { return CloneOf(*this); }
void NetClassDeleteEvent::Deliver(Observer& observer) const { observer.OnNetClassDelete(Handed(0)); }
bool NetClassDeleteEvent::WriteEcoRecord(std::FILE* file) const
{
    return WriteNames(file, kEcoNetClassDelete, {GetName(0)});
}

// Old name in slot 0, new name in slot 1, the same order as in the other renames.
bool NetClassRenameEvent::Init(const char* oldName, const char* newName) { return StoreNames({oldName, newName}); }
NetClassRenameEvent* NetClassRenameEvent::Clone() const { return CloneOf(*this); }
void NetClassRenameEvent::Deliver(Observer& observer) const { observer.OnNetClassRename(Handed(0), Handed(1)); }
bool NetClassRenameEvent::WriteEcoRecord(std::FILE* file) const
{
    return WriteNames(file, kEcoNetClassRename, {GetName(0), GetName(1)});
}

bool NetClassAttrAddEvent::Init(const char* netClass, const Attr* attr)
{
    // The attribute is stored only if the class name was; false from either means that the event
    // is incomplete.
    return StoreNames({netClass}) && StoreAttr(attr);
}
NetClassAttrAddEvent* NetClassAttrAddEvent::Clone() const { return CloneOf(*this); }
void NetClassAttrAddEvent::Deliver(Observer& observer) const { observer.OnNetClassAttrAdd(Handed(0), GetAttr()); }
bool NetClassAttrAddEvent::WriteEcoRecord(std::FILE* file) const
{
    if (IsWasIsDesign())
        return true;
    // The class name precedes the attribute group, so the record has three arguments in the short
    // form and six in the long one.
    return EcoLine(kEcoNetClassAttrAdd).Quoted(GetName(0)).AttrGroup(GetAttr()).WriteTo(file);
}

bool NetClassAttrModifyEvent::Init(const char* netClass, const Attr* attr)
{
    return StoreNames({netClass}) && StoreAttr(attr);
}
NetClassAttrModifyEvent* NetClassAttrModifyEvent::Clone() const { return CloneOf(*this); }
void NetClassAttrModifyEvent::Deliver(Observer& observer) const
{
    observer.OnNetClassAttrModify(Handed(0), GetAttr());
}
bool NetClassAttrModifyEvent::WriteEcoRecord(std::FILE* file) const
{
    if (IsWasIsDesign())
        return true;
    return EcoLine(kEcoNetClassAttrModify).Quoted(GetName(0)).AttrGroup(GetAttr()).WriteTo(file);
}

bool NetClassAttrDeleteEvent::Init(const char* netClass, const char* attrName)
{
    // Deleting needs only the attribute's name, kept in slot 1 after the class.
    return StoreNames({netClass, attrName});
}
NetClassAttrDeleteEvent* NetClassAttrDeleteEvent::Clone() const { return CloneOf(*this); }
void NetClassAttrDeleteEvent::Deliver(Observer& observer) const
{
    observer.OnNetClassAttrDelete(Handed(0), Handed(1));
}
bool NetClassAttrDeleteEvent::WriteEcoRecord(std::FILE* file) const
{
    return WriteNames(file, kEcoNetClassAttrDelete, {GetName(0), GetName(1)});
}

// The class comes first and the net second, both here and in the record.
bool NetClassNetAddEvent::Init(const char* netClass, const char* net) { return StoreNames({netClass, net}); }
NetClassNetAddEvent* NetClassNetAddEvent::Clone() const { return CloneOf(*this); }
void NetClassNetAddEvent::Deliver(Observer& observer) const { observer.OnNetClassNetAdd(Handed(0), Handed(1)); }
bool NetClassNetAddEvent::WriteEcoRecord(std::FILE* file) const
{
    return WriteNames(file, kEcoNetClassNetAdd, {GetName(0), GetName(1)});
}

bool NetClassNetDeleteEvent::Init(const char* netClass, const char* net) { return StoreNames({netClass, net}); }
NetClassNetDeleteEvent* NetClassNetDeleteEvent::Clone() const { return CloneOf(*this); }
void NetClassNetDeleteEvent::Deliver(Observer& observer) const
{
    observer.OnNetClassNetDelete(Handed(0), Handed(1));
}
bool NetClassNetDeleteEvent::WriteEcoRecord(std::FILE* file) const
{
    return WriteNames(file, kEcoNetClassNetDelete, {GetName(0), GetName(1)});
}

bool ClassToClassAddEvent::Init(const char* firstClass, const char* secondClass)
{
    // The pair is kept in the order given; nothing here sorts it or treats A with B as equal to B
    // with A.
    return StoreNames({firstClass, secondClass});
}
ClassToClassAddEvent* ClassToClassAddEvent::Clone() const { return CloneOf(*this); }
void ClassToClassAddEvent::Deliver(Observer& observer) const { observer.OnClassToClassAdd(Handed(0), Handed(1)); }
bool ClassToClassAddEvent::WriteEcoRecord(std::FILE* file) const
{
    return WriteNames(file, kEcoClassToClassAdd, {GetName(0), GetName(1)});
}

bool ClassToClassDeleteEvent::Init(const char* firstClass, const char* secondClass)
{
    return StoreNames({firstClass, secondClass});
}
ClassToClassDeleteEvent* ClassToClassDeleteEvent::Clone() const { return CloneOf(*this); }
void ClassToClassDeleteEvent::Deliver(Observer& observer) const
{
    observer.OnClassToClassDelete(Handed(0), Handed(1));
}
bool ClassToClassDeleteEvent::WriteEcoRecord(std::FILE* file) const
{
    return WriteNames(file, kEcoClassToClassDelete, {GetName(0), GetName(1)});
}

bool ClassToClassAttrAddEvent::Init(const char* firstClass, const char* secondClass, const Attr* attr)
{
    // The two classes take slots 0 and 1, and the attribute is copied only once both are stored.
    return StoreNames({firstClass, secondClass}) && StoreAttr(attr);
}
ClassToClassAttrAddEvent* ClassToClassAttrAddEvent::Clone() const { return CloneOf(*this); }
void ClassToClassAttrAddEvent::Deliver(Observer& observer) const
{
    observer.OnClassToClassAttrAdd(Handed(0), Handed(1), GetAttr());
}
bool ClassToClassAttrAddEvent::WriteEcoRecord(std::FILE* file) const
{
    if (IsWasIsDesign())
        return true;
    // Both class names come before the attribute group, making four arguments in the short form
    // and seven in the long one.
    return EcoLine(kEcoClassToClassAttrAdd).Quoted(GetName(0)).Quoted(GetName(1)).AttrGroup(GetAttr()).WriteTo(file);
}

bool ClassToClassAttrModifyEvent::Init(const char* firstClass, const char* secondClass, const Attr* attr)
{
    return StoreNames({firstClass, secondClass}) && StoreAttr(attr);
}
ClassToClassAttrModifyEvent* ClassToClassAttrModifyEvent::Clone() const { return CloneOf(*this); }
void ClassToClassAttrModifyEvent::Deliver(Observer& observer) const
{
    observer.OnClassToClassAttrModify(Handed(0), Handed(1), GetAttr());
}
bool ClassToClassAttrModifyEvent::WriteEcoRecord(std::FILE* file) const
{
    if (IsWasIsDesign())
        return true;
    // Same layout as the added attribute; the keyword alone tells the two records apart.
    return EcoLine(kEcoClassToClassAttrModify)
        .Quoted(GetName(0))
        .Quoted(GetName(1))
        .AttrGroup(GetAttr())
        .WriteTo(file);
}

bool ClassToClassAttrDeleteEvent::Init(const char* firstClass, const char* secondClass, const char* attrName)
{
    // The attribute name follows the class pair in slot 2.
    return StoreNames({firstClass, secondClass, attrName});
}
ClassToClassAttrDeleteEvent* ClassToClassAttrDeleteEvent::Clone() const { return CloneOf(*this); }
void ClassToClassAttrDeleteEvent::Deliver(Observer& observer) const
{
    observer.OnClassToClassAttrDelete(Handed(0), Handed(1), Handed(2));
}
bool ClassToClassAttrDeleteEvent::WriteEcoRecord(std::FILE* file) const
{
    return WriteNames(file, kEcoClassToClassAttrDelete, {GetName(0), GetName(1), GetName(2)});
}

// ---- variants: written to ECO files, heard by no observer

bool VariantAddEvent::Init(const char* variant) { return StoreNames({variant}); }
VariantAddEvent* VariantAddEvent::Clone() const { return CloneOf(*this); }
// Empty on purpose of the interface: Deliver must exist for each event, but a variant change has
// no observer call to make.
void VariantAddEvent::Deliver(Observer&) const {}
bool VariantAddEvent::WriteEcoRecord(std::FILE* file) const { return WriteNames(file, kEcoVariantAdd, {GetName(0)}); }

bool VariantDeleteEvent::Init(const char* variant) { return StoreNames({variant}); }
VariantDeleteEvent* VariantDeleteEvent::Clone() const { return CloneOf(*this); }
void VariantDeleteEvent::Deliver(Observer&) const {}
bool VariantDeleteEvent::WriteEcoRecord(std::FILE* file) const
{
    return WriteNames(file, kEcoVariantDelete, {GetName(0)});
}

bool VariantRenameEvent::Init(const char* oldName, const char* newName) { return StoreNames({oldName, newName}); }
VariantRenameEvent* VariantRenameEvent::Clone() const { return CloneOf(*this); }
void VariantRenameEvent::Deliver(Observer&) const {}
bool VariantRenameEvent::WriteEcoRecord(std::FILE* file) const
{
    return WriteNames(file, kEcoVariantRename, {GetName(0), GetName(1)});
}

bool VariantDescriptionUpdateEvent::Init(const char* variant, const char* description)
{
    // The description is required but may be empty, which is written as a pair of quotes. One that
    // contains a double quote is stored here and refused only when the record is written.
    return StoreNames({variant, description});
}
VariantDescriptionUpdateEvent* VariantDescriptionUpdateEvent::Clone() const { return CloneOf(*this); }
void VariantDescriptionUpdateEvent::Deliver(Observer&) const {}
bool VariantDescriptionUpdateEvent::WriteEcoRecord(std::FILE* file) const
{
    return WriteNames(file, kEcoVariantDescription, {GetName(0), GetName(1)});
}

bool VariantComponentIncludeEvent::Init(const char* variant, const char* refDes)
{
    // Including and excluding a component use the same slots, variant then component, and differ
    // in their record id.
    return StoreNames({variant, refDes});
}
VariantComponentIncludeEvent* VariantComponentIncludeEvent::Clone() const { return CloneOf(*this); }
void VariantComponentIncludeEvent::Deliver(Observer&) const {}
bool VariantComponentIncludeEvent::WriteEcoRecord(std::FILE* file) const
{
    return WriteNames(file, kEcoVariantComponentInclude, {GetName(0), GetName(1)});
}

bool VariantComponentExcludeEvent::Init(const char* variant, const char* refDes)
{
    return StoreNames({variant, refDes});
}
VariantComponentExcludeEvent* VariantComponentExcludeEvent::Clone() const { return CloneOf(*this); }
void VariantComponentExcludeEvent::Deliver(Observer&) const {}
bool VariantComponentExcludeEvent::WriteEcoRecord(std::FILE* file) const
{
    return WriteNames(file, kEcoVariantComponentExclude, {GetName(0), GetName(1)});
}

bool VariantComponentAttrModifyEvent::Init(const char* variant, const char* comp, const char* attrName,
                                           const char* value)
{
    // Uses four slots, so kMaxNames must not fall below four; StoreNames would stop before the
    // value.
    return StoreNames({variant, comp, attrName, value});
}
VariantComponentAttrModifyEvent* VariantComponentAttrModifyEvent::Clone() const { return CloneOf(*this); }
void VariantComponentAttrModifyEvent::Deliver(Observer&) const {}
bool VariantComponentAttrModifyEvent::WriteEcoRecord(std::FILE* file) const
{
    // The value is written as plain text without a type or further texts, unlike the attribute
    // group of the other attribute events.
    return WriteNames(file, kEcoVariantComponentAttr, {GetName(0), GetName(1), GetName(2), GetName(3)});
}
