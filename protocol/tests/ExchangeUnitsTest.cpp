#include "protocol/ExchangeUnits.h"

#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

using zubprotocol::UnitFromExchangeCode;
using zubprotocol::UnitToExchangeCode;

constexpr int kMil = 0;
constexpr int kMm = 2;

TEST(ExchangeUnits, CodesAndUnitsBothWays)
{
    struct Case {
        int unit;
        int code;
    };
    // mil, mm, cm, inch, design unit; the run 6..51 as 7..52 (metre 8 as 9, degree 13 as
    // 14); unit 54 as 53.
    const Case cases[] = {{0, 1},  {2, 2},   {3, 3},   {1, 4},   {4, 5},   {6, 7},
                          {8, 9},  {13, 14}, {36, 37}, {51, 52}, {54, 53}};
    for (const Case& c : cases) {
        EXPECT_EQ(UnitToExchangeCode(c.unit, kMil), c.code) << "unit " << c.unit;
        EXPECT_EQ(UnitFromExchangeCode(c.code, kMil), c.unit) << "code " << c.code;
    }
}

TEST(ExchangeUnits, UnitsWithoutACodeAndCodesWithoutAUnit)
{
    for (int unit : {52, 53, 55, 57, -1, 100})
        EXPECT_EQ(UnitToExchangeCode(unit, kMil), 54) << unit;
    for (int code : {54, 0, -1, 55, 1000})
        EXPECT_EQ(UnitFromExchangeCode(code, kMil), 53) << code;
}

TEST(ExchangeUnits, TheDisplayUnitTravelsAsItsOwnCode)
{
    EXPECT_EQ(UnitToExchangeCode(5, kMil), 1);
    EXPECT_EQ(UnitToExchangeCode(5, kMm), 2);
    EXPECT_EQ(UnitFromExchangeCode(6, kMil), kMil);
    EXPECT_EQ(UnitFromExchangeCode(6, kMm), kMm);

    // A design in inches, centimetres or application units shows lengths in its own unit,
    // which code 6 then names: the unit travels as its own code both ways.
    struct Case {
        int displayUnit;
        int code;
    };
    for (const Case c : {Case {1, 4}, Case {3, 3}, Case {4, 5}}) {
        EXPECT_EQ(UnitToExchangeCode(5, c.displayUnit), c.code) << c.displayUnit;
        EXPECT_EQ(UnitFromExchangeCode(6, c.displayUnit), c.displayUnit) << c.displayUnit;
    }

    // Lengths are never shown in metres: no display unit.
    EXPECT_ASSERTS(1, EXPECT_EQ(UnitToExchangeCode(5, 8), 54));
    EXPECT_ASSERTS(1, EXPECT_EQ(UnitFromExchangeCode(6, 8), 53));
}

}  // namespace
