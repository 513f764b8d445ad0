/*
 * Holds one owner's attributes as a vector of owned pointers and carries out lookup, comparison,
 * pattern matching, group edits, copying, geometry and file transfer on it. Name lookups run
 * through FindByName, which asks AttrReg for an id and compares texts only when there is none;
 * CompareLists, MatchesPattern and ApplyEdits all pair attributes that way, so values play no part
 * in the pairing. Clone relies on CopyTo, and Read expects the record sequence that Write
 * produces. GetFirst and GetNext share one cursor, while the other walks here use the vector
 * directly and leave it alone.
 */
#include "cmn/model/objects/AttrMgr.h"

#include "cmn/core/AString.h"
#include "cmn/core/FileObj.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/VaskoCollection.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/DesignContext.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

// String ids of the texts that stand in for a value in an edited list; ApplyEdits compares each
// value with them.
constexpr int kDeleteMarker = 2027;
constexpr int kUnchangedMarker = 2037;
constexpr int kPatternValueSize = 255;

// Without an active design there is nothing to mark, and the edit still stands.
void MarkDesignModified()
{
    if (DesignContext* design = DesignContext::GetActive())
        design->SetModified();
}

// The whole name: two names that agree in their first characters are still two names.
std::string NameOf(const Attr& attr)
{
    AString name;
    attr.GetNameString(&name);
    return name.GetString();
}

// Returning through c_str() cuts the result at the first zero byte, so the unused rest of the
// buffer does not become part of the string.
std::string ValueOf(const Attr& attr, int size)
{
    std::string value(static_cast<std::size_t>(size), '\0');
    attr.GetValue(value.data(), size);
    return value.c_str();
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (prefix.size() > text.size())
        return false;
    return GenStrCompareNoCase(text.substr(0, prefix.size()).c_str(), prefix.c_str()) == 0;
}

// A pattern value against a candidate value: '?' takes any character of the
// candidate, a final '*' any rest.
bool ValueMatches(const std::string& pattern, std::string candidate)
{
    // Each '?' is copied over the candidate's character at the same position, so the plain
    // comparison below then agrees there. Pattern "R?5*" turns "R150K" into "R?50K", which starts
    // with "R?5". A '?' past the candidate's end has no character to take, so "A?" does not match
    // "A".
    for (std::size_t i = pattern.find('?'); i != std::string::npos; i = pattern.find('?', i + 1)) {
        if (i >= candidate.size())
            break;
        candidate[i] = '?';
    }
    // Only a '*' in last place is a wildcard; anywhere else it is compared as an ordinary
    // character. A lone "*" leaves an empty prefix and accepts any value, an empty one included.
    if (!pattern.empty() && pattern.back() == '*')
        return StartsWithNoCase(candidate, pattern.substr(0, pattern.size() - 1));
    return GenStrCompareNoCase(pattern.c_str(), candidate.c_str()) == 0;
}

}  // namespace

// Null entries and failed clones are left out, so the copy can be shorter than its source; the
// size check at the end trips in that case. The copy's cursor starts at 0.
AttrMgr::AttrMgr(const AttrMgr& source)
{
    for (Attr* attr : source.m_items) {
        if (!GEN_CHECK(attr != nullptr))
            continue;
        if (auto* copy = static_cast<Attr*>(attr->Clone()))
            m_items.push_back(copy);
    }
    GEN_CHECK(m_items.size() == source.m_items.size());
}

// Pointers obtained from lookups, Items or CompareLists end with the list.
AttrMgr::~AttrMgr() { RemoveAll(true); }

bool AttrMgr::Add(Attr* attr)
{
    m_items.push_back(attr);
    return true;
}

void AttrMgr::Append(Attr* attr)
{
    if (GEN_CHECK(attr != nullptr))
        m_items.push_back(attr);
}

Attr* AttrMgr::Remove(Attr* attr)
{
    if (!GEN_CHECK(attr != nullptr))
        return nullptr;
    // The search is by pointer, so another attribute with the same name is not taken out instead.
    const auto it = std::find(m_items.begin(), m_items.end(), attr);
    if (it == m_items.end())
        return nullptr;
    m_items.erase(it);
    return attr;
}

// With deleteObjects false the pointers are merely forgotten, and the caller must already hold
// them elsewhere.
void AttrMgr::RemoveAll(bool deleteObjects)
{
    if (deleteObjects) {
        for (Attr* attr : m_items)
            if (GEN_CHECK(attr != nullptr))
                delete attr;
    }
    m_items.clear();
    m_cursor = 0;
}

Attr* AttrMgr::GetFirst()
{
    m_cursor = 0;
    return GetNext();
}

Attr* AttrMgr::GetNext()
{
    // At the end the cursor stays put, so further calls keep answering null until GetFirst
    // restarts the walk.
    if (m_cursor >= GetCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(m_cursor++)];
}

