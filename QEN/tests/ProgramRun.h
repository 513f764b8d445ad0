#pragma once

// What the tests of the built QEN program share: the cross-probe payload that lights a
// name, and the host's dump of a design nobody touched.

#include "QEN/app/QenCrossProbeTopic.h"
#include "testsupport/HostProgram.h"

#include <gtest/gtest.h>

#include <csignal>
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

}  // namespace qenprogramtest
