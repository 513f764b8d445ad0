/*
 * Holds a plain list of room pointers and works out names, memberships and edits by linear,
 * case-blind scans over it. CheckRoomName classifies a name, and the name makers loop on its
 * answer. Queries by room name first turn the names into rooms through GetRoomsByNames and then
 * share the query that takes rooms. Changes of component names call ReplaceRoomForEdit first and
 * are made on the room it returns, so that undo can keep the old one. PostRoomEvent announces
 * additions and removals after the list has changed.
 */
#include "cmn/model/objects/RoomMgr.h"

#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/ModelChanges.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/Room.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The text id of the cross-probe topic's name.
constexpr int kCrossProbeTopic = 8501;

// The active design's net manager; reports a missing design or manager.
NetMgr* ActiveNetManager()
{
    DesignContext* design = DesignContext::GetActive();
    if (!GEN_CHECK(design))
        return nullptr;
    NetMgr* nets = design->GetNetMgr();
    GEN_CHECK(nets);
    return nets;
}

bool SameNoCase(const AString& a, const AString& b)
{
    return GenStrCompareNoCase(a.GetString(), b.GetString()) == 0;
}

bool ContainsNoCase(const CStringVector& list, const AString& name)
{
    return std::any_of(list.begin(), list.end(), [&](const AString& s) { return SameNoCase(s, name); });
}

}  // namespace

bool RoomMgr::AcceptsLayer(Layer* layer)
{
    GEN_CHECK(layer);
    return true;
}

bool RoomMgr::AddRoom(Room* room)
{
    if (!GEN_CHECK(room))
        return false;
    // Only a name clash is refused here. The blank and length rules belong to CheckRoomName, which
    // this method does not call.
    if (FindRoomByName(room->GetName()))
        return false;
    rooms.push_back(room);
    PostRoomEvent(true, room->GetName());
    return true;
}

bool RoomMgr::RemoveRoom(Room* room)
{
    if (!GEN_CHECK(room))
        return false;
    // The room is matched by its pointer, not by its name, so another room object with an equal
    // name is not taken out in its place.
    const auto it = std::find(rooms.begin(), rooms.end(), room);
    if (it == rooms.end())
        return false;
    rooms.erase(it);
    PostRoomEvent(false, room->GetName());
    return true;
}

// The order of the tests matters: the empty and length tests come before FindRoomByName, which
// expects 1 to 20 characters. A name that breaks several rules gets the first answer, so a
// 25-character name with a blank is reported as too long. Only the space character counts as a
// blank.
int RoomMgr::CheckRoomName(const AString& name) const
{
    if (name.IsEmpty())
        return kNameEmpty;
    if (name.GetLength() > kMaxNameLength)
        return kNameTooLong;
    if (std::strchr(name.GetString(), ' '))
        return kNameHasBlank;
    if (FindRoomByName(name))
        return kNameInUse;
    return kNameValid;
}

Room* RoomMgr::FindRoomByName(const AString& name) const
{
    GEN_CHECK(!name.IsEmpty() && name.GetLength() <= kMaxNameLength);
    const auto it = std::find_if(rooms.begin(), rooms.end(), [&](const Room* r) { return SameNoCase(r->GetName(), name); });
    return it == rooms.end() ? nullptr : *it;
}

AString RoomMgr::DefaultRoomName() const
{
    // The loop ends because the list is finite and each number gives a different name. With
    // "Room1" and "ROOM2" listed, the scan ignores case and the answer is "Room3".
    for (int n = 1;; ++n) {
        const AString candidate(std::string("Room") + std::to_string(n));
        if (CheckRoomName(candidate) == kNameInUse)
            continue;
        GEN_CHECK(CheckRoomName(candidate) == kNameValid);
        return candidate;
    }
}

// The number is appended to the whole text, digits included: "U1" becomes "U11", not "U2". An
// in-use answer falls through both tests and tries the next number. A base of 19 characters has
// room for 1 to 9 only; at 10 the candidate has 21 characters and the search fails.
bool RoomMgr::MakeUniqueName(AString* name) const
{
    if (!GEN_CHECK(name))
        return false;
    const std::string base = name->GetString();
    for (int n = 1;; ++n) {
        const AString candidate(base + std::to_string(n));
        const int check = CheckRoomName(candidate);
        if (check == kNameTooLong) {
            *name = AString();
            return false;
        }
        if (check == kNameValid) {
            *name = candidate;
            return true;
        }
        // A base holding a blank never becomes valid: no number makes it so.
        if (check == kNameHasBlank) {
            *name = AString();
            return false;
        }
    }
}

