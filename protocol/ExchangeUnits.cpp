/*
 * Translates units to exchange codes and back through one table that both directions scan, after
 * settling the display unit, whose code 6 lies in no run.
 */
#include "protocol/ExchangeUnits.h"

#include "gen/GenAssert.h"

namespace zubprotocol {

namespace {

constexpr int kUnitMil = 0;
constexpr int kUnitMm = 2;
constexpr int kUnitApp = 4;
constexpr int kUnitDisplay = 5;
constexpr int kUnitNone = 53;
constexpr int kCodeNone = 54;

// Runs of codes and the units they name, in order.
struct CodeRun {
    int firstCode;
    int lastCode;
    int firstUnit;
};

// Runs must not overlap in codes or in units, as the first match wins. Codes 7 to 52 stand for
// units 6 to 51, so unit 10 has code 11.
constexpr CodeRun kCodeRuns[] = {
    {1, 1, kUnitMil}, {2, 2, kUnitMm}, {3, 3, 3}, {4, 4, 1}, {5, 5, 4}, {7, 52, 6}, {53, 53, 54},
};

// The units lengths are shown in: mil, inch, mm, cm and application units.
bool IsDisplayUnit(int displayUnit)
{
    return displayUnit >= kUnitMil && displayUnit <= kUnitApp;
}

}  // namespace

int UnitToExchangeCode(int unit, int displayUnit)
{
    if (unit == kUnitDisplay) {
        // A display unit outside 0 to 4 ends here with 54; looked up instead, 10 would pass as
        // code 11.
        if (!GEN_CHECK(IsDisplayUnit(displayUnit)))
            return kCodeNone;
        unit = displayUnit;
    }
    for (const CodeRun& run : kCodeRuns) {
        const int lastUnit = run.firstUnit + run.lastCode - run.firstCode;
        if (unit >= run.firstUnit && unit <= lastUnit)
            return run.firstCode + unit - run.firstUnit;
    }
    return kCodeNone;
}

int UnitFromExchangeCode(int code, int displayUnit)
{
    if (code == kDisplayUnitCode)
        return GEN_CHECK(IsDisplayUnit(displayUnit)) ? displayUnit : kUnitNone;
    for (const CodeRun& run : kCodeRuns)
        if (code >= run.firstCode && code <= run.lastCode)
            return run.firstUnit + code - run.firstCode;
    return kUnitNone;
}

}  // namespace zubprotocol
