#pragma once

#include "cmn/core/TopicMgr.h"
#include "cmn/framework/AApp.h"

#include <cstdint>
#include <memory>
#include <string>

class Clipboard;
class ConfigMgr;
class Environment;
class EventRecordMgr;
class IniFile;
class QenChildFrame;
class QenDesign;
class QenDisplayMgr;
class QenFrameToolLinks;
class QenMainFrame;
class QenView;
class TopicObj;
class ViewMgr;

namespace platform {
class EventLoop;
}

// QEN's application object: brings the program up in a fixed order, takes it down
// again, and carries the application's commands (the two loads from the host editors,
// the About box, exit and help). One exists while the program runs.
//
// Start-up reads its settings from the INI section "Orvanel" and saves them there, so
// what a run changes is what the next run reads; a key the section lacks is read from
// the section "QEN" of older INI files.
class QenApp : public AApp {
public:
    static constexpr const char* kWindowClass = "TIRVO Orvanel";
    static constexpr const char* kResourceSection = "TIRVO";
    static constexpr const char* kAppName = "QEN";
    static constexpr const char* kSettingsSection = "Orvanel";
    static constexpr const char* kResourceMissingText = "Resource File Not Loaded!";
    static constexpr int kProgramKind = 400;

    QenApp();
    ~QenApp() override;

    // The running application; null when none.
    static QenApp* Get();

    // The start-up; true only when every step succeeded.
    bool InitInstance();
    // The shutdown (only after a complete start-up), then the framework's exit.
    int ExitInstance() override;
    bool IsInitialized() const { return initFlags == 1; }
    int GetProgramKind() const { return kProgramKind; }

    // The application's commands; false for an id it does not handle.
    bool OnCommand(int commandId);
    // Loads the design open in the PCB (schematic) editor into a new document; true
    // when the design was loaded.
    bool OnLoadFromPcbEditor();
    bool OnLoadFromSchematicEditor();
    void OnAppAbout();
    // The help file: the INI value "HelpPath", else the help page "QEN.html" in the
    // program's folder (its path on this system).
    std::string GetHelpPath() const;
    // Opens help: the help ids of the program's main resources open its finder; a
    // context, contents or finder request goes to QEN's help file with `data`, any other
    // command to the framework's own help.
    bool WinHelp(unsigned data, unsigned command);

    // The document template: a new empty design in a new child frame with its view. It
    // becomes the active design. Null when the design could not be set up.
    QenDesign* OpenNewDocument();
    // Window, New Window: another child frame with a view of the active design, made
    // active; false without a design or when the frame could not be made.
    bool OpenNewWindow();
    // Every open document's save question; false when the user cancelled one.
    bool SaveAllModified();
    void CloseAllDocuments();

    TopicMgr& GetTopicMgr() { return topicMgr; }
    QenMainFrame* GetMainFrame() const { return mainFrame; }
    QenChildFrame* GetChildFrame(const QenDesign* design) const;

protected:
    // A new child frame with a new view of `design`, joined to the workbook and active;
    // null when the frame or its view could not be made.
    QenView* OpenWindowOf(QenDesign* design);
    // The parts of the start-up a test replaces.
    virtual bool RegisterMainWindowClass();
    virtual void InstallAssertionHandler();
    // The folder QEN.INI is looked for first (and made in) when WIN.INI names none.
    virtual std::string IniDirectory() const;
    virtual std::unique_ptr<Environment> MakeEnvironment();
    virtual std::unique_ptr<QenMainFrame> MakeMainFrame();
    virtual void ShowSplash();
    virtual std::unique_ptr<ConfigMgr> MakeConfigMgr();
    virtual std::unique_ptr<QenDisplayMgr> MakeDisplayMgr();
    virtual std::unique_ptr<ViewMgr> MakeViewMgr();
    virtual std::unique_ptr<Clipboard> MakeClipboard();
    virtual platform::EventLoop& DdeEventLoop();
    // The cross-probe highlight topic, named and with its advise items.
    virtual std::unique_ptr<TopicObj> MakeCrossProbeTopic();
    // The event-record manager, over the main frame.
    virtual std::unique_ptr<EventRecordMgr> MakeEventRecordMgr();
    // The host link's load of the active design: 0 on success, else the failure whose
    // message was shown.
    virtual std::uint8_t LoadActiveDesign();
    // The attribute registry (built at start-up, freed at shutdown).
    virtual void BuildAttributeRegistry();
    virtual void FreeAttributeRegistry();

private:
    // "QEN.HLP" in the program's folder: the framework's own help file.
    static std::string ProgramHelpFile();
    bool LoadFromHost(const char* kind);
    bool OpenIniFile();

    std::uint32_t initFlags = 0;
    // The topic manager works on the loop until it goes.
    std::unique_ptr<platform::EventLoop> ddeLoop;
    TopicMgr topicMgr;
    std::unique_ptr<IniFile> iniFile;
    std::unique_ptr<Environment> environment;
    // Owned by its window once shown: the frame goes with the program's main window.
    QenMainFrame* mainFrame = nullptr;
    // What the frame's messages ask of the tools and views; outlives the frame.
    std::unique_ptr<QenFrameToolLinks> frameToolLinks;
    std::unique_ptr<QenMainFrame> ownedFrame;
    std::unique_ptr<EventRecordMgr> eventRecordMgr;
    std::unique_ptr<ConfigMgr> configMgr;
    std::unique_ptr<QenDisplayMgr> displayMgr;
    std::unique_ptr<ViewMgr> viewMgr;
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<TopicObj> crossProbeTopic;
};
