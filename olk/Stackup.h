#pragma once

#include "olk/AnalysisNet.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The layer stack-up as OLK keeps it: fixed-column text lines, top layer first.
// Columns 1-10 the layer name, 11-12 the layer id, 13-15 "G/P" for a plane, from 16 on
// the distance to the next lower layer as text ("12.6mils", "0.32mm").
namespace olk {

class ExchangeClient;
class OlkUi;

// Whether the line's two id columns hold the id whole (0 to 99, -9 to -1).
bool StackupLineHoldsId(std::int32_t layerId);
std::string MakeStackupLine(const std::string& name, std::int32_t layerId, bool plane, const std::string& distance);
std::string StackupLineName(const std::string& line);
std::int32_t StackupLineId(const std::string& line);
bool StackupLineIsPlane(const std::string& line);
std::string StackupLineDistance(const std::string& line);
// The line as list 146 shows it: name, five blanks, then id, plane mark and distance
// separated by tabs.
std::string StackupDisplayLine(const std::string& line);

inline constexpr const char* kDefaultThickness = "DEFAULT_THICKNESS";
// The distance RefreshLayers gives every layer but "Bottom", in mils.
inline constexpr double kRefreshDistanceMils = 12.6;

// Reads the design's layers into stack-up lines: layers of type 2 are passed over, the
// layer named "Bottom" goes last (only when another line exists). The first form
// (`refresh` false) writes "DEFAULT_THICKNESS" and "0" for Bottom; the refresh form
// writes 12.6 mils (in the current units) and 0. A failed connection is shown and
// gives no line; a failed walk is shown and keeps the lines read. A layer whose id a line
// cannot hold is shown and gives no line at all.
std::vector<std::string> ReadStackupLines(ExchangeClient& client, OlkUi& ui, bool refresh, bool unitsMils);

// Rewrites every line's distance in the current units when the first line's distance
// was written in the other ones.
void ConvertStackupUnits(std::vector<std::string>& lines, bool unitsMils);

// Stack-up position of each layer id 0 to 100; -1 for a layer without a line.
class LayerIndex {
public:
    static constexpr int kSize = 101;
    LayerIndex() { m_positions.fill(-1); }
    explicit LayerIndex(const std::vector<std::string>& lines);
    // -1 for an id without a stack-up line or outside 0 to 100.
    int Position(std::int32_t layerId) const;

private:
    std::array<int, kSize> m_positions;
};

// One stack-up line during a run.
struct StackupLayer {
    StackupLayer(std::string name, std::int32_t layerId, double thickness, bool plane)
        : name(std::move(name)), layerId(layerId), isPlane(plane ? 1 : 0), thickness(thickness)
    {
    }
    virtual ~StackupLayer() = default;

    std::string name;
    std::int32_t layerId;
    int isPlane;
    int microstrip = 0;
    int stripline = 0;
    double thickness;
    double distanceAbove = 0.0;
    double distanceBelow = 0.0;
    double height = 0.0;
};

// The stack-up layers of the lines, with the distances in the current units (a line
// written in the other units is converted), and the distances to the planes computed.
std::vector<StackupLayer> BuildStackupLayers(const std::vector<std::string>& lines, bool unitsMils);
void ComputePlaneDistances(std::vector<StackupLayer>& layers);

struct ImpedanceParameters {
    double unitsFactor = 2540.0;
    double copperHeight = 1.5;
    double dielectricConstant = 4.7;
};

// The characteristic impedance of the segment, or -1 when its layer is neither
// stripline nor microstrip (a plane, no plane near it, or not in the stack-up).
double SegmentImpedance(const TraceSegment& segment, const std::vector<StackupLayer>& layers,
                        const LayerIndex& index, const ImpedanceParameters& parameters);

// The design's layer names by layer id; a failed connection or walk is shown.
using LayerNames = std::map<std::int32_t, std::string>;
LayerNames ReadLayerNames(ExchangeClient& client, OlkUi& ui);
// The name of the layer, empty when the design has none of that id.
std::string LayerNameOf(const LayerNames& names, std::int32_t layerId);

}  // namespace olk
