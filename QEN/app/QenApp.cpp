#include "QEN/app/QenApp.h"

#include "QEN/app/QenCommandIds.h"
#include "QEN/app/DesignManagerView.h"
#include "QEN/app/HostKind.h"
#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenCrossProbeTopic.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenDisplayMgr.h"
#include "QEN/app/QenEventRecordMgr.h"
#include "QEN/app/QenFrameToolLinks.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenOverlay.h"
#include "QEN/app/QenView.h"
#include "QEN/app/QenViewMgr.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/WriteBack.h"
#include "cmn/core/ResourceString.h"
#include "cmn/tools/DeviceReportPrinter.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Environment.h"
#include "cmn/core/IniFile.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/TopicObj.h"
#include "cmn/docs/EnvironmentFonts.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/AboutBox.h"
#include "cmn/framework/AssertHandler.h"
#include "cmn/framework/EventRecordMgr.h"
#include "cmn/framework/ContextHelpMode.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/ViewMgr.h"
#include "cmn/framework/ViewMgrViewSite.h"
#include "cmn/framework/StatusLine.h"
#include "cmn/framework/WorkGate.h"
#include "cmn/document/Clipboard.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/EditState.h"
// Editing dialogs.
#include "cmn/rules/EcoDialogs.h"
#include "cmn/tools/ModifyDlgs.h"
#include "cmn/tools/NetClassDlg.h"
#include "cmn/tools/AttrDialogRunner.h"
#include "cmn/tools/RulesDialogRunner.h"
#include "gen/GenAssert.h"
#include "platform/Assert.h"
#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/QtEventLoop.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

// The editing dialogs for the program's lifetime; a null topic manager takes the topic
// back (the application goes).
void InstallEditingDialogs(TopicMgr* topics)
{
    static rules::EcoDialogRunner ecoDialogs;
    static tools::ModifyDialogRunner modifyDialogs;
    rules::EcoDialogs::Install(topics ? &ecoDialogs : nullptr);
    // The attribute dialog and attribute sheet every attribute and rule edit opens.
    static AttrDialogRunner attrDialogs;
    model::AttrDialogs::Install(topics ? &attrDialogs : nullptr);
    // Rules pages.
    static RulesDialogRunner rulesDialogs;
    rules::RulesDialogs::Install(topics ? &rulesDialogs : nullptr);
    NetClassDlg::SetTopicManager(topics);
}

constexpr int kTitleId = 14335;
constexpr int kAboutTextId = 2403;
constexpr int kClipboardFormatId = 2173;
constexpr const char* kTopicService = "PCB";
constexpr int kMsgNoExchange = 5541;
// The prompt after a load that failed.
constexpr int kNoDesignOpen = 5542;
constexpr const char* kExchangeNotOpened = "its exchange with other programs cannot be opened";
constexpr int kShowDefault = 10;
constexpr int kHelpPathSize = 260;
constexpr const char* kHelpFileName = "QEN.html";
constexpr unsigned kHelpIdMainFrame = 0x20080;
constexpr unsigned kHelpIdDocument = 0x20081;
constexpr unsigned kHelpFinder = 0x000B;
constexpr int kOrthoModeFromSwitch = 1;

QenApp* g_app = nullptr;

}  // namespace

QenApp::QenApp()
{
    GEN_CHECK(g_app == nullptr);
    g_app = this;
}

QenApp::~QenApp()
{
    CloseAllDocuments();
    if (mainFrame && AMainFrame::Get() == mainFrame)
        AMainFrame::Set(nullptr);
    ownedFrame.reset();
    mainFrame = nullptr;
    InstallEditingDialogs(nullptr);
    framework::SetDialogHelp(nullptr);
    // What the shutdown left (all of it after a failed start-up).
    if (crossProbeTopic) {
        topicMgr.RemoveTopic(crossProbeTopic.get());
        crossProbeTopic.reset();
    }
    if (displayMgr && DisplayMgr::Get() == displayMgr.get())
        DisplayMgr::SetInstance(nullptr);
    displayMgr.reset();
    if (configMgr && GetConfigMgr() == configMgr.get())
        SetConfigMgr(nullptr);
    configMgr.reset();
    if (eventRecordMgr && GetEventRecordMgr() == eventRecordMgr.get())
        SetEventRecordMgr(nullptr);
    eventRecordMgr.reset();
    if (viewMgr && ViewMgr::Get() == viewMgr.get()) {
        QenViewOverlay::Set(nullptr);
        ViewMgr::SetInstance(nullptr);
    }
    viewMgr.reset();
    if (environment && GetEnvironment() == environment.get())
        SetEnvironment(nullptr);
    environment.reset();
    clipboard.reset();
    if (iniFile && GetIniFile() == iniFile.get())
        SetIniFile(nullptr);
    iniFile.reset();
    if (g_app == this)
        g_app = nullptr;
}