Attr* AttrMgr::FindByName(const char* name) const
{
    if (!GEN_CHECK(name != nullptr))
        return nullptr;
    const int id = AttrReg::GetNameId(name);
    if (id != Attr::kUserDefinedName)
        return FindByNameId(id);
    // All names unknown to the registry share the id kUserDefinedName, so the id cannot tell them
    // apart and the full text decides.
    for (Attr* attr : m_items)
        if (GenStrCompareNoCase(NameOf(*attr).c_str(), name) == 0)
            return attr;
    return nullptr;
}

Attr* AttrMgr::FindLike(const Attr* attr) const
{
    if (!GEN_CHECK(attr != nullptr))
        return nullptr;
    AString name;
    return FindByName(attr->GetNameString(&name)->GetString());
}

Attr* AttrMgr::FindByNameId(int nameId) const
{
    for (Attr* attr : m_items)
        if (attr->HasNameId(nameId))
            return attr;
    return nullptr;
}

Attr* AttrMgr::FindFirstWithNameId(int nameId) const { return FindByNameId(nameId); }

// With a = {X=1, Y=2} and b = {X=3, Z=4}, changed receives b's X, onlyInA receives Y and onlyInB
// receives Z. A null output list means that result is not wanted.
void AttrMgr::CompareLists(const AttrMgr* a, const AttrMgr* b, VaskoCollection* onlyInB, VaskoCollection* onlyInA,
                           VaskoCollection* changed)
{
    // Both checks run before the test, so two missing lists are both noticed.
    const bool haveA = GEN_CHECK(a != nullptr);
    const bool haveB = GEN_CHECK(b != nullptr);
    if (!haveA || !haveB)
        return;
    if (onlyInA != nullptr || changed != nullptr) {
        for (Attr* x : a->m_items) {
            Attr* y = b->FindLike(x);
            if (y != nullptr && changed != nullptr) {
                AString xv;
                AString yv;
                x->GetValueString(&xv);
                y->GetValueString(&yv);
                if (GenStrCompareNoCase(xv.GetString(), yv.GetString()) != 0)
                    changed->Add(y);
            } else if (y == nullptr && onlyInA != nullptr) {
                onlyInA->Add(x);
            }
        }
    }
    if (onlyInB != nullptr) {
        for (Attr* y : b->m_items)
            if (a->FindLike(y) == nullptr)
                onlyInB->Add(y);
    }
}

bool AttrMgr::MatchesPattern(const AttrMgr* pattern) const
{
    // Tested before the empty-list case, so an empty pattern matches an empty list too.
    if (pattern == nullptr || pattern->m_items.empty())
        return true;
    if (m_items.empty())
        return false;
    for (const Attr* p : pattern->m_items) {
        const Attr* mine = FindByName(NameOf(*p).c_str());
        if (mine == nullptr)
            return false;
        const std::string wanted = ValueOf(*p, kPatternValueSize);
        // An empty pattern value asks only that the attribute exists, whatever its value.
        if (!wanted.empty() && !ValueMatches(wanted, ValueOf(*mine, kPatternValueSize)))
            return false;
    }
    return true;
}

// For an attribute already present, the deletion marker is tested first, then the unchanged
// marker, and only then is the value taken as new text. The edits list keeps its own attributes;
// additions are clones.
bool AttrMgr::ApplyEdits(const AttrMgr* edits)
{
    if (!GEN_CHECK(edits != nullptr))
        return false;
    char unchanged[256] {};
    bool ok = GEN_CHECK(LoadResourceString(kUnchangedMarker, unchanged, sizeof unchanged));
    for (const Attr* e : edits->m_items) {
        const std::string name = NameOf(*e);
        AString valueText;
        e->GetValueString(&valueText);
        const char* v = valueText.GetString();
        const bool deletes = CompareResStringNoCase(kDeleteMarker, v) == 0;
        if (Attr* t = FindByName(name.c_str())) {
            if (deletes) {
                // Taken out of the list before the delete, so that the list never holds a dangling
                // pointer.
                Remove(t);
                delete t;
                MarkDesignModified();
                continue;
            }
            // If the marker text is empty, this test must be skipped: an edit to an empty value
            // would otherwise look like "unchanged" and never clear the value.
            if (unchanged[0] != '\0' && GenStrCompareNoCase(unchanged, v) == 0)
                continue;
            AString current;
            t->GetValueString(&current);
            // As in CompareLists, values that differ only in case count as equal and leave the
            // design unmarked.
            if (GenStrCompareNoCase(current.GetString(), v) != 0) {
                t->SetValue(v);
                MarkDesignModified();
            }
            continue;
        }
        if (deletes)
            continue;
        // Clone is not a const member, hence the cast.
        auto* added = static_cast<Attr*>(const_cast<Attr*>(e)->Clone());
        if (!GEN_CHECK(added != nullptr)) {
            ok = false;
            continue;
        }
        // An added attribute starts hidden and on layer 0, whatever the edited one carried.
        added->SetVisibilityBits(0);
        added->SetLayerId(0);
        Add(added);
        MarkDesignModified();
    }
    return ok;
}

