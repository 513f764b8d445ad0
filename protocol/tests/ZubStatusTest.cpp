/*
 * Checks that known status codes give their own text, while other codes, negative ones included,
 * give the number after "Status: ".
 */
#include "protocol/ZubStatus.h"

#include <gtest/gtest.h>

namespace {

TEST(ZubStatus, TextsOfKnownAndUnknownCodes)
{
    EXPECT_EQ(ZubStatusText(0), "Status: OK");
    EXPECT_EQ(ZubStatusText(32001), "Connection Error");
    EXPECT_EQ(ZubStatusText(32255), "Library is READ only");
    EXPECT_EQ(ZubStatusText(32279), "Invalid Pin Number");
    EXPECT_EQ(ZubStatusText(32017), "Status: 32017");
    EXPECT_EQ(ZubStatusText(-5), "Status: -5");
}

}  // namespace
