/*
 * Checks the help behaviour of TFormWithHelp: F1 topics, What's-This pop-ups, the test-mode
 * printout of modal dialogs and the host's dialog font. The FormHelp fixture points the program
 * name at a temporary folder and installs a client whose launcher records messages instead of
 * sending them. A test writes the topic tables, sends an event to the edit and then reads the
 * recorded launcher calls or pop-ups. Client, program name and pop-up viewer are global, so each
 * is reset when its user ends.
 */
#include "RTL/controls/FormWithHelp.h"

#include "RTL/RT_ClientServerInterface.h"
#include "RTL/Rt_Util.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testsupport::TempDir;

// Sends a press without a release. Qt passes a key event that a widget ignores on to its parent,
// which is how F1 on the edit can reach the form.
void KeyClick(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
}
using testsupport::WriteFileBytes;

class RecordingLauncher : public IProcessLauncher {
public:
    std::int32_t PostMessage(const std::string& name, const char* parameters, int, int) override
    {
        calls.push_back(name + " " + parameters);
        return 0;
    }
    std::vector<std::string> calls;
};

// Stands in for the host program. The launcher is a member, so the pointer handed out is valid
// only as long as this client lives.
class HelpClient : public IClient {
public:
    IServerModule* GetServerModule(const std::string&) override { return nullptr; }
    IProcessLauncher* ProcessLauncher() override { return &launcher; }
    IOptionsManager* OptionsManager() override { return nullptr; }
    void GetDialogFont(ClientDialogFont& font) override { font = dialogFont; }
    RecordingLauncher launcher;
    ClientDialogFont dialogFont;
};

struct Popup {
    std::string file;
    int context = -1;
};

// A dialog with an edit on the second page of a tab widget, and the program's help
// files in a folder of their own.
class FormHelp : public testing::Test {
protected:
    FormHelp()
    {
        std::filesystem::create_directories(m_dir.File("Help"));
        // The program's path decides where help is looked for: the Help folder beside it, with
        // file names that start with its base name, Qen.
        SetProgramFileName(m_dir.File("Qen"));
        SetClientInterface(&client);
        pages = new QTabWidget(&form);
        first = new QWidget;
        first->setObjectName("General");
        second = new QWidget;
        second->setObjectName("Units");
        edit = new QLineEdit(second);
        edit->setObjectName("UnitEdit");
        // addTab takes ownership of the page, so the pages created without a parent are still
        // deleted with the form.
        pages->addTab(first, "General");
        pages->addTab(second, "Units");
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(pages);
        form.setObjectName("Options");
    }
    ~FormHelp() override
    {
        // The destructor body runs before the members are destroyed, so the global pointer is
        // cleared while the client still exists.
        SetClientInterface(nullptr);
        SetProgramFileName(platform::ModuleFileName());
    }
    // The first table holds the topics of whole forms, the second those of pages and controls. The
    // .chm is left empty because the tests compare only the address that is posted.
    void WriteTables(const std::string& formTable, const std::string& controlTable)
    {
        ASSERT_TRUE(WriteFileBytes(m_dir.File("Help/Qen.chm"), ""));
        ASSERT_TRUE(WriteFileBytes(m_dir.File("Help/Qen.id"), formTable));
        ASSERT_TRUE(WriteFileBytes(m_dir.File("Help/Qenwth.id"), controlTable));
    }
    void PressF1()
    {
        form.show();
        // The edit's page must be the current one, both for the edit to be visible and for its
        // topic to count as the active page's.
        pages->setCurrentIndex(1);
        edit->setFocus();
        KeyClick(edit, Qt::Key_F1);
        form.hide();
    }
    std::string Address(const std::string& file, const std::string& page) const
    {
        // The file name follows the folder directly, so the folder is expected to end with its
        // separator.
        return "Client:ShowDynamicHelp ForceUpdate=True|Address=" + GetProgramHelpFolder() + file + "::/" + page;
    }

    // The application comes before the first widget.
    struct Application {
        // Members are built in the order they are declared and destroyed in reverse. Qt needs an
        // application before any widget, and the folder and client must outlive the form, so
        // moving these declarations changes what works.
        Application() { testsupport::EnsureQtApplication(); }
    } m_application;
    TempDir m_dir;
    HelpClient client;
    TFormWithHelp form{"TOptionsForm"};
    QTabWidget* pages;
    QWidget* first;
    QWidget* second;
    QLineEdit* edit;
};

}  // namespace

TEST_F(FormHelp, F1ShowsTheTopicOfTheActivePage)
{
    // Three topics could match. The one for Units wins over the form's own because that page is
    // showing, and General is passed over. The address carries the topic's name, not its number
    // 20.
    WriteTables("Dlg_Options=10\r\n", "Dlg_Units=20\r\nDlg_General=30\r\n");
    PressF1();
    ASSERT_EQ(client.launcher.calls.size(), 2u);
        // A page's topic comes from the What's-This table and shows in that file's ".chm".
    EXPECT_EQ(client.launcher.calls[1], Address("Qenwth.chm", "Dlg_Units.htm"));
}

TEST_F(FormHelp, F1FallsBackToTheFormsTopic)
{
    // With no topic for the page, the form's own is used, and the address then names Qen.chm
    // instead of Qenwth.chm.
    WriteTables("Dlg_Options=10\r\n", "");
    PressF1();
    ASSERT_EQ(client.launcher.calls.size(), 2u);
    EXPECT_EQ(client.launcher.calls[1], Address("Qen.chm", "Dlg_Options.htm"));
}

