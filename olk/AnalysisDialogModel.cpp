/*
 * Drives one analysis dialog, from filling the net list to writing the report. Initialise works on
 * a private copy of the settings and reads the nets it lacks, the list methods keep a selection
 * mark beside each sorted name, and Accept hands the changed settings back. Run opens the report,
 * lets RunAnalysis collect nets, read connections and write, then commits or discards the result.
 * A small screen wrapper stands between the readers and the real screen during that work. It turns
 * the first error into a stop, so errors and cancelling both reach Run through Stopped().
 */
#include "olk/AnalysisDialogModel.h"

#include "olk/Analyses.h"
#include "olk/ExchangeClient.h"
#include "olk/ExchangeReads.h"
#include "olk/OlkText.h"
#include "olk/OlkUi.h"
#include "olk/ReportStream.h"
#include "olk/Stackup.h"
#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <numeric>

namespace olk {

namespace {

// The screen of one run. The first failure ends the run: it is kept to be said once,
// with what became of the report, and the host's walks stop at it.
class RunUi : public OlkUi {
public:
    // Both arguments are held by reference and must outlive this object.
    RunUi(OlkUi& ui, const bool& stopRequested) : m_ui(ui), m_stopRequested(stopRequested) {}

    void ShowMessage(const std::string& text) override
    {
        // Nothing is shown here. A later message is dropped, so the text told at the end is the
        // one that first stopped the work.
        if (m_failure.empty())
            m_failure = text;
    }
    bool AskYesNo(const std::string& text) override { return m_ui.AskYesNo(text); }
    void ShowStackupError() override { m_ui.ShowStackupError(); }
    void ProgressShow(const std::string& caption) override { m_ui.ProgressShow(caption); }
    void ProgressText(const std::string& text) override { m_ui.ProgressText(text); }
    void ProgressHide() override { m_ui.ProgressHide(); }
    void ShowReport(const std::string& reportPath) override { m_ui.ShowReport(reportPath); }
    // A recorded failure counts as a stop just like the user's cancel; callers tell the two apart
    // by whether Failure() is empty.
    bool Stopped() const override { return !m_failure.empty() || m_stopRequested || m_ui.Stopped(); }
    void TakeInput() override { m_ui.TakeInput(); }