void RoomMgr::FixRoomName(AString* name) const
{
    if (!GEN_CHECK(name))
        return;
    GEN_CHECK(CheckRoomName(*name) == kNameInUse);
    // The work is done on a copy because MakeUniqueName empties its argument on failure. "Room7"
    // is cut to "Room" and may come back as "Room1", a lower number than before.
    AString base = *name;
    StripFromFirstDigit(&base);
    // A base that starts with a digit is cut to nothing, and one of exactly 20 characters has no
    // room for a number. Both go straight to the default name.
    if (!base.IsEmpty() && base.GetLength() != kMaxNameLength && MakeUniqueName(&base)) {
        GEN_CHECK(CheckRoomName(base) == kNameValid);
        *name = base;
        return;
    }
    *name = DefaultRoomName();
}

void RoomMgr::StripFromFirstDigit(AString* name)
{
    if (!GEN_CHECK(name))
        return;
    const std::string text = name->GetString();
    // Without a digit the search stops at the end of the text, and the whole name is kept.
    const auto digit = std::find_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    *name = AString(std::string(text.begin(), digit));
}

std::vector<Room*> RoomMgr::GetSelectedRooms() const
{
    std::vector<Room*> selected;
    std::copy_if(rooms.begin(), rooms.end(), std::back_inserter(selected), [](const Room* r) { return r->IsSelected(); });
    return selected;
}

CStringVector RoomMgr::GetRoomNames() const
{
    CStringVector names;
    for (const Room* room : rooms)
        names.push_back(room->GetName());
    return names;
}

CStringVector RoomMgr::GetNamesOfRooms(const std::vector<Room*>& list) const
{
    CStringVector names;
    for (const Room* room : list) {
        if (!GEN_CHECK(room))
            continue;
        // In use is the expected answer here, since it means that a listed room bears the name.
        // Another answer is reported, but the name is still returned.
        GEN_CHECK(CheckRoomName(room->GetName()) == kNameInUse);
        names.push_back(room->GetName());
    }
    return names;
}

std::vector<Room*> RoomMgr::GetRoomsByNames(const CStringVector& names) const
{
    // The result can be shorter than names, so the two must not be read in step by index. A name
    // given twice yields its room twice.
    GEN_CHECK(!names.empty());
    std::vector<Room*> found;
    for (const AString& name : names) {
        Room* room = FindRoomByName(name);
        if (GEN_CHECK(room))
            found.push_back(room);
    }
    return found;
}

// Looks at the main component list only; a name held in a room's secondary list does not count.
std::vector<Room*> RoomMgr::GetRoomsOfComponent(const AString& component) const
{
    GEN_CHECK(!component.IsEmpty());
    std::vector<Room*> found;
    for (Room* room : rooms) {
        const CStringVector& list = *room->GetComponentList();
        GEN_CHECK(std::none_of(list.begin(), list.end(), [](const AString& s) { return s.IsEmpty(); }));
        if (ContainsNoCase(list, component))
            found.push_back(room);
    }
    return found;
}

CStringVector RoomMgr::GetRoomNamesOfComponent(const AString& component) const
{
    CStringVector names;
    for (const Room* room : GetRoomsOfComponent(component))
        names.push_back(room->GetName());
    return names;
}

// Starts from a copy of the first room's list and strikes out what each later room lacks. {R1, R2,
// C1} against {r2, C1} leaves {R2, C1}, in the first room's spelling. A null first room gives an
// empty result, while a later null is reported and passed over.
CStringVector RoomMgr::GetCommonComponents(const std::vector<Room*>& list) const
{
    if (!GEN_CHECK(!list.empty()) || !GEN_CHECK(list.front()))
        return {};
    CStringVector common = *list.front()->GetComponentList();
    for (std::size_t i = 1; i < list.size() && !common.empty(); ++i) {
        const Room* room = list[i];
        if (!GEN_CHECK(room))
            continue;
        const CStringVector& held = *room->GetComponentList();
        // A room without components has nothing in common with the others, so the remaining rooms
        // need no look.
        if (held.empty())
            return {};
        std::erase_if(common, [&](const AString& name) {
            GEN_CHECK(!name.IsEmpty());
            return !ContainsNoCase(held, name);
        });
    }
    return common;
}

CStringVector RoomMgr::GetCommonComponentsOfNamedRooms(const CStringVector& names) const
{
    return GetCommonComponents(GetRoomsByNames(names));
}

// Each name is compared with those gathered so far, so the first spelling met is the one kept:
// {R1, C1} and {c1, R2} give {R1, C1, R2}. The cost grows with the square of the number of names.
CStringVector RoomMgr::GetAllComponents(const std::vector<Room*>& list) const
{
    CStringVector all;
    for (const Room* room : list) {
        if (!GEN_CHECK(room))
            continue;
        for (const AString& name : *room->GetComponentList())
            if (!ContainsNoCase(all, name))
                all.push_back(name);
    }
    return all;
}

