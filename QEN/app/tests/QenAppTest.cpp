/*
 * Runs QEN's application object through starts and shutdowns and checks the order of its steps,
 * what it tells the user when one fails, what its INI file keeps and where help requests go. Tests
 * work in a StartFolder, a temporary current directory, and drive a TestApp whose singletons write
 * their saves and deletions to a Log. The application and its singletons hold that log by
 * reference, so it is declared ahead of them. Singletons are reached through global getters, so
 * one application exits before the next starts. Where messages matter, a ScriptedMessageBox
 * supplies the answers and its count shows how often something was said.
 */
#include "QEN/app/QenApp.h"

#include "QEN/app/HostKind.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenEventRecordMgr.h"
#include "cmn/framework/tests/EventRecordFixture.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "QEN/hostlink/HostLink.h"
#include "cmn/core/IniFile.h"
#include "cmn/docs/TextStyle.h"
#include "cmn/framework/AChildFrame.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/model/objects/Attr.h"
#include "platform/Profile.h"
#include "platform/ReplacementFile.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using qenapptest::Fail;
using qenapptest::Log;
using qenapptest::StartFolder;
using qenapptest::TestApp;

TEST(QenApp, StartsAndShutsDownInOrder)
{
    StartFolder folder;
    // Declared outside the block because destructors still push entries while the application goes
    // away at the block's end.
    Log log;
    {
        TestApp app(log, folder.temp.Path());
        ASSERT_TRUE(app.InitInstance());
        EXPECT_TRUE(app.IsInitialized());
        EXPECT_EQ(app.GetProgramKind(), 400);
        EXPECT_NE(GetEnvironment(), nullptr);
        EXPECT_NE(GetConfigMgr(), nullptr);
        EXPECT_NE(DisplayMgr::Get(), nullptr);
        EXPECT_NE(ViewMgr::Get(), nullptr);
        // Attribute and rule edits have their dialogs.
        EXPECT_NE(model::AttrDialogs::Get(), nullptr);
        // A text style read from a template or design may be TrueType: it makes its font.
        TextStyle trueType(1);
        EXPECT_TRUE(trueType.EnsureTrueTypeFont());
        ASSERT_NE(AMainFrame::Get(), nullptr);
        EXPECT_EQ(app.GetMainFrame()->GetWindowText(), "QEN");
        EXPECT_EQ(GetEnvironment()->GetTitle().GetString(), std::string("QEN"));
        // Every later read and write goes to the program's own section.
        char* section = GetIniFile()->GetSection();
        EXPECT_STREQ(section, "Orvanel");
        // GetSection hands over an array that the caller has to free, with delete[] and not
        // delete.
        delete[] section;

        // The exact comparison also shows that nothing was saved or deleted during the start.
        EXPECT_EQ(log, (Log{"splash", "registry built"}));
        log.clear();
        DisplayMgr* display = DisplayMgr::Get();
        // Marks the display settings as changed before the exit, whose log is expected to hold a
        // display save just ahead of the display's deletion.
        static_cast<QenDisplayMgr*>(display)->displaySettingsModified = true;
        app.ExitInstance();
        EXPECT_FALSE(app.IsInitialized());
        // The order shows the dependencies kept at exit: the environment is saved early but
        // deleted only after the configuration, display and view manager have gone, and the
        // attribute registry outlives them all. Saves and destructors write to the same log, so a
        // singleton deleted before its save would show here.
        EXPECT_EQ(log, (Log{"topic deleted", "environment saved", "configuration saved", "configuration deleted",
                            "display saved", "display deleted", "view manager deleted", "environment deleted",
                            "registry freed"}));
        EXPECT_EQ(GetEnvironment(), nullptr);
        EXPECT_EQ(GetConfigMgr(), nullptr);
        EXPECT_EQ(DisplayMgr::Get(), nullptr);
        EXPECT_EQ(ViewMgr::Get(), nullptr);
    }
    // Checked once the block has destroyed the application object, unlike the four singletons
    // above, which are gone as soon as ExitInstance returns.
    EXPECT_EQ(model::AttrDialogs::Get(), nullptr);
    // The child frames' show state went into the settings file's own section.
    char state[16] = "";
    // The file is read directly because the program's own INI object belongs to the run that has
    // ended. The default is empty, so a missing key leaves state empty and fails the check below.
    platform::GetPrivateProfileString("Orvanel", "ChildShowState", "", state, sizeof state, folder.IniPath());
    EXPECT_STRNE(state, "");
}

