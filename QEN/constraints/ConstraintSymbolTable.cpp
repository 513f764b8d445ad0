/*
 * Stores typed constraints by attribute name, either in the design map or, for an object, in the
 * member that a level keeps under the object's key. A member is made when a constraint arrives
 * without one and goes when its last entry is removed. Values are held as formula elements, so
 * adding converts with AsElement, and finding or removing converts back.
 */
#include "QEN/constraints/ConstraintSymbolTable.h"

#include "QEN/constraints/ConstraintInterface.h"
#include "gen/GenAssert.h"

namespace {

// An absent entry gives null quietly; an element that is not a constraint fails the check and
// gives null too.
ConstraintInterface* AsConstraint(FormulaStackElement* value)
{
    if (value == nullptr)
        return nullptr;
    auto* c = dynamic_cast<ConstraintInterface*>(value);
    GEN_CHECK(c != nullptr);
    return c;
}

}  // namespace

// "A" with "B" gives "A B", and "A" alone gives "A". Filing and lookup must use the same form.
std::string ObjectKey(const std::string& objectName, const std::string& secondObjectName)
{
    if (secondObjectName.empty())
        return objectName;
    return objectName + ' ' + secondObjectName;
}

// Both checks and the conversion come before a member is made, so a failure leaves no empty member
// in the level. With a null `member` a new one is set under the key without looking for one
// already there. The result can be passed in again for the object's next attribute.
PrecedenceMemberStackElement* AddToMember(PrecedenceLevelStackElement* level, const std::string& objectKey,
                                          PrecedenceMemberStackElement* member, const std::string& attrName,
                                          ConstraintInterface* c)
{
    if (!GEN_CHECK(level != nullptr) || !GEN_CHECK(c != nullptr))
        return nullptr;
    FormulaStackElement* value = c->AsElement();
    if (!GEN_CHECK(value != nullptr))
        return nullptr;
    if (member == nullptr) {
        member = new PrecedenceMemberStackElement();
        member->Release(false);
        level->SetAt(objectKey, member);
    }
    member->SetAt(attrName, value);
    return member;
}

void ConstraintSymbolTable::Clear()
{
    ReleaseDesignMap();
    // The levels themselves remain, emptied.
    for (PrecedenceLevelStackElement& level : levels_)
        ReleaseLevelMap(&level);
}

void ConstraintSymbolTable::ReleaseDesignMap()
{
    design_.Clear();
}

void ConstraintSymbolTable::ReleaseLevelMap(PrecedenceLevelStackElement* level)
{
    if (GEN_CHECK(level != nullptr))
        level->Clear();
}

void ConstraintSymbolTable::AddDesignConstraint(const std::string& attrName, ConstraintInterface* c)
{
    if (!GEN_CHECK(c != nullptr))
        return;
    design_.SetAt(attrName, c->AsElement());
}

ConstraintInterface* ConstraintSymbolTable::RemoveDesignConstraint(const std::string& attrName)
{
    return AsConstraint(design_.RemoveEntry(attrName));
}

ConstraintInterface* ConstraintSymbolTable::RemoveMemberConstraint(PrecedenceLevelStackElement* level,
                                                                   const std::string& objectKey,
                                                                   const std::string& attrName)
{
    if (!GEN_CHECK(level != nullptr))
        return nullptr;
    PrecedenceMemberStackElement* member = level->Lookup(objectKey);
    if (member == nullptr)
        return nullptr;
    // The entry is taken out before its member may be released, so the constraint can still be
    // handed back afterwards.
    FormulaStackElement* removed = member->RemoveEntry(attrName);
    // Dropping the emptied member makes later lookups of the object give null. Pointers to that
    // member must not be used after this.
    if (removed != nullptr && member->GetCount() == 0) {
        PrecedenceMemberStackElement* gone = level->RemoveMember(objectKey);
        if (GEN_CHECK(gone == member))
            gone->Release(true);
    }
    return AsConstraint(removed);
}

ConstraintInterface* ConstraintSymbolTable::FindDesignConstraint(const std::string& attrName)
{
    return AsConstraint(design_.Lookup(attrName));
}

// An unknown object and an unknown attribute both give null, and nothing is created by asking.
ConstraintInterface* ConstraintSymbolTable::FindMemberConstraint(PrecedenceLevelStackElement* level,
                                                                 const std::string& objectKey,
                                                                 const std::string& attrName)
{
    if (!GEN_CHECK(level != nullptr))
        return nullptr;
    const PrecedenceMemberStackElement* member = level->Lookup(objectKey);
    if (member == nullptr)
        return nullptr;
    return AsConstraint(member->Lookup(attrName));
}

// Tests for presence alone, without converting the element to a constraint.
bool ConstraintSymbolTable::HasDesignConstraint(const std::string& attrName) const
{
    return design_.Lookup(attrName) != nullptr;
}

bool ConstraintSymbolTable::HasMemberConstraint(PrecedenceLevelStackElement* level, const std::string& objectKey,
                                                const std::string& attrName) const
{
    if (!GEN_CHECK(level != nullptr))
        return false;
    const PrecedenceMemberStackElement* member = level->Lookup(objectKey);
    return member != nullptr && member->Lookup(attrName) != nullptr;
}