    const std::string& Failure() const { return m_failure; }

private:
    OlkUi& m_ui;
    // A reference, not a copy: a flag set while the run is going is seen at the next Stopped()
    // call.
    const bool& m_stopRequested;
    std::string m_failure;
};

// The caption of the progress box of a run.
std::string ProgressCaption(AnalysisKind kind)
{
    switch (kind) {
    case AnalysisKind::ConnectionLengths:
        return "Check Connection Length";
    case AnalysisKind::Impedance:
        return "Check Impedance";
    case AnalysisKind::MatchedLengths:
        return "Check Matched Lengths";
    case AnalysisKind::Parallelism:
        return "Check Parallelism";
    }
    return {};
}

}  // namespace

// What a run reads and works out. Run keeps it until the run's end has been said: on a
// large design letting it go takes a moment, and a stopped run says so at once.
struct AnalysisDialogModel::RunData {
    AnalysisNets nets;
    // With one net selected, the parallelism's every net of the design.
    AnalysisNets allNets;
    // The segments in the nets above list these same pairs, so nets and pairs are kept together
    // for the whole run.
    ParallelPairs pairs;
};

// Tests by opening for reading: the answer is true just when that open succeeds, and the file's
// content is left alone.
bool ReportFileExists(const std::string& path)
{
    std::FILE* file = platform::OpenFile(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

// The two attribute edits start from the settings but live apart from them; a run by attribute or
// Accept copies them back.
AnalysisDialogModel::AnalysisDialogModel(AnalysisKind kind, const OlkSettings& settings, ExchangeClient& client,
                                         OlkUi& ui)
    : m_kind(kind), m_settings(settings), m_client(client), m_ui(ui), m_nameEdit(settings.attributeName),
      m_valueEdit(settings.attributeValue)
{
}

// Reads from the host just what the settings don't hold yet, so a net list kept from an earlier
// dialog is used again without a new read.
void AnalysisDialogModel::Initialise()
{
    const bool usesStackup = m_kind == AnalysisKind::Impedance || m_kind == AnalysisKind::Parallelism;
    if (usesStackup && m_settings.stackupLines.empty())
        m_settings.stackupLines = ReadStackupLines(m_client, m_ui, false, m_settings.unitsMils);
    if (m_settings.netNames.empty())
        ReadNetList();
    FillList();
    // These are positions in the sorted list, so they can be applied only after FillList has
    // sorted the names and cleared the marks. A position outside the list is skipped.
    for (int index : m_settings.selectedNets) {
        if (index >= 0 && index < static_cast<int>(m_selected.size()))
            m_selected[static_cast<std::size_t>(index)] = true;
    }
}

// The settings keep the names in the order read; only the copy is sorted. The stable sort leaves
// names that differ only in case, such as "clk" and "CLK", in that order, so the same names always
// give the same positions, on which the saved selection relies.
void AnalysisDialogModel::FillList()
{
    m_entries = m_settings.netNames;
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const std::string& a, const std::string& b) {
        return platform::AsciiCompareNoCase(a, b) < 0;
    });
    m_selected.assign(m_entries.size(), false);
}

// An index outside the list, such as -1, changes nothing.
void AnalysisDialogModel::Select(int index, bool selected)
{
    if (index >= 0 && index < static_cast<int>(m_selected.size()))
        m_selected[static_cast<std::size_t>(index)] = selected;
}

void AnalysisDialogModel::SetAllNets() { std::fill(m_selected.begin(), m_selected.end(), true); }

void AnalysisDialogModel::ClearAllNets() { std::fill(m_selected.begin(), m_selected.end(), false); }

// Drops the whole selection, since the old positions may mean other nets in the new list.
void AnalysisDialogModel::RefreshNets()
{
    ReadNetList();
    FillList();
}

void AnalysisDialogModel::ReadNetList()
{
    m_settings.netNames.clear();
    m_settings.selectedNets.clear();
    // The read's first failure is said once, with what the list then holds.
    const bool noStop = false;
    RunUi read(m_ui, noStop);
    // On failure or cancel the names read so far stay in the list and can be used, while
    // m_netsWhole remembers that they aren't all, for Accept to act on.
    m_netsWhole = ReadNetNames(m_client, read, m_settings.netNames, m_settings.designName);
    if (m_netsWhole)
        return;
    const std::size_t count = m_settings.netNames.size();
    const std::string held = "the list holds the " + std::to_string(count) + (count == 1 ? " net" : " nets") +
                             " read so far.\nRefresh Nets reads them all again.";
    // A read that ended early without a recorded failure was cancelled. With a failure and no
    // names, the failure is said alone, as there is no partial list to describe.
    if (!read.Failure().empty())
        m_ui.ShowMessage(count == 0 ? read.Failure() : read.Failure() + "\n\nThe nets were read in part: " + held);
    else
        m_ui.ShowMessage("Reading the nets was cancelled: " + held);
}

int AnalysisDialogModel::SelectedCount() const
{
    return static_cast<int>(std::count(m_selected.begin(), m_selected.end(), true));
}

std::string AnalysisDialogModel::CountLabel() const
{
    const int count = SelectedCount();
    return std::to_string(count) + (count == 1 ? " net selected" : " nets selected");
}

void AnalysisDialogModel::SetAttributeEdits(const std::string& name, const std::string& value)
{
    m_nameEdit = name;
    m_valueEdit = value;
}

// By attribute, either the name or the value is enough. By selection, matched lengths need two
// nets because each is compared with another; the other analyses need one.
bool AnalysisDialogModel::RunEnabled() const
{
    if (m_settings.selectByAttribute)
        return !m_nameEdit.empty() || !m_valueEdit.empty();
    return SelectedCount() >= (m_kind == AnalysisKind::MatchedLengths ? 2 : 1);
}

void AnalysisDialogModel::SwitchUnits(bool toMils)
{
    // Without this return, choosing the current units again would scale the lengths a second time.
    if (toMils == m_settings.unitsMils)
        return;
    for (Parameter p : kLengthParameters) {
        if (AnalysisHoldsLength(m_kind, p))
            m_settings.*SettingOf(p) *= SwitchFactor(toMils);
    }
    m_settings.unitsMils = toMils;
}

std::string AnalysisDialogModel::ParameterText(Parameter parameter) const
{
    // The qualifier is needed: the member of the same name hides the free function inside the
    // class.
    return olk::ParameterText(m_settings, parameter);
}

// Returns the text the edit should show. A refused text comes back as typed and the setting keeps
// its old value; an accepted one comes back formatted from the stored number.
std::string AnalysisDialogModel::CommitParameter(Parameter parameter, const std::string& text)
{
    if (!ParameterProblem(parameter, text).empty())
        return text;
    m_settings.*SettingOf(parameter) = LeadingNumber(text);
    return ParameterText(parameter);
}

// "C:\jobs\nets.rpt" gives "C:\jobs". An empty path, or one without a backslash or without a dot,
// gives "\", which BrowseFileName takes as the sign that there is no earlier file to offer.
std::string AnalysisDialogModel::BrowseFolder() const
{
    const std::string& path = m_settings.reportPath;
    const std::size_t slash = path.rfind('\\');
    if (path.empty() || slash == std::string::npos || path.find('.') == std::string::npos)
        return "\\";
    return path.substr(0, slash);
}

std::string AnalysisDialogModel::BrowseFileName() const
{
    return BrowseFolder() == "\\" ? std::string() : m_settings.reportTitle;
}

void AnalysisDialogModel::ChooseReportFile(const std::string& fileTitle, const std::string& filePath)
{
    m_settings.reportTitle = fileTitle;
    m_settings.reportPath = filePath;
    // Records the state at the moment of choosing; Run looks for the file again itself, as it may
    // appear or go in between.
    m_settings.askBeforeReplacing = ReportFileExists(filePath) ? 1 : 0;
}

// Relies on m_selected having one mark per entry, which FillList sets up. The names come out in
// list order.
std::vector<std::string> AnalysisDialogModel::SelectedNames() const
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_selected[i])
            names.push_back(m_entries[i]);
    }
    return names;
}

