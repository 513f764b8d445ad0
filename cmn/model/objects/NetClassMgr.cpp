/*
 * Keeps a design's net classes and a flat, unsorted table of rules for pairs of them. A pair holds
 * class ids, not pointers or names, and ClassById turns an id into a class when a name is wanted
 * for a record, a report or a caller. So a class has to stay filed until its pairs are gone, and
 * stored pairs are read after the classes. Where a change is recorded here, the live objects
 * change first and RecordNetEco follows, except that a pair's deletion is recorded while its slot
 * still holds it.
 */
#include "cmn/model/objects/NetClassMgr.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/ModelChanges.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetEco.h"
#include "cmn/model/objects/ReportIndent.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "gen/tsmstack.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Ids of the report texts given to RptWritr::WriteString: one starts a pair, the other starts the
// line of each of its two classes.
constexpr unsigned kReportPair = 10023;
constexpr unsigned kReportPairClass = 10022;
// Attribute scope of the class-to-class attribute dialogs.
constexpr int kClassToClassScope = 3;

// The collections hand out untyped pointers, so the kind is checked after the cast. The && keeps a
// null pointer from being read.
bool IsAttr(const Attr* attr)
{
    return GEN_CHECK(attr != nullptr) && GEN_CHECK(attr->kind == VaskoObj::kAttr);
}

// Formats with the first two "%s" taking the texts in turn; "%%" is one '%' and any
// other text, other conversions included, is copied as it stands.
AString FormatWithTwoNames(const char* format, const char* first, const char* second)
{
    // For example, "%s:%s 5%%" with CLK and PWR gives "CLK:PWR 5%". A third "%s" falls through to
    // the plain copy. Looking at p[1] reads at most the terminator, because p[0] is never the
    // terminator inside the loop.
    std::string out;
    const char* names[] = {first, second};
    int used = 0;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else if (p[0] == '%' && p[1] == 's' && used < 2) {
            out += names[used++];
            ++p;
        } else {
            out += *p;
        }
    }
    return AString(std::move(out));
}

}  // namespace

ClassToClassRule::ClassToClassRule()
    : attributes(std::make_unique<AttrMgr>()), layerRules(std::make_unique<LayerRulesMgr>())
{
}

// Defaulted here and not in the header, where LayerRulesMgr is only declared: unique_ptr needs the
// complete type to delete it.
ClassToClassRule::~ClassToClassRule() = default;
ClassToClassRule::ClassToClassRule(ClassToClassRule&&) noexcept = default;
ClassToClassRule& ClassToClassRule::operator=(ClassToClassRule&&) noexcept = default;

NetClassMgr::NetClassMgr() = default;
NetClassMgr::~NetClassMgr() = default;

// Add hands this result to the class it files, so SetDesign has to come first or the class is
// given a null net manager.
NetMgr* NetClassMgr::GetNetMgr() const
{
    return m_design ? m_design->GetNetMgr() : nullptr;
}

NetClass* NetClassMgr::ClassById(std::int32_t id) const
{
    // The range test comes before the narrowing to short, which could turn a large id into a valid
    // one: 65537 would become 1. It also turns away 0, the id of a net without a class, and the -1
    // of ExactIdByName.
    if (id < 1 || id > INT16_MAX)
        return nullptr;
    return static_cast<NetClass*>(GetById(static_cast<short>(id)));
}

short NetClassMgr::ExactIdByName(const char* name)
{
    // The qualified call goes past the override in this class, which would upper-case the key.
    // Class ids start at 1, so the callers can pass -1 on and let the pair search miss.
    const SetObj* member = SetMgr::FindByName(name);
    return member ? member->id : -1;
}

