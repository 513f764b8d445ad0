#pragma once

#include <string>
#include <vector>

// The logic of the Layer Stackup dialog: a copy of the stack-up lines, edited line by
// line, and taken back by the analysis dialog only with OK.
namespace olk {

class ExchangeClient;
class OlkUi;

class LayerStackupModel {
public:
    LayerStackupModel(std::vector<std::string> lines, bool unitsMils, int refreshStackup, int stackupValid,
                      ExchangeClient& client, OlkUi& ui);

    // Converts the lines into the current units; re-reads them from the host when the
    // refresh flag is set, and clears it.
    void Initialise();

    const std::vector<std::string>& Lines() const { return m_lines; }
    std::vector<std::string> DisplayLines() const;
    int RefreshStackup() const { return m_refresh; }
    int StackupValid() const { return m_valid; }

    // What the "Layer Info" group shows for a line.
    std::string NameOf(int line) const;
    bool PlaneOf(int line) const;
    std::string DistanceOf(int line) const;

    // The distance edit losing the focus: answers the text it shows again.
    std::string CommitDistance(const std::string& text) const;
    // "&Modify", "Shift &Up", "Shift &Down": false when there is nothing to do; the
    // selected line follows the line it moved.
    bool Modify(int line, bool plane, const std::string& distanceText);
    bool ShiftUp(int& line);
    bool ShiftDown(int& line);
    // "&Refresh Layers".
    void RefreshLayers();
    // OK.
    void Accept() { m_valid = 1; }

private:
    bool Valid(int line) const { return line >= 0 && line < static_cast<int>(m_lines.size()); }

    std::vector<std::string> m_lines;
    bool m_unitsMils;
    int m_refresh;
    int m_valid;
    ExchangeClient& m_client;
    OlkUi& m_ui;
};

}  // namespace olk
