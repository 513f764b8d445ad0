/*
 * Declares a dialog that owns its stack-up model and forwards control events to it, so callers
 * read the outcome through Model() once the dialog has ended.
 */
#pragma once

#include "cmn/framework/ADialog.h"
#include "olk/LayerStackupModel.h"

namespace olk {

// The Layer Stackup dialog (`CLayerStackupDlg`, template 107).
class LayerStackupDialog : public ADialog {
public:
    static constexpr unsigned kTemplateId = 107;

    LayerStackupDialog(std::vector<std::string> lines, bool unitsMils, int refreshStackup, int stackupValid,
                       ExchangeClient& client, OlkUi& ui, platform::WindowHandle parent = nullptr);

    const LayerStackupModel& Model() const { return m_model; }

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    void OnSelectionChanged();
    void OnDistanceEdited();
    void OnModify();
    void OnShiftUp();
    void OnShiftDown();
    void OnRefreshLayers();
    // Row of the selected line, or -1 when none is selected.
    int Selected();
    // Rebuilds the list; a negative row leaves it unselected.
    void FillList(int selected);

    LayerStackupModel m_model;
};

}  // namespace olk
