// Evaluates compiled formulas again and again, as the constraint engine does when a
// value they read changes, and prints the time, the heap allocations and (where
// valgrind is installed) the machine instructions of one evaluation, each beside its
// floor in the same run: the same arithmetic, conversions included, on plain doubles.
// Each result is checked before a figure is printed, the floor's against the
// formula's: a wrong value makes the run fail.
//
//   formula_benchmark [ROUNDS]                  all cases
//   formula_benchmark --count N ROUNDS          case N only, counting its instructions
//   formula_benchmark --count-floor N ROUNDS    case N's floor only, counting its instructions
#include "cmn/formula/CompoundUnit.h"
#include "cmn/formula/FormulaYacc.h"
#include "testsupport/AllocationCount.h"
#include "testsupport/InstructionCount.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The conversion table's factors: millimetres per mil, and mils per millimetre as the
// table writes it (to ten digits, not 1 / 0.0254).
constexpr double kMmPerMil = 0.0254;
constexpr double kMilPerMm = 39.37007874;

struct Case {
    const char* formula;
    Unit desired;
    const char* expected;
    // The same arithmetic on doubles, from the formula's two numbers.
    double (*plain)(double a, double b);
    double a;
    double b;
};

const Case kCases[] = {
    {"2 mil + 3 mil", UnitMil, "5.0mil", [](double a, double b) { return a + b; }, 2, 3},
    {"2 mil + 3 mil", UnitMm, "0.127mm", [](double a, double b) { return (a + b) * kMmPerMil; }, 2, 3},
    {"2 mil + 3 mm", UnitMil, "120.11mil", [](double a, double b) { return a + b * kMilPerMm; }, 2, 3},
    {"2 mm + 3 mil", UnitMm, "2.0762mm", [](double a, double b) { return a + b * kMmPerMil; }, 2, 3},
    {"2 mm * 3 mm", UnitMm, "6.0[mm^2]", [](double a, double b) { return a * b; }, 2, 3},
    {"2 mil * 3 mil", UnitMil, "6.0[mil^2]", [](double a, double b) { return a * b; }, 2, 3},
    {"(1.5 mm + 2 mil) * 2", UnitMil, "122.11mil",
     [](double a, double b) { return (a * kMilPerMm + b) * 2; }, 1.5, 2},
    {"sqrt(9 mil * 4 mil)", UnitMil, "6mil", [](double a, double b) { return std::sqrt(a * b); }, 9, 4},
};

// The case's floor: its arithmetic on doubles `rounds` times; the last result in `result`.
// A counting run counts one stretch: this one when `counted`.
double PlainSeconds(const Case& c, int rounds, double& result, bool counted)
{
    volatile double a = c.a;
    volatile double b = c.b;
    volatile double sink = 0;
    const auto start = std::chrono::steady_clock::now();
    if (counted)
        testsupport::StartCounting();
    for (int i = 0; i < rounds; ++i)
        sink = c.plain(a, b);
    if (counted)
        testsupport::StopCounting();
    result = sink;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs one case and prints its figures beside its floor's; false when a value is wrong.
// `instructions` and `floorInstructions` are those of the counting runs, when there were.
bool Run(FormulaYacc& parser, const Case& c, int rounds, std::optional<std::uint64_t> instructions,
         std::optional<std::uint64_t> floorInstructions)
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
    double plain = 0;
    const double floorSeconds = PlainSeconds(c, rounds, plain, false);
    if (std::abs(plain - number) > 1e-12 * std::abs(number)) {
        std::printf("%-24s is %.17g on doubles, not %.17g\n", c.formula, plain, number);
        return false;
    }
    const double ns = seconds / rounds * 1e9;
    const double floorNs = floorSeconds / rounds * 1e9;
    std::printf("%-22s in %-4s %6.0f ns  %5.1f allocations", c.formula, CompoundUnit::UnitName(c.desired).c_str(), ns,
                perRound);
    if (instructions)
        std::printf("  %5.0f instructions", static_cast<double>(*instructions) / rounds);
    std::printf("   floor %5.1f ns", floorNs);
    if (floorInstructions)
        std::printf("  %3.0f instructions", static_cast<double>(*floorInstructions) / rounds);
    std::printf("   %4.0fx", ns / floorNs);
    if (instructions && floorInstructions && *floorInstructions > 0)
        std::printf("  %4.0fx instructions", static_cast<double>(*instructions) / static_cast<double>(*floorInstructions));
    std::printf("\n");
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    FormulaYacc parser(nullptr);
    const int caseCount = static_cast<int>(std::size(kCases));
    if (argc == 4 && (std::strcmp(argv[1], "--count") == 0 || std::strcmp(argv[1], "--count-floor") == 0)) {
        const int index = std::atoi(argv[2]);
        const int rounds = std::atoi(argv[3]);
        if (index < 0 || index >= caseCount || rounds <= 0)
            return 2;
        if (std::strcmp(argv[1], "--count-floor") == 0) {
            double result = 0;
            PlainSeconds(kCases[index], rounds, result, true);
            return 0;
        }
        return Run(parser, kCases[index], rounds, std::nullopt, std::nullopt) ? 0 : 1;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200000;
    if (rounds <= 0)
        return 2;
    bool ok = true;
    for (int i = 0; i < caseCount; ++i) {
        const int counted = std::min(rounds, 20000);
        const auto count = [&](const char* what) -> std::optional<std::uint64_t> {
            const std::optional<std::uint64_t> n =
                testsupport::CountInstructions(argv[0], {what, std::to_string(i), std::to_string(counted)});
            if (!n)
                return std::nullopt;
            return *n * static_cast<std::uint64_t>(rounds) / static_cast<std::uint64_t>(counted);
        };
        ok &= Run(parser, kCases[i], rounds, count("--count"), count("--count-floor"));
    }
    return ok ? 0 : 1;
}
