#pragma once

#include "cmn/formula/FormulaSymbolTable.h"
#include "cmn/formula/PrecedenceLevelStackElement.h"
#include "cmn/formula/PrecedenceMemberStackElement.h"

#include <string>

class ConstraintInterface;

// The names formulas reach constraints by: the design's constraints by attribute
// name (accessor 1), and those of layers, net classes, nets, rooms, components and
// class-to-class pairs by object key, then attribute name (accessors 2 to 7). Keys
// are upper-cased. Each entry holds one reference to what it files.
class ConstraintSymbolTable : public FormulaSymbolTable {
public:
    ConstraintSymbolTable() = default;
    ~ConstraintSymbolTable() override = default;
    ConstraintSymbolTable(const ConstraintSymbolTable&) = delete;
    ConstraintSymbolTable& operator=(const ConstraintSymbolTable&) = delete;

    FormulaStackElement* GetLevel1() override { return &design_; }
    FormulaStackElement* GetLevel2() override { return &levels_[0]; }
    FormulaStackElement* GetLevel3() override { return &levels_[1]; }
    FormulaStackElement* GetLevel4() override { return &levels_[2]; }
    FormulaStackElement* GetLevel5() override { return &levels_[3]; }
    FormulaStackElement* GetLevel6() override { return &levels_[4]; }
    FormulaStackElement* GetLevel7() override { return &levels_[5]; }

    PrecedenceMemberStackElement* GetDesignMap() { return &design_; }
    PrecedenceLevelStackElement* GetLayerMap() { return &levels_[0]; }
    PrecedenceLevelStackElement* GetNetClassMap() { return &levels_[1]; }
    PrecedenceLevelStackElement* GetNetMap() { return &levels_[2]; }
    PrecedenceLevelStackElement* GetRoomMap() { return &levels_[3]; }
    PrecedenceLevelStackElement* GetComponentMap() { return &levels_[4]; }
    PrecedenceLevelStackElement* GetClassToClassMap() { return &levels_[5]; }

    // Releases everything the maps hold and empties them; the seven elements stay usable.
    void Clear();
    void ReleaseDesignMap();
    void ReleaseLevelMap(PrecedenceLevelStackElement* level);

    void AddDesignConstraint(const std::string& attrName, ConstraintInterface* c);

    // The removed constraint, whose reference passes to the caller; null when absent.
    // A member left empty leaves its level.
    ConstraintInterface* RemoveDesignConstraint(const std::string& attrName);
    ConstraintInterface* RemoveMemberConstraint(PrecedenceLevelStackElement* level, const std::string& objectKey,
                                                const std::string& attrName);
    ConstraintInterface* FindDesignConstraint(const std::string& attrName);
    ConstraintInterface* FindMemberConstraint(PrecedenceLevelStackElement* level, const std::string& objectKey,
                                              const std::string& attrName);
    // Whether anything is filed under the names, without looking at what it is.
    bool HasDesignConstraint(const std::string& attrName) const;
    bool HasMemberConstraint(PrecedenceLevelStackElement* level, const std::string& objectKey,
                             const std::string& attrName) const;

private:
    PrecedenceMemberStackElement design_;
    PrecedenceLevelStackElement levels_[6];
};

// The key of an object in a level: its name, or its name, a blank and the second
// object name for a rule on one layer.
std::string ObjectKey(const std::string& objectName, const std::string& secondObjectName);

// Files `c` under the object key and attribute name in `level`, given what `level` holds
// under the object key (null: nothing yet, the member is made); answers the member `c`
// went into, or null (reported) when nothing was filed.
PrecedenceMemberStackElement* AddToMember(PrecedenceLevelStackElement* level, const std::string& objectKey,
                                          PrecedenceMemberStackElement* member, const std::string& attrName,
                                          ConstraintInterface* c);