// The recorder's site is the main window's: a program that has one makes the recorder.
class RecordingEventRecordMgr : public QenEventRecordMgr {
public:
    RecordingEventRecordMgr(EventRecordSite& site, Log& log) : QenEventRecordMgr(site), log(log) {}
    ~RecordingEventRecordMgr() override { log.push_back("event recorder deleted"); }
    Log& log;
};

// Adds an event recorder to the recording singletons by overriding its factory. Both the site and
// the log are held by reference and must outlive the application.
class RecorderApp : public TestApp {
public:
    RecorderApp(Log& log, const std::string& folder, EventRecordSite& site)
        : TestApp(log, folder), recorderLog(log), site(site)
    {
    }
    std::unique_ptr<EventRecordMgr> MakeEventRecordMgr() override
    {
        return std::make_unique<RecordingEventRecordMgr>(site, recorderLog);
    }
    // TestApp keeps its log reference private, so this second reference to the same log lets the
    // recorder's deletion line up with the other entries.
    Log& recorderLog;
    EventRecordSite& site;
};

TEST(QenApp, TheEventRecorderGoesBetweenTheDisplayAndTheViewManager)
{
    StartFolder folder;
    Log log;
    testsupport::FakeEventRecordSite site;
    {
        RecorderApp app(log, folder.temp.Path(), site);
        ASSERT_TRUE(app.InitInstance());
        ASSERT_NE(GetEventRecordMgr(), nullptr);
        EXPECT_FALSE(GetEventRecordMgr()->OnRecordingAccepted());
        // Drops the entries of the start, so the searches below see only what the shutdown wrote.
        log.clear();
        app.ExitInstance();
        EXPECT_EQ(GetEventRecordMgr(), nullptr);
    }
    const auto display = std::find(log.begin(), log.end(), "display deleted");
    const auto recorder = std::find(log.begin(), log.end(), "event recorder deleted");
    const auto views = std::find(log.begin(), log.end(), "view manager deleted");
    ASSERT_NE(recorder, log.end());
    // Positions in the log stand for time. If the display's entry were missing, its iterator would
    // be log.end(), which is not below the recorder's, so this check would fail as well.
    EXPECT_LT(display, recorder);
    EXPECT_LT(recorder, views);
}

// Breaks one start step per case and expects InitInstance to return false. The following
// ExitInstance must then cope with an application that was only partly built: it saves nothing,
// deletes nothing more and leaves the INI file alone.
TEST(QenApp, AFailedStepEndsTheStartAndTheShutdownTouchesNothing)
{
    struct Case {
        const char* name;
        Fail fail;
        bool fonts;
        bool resources;
        // The number of message boxes the failing start shows, which is also the number of Ok
        // answers scripted for it.
        int boxes;
    };
    // Six rows fail through TestApp's overrides, which return false or a null pointer. The other
    // two keep Fail::None and take files away: without resources the program directory is the
    // temporary folder, which holds no library, and without fonts StartFolder writes no .chr
    // files.
    const Case kCases[] = {
        {"class register", Fail::ClassRegister, true, true, 0},
        {"resource library", Fail::None, true, false, 1},
        {"environment", Fail::Environment, true, true, 0},
        {"stroke fonts", Fail::None, false, true, 1},
        {"configuration", Fail::Config, true, true, 0},
        {"display", Fail::Display, true, true, 0},
        {"view manager", Fail::ViewMgr, true, true, 0},
        {"clipboard", Fail::Clipboard, true, true, 0},
    };
    for (const Case& c : kCases) {
        StartFolder folder(c.fonts);
        testsupport::ScriptedMessageBox boxes;
        for (int i = 0; i < c.boxes; ++i)
            boxes.Answer(platform::MessageBoxChoice::Ok);
        Log log;
        TestApp app(log, folder.temp.Path());
        app.fail = c.fail;
        app.resourcesPresent = c.resources;
        EXPECT_FALSE(app.InitInstance()) << c.name;
        EXPECT_FALSE(app.IsInitialized()) << c.name;
        EXPECT_EQ(boxes.Boxes().size(), static_cast<std::size_t>(c.boxes)) << c.name;
        if (!c.resources) {
            ASSERT_FALSE(boxes.Boxes().empty());
            EXPECT_EQ(boxes.Boxes()[0].request.text, "Resource File Not Loaded!");
            EXPECT_EQ(GetIniFile(), nullptr) << "no singleton made without the resource library";
        }
        // Singletons made before the failed step may already have logged their deletion. Clearing
        // here, and reading the INI text only now, limits the checks below to what ExitInstance
        // does.
        log.clear();
        const std::string before = folder.IniText();
        app.ExitInstance();
        EXPECT_TRUE(log.empty()) << c.name;
        EXPECT_EQ(folder.IniText(), before) << c.name;
        (void)testsupport::TakeAsserts();
    }
}

