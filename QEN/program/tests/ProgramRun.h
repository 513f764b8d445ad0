#pragma once

// What the session tests share: the folders of a started QEN, a partner editor that reaches
// it through its cross-probe topic, the host's dump of a design nobody touched, and a dump
// taken apart into its records.

#include "QEN/app/QenCrossProbeTopic.h"
#include "platform/DdeInstance.h"
#include "platform/PollLoop.h"
#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qenprogramtest {

// The cross-probe data that lights the named component or net.
inline std::string Highlight(const char* name)
{
    const crossprobe::Payload payload = crossprobe::EncodeHighlight(name, crossprobe::kDisplayHighlightColour);
    return std::string(payload.begin(), payload.end());
}

// The folders a started QEN keeps its settings and its sockets in, made in `temp` and
// named by the environment while the object lives.
class ProgramFolders {
public:
    explicit ProgramFolders(const testsupport::TempDir& temp)
        : config(Made(temp.File("config"))),
          runtime(Made(temp.File("runtime"))),
          configFolder("TIRVO_CONFIG_DIR", config),
          runtimeFolder("TIRVO_RUNTIME_DIR", runtime)
    {
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }

    const std::string config;
    const std::string runtime;

private:
    static std::string Made(const std::string& path)
    {
        std::filesystem::create_directory(path);
        return path;
    }

    testsupport::EnvOverride configFolder;
    testsupport::EnvOverride runtimeFolder;
};

// A partner editor of a running QEN, which reaches the program through its cross-probe
// topic.
class CrossProbePartner {
public:
    CrossProbePartner() : partner(loop, [](const platform::DdeCall&) { return platform::DdeReply{}; }) {}
    ~CrossProbePartner()
    {
        if (conversation != 0)
            partner.Disconnect(conversation);
    }
    CrossProbePartner(const CrossProbePartner&) = delete;
    CrossProbePartner& operator=(const CrossProbePartner&) = delete;

    bool IsValid() const { return partner.IsValid(); }

    // Waits until `qen` holds the host's design: the topic comes up at the end of the start,
    // and the design is there once a name it does not hold is refused while `held` is taken
    // (with no design every highlight is let pass). False when the program ends first, or
    // after half a minute.
    bool WaitForDesign(testsupport::HostProgram& qen, const char* held)
    {
        for (int i = 0; i < 600; ++i) {
            if (qen.WaitForEnd(1))
                return false;
            if (conversation == 0)
                conversation = partner.Connect("PCB", "VASKO_HIGHLIGHT");
            if (conversation != 0 && !Poke("COMPONENT", Highlight("NO_SUCH_PART")) && Taken("COMPONENT", held) &&
                !Poke("COMPONENT", Highlight("NO_SUCH_PART")))
                return true;
        }
        return false;
    }

    // Whether the program takes the highlight of the named item. A poke the program answers
    // too late counts as refused, so one that must be taken is asked again a few times.
    bool Taken(const char* item, const char* name)
    {
        for (int i = 0; i < 5; ++i)
            if (Poke(item, Highlight(name)))
                return true;
        return false;
    }

    bool Poke(const char* item, const std::string& data) { return partner.Poke(conversation, item, data); }

private:
    platform::PollLoop loop;
    platform::DdeInstance partner;
    platform::DdeConversation conversation = 0;
};

// The test host serving `fixture` (its dump written to `dump` when it ends) and QEN
// started beside it in a process of its own (its output in `output`), once `partner` finds
// the host's design loaded in QEN; fatal failures when either does not come up.
struct ProgramBesideHost {
    void Start(const std::string& fixture, const std::string& dump, const std::string& output,
               CrossProbePartner& partner)
    {
        host = std::make_unique<testsupport::HostProgram>(ZUBHOST_PROGRAM_PATH,
                                                          std::vector<std::string>{"--design", fixture, "--dump", dump});
        ASSERT_TRUE(host->WaitForWindow("TIRVO PCB"));
        qen = std::make_unique<testsupport::HostProgram>(QEN_PROGRAM_PATH, std::vector<std::string>{}, output);
        ASSERT_TRUE(qen->Started());
        ASSERT_TRUE(partner.IsValid());
        ASSERT_TRUE(partner.WaitForDesign(*qen, "U1")) << testsupport::ReadFileBytes(output);
    }

    // QEN goes before the host.
    std::unique_ptr<testsupport::HostProgram> host;
    std::unique_ptr<testsupport::HostProgram> qen;
};

// Writes to `path` what the host holds of the fixture before anyone touched it.
inline void DumpUntouched(const std::string& fixture, const std::string& path)
{
    testsupport::HostProgram host(ZUBHOST_PROGRAM_PATH, {"--design", fixture, "--dump", path});
    ASSERT_TRUE(host.WaitForWindow("TIRVO PCB"));
    ASSERT_EQ(host.End(SIGTERM), 0);
}