// The kind check carries the static_casts to NetClass used throughout this class. A refused class
// gets neither the net manager nor a record. Otherwise the result is that of the recording, so
// false can also come back for a class that is already filed.
bool NetClassMgr::Add(SetObj* netClass)
{
    if (!GEN_CHECK(netClass != nullptr) || !GEN_CHECK(netClass->kind == VaskoObj::kNetClass))
        return false;
    const bool added = SetMgr::Add(netClass);
    NetClass::NoteMembershipChange();
    model::MarkDesignModified(m_design);
    if (!added)
        return false;
    static_cast<NetClass*>(netClass)->SetNetMgr(GetNetMgr());
    const model::EcoName name = model::EcoNameOf(static_cast<NetClass*>(netClass));
    return model::RecordNetEco(m_design, [&](model::ChangeRecorder& eco, bool undo) {
        return eco.RecordNetClassAdd(name.text, undo);
    });
}

NetClass* NetClassMgr::FindByName(const char* name)
{
    return static_cast<NetClass*>(FindByUpperCasedName(name));
}

bool NetClassMgr::DeleteAll(bool keepSlotZero)
{
    // Keeping slot zero is not supported: asking for it is reported and the classes are deleted
    // all the same.
    GEN_CHECK(!keepSlotZero);
    // Taking the first class anew on each turn avoids walking a table that shrinks. DeleteNetClass
    // also removes the pairs naming the class and returns the class to its caller, which is why it
    // is deleted here.
    while (GetCount() > 0) {
        auto* first = static_cast<NetClass*>(GetFirst());
        NetClass* removed = DeleteNetClass(first);
        // Without this break a class that cannot be found by its own id would stay first, the
        // count would never fall and the loop would not end.
        if (!GEN_CHECK(removed != nullptr))
            break;
        GEN_CHECK(removed == first);
        delete removed;
    }
    return true;
}

NetClass* NetClassMgr::DeleteNetClassById(short id)
{
    NetClass* netClass = ClassById(id);
    if (!netClass)
        return nullptr;

    // The pairs go while the class is still filed, because RemoveClassToClassAt looks up both
    // class names by id for its record. Indexes are pushed in rising order and so popped in
    // falling order. With five pairs and matches at 1 and 3, removing 3 moves pair 4 into slot 3,
    // then removing 1 moves that same pair on into slot 1.
    TSmStack<int> naming(m_pairs.GetCount() + 1);
    for (std::uint32_t i = 0; i < m_pairs.GetCount(); ++i)
        if (m_pairs[i].firstId == id || m_pairs[i].secondId == id)
            naming.Push(static_cast<int>(i));
    // Highest index first: a removal moves the last pair into the freed place, which
    // never disturbs a lower index still to be removed.
    while (!naming.IsEmpty())
        RemoveClassToClassAt(naming.Pop());

    // RemoveById takes the class out of the table but leaves the object alive, so its nets can
    // still be cleared and its name read for the record.
    RemoveById(id);
    netClass->ClearNets();
    const model::EcoName name = model::EcoNameOf(netClass);
    model::RecordNetEco(m_design, [&](model::ChangeRecorder& eco, bool undo) {
        return eco.RecordNetClassDelete(name.text, undo);
    });
    return netClass;
}

NetClass* NetClassMgr::DeleteNetClass(NetClass* netClass)
{
    if (!GEN_CHECK(netClass != nullptr))
        return nullptr;
    return DeleteNetClassById(netClass->id);
}

bool NetClassMgr::RenameNetClass(NetClass* netClass, const char* newName)
{
    if (!GEN_CHECK(netClass != nullptr) || !GEN_CHECK(newName != nullptr))
        return false;
    // Comparing pointers and not just ids turns away a class of another manager that happens to
    // carry an id in use here.
    if (ClassById(netClass->id) != netClass)
        return false;
    // The class is out of the table while its name changes. From here on each way out has to file
    // it again, or its nets would name an id that finds no class.
    RemoveById(netClass->id);
    // Taken before SetName, since both the way back and the rename record need the old name.
    const model::EcoName oldName = model::EcoNameOf(netClass);
    if (!netClass->SetName(newName)) {
        SetMgr::Add(netClass);
        return false;
    }
    const bool added = SetMgr::Add(netClass);
    NetClass::NoteMembershipChange();
    model::MarkDesignModified(m_design);
    if (!added) {
        // The name belongs to another class: the class keeps its old name rather than
        // dropping out of the manager with its nets still naming it.
        netClass->SetName(oldName.text);
        GEN_CHECK(SetMgr::Add(netClass));
        return false;
    }
    const model::EcoName name = model::EcoNameOf(netClass);
    return model::RecordNetEco(m_design, [&](model::ChangeRecorder& eco, bool undo) {
        return eco.RecordNetClassRename(oldName.text, name.text, undo);
    });
}

