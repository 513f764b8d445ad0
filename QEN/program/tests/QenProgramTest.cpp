// The program QEN itself, started as a user starts it beside the test host, each in a
// process of its own. From outside, the program is reached as its partner editors reach it:
// through its cross-probe topic, whose highlight of a component is acknowledged only when
// the loaded design holds that component.
#include "QEN/program/tests/ProgramRun.h"
#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <set>
#include <string>

namespace {

using qenprogramtest::CrossProbePartner;
using qenprogramtest::Highlight;
using qenprogramtest::ProgramSession;

const std::string kFixture = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/qen-board.json";

TEST(QenProgram, LoadsTheHostsDesignAtStartAndLeavesItUnchanged)
{
    testsupport::TempDir temp;
    ProgramSession session(temp);
    ASSERT_NO_FATAL_FAILURE(session.WriteSettings("# no bindings\r\n"));
    const testsupport::EnvOverride platform("QT_QPA_PLATFORM", "offscreen");

    ASSERT_NO_FATAL_FAILURE(session.DumpBefore(kFixture));
    const std::string untouched = session.Untouched();
    const std::string dump = session.Dump();
    const std::string output = session.Output();
    CrossProbePartner partner;
    ASSERT_NO_FATAL_FAILURE(session.Start(kFixture, &partner));
    testsupport::HostProgram& host = *session.run.host;
    testsupport::HostProgram& qen = *session.run.qen;
    for (const char* refDes : {"U2", "R1", "C1"})
        EXPECT_TRUE(partner.Taken("COMPONENT", refDes)) << refDes;
    EXPECT_TRUE(partner.Taken("NET", "GND"));
    // A net put out and lit again draws at once: the program answers in time, with no box
    // of a failed check in the way (each try starts from a dark net, so it draws anew).
    bool relit = false;
    for (int i = 0; i < 5 && !relit; ++i)
        relit = partner.Poke("NONE", std::string()) && partner.Poke("NET", Highlight("VCC"));
    EXPECT_TRUE(relit);
    EXPECT_FALSE(partner.Poke("NET", Highlight("NO_SUCH_NET")));

    // The program still runs; a signal ends it (a user closes its window, which no one
    // can do in an offscreen process from outside). The host holds what it held.
    ASSERT_FALSE(qen.WaitForEnd(1)) << testsupport::ReadFileBytes(output);
    EXPECT_EQ(qen.End(SIGTERM), -1) << "ended by the signal, not by itself: " << testsupport::ReadFileBytes(output);
    ASSERT_EQ(host.End(SIGTERM), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(dump), testsupport::ReadFileBytes(untouched));
}

// The help page beside the program, as a new user reads it: every command says in a line
// what it does, no dialog or entry shows a placeholder, the keys of the first hour are
// listed, and the pages of the tasks and of every pane a context-help click opens are there.
TEST(QenProgram, TheHelpPageSaysWhatEveryCommandDoes)
{
    const std::string program = QEN_PROGRAM_PATH;
    const std::string page = testsupport::ReadFileBytes(program.substr(0, program.rfind('/')) + "/QEN.html");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.find('@'), std::string::npos) << "a part of the page was not filled in";
    EXPECT_EQ(page.find("%s"), std::string::npos);
    // A row of a command that several menus hold carries the anchors of its other ids first.
    int commands = 0;
    const std::regex row(
        R"re(<tr id="context-(\d+)"><td>((?:<a id="context-\d+"></a>)*)[^<]*</td><td>([^<]*)</td><td>([^<]*)</td></tr>)re");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), row); it != std::sregex_iterator(); ++it) {
        const std::string more = (*it)[2];
        for (std::size_t at = more.find("<a id="); at != std::string::npos; at = more.find("<a id=", at + 1))
            ++commands;
        ++commands;
        const std::string said = (*it)[4];
        EXPECT_GT(said.size(), 12u) << (*it)[0];
        EXPECT_EQ(said.find("xdg-open"), std::string::npos) << (*it)[0];
    }
    EXPECT_GT(commands, 150);
    const std::regex keyRow(R"re(<tr class="(?:own-)?key"><td>([^<]*)</td><td>([^<]*)</td></tr>)re");
    std::set<std::string> keys;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), keyRow); it != std::sregex_iterator(); ++it)
        keys.insert((*it)[1]);
    for (const char* key : {"R", "Shift+R", "F", "L", "F1", "Shift+F1", "Ctrl+S", "Ctrl+Z"})
        EXPECT_TRUE(keys.count(key)) << key;
    // The tasks, and the lines a context-help click on the panes and the placement view opens
    // (65536 + the command that shows the pane, or the select tool's).
    for (const char* anchor : {"selecting", "moving", "undo", "rules", "writing", "reports", "context-98407",
                               "context-98408", "context-98321", "context-124929", "context-98335"})
        EXPECT_NE(page.find(std::string("id=\"") + anchor + "\""), std::string::npos) << anchor;
    EXPECT_NE(page.find("Net.GND.Width / 2"), std::string::npos);
}

}  // namespace
