/*
 * Manages a design's styles on top of the id and name tables of SetMgr, adding a current style and
 * name matching that ignores case. InitWithBuiltInStyle has to run first, as it creates the tables
 * and files the style at id 0. Later styles pass through AddStyleUnique, which reuses, renames or
 * files them. The current style is held as an id, not a pointer, so deletions have to reset it
 * while a rename can leave it alone.
 */
#include "cmn/model/objects/StyleMgr.h"

#include "cmn/model/objects/DesignContext.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <string>

namespace {

// Name buffers of the case-insensitive search of AddStyleUnique.
constexpr int kStyleNameBufferSize = StyleObj::kMaxNameLength + 1;

}  // namespace

// The inherited Add compares names exactly and would accept "Bold" beside "BOLD". Code in this
// class that has settled the name calls SetMgr::Add by its qualified name to get past this
// refusal.
bool StyleMgr::Add(SetObj*)
{
    GEN_FAIL();
    return false;
}

bool StyleMgr::DeleteAll(bool keepSlotZero)
{
    // If the built-in style is deleted too, this id points at no entry and GetCurrentStyle answers
    // null after a failed check.
    currentStyleId = kBuiltInStyleId;
    return SetMgr::DeleteAll(keepSlotZero);
}

void StyleMgr::MarkDesignModified()
{
    if (design != nullptr)
        design->SetModified();
}

bool StyleMgr::HasStyles() const
{
    return IsReady() && GetCount() > 0;
}

StyleObj* StyleMgr::FindByNameNoCase(const char* name)
{
    if (!GEN_CHECK(name != nullptr))
        return nullptr;
    // Walking by index leaves the id table's shared cursor alone, so this search can run inside a
    // GetFirst/GetNext walk. Holes come back as null and are skipped.
    for (int id = 0; id < GetSlotCount(); ++id) {
        StyleObj* style = static_cast<StyleObj*>(EntryAt(id));
        if (!style)
            continue;
        AString styleName;
        style->GetNameString(&styleName);
        if (GenStrCompareNoCase(styleName.GetString(), name) == 0)
            return style;
    }
    return nullptr;
}

bool StyleMgr::InitWithBuiltInStyle(StyleObj* style)
{
    if (!GEN_CHECK(style != nullptr) || !GEN_CHECK(style->id == kBuiltInStyleId))
        return false;
    // Init succeeds only once, so a second call stops here with the style still the caller's.
    if (!Init(1, true) || !SetMgr::Add(style))
        return false;
    GEN_CHECK(GetCount() == 1);
    AString name;
    style->GetNameString(&name);
    // The call inside the check does real work: it sets currentStyleId. It must stay even if the
    // check is dropped.
    GEN_CHECK(SetCurrentStyleByName(name.GetString()));
    return true;
}

bool StyleMgr::AddStyleUnique(StyleObj** style)
{
    if (!GEN_CHECK(style != nullptr && *style != nullptr) || !GEN_CHECK(IsReady()))
        return false;
    // Each pass files the style, reuses an existing one, fails, or renames and searches again. If
    // "BOLD" exists and differs, "Bold" becomes "Bold [1]"; if that is taken by another different
    // style, the next pass makes it "Bold [2]".
    for (;;) {
        char name[kStyleNameBufferSize];
        (*style)->GetName(name, sizeof name, 0);
        StyleObj* existing = nullptr;
        for (int id = 0; id < GetSlotCount() && !existing; ++id) {
            StyleObj* candidate = static_cast<StyleObj*>(EntryAt(id));
            if (!candidate)
                continue;
            char candidateName[kStyleNameBufferSize];
            candidate->GetName(candidateName, sizeof candidateName, 0);
            if (GenStrCompareNoCase(candidateName, name) == 0)
                existing = candidate;
        }

        // The id is chosen only once the name is known to be free. It is the lowest hole: with ids
        // 0, 1 and 3 in use, the style gets 2.
        if (!existing) {
            (*style)->id = GetFreeId();
            if (!SetMgr::Add(*style))
                return false;
            // The built-in style must already be there.
            GEN_CHECK(GetCount() > 1);
            MarkDesignModified();
            return true;
        }
        if ((*style)->IsEquivalent(existing)) {
            // The caller's object is gone after this and its pointer names the style already
            // filed. *style must therefore be an object that is not yet in this manager.
            delete *style;
            *style = existing;
            MarkDesignModified();
            return true;
        }
        if (!(*style)->MakeNameUnique())
            return false;
    }
}

