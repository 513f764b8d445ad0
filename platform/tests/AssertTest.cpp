/*
 * Checks how a failed assertion reaches the installed handler, the error-stream fallback or the
 * harness's capture. The handler is process-wide, so tests that replace it restore the capture on
 * leaving, and the check macro's test relies on that capture being in place. The handlers here
 * record their calls in globals.
 */
#include "platform/Assert.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

const char* g_seenPath = nullptr;
int g_seenLine = 0;
int g_firstCalls = 0;

void RecordingHandler(const char* path, int line)
{
    g_seenPath = path;
    g_seenLine = line;
}

void FirstHandler(const char*, int)
{
    ++g_firstCalls;
}

// Restores the test harness's capturing handler whatever the test installed.
struct HandlerRestorer {
    ~HandlerRestorer() { testsupport::InstallAssertCapture(); }
};

TEST(Assert, HandlerReceivesTheExactPathPointerAndLine)
{
    HandlerRestorer restore;
    static const char kPath[] = "gen\\GenStr";
    SetAssertHandler(RecordingHandler);
    AssertFailed(kPath, 1234);
    // Compares addresses, not text: the handler must get the caller's own pointer.
    EXPECT_EQ(g_seenPath, kPath);
    EXPECT_EQ(g_seenLine, 1234);
}

TEST(Assert, FallbackReportsOnTheErrorStreamAndReturns)
{
    HandlerRestorer restore;
    SetAssertHandler(nullptr);
    testing::internal::CaptureStderr();
    // Reaching the checks below also shows that the fallback returns instead of ending the
    // program.
    AssertFailed("cmn\\core\\File", 77);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("TIRVO Assertion Failed"), std::string::npos) << report;
    EXPECT_NE(report.find("cmn\\core\\File"), std::string::npos) << report;
    EXPECT_NE(report.find("77"), std::string::npos) << report;
}

TEST(Assert, SecondHandlerReplacesFirstAndNullRestoresFallback)
{
    HandlerRestorer restore;
    // The counter is global and would keep its value if the test ran again in one process.
    g_firstCalls = 0;
    SetAssertHandler(FirstHandler);
    SetAssertHandler(RecordingHandler);
    AssertFailed("x", 1);
    EXPECT_EQ(g_firstCalls, 0);
    EXPECT_EQ(g_seenLine, 1);

    SetAssertHandler(nullptr);
    testing::internal::CaptureStderr();
    AssertFailed("y", 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("TIRVO Assertion Failed"), std::string::npos);
}

TEST(Assert, CheckMacroReportsOnlyFailuresAndAnswersTheCondition)
{
    EXPECT_TRUE(GEN_CHECK(1 + 1 == 2));
    EXPECT_TRUE(testsupport::TakeAsserts().empty());

    // The failing check must stay on the very next line, or the expected number no longer matches.
    const int line = __LINE__ + 1;
    EXPECT_FALSE(GEN_CHECK(1 + 1 == 3));
    const auto reports = testsupport::TakeAsserts();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].line, line);
    EXPECT_NE(std::string(reports[0].path).find("AssertTest.cpp"), std::string::npos);
}

}  // namespace