QenApp* QenApp::Get()
{
    return g_app;
}

// --- the parts of the start-up ---

bool QenApp::RegisterMainWindowClass()
{
    return RegisterFrameWindowClass(kWindowClass);
}

void QenApp::InstallAssertionHandler()
{
    SetAssertHandler(&framework::AssertHandler);
}

std::string QenApp::IniDirectory() const
{
    return platform::ConfigFolder();
}

std::unique_ptr<Environment> QenApp::MakeEnvironment()
{
    docs::InstallEnvironmentFonts();
    return std::make_unique<Environment>();
}

std::unique_ptr<QenMainFrame> QenApp::MakeMainFrame()
{
    return std::make_unique<QenMainFrame>();
}

void QenApp::ShowSplash()
{
    // The splash closes and deletes itself after its time.
    AboutDialog::ShowSplash();
}

std::unique_ptr<ConfigMgr> QenApp::MakeConfigMgr()
{
    return std::make_unique<ConfigMgr>();
}

std::unique_ptr<QenDisplayMgr> QenApp::MakeDisplayMgr()
{
    return std::make_unique<QenDisplayMgr>();
}

std::unique_ptr<ViewMgr> QenApp::MakeViewMgr()
{
    return std::make_unique<QenViewMgr>();
}

std::unique_ptr<Clipboard> QenApp::MakeClipboard()
{
    return std::make_unique<Clipboard>();
}

platform::EventLoop& QenApp::DdeEventLoop()
{
    if (!ddeLoop)
        ddeLoop = std::make_unique<platform::QtEventLoop>();
    return *ddeLoop;
}

std::unique_ptr<TopicObj> QenApp::MakeCrossProbeTopic()
{
    auto topic = std::make_unique<QenHighlightTopicObj>(topicMgr);
    // Its answer is not needed: a topic short of an advise item still serves the others.
    topic->Init();
    return topic;
}

// The recorder plays into the main frame's windows, so it comes after the frame.
std::unique_ptr<EventRecordMgr> QenApp::MakeEventRecordMgr()
{
    return std::make_unique<QenEventRecordMgr>();
}

std::uint8_t QenApp::LoadActiveDesign()
{
    // The load is a command of the frame: what it reads shows on the active view.
    return hostlink::LoadDesignFromHost(ContextMgr::GetActivePort()) ? 1 : 0;
}

void QenApp::BuildAttributeRegistry()
{
    AttrReg::Initialize();
}

void QenApp::FreeAttributeRegistry()
{
    AttrReg::Shutdown();
}

bool QenApp::OpenIniFile()
{
    iniFile = std::make_unique<IniFile>();
    GEN_CHECK(iniFile != nullptr);
    // Its answer does not stop the program: without a file the defaults hold.
    const std::string directory = IniDirectory();
    // A first start says what it made in one message once the key bindings are read.
    iniFile->DeferCreatedMessage();
    // What the settings name that cannot be used is said with what they hold that cannot.
    iniFile->DeferWarnings();
    iniFile->Open(kResourceSection, kAppName, false, directory.c_str());
    SetIniFile(iniFile.get());
    if (iniFile->IsOpen()) {
        // What a run saves is what the next run reads; older files keep their values
        // under the program's own section until they are saved again.
        iniFile->SetSection(kSettingsSection);
        iniFile->SetFallbackSection(kAppName);
    }
    LoadChildShowState(iniFile.get());
    return true;
}

// --- start-up and shutdown ---

