#pragma once

// What the session tests share: the cross-probe payload that lights a name, the host's
// dump of a design nobody touched, and a dump taken apart into its records.

#include "QEN/app/QenCrossProbeTopic.h"
#include "testsupport/HostProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sstream>
#include <string>

namespace qenprogramtest {

// The cross-probe data that lights the named component or net.
inline std::string Highlight(const char* name)
{
    const crossprobe::Payload payload = crossprobe::EncodeHighlight(name, crossprobe::kDisplayHighlightColour);
    return std::string(payload.begin(), payload.end());
}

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

}  // namespace qenprogramtest
