/*
 * Checks the text a point reports when no origin is given, which needs a configuration installed
 * first.
 */
#include "cmn/model/geometry/AppPoint.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Units.h"
#include "cmn/model/objects/tests/ReportCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::ReportCapture;

TEST_F(ReportCapture, APointWithoutAnOriginReportsItsOwnCoordinates)
{
    ConfigMgr config;
    config.InitTables();
    SetConfigMgr(&config);
    EXPECT_TRUE(AppPoint(2540, 5080).WriteReport(&m_writer, nullptr));
    EXPECT_TRUE(AppPoint(-2540, 0).WriteReport(&m_writer, nullptr));
    // The configuration is a local object, so the global pointer is cleared before it goes away.
    SetConfigMgr(nullptr);
    EXPECT_EQ(AllLines(), (std::vector<std::string>{"(PT 1.0 2.0) (PT -1.0 0.0) "}));
}

}  // namespace