bool QenApp::InitInstance()
{
    if (!RegisterMainWindowClass())
        return false;
    if (!LoadResourceLibrary(kResourceSection, kAppName)) {
        ShowMessageBox(kInfoBox, kButtonsOk, kResourceMissingText, kAppName, nullptr);
        return false;
    }
    InstallAssertionHandler();
    // Select-tool commands: reports print on the default printer.
    tools::InstallReportPrinter();
    OpenIniFile();

    GEN_CHECK(GetEnvironment() == nullptr);
    environment = MakeEnvironment();
    if (!environment)
        return false;
    SetEnvironment(environment.get());
    if (!environment->LoadStrokeFonts())
        return false;
    environment->LoadSettings();
    environment->SetTitle(CString(LoadedText(kTitleId).c_str()));
    environment->SetSecondTitle(CString(LoadedText(kAboutTextId).c_str()));

    // A save writes the design back into the host editor; the status line then says what
    // went, or that nothing had changed.
    QenDesign::SetHostWriteBack([](QenDesign& design) {
        hostlink::WriteCounts counts;
        const int result = hostlink::UpdateHostDesign(design, &counts);
        if (result == 0)
            QenDesign::ShowWrittenStatus(hostlink::WrittenText(counts));
        return result;
    });

    // F1 in a dialog opens the help at the dialog's entry.
    framework::SetDialogHelp([](unsigned context) {
        if (QenApp* app = QenApp::Get())
            app->WinHelp(context, kHelpContext);
    });

    ownedFrame = MakeMainFrame();
    if (!ownedFrame)
        return false;
    mainFrame = ownedFrame.get();
    AMainFrame::Set(mainFrame);
    const bool framed = mainFrame->LoadFrame(kWindowClass);
    iniFile->ReportCreated();
    if (!framed)
        return false;
    // The frame's messages keep the design's rules and its constraints in step from now on,
    // and reach the tools and views of the active design.
    mainFrame->GetConstraintSync();
    frameToolLinks = std::make_unique<QenFrameToolLinks>(*mainFrame);
    mainFrame->SetToolLinks(frameToolLinks.get());
    mainFrame->SetupMenusForHostKind();

    eventRecordMgr = MakeEventRecordMgr();
    if (eventRecordMgr)
        SetEventRecordMgr(eventRecordMgr.get());

    ShowSplash();

    GEN_CHECK(GetConfigMgr() == nullptr);
    configMgr = MakeConfigMgr();
    if (!configMgr)
        return false;
    SetConfigMgr(configMgr.get());
    if (!configMgr->InitTables())
        return false;
    configMgr->SetDefaults();
    configMgr->Load();
    if (configMgr->GetSwitch(ConfigMgr::kShiftPrimarySwitch))
        model::Edit().orthoMode = kOrthoModeFromSwitch;

    GEN_CHECK(DisplayMgr::Get() == nullptr);
    displayMgr = MakeDisplayMgr();
    if (!displayMgr)
        return false;
    DisplayMgr::SetInstance(displayMgr.get());
    displayMgr->Load();

    viewMgr = MakeViewMgr();
    if (!viewMgr)
        return false;
    ViewMgr::SetInstance(viewMgr.get());
    viewMgr->TakeConfiguration(*configMgr);
    viewMgr->SetSiteSource(&ViewMgrViewSite::Active);
    QenViewOverlay::Set(&GetViewOverlayLink());

    clipboard = MakeClipboard();
    if (!clipboard || !clipboard->RegisterFormat(kClipboardFormatId))
        return false;

    // The host and the schematic editor are both reached through the runtime folder:
    // without it QEN has nothing to talk to, and says why once.
    if (const std::string problem = platform::RuntimeFolderProblem(); !problem.empty()) {
        ErrorBox(kButtonsOk, kMsgNoExchange, nullptr, problem.c_str());
        return false;
    }
    // A partner's highlight waits for no write or load: it is refused while one runs.
    topicMgr.SetBusyCheck(&framework::IsWorkRunning);
    if (!topicMgr.Initialize(kTopicService, DdeEventLoop())) {
        ErrorBox(kButtonsOk, kMsgNoExchange, nullptr, kExchangeNotOpened);
        return false;
    }
    crossProbeTopic = MakeCrossProbeTopic();
    if (crossProbeTopic && !topicMgr.AddTopic(crossProbeTopic.get())) {
        topicMgr.RemoveTopic(crossProbeTopic.get());
        crossProbeTopic.reset();
        return false;
    }
    topicMgr.RegisterService();
    // Editing dialogs: the ECO manager's, the line and arc dialogs of the model, and
    // the cross-probe topic that the net class dialog's highlights tell.
    InstallEditingDialogs(&topicMgr);

    BuildAttributeRegistry();

    mainFrame->ShowFrame(kShowDefault);
    if (iniFile->IsOpen())
        iniFile->SetSection(kSettingsSection);
    // What the settings file held that could not be used is said once, now that it is read.
    iniFile->ReportIgnored();
    initFlags |= 1;
    return true;
}

