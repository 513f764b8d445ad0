#pragma once

#include <cstddef>
#include <vector>

// Every test runs with a capturing assertion handler. A test that expects a
// failed check takes the reports and asserts on them; a report left untaken
// when the test ends fails the test.
namespace testsupport {

struct AssertReport {
    const char* path;
    int line;
};

// Installs the capturing handler (the test main does this before every test).
void InstallAssertCapture();

// Answers the reports captured since the test started or since the last take, and forgets them.
std::vector<AssertReport> TakeAsserts();

// Answers how many reports were captured, and forgets them.
std::size_t TakeAssertCount();

}  // namespace testsupport

// Runs `statement` and expects it to report exactly `count` failed checks.
#define EXPECT_ASSERTS(count, statement)                                            \
    do {                                                                           \
        (void)::testsupport::TakeAsserts();                                        \
        statement;                                                                 \
        EXPECT_EQ(::testsupport::TakeAssertCount(), static_cast<std::size_t>(count)) \
            << "failed checks reported by: " #statement;                           \
    } while (0)

namespace testsupport {
// Adds the capture to the test program's listeners (called by the test main).
void RegisterAssertListener();
}  // namespace testsupport
