// Reads the input as OLK's texts from outside: each line is a stack-up line the user
// edited, a typed length, or a design path the host sent. The stack-up runs through the
// plane distances and an impedance on every layer id.
#include "fuzz/FuzzSupport.h"
#include "olk/AnalysisNet.h"
#include "olk/OlkText.h"
#include "olk/Stackup.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= input.size()) {
        const std::size_t end = input.find('\n', start);
        lines.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    for (const std::string& line : lines) {
        olk::ParseLength(line, true);
        olk::ParseLength(line, false);
        olk::DeriveDesignNames(line);
        olk::StackupDisplayLine(line);
    }
    for (const bool mils : {true, false}) {
        std::vector<std::string> stack = lines;
        olk::ConvertStackupUnits(stack, mils);
        const std::vector<olk::StackupLayer> layers = olk::BuildStackupLayers(stack, mils);
        const olk::LayerIndex index(stack);
        for (const olk::StackupLayer& layer : layers) {
            const olk::TraceSegment segment(0, 0, 1000, 1000, layer.layerId, "N", 2540);
            olk::SegmentImpedance(segment, layers, index, {olk::UnitsFactor(mils), 1.5, 4.7});
        }
    }
    return 0;
}