TEST_F(FormHelp, F1WithAModifierOrHelpDisabledShowsNothing)
{
    // Both tables hold a matching topic, so an empty call list can't be put down to a failed
    // lookup.
    WriteTables("Dlg_Options=10\r\n", "Dlg_Units=20\r\n");
    form.show();
    edit->setFocus();
    KeyClick(edit, Qt::Key_F1, Qt::ShiftModifier);
    form.SetHelpEnabled(false);
    KeyClick(edit, Qt::Key_F1);
    form.hide();
    EXPECT_TRUE(client.launcher.calls.empty());
}

TEST(FormWithHelp, ModalDialogsInTestModePrintAndExit)
{
    TempDir dir;
    const std::string out = dir.File("stdout.txt");
    // The statement runs in a child process, so the redirected stdout and the exit don't touch the
    // test program. The exit code tells the outcomes apart: 1 is the expected exit from within
    // ShowModal, 2 means that ShowModal returned, and 3 that stdout could not be redirected.
    EXPECT_EXIT(
        {
            testsupport::EnsureQtApplication();
            testsupport::WriteFileBytes(platform::RegistryFilePath(),
                                        "[HKEY_LOCAL_MACHINE\\Software\\Norvane\\TestMode]\n");
            if (!std::freopen(out.c_str(), "w", stdout))
                std::_Exit(3);
            TFormWithHelp form("TOptionsForm");
            form.setWindowTitle("Options");
            form.ShowModal();
            std::_Exit(2);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(testsupport::ReadFileBytes(out), "Running modal dialog TOptionsForm Options\n");
}

namespace {

// Records the What's-This pop-ups the form asks for.
struct PopupRecorder {
    PopupRecorder()
    {
        SetContextPopupViewer([this](QWidget*, const QPoint&, const std::string& file, int context) {
            popups.push_back({file, context});
        });
    }
    ~PopupRecorder() { SetContextPopupViewer(nullptr); }
    std::vector<Popup> popups;
};

}  // namespace

TEST_F(FormHelp, WhatsThisLooksUpTheControlByContainerNameThenClassName)
{
    // The entries use both names of the form: OptionsForm comes from the class name without its T,
    // Options from the object name.
    WriteTables("", "Dlg_OptionsForm_UnitEdit=42\r\nDlg_Options_Units=7\r\n");
    PopupRecorder recorder;
    form.ShowControlPopup(edit, QPoint(5, 5));
    // The edit's topic named with the form's class: "Dlg_OptionsForm_UnitEdit".
    ASSERT_EQ(recorder.popups.size(), 1u);
    EXPECT_EQ(recorder.popups[0].context, 42);
    EXPECT_TRUE(recorder.popups[0].file.ends_with("Help\\Qenwth.hlp")) << recorder.popups[0].file;
    // A control without a topic: its parent's name is tried.
    auto* other = new QLineEdit(second);
    other->setObjectName("Other");
    form.ShowControlPopup(other, QPoint(5, 5));
    EXPECT_EQ(recorder.popups.back().context, 7);
    // The What's-This request of a control reaches the form.
    QHelpEvent request(QEvent::WhatsThis, QPoint(1, 1), QPoint(9, 9));
    // The last recorded context was 7, so reading 42 proves that this event produced a new pop-up
    // for the edit.
    QApplication::sendEvent(edit, &request);
    EXPECT_EQ(recorder.popups.back().context, 42);
}

TEST_F(FormHelp, F1WithoutAnyTopicShowsTheMasterPopup)
{
    WriteTables("", "");
    PopupRecorder recorder;
    PressF1();
    EXPECT_TRUE(client.launcher.calls.empty());
    ASSERT_EQ(recorder.popups.size(), 1u);
    EXPECT_EQ(recorder.popups[0].context, 1);
    EXPECT_TRUE(recorder.popups[0].file.ends_with("\\wemmaster.hlp")) << recorder.popups[0].file;
}

TEST(FormWithHelp, HostDialogFontGoesToEveryControl)
{
    testsupport::EnsureQtApplication();
    HelpClient client;
    client.dialogFont.use = true;
    client.dialogFont.faceName = "Tahoma";
    client.dialogFont.size = 11;
    client.dialogFont.bold = true;
    SetClientInterface(&client);
    {
        TFormWithHelp form("TOptionsForm");
        auto* edit = new QLineEdit(&form);
        QFont own;
        own.setFamily("Courier");
        // A font set on the control itself would normally hide the one inherited from the form, so
        // this shows that the host's font is applied to each control.
        edit->setFont(own);
        EXPECT_TRUE(form.ClientFontUsed());
        form.show();
        EXPECT_EQ(edit->font().family(), QStringLiteral("Tahoma"));
        EXPECT_EQ(edit->font().pointSize(), 11);
        EXPECT_TRUE(form.font().bold());
        form.hide();
    }
    // The font setting is changed only after the first form is gone; a form built from here on
    // reports that no host font is used.
    client.dialogFont.use = false;
    {
        TFormWithHelp form("TOptionsForm");
        EXPECT_FALSE(form.ClientFontUsed());
    }
    SetClientInterface(nullptr);
}
