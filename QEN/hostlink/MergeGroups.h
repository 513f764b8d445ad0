#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The writers of the objects that group others: net classes with their member nets,
// class-to-class rules, and rooms with the components they include. A class, a member, a
// rule or a room's component that QEN knows on the host and another client took out there
// is made again only when the user chooses QEN's version (HostChanges); a class or rule the
// user deleted whose contents another client changed there goes only when the user
// chooses QEN's delete.
namespace hostlink {

class WriteSession;

// Host-only net classes deleted, missing ones created, members made equal, then each
// class's attributes and per-layer rules written.
std::int32_t WriteNetClasses(WriteSession& write);
// Host-only class-to-class rules deleted, every local rule created (a rule the host
// already holds is kept) and its attributes and per-layer rules written.
std::int32_t WriteClassToClass(WriteSession& write);
// Rooms matched with the host's by name; each matched room's included components and
// attributes written. Rooms are neither created nor deleted: one the host no longer lists,
// before the write or during it, is left as the host has it and named with what the write
// kept.
std::int32_t WriteRooms(WriteSession& write);

// The net-name hash of the member comparison: 1009 buckets of names compared exactly.
class NetNameHash {
public:
    static constexpr unsigned kBuckets = 1009;
    struct Entry {
        std::string name;
        std::int32_t id;
    };
    NetNameHash();
    static unsigned BucketOf(const std::string& name);
    void Add(const std::string& name, std::int32_t id);
    // Takes the entry of exactly this name out; false when there is none.
    bool Take(const std::string& name);
    // Takes out the first entry of the first bucket that holds one.
    bool TakeFirst(Entry* out);
    bool IsEmpty() const { return count == 0; }

private:
    std::vector<std::vector<Entry>> buckets;
    std::size_t count = 0;
};

}  // namespace hostlink
