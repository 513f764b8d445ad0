#include "testsupport/AssertCapture.h"

#include "platform/Assert.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {
namespace {

std::vector<AssertReport>& Captured()
{
    static std::vector<AssertReport> reports;
    return reports;
}

void CaptureHandler(const char* path, int line)
{
    Captured().push_back({path, line});
}

// Clears the capture before each test and fails a test that leaves reports
// untaken. It must run before the result printer, so the failure shows in the
// test's own line: a failure added in OnTestEnd still belongs to that test.
class AssertListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        InstallAssertCapture();
        Captured().clear();
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        for (const AssertReport& report : TakeAsserts())
            ADD_FAILURE() << "unexpected failed check at " << (report.path ? report.path : "(null)") << ":"
                          << report.line;
    }
};

}  // namespace

void InstallAssertCapture()
{
    SetAssertHandler(CaptureHandler);
}

std::vector<AssertReport> TakeAsserts()
{
    std::vector<AssertReport> taken;
    taken.swap(Captured());
    return taken;
}

std::size_t TakeAssertCount()
{
    return TakeAsserts().size();
}

void RegisterAssertListener()
{
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new AssertListener);
    if (printer)
        listeners.Append(printer);
}

}  // namespace testsupport
