// Evaluates designs of 10,000 and 100,000 constraints (or the sizes given as
// arguments) and prints how long the engine takes: the constraints form chains of
// ten on each net, every link reading the one before it on the same net and the
// first reading a design constraint. Then the design constraint changes, which
// re-evaluates everything, and the chains' heads are removed. Last, it sorts as
// many reference designators in natural order, beside the C library's version sort.
#include "QEN/constraints/ConstraintEngine.h"
#include "cmn/core/HashTable.h"
#include "gen/GenStr.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <cstdio>
#include <cstdlib>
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

bool Run(int count)
{
    const int nets = count / kChainLength;
    ConstraintList design;
    const Constraint base = MakeConstraint("", "Base", "", "1mil");
    design.Add(base);
    ConstraintList heads;
    for (int n = 0; n < nets; ++n) {
        const std::string net = "NET" + std::to_string(n);
        for (int link = 0; link < kChainLength; ++link) {
            const std::string formula =
                link == 0 ? "Design.Base + 1 mil" : "W" + std::to_string(link - 1) + " + 1 mil";
            design.Add(MakeConstraint(net, "W" + std::to_string(link), formula, ""));
        }
        heads.Add(MakeConstraint(net, "W0", "", ""));
    }

    ConstraintEngine engine;
    ConstraintList results;
    auto start = std::chrono::steady_clock::now();
    engine.Rebuild(design, results);
    const double rebuild = Seconds(start);

    Constraint changed = base;
    changed.SetValueText("2mil");
    ConstraintList updated;
    start = std::chrono::steady_clock::now();
    engine.UpdateConstraints([&] {
        ConstraintList list;
        list.Add(changed);
        return list;
    }(), updated);
    const double update = Seconds(start);

    ConstraintList removed;
    start = std::chrono::steady_clock::now();
    engine.RemoveConstraints(heads, removed);
    const double remove = Seconds(start);

    const int total = design.GetCount();
    std::printf("%7d constraints: rebuild %.3f s (%.2f us each), update all %.3f s, remove %d heads %.3f s\n",
                total, rebuild, rebuild * 1e6 / total, update, nets, remove);
    const std::string last = "W" + std::to_string(kChainLength - 1);
    const bool ok = results.GetCount() == total && updated.GetCount() == total &&
                    removed.GetCount() == nets * (kChainLength - 1) &&
                    updated.GetAt(total - 1)->GetValueText() == std::to_string(kChainLength + 2) + ".0mil";
    if (!ok)
        std::printf("unexpected results: %d rebuilt, %d updated, %d after removal\n", results.GetCount(),
                    updated.GetCount(), removed.GetCount());
    return ok;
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
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10000, 100000};
    bool ok = true;
    for (const int size : sizes)
        ok = Run(size) && ok;
    EvaluateOneFormula(sizes.back());
    SortNames(sizes.back());
    ok = LookUpNames(sizes.back()) && ok;
    return ok ? 0 : 1;
}
