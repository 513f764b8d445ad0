#pragma once

#include "cmn/core/AString.h"
#include "cmn/core/HashTable.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/model/objects/SetObj.h"
#include "cmn/model/objects/VaskoIterArray.h"

#include <memory>

namespace model {

// How the name table reads a member's name.
struct SetObjNameOf {
    void operator()(const SetObj& member, char* buffer, int size) const
    {
        // GetName only reads, but it is a virtual of the non-const root interface.
        const_cast<SetObj&>(member).GetName(buffer, size, 0);
    }
};

}  // namespace model

// Keeps the named members of one kind that a design has exactly one list of (nets,
// net classes, styles, partitions, ...), each filed twice: by id in an id table whose
// index is the id, and by name (exact, case-sensitive) in a hash table. The manager
// owns its members. Removing a member leaves a hole in the id table, so later ids do
// not move; GetFreeId hands the lowest hole out again.
//
// With zero-based ids false, id 0 is never given: slot 0 holds a permanent null.
class SetMgr {
public:
    using NameTable = HashTable<SetObj, model::SetObjNameOf>;

    // Members' names are read into buffers of this size, as the name table reads them.
    static constexpr int kNameBufferSize = 1000;
    // Bucket count of InitDefault.
    static constexpr int kDefaultBuckets = 13;

    SetMgr() = default;
    SetMgr(const SetMgr&) = delete;
    SetMgr& operator=(const SetMgr&) = delete;
    // Deletes every member.
    virtual ~SetMgr();

    // Creates both tables; the manager is unusable before. Succeeds once.
    bool Init(int buckets, bool zeroBasedIds);
    bool InitDefault(bool zeroBasedIds) { return Init(kDefaultBuckets, zeroBasedIds); }

    // Files obj under its own id (the caller gives it, usually from GetFreeId) and its
    // name, and takes ownership. False, nothing changed and obj still the caller's,
    // when the name is present or the id is taken or not allowed.
    virtual bool Add(SetObj* obj);
    // Exact, case-sensitive name; null when absent.
    virtual SetObj* FindByName(const char* name);
    // Removes and deletes every member; keepSlotZero (zero-based ids only) keeps the
    // member with id 0. False for an empty id table.
    virtual bool DeleteAll(bool keepSlotZero);

    // Removes the named member and deletes it; false when there is none.
    bool DeleteByName(const char* name);
    // Removes the member and hands it back to the caller; null for a hole or an id out
    // of range.
    SetObj* RemoveById(short id);

    short GetIdByName(const char* name);
    SetObj* GetById(short id) const;
    // The member's GetName; 0 (and an empty buffer) when there is no member.
    int GetNameById(short id, char* buffer, int length) const;
    // Empty when there is no member; cut to the member's GetMaxNameLength.
    AString GetNameStringById(short id) const;
    // The lowest hole (from 1 unless ids are zero-based), else the id the next append
    // gets; -1 before Init.
    short GetFreeId() const;

    // Members, holes not counted.
    int GetCount() const;
    // Id table entries, holes included.
    int GetSlotCount() const;
    // Members in id order, skipping holes. Both use the id table's own cursor, so
    // only one such walk may run at a time; nested walks use CreateIterator.
    SetObj* GetFirst();
    SetObj* GetNext();
    // An iterator of its own over the id table (holes answered as null items); null
    // before Init.
    std::unique_ptr<VaskoIterArray> CreateIterator() const;

    bool HasZeroBasedIds() const { return m_zeroBasedIds; }

protected:
    bool IsReady() const { return m_idTable && m_nameTable; }
    // The entry at index, null for a hole or an index out of range; no checks.
    SetObj* EntryAt(int index) const;
    // Lookup for managers whose members keep their names upper case: the key is
    // upper-cased first, so the lookup ignores case while the compare stays exact.
    SetObj* FindByUpperCasedName(const char* name);

private:
    SetObj* SkipHolesFrom(void* item, bool found);

    bool m_zeroBasedIds = true;
    std::unique_ptr<VaskoArray> m_idTable;
    std::unique_ptr<NameTable> m_nameTable;
};
