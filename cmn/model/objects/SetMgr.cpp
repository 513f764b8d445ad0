/*
 * Files set objects twice, by id and by name, and owns them. In the id table a member's slot index
 * is its id, and unused ids are null holes; the name table refers to the same objects. Init must
 * succeed before members can be added, and adding or removing has to keep both tables in step.
 * Deletion goes through the id table, so that a member is deleted once. GetFirst and GetNext walk
 * the id table and skip the holes.
 */
#include "cmn/model/objects/SetMgr.h"

#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int kIdTableGrowth = 4;

}  // namespace

SetMgr::~SetMgr()
{
    if (m_idTable) {
        // Holes come off the table as null, and deleting null does nothing.
        while (m_idTable->GetCount() > 0)
            delete static_cast<SetObj*>(m_idTable->Pop());
    }
    if (m_nameTable)
        m_nameTable->Clear();
}

bool SetMgr::Init(int buckets, bool zeroBasedIds)
{
    if (!GEN_CHECK(!m_idTable))
        return false;
    m_idTable.reset(new (std::nothrow) VaskoArray(kIdTableGrowth));
    if (!m_idTable)
        return false;
    if (!GEN_CHECK(buckets >= 1))
        buckets = 1;
    if (!GEN_CHECK(!m_nameTable))
        return false;
    m_nameTable.reset(new (std::nothrow) NameTable(static_cast<unsigned>(buckets)));
    if (!m_nameTable)
        return false;
    m_zeroBasedIds = zeroBasedIds;
    if (zeroBasedIds)
        return true;
    // With ids from 1, slot 0 is filled with a permanent null so that index and id still agree.
    if (m_idTable->InsertAt(nullptr, 0))
        return true;
    m_idTable.reset();
    return false;
}

// Null can mean a hole, an index outside the table or a manager not yet initialised; callers
// cannot tell these apart.
SetObj* SetMgr::EntryAt(int index) const
{
    void* item = nullptr;
    if (!m_idTable || !m_idTable->GetAt(&item, index))
        return nullptr;
    return static_cast<SetObj*>(item);
}

// On success the manager owns obj; on false the caller still does. A name already filed is refused
// without a report, whereas a bad or occupied id is reported.
bool SetMgr::Add(SetObj* obj)
{
    if (!GEN_CHECK(obj != nullptr) || !GEN_CHECK(IsReady()))
        return false;
    char name[kNameBufferSize];
    model::SetObjNameOf()(*obj, name, sizeof name);
    name[sizeof name - 1] = '\0';
    if (m_nameTable->Find(name))
        return false;

    const int id = obj->id;
    if (!GEN_CHECK(id >= 0) || !GEN_CHECK(id > 0 || m_zeroBasedIds))
        return false;
    // An id inside the table is acceptable only if its slot is a hole; an id at or past the end
    // needs no such test.
    if (id < m_idTable->GetCount()) {
        if (!GEN_CHECK(EntryAt(id) == nullptr))
            return false;
    }
    // Pads with holes until the next slot is the one wanted. With slot 0 alone in use, id 3 first
    // adds empty slots 1 and 2, and obj then goes into slot 3.
    while (m_idTable->GetCount() < id) {
        if (!m_idTable->Add(nullptr))
            return false;
    }
    if (!m_idTable->InsertAt(obj, id))
        return false;

    if (m_nameTable->Add(obj))
        return true;
    // The name table could not take it: the caller keeps obj, so it must not stay
    // filed by id either.
    m_idTable->RemoveAt(id, false);
    return false;
}

SetObj* SetMgr::FindByUpperCasedName(const char* name)
{
    if (!GEN_CHECK(name != nullptr))
        return nullptr;
    // The conversion is done on a copy, as the caller's text is const. Running out of memory gives
    // null, just like a name that is not found.
    std::unique_ptr<char[]> upper(GenStrDup(name));
    if (!upper)
        return nullptr;
    GenStrToUpper(upper.get());
    // The qualified call stays with this class's lookup even if a derived class has its own
    // FindByName.
    return SetMgr::FindByName(upper.get());
}

SetObj* SetMgr::FindByName(const char* name)
{
    if (!GEN_CHECK(name != nullptr) || !m_nameTable)
        return nullptr;
    return m_nameTable->Find(name);
}

bool SetMgr::DeleteByName(const char* name)
{
    if (!GEN_CHECK(name != nullptr) || !GEN_CHECK(IsReady()))
        return false;
    if (m_idTable->GetCount() == 0)
        return false;
    SetObj* member = FindByName(name);
    if (!member)
        return false;
    GEN_CHECK(m_zeroBasedIds || member->id >= 1);
    // Later members must keep their slots here, because the index is their id.
    void* removed = m_idTable->RemoveAt(member->id, false);
    GEN_CHECK(removed == member);
    // The name entry has to go while the member still exists; after the delete it would point to
    // freed memory.
    m_nameTable->Remove(member);
    delete member;
    return true;
}

