// Splits the input as text pasted into a grid: no cell holds a tab or a line end, every
// line end makes a row (a last one none), and every tab separates two cells of a row.
#include "cmn/framework/AGridWnd.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto rows = AGridWnd::SplitPasteText(text);
    const auto lineEnds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    const std::size_t expectedRows = text.empty() ? 0 : lineEnds + (text.back() == '\n' ? 0 : 1);
    if (rows.size() != expectedRows)
        std::abort();
    std::size_t separators = 0;
    for (const auto& row : rows) {
        if (row.empty())
            std::abort();
        separators += row.size() - 1;
        for (const std::string& cell : row)
            if (cell.find_first_of("\t\n") != std::string::npos)
                std::abort();
    }
    if (separators != static_cast<std::size_t>(std::count(text.begin(), text.end(), '\t')))
        std::abort();
    return 0;
}