int QenApp::ExitInstance()
{
    if (initFlags == 1) {
        SaveExitConfigValue(iniFile.get());

        topicMgr.UnregisterService();
        if (crossProbeTopic) {
            topicMgr.RemoveTopic(crossProbeTopic.get());
            crossProbeTopic.reset();
        }

        if (GEN_CHECK(environment != nullptr))
            environment->SaveSettings();

        configMgr->Save();
        SetConfigMgr(nullptr);
        configMgr.reset();

        displayMgr->Save();
        // A settings file that could not be saved is said once, with the system's reason.
        iniFile->ReportSaveFailure();
        DisplayMgr::SetInstance(nullptr);
        displayMgr.reset();

        if (eventRecordMgr) {
            SetEventRecordMgr(nullptr);
            eventRecordMgr.reset();
        }

        if (GEN_CHECK(viewMgr != nullptr)) {
            QenViewOverlay::Set(nullptr);
            ViewMgr::SetInstance(nullptr);
            viewMgr.reset();
        }

        if (GEN_CHECK(environment != nullptr)) {
            SetEnvironment(nullptr);
            environment.reset();
        }

        FreeAttributeRegistry();
        initFlags = 0;
    } else if (iniFile) {
        // A start that failed still says what the settings held that could not be used.
        iniFile->ReportIgnored();
    }
    return AApp::ExitInstance();
}

// --- commands ---

bool QenApp::OnCommand(int commandId)
{
    switch (commandId) {
    case qencmd::kLoadFromPcbEditor: OnLoadFromPcbEditor(); return true;
    case qencmd::kLoadFromSchematicEditor: OnLoadFromSchematicEditor(); return true;
    case qencmd::kAppAbout: OnAppAbout(); return true;
    case qencmd::kAppExit:
        if (mainFrame)
            mainFrame->SendMessage(win::WM_CLOSE, 0, 0);
        return true;
    case qencmd::kHelpUsing: WinHelp(0, kHelpOnHelp); return true;
    case qencmd::kWindowNew: return OpenNewWindow();
    default: return false;
    }
}

bool QenApp::OnLoadFromPcbEditor()
{
    return LoadFromHost("PCB");
}

bool QenApp::OnLoadFromSchematicEditor()
{
    return LoadFromHost("SCH");
}

bool QenApp::LoadFromHost(const char* kind)
{
    SetHostKind(kind);
    if (!SaveAllModified())
        return false;
    CloseAllDocuments();
    // The old design's close leaves the host connection closed; the new design's load
    // opens it again on this kind's editor.
    hostlink::SetHostTopic(kind);

    QenDesign* design = OpenNewDocument();
    if (!design)
        return false;
    if (!IsSchematicHost())
        GEN_CHECK(mainFrame != nullptr);
    QenChildFrame* child = nullptr;
    if (!design->GetViews().empty())
        child = QenChildFrame::FindFrameOf(dynamic_cast<AView*>(design->GetViews().front()));
    if (GEN_CHECK(child != nullptr))
        child->HideFrame();

    design->SetLoading(true);
    if (LoadActiveDesign() != 0) {
        design->SetLoading(false);
        if (GEN_CHECK(Design::GetActiveDesign() != nullptr)) {
            Design::GetActiveDesign()->SetModifiedFlag(false);
            Design::GetActiveDesign()->SetChanged(false);
        }
        design->OnCloseDocument();
        // The window tells that the failed load left no design open.
        if (mainFrame)
            mainFrame->GetPrompt().SetPromptText(LoadedText(kNoDesignOpen), 0);
        return false;
    }

    if (child) {
        child->ActivateFrame(-1);
        // The title the load gave, else the name of the design's file.
        std::string title = design->GetTitle();
        if (title.empty() || title == "Untitled")
            title = design->GetFileName().empty() ? design->GetPathName() : design->GetFileName();
        design->SetTitle(title.c_str());
        QenMainFrame::ShowDesignCaptions(*design);
        if (IsSchematicHost()) {
            child->DisableFrame();
            // Its window hidden, the design is named in the main window's title.
            QenMainFrame::ShowDesignCaptions(*design);
        }
    }
    if (mainFrame) {
        mainFrame->SetupMenusForHostKind();
        mainFrame->ShowLoadedDesign();
    }
    // The load has settled the design: its windows show its mark from here on.
    design->SetLoading(false);
    QenMainFrame::ShowDesignCaptions(*design);
    if (!IsSchematicHost() && GEN_CHECK(ViewMgr::Get() != nullptr))
        ViewMgr::Get()->ZoomAll();
    return true;
}

