#pragma once

#include "olk/AnalysisDialogModel.h"
#include "olk/gui/OlkControls.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace olk {

class ExchangeClient;
class OlkUi;

// The four analysis dialogs (`CConnectionLengthsDlg`, `CImpedanceDlg`,
// `CMatchedLengthsDlg`, `CParallelismDlg`): one window class laid out per kind with the
// kind's control ids, forwarding every action to its model.
class AnalysisDialog : public QDialog {
public:
    // The Save As dialog: the starting folder and file name in; the chosen path (empty
    // when cancelled) out. Paths in the suite's form.
    using SaveAsRunner = std::function<std::string(const std::string& folder, const std::string& fileName)>;

    AnalysisDialog(AnalysisKind kind, const OlkSettings& settings, ExchangeClient& client, OlkUi& ui,
                   QWidget* parent = nullptr);

    AnalysisDialogModel& Model() { return m_model; }
    // The settings to take back after OK.
    const OlkSettings& Settings() const { return m_model.Settings(); }

    void SetSaveAsRunner(SaveAsRunner runner) { m_saveAs = std::move(runner); }
    // How the Layer Stackup dialog runs (tests act as its user).
    void SetModalRunner(ModalRunner runner) { m_runModal = std::move(runner); }

    // The handlers, as the controls call them.
    void OnInitDialog();
    void OnBrowseReportFile();
    void OnLayerStackup();
    void OnRun();
    void OnOK();

private:
    struct Ids;
    static const Ids& IdsOf(AnalysisKind kind);
    void Build();
    QLineEdit* AddParameterEdit(QGridLayout* grid, int row, int id, const char* label,
                                AnalysisDialogModel::Parameter parameter);
    void FillNetList();
    void UpdateSelectedCount();
    void UpdateRunButton();
    void UpdateSelectionMode();
    void ShowParameters();
    void OnSelectionChanged();
    void OnUnits(bool mils);

    AnalysisDialogModel m_model;
    ExchangeClient& m_client;
    OlkUi& m_ui;
    const Ids& m_ids;
    SaveAsRunner m_saveAs;
    ModalRunner m_runModal = RunModal;
    bool m_filling = false;

    QListWidget* m_list = nullptr;
    QLabel* m_count = nullptr;
    QCheckBox* m_byAttribute = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_value = nullptr;
    QRadioButton* m_mils = nullptr;
    QRadioButton* m_mm = nullptr;
    QRadioButton* m_screen = nullptr;
    QRadioButton* m_file = nullptr;
    QLabel* m_fileLabel = nullptr;
    QPushButton* m_run = nullptr;
    std::vector<std::pair<QLineEdit*, AnalysisDialogModel::Parameter>> m_edits;
};

}  // namespace olk
