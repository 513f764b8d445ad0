#pragma once

#include <map>
#include <string>
#include <vector>

class ConstraintEngine;

// The table of the constraint attributes in use, as the main frame keeps it for the
// add-constraint dialog: one record per attribute name of the engine's constraints,
// letters of either case counting as one name (the key is the upper-cased name), with
// the name as the engine first holds it and how many constraints use it.
struct ConstraintAttrNameRecord {
    std::string name;
    int useCount = 0;
};

std::map<std::string, ConstraintAttrNameRecord> CollectConstraintAttrNames(const ConstraintEngine& engine);

// The names of the table, in the order of their keys: what the add-constraint dialog
// offers beside the registered names.
std::vector<std::string> ConstraintAttrNamesInUse(const ConstraintEngine& engine);