// The checks that can refuse a run come first, before the progress box is up or the report is
// opened, so returning there leaves nothing to undo.
void AnalysisDialogModel::Run()
{
    const bool usesStackup = m_kind == AnalysisKind::Impedance || m_kind == AnalysisKind::Parallelism;
    if (usesStackup && !m_settings.stackupValid) {
        m_ui.ShowStackupError();
        return;
    }
    // Every run that would replace a report asks first.
    const bool replacing = ReportFileExists(m_settings.reportPath);
    const std::string shown = ShownReportPath(m_settings.reportPath);
    if (replacing && !m_ui.AskYesNo(shown + "\nThis file already exists.\n\nReplace existing file?"))
        return;
    RunData data;
    m_ui.ProgressShow(ProgressCaption(m_kind));
    FileReportStream report;
    if (!report.Open(m_settings.reportPath)) {
        m_ui.ProgressHide();
        m_ui.ShowMessage("ERROR: The report file cannot be created.\n" + shown + "\n" + report.Problem());
        return;
    }
    // Cleared before the run starts, or a stop asked of an earlier run would end this one at once.
    m_stopRequested = false;
    m_running = true;
    RunUi run(m_ui, m_stopRequested);
    RunAnalysis(report, run, data);
    m_running = false;
    // The input that came while the last net was written, and then whether the run was
    // stopped, asked before the box goes: a box the user closed tells the cancel only while
    // it is still the run's.
    run.TakeInput();
    const bool stopped = run.Stopped();
    m_ui.ProgressHide();
    if (stopped) {
        report.Discard();
        // With a failure, its text comes first and "The analysis stopped" follows after a blank
        // line; without one, the stop was a cancel.
        const std::string what = run.Failure().empty() ? "The analysis was cancelled" : run.Failure() + "\n\nThe analysis stopped";
        m_ui.ShowMessage(what + ": no report was written" + (replacing ? ", and the earlier report is kept.\n" : ".\n") +
                         shown);
        return;
    }
    // The run counts as a success only once this returns true, so the report is shown after it and
    // not before.
    if (!report.Commit()) {
        m_ui.ShowMessage("ERROR: The report file could not be written in full.\n" + shown + "\n" + report.Problem() +
                         (replacing ? "\nThe earlier report is kept." : ""));
        return;
    }
    if (m_settings.destination == 0)
        m_ui.ShowReport(m_settings.reportPath);
}

