// Evaluates designs of 1,000, 10,000 and 100,000 constraints (or the sizes given as
// arguments) and prints how long the engine takes: the constraints form chains of
// ten on each net, every link reading the one before it on the same net and the
// first reading a design constraint. Then the design constraint changes, again and
// again, which re-evaluates everything (the median and the fastest of the rounds),
// and the chains' heads are removed. Every figure is printed only after the results
// list was checked: every constraint once, each with its value. Where valgrind is
// installed, the instructions of one re-evaluation are counted too. The floor is the
// formula alone: each link's formula evaluated in its scope as often. The rebuild prints
// what it allocated, what it keeps and the page faults it took; the first rebuild takes
// fresh memory, and what its faults cost is priced by touching as many fresh pages. The
// same rebuild is then run again into the memory the first one's state leaves free.
// Last, it sorts as many reference designators in natural order, beside the C
// library's version sort. Freed memory is kept for reuse, as QEN keeps it.
//
//   constraints_benchmark [SIZE...]
//   constraints_benchmark --count rebuild|update SIZE    that stage at SIZE, counting its instructions
#include "QEN/constraints/ConstraintEngine.h"
#include "testsupport/AllocationCount.h"
#include "cmn/core/HashTable.h"
#include "gen/GenStr.h"
#include "platform/FreedMemory.h"
#include "testsupport/FreshMemory.h"
#include "testsupport/InstructionCount.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <random>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kChainLength = 10;

Constraint MakeConstraint(const std::string& net, const std::string& attr, const std::string& formula,
                          const std::string& value)
{
    Constraint c;
    c.Attribute().SetName(ConstraintAttr::kUserDefinedName, attr);
    if (net.empty()) {
        c.SetDomain21088();
    } else {
        c.SetDomain21093();
        c.SetObjectName(net);
    }
    c.Attribute().SetFormula(formula);
    c.Attribute().SetValue(value);
    return c;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The processor time the program spent since `since`: on a shared machine the wall time
// also counts the turns of other programs.
double ProcessorSeconds(std::clock_t since)
{
    return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC;
}

struct Timing {
    double wall = 0;
    double processor = 0;
};

struct Design {
    ConstraintList constraints;
    ConstraintList heads;
    Constraint base;
    int nets = 0;
};

Design MakeDesign(int count)
{
    Design design;
    design.nets = count / kChainLength;
    design.base = MakeConstraint("", "Base", "", "1mil");
    design.constraints.Add(design.base);
    for (int n = 0; n < design.nets; ++n) {
        const std::string net = "NET" + std::to_string(n);
        for (int link = 0; link < kChainLength; ++link) {
            const std::string formula =
                link == 0 ? "Design.Base + 1 mil" : "W" + std::to_string(link - 1) + " + 1 mil";
            design.constraints.Add(MakeConstraint(net, "W" + std::to_string(link), formula, ""));
        }
        design.heads.Add(MakeConstraint(net, "W0", "", ""));
    }
    return design;
}

// Whether `results` holds every constraint of the design once, each with its value when
// the design constraint is `baseMils`: link k of a chain is the base plus k + 1 mil.
bool ResultsRight(const ConstraintList& results, const Design& design, int baseMils)
{
    const int total = design.constraints.GetCount();
    if (results.GetCount() != total)
        return false;
    std::vector<int> seen(static_cast<std::size_t>(design.nets) * kChainLength, 0);
    int bases = 0;
    for (int i = 0; i < total; ++i) {
        const Constraint* c = results.GetAt(i);
        const std::string attr = c->GetAttrName();
        if (attr == "Base") {
            ++bases;
            if (c->GetValueText() != std::to_string(baseMils) + "mil")
                return false;
            continue;
        }
        const int link = std::atoi(attr.c_str() + 1);
        const int net = std::atoi(c->GetObjectName().c_str() + 3);
        if (net < 0 || net >= design.nets || link < 0 || link >= kChainLength)
            return false;
        ++seen[static_cast<std::size_t>(net * kChainLength + link)];
        if (c->GetValueText() != std::to_string(baseMils + link + 1) + ".0mil")
            return false;
    }
    return bases == 1 && std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; });
}

// Changes the design constraint to `baseMils`, which re-evaluates every constraint; the
// results of this change alone.
Timing Update(ConstraintEngine& engine, const Design& design, int baseMils, ConstraintList& results)
{
    Constraint changed = design.base;
    changed.SetValueText(std::to_string(baseMils) + "mil");
    ConstraintList change;
    change.Add(changed);
    const std::clock_t processor = std::clock();
    const auto start = std::chrono::steady_clock::now();
    engine.UpdateConstraints(change, results);
    return Timing{Seconds(start), ProcessorSeconds(processor)};
}

