// Evaluates compiled formulas again and again, as the constraint engine does when a
// value they read changes, and prints the time and the heap allocations of one
// evaluation, beside the same arithmetic done on plain doubles. Each result is
// checked before a figure is printed: a wrong value makes the run fail.
#include "cmn/formula/CompoundUnit.h"
#include "cmn/formula/FormulaYacc.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::size_t allocations = 0;

}  // namespace

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Case {
    const char* formula;
    Unit desired;
    const char* expected;
};

// Runs one case and prints its figures; false when a value is wrong.
bool Run(FormulaYacc& parser, const Case& c, int rounds)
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
    const std::size_t allocationsBefore = allocations;
    const auto start = std::chrono::steady_clock::now();
    bool same = true;
    for (int i = 0; i < rounds; ++i)
        same &= parser.Evaluate(*compiled, desired, nullptr) != nullptr;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perRound = static_cast<double>(allocations - allocationsBefore) / rounds;
    if (!same || parser.Evaluate(*compiled, desired, nullptr)->AsString() != first) {
        std::printf("%-24s changes its value when evaluated again\n", c.formula);
        return false;
    }
    std::printf("%-24s %8.0f ns  %5.1f allocations per evaluation\n", c.formula, seconds / rounds * 1e9, perRound);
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
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200000;
    if (rounds <= 0)
        return 2;
    FormulaYacc parser(nullptr);
    const Case cases[] = {
        {"2 mil + 3 mil", UnitMil, "5.0mil"},
        {"2 mil + 3 mil", UnitMm, "0.127mm"},
        {"(1.5 mm + 2 mil) * 2", UnitMil, "122.11mil"},
        {"sqrt(9 mil * 4 mil)", UnitMil, "6mil"},
    };
    bool ok = true;
    for (const Case& c : cases)
        ok &= Run(parser, c, rounds);
    std::printf("%-24s %8.1f ns  (plain doubles)\n", "floor", Floor(rounds * 10));
    return ok ? 0 : 1;
}
