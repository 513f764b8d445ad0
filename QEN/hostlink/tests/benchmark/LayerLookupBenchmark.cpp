// Looks layers up by id the way pads do each time they are drawn, in a manager of 1000
// layers (the most a design has): through the placement layer manager's table, beside the
// base manager's walk over the same layers. The number of lookups is the argument
// (default 2,000,000); the ids follow a fixed pseudo-random sequence over 0..1099, so
// one lookup in eleven names no layer.
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "cmn/model/objects/tests/TestDesign.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// The base manager's own lookup over layers it does not own.
class LinearLayers : public LayerMgr {
public:
    explicit LinearLayers(QenLayerMgr& source) : LayerMgr(source.GetWorkspaceExtent())
    {
        for (Layer* layer = source.First(); layer; layer = source.Next())
            layers.push_back(layer);
        initialised = true;
    }
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }
};

struct Result {
    double seconds = 0;
    long long found = 0;
    long long idSum = 0;
};

Result Run(LayerMgr& layers, const std::vector<int>& ids)
{
    Result result;
    const auto start = std::chrono::steady_clock::now();
    for (int id : ids) {
        if (const Layer* layer = layers.GetLayerById(id)) {
            ++result.found;
            result.idSum += layer->id;
        }
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    const long long count = argc > 1 ? std::atoll(argv[1]) : 2000000;
    if (count <= 0) {
        std::printf("usage: %s [lookups > 0]\n", argv[0]);
        return 2;
    }
    modeltest::TestDesign design;
    QenLayerMgr layers;
    design.UseLayerMgr(&layers);
    if (!layers.CreateDefaultLayers(design)) {
        std::printf("no built-in layers: failed\n");
        return 1;
    }
    for (int id = QenLayer::kBuiltInNameCount; id <= LayerMgr::kMaxLayerId; ++id) {
        auto* layer = new QenLayer(QenLayer::kSignal, false, id);
        if (!layers.AddLayer(layer)) {
            delete layer;
            std::printf("layer %d refused: failed\n", id);
            return 1;
        }
    }
    LinearLayers linear(layers);

    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> pick(0, 1099);
    std::vector<int> ids(static_cast<std::size_t>(count));
    long long expectedFound = 0;
    for (int& id : ids) {
        id = pick(random);
        expectedFound += id <= LayerMgr::kMaxLayerId ? 1 : 0;
    }

    const Result table = Run(layers, ids);
    const Result walk = Run(linear, ids);
    const bool ok = table.found == expectedFound && walk.found == table.found && walk.idSum == table.idSum;
    std::printf("%d layers  %lld lookups  %lld found  id sum %lld  status %s\n", layers.GetLayerCount(), count,
                table.found, table.idSum, ok ? "ok" : "MISMATCH");
    if (!ok) {
        std::printf("walk found %lld, id sum %lld; %lld expected\n", walk.found, walk.idSum, expectedFound);
        return 1;
    }
    const double perTable = table.seconds * 1e9 / static_cast<double>(count);
    const double perWalk = walk.seconds * 1e9 / static_cast<double>(count);
    std::printf("table  %.1f ns/lookup\nwalk   %.1f ns/lookup\nratio  %.1fx\n", perTable, perWalk,
                perTable > 0 ? perWalk / perTable : 0.0);
    design.UseLayerMgr(nullptr);
    return 0;
}
