#pragma once

#include "cmn/core/AString.h"

#include <vector>

class Layer;
class Room;

using CStringVector = std::vector<AString>;

// The list of the design's rooms. The rooms live on the design's layers and belong to
// their owners; the manager only lists them (it deletes none), guards their names
// (unique ignoring case, at most 20 characters, no blank), makes default names,
// answers queries over rooms and their components, and keeps the component names in
// the rooms consistent when components are renamed or disappear.
class RoomMgr {
public:
    // Answers of CheckRoomName, tested in this order.
    enum NameCheck : int {
        kNameEmpty = 0,
        kNameTooLong = 1,
        kNameHasBlank = 2,
        kNameInUse = 3,
        kNameValid = 4,
    };
    static constexpr int kMaxNameLength = 20;

    RoomMgr() = default;
    RoomMgr(const RoomMgr&) = delete;
    RoomMgr& operator=(const RoomMgr&) = delete;
    virtual ~RoomMgr() = default;

    // Whether rooms may lie on the layer; every layer here.
    virtual bool AcceptsLayer(Layer* layer);

    // Refuses a room whose name is listed already; posts a room-added event.
    bool AddRoom(Room* room);
    // False for a room that is not listed; posts a room-deleted event.
    bool RemoveRoom(Room* room);

    int CheckRoomName(const AString& name) const;
    // The first room of that name, case ignored; null when none.
    Room* FindRoomByName(const AString& name) const;
    // "Room" and the smallest number from 1 that is not in use.
    AString DefaultRoomName() const;
    // name followed by the smallest number from 1 that makes a valid, unused name;
    // false (and name emptied) when none fits in 20 characters.
    bool MakeUniqueName(AString* name) const;
    // A new name for a name in use: its letters before the first digit made unique,
    // else the default name.
    void FixRoomName(AString* name) const;
    // Cuts the name before its first decimal digit.
    static void StripFromFirstDigit(AString* name);

    std::vector<Room*> GetRooms() const { return rooms; }
    int GetRoomCount() const { return static_cast<int>(rooms.size()); }
    std::vector<Room*> GetSelectedRooms() const;
    CStringVector GetRoomNames() const;
    CStringVector GetNamesOfRooms(const std::vector<Room*>& list) const;
    // Names no room has are left out.
    std::vector<Room*> GetRoomsByNames(const CStringVector& names) const;
    std::vector<Room*> GetRoomsOfComponent(const AString& component) const;
    CStringVector GetRoomNamesOfComponent(const AString& component) const;
    // The component names every given room holds, in the first room's order.
    CStringVector GetCommonComponents(const std::vector<Room*>& list) const;
    CStringVector GetCommonComponentsOfNamedRooms(const CStringVector& names) const;
    // Every component name any given room holds, once each (case ignored), in order of
    // first appearance.
    CStringVector GetAllComponents(const std::vector<Room*>& list) const;
    CStringVector GetAllComponentsOfNamedRooms(const CStringVector& names) const;
    CStringVector GetAllComponentsOfAllRooms() const;
    // False when the design has no layer of that id.
    bool AcceptsLayerId(int layerId);

    // Lights up, or puts out, the placed objects of these names.
    void HighlightRooms(const CStringVector& names);
    void UnhighlightRooms(const CStringVector& names);

    // The room to edit in place of room: while undo steps are recorded, a clone that
    // replaces the room as an undoable step (so the old room stays for undo); otherwise
    // the room itself.
    Room* ReplaceRoomForEdit(Room* room);
    // Takes out of every room the listed names that name no placed object.
    void RemoveMissingComponents(const CStringVector& names);
    void RenameComponent(const AString& oldName, const AString& newName);

private:
    void PostRoomEvent(bool added, const AString& name);
    void SetHighlight(const CStringVector& names, bool on);

    std::vector<Room*> rooms;
};
