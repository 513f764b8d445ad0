#pragma once

#include "platform/Window.h"

#include <cstdint>
#include <vector>

class Attr;
class FileObj;
class GenPoint;
class GenRect;
class RptWritr;
class VaskoCollection;

// The attribute list of one owner. It owns its attributes, in insertion order; names
// are not unique by construction, so callers that want one attribute per name look
// the name up before adding.
class AttrMgr {
public:
    AttrMgr() = default;
    // A deep copy: every attribute is cloned.
    AttrMgr(const AttrMgr& source);
    AttrMgr& operator=(const AttrMgr&) = delete;
    ~AttrMgr();

    // Appends attr, which the list owns from then on.
    bool Add(Attr* attr);
    void Append(Attr* attr);
    // Takes attr out without deleting it; null when it is not in the list.
    Attr* Remove(Attr* attr);
    void RemoveAll(bool deleteObjects);
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_items.size()); }
    // The cursor belongs to the list: a nested walk over the same list restarts the outer one.
    Attr* GetFirst();
    Attr* GetNext();
    // The attributes in order, for walks that must leave the cursor alone.
    const std::vector<Attr*>& Items() const { return m_items; }

    // Lookups answer the first match in list order, or null. A registered name
    // matches by its id; any other name by its text, ignoring case.
    Attr* FindByName(const char* name) const;
    Attr* FindLike(const Attr* attr) const;
    Attr* FindByNameId(int nameId) const;
    Attr* FindFirstWithNameId(int nameId) const;

    // Each wanted list receives pointers (not copies): b's attributes missing from a,
    // a's attributes missing from b, and b's attributes whose value differs from a's
    // ignoring case.
    static void CompareLists(const AttrMgr* a, const AttrMgr* b, VaskoCollection* onlyInB, VaskoCollection* onlyInA,
                             VaskoCollection* changed);
    // Whether this list satisfies every attribute of the pattern: '?' in a pattern
    // value matches any character, a final '*' any rest; case is ignored.
    bool MatchesPattern(const AttrMgr* pattern) const;
    // Applies a list edited for several objects at once (deletion and unchanged
    // markers by string id); false when a marker text or a clone is missing.
    bool ApplyEdits(const AttrMgr* edits);

    int EditInSheet(platform::WindowHandle parent, const char* caption, int a, int b, int c, int d, int e);
    bool EditAttrDialog(platform::WindowHandle parent, const char* name, int a, int b);

    // The destination must be empty; it is left empty when a clone fails.
    bool CopyTo(AttrMgr* destination) const;
    AttrMgr* Clone() const;

    // Each hands its arguments to every attribute in order and stops at the first false.
    bool MoveAll(const GenPoint* offset, const GenRect* limit);
    bool RotateAll(int angle, const GenPoint* centre, const GenRect* limit);
    bool Rotate90All(const GenPoint* centre, const GenRect* limit);
    bool FlipAll(const GenPoint* axis, int option);

    bool Write(FileObj* file) const;
    bool Read(FileObj* file);
    bool WriteReport(RptWritr* writer, const GenPoint* origin) const;

private:
    std::vector<Attr*> m_items;
    std::int32_t m_cursor = 0;
};
