#pragma once

#include "cmn/framework/ADialog.h"
#include "platform/Window.h"

#include <string>

class QenReportsGenerator;

// The dialog that writes the constraint reports: which of the five, in which form
// (formatted text or comma-separated data), with which page layout, to a file shown in
// the viewer afterwards, a file only or the printer, from which base path. Its settings
// are kept in the program's INI file between openings, the viewer command in the
// program options. It stays open after generating.
class QenReportsDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 485;
    // Controls.
    static constexpr int kDataForm = 2681;
    static constexpr int kTextForm = 2682;
    static constexpr int kFileAndViewer = 2683;
    static constexpr int kFileOnly = 2684;
    static constexpr int kPrinter = 2685;
    static constexpr int kClassToClass = 3084;
    static constexpr int kNetClasses = 3083;
    static constexpr int kPartitions = 3086;
    static constexpr int kPrecedenceLevels = 3082;
    static constexpr int kConstraintDomains = 3079;
    static constexpr int kHeaderOn = 3089;
    static constexpr int kHeaderText = 2225;
    static constexpr int kFooterOn = 3088;
    static constexpr int kFooterText = 2224;
    static constexpr int kPageLengthOn = 3085;
    static constexpr int kPageLength = 2226;
    static constexpr int kDateOn = 3080;
    static constexpr int kBasePath = 2854;
    static constexpr int kBrowse = 2510;
    static constexpr int kViewer = 1292;
    static constexpr int kGenerate = 1875;
    // Settings' keys (string ids).
    static constexpr unsigned kFormKey = 21130;
    static constexpr unsigned kModeKey = 7440;
    static constexpr unsigned kHeaderKey = 7424;
    static constexpr unsigned kFooterKey = 7425;
    static constexpr unsigned kPageLengthKey = 7426;
    // Texts.
    static constexpr int kUntitledId = 2006;
    static constexpr int kBrowseTitleId = 13515;
    static constexpr int kPageLengthRangeId = 21199;
    // Limits.
    static constexpr int kMaxHeaderLength = 72;
    static constexpr int kMaxViewerLength = 80;
    static constexpr int kMinPageLength = 1;
    static constexpr int kMaxPageLength = 100;
    static constexpr int kDefaultPageLength = 62;
    // The viewer command among the program's option strings.
    static constexpr int kViewerOption = 1;

    explicit QenReportsDlg(platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

    void LoadSettings();
    void SaveSettings();
    void UpdateControls();
    void OnBrowse();
    void OnGenerate();
    void ApplyOutputMode(QenReportsGenerator& report);
    void ApplyFormat(QenReportsGenerator& report);

private:
    // The report switches in the order the reports are written.
    static constexpr int kReportCount = 5;
    static constexpr int kReportChecks[kReportCount] = {kClassToClass, kNetClasses, kPartitions, kPrecedenceLevels,
                                                        kConstraintDomains};
    // Every check box with its key.
    struct CheckKey {
        int control;
        unsigned key;
    };
    static constexpr CheckKey kChecks[] = {
        {kClassToClass, 21121}, {kNetClasses, 21123}, {kPartitions, 21124}, {kPrecedenceLevels, 21125},
        {kConstraintDomains, 21122}, {kHeaderOn, 21126}, {kFooterOn, 21127}, {kPageLengthOn, 21129},
        {kDateOn, 21128},
    };
    static constexpr int kCheckCount = sizeof kChecks / sizeof kChecks[0];

    // The controls' values into the settings; false (said to the user) when the page
    // length is not a number in its range.
    bool TakeControlValues(bool validate);
    void PutControlValues();
    bool IsChecked(int control);
    bool AnyReportChecked();

    std::string headerText;
    std::string footerText;
    std::string viewer;
    std::string shownPath;
    std::string basePath;
    int checks[kCheckCount] = {};
    int outputForm = 1;
    int outputMode = 0;
    int pageLength = kDefaultPageLength;
};