void NetClassMgr::AddNetToItsClass(Net* net)
{
    if (!GEN_CHECK(net != nullptr) || net->GetNetClassId() < 1)
        return;
    NetClass* netClass = ClassById(net->GetNetClassId());
    if (!GEN_CHECK(netClass != nullptr))
        return;
    // The id is cleared so that AddNet meets the net as one without a class. AddNet is expected to
    // set it again, which the check below confirms.
    net->SetNetClassId(0);
    netClass->AddNet(net);
    GEN_CHECK(net->GetNetClassId() == netClass->id);
}

void NetClassMgr::RemoveNetFromItsClass(Net* net)
{
    if (!GEN_CHECK(net != nullptr) || net->GetNetClassId() < 1)
        return;
    NetClass* netClass = ClassById(net->GetNetClassId());
    if (GEN_CHECK(netClass != nullptr))
        netClass->RemoveNet(net);
}

bool NetClassMgr::SplitClassPairName(const char* pairName, AString* first, AString* second)
{
    if (!GEN_CHECK(pairName != nullptr && *pairName != '\0') || !GEN_CHECK(first != nullptr && second != nullptr))
        return false;
    // Only the first blank divides, so "A B C" gives "A" and "B C". The outputs are left untouched
    // when there is no blank, but are already written when a part turns out empty.
    const char* blank = std::strchr(pairName, ' ');
    if (!GEN_CHECK(blank != nullptr))
        return false;
    *first = AString(std::string(pairName, blank));
    *second = AString(blank + 1);
    // Both parts are tested before the results are joined, so a name made of a single blank
    // reports both of them missing.
    const bool firstGiven = GEN_CHECK(!first->IsEmpty());
    const bool secondGiven = GEN_CHECK(!second->IsEmpty());
    return firstGiven && secondGiven;
}