// Returns no result: after an early return the report is incomplete, and Run learns of it from
// Stopped() and discards it.
void AnalysisDialogModel::RunAnalysis(ReportStream& report, OlkUi& ui, RunData& data)
{
    const bool mils = m_settings.unitsMils;
    const double f = UnitsFactor(mils);
    // The impedance and parallelism analyses work on the stack-up as confirmed.
    const LayerIndex index(m_settings.stackupLines);

    ui.ProgressText("Reading nets...");
    AnalysisNets& nets = data.nets;
    if (m_settings.selectByAttribute) {
        // Stored before the nets are collected, so the settings keep the edits' text even when the
        // run is then stopped.
        m_settings.attributeName = m_nameEdit;
        m_settings.attributeValue = m_valueEdit;
        nets = CollectNetsByAttribute(m_client, ui, m_settings.attributeName, m_settings.attributeValue, f);
        report.WriteLine((m_kind == AnalysisKind::Impedance ? "Net attribute type:  " : "Net attribute type: ") +
                         m_settings.attributeName);
        report.WriteLine("Net attribute value: " + m_settings.attributeValue);
    } else {
        nets = CollectNamedNets(m_client, ui, SelectedNames(), f);
    }

    switch (m_kind) {
    case AnalysisKind::ConnectionLengths: {
        ReadNetConnections(m_client, ui, nets, kItemFromTo);
        // Stops before lengths are computed from connections that may have been read only in part.
        if (ui.Stopped())
            return;
        ui.ProgressText("Calculating net lengths...");
        ComputeNetLengths(nets, f);
        ui.ProgressText("Creating report...");
        // The braces fill the report's fields by position, so their order must follow the struct;
        // minimum and maximum swapped would still compile.
        WriteConnectionLengthsReport(report,
                                     {m_settings.designName, f, m_settings.minimumNetLength,
                                      m_settings.maximumNetLength, ParameterText(Parameter::MinimumNetLength),
                                      ParameterText(Parameter::MaximumNetLength), m_settings.connectionViolationsOnly != 0},
                                     nets, ui);
        break;
    }
    case AnalysisKind::MatchedLengths: {
        ReadNetConnections(m_client, ui, nets, kItemFromTo);
        if (ui.Stopped())
            return;
        ui.ProgressText("Calculating net lengths...");
        ComputeNetLengths(nets, f);
        ui.ProgressText("Creating report...");
        WriteMatchedLengthsReport(report,
                                  {m_settings.designName, f, m_settings.matchedTolerance,
                                   ParameterText(Parameter::MatchedTolerance), m_settings.matchedViolationsOnly != 0},
                                  nets, ui);
        break;
    }
    case AnalysisKind::Impedance: {
        ReadNetConnections(m_client, ui, nets, kItemCopperLine);
        const LayerNames names = ReadLayerNames(m_client, ui);
        // One check covers both reads above it.
        if (ui.Stopped())
            return;
        // Built from the same stack-up lines as the index, so layers and index describe the same
        // stack-up.
        const std::vector<StackupLayer> layers = BuildStackupLayers(m_settings.stackupLines, mils);
        ui.ProgressText("Creating report...");
        WriteImpedanceReport(report,
                             {m_settings.designName, {f, m_settings.copperHeight, m_settings.dielectricConstant}},
                             nets, layers, index, names, ui);
        break;
    }
    case AnalysisKind::Parallelism: {
        ParallelismParameters parameters {f, mils, m_settings.searchDistance, m_settings.minimumViolation,
                                          m_settings.adjacentLayers != 0};
        ReadNetConnections(m_client, ui, nets, kItemCopperLine);
        const LayerNames names = ReadLayerNames(m_client, ui);
        ui.ProgressText("Creating report...");
        AnalysisNets& allNets = data.allNets;
        // A single net has no partner among the kept ones, so the design's nets are read with
        // their connections to compare it against. With any other count, allNets stays empty.
        if (nets.size() == 1) {
            allNets = ReadAllNets(m_client, ui, f);
            ReadNetConnections(m_client, ui, allNets, kItemCopperLine);
        }
        if (ui.Stopped())
            return;
        // Adds the pairs found to the segments' own lists inside the nets. The report writer is
        // given only the nets, so this must come first.
        ComparePairs(nets, allNets, parameters, index, data.pairs, ui);
        if (ui.Stopped())
            return;
        WriteParallelismReport(report, {m_settings.designName, f}, nets, names, ui);
        break;
    }
    }
}

const OlkSettings& AnalysisDialogModel::Accept()
{
    // A list read in part is never kept as the design's: the next dialog reads it again.
    if (!m_netsWhole) {
        m_settings.netNames.clear();
        m_settings.selectedNets.clear();
        // Clears the marks but keeps their number, so the loop below saves no position into the
        // name list just emptied.
        m_selected.assign(m_selected.size(), false);
    }
    m_settings.attributeName = m_nameEdit;
    m_settings.attributeValue = m_valueEdit;
    m_settings.selectedNets.clear();
    // Marks of false, true, true are saved as 1 and 2. Initialise can apply them again because it
    // sorts the same names the same way.
    for (std::size_t i = 0; i < m_selected.size(); ++i) {
        if (m_selected[i])
            m_settings.selectedNets.push_back(static_cast<int>(i));
    }
    return m_settings;
}

}  // namespace olk
