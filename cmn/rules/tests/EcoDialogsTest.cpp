/*
 * Drives the ECO dialogs by script and checks what they hand back to the caller. A test queues
 * steps on a modal driver, and a RunModal call then plays the next step against the open dialog;
 * message boxes and the file chooser are scripted as well, so these helpers must be in place
 * before RunModal. RunModal gives 1 when the dialog was accepted and 0 when it was cancelled. The
 * last test goes through the ECO manager instead, which reaches the save dialog by way of an
 * installed runner.
 */
#include "cmn/rules/EcoDialogs.h"

#include "cmn/rules/DesignChangeEvent.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/framework/AFileDialog.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/rules/tests/EcoTestDesign.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;
using platform::MessageBoxChoice;

// Control ids through which the scripts reach a dialog's items. Some serve several dialogs: the
// path id is used for import and save, the view id for import and export.
constexpr int kPath = 1314;
constexpr int kBrowse = 1156;
constexpr int kView = 1157;
constexpr int kOption = 1485;
constexpr int kNote = 1040;
constexpr int kExport = 1158;

// Takes over as the file chooser for as long as it lives and passes the request to a callback,
// which plays the user. The destructor puts the previous chooser back, so nested ones must end in
// reverse order of creation.
class Chooser : public framework::FileChooser {
public:
    using Act = std::function<bool(AFileDialog&, framework::FileDialogSession&)>;
    explicit Chooser(Act act) : m_act(std::move(act)) { m_previous = framework::SetFileChooser(this); }
    ~Chooser() override { framework::SetFileChooser(m_previous); }
    bool Choose(AFileDialog& dialog, framework::FileDialogSession& session) override
    {
        ++shown;
        return m_act(dialog, session);
    }
    int shown = 0;

private:
    Act m_act;
    framework::FileChooser* m_previous;
};

class EcoDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A Qt application object has to exist before widgets are created, so this comes ahead of
        // any dialog.
        testsupport::EnsureQtApplication();
        design.ecoMgr = &eco;
        config.strings.assign(6, "");
        config.strings[1] = "true";
        // The fixture lends out its own config object, so TearDown has to withdraw it before that
        // member is destroyed.
        SetConfigMgr(&config);
    }
    void TearDown() override { SetConfigMgr(nullptr); }

    // Returns a path in the test's own temporary folder. The file itself is created only when
    // bytes are given, so a test can also name a file that does not exist yet.
    std::string File(const char* name, const char* bytes = nullptr)
    {
        const std::string path = dir.Path() + "/" + name;
        if (bytes) {
            EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
        }
        return path;
    }

    ecotest::EcoDesign design;
    ecotest::TestEcoMgr eco;
    ConfigMgr config;
    testsupport::TempDir dir;
};

TEST_F(EcoDialogsTest, ImportWithoutAFileAsksForOneAndTakesTheBrowsedPath)
{
    const std::string chosen = File("changes.was", "x");
    // This file does not exist, so the dialog is expected to show the no-file text in place of the
    // path.
    char path[260] = "/nowhere/missing.eco";
    testsupport::ScriptedMessageBox boxes;
    // Two answers for two refused attempts: the first Enter meets the no-file text (5380), the
    // second an empty field (5032). Only the third, after browsing, closes the dialog.
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    // With this design type the chooser is expected to offer .was files.
    design.designType = 1;
    Chooser chooser([&](AFileDialog& dialog, framework::FileDialogSession& session) {
        EXPECT_TRUE(dialog.IsOpen());
        EXPECT_EQ(dialog.GetDefExt(), "was");
        EXPECT_EQ(dialog.GetFilter(), "WasIs Files (*.WAS)|*.was||");
        EXPECT_EQ(dialog.GetTitle(), "Choose ECO File");
        EXPECT_NE(dialog.GetFlags() & framework::kOfnHideReadOnly, 0u);
        session.TypeName(chosen);
        return true;
    });
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(d.GetItemTextString(kPath), "(no file)");
        EXPECT_FALSE(d.IsItemEnabled(kView));
        EXPECT_FALSE(d.IsItemEnabled(kOption));
        input.PressEnter();  // the no-file text is no path
        d.SetItemText(kPath, "");
        input.PressEnter();
        input.Click(kBrowse);
        // Browsing must update the dialog at once: the field takes the path and the view button,
        // disabled until now, comes alive.
        EXPECT_EQ(d.GetItemTextString(kPath), chosen);
        EXPECT_TRUE(d.IsItemEnabled(kView));
        input.PressEnter();
    });
    EcoImportDlg dialog(path, sizeof path, nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_EQ(std::string(path), chosen);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Error 5380");
    EXPECT_NE(boxes.Boxes()[0].request.text.find("(no file)"), std::string::npos);
    EXPECT_EQ(boxes.Boxes()[1].request.caption, "Error 5032");
}