CStringVector RoomMgr::GetAllComponentsOfNamedRooms(const CStringVector& names) const
{
    return GetAllComponents(GetRoomsByNames(names));
}

CStringVector RoomMgr::GetAllComponentsOfAllRooms() const
{
    return GetAllComponents(rooms);
}

bool RoomMgr::AcceptsLayerId(int layerId)
{
    if (!GEN_CHECK(layerId >= 0))
        return false;
    DesignContext* design = DesignContext::GetActive();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    if (!GEN_CHECK(layers))
        return false;
    Layer* layer = layers->GetLayerById(layerId);
    // The final word is left to the virtual AcceptsLayer, so a derived manager that narrows it
    // also narrows this test by id.
    return layer && AcceptsLayer(layer);
}

void RoomMgr::HighlightRooms(const CStringVector& names)
{
    SetHighlight(names, true);
}

void RoomMgr::UnhighlightRooms(const CStringVector& names)
{
    SetHighlight(names, false);
}

void RoomMgr::SetHighlight(const CStringVector& names, bool on)
{
    GEN_CHECK(!names.empty());
    NetMgr* nets = ActiveNetManager();
    model::HighlightLinks* highlighting = model::Active().highlighting;
    if (!nets || !GEN_CHECK(highlighting))
        return;
    const AString topic(kCrossProbeTopic);
    for (const AString& name : names) {
        GEN_CHECK(!name.IsEmpty());
        DrawObj* obj = nets->FindPlacedObject(name.GetString());
        // The first name without a placed object ends the whole call. Names before it have already
        // been switched, and those after it stay as they were.
        if (!GEN_CHECK(obj))
            return;
        highlighting->Highlight(obj, on, topic.GetString());
    }
}

// The caller must go on with the returned pointer, because after a replacement the room passed in
// is no longer the one in the design. Null comes back only for a null argument.
Room* RoomMgr::ReplaceRoomForEdit(Room* room)
{
    if (!GEN_CHECK(room))
        return nullptr;
    NetMgr* nets = ActiveNetManager();
    if (!nets || !nets->IsRecordingUndo())
        return room;
    // The clone is made before anything is changed, so a failure here leaves the selection, the
    // events and the design as they were.
    auto* clone = dynamic_cast<Room*>(room->Clone());
    if (!GEN_CHECK(clone))
        return room;
    DesignContext* design = DesignContext::GetActive();
    // The old room is deselected before it is taken out, so that the selection does not go on
    // holding an object that has left the design.
    model::SelectionLinks* selection = design->GetSelectTool();
    if (room->IsSelected() && selection)
        selection->SetObjectSelected(room, false, false);
    model::ChangeRecorder* eco = design->GetChangeRecorder();
    // The swap is not a change of the design's content, so change events are off while it runs.
    // The former state is remembered and put back, which keeps events off if the caller had them
    // off.
    const bool eventsOn = eco && eco->AreChangeEventsEnabled();
    if (eco)
        eco->EnableChangeEvents(false);
    GEN_CHECK(nets->RemoveObject(room, 1, 1, 1, 1));
    GEN_CHECK(nets->AddObject(clone, 1, 1));
    if (eco)
        eco->EnableChangeEvents(eventsOn);
    return clone;
}

void RoomMgr::RemoveMissingComponents(const CStringVector& names)
{
    if (names.empty())
        return;
    NetMgr* nets = ActiveNetManager();
    if (!nets)
        return;
    // GetRooms returns a copy of the list, so the loop stays valid even when a replacement changes
    // the manager's own list.
    for (Room* room : GetRooms()) {
        Room* edited = room;
        for (const AString& name : names) {
            // The list is read from the edited room each time, since an earlier name may already
            // have replaced it. A room that holds none of the missing names is never cloned.
            if (nets->FindPlacedObject(name.GetString()) || !Room::ListContainsName(edited->GetComponentList(), name))
                continue;
            edited = ReplaceRoomForEdit(edited);
            edited->RemoveComponent(name);
        }
    }
}

void RoomMgr::RenameComponent(const AString& oldName, const AString& newName)
{
    for (Room* room : GetRoomsOfComponent(oldName)) {
        Room* edited = ReplaceRoomForEdit(room);
        // The old name must go first. A room holds a name once with case ignored, so when "r1"
        // becomes "R1" an earlier add would be turned down and the removal would then lose the
        // component.
        edited->RemoveComponent(oldName);
        edited->AddComponent(newName);
    }
}

void RoomMgr::PostRoomEvent(bool added, const AString& name)
{
    // A room without a name has nothing an observer could identify it by, so no event is sent.
    if (name.IsEmpty())
        return;
    model::RoomObserver* observers = model::ActiveRoomObserver();
    if (!observers)
        return;
    if (added)
        observers->RoomAdded(name.GetString());
    else
        observers->RoomDeleted(name.GetString());
}
