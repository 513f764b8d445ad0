// Evaluates compiled formulas again and again, as the constraint engine does when a
// value they read changes, and prints the time, the heap allocations and (where
// valgrind is installed) the machine instructions of one evaluation, beside the same
// arithmetic done on plain doubles. Each result is checked before a figure is
// printed: a wrong value makes the run fail.
//
//   formula_benchmark [ROUNDS]          all cases
//   formula_benchmark --count N ROUNDS  case N only, counting its instructions
#include "cmn/formula/CompoundUnit.h"
#include "cmn/formula/FormulaYacc.h"
#include "testsupport/AllocationCount.h"
#include "testsupport/InstructionCount.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Case {
    const char* formula;
    Unit desired;
    const char* expected;
};

const Case kCases[] = {
    {"2 mil + 3 mil", UnitMil, "5.0mil"},
    {"2 mil + 3 mil", UnitMm, "0.127mm"},
    {"2 mil + 3 mm", UnitMil, "120.11mil"},
    {"2 mm + 3 mil", UnitMm, "2.0762mm"},
    {"2 mm * 3 mm", UnitMm, "6.0[mm^2]"},
    {"2 mil * 3 mil", UnitMil, "6.0[mil^2]"},
    {"(1.5 mm + 2 mil) * 2", UnitMil, "122.11mil"},
    {"sqrt(9 mil * 4 mil)", UnitMil, "6mil"},
};

// Runs one case and prints its figures; false when a value is wrong. `instructions`
// are those of the case's counting run, when there was one.
bool Run(FormulaYacc& parser, const Case& c, int rounds, std::optional<std::uint64_t> instructions)
{
    const std::shared_ptr<CompiledFormula> compiled = parser.Compile(c.formula);
    if (compiled == nullptr) {
        std::printf("%-24s does not compile\n", c.formula);
        return false;
    }
    const CompoundUnit desired = CompoundUnit::CompoundUnitFromUnit(c.desired);
    // The first evaluation keeps the numbers; then every round must give the same text.
    const std::string first = parser.Evaluate(*compiled, desired, nullptr)->AsString();
    if (first != c.expected) {
        std::printf("%-24s gives %s, not %s\n", c.formula, first.c_str(), c.expected);
        return false;
    }
    const std::uint64_t allocationsBefore = testsupport::AllocationsSoFar().calls;
    const auto start = std::chrono::steady_clock::now();
    // Every round's number and unit are checked (cheaply, beside the text checked
    // above): a wrong one fails the run.
    const FormulaStackElement* firstValue = parser.Evaluate(*compiled, desired, nullptr);
    const double number = firstValue->GetFloat();
    const CompoundUnit unit = firstValue->GetUnit();
    int same = 0;
    testsupport::StartCounting();
    for (int i = 0; i < rounds; ++i) {
        const FormulaStackElement* value = parser.Evaluate(*compiled, desired, nullptr);
        same += value->GetFloat() == number && value->GetUnit() == unit;
    }
    testsupport::StopCounting();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perRound = static_cast<double>(testsupport::AllocationsSoFar().calls - allocationsBefore) / rounds;
    if (same != rounds) {
        std::printf("%-24s changes its value when evaluated again\n", c.formula);
        return false;
    }
    std::printf("%-22s in %-4s %8.0f ns  %5.1f allocations", c.formula, CompoundUnit::UnitName(c.desired).c_str(),
                seconds / rounds * 1e9, perRound);
    if (instructions)
        std::printf("  %6.0f instructions", static_cast<double>(*instructions) / rounds);
    std::printf(" per evaluation\n");
    return true;
}

// The same sum on plain doubles, with the conversion into millimetres: the floor.
double Floor(int rounds)
{
    volatile double two = 2.0, three = 3.0, factor = 0.0254;
    double sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        sum += (two + three) * factor;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (sum <= 0)
        std::abort();
    return seconds / rounds * 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    FormulaYacc parser(nullptr);
    const int caseCount = static_cast<int>(std::size(kCases));
    if (argc == 4 && std::strcmp(argv[1], "--count") == 0) {
        const int index = std::atoi(argv[2]);
        const int rounds = std::atoi(argv[3]);
        if (index < 0 || index >= caseCount || rounds <= 0)
            return 2;
        return Run(parser, kCases[index], rounds, std::nullopt) ? 0 : 1;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200000;
    if (rounds <= 0)
        return 2;
    bool ok = true;
    for (int i = 0; i < caseCount; ++i) {
        const int counted = std::min(rounds, 20000);
        const std::optional<std::uint64_t> instructions = testsupport::CountInstructions(
            argv[0], {"--count", std::to_string(i), std::to_string(counted)});
        ok &= Run(parser, kCases[i], rounds,
                  instructions ? std::optional<std::uint64_t>(*instructions * rounds / counted) : std::nullopt);
    }
    std::printf("%-30s %8.1f ns  (plain doubles)\n", "floor", Floor(rounds * 10));
    return ok ? 0 : 1;
}