// Every link's formula evaluated once in its own scope, as a re-evaluation does: the floor.
double FormulaFloor(ConstraintEngine& engine, const Design& design)
{
    FormulaYacc parser(&engine.GetSymbolTable());
    std::vector<std::pair<std::shared_ptr<CompiledFormula>, PrecedenceMemberStackElement*>> formulas;
    std::unordered_map<std::string, std::shared_ptr<CompiledFormula>> compiled;
    for (int i = 0; i < design.constraints.GetCount(); ++i) {
        const Constraint* c = design.constraints.GetAt(i);
        if (!c->HasFormula())
            continue;
        auto& kept = compiled[c->GetFormula()];
        if (!kept)
            kept = parser.Compile(c->GetFormula());
        formulas.emplace_back(kept, engine.FindObjectScope(c));
    }
    ConstraintReferenceList* references = engine.FindConstraint(&design.base)->GetReferenceList();
    int right = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [formula, scope] : formulas) {
        references->Resize(0);
        const FormulaStackElement* value = parser.Evaluate(*formula, DimensionlessUnit, scope);
        right += value->GetKind() == FormulaStackElement::ValueKind::kInteger;
    }
    const double seconds = Seconds(start);
    references->Resize(0);
    return right == static_cast<int>(formulas.size()) ? seconds : -1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Rebuilds a design of `count`, then re-evaluates it once, counting the instructions of
// the one stage named when run under callgrind.
bool Count(const std::string& stage, int count)
{
    const Design design = MakeDesign(count);
    ConstraintEngine engine;
    ConstraintList results;
    const bool rebuild = stage == "rebuild";
    if (rebuild)
        testsupport::StartCounting();
    engine.Rebuild(design.constraints, results);
    if (rebuild)
        testsupport::StopCounting();
    ConstraintList updated;
    if (!rebuild)
        testsupport::StartCounting();
    Update(engine, design, 2, updated);
    if (!rebuild)
        testsupport::StopCounting();
    return ResultsRight(results, design, 1) && ResultsRight(updated, design, 2);
}

struct Figures {
    double rebuild = 0;
    double update = 0;
    double updateCpu = 0;
};

// What a stretch of work allocated and how many pages it touched first.
struct Footprint {
    std::uint64_t calls = 0;
    std::uint64_t bytes = 0;
    std::uint64_t faults = 0;
};

class FootprintMeter {
public:
    FootprintMeter() : allocations_(testsupport::AllocationsSoFar()), faults_(testsupport::PageFaults()) {}
    Footprint Taken() const
    {
        const testsupport::Allocations now = testsupport::AllocationsSoFar();
        return Footprint{now.calls - allocations_.calls, now.bytes - allocations_.bytes,
                         testsupport::PageFaults() - faults_};
    }

private:
    testsupport::Allocations allocations_;
    std::uint64_t faults_;
};

struct Rebuilt {
    double wall = 0;
    double processor = 0;
    Footprint footprint;
    std::size_t kept = 0;
};

Rebuilt Rebuild(ConstraintEngine& engine, const Design& design, ConstraintList& results)
{
    const std::size_t heapBefore = testsupport::HeapBytesInUse();
    const FootprintMeter meter;
    const std::clock_t processor = std::clock();
    const auto start = std::chrono::steady_clock::now();
    engine.Rebuild(design.constraints, results);
    Rebuilt rebuilt{Seconds(start), ProcessorSeconds(processor), meter.Taken(), 0};
    rebuilt.kept = testsupport::HeapBytesInUse() - heapBefore;
    return rebuilt;
}

