/*
 * Runs two property pages: one edits a single room's attributes and placement side, the other the
 * design's own attribute list. On the room page the current line of the room list decides
 * everything: each handler looks the room up again from that line, so no Room pointer is kept
 * between commands. Attribute edits change the room's live list, so a copy is taken first; it
 * serves to work out the events to post, or to put the list back. The events are only queued here,
 * and observers hear of them at the next flush.
 */
#include "cmn/rules/RoomRulesPages.h"

#include "cmn/core/VaskoSList.h"
#include "cmn/model/objects/ActiveDesignMgr.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/RoomEvents.h"
#include "cmn/rules/RulesDesign.h"
#include "cmn/rules/RulesText.h"
#include "gen/GenAssert.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSheetTitleText = 2008;
// The attribute sheet's options for rooms: kind 6, the rest off.
constexpr int kRoomKind = 6;
constexpr int kSheetAccepted = 1;
constexpr int kAttrListExtent = 1000;
// Limits only the value part of a shown line: the name and '=' come on top, and the attribute
// itself keeps its full value.
constexpr std::size_t kShownValueLength = 254;
// A name of 20 characters still finds its room; one of 21 is reported and treated as no current
// room.
constexpr int kMaxRoomName = 20;

RoomMgr* ActiveRooms()
{
    return model::ActiveDesignMgr(&DesignContext::GetRoomMgr);
}

AttrPropertySheet::PageOptions PlainOptions()
{
    return AttrPropertySheet::PageOptions{};
}

// Evaluated while the default page is being constructed, so its base class receives the attribute
// manager of the design active at that moment.
AttrMgr* DesignAttributes()
{
    return model::ActiveDesignMgr(&DesignContext::GetAttrMgr);
}

}  // namespace

// --- room page ---

RoomRulesPage::RoomRulesPage(ADialog* host) : VaskoPropertyPage(host)
{
    GEN_CHECK(host != nullptr);
}

RoomRulesPage::~RoomRulesPage() = default;

bool RoomRulesPage::OnInitPage()
{
    MakeListSorted(kRoomList);
    ListSetHorizontalExtent(kAttrList, kAttrListExtent);
    FillRoomList();
    SetItemFocus(kRoomList);
    ListSetCurSel(kRoomList, 0);
    Refresh();
    return true;
}

// None of the edit methods here calls SetModified itself. Without an active design the problem is
// reported and the result is still true.
bool RoomRulesPage::OnValidate()
{
    if (DesignContext* design = DesignContext::GetActive(); GEN_CHECK(design != nullptr))
        design->SetModified();
    return true;
}

// Leaves the room list alone, as refilling it would lose the selection that these three steps
// depend on.
void RoomRulesPage::Refresh()
{
    FillRoomAttrList();
    ShowPlacementSide();
    UpdateRoomControls();
}

bool RoomRulesPage::OnCommand(int controlId, int code, LPARAM)
{
    switch (controlId) {
    case 0:
        if (code == 1)
            OnValidate();
        return true;
    // Consumed without any action.
    case win::IDOK:
    case win::IDCANCEL:
        return true;
    case kRoomList:
        if (code == win::LBN_SELCHANGE)
            Refresh();
        return true;
    // The notification code is not looked at: whichever side button reports, the side is worked
    // out again from all three.
    case kSide1:
    case kSide2:
    case kSide3:
        ApplyPlacementSide();
        return true;
    case kAttrList:
        if (code == win::LBN_DBLCLK) {
            EditRoomAttrAt();
            Refresh();
        }
        return true;
    case kEditAttrsButton:
        EditRoomAttrs();
        Refresh();
        return true;
    default:
        return false;
    }
}

// Callers must test for null, which covers no room manager, no selection, an unusable name and a
// name that no room has. The first two are ordinary states and pass silently; the last two are
// reported, since the list was filled from the manager's own names.
Room* RoomRulesPage::CurrentRoom()
{
    RoomMgr* rooms = ActiveRooms();
    if (!rooms || !ListHasCurSel(kRoomList))
        return nullptr;
    const std::string name = ListCaretText(kRoomList);
    if (!GEN_CHECK(!name.empty() && name.size() <= static_cast<std::size_t>(kMaxRoomName)))
        return nullptr;
    Room* room = rooms->FindRoomByName(AString(name.c_str()));
    GEN_CHECK(room != nullptr);
    return room;
}

// Emptying the list also drops its selection, so a caller has to select a line again before
// CurrentRoom can find a room. Redrawing is switched off during the filling and must be switched
// on again on every path that switched it off.
void RoomRulesPage::FillRoomList()
{
    ListResetContent(kRoomList);
    RoomMgr* rooms = ActiveRooms();
    if (!rooms)
        return;
    SetItemRedraw(kRoomList, false);
    for (const auto& name : rooms->GetRoomNames())
        ListAddString(kRoomList, name.GetString());
    SetItemRedraw(kRoomList, true);
}

// Lines are added in the order of the room's attributes, and EditRoomAttrAt uses the line number
// as an index into them, so nothing may be skipped or sorted here. An attribute WIDTH with value
// 12 shows as "WIDTH=12".
void RoomRulesPage::FillRoomAttrList()
{
    ListResetContent(kAttrList);
    Room* room = CurrentRoom();
    if (!room)
        return;
    SetItemRedraw(kAttrList, false);
    for (const Attr* attr : room->GetAttributes()->Items()) {
        const std::string line = rules::AttrName(*attr) + "=" + rules::AttrValue(*attr).substr(0, kShownValueLength);
        ListAddString(kAttrList, line.c_str());
    }
    SetItemRedraw(kAttrList, true);
}

