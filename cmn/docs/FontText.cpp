/*
 * Splits text into lines and rounds text coordinates.
 */
#include "cmn/docs/FontText.h"

#include "gen/GeometricUtils.h"

namespace docs {

std::vector<std::string_view> SplitTextLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a further break find_first_of gives npos, cut here to the text's end; "a\r\nb"
        // yields "a" and "b".
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

int RoundToInt(double value)
{
    return static_cast<int>(GeomRound(value));
}

}  // namespace docs