bool Run(const char* program, int count, std::optional<Figures>& first)
{
    const Design design = MakeDesign(count);
    const int total = design.constraints.GetCount();
    const auto perConstraint = [total](double value) { return value / total; };

    // The first rebuild takes memory the program never had; each page it touches first
    // costs a page fault, priced here by touching as many fresh pages.
    ConstraintEngine engine;
    ConstraintList results;
    const Rebuilt rebuild = Rebuild(engine, design, results);
    if (!ResultsRight(results, design, 1)) {
        std::printf("%7d constraints: the rebuild's results are wrong\n", total);
        return false;
    }
    constexpr std::size_t kPage = 4096;
    const std::size_t pricedPages = std::max<std::size_t>(rebuild.kept, 16u << 20) / kPage;
    const double perFreshPage = testsupport::FreshMemorySeconds(pricedPages * kPage) / pricedPages;

    // Rounds alternate the design constraint between 2 and 1 mil, so each changes every value.
    // Small designs re-evaluate in a millisecond: more rounds keep the median steady.
    const int rounds = count >= 100000 ? 7 : count >= 10000 ? 15 : 51;
    std::vector<double> updates;
    std::vector<double> updatesCpu;
    Footprint updateFootprint;
    for (int round = 0; round < rounds; ++round) {
        const int baseMils = round % 2 == 0 ? 2 : 1;
        ConstraintList updated;
        const FootprintMeter meter;
        const Timing timing = Update(engine, design, baseMils, updated);
        updateFootprint = meter.Taken();
        updates.push_back(timing.wall);
        updatesCpu.push_back(timing.processor);
        if (!ResultsRight(updated, design, baseMils)) {
            std::printf("%7d constraints: the update's results are wrong in round %d\n", total, round + 1);
            return false;
        }
    }
    std::vector<double> floors;
    for (int round = 0; round < rounds; ++round) {
        floors.push_back(FormulaFloor(engine, design));
        if (floors.back() < 0) {
            std::printf("%7d constraints: a formula of the floor gave no number\n", total);
            return false;
        }
    }
    const double floor = Median(floors);

    // The same rebuild again, into the memory the first one's engine state and results
    // leave free: what a rebuild costs without first touches.
    results.RemoveAll();
    const Rebuilt again = Rebuild(engine, design, results);
    if (!ResultsRight(results, design, 1)) {
        std::printf("%7d constraints: the second rebuild's results are wrong\n", total);
        return false;
    }

    ConstraintList removed;
    const auto start = std::chrono::steady_clock::now();
    engine.RemoveConstraints(design.heads, removed);
    const double remove = Seconds(start);
    if (removed.GetCount() != design.nets * (kChainLength - 1)) {
        std::printf("%7d constraints: %d results after removing the heads\n", total, removed.GetCount());
        return false;
    }

    const std::optional<std::uint64_t> instructions =
        testsupport::CountInstructions(program, {"--count", "update", std::to_string(count)});
    const std::optional<std::uint64_t> rebuildInstructions =
        testsupport::CountInstructions(program, {"--count", "rebuild", std::to_string(count)});
    const double perRebuild = perConstraint(rebuild.wall * 1e6);
    const double perUpdate = perConstraint(Median(updates) * 1e6);
    const double perUpdateCpu = perConstraint(Median(updatesCpu) * 1e6);
    const double fastest = perConstraint(*std::min_element(updates.begin(), updates.end()) * 1e6);
    const double perFloor = perConstraint(floor * 1e6);
    const double faultsPer = perConstraint(static_cast<double>(rebuild.footprint.faults));
    std::printf("%7d constraints: rebuild %.2f us (processor %.2f", total, perRebuild,
                perConstraint(rebuild.processor * 1e6));
    if (rebuildInstructions)
        std::printf(", %.0f instructions", perConstraint(static_cast<double>(*rebuildInstructions)));
    std::printf("; %.2f allocations of %.0f bytes, keeps %.0f bytes, %.3f page faults, a fresh page %.1f us: "
                "%.2f us of faults) per constraint\n",
                perConstraint(static_cast<double>(rebuild.footprint.calls)),
                perConstraint(static_cast<double>(rebuild.footprint.bytes)),
                perConstraint(static_cast<double>(rebuild.kept)), faultsPer, perFreshPage * 1e6,
                faultsPer * perFreshPage * 1e6);
    std::printf("%7s              again into freed memory %.2f us (processor %.2f; %.3f page faults)\n", "",
                perConstraint(again.wall * 1e6), perConstraint(again.processor * 1e6),
                perConstraint(static_cast<double>(again.footprint.faults)));
    std::printf("%7s              update median %.2f us (processor %.2f, fastest %.2f, formula floor %.2f, %.1fx",
                "", perUpdate, perUpdateCpu, fastest, perFloor, perUpdate / perFloor);
    if (instructions)
        std::printf("; %.0f instructions", perConstraint(static_cast<double>(*instructions)));
    std::printf("; %.2f allocations of %.0f bytes) per constraint; remove %d heads %.3f s",
                perConstraint(static_cast<double>(updateFootprint.calls)),
                perConstraint(static_cast<double>(updateFootprint.bytes)), design.nets, remove);
    if (first)
        std::printf("; %.2fx (processor %.2fx) the first size's update", perUpdate / first->update,
                    perUpdateCpu / first->updateCpu);
    std::printf("\n");
    if (!first)
        first = Figures{perRebuild, perUpdate, perUpdateCpu};
    return true;
}

// One formula evaluated again and again, from its text and from its compiled form.
void EvaluateOneFormula(int count)
{
    const std::string text = "(2 mil + 3 mil) * 4 - 1 mil";
    FormulaYacc parser(nullptr);
    const std::shared_ptr<CompiledFormula> compiled = parser.Compile(text);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        parser.Evaluate(text, DimensionlessUnit, nullptr);
    const double fromText = Seconds(start);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        parser.Evaluate(*compiled, DimensionlessUnit, nullptr);
    const double fromCompiled = Seconds(start);
    std::printf("one formula: %.2f us from its text, %.2f us compiled\n", fromText * 1e6 / count,
                fromCompiled * 1e6 / count);
}

