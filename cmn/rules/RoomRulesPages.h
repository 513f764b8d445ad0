#pragma once

#include "cmn/framework/VaskoPropertyPage.h"
#include "cmn/rules/AttrPropertyPage.h"

class AttrMgr;
class Room;

// The rules of one room at a time (page template 327): the room's attributes and its
// placement side. Its changes are posted to the design's observers as room events.
class RoomRulesPage : public VaskoPropertyPage {
public:
    static constexpr unsigned kTemplate = 327;
    static constexpr int kRoomList = 1005;
    static constexpr int kAttrList = 1754;
    static constexpr int kEditAttrsButton = 1755;
    static constexpr int kSide1 = 1013;
    static constexpr int kSide2 = 1015;
    static constexpr int kSide3 = 1021;

    explicit RoomRulesPage(ADialog* host);
    ~RoomRulesPage() override;

    bool OnCommand(int controlId, int code, LPARAM extra) override;
    bool OnInitPage() override;
    // Marks the design modified every time the page is left.
    bool OnValidate() override;

    void FillRoomList();
    void FillRoomAttrList();
    void ShowPlacementSide();
    void ApplyPlacementSide();
    void UpdateRoomControls();
    void EditRoomAttrs();
    void EditRoomAttrAt();

private:
    // The room of the room list's current line; null without one.
    Room* CurrentRoom();
    // Posts the room events for the differences between the saved and the current list.
    void PostAttrChanges(Room& room, const AttrMgr& before);
    void Refresh();
};

// The design's own rules: its attribute list, edited in place (page template 203).
// Closing the sheet that holds it marks the design modified, with OK or Cancel.
class DefaultRulesPage : public AttrPropertyPage {
public:
    explicit DefaultRulesPage(ADialog* sheet);
    ~DefaultRulesPage() override;
};
