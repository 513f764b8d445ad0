#pragma once

#include "olk/OlkSettings.h"

#include <string>
#include <vector>

// The logic of the four analysis dialogs, apart from their windows: the net list and
// its selection, the run button, the units, the report file and the run itself. The
// windows show what it holds and forward each user action to it.
namespace olk {

class ExchangeClient;
class OlkUi;
class ReportStream;

class AnalysisDialogModel {
public:
    // The parameter edits of the four dialogs.
    using Parameter = SettingsParameter;

    AnalysisDialogModel(AnalysisKind kind, const OlkSettings& settings, ExchangeClient& client, OlkUi& ui);

    AnalysisKind Kind() const { return m_kind; }
    const OlkSettings& Settings() const { return m_settings; }
    OlkSettings& Settings() { return m_settings; }

    // Reads the stack-up (impedance, parallelism) when there is none, and the net names
    // when the main form had none; selects the saved entries again.
    void Initialise();

    // The list's entries, sorted, and which are selected.
    const std::vector<std::string>& Entries() const { return m_entries; }
    const std::vector<bool>& Selected() const { return m_selected; }
    void Select(int index, bool selected);
    void SetAllNets();
    void ClearAllNets();
    // Reads the net names from the host again; the selection is dropped. A read the user
    // stopped, or one that failed, says how many nets the list holds.
    void RefreshNets();
    // Whether the list holds every net of the design: false after a read stopped or failed.
    bool NetsWhole() const { return m_netsWhole; }
    int SelectedCount() const;
    // "0 nets selected", "1 net selected", "12 nets selected".
    std::string CountLabel() const;

    // The attribute edits as they show now, and the attribute check box.
    void SetAttributeEdits(const std::string& name, const std::string& value);
    void SetSelectByAttribute(bool byAttribute) { m_settings.selectByAttribute = byAttribute ? 1 : 0; }
    bool RunEnabled() const;

    // A units radio: the lengths the dialog holds are rescaled.
    void SwitchUnits(bool toMils);
    // The text a parameter edit shows.
    std::string ParameterText(Parameter parameter) const;
    // An edit that loses the focus: its leading number becomes the parameter; answers
    // the text the edit shows again.
    // A text ParameterProblem refuses changes nothing and is answered as it was typed.
    std::string CommitParameter(Parameter parameter, const std::string& text);

    // The Save As dialog's starting folder and file name.
    std::string BrowseFolder() const;
    std::string BrowseFileName() const;
    // The file the user chose (`fileTitle` its name, `filePath` its full path).
    void ChooseReportFile(const std::string& fileTitle, const std::string& filePath);

    // A run: asks before replacing a report, writes it, shows it on "Screen".
    void Run();
    // Whether a run is going on, and a stop of it as the progress box's Cancel stops it
    // (the dialog closed under it).
    bool Running() const { return m_running; }
    void StopRun() { m_stopRequested = true; }

    // "&Return To Main Menu": the edits' texts and the selection go into the settings.
    const OlkSettings& Accept();

private:
    void FillList();
    void ReadNetList();
    std::vector<std::string> SelectedNames() const;
    struct RunData;
    void RunAnalysis(ReportStream& report, OlkUi& ui, RunData& data);

    AnalysisKind m_kind;
    OlkSettings m_settings;
    ExchangeClient& m_client;
    OlkUi& m_ui;
    std::vector<std::string> m_entries;
    std::vector<bool> m_selected;
    bool m_running = false;
    bool m_stopRequested = false;
    bool m_netsWhole = true;
    std::string m_nameEdit;
    std::string m_valueEdit;
};

// Whether the file can be opened for reading.
bool ReportFileExists(const std::string& path);

}  // namespace olk