TEST_F(EcoDialogsTest, AnExistingFileIsShownAndADeletedOneIsStillAccepted)
{
    const std::string existing = File("board.eco", "x");
    char path[260] = "";
    GenStrCopy(path, existing.c_str(), sizeof path);
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        EXPECT_EQ(input.Dialog().GetItemTextString(kPath), existing);
        EXPECT_TRUE(input.Dialog().IsItemEnabled(kView));
        // The file vanishes while the dialog is open, yet Enter still returns its path. A caller
        // must therefore be ready for a path whose file is gone.
        std::remove(existing.c_str());
        input.PressEnter();
    });
    EcoImportDlg dialog(path, sizeof path, nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_EQ(std::string(path), existing);
}

TEST_F(EcoDialogsTest, APathLongerThanTheBufferIsRefusedNotCut)
{
    char path[32] = "";
    // The path has 5 + 60 + 4 = 69 characters for a buffer of 32. A cut path could name some other
    // file, so the dialog reports error 5405, stays open until Escape, and leaves the buffer empty
    // as it was.
    const std::string longPath = "/tmp/" + std::string(60, 'p') + ".eco";
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        input.Dialog().SetItemText(kPath, longPath.c_str());
        input.PressEnter();
        input.PressEscape();
    });
    EcoImportDlg dialog(path, sizeof path, nullptr);
    EXPECT_EQ(dialog.RunModal(), 0);
    EXPECT_EQ(std::string(path), "");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Error 5405");
}

TEST_F(EcoDialogsTest, SaveTakesPathAndNoteAndBrowseOffersOnlyAnExistingName)
{
    char path[260] = "/tmp/not-there-yet.eco";
    char note[2000] = "old note";
    // Starts as a text the chooser would not supply, so an empty result later shows that the
    // callback ran and found the name field empty. The path shown in the dialog names no existing
    // file and so is not offered.
    std::string offered = "unset";
    Chooser chooser([&](AFileDialog& dialog, framework::FileDialogSession& session) {
        EXPECT_FALSE(dialog.IsOpen());
        offered = session.GetNameField();
        session.TypeName(dir.Path() + "/saved");
        return true;
    });
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(d.GetItemTextString(kPath), "/tmp/not-there-yet.eco");
        EXPECT_EQ(d.GetItemTextString(kNote), "");
        // The caller's old note is already gone while the dialog is open, before anything is
        // accepted.
        EXPECT_EQ(std::string(note), "");
        input.Click(kBrowse);
        // Unlike a path, a note that is too long is cut: of 2000 typed characters, 1999 fit beside
        // the terminating zero.
        input.Type(kNote, std::string(2000, 'n').c_str());
        input.PressEnter();
    });
    EcoSaveDlg dialog(path, sizeof path, note, sizeof note, nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_EQ(offered, "");
    // The save dialog's name takes the filter's extension.
    EXPECT_EQ(std::string(path), dir.Path() + "/saved.eco");
    EXPECT_EQ(std::string(note).size(), 1999u);
}

