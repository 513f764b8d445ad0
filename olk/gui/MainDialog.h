#pragma once

#include "cmn/framework/ADialog.h"
#include "olk/OlkSettings.h"
#include "olk/gui/OlkControls.h"

#include <QMainWindow>

class QLabel;
class QPushButton;

namespace olk {

class ExchangeClient;
class OlkUi;

// OLK's main window ("ZUB") with its form (template 109): the design name and the four
// analysis buttons. The form owns every setting and hands a copy to each dialog, which
// runs modally on the framework's dialog layer (a modal driver acts as its user in tests).
class MainDialog : public QMainWindow {
public:
    static constexpr int kPreferencesCommand = 32771;
    static constexpr int kAboutCommand = 32770;

    MainDialog(ExchangeClient& client, OlkUi& ui, QWidget* parent = nullptr);

    const OlkSettings& Settings() const { return m_settings; }
    OlkSettings& Settings() { return m_settings; }

    // The form's first display: reads the design name; the stack-up is not yet valid.
    void OnInitialUpdate();
    void OnCheckConnectionLength() { OpenAnalysis(AnalysisKind::ConnectionLengths); }
    void OnVerifyImpedance() { OpenAnalysis(AnalysisKind::Impedance); }
    void OnMatchedNetLengths() { OpenAnalysis(AnalysisKind::MatchedLengths); }
    void OnFindParallelism() { OpenAnalysis(AnalysisKind::Parallelism); }
    void OnEditPreferences();
    void OnAbout();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OpenAnalysis(AnalysisKind kind);
    void UpdateForm();

    ExchangeClient& m_client;
    OlkUi& m_ui;
    OlkSettings m_settings;
    bool m_frameSized = false;
    QLabel* m_designName;
};

// The About box (`CAboutDlg`, template 116): its texts and OK button are all in the template.
class AboutDialog : public ADialog {
public:
    static constexpr unsigned kTemplateId = 116;

    explicit AboutDialog(platform::WindowHandle parent = nullptr) : ADialog(kTemplateId, parent) {}

    bool OnInit() override { return true; }
    bool OnControl(int, int, LPARAM) override { return false; }
};

}  // namespace olk