// Side 2 checks kSide2 and clears the other two; side 0 clears all three. Without a room the
// buttons keep their checks, and UpdateRoomControls disables them.
void RoomRulesPage::ShowPlacementSide()
{
    Room* room = CurrentRoom();
    if (!room)
        return;
    const int side = room->GetPlacementSide();
    GEN_CHECK(side >= 0 && side <= 3);
    CheckButton(kSide1, side == 1);
    CheckButton(kSide2, side == 2);
    CheckButton(kSide3, side == 3);
}

// The inverse of ShowPlacementSide: with no button checked the side becomes 0. No event is posted
// here; ObserverMgr has a separate entry for this change, RoomPlacementSideChanged.
void RoomRulesPage::ApplyPlacementSide()
{
    Room* room = CurrentRoom();
    if (!room)
        return;
    int side = 0;
    if (IsButtonChecked(kSide1) == 1)
        side = 1;
    else if (IsButtonChecked(kSide2) == 1)
        side = 2;
    else if (IsButtonChecked(kSide3) == 1)
        side = 3;
    room->SetPlacementSide(side);
}

void RoomRulesPage::UpdateRoomControls()
{
    RoomMgr* rooms = ActiveRooms();
    const bool any = rooms && rooms->GetRoomCount() > 0 && ListHasCurSel(kRoomList);
    if (!any)
        EnableItem(kAttrList, false);
    for (int id : {kSide1, kSide2, kSide3, kEditAttrsButton})
        EnableItem(id, any);
}

// Call it after the edit, with the copy taken before it. If A=1, B=2 became A=5, C=3, the posts
// are C added, B deleted, A modified, in that order. Without an observer manager this is reported
// and the edit stands unannounced.
void RoomRulesPage::PostAttrChanges(Room& room, const AttrMgr& before)
{
    rules::RulesDesign* design = rules::RulesDesign::GetActive();
    ObserverMgr* observers = design ? design->GetObserverMgr() : nullptr;
    if (!GEN_CHECK(observers != nullptr))
        return;
    VaskoSList added;
    VaskoSList deleted;
    VaskoSList changed;
    AttrMgr::CompareLists(&before, room.GetAttributes(), &added, &deleted, &changed);
    const std::string roomName = room.GetName().GetString();
    // PostEvent takes ownership of each event, also while the manager is disabled, so nothing is
    // deleted here.
    for (Attr* attr : rules::TakeAttrs(added))
        observers->PostEvent(new RoomAttrAddedEvent(roomName.c_str(), *attr));
    for (Attr* attr : rules::TakeAttrs(deleted))
        observers->PostEvent(new RoomAttrDeletedEvent(roomName.c_str(), rules::AttrName(*attr).c_str()));
    for (Attr* attr : rules::TakeAttrs(changed))
        observers->PostEvent(new RoomAttrModifiedEvent(roomName.c_str(), *attr));
}

void RoomRulesPage::EditRoomAttrs()
{
    Room* room = CurrentRoom();
    if (!room || !GEN_CHECK(GetHost() != nullptr))
        return;
    AttrMgr* attrs = room->GetAttributes();
    // Without a complete copy the sheet is not opened, as neither a cancel nor the comparison
    // could work.
    AttrMgr saved;
    if (!GEN_CHECK(attrs->CopyTo(&saved)))
        return;
    const int answer = attrs->EditInSheet(GetHost()->GetHandle(), rules::StringText(kSheetTitleText).c_str(),
                                          kRoomKind, 0, 0, 0, 0);
    // Every other answer counts as a cancel and leads to the restoring below.
    if (answer == kSheetAccepted) {
        PostAttrChanges(*room, saved);
        return;
    }
    // The list as it was, in its order.
    attrs->RemoveAll(true);
    saved.CopyTo(attrs);
}

// Edits the one attribute on the caret line of the attribute list. With three attributes, row 2 is
// the third; row 3 would mean that list and room no longer match, and is reported.
void RoomRulesPage::EditRoomAttrAt()
{
    Room* room = CurrentRoom();
    if (!room || !GEN_CHECK(GetHost() != nullptr))
        return;
    // The list holds the room's attributes in their order; a line's text is no key, as a
    // name may hold '='.
    const std::vector<Attr*>& attrs = room->GetAttributes()->Items();
    int row = -1;
    if (!ListGetCaretIndex(kAttrList, &row) || row < 0 || !GEN_CHECK(row < static_cast<int>(attrs.size())))
        return;
    // A copy of the name, so that it does not depend on the attribute while the dialog edits it.
    const std::string name = rules::AttrName(*attrs[static_cast<std::size_t>(row)]);
    AttrMgr saved;
    if (!GEN_CHECK(room->GetAttributes()->CopyTo(&saved)))
        return;
    // The saved list serves only for the comparison here; when the dialog returns false, nothing
    // is posted.
    if (room->GetAttributes()->EditAttrDialog(GetHost()->GetHandle(), name.c_str(), 0, 1))
        PostAttrChanges(*room, saved);
}

// --- default page ---

DefaultRulesPage::DefaultRulesPage(ADialog* sheet) : AttrPropertyPage(sheet, DesignAttributes(), PlainOptions())
{
    GEN_CHECK(sheet != nullptr);
}

// The mark is set without checking whether any attribute changed. A missing active design is
// reported.
DefaultRulesPage::~DefaultRulesPage()
{
    if (DesignContext* design = DesignContext::GetActive(); GEN_CHECK(design != nullptr))
        design->SetModified();
}