TEST_F(EcoDialogsTest, SaveWithAnEmptyPathAsksForOne)
{
    char path[260] = "/tmp/a.eco";
    char note[16] = "";
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        input.Dialog().SetItemText(kPath, "");
        input.PressEnter();
        // The refused Enter left the dialog open, so Escape is what ends it, and the caller's path
        // stays as it was.
        input.PressEscape();
    });
    EcoSaveDlg dialog(path, sizeof path, note, sizeof note, nullptr);
    EXPECT_EQ(dialog.RunModal(), 0);
    EXPECT_EQ(std::string(path), "/tmp/a.eco");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Error 5032");
}

TEST_F(EcoDialogsTest, ExportClosesOnlyByExportOrCancel)
{
    // Change events and recording are switched on before the net is added, so that there is a
    // record to view and export.
    eco.EnableChangeEvents(true);
    eco.SetRecording(true, false);
    ASSERT_TRUE(eco.RecordNetAdd("N1", false));
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        EXPECT_TRUE(input.Dialog().IsItemEnabled(kView));
        input.PressEnter();
        // Enter, which accepts the other dialogs, must leave this one running.
        EXPECT_EQ(input.Dialog().GetMode(), ADialog::kModal);
        input.Click(kView);
        input.Click(kExport);
    });
    driver.Then([&](DialogInput& input) { input.PressEscape(); });
    {
        // The inner scope destroys the first dialog before the second is built. The driver gives
        // its first step to this run and its second to the next.
        EcoExportDlg dialog(nullptr);
        EXPECT_EQ(dialog.RunModal(), 1);
    }
    EXPECT_NE(testsupport::ReadFileBytes(EcoMgr::ScratchEcoPath()).find("N1"), std::string::npos);
    EcoExportDlg dialog(nullptr);
    EXPECT_EQ(dialog.RunModal(), 0);
    // The first run must have been closed by the export button itself, not left open when its
    // script ran out.
    EXPECT_FALSE(driver.Runs()[0].leftOpen);
}

TEST_F(EcoDialogsTest, OnOffWritesTheChoiceOnOkOnly)
{
    bool flag = true;
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        // Button 1231 is checked while the flag is true, and 1232 is the choice that makes it
        // false. The first script picks 1232 and escapes, so the flag must survive; the second
        // confirms with Enter.
        EXPECT_EQ(input.Dialog().IsButtonChecked(1231), 1);
        input.Click(1232);
        input.PressEscape();
    });
    driver.Then([&](DialogInput& input) {
        input.Click(1232);
        input.PressEnter();
    });
    EcoOnOffDlg first(&flag, nullptr);
    EXPECT_EQ(first.RunModal(), 0);
    EXPECT_TRUE(flag);
    EcoOnOffDlg second(&flag, nullptr);
    EXPECT_EQ(second.RunModal(), 1);
    EXPECT_FALSE(flag);
}

TEST_F(EcoDialogsTest, TheInstalledRunnerSavesTheRecordsThroughTheSaveDialog)
{
    rules::EcoDialogRunner runner;
    // SaveEcoFile finds the dialog through this installed pointer. The runner is a local object,
    // so it is taken out again before the test returns.
    rules::EcoDialogs::Install(&runner);
    eco.EnableChangeEvents(true);
    eco.SetRecording(true, false);
    ASSERT_TRUE(eco.RecordNetClassAdd("PWR", false));
    const std::string target = File("out.eco");
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        input.Dialog().SetItemText(kPath, target.c_str());
        input.Type(kNote, "release 2");
        input.PressEnter();
    });
    EXPECT_TRUE(eco.SaveEcoFile("board.pcb"));
    rules::EcoDialogs::Install(nullptr);
    const std::string written = testsupport::ReadFileBytes(target);
    EXPECT_NE(written.find("release 2"), std::string::npos);
    EXPECT_NE(written.find("PWR"), std::string::npos);
}

}  // namespace
