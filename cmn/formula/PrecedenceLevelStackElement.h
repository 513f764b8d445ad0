#pragma once

#include "cmn/formula/PrecedenceMemberStackElement.h"

#include <map>
#include <string>

// A level of scopes: upper-cased object name -> that object's member scope. Each
// entry holds one reference to its member.
class PrecedenceLevelStackElement : public FormulaStackElement {
public:
    PrecedenceLevelStackElement() = default;
    ~PrecedenceLevelStackElement() override { Clear(); }

    void SetAt(const std::string& name, PrecedenceMemberStackElement* member);
    PrecedenceMemberStackElement* Lookup(const std::string& name) const;
    // Clears each member, releases it once and empties the map.
    void Clear();

private:
    std::map<std::string, PrecedenceMemberStackElement*> map_;
};
