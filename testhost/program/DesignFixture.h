#pragma once

#include "testhost/HostDesign.h"

#include <string>

// Design fixtures as JSON (the layout is in testhost/README.md). On failure the
// design is left as it was and *error names the place and the fault.
namespace testsupport {

bool ParseDesignFixture(const std::string& json, HostDesign* design, std::string* error);
bool LoadDesignFixture(const std::string& path, HostDesign* design, std::string* error);

}  // namespace testsupport
