/*
 * Checks how help topics are resolved and shown. The table tests use a temporary help folder,
 * where small .id files stand next to .chm files, and ask LookupHelpContext for numbers. The
 * others check the names and addresses built from module and topic names, and the messages that
 * reach the client's launcher.
 */
#include "RTL/Rt_Help.h"

#include "RTL/RT_ClientServerInterface.h"
#include "RTL/Rt_Util.h"
#include "platform/FileSystem.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Points the program name into a temporary folder; the file "prog" itself is never created. The
// destructor puts the real module name back, since the setting would outlive the test.
class HelpFolder : public testing::Test {
protected:
    HelpFolder()
    {
        std::filesystem::create_directories(m_dir.File("Help"));
        SetProgramFileName(m_dir.File("prog"));
    }
    ~HelpFolder() override { SetProgramFileName(platform::ModuleFileName()); }
    std::string HelpFile(const std::string& name) const { return m_dir.File("Help/" + name); }
    // ASSERT_TRUE returns from Write alone: after a failed write the test is marked as failed but
    // goes on.
    void Write(const std::string& name, const std::string& text) { ASSERT_TRUE(WriteFileBytes(HelpFile(name), text)); }

    TempDir m_dir;
};

class RecordingLauncher : public IProcessLauncher {
public:
    std::int32_t PostMessage(const std::string& name, const char* parameters, int size, int) override
    {
        calls.push_back(name + " " + parameters + " " + std::to_string(size));
        return 0;
    }
    std::vector<std::string> calls;
};

class HelpClient : public IClient {
public:
    IServerModule* GetServerModule(const std::string&) override { return nullptr; }
    IProcessLauncher* ProcessLauncher() override { return &launcher; }
    IOptionsManager* OptionsManager() override { return nullptr; }
    RecordingLauncher launcher;
};

}  // namespace

TEST_F(HelpFolder, TopicTablesResolveNamesAliasesAndMisses)
{
    // The line without an equals sign must be skipped and not end the reading, as
    // Dlg_Options_Units further down is still found. Dlg_Print names another help file, so the
    // search moves on to Other.id and finds 77 there under the same topic name.
    Write("Main.id", "Dlg_Options=1200\r\nDlg_Print=x,Other.chm\r\nno equals sign\r\nDlg_Bad=12x\r\n"
                     "Dlg_Self=y,Main.chm\r\nDlg_Options_Units=1300\r\nDlg_Gone=z,Absent.chm\r\n");
    Write("Main.chm", "");
    Write("Other.chm", "");
    Write("Other.id", "Dlg_Print=77\r\n");
    struct Case {
        const char* topic;
        const char* prefix;
        int context;
        const char* topicName;
        const char* helpFile;
    };
    const Case cases[] = {
        {"Dlg_options", "", 1200, "Dlg_options", "Main.chm"},
        {"Dlg_Print", "", 77, "Dlg_Print", "Other.chm"},
        {"Dlg_Missing", "", 0, "Dlg_Missing", "Main.chm"},
        {"Dlg_Bad", "", 0, "Dlg_Bad", "Main.chm"},
        {"Units", "Options", 1300, "Dlg_Options_Units", "Main.chm"},
        {"Dlg_Self", "", 0, "Dlg_Self", "Main.chm"},   // a table that names itself ends
        {"Dlg_Gone", "", 0, "Dlg_Gone", "Main.chm"},   // an alias file that is not there
    };
    for (const Case& c : cases) {
        HelpTopicTable table;
        std::string topicName;
        // Input and output: it names the file to start from, and an alias replaces it with the
        // file that holds the topic, Other.chm for Dlg_Print.
        std::string helpFile = HelpFile("Main.chm");
        EXPECT_EQ(LookupHelpContext(c.topic, c.prefix, topicName, helpFile, table), c.context) << c.topic;
        EXPECT_EQ(topicName, c.topicName);
        if (c.context > 0) {
            EXPECT_EQ(platform::ToPosixPath(helpFile), HelpFile(c.helpFile)) << c.topic;
        }
    }
}

TEST_F(HelpFolder, MissingTableFindsNothing)
{
    HelpTopicTable table;
    std::string topicName;
    std::string helpFile = HelpFile("None.chm");
    EXPECT_EQ(LookupHelpContext("Dlg_Options", "", topicName, helpFile, table), 0);
    EXPECT_TRUE(table.names.empty());
}

// Only the module's base name survives; its folder and extension are dropped. A help file given
// without a folder lands in the help folder, .hlp and .html become .chm and .htm, and a bare topic
// gains a leading slash and .htm.
TEST_F(HelpFolder, HelpFileNamesComeFromTheModule)
{
    const std::string help = GetProgramHelpFolder();
    EXPECT_EQ(FormHelpFile("/opt/suite/Qen.exe"), help + "Qen.chm");
    EXPECT_EQ(WhatsThisHelpFile("/opt/suite/Qen"), help + "Qenwth.hlp");
    EXPECT_EQ(MasterHelpFile(), help + "wemmaster.hlp");
    EXPECT_EQ(HelpTopicAddress("C:\\h\\Qen.hlp", "Dlg_Options"), "C:\\h\\Qen.chm::/Dlg_Options.htm");
    EXPECT_EQ(HelpTopicAddress("Qen", "/pages/intro.html"), help + "Qen.chm::/pages/intro.htm");
}

TEST_F(HelpFolder, TopicsGoToTheHostsHelpProcesses)
{
    HelpClient client;
    SetClientInterface(&client);
    ShowHelpTopic("C:\\h\\Qen.chm", "Dlg_Options", true);
    ShowHelpTopic("C:\\h\\Qen.chm", "Dlg_Print", false);
    EXPECT_EQ(HtmlHelpReplacement("C:\\h\\Qen.chm", 15, ""), -1);
    SetClientInterface(nullptr);
    // The ShowDynamicHelp sizes count the closing zero: the first text has 38 characters and is
    // sent with 39, the last has 53 and is sent with 54. HtmlHelpReplacement ran after both topics
    // and adds no entry.
    const std::vector<std::string> expected = {
        "Client:ShowDynamicHelp Address=C:\\h\\Qen.chm::/Dlg_Options.htm 39",
        "Client:CustomizeResources ObjectKind=Panel|Action=Show|Id=KnowledgeCenter 0",
        "Client:ShowDynamicHelp ForceUpdate=True|Address=C:\\h\\Qen.chm::/Dlg_Print.htm 54",
    };
    EXPECT_EQ(client.launcher.calls, expected);
    // Without a host nothing is shown and nothing fails.
    ShowHelpTopic("Qen.chm", "Dlg_Options", false);
}