void SortNames(int count)
{
    const char* const kPrefixes[] = {"R", "C", "U", "J", "TP"};
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(kPrefixes[i % 5] + std::to_string(i / 5 + 1));
    std::shuffle(names.begin(), names.end(), std::mt19937(7));
    std::vector<const char*> natural;
    for (const std::string& name : names)
        natural.push_back(name.c_str());
    std::vector<const char*> version = natural;

    auto start = std::chrono::steady_clock::now();
    std::sort(natural.begin(), natural.end(),
              [](const char* a, const char* b) { return GenStrNaturalCompare(a, b) < 0; });
    const double ours = Seconds(start);
    start = std::chrono::steady_clock::now();
    std::sort(version.begin(), version.end(), [](const char* a, const char* b) { return strverscmp(a, b) < 0; });
    const double library = Seconds(start);
    const bool same = std::equal(natural.begin(), natural.end(), version.begin(),
                                 [](const char* a, const char* b) { return std::strcmp(a, b) == 0; });
    std::printf("%7d names: natural sort %.3f s, version sort %.3f s (%.2fx)%s\n", count, ours, library,
                ours / library, same ? "" : ", in another order");
}

struct NamedObject {
    std::string name;
    void GetName(char* buffer, int size) const
    {
        std::snprintf(buffer, static_cast<std::size_t>(size), "%s", name.c_str());
    }
};

// Net names looked up by name: the suite's hash table beside the standard library's map.
// Every round looks up every name and one missing name per ten.
bool LookUpNames(int count)
{
    constexpr unsigned kBuckets = 131071;
    constexpr int kRounds = 10;
    std::vector<NamedObject> objects(static_cast<std::size_t>(count));
    HashTable<NamedObject> table(kBuckets);
    std::unordered_map<std::string, NamedObject*> map;
    for (int i = 0; i < count; ++i) {
        objects[static_cast<std::size_t>(i)].name = "NET" + std::to_string(i);
        table.Add(&objects[static_cast<std::size_t>(i)]);
        map.emplace(objects[static_cast<std::size_t>(i)].name, &objects[static_cast<std::size_t>(i)]);
    }
    std::vector<std::string> probes;
    for (int i = 0; i < count; ++i) {
        probes.push_back(objects[static_cast<std::size_t>(i)].name);
        if (i % 10 == 0)
            probes.push_back("MISSING" + std::to_string(i));
    }
    std::shuffle(probes.begin(), probes.end(), std::mt19937(11));
    unsigned used = 0;
    int longest = 0;
    for (unsigned b = 0; b < kBuckets; ++b) {
        used += table.GetBucketSize(b) > 0 ? 1 : 0;
        longest = std::max(longest, table.GetBucketSize(b));
    }

    long foundOurs = 0;
    long foundMap = 0;
    bool same = true;
    auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round)
        for (const std::string& probe : probes)
            foundOurs += table.Find(probe.c_str()) != nullptr ? 1 : 0;
    const double ours = Seconds(start);
    start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round)
        for (const std::string& probe : probes) {
            const auto found = map.find(probe);
            foundMap += found != map.end() ? 1 : 0;
        }
    const double library = Seconds(start);
    for (const std::string& probe : probes) {
        const auto found = map.find(probe);
        same = same && table.Find(probe.c_str()) == (found != map.end() ? found->second : nullptr);
    }
    const long lookups = static_cast<long>(probes.size()) * kRounds;
    std::printf("%7d names, %ld lookups (%u of %u buckets used, chains up to %d): hash table %.3f s, "
                "unordered_map %.3f s (%.2fx)\n",
                count, lookups, used, kBuckets, longest, ours, library, ours / library);
    const bool ok = same && foundOurs == foundMap && foundOurs == static_cast<long>(count) * kRounds;
    if (!ok)
        std::printf("unexpected lookups: %ld found by the table, %ld by the map\n", foundOurs, foundMap);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    platform::KeepFreedMemory();
    if (argc == 4 && std::strcmp(argv[1], "--count") == 0)
        return Count(argv[2], std::atoi(argv[3])) ? 0 : 1;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 10000, 100000};
    bool ok = true;
    std::optional<Figures> first;
    for (const int size : sizes)
        ok = Run(argv[0], size, first) && ok;
    EvaluateOneFormula(sizes.back());
    SortNames(sizes.back());
    ok = LookUpNames(sizes.back()) && ok;
    return ok ? 0 : 1;
}
