/*
 * Edits a private copy of the stack-up lines, in which the text of a line is itself the record:
 * name, plane mark and distance are cut out of it when asked for and written back into it by
 * Modify. Initialise comes first, as it brings the lines into the current units. A line index
 * outside the list changes nothing and reads as empty or false.
 */
#include "olk/LayerStackupModel.h"

#include "olk/OlkText.h"
#include "olk/Stackup.h"

#include <utility>

namespace olk {

LayerStackupModel::LayerStackupModel(std::vector<std::string> lines, bool unitsMils, int refreshStackup,
                                     int stackupValid, ExchangeClient& client, OlkUi& ui)
    : m_lines(std::move(lines)), m_unitsMils(unitsMils), m_refresh(refreshStackup), m_valid(stackupValid),
      m_client(client), m_ui(ui)
{
}

void LayerStackupModel::Initialise()
{
    ConvertStackupUnits(m_lines, m_unitsMils);
    if (m_refresh) {
        RefreshLayers();
        // Cleared whatever the read brought back.
        m_refresh = 0;
    }
}

std::vector<std::string> LayerStackupModel::DisplayLines() const
{
    std::vector<std::string> display;
    for (const std::string& line : m_lines)
        display.push_back(StackupDisplayLine(line));
    return display;
}

std::string LayerStackupModel::NameOf(int line) const
{
    return Valid(line) ? StackupLineName(m_lines[static_cast<std::size_t>(line)]) : std::string();
}

bool LayerStackupModel::PlaneOf(int line) const
{
    return Valid(line) && StackupLineIsPlane(m_lines[static_cast<std::size_t>(line)]);
}

std::string LayerStackupModel::DistanceOf(int line) const
{
    return Valid(line) ? StackupLineDistance(m_lines[static_cast<std::size_t>(line)]) : std::string();
}

std::string LayerStackupModel::CommitDistance(const std::string& text) const
{
    // Only tidies the text; the line itself changes when Modify is called.
    return FormatLength(ParseLength(text, m_unitsMils), m_unitsMils);
}

bool LayerStackupModel::Modify(int line, bool plane, const std::string& distanceText)
{
    if (!Valid(line))
        return false;
    std::string& target = m_lines[static_cast<std::size_t>(line)];
    // Both marks are three characters wide, so the distance starts in the same column for a plane
    // as for any other layer. The distance text goes in as given, without parsing.
    target = FitText(target, 0, 12) + (plane ? "G/P" : "   ") + distanceText;
    return true;
}

bool LayerStackupModel::ShiftUp(int& line)
{
    if (!Valid(line) || line == 0)
        return false;
    std::swap(m_lines[static_cast<std::size_t>(line)], m_lines[static_cast<std::size_t>(line - 1)]);
    --line;
    return true;
}

bool LayerStackupModel::ShiftDown(int& line)
{
    if (!Valid(line) || line + 1 >= static_cast<int>(m_lines.size()))
        return false;
    std::swap(m_lines[static_cast<std::size_t>(line)], m_lines[static_cast<std::size_t>(line + 1)]);
    ++line;
    return true;
}

// Replaces the whole list, so edits and shifts made since the dialog opened are lost.
void LayerStackupModel::RefreshLayers()
{
    m_lines.clear();
    m_lines = ReadStackupLines(m_client, m_ui, true, m_unitsMils);
}

}  // namespace olk
