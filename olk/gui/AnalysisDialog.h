#pragma once

#include "cmn/framework/ADialog.h"
#include "olk/AnalysisDialogModel.h"

#include <functional>
#include <string>

namespace olk {

class ExchangeClient;
class OlkUi;

// The four analysis dialogs (`CConnectionLengthsDlg`, `CImpedanceDlg`,
// `CMatchedLengthsDlg`, `CParallelismDlg`): one dialog class on the kind's template
// (olk/resources/olk.dlg), forwarding every action to its model.
class AnalysisDialog : public ADialog {
public:
    // The Save As dialog: the starting folder and file name in; the chosen path (empty
    // when cancelled) out. Paths in the suite's form.
    using SaveAsRunner = std::function<std::string(const std::string& folder, const std::string& fileName)>;

    // The kind's template id.
    static unsigned TemplateOf(AnalysisKind kind);

    AnalysisDialog(AnalysisKind kind, const OlkSettings& settings, ExchangeClient& client, OlkUi& ui,
                   platform::WindowHandle parent = nullptr);

    AnalysisDialogModel& Model() { return m_model; }
    // The settings to take back after OK.
    const OlkSettings& Settings() const { return m_model.Settings(); }

    void SetSaveAsRunner(SaveAsRunner runner) { m_saveAs = std::move(runner); }

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    // Takes the value of every parameter edit; when ParameterProblem refuses one, the first
    // refused is said and focused instead, and nothing is taken.
    bool TakeParameters();
    struct Ids;
    static const Ids& IdsOf(AnalysisKind kind);
    void FillNetList();
    void UpdateSelectedCount();
    void UpdateRunButton();
    void UpdateSelectionMode();
    void ShowParameters();
    void ShowChoices();
    void OnSelectionChanged();
    void OnUnits(bool mils);
    void OnBrowseReportFile();
    void OnLayerStackup();
    void OnRun();
    void ReadAttributeEdits();

    AnalysisDialogModel m_model;
    ExchangeClient& m_client;
    OlkUi& m_ui;
    const Ids& m_ids;
    SaveAsRunner m_saveAs;
    // OK or Cancel asked for while a run went on; 0 when none.
    int m_closeAfterRun = 0;
};

}  // namespace olk
