#include "testhost/HostDesign.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace testsupport {

namespace {

constexpr std::int32_t kTop = 1;
constexpr std::int32_t kBottom = 2;
constexpr std::int32_t kBoard = 3;
// Components sit on a grid of this pitch, 10 nm units (2.5 mm).
constexpr std::int32_t kPitch = 250000;
// At least this many columns; a larger design grows as a square, so that its board stays
// well inside the workspace and a view of all of it shows every component at a size.
constexpr int kMinColumns = 50;
// The length of each generated line and from-to.
constexpr std::int32_t kStep = 5000;

// Bounds that keep every coordinate of a generated design inside 32 bits (and its size in
// memory sensible).
constexpr int kMaxComponents = 100000;
constexpr int kMaxNets = 1000000;
constexpr int kMaxItems = 1000000;
constexpr int kMaxItemsPerNet = 100000;

}  // namespace

std::string GeneratedDesignProblem(int componentCount, int netCount, int itemCount)
{
    if (componentCount < 0 || netCount < 0 || itemCount < 0)
        return "the counts cannot be negative";
    if (componentCount > kMaxComponents)
        return "at most " + std::to_string(kMaxComponents) + " components";
    if (netCount > kMaxNets)
        return "at most " + std::to_string(kMaxNets) + " nets";
    if (itemCount > kMaxItems)
        return "at most " + std::to_string(kMaxItems) + " items";
    if (netCount > 0 && (itemCount + netCount - 1) / netCount > kMaxItemsPerNet)
        return "at most " + std::to_string(kMaxItemsPerNet) + " items per net";
    return {};
}

HostDesign GenerateDesign(int componentCount, int netCount, int itemCount)
{
    HostDesign design;
    int columns = kMinColumns;
    while (columns * columns < componentCount)
        ++columns;
    const int rows = (componentCount + columns - 1) / columns;
    design.info.name = "C:\\boards\\generated.pcb";
    design.info.width = (columns + 2) * kPitch;
    design.info.height = (rows + 2) * kPitch;
    // Grid texts are in the design's unit (mil), as the host shows them.
    design.grids = {{0, "10"}, {1, "5_10"}};
    // The design's general clearance, which layers without rules of their own read.
    design.AddAttribute(design.attributes, {0, "Clearance", "8mil", "", "", 1});
    design.AddLayer({kTop, "Top", 0, {}});
    design.AddLayer({kBottom, "Bottom", 0, {}});
    design.AddLayer({kBoard, "Board", 2, {}});
    design.AddLayer({4, "GND", 1, {}});
    HostPadStyle style;
    style.id = 1;
    style.name = "R60";
    style.shapes = {{kTop, {1, 60000, 60000, 0}}, {kBottom, {1, 60000, 60000, 0}}};
    design.padStyles.emplace(style.id, style);

    // The names differ by construction: each net goes in without the name check of AddNet,
    // which would look through every net before it.
    for (int n = 1; n <= netCount; ++n)
        design.nets.emplace(n, HostNet {n, "N" + std::to_string(n), 0, 0, {}, {}, {}});

    // Pads go to the nets in turn, so every net has pads of components far apart.
    int padIndex = 0;
    for (int c = 0; c < componentCount; ++c) {
        HostComponent component;
        component.componentId = 1 + c % 7;
        component.refDes = "U" + std::to_string(c + 1);
        component.typeName = "PART" + std::to_string(component.componentId);
        component.patternName = "PAT" + std::to_string(component.componentId);
        component.x = (1 + c % columns) * kPitch;
        component.y = (1 + c / columns) * kPitch;
        component.graphicName = component.defaultGraphicName = "Default";
        component.graphics.push_back({"Default", {}, {}});
        const int padCount = 2 + c % 7;
        std::vector<HostItem> pads;
        for (int p = 0; p < padCount; ++p) {
            pads.push_back(PadItem(kTop, 1, {component.x + p * 10000, component.y}, p + 1, std::to_string(p + 1),
                                   netCount > 0 ? 1 + padIndex++ % netCount : 0));
        }
        component.typeCount = padCount;
        design.AddNewComponent(std::move(component), std::move(pads));
    }

    const std::int32_t right = design.info.width - kPitch / 2;
    const std::int32_t top = design.info.height - kPitch / 2;
    const std::int32_t left = kPitch / 2;
    design.AddItem(LineItem(kBoard, 1000, {left, left}, {right, left}));
    design.AddItem(LineItem(kBoard, 1000, {right, left}, {right, top}));
    design.AddItem(LineItem(kBoard, 1000, {right, top}, {left, top}));
    design.AddItem(LineItem(kBoard, 1000, {left, top}, {left, left}));

    // Copper lines and from-tos alternate along each net's pads until the count is reached.
    const int remaining = std::max(0, itemCount - static_cast<int>(design.items.size()));
    for (int n = 1; n <= netCount; ++n) {
        HostNet& net = design.nets[n];
        const int count = remaining / netCount + (n <= remaining % netCount ? 1 : 0);
        // A net without pads (more nets than pads) starts at the first component's place.
        HostPoint start {kPitch, kPitch};
        if (!net.items.empty())
            start = {design.items.at(net.items.front()).x1, design.items.at(net.items.front()).y1};
        double length = 0;
        for (int i = 0; i < count; ++i) {
            const std::int32_t x = start.x + i * kStep;
            const std::int32_t y = start.y + kStep;
            const bool copper = i % 2 == 0;
            HostItem line = copper ? LineItem(kTop, 1500, {x, y}, {x + kStep, y}) : FromToItem({x, y}, {x + kStep, y});
            line.netId = n;
            design.AddItem(std::move(line));
            if (copper)
                length += kStep;
        }
        design.nets[n].copperLength = static_cast<std::int32_t>(std::lround(length));
    }

    const int classCount = std::min(20, netCount);
    for (int k = 1; k <= classCount; ++k) {
        HostNetClass netClass;
        netClass.name = "CLASS" + std::to_string(k);
        for (int n = k; n <= netCount && netClass.nets.size() < 50; n += classCount)
            netClass.nets.push_back(n);
        netClass.attributes.push_back({0, "Width", "8mil", "", "", 1});
        design.AddNetClass(std::move(netClass));
    }
    for (int k = 1; k + 1 <= classCount && k <= 10; ++k)
        design.AddClassToClass({k, k + 1, {{0, "Clearance", "6mil", "", "", 1}}, {}});
    for (int r = 1; r <= 10; ++r) {
        HostRoom room;
        room.name = "ROOM" + std::to_string(r);
        // Ten bands across the workspace: a room lies inside it, as a host's rooms do.
        room.x1 = 0;
        room.y1 = static_cast<std::int32_t>(static_cast<std::int64_t>(r - 1) * design.info.height / 10);
        room.x2 = design.info.width;
        room.y2 = static_cast<std::int32_t>(static_cast<std::int64_t>(r) * design.info.height / 10);
        for (int c = (r - 1) * 20; c < r * 20 && c < componentCount; ++c)
            room.components.push_back(design.FindComponentSerial("U" + std::to_string(c + 1)));
        design.AddRoom(std::move(room));
    }
    return design;
}

}  // namespace testsupport
