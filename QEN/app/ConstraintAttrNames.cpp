/*
 * Counts the constraints of an engine by attribute name, with ASCII letter case folded in the key.
 * The list of names in use is made from a fresh count at each call.
 */
#include "QEN/app/ConstraintAttrNames.h"

#include "QEN/constraints/ConstraintEngine.h"
#include "QEN/constraints/ConstraintInterface.h"
#include "platform/AsciiCase.h"

std::map<std::string, ConstraintAttrNameRecord> CollectConstraintAttrNames(const ConstraintEngine& engine)
{
    std::map<std::string, ConstraintAttrNameRecord> table;
    TVector<ConstraintInterface*> constraints;
    engine.GetGraph().GetNodes(constraints);
    for (ConstraintInterface* constraint : constraints) {
        if (!constraint)
            continue;
        std::string name = constraint->GetAttrName();
        if (name.empty())
            continue;
        std::string key = name;
        for (char& c : key)
            c = platform::AsciiToUpper(c);
        ConstraintAttrNameRecord& record = table[key];
        // A new record starts at zero, so only the first spelling is kept: Width followed by WIDTH
        // gives the name Width with a count of 2.
        if (record.useCount++ == 0)
            record.name = std::move(name);
    }
    return table;
}

std::vector<std::string> ConstraintAttrNamesInUse(const ConstraintEngine& engine)
{
    std::vector<std::string> names;
    for (auto& [key, record] : CollectConstraintAttrNames(engine))
        names.push_back(std::move(record.name));
    return names;
}
