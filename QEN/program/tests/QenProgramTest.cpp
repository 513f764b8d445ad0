// The program QEN itself, started as a user starts it beside the test host, each in a
// process of its own. From outside, the program is reached as its partner editors reach it:
// through its cross-probe topic, whose highlight of a component is acknowledged only when
// the loaded design holds that component.
#include "QEN/program/tests/ProgramRun.h"
#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

using qenprogramtest::CrossProbePartner;
using qenprogramtest::DumpUntouched;
using qenprogramtest::Highlight;
using qenprogramtest::ProgramBesideHost;
using qenprogramtest::ProgramFolders;

const std::string kFixture = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/qen-board.json";

TEST(QenProgram, LoadsTheHostsDesignAtStartAndLeavesItUnchanged)
{
    testsupport::TempDir temp;
    const ProgramFolders folders(temp);
    ASSERT_TRUE(testsupport::WriteFileBytes(folders.config + "/QEN.INI", ""));
    ASSERT_TRUE(testsupport::WriteFileBytes(folders.config + "/QEN.KEY", "# no bindings\r\n"));
    const testsupport::EnvOverride platform("QT_QPA_PLATFORM", "offscreen");

    const std::string untouched = temp.File("untouched.txt");
    ASSERT_NO_FATAL_FAILURE(DumpUntouched(kFixture, untouched));
    const std::string dump = temp.File("dump.txt");
    const std::string output = temp.File("qen.txt");
    CrossProbePartner partner;
    ProgramBesideHost run;
    ASSERT_NO_FATAL_FAILURE(run.Start(kFixture, dump, output, partner));
    testsupport::HostProgram& host = *run.host;
    testsupport::HostProgram& qen = *run.qen;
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

}  // namespace
