/*
 * Runs checked math calls with a recording handler, with the default handler and with none
 * installed. On an error CheckedMath hands the handler a record and returns the record's retval;
 * without a handler the library's own result comes back. Recording leaves its copy in g_seen,
 * which the tests read right after the call.
 */
#include "cmn/core/MathError.h"

#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

MathErrorRecord g_seen;

// Copies the record before changing it, so g_seen holds what the handler was given. The returned 0
// does not keep -7.0 from becoming the result.
int Recording(MathErrorRecord* record)
{
    g_seen = *record;
    record->retval = -7.0;
    return 0;
}

double Sqrt(double x)
{
    return std::sqrt(x);
}

double Log(double x)
{
    return std::log(x);
}

double Exp(double x)
{
    return std::exp(x);
}

// The hook is process-wide: each test leaves it empty again.
class MathErrorTest : public testing::Test {
protected:
    // Clearing the hook with null raises one assertion report, which is expected here.
    void TearDown() override { EXPECT_ASSERTS(1, SetMathErrorHandler(nullptr)); }
};

TEST_F(MathErrorTest, WithoutAHandlerTheLibraryResultStands)
{
    EXPECT_ASSERTS(1, SetMathErrorHandler(nullptr));
    MathErrorRecord record{kMathDomain, "sqrt", -1, 0, 5};
    EXPECT_EQ(CallMathErrorHandler(&record), 0);
    EXPECT_TRUE(std::isnan(CheckedMath("sqrt", Sqrt, -1.0)));
    EXPECT_EQ(CheckedAtan2(0.0, 0.0), 0.0);
}

TEST_F(MathErrorTest, TheHandlerSeesTheErrorAndSetsTheResult)
{
    SetMathErrorHandler(Recording);
    EXPECT_EQ(CheckedMath("sqrt", Sqrt, -4.0), -7.0);
    EXPECT_EQ(g_seen.type, kMathDomain);
    EXPECT_STREQ(g_seen.name, "sqrt");
    EXPECT_EQ(g_seen.arg1, -4.0);
    EXPECT_EQ(CheckedMath("log", Log, 0.0), -7.0);
    EXPECT_EQ(g_seen.type, kMathSingularity);
    EXPECT_EQ(CheckedMath("exp", Exp, 1000.0), -7.0);
    EXPECT_EQ(g_seen.type, kMathOverflow);
    // No error: the handler is not asked.
    EXPECT_EQ(CheckedMath("sqrt", Sqrt, 4.0), 2.0);
}

TEST_F(MathErrorTest, DefaultHandlerAnswersZeroForAtan2OfTheOrigin)
{
    SetMathErrorHandler(DefaultMathErrorHandler);
    EXPECT_EQ(CheckedAtan2(0.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(CheckedAtan2(1.0, 0.0), M_PI / 2);
    // retval starts at 42 so that a result set to 0 can be told from one left alone.
    MathErrorRecord atan2Error{kMathDomain, "ATAN2", 0, 0, 42};
    EXPECT_EQ(DefaultMathErrorHandler(&atan2Error), 1);
    EXPECT_EQ(atan2Error.retval, 0.0);
    MathErrorRecord other{kMathDomain, "acos", 2, 0, 42};
    EXPECT_EQ(DefaultMathErrorHandler(&other), 0);
    EXPECT_EQ(other.retval, 42.0);
    // Other errors count as handled and keep the library's result.
    EXPECT_TRUE(std::isnan(CheckedMath("sqrt", Sqrt, -1.0)));
}

}  // namespace