// Records keep the lower id first, so sorting the arguments lets one comparison serve both orders:
// (7, 3) searches for 3 and 7. On a miss the index is 0, which is also a valid position, so
// callers must go by the return value.
bool NetClassMgr::FindClassPairIndex(int a, int b, int* index) const
{
    if (!GEN_CHECK(index != nullptr))
        return false;
    *index = 0;
    const int first = std::min(a, b);
    const int second = std::max(a, b);
    for (std::uint32_t i = 0; i < m_pairs.GetCount(); ++i) {
        if (m_pairs[i].firstId == first && m_pairs[i].secondId == second) {
            *index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

// The pointer leads into the table itself. Do not keep it across adding or removing pairs: a
// removal can put a different pair in the same slot.
ClassToClassRule* NetClassMgr::GetClassToClassRecord(short a, short b)
{
    int index = 0;
    return FindClassPairIndex(a, b, &index) ? &m_pairs[static_cast<std::uint32_t>(index)] : nullptr;
}

bool NetClassMgr::IsClassInAnyPair(short classId) const
{
    return std::any_of(m_pairs.begin(), m_pairs.end(), [classId](const ClassToClassRule& pair) {
        return pair.firstId == classId || pair.secondId == classId;
    });
}

bool NetClassMgr::AddClassToClass(NetClass* a, NetClass* b, VaskoCollection* attributes,
                                  VaskoCollection* layerItems)
{
    if (!GEN_CHECK(a != nullptr) || !GEN_CHECK(b != nullptr))
        return false;
    int existing = 0;
    if (FindClassPairIndex(a->id, b->id, &existing))
        return false;
    // The new record goes at the end, so the indexes of existing pairs stay as they are. The
    // reference taken below relies on the table not being resized again in this function.
    const std::uint32_t index = m_pairs.GetCount();
    if (!m_pairs.Resize(index + 1))
        return false;
    ClassToClassRule& pair = m_pairs[index];
    // Classes with ids 7 and 3 are stored as 3 and 7, the order FindClassPairIndex searches for.
    pair.firstId = std::min<std::int32_t>(a->id, b->id);
    pair.secondId = std::max<std::int32_t>(a->id, b->id);

    const model::EcoName nameA = model::EcoNameOf(a);
    const model::EcoName nameB = model::EcoNameOf(b);
    // The pair is recorded ahead of its attributes, whose records name it. This answer does not
    // enter the result, which covers the attributes alone.
    model::RecordNetEco(m_design, [&](model::ChangeRecorder& eco, bool undo) {
        return eco.RecordClassToClassAdd(nameA.text, nameB.text, undo);
    });

    bool result = true;
    if (attributes) {
        void* item = nullptr;
        // The first attribute that fails to be recorded ends the loop. It is already in the pair
        // by then, later ones are not cloned, and the pair itself stays. The layer items below are
        // still taken over.
        for (bool more = attributes->MoveFirst(&item); more && result; more = attributes->MoveNext(&item)) {
            auto* attr = static_cast<Attr*>(item);
            if (!IsAttr(attr))
                continue;
            auto* clone = static_cast<Attr*>(attr->Clone());
            if (!GEN_CHECK(clone != nullptr))
                continue;
            pair.attributes->Add(clone);
            result = model::RecordNetEco(m_design, [&](model::ChangeRecorder& eco, bool undo) {
                return eco.RecordClassToClassAttrAdd(nameA.text, nameB.text, clone, undo);
            });
        }
    }

    if (layerItems) {
        // Popping empties the caller's collection, including items skipped for want of a layer
        // name or rules. The items themselves are not deleted here.
        while (auto* layer = static_cast<model::LayerRuleItem*>(layerItems->Pop())) {
            if (!GEN_CHECK(!layer->layerName.IsEmpty()) || !GEN_CHECK(layer->rules != nullptr))
                continue;
            void* item = nullptr;
            for (bool more = layer->rules->MoveFirst(&item); more; more = layer->rules->MoveNext(&item)) {
                auto* rule = static_cast<Attr*>(item);
                if (IsAttr(rule))
                    pair.layerRules->AddRule(layer->layerName.GetString(), rule);
            }
            // The rules are now the pair's, so they are dropped from the caller's collection to
            // leave them a single owner.
            layer->rules->Truncate(nullptr);
        }
    }
    return result;
}

bool NetClassMgr::DeleteClassToClass(NetClass* a, NetClass* b)
{
    if (!GEN_CHECK(a != nullptr) || !GEN_CHECK(b != nullptr))
        return false;
    int index = 0;
    if (!FindClassPairIndex(a->id, b->id, &index))
        return false;
    RemoveClassToClassAt(index);
    return true;
}

bool NetClassMgr::RemoveClassToClassAt(int index)
{
    const std::uint32_t count = m_pairs.GetCount();
    if (!GEN_CHECK(index >= 0 && static_cast<std::uint32_t>(index) < count))
        return false;
    ClassToClassRule& removed = m_pairs[static_cast<std::uint32_t>(index)];
    // Both names are looked up before the slot is overwritten, after which removed would refer to
    // the ids of another pair.
    const model::EcoName first = model::EcoNameOf(ClassById(removed.firstId));
    const model::EcoName second = model::EcoNameOf(ClassById(removed.secondId));
    model::RecordNetEco(m_design, [&](model::ChangeRecorder& eco, bool undo) {
        return eco.RecordClassToClassDelete(first.text, second.text, undo);
    });

    // Order is given up to avoid shifting: removing index 1 of 4 moves pair 3 into slot 1 and
    // leaves three. The move assignment deletes the old attributes and layer rules. If the last
    // pair is the one removed, shrinking the table is enough.
    if (static_cast<std::uint32_t>(index) != count - 1)
        removed = std::move(m_pairs[count - 1]);
    return m_pairs.Resize(count - 1);
}

bool NetClassMgr::GetClassToClassAttrs(short a, short b, VaskoSList* out)
{
    if (!GEN_CHECK(a >= 1 && b >= 1) || !GEN_CHECK(out != nullptr))
        return false;
    ClassToClassRule* pair = GetClassToClassRecord(a, b);
    if (!pair)
        return false;
    // GetFirst and GetNext share a position kept by the attribute manager, so the loop body must
    // not start another walk over the same one. The pair goes on owning what is put in the list.
    for (Attr* attr = pair->attributes->GetFirst(); attr; attr = pair->attributes->GetNext())
        out->Add(attr);
    return true;
}

AttrMgr* NetClassMgr::GetClassToClassAttrMgr(const char* nameA, const char* nameB)
{
    if (!GEN_CHECK(nameA != nullptr) || !GEN_CHECK(nameB != nullptr))
        return nullptr;
    ClassToClassRule* pair = GetClassToClassRecord(ExactIdByName(nameA), ExactIdByName(nameB));
    return pair ? pair->attributes.get() : nullptr;
}

LayerRulesMgr* NetClassMgr::GetClassToClassLayerRules(const char* nameA, const char* nameB)
{
    if (!GEN_CHECK(nameA != nullptr && *nameA != '\0') || !GEN_CHECK(nameB != nullptr && *nameB != '\0'))
        return nullptr;
    ClassToClassRule* pair = GetClassToClassRecord(ExactIdByName(nameA), ExactIdByName(nameB));
    return pair ? pair->layerRules.get() : nullptr;
}

void NetClassMgr::SetClassToClassLayerRules(const char* nameA, const char* nameB, const LayerRulesMgr& source)
{
    LayerRulesMgr* rules = GetClassToClassLayerRules(nameA, nameB);
    // The source may be this pair's own manager, as handed out by GetClassToClassLayerRules, so
    // copying it onto itself is skipped. With no such pair nothing happens.
    if (rules && rules != &source)
        source.CopyTo(rules);
}

// The output is emptied before the classes are looked up, so a record naming an absent class gives
// empty text and not half a name.
AString* NetClassMgr::FormatClassPairName(AString* out, const ClassToClassRule& record, const char* format) const
{
    if (!GEN_CHECK(out != nullptr))
        return out;
    *out = AString();
    NetClass* first = ClassById(record.firstId);
    NetClass* second = ClassById(record.secondId);
    if (!GEN_CHECK(first != nullptr) || !GEN_CHECK(second != nullptr) || !GEN_CHECK(format != nullptr))
        return out;
    AString firstName;
    AString secondName;
    first->GetNameString(&firstName);
    second->GetNameString(&secondName);
    *out = FormatWithTwoNames(format, firstName.GetString(), secondName.GetString());
    return out;
}

AString* NetClassMgr::GetClassToClassName(AString* out, short a, short b, const char* format)
{
    if (!GEN_CHECK(out != nullptr))
        return out;
    *out = AString();
    if (!GEN_CHECK(a >= 1 && b >= 1))
        return out;
    // The name follows the record and not the arguments: with CLK as 3 and PWR as 7, asking for
    // (7, 3) with "%s:%s" still gives "CLK:PWR".
    ClassToClassRule* pair = GetClassToClassRecord(a, b);
    return pair ? FormatClassPairName(out, *pair, format) : out;
}

bool NetClassMgr::FindClassToClassByName(const char* format, const char* pairName, ClassToClassRule* out) const
{
    if (!GEN_CHECK(format != nullptr) || !GEN_CHECK(pairName != nullptr) || !GEN_CHECK(out != nullptr))
        return false;
    // Pair names are not stored, so one is built for each pair until a match is found. The format
    // must therefore be the one pairName was made with.
    for (const ClassToClassRule& pair : m_pairs) {
        AString name;
        FormatClassPairName(&name, pair, format);
        if (GenStrCompareNoCase(name.GetString(), pairName) != 0)
            continue;
        // The copy goes into the managers out already has, so out must not be a record that was
        // moved from. If copying the attributes fails, out already carries the ids.
        out->firstId = pair.firstId;
        out->secondId = pair.secondId;
        if (!pair.attributes->CopyTo(out->attributes.get()))
            return false;
        pair.layerRules->CopyTo(out->layerRules.get());
        return true;
    }
    return false;
}

// The list receives pointers into the table, so it has to be used up before a pair is added or
// removed.
void NetClassMgr::ForEachClassToClass(VaskoCollection* list)
{
    if (!GEN_CHECK(list != nullptr))
        return;
    for (ClassToClassRule& pair : m_pairs)
        GEN_CHECK(list->Add(&pair));
}

bool NetClassMgr::EditClassToClassAttrs(short a, short b, platform::WindowHandle parent, const char* title)
{
    ClassToClassRule* pair = GetClassToClassRecord(a, b);
    if (!pair)
        return false;
    // The sheet edits the pair's own attributes, so the state before it is cloned as the base
    // RecordPairEdits compares with. Without a clone the edit is not started, since its changes
    // could not be worked out afterwards.
    const std::unique_ptr<AttrMgr> before(pair->attributes->Clone());
    if (!before)
        return false;
    if (pair->attributes->EditInSheet(parent, title, kClassToClassScope, 0, 0, 0, 0) != model::kAttrSheetAccepted)
        return false;
    return RecordPairEdits(*pair, *before);
}

bool NetClassMgr::EditClassToClassAttr(short a, short b, platform::WindowHandle parent, const char* name)
{
    // A missing parent window is reported but does not stop the edit, unlike a missing name.
    GEN_CHECK(parent != nullptr);
    if (!GEN_CHECK(name != nullptr))
        return false;
    ClassToClassRule* pair = GetClassToClassRecord(a, b);
    if (!pair)
        return false;
    const std::unique_ptr<AttrMgr> before(pair->attributes->Clone());
    if (!before)
        return false;
    if (!pair->attributes->EditAttrDialog(parent, name, kClassToClassScope, 0))
        return false;
    return RecordPairEdits(*pair, *before);
}

bool NetClassMgr::RecordPairEdits(const ClassToClassRule& pair, const AttrMgr& before) const
{
    model::RefreshDesignRules(m_design);
    const model::EcoName first = model::EcoNameOf(ClassById(pair.firstId));
    const model::EcoName second = model::EcoNameOf(ClassById(pair.secondId));
    // RecordAttrEdits works out the differences between the two states and reports them through
    // these three calls. They hold the names by reference, so they must not outlive this function.
    // A deletion passes a name because the pair no longer has that attribute.
    model::AttrEcoCalls calls;
    calls.added = [&](model::ChangeRecorder& eco, Attr* attr, bool undo) {
        return eco.RecordClassToClassAttrAdd(first.text, second.text, attr, undo);
    };
    calls.deleted = [&](model::ChangeRecorder& eco, const char* name, bool undo) {
        return eco.RecordClassToClassAttrDelete(first.text, second.text, name, undo);
    };
    calls.modified = [&](model::ChangeRecorder& eco, Attr* attr, bool undo) {
        return eco.RecordClassToClassAttrModify(first.text, second.text, attr, undo);
    };
    return model::RecordAttrEdits(m_design, before, *pair.attributes, calls);
}

bool NetClassMgr::WriteClassToClass(FileObj* store) const
{
    if (!GEN_CHECK(store != nullptr))
        return false;
    // The count goes first because ReadClassToClass has no end mark to look for and reads exactly
    // that many pairs.
    if (!store->BeginRecord(VaskoObj::kRecordClassPairCount) ||
        !store->WriteShort(static_cast<int>(m_pairs.GetCount())) || !store->EndRecord())
        return false;
    for (const ClassToClassRule& pair : m_pairs) {
        GEN_CHECK(pair.firstId >= 1 && pair.secondId >= 1);
        if (!store->BeginRecord(VaskoObj::kRecordClassPair) || !store->WriteShort(pair.firstId) ||
            !store->WriteShort(pair.secondId) || !store->EndRecord())
            return false;
        // The attributes are written even when there are none, as ReadPair insists on their
        // record. The layer rules are left out when empty, and ReadPair finds that out by peeking.
        if (!pair.attributes->Write(store))
            return false;
        if (pair.layerRules->GetCount() > 0 && !pair.layerRules->Write(store))
            return false;
    }
    return true;
}

bool NetClassMgr::ReadClassToClass(FileObj* store)
{
    // The caller must already have moved the store to the count record without taking anything
    // from it. The table must be empty, since pairs are appended without a search for duplicates.
    if (!GEN_CHECK(store != nullptr) || store->recordType != VaskoObj::kRecordClassPairCount)
        return false;
    if (!GEN_CHECK(m_pairs.GetCount() == 0))
        return false;
    GEN_CHECK(store->readPosition == 0);
    short count = 0;
    if (!store->ReadShort(&count) || count < 0)
        return false;
    for (short read = 0; read < count; ++read) {
        // Each pair is read into a local and enters the table only when complete. On failure the
        // pairs read before it remain.
        ClassToClassRule pair;
        if (!ReadPair(store, &pair))
            return false;
        const std::uint32_t index = m_pairs.GetCount();
        if (!m_pairs.Resize(index + 1))
            return false;
        m_pairs[index] = std::move(pair);
    }
    return true;
}

bool NetClassMgr::ReadPair(FileObj* store, ClassToClassRule* pair) const
{
    short first = 0;
    short second = 0;
    if (!store->ReadRecord(VaskoObj::kRecordClassPair) || !store->ReadShort(&first) || !store->ReadShort(&second))
        return false;
    // The classes must be loaded before the pairs. An id without a class is reported, but the pair
    // is still read.
    GEN_CHECK(first >= 1 && ClassById(first) != nullptr);
    GEN_CHECK(second >= 1 && ClassById(second) != nullptr);
    // The ids are kept in stored order: AddClassToClass sorts them and the writer preserves that,
    // so the lower one comes first.
    pair->firstId = first;
    pair->secondId = second;
    if (!store->ReadRecord(VaskoObj::kRecordAttrList) || !pair->attributes->Read(store))
        return false;
    // Peeking leaves the record in place. If it is not this pair's layer rules, it belongs to
    // whatever is read next, such as the following pair.
    if (store->PeekRecordType() != VaskoObj::kRecordLayerRules)
        return true;
    return store->ReadRecord(VaskoObj::kRecordLayerRules) && pair->layerRules->Read(store);
}

bool NetClassMgr::WriteClassToClassReport(RptWritr* writer, int, int rulesArgument) const
{
    if (!GEN_CHECK(writer != nullptr))
        return false;
    for (const ClassToClassRule& pair : m_pairs) {
        if (!writer->WriteString(kReportPair) || !writer->Write("\n"))
            return false;
        model::ReportIndent deeper(writer);
        // The lower id comes first, as in the pair's name. An id without a class is written as an
        // empty quoted name and does not stop the report.
        for (std::int32_t id : {pair.firstId, pair.secondId}) {
            AString name;
            if (NetClass* netClass = ClassById(id))
                netClass->GetNameString(&name);
            if (!writer->WriteString(kReportPairClass) || !writer->Write("\"") || !writer->Write(name.GetString()) ||
                !writer->Write("\")\n"))
                return false;
        }
        if (!pair.attributes->WriteReport(writer, nullptr))
            return false;
        if (pair.layerRules->GetCount() > 0 && !pair.layerRules->WriteReport(writer, rulesArgument))
            return false;
        // The indent is taken back before the closing bracket, so that the bracket stands at the
        // level of the pair's first line.
        deeper.Restore();
        if (!writer->Write(")\n"))
            return false;
    }
    return true;
}