int AttrMgr::EditInSheet(platform::WindowHandle parent, const char* caption, int a, int b, int c, int d, int e)
{
    // Zero is the cancelled answer, also given when no dialogs are installed.
    model::AttrDialogs* dialogs = model::AttrDialogs::Get();
    if (dialogs == nullptr)
        return 0;
    return dialogs->RunAttrPropertySheet(this, caption, a, b, c, d, parent, e);
}

bool AttrMgr::EditAttrDialog(platform::WindowHandle parent, const char* name, int a, int b)
{
    if (!GEN_CHECK(name != nullptr))
        return false;
    Attr* attr = FindByName(name);
    model::AttrDialogs* dialogs = model::AttrDialogs::Get();
    if (attr == nullptr || dialogs == nullptr)
        return false;
    // The dialog takes b ahead of a, and any non-zero answer counts as confirmed.
    return dialogs->RunAttrPropertyDlg(attr, b, a, 1, parent, 0) != 0;
}

bool AttrMgr::CopyTo(AttrMgr* destination) const
{
    if (!GEN_CHECK(destination != nullptr))
        return false;
    GEN_CHECK(destination->m_items.empty());
    for (Attr* attr : m_items) {
        auto* copy = static_cast<Attr*>(attr->Clone());
        if (copy == nullptr) {
            // This deletes everything in the destination, not just the clones made here, which is
            // one reason it must start empty.
            destination->RemoveAll(true);
            return false;
        }
        destination->Add(copy);
    }
    return true;
}

// All or nothing, unlike the copy constructor: one failed clone gives null, not a shorter list.
AttrMgr* AttrMgr::Clone() const
{
    auto* copy = new (std::nothrow) AttrMgr();
    if (copy == nullptr)
        return nullptr;
    if (!CopyTo(copy)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// Attributes ahead of the one that refuses stay moved; nothing is rolled back here. The same holds
// for the rotations and the flip below.
bool AttrMgr::MoveAll(const GenPoint* offset, const GenRect* limit)
{
    for (Attr* attr : m_items)
        if (GEN_CHECK(attr != nullptr) && !attr->MoveBy(offset, limit))
            return false;
    return true;
}

bool AttrMgr::RotateAll(int angle, const GenPoint* centre, const GenRect* limit)
{
    for (Attr* attr : m_items)
        if (GEN_CHECK(attr != nullptr) && !attr->Rotate(angle, centre, limit))
            return false;
    return true;
}

bool AttrMgr::Rotate90All(const GenPoint* centre, const GenRect* limit)
{
    for (Attr* attr : m_items)
        if (GEN_CHECK(attr != nullptr) && !attr->Rotate90(centre, limit))
            return false;
    return true;
}

bool AttrMgr::FlipAll(const GenPoint* axis, int option)
{
    for (Attr* attr : m_items)
        if (GEN_CHECK(attr != nullptr) && !attr->Flip(axis, option))
            return false;
    return true;
}

bool AttrMgr::Write(FileObj* file) const
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    // The list record itself has no content; it only announces the attribute records that follow.
    if (!file->BeginRecord(VaskoObj::kRecordAttrList) || !file->EndRecord())
        return false;
    for (Attr* attr : m_items)
        if (!attr->Write(file))
            return false;
    return file->WriteEmptyRecord();
}

// The caller has already read the list record: its type is checked here, not read. Attributes are
// appended to what the list holds, and those read before a failure remain in it.
bool AttrMgr::Read(FileObj* file)
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    GEN_CHECK(file->readPosition == 0);
    if (file->recordType != VaskoObj::kRecordAttrList)
        return false;
    for (;;) {
        // A false answer is the normal way out when the record met is the end-of-list one; any
        // other type is a failure.
        if (!file->ReadRecord(VaskoObj::kRecordAttr)) {
            if (file->recordType != VaskoObj::kRecordEndOfList)
                return false;
            // The end record holds no field this version knows.
            file->SkipRestOfRecord();
            return true;
        }
        Attr* attr = Attr::AttrWithStyle(0);
        if (attr == nullptr)
            return false;
        if (!attr->Read(file)) {
            // Not yet in the list, so nobody else would free it.
            delete attr;
            return false;
        }
        Add(attr);
    }
}

bool AttrMgr::WriteReport(RptWritr* writer, const GenPoint* origin) const
{
    if (!GEN_CHECK(writer != nullptr))
        return false;
    for (Attr* attr : m_items)
        if (!attr->WriteReportRecord(writer, origin))
            return false;
    return true;
}
