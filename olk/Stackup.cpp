/*
 * Keeps the layer stack-up as fixed-column text lines and computes trace impedances from it.
 * ReadStackupLines walks the design's layers into lines, BuildStackupLayers parses these into
 * StackupLayer values, and ComputePlaneDistances marks the signal layers as stripline or
 * microstrip. SegmentImpedance finds a segment's layer through a LayerIndex, so the index and the
 * layers must be built from the same lines in the same order.
 */
#include "olk/Stackup.h"

#include "olk/ExchangeClient.h"
#include "olk/ExchangeReads.h"
#include "olk/OlkText.h"
#include "olk/OlkUi.h"
#include "olk/StatusCodeText.h"

#include <cmath>

namespace olk {

namespace {

// `first` counts from 0. The check is needed because substr throws when it starts beyond the end;
// a short line gives an empty field instead.
std::string Columns(const std::string& line, std::size_t first, std::size_t count)
{
    return first < line.size() ? line.substr(first, count) : std::string();
}

}  // namespace

std::string MakeStackupLine(const std::string& name, std::int32_t layerId, bool plane, const std::string& distance)
{
    // Padding and cutting keep the distance at offset 15 whatever the name's length. "Top" with id
    // 1, no plane and "12.6mils" becomes "Top", seven blanks, "1", four blanks, "12.6mils".
    return FitText(name, 10, 10) + FitText(std::to_string(layerId), 2, 2) + (plane ? "G/P" : "   ") + distance;
}

bool StackupLineHoldsId(std::int32_t layerId) { return std::to_string(layerId).size() <= 2; }

std::string StackupLineName(const std::string& line) { return Columns(line, 0, 10); }

std::int32_t StackupLineId(const std::string& line)
{
    // Blank or absent id columns read as 0, the same as a layer with id 0.
    return static_cast<std::int32_t>(LeadingNumber(Columns(line, 10, 2)));
}

bool StackupLineIsPlane(const std::string& line) { return Columns(line, 12, 3) == "G/P"; }

std::string StackupLineDistance(const std::string& line) { return Columns(line, 15, std::string::npos); }

std::string StackupDisplayLine(const std::string& line)
{
    return Columns(line, 0, 10) + "     \t" + Columns(line, 10, 2) + "\t" + Columns(line, 12, 3) + "\t" +
           StackupLineDistance(line);
}

std::vector<std::string> ReadStackupLines(ExchangeClient& client, OlkUi& ui, bool refresh, bool unitsMils)
{
    std::vector<std::string> lines;
    if (!OpenConnection(client, ui))
        return lines;
    // In millimetres the refresh distance is 12.6 * 2540 * 0.00001 = 0.32004, written "0.32mm".
    const std::string layerDistance =
        refresh ? FormatLength(unitsMils ? kRefreshDistanceMils : MilsToMm(kRefreshDistanceMils), unitsMils)
                : std::string(kDefaultThickness);
    const std::string bottomDistance = refresh ? FormatLength(0.0, unitsMils) : std::string("0");
    std::string bottomLine;
    LayerInfo layer;
    for (std::int32_t status = client.GetFirstLayer(layer); WalkContinues(status, ui); status = client.GetNextLayer(layer)) {
        if (layer.type == kLayerOutsideStackup)
            continue;
        // A line cut to another layer's id would give the analyses that layer's place
        // in the stack-up: the whole stack-up is refused instead.
        if (!StackupLineHoldsId(layer.id)) {
            ui.ShowMessage("ERROR: The layer \"" + layer.name + "\" has the id " + std::to_string(layer.id) +
                           ", and a stack-up line holds layer ids of at most two characters: the layer stack-up "
                           "cannot be read.");
            lines.clear();
            bottomLine.clear();
            // Leaving the loop rather than the function lets CloseDesign below still run.
            break;
        }
        const bool plane = layer.type == kLayerPlane;
        // The bottom line is held back because the walk may deliver it before other layers, and
        // the plane distances depend on the order of the lines.
        if (layer.name == "Bottom")
            bottomLine = MakeStackupLine(layer.name, layer.id, plane, bottomDistance);
        else
            lines.push_back(MakeStackupLine(layer.name, layer.id, plane, layerDistance));
    }
    if (!bottomLine.empty() && !lines.empty())
        lines.push_back(bottomLine);
    client.CloseDesign();
    return lines;
}

void ConvertStackupUnits(std::vector<std::string>& lines, bool unitsMils)
{
    if (lines.empty())
        return;
    // The first line speaks for all of them, and a distance without "mils" counts as millimetres.
    const bool inMils = StackupLineDistance(lines.front()).find("mils") != std::string::npos;
    if (inMils == unitsMils)
        return;
    for (std::string& line : lines) {
        const double value = LeadingNumber(StackupLineDistance(line));
        // The new text is rounded to its shown decimals, and later runs read that text: "12.6mils"
        // becomes "0.32mm", which converts back to 12.598 and shows as "12.6mils".
        const std::string distance = inMils ? FormatFixed(MilsToMm(value), 2, 4) + "mm"
                                            : FormatFixed(MmToMils(value), 1, 3) + "mils";
        line = Columns(line, 0, 15) + distance;
    }
}

LayerIndex::LayerIndex(const std::vector<std::string>& lines)
{
    m_positions.fill(-1);
    for (std::size_t position = 0; position < lines.size(); ++position) {
        const std::int32_t id = StackupLineId(lines[position]);
        // An id outside the table is passed over, and when two lines share an id the later one
        // wins.
        if (id >= 0 && id < kSize)
            m_positions[static_cast<std::size_t>(id)] = static_cast<int>(position);
    }
}

int LayerIndex::Position(std::int32_t layerId) const
{
    if (layerId < 0 || layerId >= kSize)
        return -1;
    return m_positions[static_cast<std::size_t>(layerId)];
}

std::vector<StackupLayer> BuildStackupLayers(const std::vector<std::string>& lines, bool unitsMils)
{
    std::vector<StackupLayer> layers;
    layers.reserve(lines.size());
    for (const std::string& line : lines)
        layers.emplace_back(StackupLineName(line), StackupLineId(line), ParseLength(StackupLineDistance(line), unitsMils),
                            StackupLineIsPlane(line));
    // This has to wait until all layers are there, since it also looks at the layers below each
    // one.
    ComputePlaneDistances(layers);
    return layers;
}

// Expects freshly built layers: the stripline and microstrip marks are only set here, never
// cleared.
void ComputePlaneDistances(std::vector<StackupLayer>& layers)
{
    const int n = static_cast<int>(layers.size());
    for (int i = 0; i < n; ++i) {
        StackupLayer& layer = layers[static_cast<std::size_t>(i)];
        if (layer.isPlane)
            continue;
        double above = 0.0;
        bool planeAbove = false;
        // A thickness is the gap down to the next layer, so the sum upward starts with the layer
        // above and includes the plane's own thickness.
        for (int k = i - 1; k >= 0 && !planeAbove; --k) {
            above += layers[static_cast<std::size_t>(k)].thickness;
            planeAbove = layers[static_cast<std::size_t>(k)].isPlane != 0;
        }
        double below = 0.0;
        bool planeBelow = false;
        // Downward the sum starts with this layer's own gap and stops before the plane's. For
        // plane, A, B, plane with gaps of 12.6, layer A gets 12.6 above and 25.2 below.
        for (int k = i; k < n; ++k) {
            if (layers[static_cast<std::size_t>(k)].isPlane) {
                planeBelow = true;
                break;
            }
            below += layers[static_cast<std::size_t>(k)].thickness;
        }
        // With no plane on either side both marks stay 0, and SegmentImpedance answers -1.
        if (planeAbove && planeBelow) {
            layer.stripline = 1;
            layer.distanceAbove = above;
            layer.distanceBelow = below;
        } else if (planeAbove || planeBelow) {
            layer.microstrip = 1;
            layer.height = planeAbove ? above : below;
        }
    }
}

double SegmentImpedance(const TraceSegment& segment, const std::vector<StackupLayer>& layers,
                        const LayerIndex& index, const ImpedanceParameters& parameters)
{
    const int position = index.Position(segment.layerId);
    if (position < 0 || position >= static_cast<int>(layers.size()))
        return -1.0;
    const StackupLayer& layer = layers[static_cast<std::size_t>(position)];
    // The width leaves database units here; the copper height and layer distances must already be
    // in the units of `unitsFactor`, because the formulas mix them.
    const double w = segment.width / parameters.unitsFactor;
    const double t = parameters.copperHeight;
    const double er = parameters.dielectricConstant;
    double z = -1.0;
    if (layer.stripline) {
        const double b = layer.distanceBelow + layer.distanceAbove;
        // With b = 25.2, w = 8, t = 1.5 and er = 4.7 the logarithm is taken of 100.8 / 16.63,
        // which gives about 49.9 ohms.
        z = (60.0 / std::sqrt(er)) * std::log(4.0 * b / (w * (t / w + 0.8) * 2.1048670781800003));
    }
    // With a height of 12.6 and the same w, t and er the logarithm is taken of 75.35 / 7.9, which
    // gives about 79.4 ohms.
    if (layer.microstrip)
        z = (87.0 / std::sqrt(er + 1.41)) * std::log(5.98 * layer.height / (0.8 * w + t));
    // A width, height or constant that leaves the formulas (a zero width, a plane
    // at no distance) has no impedance to report.
    return std::isfinite(z) ? z : -1.0;
}

LayerNames ReadLayerNames(ExchangeClient& client, OlkUi& ui)
{
    LayerNames names;
    if (!OpenConnection(client, ui))
        return names;
    LayerInfo layer;
    // Layers outside the stack-up are named too, unlike in ReadStackupLines. A walk that ends
    // early keeps the names read so far.
    for (std::int32_t status = client.GetFirstLayer(layer); WalkContinues(status, ui); status = client.GetNextLayer(layer))
        names[layer.id] = layer.name;
    client.CloseDesign();
    return names;
}

std::string LayerNameOf(const LayerNames& names, std::int32_t layerId)
{
    const auto found = names.find(layerId);
    return found == names.end() ? std::string() : found->second;
}

}  // namespace olk
