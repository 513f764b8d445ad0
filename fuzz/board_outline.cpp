// Reads the input as the host's board-layer lines (groups of five little-endian words:
// x1, y1, x2, y2, width) and joins them into the board outline, as a load does with the
// lines the host reports: any coordinates must end in an outline, a gap or no outline.
#include "QEN/hostlink/BoardOutline.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/Line.h"
#include "fuzz/FuzzSupport.h"
#include "platform/LittleEndian.h"

#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    constexpr std::size_t kLineBytes = 20;
    // The joining is quadratic and more; boards have hundreds of outline lines.
    constexpr std::size_t kMaxLines = 64;
    std::vector<std::unique_ptr<Line>> owned;
    std::vector<Line*> lines;
    for (std::size_t at = 0; at + kLineBytes <= size && owned.size() < kMaxLines; at += kLineBytes) {
        const std::uint8_t* p = data + at;
        std::int32_t width = platform::ReadLE32Signed(p + 16) & 0xFFFF;
        owned.emplace_back(Line::LineFromCoords(platform::ReadLE32Signed(p), platform::ReadLE32Signed(p + 4),
                                                platform::ReadLE32Signed(p + 8), platform::ReadLE32Signed(p + 12),
                                                width, Line::kContinuous));
        lines.push_back(owned.back().get());
    }
    AppPoly outline;
    hostlink::BuildBoardOutline(lines, outline);
    return 0;
}