void QenApp::OnAppAbout()
{
    AboutDialog about(nullptr);
    about.RunModal();
}

std::string QenApp::ProgramHelpFile()
{
    std::string program = platform::ModuleFileName();
    std::size_t cut = program.find_last_of('\\');
    if (cut == std::string::npos)
        cut = program.find_last_of('/');
    if (!GEN_CHECK(cut != std::string::npos))
        return kHelpFileName;
    program.resize(cut);
    // The help page ships beside the program as a page the desktop's browser shows; it
    // is named by its path on this system.
    const std::string folder = platform::ShownPath(program);
    GEN_CHECK(folder.size() + 1 + std::strlen(kHelpFileName) < kHelpPathSize);
    return folder + "/" + kHelpFileName;
}

std::string QenApp::GetHelpPath() const
{
    char path[kHelpPathSize] = "";
    if (iniFile)
        iniFile->GetString("HelpPath", path, sizeof path, "");
    return platform::AsciiEqualNoCase(path, "") ? ProgramHelpFile() : std::string(path);
}

bool QenApp::WinHelp(unsigned data, unsigned command)
{
    const std::string path = GetHelpPath();
    const platform::WindowHandle window = mainFrame ? mainFrame->GetFrameHandle() : nullptr;
    if (!GEN_CHECK(window != nullptr))
        return false;
    if (data == kHelpIdMainFrame || data == kHelpIdDocument)
        return ShowHelp(window, path.c_str(), -1);
    switch (command) {
    case kHelpContext: return ShowHelp(window, path.c_str(), static_cast<int>(data));
    case kHelpContents:
    case kHelpFinder: return ShowHelp(window, path.c_str(), -1);
    case kHelpOnHelp: return ShowHelp(window, ProgramHelpFile().c_str(), -2);
    case kHelpPartialKey: return ShowHelp(window, ProgramHelpFile().c_str(), -3);
    default: return ShowHelp(window, ProgramHelpFile().c_str(), -1);
    }
}

// --- the document template ---

QenDesign* QenApp::OpenNewDocument()
{
    auto* design = new QenDesign();
    design->SetAutoDelete(true);
    if (mainFrame) {
        mainFrame->AddDocument(design);
        mainFrame->SetActiveDocument(design);
    }
    if (!design->OnNewDocument()) {
        design->OnCloseDocument();
        return nullptr;
    }
    design->SetTitle("Untitled");
    QenView* shown = OpenWindowOf(design);
    if (!shown) {
        design->OnCloseDocument();
        return nullptr;
    }
    // The template's initial update of the new view, with its first zoom.
    shown->OnInitialUpdate();
    return design;
}

bool QenApp::OpenNewWindow()
{
    auto* design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
    if (!design)
        return false;
    QenView* shown = OpenWindowOf(design);
    if (!shown)
        return false;
    QenMainFrame::ShowDesignCaptions(*design);
    shown->OnInitialUpdate();
    return true;
}

QenView* QenApp::OpenWindowOf(QenDesign* design)
{
    auto* child = new QenChildFrame();
    if (child->OnCreate() != 0) {
        delete child;
        return nullptr;
    }
    auto view = std::make_unique<QenView>();
    QenView* shown = view.get();
    view->SetDesign(&design->GetViewSite());
    if (view->OnCreate() != 0) {
        delete child;
        return nullptr;
    }
    design->AddView(shown);
    child->TakeView(std::move(view));
    // Joining the workbook shows the frame; it then opens as the user left the last one.
    const int showState = AChildFrame::GetChildShowState();
    if (mainFrame)
        mainFrame->AddDocumentWindow(child);
    child->ActivateFrame(showState);
    ContextMgr::SetActiveView(shown);
    return shown;
}

bool QenApp::SaveAllModified()
{
    if (!mainFrame)
        return true;
    for (int i = 0;; ++i) {
        platform::Document* document = mainFrame->GetDocument(i);
        if (!document)
            return true;
        if (!document->SaveModified())
            return false;
    }
}

void QenApp::CloseAllDocuments()
{
    if (!mainFrame)
        return;
    while (platform::Document* document = mainFrame->GetDocument(0))
        document->OnCloseDocument();
}

QenChildFrame* QenApp::GetChildFrame(const QenDesign* design) const
{
    if (!design || design->GetViews().empty())
        return nullptr;
    return QenChildFrame::FindFrameOf(dynamic_cast<AView*>(design->GetViews().front()));
}
