#pragma once

#include "cmn/formula/FormulaStackElement.h"

#include <map>
#include <string>

// A scope of formula names: upper-cased name -> value. Each entry holds one
// reference to its value. As a formula value it answers every operation as the root.
class PrecedenceMemberStackElement : public FormulaStackElement {
public:
    PrecedenceMemberStackElement() = default;
    ~PrecedenceMemberStackElement() override { Clear(); }

    // Enters `value` under the upper-cased `name`, taking a reference; an earlier
    // entry of that name is released.
    void SetAt(const std::string& name, FormulaStackElement* value);
    // The value of `name` in any letter case, or null.
    FormulaStackElement* Lookup(const std::string& name) const;
    // Takes the entry of `name` out and hands its reference to the caller; null when absent.
    FormulaStackElement* RemoveEntry(const std::string& name);
    // Releases every value once and empties the map.
    void Clear();
    int GetCount() const { return static_cast<int>(map_.size()); }

private:
    std::map<std::string, FormulaStackElement*> map_;
};

// Upper-cases ASCII letters, the form of every scope key.
std::string ScopeKey(const std::string& name);
