#pragma once

#include "testhost/HostDesign.h"
#include "testhost/program/DesignFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace loadtest {

// A design of the test host's fixtures, by file name; a fixture that cannot be read fails
// the test.
inline testsupport::HostDesign Fixture(const char* name = "qen-board.json")
{
    testsupport::HostDesign design;
    std::string error;
    EXPECT_TRUE(testsupport::LoadDesignFixture(std::string(TESTHOST_FIXTURE_DIR) + "/" + name, &design, &error))
        << error;
    return design;
}

}  // namespace loadtest