bool StyleMgr::DeleteStyle(const char* name)
{
    if (!GEN_CHECK(name != nullptr) || !GEN_CHECK(HasStyles()))
        return false;
    auto* style = static_cast<StyleObj*>(FindByName(name));
    if (!style || style->id == kBuiltInStyleId || style->IsInUse())
        return false;
    if (!DeleteByName(name))
        return false;
    // The lookup comes after the deletion, when the current id finds nothing if it belonged to the
    // deleted style.
    if (!GetById(currentStyleId)) {
        currentStyleId = kBuiltInStyleId;
        GEN_CHECK(GetById(kBuiltInStyleId) != nullptr);
    }
    if (design != nullptr)
        design->ClearUndoHistory();
    return true;
}

bool StyleMgr::MergeStyle(const char* fromName, const char* intoName)
{
    if (!GEN_CHECK(fromName != nullptr) || !GEN_CHECK(intoName != nullptr) || !GEN_CHECK(HasStyles()))
        return false;
    auto* from = static_cast<StyleObj*>(FindByName(fromName));
    if (!GEN_CHECK(from != nullptr))
        return false;
    auto* into = static_cast<StyleObj*>(FindByName(intoName));
    if (!into)
        return false;
    // Objects that change style are redrawn on the active port, which shows them only while
    // their design is the active one. Otherwise, or when there is no port (no view shows
    // the design), nothing is drawn and the uses are switched all the same: that is no
    // fault.
    const bool drawing = design != nullptr && design == DesignContext::GetActive() && design->BeginDraw();
    from->ReplaceUses(into);
    // EndDraw is paired with a BeginDraw that answered true; the && chain does not call BeginDraw
    // for an inactive design.
    if (drawing)
        design->EndDraw();
    return true;
}

bool StyleMgr::RenameStyle(const char* oldName, const char* newName)
{
    if (!GEN_CHECK(oldName != nullptr) || !GEN_CHECK(newName != nullptr) || !GEN_CHECK(HasStyles()))
        return false;
    auto* style = static_cast<StyleObj*>(FindByName(oldName));
    if (!GEN_CHECK(style != nullptr) || !GEN_CHECK(style->id != kBuiltInStyleId))
        return false;
    // The match is exact, so "Bold" may become "BOLD", while renaming "Bold" to "Bold" finds the
    // style itself and is refused.
    if (FindByName(newName))
        return false;

    // The name table files the style by its name, so it leaves the manager while the
    // name changes.
    const std::string previousName(style->GetNameText() ? style->GetNameText() : "");
    // The style comes back undeleted and no table owns it until an Add succeeds, so both outcomes
    // below file it again.
    RemoveById(style->id);
    const bool renamed = style->SetName(newName);
    if (renamed && SetMgr::Add(style)) {
        MarkDesignModified();
        return true;
    }
    GEN_FAIL();
    // A failed SetName, for example for a name of 21 characters, has kept the old name. Only when
    // the name did change and filing failed must the saved copy be put back before the style is
    // filed again.
    if (renamed)
        style->SetName(previousName.c_str());
    SetMgr::Add(style);
    return false;
}

bool StyleMgr::SetCurrentStyleByName(const char* name)
{
    if (!GEN_CHECK(name != nullptr) || !GEN_CHECK(IsReady()))
        return false;
    const StyleObj* style = FindByNameNoCase(name);
    if (!style)
        return false;
    currentStyleId = style->id;
    return true;
}

bool StyleMgr::SetCurrentStyleById(short id)
{
    if (!GEN_CHECK(id >= 0))
        return false;
    // A hole and an id past the end both give null, so one test covers them.
    if (!EntryAt(id))
        return false;
    currentStyleId = id;
    return true;
}

StyleObj* StyleMgr::GetCurrentStyle() const
{
    if (!GEN_CHECK(IsReady()) || !GEN_CHECK(currentStyleId >= 0))
        return nullptr;
    StyleObj* style = static_cast<StyleObj*>(EntryAt(currentStyleId));
    // A failed check does not stop the null from being returned, so callers must be ready for it.
    GEN_CHECK(style != nullptr);
    return style;
}

StyleObj* StyleMgr::GetBuiltInStyle() const
{
    StyleObj* style = static_cast<StyleObj*>(EntryAt(kBuiltInStyleId));
    GEN_CHECK(style != nullptr);
    return style;
}
