#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Checks a design file written by the translator: balanced parentheses and quoting,
// and every reference resolving to a definition of its kind (pad, via and text styles,
// patterns and their graphics, component definitions and instances, nets and host layer
// numbers), and no name defined twice within its kind.
// Answers one text per problem; empty when the file is sound.
std::vector<std::string> ValidateZorpDesign(const std::string& text);

}  // namespace testsupport