// TestApp adds its own earlierTopic under the same names just before it returns the new topic, so
// the manager refuses the new one. The earlier topic has a null log and stays silent, so the
// "topic deleted" entry can come only from the refused topic, which must not leak.
TEST(QenApp, ACrossProbeTopicTheManagerRefusesEndsTheStart)
{
    StartFolder folder;
    Log log;
    TestApp app(log, folder.temp.Path());
    app.duplicateTopic = true;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_NE(std::find(log.begin(), log.end(), "topic deleted"), log.end());
    log.clear();
    app.ExitInstance();
    EXPECT_TRUE(log.empty());
}

TEST(QenApp, ARuntimeFolderOpenToOthersEndsTheStartWithItsReason)
{
    StartFolder folder;
    const std::string previous = std::getenv("TIRVO_RUNTIME_DIR") ? std::getenv("TIRVO_RUNTIME_DIR") : "";
    const std::string open = folder.temp.File("open-runtime");
    ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
    // The umask can take bits away from the mode given to mkdir, so chmod sets exactly the 0755
    // that the expected message quotes.
    ASSERT_EQ(chmod(open.c_str(), 0755), 0);
    setenv("TIRVO_RUNTIME_DIR", open.c_str(), 1);
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    Log log;
    {
        TestApp app(log, folder.temp.Path());
        // The start has to fail with a message to the user and without a failed assertion, hence
        // the count of 0.
        EXPECT_ASSERTS(0, EXPECT_FALSE(app.InitInstance()));
        app.ExitInstance();
    }
    // Put back before the ASSERT below, which would leave the test early and let the open folder's
    // path reach later tests.
    setenv("TIRVO_RUNTIME_DIR", previous.c_str(), 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, "QEN cannot start: the runtime folder \"" + open +
                                                 "\" is open to other users (mode 0755); it must be mode 0700.");
}

// A first start (no settings file, no key-binding file) and a settings file that is a
// folder: each says what there is to say in one message and QEN starts with the defaults.
TEST(QenApp, EachStartWithMissingOrBadSettingsSaysItOnceAndGoesOn)
{
    struct Case {
        const char* what;
        bool iniIsFolder;
        const char* caption;
        // Fragments that must all appear in the text of the one box. The full text is not compared
        // because it holds the path of the temporary folder.
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"first start", false, "Information 6035",
         {"QEN.INI was not found: a new, empty one was created as ", "/QEN.INI. Every option starts with its default",
          "/QEN.KEY was not there either: the default key bindings are used"}},
        {"a folder in the settings file's place", true, "Warning 5101",
         {"/QEN.INI: Is a directory\nNo configuration changes will be saved!"}},
    };
    for (const Case& c : cases) {
        StartFolder folder;
        testsupport::EnvOverride config("TIRVO_CONFIG_DIR", folder.temp.Path());
        // StartFolder has written both files, so they are removed to get the state of a first
        // start.
        std::remove(folder.IniPath().c_str());
        std::remove(folder.temp.File("QEN.KEY").c_str());
        if (c.iniIsFolder) {
            ASSERT_EQ(mkdir(folder.IniPath().c_str(), 0700), 0);
            // The key-binding file is put back for this case, so the settings path being a folder
            // is the only thing left to report.
            testsupport::WriteFileBytes(folder.temp.File("QEN.KEY"), "# no bindings\r\n");
        }
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        Log log;
        TestApp app(log, folder.temp.Path());
        ASSERT_TRUE(app.InitInstance()) << c.what;
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.what;
        EXPECT_EQ(boxes.Boxes()[0].request.caption, c.caption) << c.what;
        for (const std::string& part : c.said)
            EXPECT_NE(boxes.Boxes()[0].request.text.find(part), std::string::npos)
                << c.what << ": " << part << " in " << boxes.Boxes()[0].request.text;
        // Both cases end with the same default grid, whether the settings file was newly created
        // or could not be used.
        EXPECT_EQ(GetEnvironment()->GetCurrentGrid(), 25400) << c.what;
        app.ExitInstance();
        // Still one box after the exit: the shutdown does not repeat the complaint, even where the
        // settings path is a folder and nothing can be saved.
        EXPECT_EQ(boxes.Boxes().size(), 1u) << c.what;
    }
}

