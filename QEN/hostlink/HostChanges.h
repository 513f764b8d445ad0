#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

// What the host holds otherwise than QEN last knew it: objects another client (or the
// host's own user) changed since QEN read them, which a write meets. They are said to the
// user by the objects' names (HostDescriptions.h).
namespace hostlink {

// The question a write asks when it met objects the host changed since QEN read them:
// whether QEN's version goes over all of them (true) or the host's stays (false).
// The application may put its own in place; without one a message box asks.
class HostChangeQuestion {
public:
    virtual ~HostChangeQuestion() = default;
    // `objects` names each object, one to a line.
    virtual bool WriteOursOver(const std::string& objects) = 0;
};
// Puts the question the writes ask in place; null puts the message box back.
void SetHostChangeQuestion(HostChangeQuestion* question);
bool AskWriteOursOver(const std::vector<std::string>& descriptions);

// The objects of one write that the host changed since QEN read them. A pass of a write
// keeps the host's version of each and notes it; when the user then chooses QEN's version,
// the next pass writes it over exactly the noted objects, and notes only what the choice
// did not cover. A reconnect that writes again keeps what the user chose. A new object
// holds nothing noted or chosen.
class HostChanges {
public:
    // A pass of the write (the first, the second, or one after a reconnect): nothing noted.
    void BeginPass()
    {
        noted.clear();
        notedKeys.clear();
    }
    // Whether QEN's version of the object goes over the host's in this pass. When not, the
    // object is noted under its description, with "changed in QEN too" when
    // `changedHere`. `key` tells the object from every other (HostInventory::EntryKey).
    bool WriteOver(const std::string& key, const std::string& description, bool changedHere);
    // The same for an object the user deleted in QEN: it is noted as deleted in QEN.
    bool WriteDeleteOver(const std::string& key, const std::string& description);
    // The object the user chose QEN's version of changed on the host again since this pass
    // wrote it (a class made again that another client deleted again): the choice does not
    // cover the new change, which is noted as WriteOver notes one.
    void NoteChangedAgain(const std::string& key, const std::string& description, bool changedHere);
    // The user chose QEN's version for every noted object.
    void WriteOverNoted();
    // The descriptions of the objects noted in this pass, in the order met.
    std::vector<std::string> Noted() const;
    // Whether this pass noted the object: the host's version of it stays.
    bool Keeps(const std::string& key) const { return notedKeys.count(key) != 0; }
    // Whether the user chose QEN's version of the object in an earlier pass.
    bool Chosen(const std::string& key) const { return chosen.count(key) != 0; }

private:
    std::vector<std::pair<std::string, std::string>> noted;
    std::set<std::string> notedKeys;
    std::set<std::string> chosen;
};

}  // namespace hostlink
