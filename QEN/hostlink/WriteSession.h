#pragma once

#include "QEN/hostlink/HostChanges.h"
#include "QEN/hostlink/HostInventory.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class Design;

namespace hostlink {

class PlacementDesign;
struct UnendedField;

// What a write sent the host: the components it moved, turned, flipped or fixed, or whose
// attributes it added, changed or deleted; the rules it added, changed or deleted (the
// attributes and per-layer rules of the design, the layers, nets, net classes and rooms,
// class-to-class rules); the net classes, net-class members and room contents it made or
// took away.
struct WriteCounts {
    int components = 0;
    int rules = 0;
    int groups = 0;
    // The objects another client changed on the host since QEN read them whose host's
    // version the write kept, as the user knows them.
    std::vector<std::string> kept = {};
    // The objects QEN holds that another client deleted on the host and that no request of
    // the exchange makes again (rooms): they stay as the host has them, unasked.
    std::vector<std::string> goneFromHost = {};
};

// One write of a design into the host, from the user's command to its end, its attempts
// after a reconnect included: the design written, what QEN knows the host to hold, the
// objects another client changed there, what went and the change the host refused. The
// write-back makes one for each write and hands it to every writer.
class WriteSession {
public:
    explicit WriteSession(PlacementDesign& written);
    WriteSession(const WriteSession&) = delete;
    WriteSession& operator=(const WriteSession&) = delete;

    // The design being written, its document, and its inventory of what the host holds.
    PlacementDesign& design;
    Design& Document() const;
    HostInventory& inventory;

    // The objects the host changed since QEN read them, noted and chosen.
    HostChanges changes;
    // An attempt of the write begins, the first or one after a reconnect: nothing is noted
    // for the question, and the host's layer list is read again when a writer needs it.
    void BeginAttempt();

    // Whether the entry another client changed on the host since QEN knew it goes to the
    // question: then its host's version stays in this pass and it is noted, described as
    // the user knows it, "changed in QEN too" when `changedHere`. False when the user
    // chose QEN's version.
    bool NotesForQuestion(const HostInventory::Owner& owner, const std::string& name, bool changedHere);
    // The same for an entry the user deleted in QEN that another client changed on the
    // host: it is noted as deleted in QEN.
    bool NotesDeleteForQuestion(const HostInventory::Owner& owner, const std::string& name);
    // The entry changed on the host during this pass: it is noted for the question, also
    // when the user chose QEN's version of it before (the choice does not cover the new
    // change).
    void NotesAgainForQuestion(const HostInventory::Owner& owner, const std::string& name, bool changedHere);
    // The same for a component's placement.
    bool NotesComponentForQuestion(const std::string& refDes, bool changedHere);
    // A room QEN holds that the host no longer lists: the write leaves it as the host has it
    // and names it with what it kept, "changed in QEN too" when `changedHere` (the user's
    // changes of it did not go). Named once, whatever passes meet it.
    void NoteRoomGoneFromHost(const std::string& name, bool changedHere);
    // Whether this pass noted the entry: the host's version of it stays.
    bool Noted(const HostInventory::Owner& owner, const std::string& name) const;
    // Whether the user chose QEN's version of the entry the question named.
    bool ChoseOurs(const HostInventory::Owner& owner, const std::string& name) const;

    // The rules, groups and kept objects the write sent or kept so far; its attempts count
    // on. Components are counted by CountComponent alone.
    WriteCounts counts;
    // One component sent: each counts once, whatever attempts sent it.
    void CountComponent(const std::string& refDes) { writtenComponents.insert(refDes); }
    // What the write sent, its components included.
    WriteCounts Counts() const;

    // The change the host refused, which ends the running step: `messageId` (one of
    // kWriteRefused...) formatted with the object's names and the host's status.
    void NoteRefusal(int messageId, const std::string& first, const std::string& second, std::int32_t status);
    // The host's record of an entry whose text `field` runs to the end of its field, which
    // ends the running step: the write does not go over a record it cannot read whole.
    void NoteUnendedText(const HostInventory::Owner& owner, const std::string& name, const UnendedField& field);
    // Whether the noted refusal stays until the user mends the host's design: connecting
    // again would meet the same record.
    bool RefusalOutlastsReconnect() const { return refusalOutlastsReconnect; }
    // The refused change with what the user can do, as a line of a message; empty when
    // none was noted. Taking it forgets it.
    std::string TakeRefusal();

    // The host's layer names by their names in capitals, read whole from the host once an
    // attempt when a writer first needs one (hostLayerNamesRead).
    std::map<std::string, std::string> hostLayerNames;
    bool hostLayerNamesRead = false;

    // The failure the last attempt ended with, as the user was told it with what had been
    // written by then; empty when none.
    std::string lastFailure;

private:
    std::set<std::string> writtenComponents;
    // The rooms named in counts.goneFromHost, in capitals.
    std::set<std::string> goneRooms;
    std::string refusal;
    bool refusalOutlastsReconnect = false;
};

}  // namespace hostlink