// The member leaves both tables but is not deleted, so the caller becomes its owner. A hole gives
// null.
SetObj* SetMgr::RemoveById(short id)
{
    if (!GEN_CHECK(IsReady()) || m_idTable->GetCount() == 0)
        return nullptr;
    GEN_CHECK(m_zeroBasedIds || id > 0);
    auto* member = static_cast<SetObj*>(m_idTable->RemoveAt(id, false));
    if (!member)
        return nullptr;
    m_nameTable->Remove(member);
    return member;
}

bool SetMgr::DeleteAll(bool keepSlotZero)
{
    if (!GEN_CHECK(IsReady()))
        return false;
    if (m_idTable->GetCount() == 0)
        return false;
    GEN_CHECK(!keepSlotZero || m_zeroBasedIds);
    // Members are popped from the end, so stopping at a count of 1 leaves exactly slot 0 in place.
    const int stop = keepSlotZero ? 1 : 0;
    while (m_idTable->GetCount() > stop) {
        auto* member = static_cast<SetObj*>(m_idTable->Pop());
        if (!member)
            continue;
        m_nameTable->Remove(member);
        delete member;
    }
    if (m_zeroBasedIds)
        return true;
    // Emptying the table also took the null in slot 0, which must return before the next Add so
    // that ids begin at 1 again.
    return m_idTable->InsertAt(nullptr, 0);
}

short SetMgr::GetIdByName(const char* name)
{
    const SetObj* member = FindByName(name);
    return member ? member->id : -1;
}

SetObj* SetMgr::GetById(short id) const
{
    GEN_CHECK(m_zeroBasedIds || id >= 1);
    SetObj* member = EntryAt(id);
    // A mismatch would mean that the member's id was changed after it was filed, or that slots
    // have shifted.
    if (member)
        GEN_CHECK(member->id == id);
    return member;
}

int SetMgr::GetNameById(short id, char* buffer, int length) const
{
    SetObj* member = GetById(id);
    if (member)
        return member->GetName(buffer, length, 0);
    // With no member the buffer still ends up as an empty string, provided there is room for the
    // terminator.
    if (buffer && length > 0)
        buffer[0] = '\0';
    return 0;
}

AString SetMgr::GetNameStringById(short id) const
{
    SetObj* member = GetById(id);
    if (!member)
        return AString();
    const int size = member->GetMaxNameLength();
    if (!GEN_CHECK(size >= 1))
        return AString();
    // The buffer is zero-filled and sized by the member's own limit, so the name has no fixed
    // maximum here.
    std::vector<char> name(static_cast<std::size_t>(size));
    member->GetName(name.data(), size, 0);
    return AString(name.data());
}

// Offers a hole if there is one, else the index just past the end: with slots null, A, null, C the
// answer is 2, and with slot 2 filled it is 4. The id is not reserved; it is taken only when Add
// files a member under it.
short SetMgr::GetFreeId() const
{
    if (!m_idTable)
        return -1;
    const int hole = m_idTable->FindHole(m_zeroBasedIds);
    return static_cast<short>(hole >= 0 ? hole : m_idTable->GetCount());
}

// Counts members, not slots: null, A, null, C gives 2 here and 4 from GetSlotCount. A loop over
// ids therefore needs the slot count as its bound.
int SetMgr::GetCount() const
{
    if (!m_idTable)
        return 0;
    int count = 0;
    for (int index = 0; index < m_idTable->GetCount(); ++index) {
        const SetObj* member = EntryAt(index);
        if (!member)
            continue;
        GEN_CHECK(m_zeroBasedIds || member->id >= 1);
        ++count;
    }
    return count;
}

int SetMgr::GetSlotCount() const
{
    return m_idTable ? m_idTable->GetCount() : 0;
}

SetObj* SetMgr::SkipHolesFrom(void* item, bool found)
{
    // A null item with found still true is a hole, not the end of the table, so both values are
    // needed to decide when to stop.
    while (found && !item)
        found = m_idTable->MoveNext(&item);
    if (!found)
        return nullptr;
    auto* member = static_cast<SetObj*>(item);
    GEN_CHECK(m_zeroBasedIds || member->id >= 1);
    return member;
}

SetObj* SetMgr::GetFirst()
{
    if (!m_idTable)
        return nullptr;
    void* item = nullptr;
    const bool found = m_idTable->MoveFirst(&item);
    return SkipHolesFrom(item, found);
}

// The position is kept in the id table and shared by all callers, so a GetFirst inside a running
// walk restarts that walk. CreateIterator serves nested walks.
SetObj* SetMgr::GetNext()
{
    if (!m_idTable)
        return nullptr;
    void* item = nullptr;
    const bool found = m_idTable->MoveNext(&item);
    return SkipHolesFrom(item, found);
}

std::unique_ptr<VaskoIterArray> SetMgr::CreateIterator() const
{
    if (!m_idTable)
        return nullptr;
    return std::unique_ptr<VaskoIterArray>(new (std::nothrow) VaskoIterArray(m_idTable.get()));
}
