/*
 * Gives SetMgr's general set operations net class types and looks up the rules kept for pairs of
 * classes. The casts from SetObj to NetClass are unchecked, so only net classes may be added. Pair
 * lookups all rest on m_pairs, where a pair is found only if its lower id is stored as firstId.
 */
#include "cmn/model/NetClassMgr.h"

#include "gen/GenAssert.h"

#include <algorithm>
#include <memory>
#include <new>

// Each new rule starts with an attribute manager of its own; moving a rule hands that manager on
// and leaves the source without one.
ClassToClassRule::ClassToClassRule() : attributes(std::make_unique<AttrMgr>()) {}
ClassToClassRule::~ClassToClassRule() = default;
ClassToClassRule::ClassToClassRule(ClassToClassRule&&) noexcept = default;
ClassToClassRule& ClassToClassRule::operator=(ClassToClassRule&&) noexcept = default;

NetClassMgr::NetClassMgr() = default;
NetClassMgr::~NetClassMgr() = default;

bool NetClassMgr::Add(SetObj* netClass)
{
    return SetMgr::Add(netClass);
}

NetClass* NetClassMgr::FindByName(const char* name)
{
    return static_cast<NetClass*>(SetMgr::FindByName(name));
}

bool NetClassMgr::DeleteAll(bool keepSlotZero)
{
    return SetMgr::DeleteAll(keepSlotZero);
}

NetClass* NetClassMgr::ClassById(std::int32_t id) const
{
    // The range test must precede the narrowing to short: 65537 would otherwise turn into 1 and
    // find the wrong class. Id 0 also gives null.
    if (id < 1 || id > INT16_MAX)
        return nullptr;
    return static_cast<NetClass*>(GetById(static_cast<short>(id)));
}

NetClass* NetClassMgr::DeleteNetClassById(short id)
{
    return static_cast<NetClass*>(RemoveById(id));
}

NetClass* NetClassMgr::DeleteNetClass(NetClass* netClass)
{
    if (!GEN_CHECK(netClass != nullptr))
        return nullptr;
    // Removal goes by id, so the answer is the class held under that id, which need not be the
    // object passed in.
    return DeleteNetClassById(netClass->id);
}

bool NetClassMgr::RenameNetClass(NetClass*, const char*)
{
    return false;
}

void NetClassMgr::AddNetToItsClass(Net*) {}

void NetClassMgr::RemoveNetFromItsClass(Net*) {}

bool NetClassMgr::SplitClassPairName(const char*, AString*, AString*)
{
    return false;
}

// Searches the pairs in order for the two ids, whichever way round they are given: 7 and 3 are
// looked up as first 3, second 7. The index is 0 both for a miss and for a match in the first
// slot, so only the returned bool tells them apart.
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

ClassToClassRule* NetClassMgr::GetClassToClassRecord(short a, short b)
{
    int index = 0;
    // The pointer leads into m_pairs itself, so changes through it alter the stored rule, and it
    // must not be kept across changes to the array.
    return FindClassPairIndex(a, b, &index) ? &m_pairs[static_cast<std::uint32_t>(index)] : nullptr;
}

bool NetClassMgr::IsClassInAnyPair(short classId) const
{
    // Both places are tested because order depends on the partner: class 5 is second in (3, 5) but
    // first in (5, 8).
    return std::any_of(m_pairs.begin(), m_pairs.end(), [classId](const ClassToClassRule& pair) {
        return pair.firstId == classId || pair.secondId == classId;
    });
}

bool NetClassMgr::AddClassToClass(NetClass*, NetClass*, VaskoCollection*, VaskoCollection*)
{
    return false;
}

bool NetClassMgr::DeleteClassToClass(NetClass*, NetClass*)
{
    return false;
}

bool NetClassMgr::RemoveClassToClassAt(int)
{
    return false;
}

bool NetClassMgr::GetClassToClassAttrs(short, short, VaskoSList*)
{
    return false;
}

AttrMgr* NetClassMgr::GetClassToClassAttrMgr(const char*, const char*)
{
    return nullptr;
}

LayerRulesMgr* NetClassMgr::GetClassToClassLayerRules(const char*, const char*)
{
    return nullptr;
}

void NetClassMgr::SetClassToClassLayerRules(const char*, const char*, const LayerRulesMgr&) {}

AString* NetClassMgr::FormatClassPairName(AString* out, const ClassToClassRule&, const char*) const
{
    return out;
}

AString* NetClassMgr::GetClassToClassName(AString* out, short, short, const char*)
{
    return out;
}

bool NetClassMgr::FindClassToClassByName(const char*, const char*, ClassToClassRule*) const
{
    return false;
}

void NetClassMgr::ForEachClassToClass(VaskoCollection*) {}

bool NetClassMgr::EditClassToClassAttrs(short, short, QWidget*, const char*)
{
    return false;
}

bool NetClassMgr::EditClassToClassAttr(short, short, QWidget*, const char*)
{
    return false;
}

bool NetClassMgr::ReadClassToClass(FileObj*)
{
    return false;
}

bool NetClassMgr::WriteClassToClass(FileObj*) const
{
    return false;
}

bool NetClassMgr::WriteClassToClassReport(RptWritr*, int, int) const
{
    return false;
}
