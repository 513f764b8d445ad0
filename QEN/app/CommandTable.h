#pragma once

#include <span>

namespace qen {

// One row of a command table: the command, the rule that enables it (or decides its
// update) and what runs it. Adding a command is adding a row.
template <class Target, class Rule>
struct CommandRow {
    int id;
    Rule rule;
    // Runs the command; false lets it route on to the next target. Null for a command
    // that another target runs while this table still decides its rule.
    bool (*run)(Target& target, int commandId);
};

// The command's row; null when the table has none.
template <class Row>
const Row* FindCommandRow(std::span<const Row> rows, int commandId)
{
    for (const Row& row : rows)
        if (row.id == commandId)
            return &row;
    return nullptr;
}

// Runs the command by its row; false when the table has no handler for it, or when the
// handler lets it route on.
template <class Target, class Rule>
bool RunCommandRow(std::span<const CommandRow<Target, Rule>> rows, Target& target, int commandId)
{
    const CommandRow<Target, Rule>* row = FindCommandRow(rows, commandId);
    return row && row->run && row->run(target, commandId);
}

}  // namespace qen
