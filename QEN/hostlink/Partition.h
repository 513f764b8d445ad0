#pragma once

#include "cmn/core/AString.h"
#include "cmn/model/objects/SetMgr.h"
#include "cmn/model/objects/SetObj.h"

#include <vector>

class CompInstance;
class DesignContext;

// A named group of component instances, kept by reference designator. Membership is
// mirrored in the instances: every member carries the partition attribute with the
// partition's name as its value, so it reaches the host on write-back and comes back on
// load. A partition belongs to the design of the manager that takes it, active or not, and
// finds its members' instances there.
class Partition : public SetObj {
public:
    // Generated names ("Partition%d") stay within this length.
    static constexpr int kMaxGeneratedNameLength = 20;

    Partition(const char* name, short id);
    ~Partition() override;
    Partition(const Partition&) = delete;
    Partition& operator=(const Partition&) = delete;

    // The display name as written; the set name holds it in upper case.
    bool SetPartitionName(const char* name);
    const AString& GetPartitionName() const { return displayName; }
    // Ignoring case.
    bool HasComponent(const char* refDes) const;
    // Appends the member (no duplicate, ignoring case) and gives its instance, when the
    // design has one of that name, the partition attribute.
    void AddMember(const char* refDes);
    // AddMember for each name in turn, with one look-up a name however many members there are.
    void AddMembers(const std::vector<AString>& refDesList);
    bool AddComponent(const char* refDes);
    // Takes the partition attribute off the instance and the name off the list; true when
    // it was a member.
    bool RemoveComponentFromPartition(const char* refDes);
    // RemoveComponentFromPartition for each name in turn, with one look-up a name.
    void RemoveComponentsFromPartition(const std::vector<AString>& refDesList);
    // The members become the list; each named instance carries the partition attribute.
    void SetMembers(const std::vector<AString>& refDesList);
    const std::vector<AString>& GetMembers() const { return members; }
    bool CopyTo(Partition* target) const;

    // The name of the partition attribute. It is found by this text, so it matches
    // whether the attribute registry knows the name or the attribute is user-defined.
    static AString PartitionAttrName();
    // The member instance of that reference designator in the partition's design; null
    // when there is none.
    CompInstance* FindInstance(const char* refDes) const;
    // Gives the instance the partition attribute with the value, or sets the value of the
    // one it has.
    static void SetPartitionAttribute(CompInstance* instance, const AString& value);
    // Takes the partition attribute off the instance; false when it had none.
    static bool RemovePartitionAttribute(CompInstance* instance);

private:
    friend class PartitionMgr;

    AString displayName;
    std::vector<AString> members;
    // Null until a manager takes the partition.
    DesignContext* design = nullptr;
};

// The design's partitions, by id from 0 and by name regardless of case. It owns them, and
// they belong to its design: its changes mark that design modified, active or not.
class PartitionMgr : public SetMgr {
public:
    PartitionMgr();
    ~PartitionMgr() override;

    // Marks the design modified when the partition is taken.
    bool Add(SetObj* partition) override;
    Partition* FindByName(const char* name) override;
    Partition* FindPartition(const char* name) { return FindByName(name); }
    // Taken out and its members' partition attributes removed; the caller deletes it.
    virtual Partition* RemoveObject(Partition* partition);
    virtual Partition* RemoveById(short id);
    // False, and nothing changes, when a partition of the new name exists or the old name
    // names none.
    virtual bool Rename(const char* oldName, const char* newName);
    // The first "Partition%d" from the running number that no partition has.
    AString* MakeUniqueName(AString* out);

    // The running number of generated names.
    static int GetNameCounter();
    static void ResetNameCounter();

    // Set by the design that owns the manager; null for a manager of no design.
    void SetDesign(DesignContext* owner) { design = owner; }

private:
    void MarkDesignModified();

    DesignContext* design = nullptr;
};
