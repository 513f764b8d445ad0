#pragma once

#include "QEN/hostlink/HostInventory.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

// What the host holds otherwise than QEN last knew it: objects another client (or the
// host's own user) changed since QEN read them, which a write meets, and names a host
// list gives twice, which a load meets. Both are said to the user by the objects' names.
namespace hostlink {

class PlacementDesign;

// How the user knows one entry of a host list: "attribute Width of net GND", "rule
// Clearance of net class POWER on layer Top", "net GND in net class POWER". Nets and
// layers are named by the design; the entries of the group lists by the names the
// inventory knows them by.
std::string DescribeHostEntry(PlacementDesign& design, const HostInventory::Owner& owner, const std::string& name);
// How the user knows a component.
std::string DescribeHostComponent(const std::string& refDes);
// The descriptions one to a line (or between separators), at most kMaxListedObjects of
// them and then how many more.
std::string ListedObjects(const std::vector<std::string>& descriptions, const char* separator = "\n");
inline constexpr std::size_t kMaxListedObjects = 15;

// The question a write asks once when it met objects the host changed since QEN read
// them: whether QEN's version goes over all of them (true) or the host's stays (false).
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

// The objects of one write that the host changed since QEN read them. The first pass of a
// write keeps the host's version of each and notes it; when the user then chooses QEN's
// version, a second pass writes it over exactly the noted objects. A reconnect that
// writes again keeps what the user chose.
class HostChanges {
public:
    // A write the user started: nothing noted, nothing chosen.
    void BeginWrite(PlacementDesign* written);
    // The write ended: what it noted and chose goes with it, and so does its design (a
    // writer run on its own has none).
    void EndWrite() { BeginWrite(nullptr); }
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
    // The user chose QEN's version for every noted object.
    void WriteOverNoted();
    // The descriptions of the objects noted in this pass, in the order met.
    std::vector<std::string> Noted() const;
    // Whether this pass noted the object: the host's version of it stays.
    bool Keeps(const std::string& key) const { return notedKeys.count(key) != 0; }
    // The design of the running write; null when a writer runs on its own.
    PlacementDesign* Design() const { return design; }

private:
    PlacementDesign* design = nullptr;
    std::vector<std::pair<std::string, std::string>> noted;
    std::set<std::string> notedKeys;
    std::set<std::string> chosen;
};

// The changes of the running write; what was kept goes on in its counts (WriteCounts).
HostChanges& CurrentHostChanges();

// Whether the host's version of an entry another client changed since QEN knew it stays in
// the running write (the user did not choose QEN's); it is then noted for the question,
// described as the user knows it, "changed in QEN too" when `changedHere`.
bool HostKeepsEntry(const HostInventory::Owner& owner, const std::string& name, bool changedHere);
// Whether the host's version of an entry the user deleted in QEN, which another client
// changed on the host since QEN knew it, stays in the running write (the user did not
// choose QEN's delete); it is then noted for the question as deleted in QEN and changed
// on the host.
bool HostKeepsDeletedEntry(const HostInventory::Owner& owner, const std::string& name);

}  // namespace hostlink
