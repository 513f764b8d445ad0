#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace qen {

// The orderings an arrange or place command gives the components it places, in the
// select tool's numbering: 0 reference designator, 1 component name, 2 area, 3 component
// count, 4 length attribute, 5 value group. Menus offer them as runs of commands with
// consecutive ids, one command an ordering.
inline constexpr int kArrangeModeCount = 6;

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

// A command table: `rows`, then a row for each command of each run. A run is given as
// the row of its first command; `forMode` fits each copy to the ordering of its command.
template <class Row, std::size_t kRowCount, std::size_t kRunCount, class ForMode>
constexpr std::array<Row, kRowCount + kRunCount * kArrangeModeCount>
WithArrangeRuns(const Row (&rows)[kRowCount], const Row (&runs)[kRunCount], ForMode forMode)
{
    std::array<Row, kRowCount + kRunCount * kArrangeModeCount> table{};
    std::size_t next = 0;
    for (const Row& row : rows)
        table[next++] = row;
    for (const Row& run : runs) {
        for (int mode = 0; mode < kArrangeModeCount; ++mode) {
            Row row = run;
            row.id = run.id + mode;
            forMode(row, mode);
            table[next++] = row;
        }
    }
    return table;
}

// Runs whose handlers take the ordering from the command's place in its run.
template <class Row, std::size_t kRowCount, std::size_t kRunCount>
constexpr std::array<Row, kRowCount + kRunCount * kArrangeModeCount>
WithArrangeRuns(const Row (&rows)[kRowCount], const Row (&runs)[kRunCount])
{
    return WithArrangeRuns(rows, runs, [](Row&, int) {});
}

}  // namespace qen
