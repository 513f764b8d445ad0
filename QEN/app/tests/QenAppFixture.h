#pragma once

#include "QEN/app/HostKind.h"
#include "QEN/app/QenApp.h"
#include "QEN/app/QenDisplayMgr.h"
#include "QEN/app/QenViewMgr.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Environment.h"
#include "cmn/core/TopicObj.h"
#include "cmn/framework/ResourceLibraryFile.h"
#include "cmn/framework/ViewMgr.h"
#include "cmn/document/Clipboard.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "platform/FileSystem.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qenapptest {

using Log = std::vector<std::string>;

class RecordingEnvironment : public Environment {
public:
    explicit RecordingEnvironment(Log& log) : log(log) {}
    ~RecordingEnvironment() override { log.push_back("environment deleted"); }
    void SaveSettings() override
    {
        log.push_back("environment saved");
        Environment::SaveSettings();
    }
    Log& log;
};

class RecordingConfig : public ConfigMgr {
public:
    explicit RecordingConfig(Log& log) : log(log) {}
    ~RecordingConfig() override { log.push_back("configuration deleted"); }
    void Save() override
    {
        log.push_back("configuration saved");
        ConfigMgr::Save();
    }
    Log& log;
};

class RecordingDisplay : public QenDisplayMgr {
public:
    explicit RecordingDisplay(Log& log) : log(log) {}
    ~RecordingDisplay() override { log.push_back("display deleted"); }
    void Save() override
    {
        log.push_back("display saved");
        QenDisplayMgr::Save();
    }
    Log& log;
};

class RecordingViewMgr : public QenViewMgr {
public:
    explicit RecordingViewMgr(Log& log) : log(log) {}
    ~RecordingViewMgr() override { log.push_back("view manager deleted"); }
    Log& log;
};

class RecordingTopic : public TopicObj {
public:
    explicit RecordingTopic(Log* log) : log(log) { SetNames("VASKO_HIGHLIGHT", "SCH"); }
    ~RecordingTopic() override
    {
        if (log)
            log->push_back("topic deleted");
    }
    bool OnData(const char*, const void*, int) override { return false; }
    bool OnRequest(const char*, void**, int*) override { return false; }
    Log* log;
};

// The steps a test makes fail.
enum class Fail { None, ClassRegister, Environment, Config, Display, ViewMgr, Clipboard };

// QEN's application with recording singletons, the resource library of the build, its
// INI file and start folder in a temporary folder, and a scripted load.
class TestApp : public QenApp {
public:
    TestApp(Log& log, const std::string& folder) : log(log), folder(folder) {}

    ~TestApp() override
    {
        if (duplicateTopic)
            GetTopicMgr().RemoveTopic(&earlierTopic);
    }
    Fail fail = Fail::None;
    bool duplicateTopic = false;
    bool resourcesPresent = true;
    // The load's answer, and what it does to the new design first.
    std::uint8_t loadStatus = 0;
    std::function<void()> onLoad;
    int loads = 0;
    // The host link's own load from a running host.
    bool realLoad = false;

    using QenApp::InitInstance;

protected:
    bool RegisterMainWindowClass() override
    {
        return fail != Fail::ClassRegister && QenApp::RegisterMainWindowClass();
    }
    // The test's capture stays the assertion handler.
    void InstallAssertionHandler() override {}
    std::string IniDirectory() const override { return folder; }
    resources::ResourceSearchEnvironment SearchEnvironment() const override
    {
        resources::ResourceSearchEnvironment system;
        system.profileString = [](const std::string&, const std::string&) { return std::string(); };
        system.programDirectory = resourcesPresent ? std::string(SUITE_RESOURCE_LIBRARY_DIR) : folder;
        return system;
    }
    std::unique_ptr<Environment> MakeEnvironment() override
    {
        if (fail == Fail::Environment)
            return nullptr;
        QenApp::MakeEnvironment();  // installs the stroke fonts' maker
        return std::make_unique<RecordingEnvironment>(log);
    }
    void ShowSplash() override { log.push_back("splash"); }
    std::unique_ptr<ConfigMgr> MakeConfigMgr() override
    {
        return fail == Fail::Config ? nullptr : std::make_unique<RecordingConfig>(log);
    }
    std::unique_ptr<QenDisplayMgr> MakeDisplayMgr() override
    {
        return fail == Fail::Display ? nullptr : std::make_unique<RecordingDisplay>(log);
    }
    std::unique_ptr<ViewMgr> MakeViewMgr() override
    {
        return fail == Fail::ViewMgr ? nullptr : std::make_unique<RecordingViewMgr>(log);
    }
    std::unique_ptr<Clipboard> MakeClipboard() override
    {
        return fail == Fail::Clipboard ? nullptr : QenApp::MakeClipboard();
    }
    std::unique_ptr<TopicObj> MakeCrossProbeTopic() override
    {
        // A topic of the same name is there already: the manager refuses the new one.
        if (duplicateTopic)
            GetTopicMgr().AddTopic(&earlierTopic);
        return std::make_unique<RecordingTopic>(&log);
    }
    std::uint8_t LoadActiveDesign() override
    {
        ++loads;
        if (realLoad)
            return QenApp::LoadActiveDesign();
        if (onLoad)
            onLoad();
        return loadStatus;
    }
    void BuildAttributeRegistry() override
    {
        log.push_back("registry built");
        QenApp::BuildAttributeRegistry();
    }
    void FreeAttributeRegistry() override
    {
        log.push_back("registry freed");
        QenApp::FreeAttributeRegistry();
    }

private:
    Log& log;
    std::string folder;
    RecordingTopic earlierTopic{nullptr};
};

// A start folder with the stroke fonts and an empty QEN.INI, the current directory while
// the object lives.
class StartFolder {
public:
    explicit StartFolder(bool withFonts = true)
    {
        platform::GetCurrentDirectory(previous);
        // Stroke fonts good enough for a design's default text style.
        if (withFonts) {
            const testsupport::FontBytes font = testsupport::SingleByteFontFile(
                65, 1, 10, -3,
                {{65, 8, testsupport::Words({testsupport::MoveTo(0, 0), testsupport::DrawTo(1, 1),
                                             testsupport::GlyphEnd()})}});
            for (const char* face : {"QUALITY.chr", "BASIC.chr", "LCOM.chr"})
                testsupport::WriteFileBytes(temp.File(face), std::string(font.begin(), font.end()));
        }
        // The settings name a key-binding file of the folder: without one the main frame
        // would warn that the default file cannot be read.
        testsupport::WriteFileBytes(IniPath(), "[Orvanel]\r\nKeyFile=" + temp.File("QEN.KEY") + "\r\n");
        testsupport::WriteFileBytes(temp.File("QEN.KEY"), "# no bindings\r\n");
        platform::ChangeDirectory(temp.Path().c_str());
        testsupport::EnsureQtApplication();
    }
    ~StartFolder() { platform::ChangeDirectory(previous.c_str()); }
    StartFolder(const StartFolder&) = delete;
    StartFolder& operator=(const StartFolder&) = delete;

    std::string IniPath() const { return temp.File("QEN.INI"); }
    std::string IniText() const { return testsupport::ReadFileBytes(IniPath()); }

    testsupport::TempDir temp;

private:
    std::string previous;
};

// QEN started for the PCB editor in a start folder of its own; it exits after the test.
class StartedAppTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetHostKind("PCB");
        ASSERT_TRUE(app.InitInstance());
    }
    void TearDown() override { app.ExitInstance(); }

    StartFolder folder;
    Log log;
    TestApp app{log, folder.temp.Path()};
};

}  // namespace qenapptest
