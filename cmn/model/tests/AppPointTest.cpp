/*
 * Checks the PT lines that a polygon's points and a single point write, with and without an
 * origin.
 */
#include "cmn/model/AppPoint.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Units.h"
#include "cmn/model/AppPoly.h"
#include "cmn/model/tests/ReportCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::ReportCapture;

TEST_F(ReportCapture, PointsReportAsLengthsRelativeToAnOrigin)
{
    ConfigMgr config;
    config.InitTables();
    SetConfigMgr(&config);
    AppPoly poly;
    const GenPoint a(2540, 5080);
    const GenPoint b(-2540, 0);
    poly.AddPoint(&a);
    poly.AddPoint(&b);
    const GenPoint origin(2540, 0);
    EXPECT_TRUE(poly.WriteReportShort(&m_writer, &origin));
    EXPECT_TRUE(AppPoint(a).WriteReport(&m_writer, nullptr));
    SetConfigMgr(nullptr);
    // 2540 units make one reported unit: the first point lies 0 and 5080 from the origin, hence
    // 0.0 2.0, and without an origin it gives 1.0 2.0.
    EXPECT_EQ(Lines("PT"), (std::vector<std::string>{"(PT 0.0 2.0) ", "(PT -2.0 0.0) ", "(PT 1.0 2.0) "}));
}

}  // namespace