// The settings name a key-binding file that cannot be read and hold a line that is no
// setting: the start says both in one box.
TEST(QenApp, AKeyFileTheSettingsNameThatCannotBeReadIsSaidWithTheirOwnUnusableLines)
{
    StartFolder folder;
    testsupport::EnvOverride config("TIRVO_CONFIG_DIR", folder.temp.Path());
    const std::string missing = folder.temp.File("missing.key");
    testsupport::WriteFileBytes(folder.IniPath(), "[Orvanel]\r\nKeyFile=" + missing + "\r\nno setting here\r\n");
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    Log log;
    TestApp app(log, folder.temp.Path());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const std::string& text = boxes.Boxes()[0].request.text;
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Warning 5065");
    EXPECT_NE(text.find("The configured key-binding file " + missing + " cannot be read ("), std::string::npos)
        << text;
    EXPECT_NE(text.find("QEN.INI holds what cannot be read; it is ignored:\nline 3: \"no setting here\" is no setting."),
              std::string::npos)
        << text;
    app.ExitInstance();
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

// A full disk at exit: the settings are not saved, which the shutdown says once, with the
// system's reason, and the file keeps what it held.
TEST(QenApp, SettingsThatCannotBeSavedAtExitAreSaidWithTheReason)
{
    StartFolder folder;
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    Log log;
    TestApp app(log, folder.temp.Path());
    ASSERT_TRUE(app.InitInstance());
    // No box during the start, so the single box counted at the end belongs to the close or the
    // shutdown.
    ASSERT_TRUE(boxes.Boxes().empty());
    GetConfigMgr()->rotationStep = 900;
    // The rotation step is assigned straight to its field, so the test also sets the changed flag
    // to give the exit something to save.
    GetConfigMgr()->changed = true;
    const std::string before = folder.IniText();
    {
        // The fault lasts until the block ends and so covers both the closing of the window and
        // ExitInstance. Two steps run under it, yet only one box is expected.
        const platform::ScopedWriteFault full({"QEN.INI", 0, 0});
        // The main window closes first, as when the user ends QEN; then the shutdown saves.
        app.GetMainFrame()->SendMessage(win::WM_CLOSE, 0, 0);
        app.ExitInstance();
    }
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Error 5464");
    EXPECT_NE(boxes.Boxes()[0].request.text.find("QEN.INI: No space left on device."), std::string::npos)
        << boxes.Boxes()[0].request.text;
    EXPECT_EQ(folder.IniText(), before);
}

TEST(QenApp, SettingsSurviveARestart)
{
    StartFolder folder;
    // An INI file of an older run keeps its values under the program's name.
    platform::WritePrivateProfileString("QEN", "GridColor", "abcdef", folder.IniPath());
    // This older value differs from the 0x123456 set during the first run. If the second run read
    // the old section in preference to the saved one, it would get 0x111111 and fail.
    platform::WritePrivateProfileString("QEN", "SelectionColor", "111111", folder.IniPath());
    Log log;
    {
        TestApp app(log, folder.temp.Path());
        ASSERT_TRUE(app.InitInstance());
        auto* display = static_cast<QenDisplayMgr*>(DisplayMgr::Get());
        // The stored text is read as hexadecimal digits, so "abcdef" becomes 0xABCDEF.
        EXPECT_EQ(display->gridColor, 0xABCDEFu);
        display->setSelectionColor(0x123456);
        display->displaySettingsModified = true;
        GetConfigMgr()->rotationStep = 900;
        GetConfigMgr()->changed = true;
        // The file has to exist before the settings name it: a configured key file that cannot be
        // read brings up a warning at the next start.
        testsupport::WriteFileBytes(folder.temp.File("my.key"), "# no bindings\r\n");
        GetIniFile()->WriteString(7391u, folder.temp.File("my.key").c_str());
        app.ExitInstance();
    }
    {
        TestApp app(log, folder.temp.Path());
        ASSERT_TRUE(app.InitInstance());
        auto* display = static_cast<QenDisplayMgr*>(DisplayMgr::Get());
        EXPECT_EQ(display->selectionColor(), 0x123456u);
        // The first run never changed the grid colour, so this shows that a value taken from the
        // older section survives the save and the restart too.
        EXPECT_EQ(display->gridColor, 0xABCDEFu);
        EXPECT_EQ(GetConfigMgr()->GetRotationStep(), 900);
        char keyFile[260] = "";
        GetIniFile()->GetString(7391u, keyFile, sizeof keyFile, "");
        EXPECT_EQ(keyFile, folder.temp.File("my.key"));
        app.ExitInstance();
    }
}

TEST(QenApp, HelpPathComesFromTheIniFileOrTheProgramFolder)
{
    StartFolder folder;
    Log log;
    TestApp app(log, folder.temp.Path());
    ASSERT_TRUE(app.InitInstance());
    // StartFolder's INI file has no HelpPath entry, so this first call gives the fallback in the
    // program folder.
    const std::string fallback = app.GetHelpPath();
    EXPECT_EQ(fallback, platform::ToPosixPath(platform::ModuleDirectory()) + "/QEN.html");
    GetIniFile()->WriteString("HelpPath", "C:\\help\\qen.hlp");
    // The same running application gives the new path, so the entry is looked up at each call and
    // not kept from the start. The text comes back as written, backslashes included.
    EXPECT_EQ(app.GetHelpPath(), "C:\\help\\qen.hlp");
    app.ExitInstance();
}

// Stands in for the help viewer: it keeps each request for the test to inspect and reports
// success, so no help window opens.
class RecordingViewer : public HelpViewer {
public:
    bool Show(platform::WindowHandle, const HelpRequest& request) override
    {
        requests.push_back(request);
        return true;
    }
    std::vector<HelpRequest> requests;
};

TEST(QenApp, HelpRequestsGoToTheHelpFileAsTheyAsk)
{
    StartFolder folder;
    Log log;
    TestApp app(log, folder.temp.Path());
    ASSERT_TRUE(app.InitInstance());
    GetIniFile()->WriteString("HelpPath", "C:\\help\\qen.hlp");
    RecordingViewer viewer;
    // The viewer is a local object, so the previous one is kept here and set again before the test
    // ends. Otherwise the program would hold a pointer to a destroyed viewer.
    HelpViewer* previous = SetHelpViewer(&viewer);
    const std::string program = platform::ToPosixPath(platform::ModuleDirectory()) + "/QEN.html";
    struct Case {
        unsigned data;
        unsigned command;
        std::string file;
        unsigned shown;
        int context;
    };
    // The data value can override the command: 0x20080 and 0x20081 both open the contents,
    // although they come with a context command and a help-on-help command. An ordinary context
    // such as 77 passes through, and the command 0x000B falls back to the contents. Help on help
    // with data 0 goes to the program's own QEN.html, even though the INI file names another file.
    const Case kCases[] = {
        {0x20080, kHelpContext, "C:\\help\\qen.hlp", kHelpContents, 0},
        {0x20081, kHelpOnHelp, "C:\\help\\qen.hlp", kHelpContents, 0},
        {77, kHelpContext, "C:\\help\\qen.hlp", kHelpContext, 77},
        {0, kHelpContents, "C:\\help\\qen.hlp", kHelpContents, 0},
        {0, 0x000B, "C:\\help\\qen.hlp", kHelpContents, 0},
        {0, kHelpOnHelp, program, kHelpOnHelp, 0},
    };
    for (const Case& c : kCases) {
        viewer.requests.clear();
        EXPECT_TRUE(app.WinHelp(c.data, c.command));
        ASSERT_EQ(viewer.requests.size(), 1u);
        EXPECT_EQ(viewer.requests[0].file, c.file) << c.data << " " << c.command;
        EXPECT_EQ(viewer.requests[0].command, c.shown) << c.data << " " << c.command;
        // The context number is compared only for context requests, so the 0 in the other rows is
        // not checked.
        if (c.shown == kHelpContext) {
            EXPECT_EQ(viewer.requests[0].context, c.context);
        }
    }
    // The application's help command is help on using help.
    viewer.requests.clear();
    EXPECT_TRUE(app.OnCommand(qencmd::kHelpUsing));
    ASSERT_EQ(viewer.requests.size(), 1u);
    EXPECT_EQ(viewer.requests[0].command, kHelpOnHelp);
    SetHelpViewer(previous);
    app.ExitInstance();
}

}  // namespace