// The host's dump as blocks: a line that starts a record with the indented lines under it,
// keyed by the record's first two words ("component U1", "net 1").
inline std::map<std::string, std::string> DumpBlocks(const std::string& dump)
{
    std::map<std::string, std::string> blocks;
    std::istringstream in(dump);
    std::string line;
    std::string key;
    int unnamed = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != ' ') {
            std::istringstream words(line);
            std::string first;
            std::string second;
            words >> first >> second;
            key = first + " " + second;
            // Items of no net or component carry no name: their order keeps them apart.
            if (blocks.count(key))
                key += " #" + std::to_string(++unnamed);
        }
        blocks[key] += line + "\n";
    }
    return blocks;
}

// What a session leaves in the host besides the two components it moves and turns: GND
// (net 1) with the width and the clearance formula the constraint editor gave it, and
// every other record as the host had it, unit codes included.
inline void ExpectSessionNetEditsOnly(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after)
{
    ASSERT_TRUE(after.count("net 1"));
    EXPECT_NE(after.at("net 1").find("\"Width\" = \"30mil\""), std::string::npos) << after.at("net 1");
    EXPECT_NE(after.at("net 1").find("\"Clearance\" = \"15.0mil\" formula \"Net.GND.Width / 2\""), std::string::npos)
        << after.at("net 1");
    for (const auto& [key, block] : before) {
        if (key != "component U1" && key != "component C1" && key != "net 1") {
            EXPECT_EQ(after.count(key) ? after.at(key) : "<gone>", block) << key;
        }
    }
}

// A session of the built program beside the test host, kept in `temp`: QEN's folders and
// settings, what the host holds of the fixture before anyone touched it, and QEN started
// beside the host, which dumps its design into "dump.txt" as it ends while QEN says what it
// says into "qen.txt". Each step is a fatal failure when it does not come about; a session
// started again ends the programs it had first.
//
//     ProgramSession session(temp);
//     ASSERT_NO_FATAL_FAILURE(session.WriteSettings("Menu \"F7\" \"Exit\"\r\n"));
//     ASSERT_NO_FATAL_FAILURE(session.Start(fixture));
class ProgramSession {
public:
    explicit ProgramSession(const testsupport::TempDir& temp) : temp(temp), folders(temp) {}

    // The settings file holds `settings` and the key-binding file `keys` (with a key-binding
    // file the start shows no box of its own).
    void WriteSettings(const std::string& keys, const std::string& settings = "") const
    {
        ASSERT_TRUE(testsupport::WriteFileBytes(folders.config + "/QEN.INI", settings));
        ASSERT_TRUE(testsupport::WriteFileBytes(folders.config + "/QEN.KEY", keys));
    }

    // Keeps `events` as the record file `name`.evr of the session; answers the name a key
    // binding gives it (the recorder adds the extension).
    std::string WriteRecord(const std::string& name, const std::string& events) const
    {
        EXPECT_TRUE(testsupport::WriteFileBytes(temp.File(name + ".evr"), events)) << name;
        return temp.File(name);
    }

    // Takes into `before` what the host holds of `fixture` before anyone touched it.
    void DumpBefore(const std::string& fixture)
    {
        ASSERT_NO_FATAL_FAILURE(DumpUntouched(fixture, Untouched()));
        before = DumpBlocks(testsupport::ReadFileBytes(Untouched()));
    }

    // Starts the host serving `fixture`, then QEN beside it, and waits until QEN holds the
    // host's design; `partner`, when given, stays connected to QEN's cross-probe topic.
    void Start(const std::string& fixture, CrossProbePartner* partner = nullptr)
    {
        run.qen.reset();
        run.host.reset();
        if (partner) {
            ASSERT_NO_FATAL_FAILURE(run.Start(fixture, Dump(), Output(), *partner));
            return;
        }
        CrossProbePartner own;
        ASSERT_NO_FATAL_FAILURE(run.Start(fixture, Dump(), Output(), own));
    }

    // What the host held before anyone touched it, as it dumped it (after DumpBefore).
    std::string Untouched() const { return temp.File("untouched.txt"); }

    std::string Dump() const { return temp.File("dump.txt"); }
    std::string Output() const { return temp.File("qen.txt"); }
    // What QEN has said so far.
    std::string Said() const { return testsupport::ReadFileBytes(Output()); }
    // The host's dump taken apart, once the host has ended.
    std::map<std::string, std::string> After() const { return DumpBlocks(testsupport::ReadFileBytes(Dump())); }

    const testsupport::TempDir& temp;
    const ProgramFolders folders;
    std::map<std::string, std::string> before;
    ProgramBesideHost run;
};

}  // namespace qenprogramtest
