/*
 * Converts lengths between app units, held as int, and mils, inches and metric units, and turns
 * them into text and back. One app unit is 10 nanometres, so an int reaches about 21.47 metres
 * either way. The plain conversions into app units go through RoundHalfAway, which clamps, while
 * those out of them stay in double. Formatting runs from ToUnit through FixedLayout to CopyOut.
 * Parsing runs from ParseLength through ReadSuffix, with DefaultFactor used when the text names no
 * unit.
 */
#include "cmn/core/Units.h"

#include "protocol/ExchangeUnits.h"
#include "cmn/core/ConfigMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenPoint.h"
#include "gen/GeometricUtils.h"
#include "platform/AsciiCase.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Comes to 10 x 2540 = 25400 app units. It is set through a function call and is not constexpr, so
// static initialisers in other files must not count on it being ready.
int TenMils = MilsToAppUnits(10);

namespace {

// The factors count app units per unit: a mil is 25.4 micrometres, and at 100 app units for each
// that makes 2540.
constexpr double kAppPerMil = 2540.0;
constexpr double kAppPerInch = 2540000.0;
constexpr double kAppPerMm = 100000.0;
constexpr double kAppPerCm = 1000000.0;
constexpr double kAppPerMicron = 100.0;
constexpr double kAppPerMetre = 100000000.0;
constexpr double kAppPerNanometre = 0.1;
constexpr int kMaxText = 40;

// Half away from zero, clamped to the 32-bit range.
int RoundHalfAway(double value)
{
    const double rounded = GeomRound(value);
    // Compared as doubles before the cast, because converting an out-of-range double to int is
    // undefined.
    if (rounded >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(rounded);
}

int MetricDecimals()
{
    const ConfigMgr* config = GetConfigMgr();
    if (!GEN_CHECK(config))
        return 3;
    const int decimals = config->integers.size() > ConfigMgr::kMetricDecimals
                             ? config->integers[ConfigMgr::kMetricDecimals]
                             : 3;
    // A setting outside 2 to 5 falls back to 3 and not to the nearest limit: 6 gives 3 decimals
    // for millimetres and, through UnitDecimals, 4 for centimetres.
    return decimals >= 2 && decimals <= 5 ? decimals : 3;
}

double ToUnit(int unit, double appUnits)
{
    switch (unit) {
    case kUnitMil:
        return AppUnitsToMils(appUnits);
    case kUnitInch:
        return AppUnitsToInches(appUnits);
    case kUnitMm:
        return AppUnitsToMm(appUnits);
    // Other numbers are taken as centimetres too, so callers must check the range and deal with
    // app units first.
    default:
        return AppUnitsToCm(appUnits);
    }
}

const char* UnitName(int unit)
{
    static const char* const kNames[] = {"mil", "in", "mm", "cm"};
    return kNames[unit];
}

// The value cut to `decimals` in the layout of the runtime's fixed-point conversion: the
// significant digits and the position of the point within them.
std::string FixedLayout(double value, int decimals)
{
    // Large enough for the 309 integer digits of the largest double, a point and the few decimals
    // in use.
    char printed[400];
    std::snprintf(printed, sizeof printed, "%.*f", decimals, std::fabs(value));
    std::string digits = printed;
    int point = static_cast<int>(digits.size());
    if (const std::size_t dot = digits.find('.'); dot != std::string::npos) {
        point = static_cast<int>(dot);
        digits.erase(dot, 1);
    }
    // Leading zeros are dropped and point moves left with each, so it can become negative. For
    // 0.05 at 3 decimals the print is 0.050: digits 0050 with point 1 become 50 with point -1, and
    // the text is rebuilt from "0.", one padding zero and 50.
    std::size_t zeros = 0;
    while (zeros < digits.size() && digits[zeros] == '0')
        ++zeros;
    digits.erase(0, zeros);
    point -= static_cast<int>(zeros);
    // A zero value has lost all its digits here. This point makes the padding supply the decimals,
    // so 3 decimals give 0.000.
    if (digits.empty())
        point = -decimals;

    // The branches below all write a point, so 5 at 0 decimals comes out as "5." and not "5".
    std::string text = value < 0 ? "-" : "";
    if (point < 0)
        text += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    else if (point == 0)
        text += "0." + digits;
    else
        text += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    return text;
}

// For millimetres and centimetres a precision above the limit is ignored, not lowered to it: in
// millimetres 5 gives 5 decimals, but 6 gives the configured count. App units reach the default
// case and take precision as it is, whatever usePrecision says.
int UnitDecimals(int unit, int precision, bool usePrecision)
{
    switch (unit) {
    case kUnitMil:
        return usePrecision && precision < 1 ? 0 : 1;
    case kUnitInch:
        return usePrecision && precision < 4 ? precision : 4;
    case kUnitMm:
        return usePrecision && precision <= 5 ? precision : MetricDecimals();
    case kUnitCm:
        return usePrecision && precision <= 6 ? precision : MetricDecimals() + 1;
    default:
        return precision;
    }
}

bool CopyOut(const std::string& text, char* buf, int size)
{
    GEN_CHECK(text.size() < kMaxText);
    // An equal length is refused too, since the terminator needs a byte: "10.0mil" has 7
    // characters and needs a size of 8. A refusal leaves the buffer untouched.
    if (!buf || static_cast<int>(text.size()) >= size)
        return false;
    std::memcpy(buf, text.c_str(), text.size() + 1);
    return true;
}

// Holds the first letters of the suffixes ReadSuffix knows; ParseLength tests the inch mark
// itself. A new suffix with another first letter must be added here as well, or ParseLength
// refuses the text before ReadSuffix sees it.
bool IsSuffixStart(char c)
{
    switch (platform::AsciiToLower(c)) {
    case 'a':
    case 'c':
    case 'i':
    case 'm':
    case 'n':
    case 'u':
        return true;
    default:
        return false;
    }
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool StartsWithNoCase(const char* text, const char* prefix)
{
    // Only the text is lowered, so prefix must be given in lower case. A text that ends early
    // stops the loop, because its NUL differs from the prefix character.
    for (; *prefix; ++text, ++prefix)
        if (platform::AsciiToLower(*text) != *prefix)
            return false;
    return true;
}

// The factor of a unit suffix at `text`, moving `text` past it; 0 when there is none.
// The factor of "no suffix" is -1.
double ReadSuffix(const char*& text)
{
    struct Suffix {
        const char* name;
        double factor;
    };
    // Longer names first where one begins another.
    static constexpr Suffix kSuffixes[] = {
        {"mil", kAppPerMil}, {"inch", kAppPerInch}, {"in", kAppPerInch},       {"\"", kAppPerInch},
        {"mm", kAppPerMm},   {"cm", kAppPerCm},     {"um", kAppPerMicron},     {"nm", kAppPerNanometre},
        {"app", 1.0},
    };
    if (*text == '\0')
        return -1.0;
    for (const Suffix& suffix : kSuffixes) {
        if (StartsWithNoCase(text, suffix.name)) {
            text += std::strlen(suffix.name);
            return suffix.factor;
        }
    }
    // A lone "m" means metre only as the very last character.
    if (platform::AsciiToLower(*text) == 'm' && text[1] == '\0') {
        ++text;
        return kAppPerMetre;
    }
    return 0.0;
}

double DefaultFactor(int unit)
{
    switch (unit) {
    case kUnitMil:
        return kAppPerMil;
    case kUnitInch:
        return kAppPerInch;
    case kUnitMm:
        return kAppPerMm;
    case kUnitCm:
        return kAppPerCm;
    case kUnitApp:
    case kUnitPicometre:
        return 1.0;
    case kUnitMetre:
        return kAppPerMetre;
    case kUnitMicrometre:
        return kAppPerMicron;
    case kUnitNanometre:
        return kAppPerNanometre;
    default:
        GEN_FAIL();
        // Zero is no real factor, so ParseLength can take it as an unknown default unit.
        return 0.0;
    }
}

}  // namespace

int GetDisplayUnit()
{
    const ConfigMgr* config = GetConfigMgr();
    if (!GEN_CHECK(config))
        return kUnitMil;
    // Returned as configured, without a range test, so callers that index a table by it must test
    // it first.
    return config->displayUnit;
}

double AppUnitsToMils(double value) { return value / kAppPerMil; }
// Large values clamp instead of wrapping: 900000 mils would be 2286000000 app units and comes back
// as INT_MAX.
int MilsToAppUnits(double value) { return RoundHalfAway(value * kAppPerMil); }
double AppUnitsToInches(double value) { return value / kAppPerInch; }
int InchesToAppUnits(double value) { return RoundHalfAway(value * kAppPerInch); }
// Multiplies by a constant that binary cannot hold exactly, where the mil and inch versions
// divide. Swapping one form for the other can change the last bit, and so a printed digit near a
// rounding tie.
double AppUnitsToMm(double value) { return value * 0.00001; }
int MmToAppUnits(double value) { return RoundHalfAway(value * kAppPerMm); }
double AppUnitsToCm(double value) { return value * 0.000001; }
int CmToAppUnits(double value) { return RoundHalfAway(value * kAppPerCm); }
double AppUnitsToMicrons(double value) { return value * 0.01; }
int MicronsToAppUnits(double value) { return RoundHalfAway(value * kAppPerMicron); }
double AppUnitsToNanometres(double value) { return value * 10; }
// Steps finer than 10 nanometres are lost: 14 gives 1 app unit and 4 gives 0.
int NanometresToAppUnits(double value) { return RoundHalfAway(value * kAppPerNanometre); }
int MetresToAppUnits(double value) { return RoundHalfAway(value * kAppPerMetre); }
int RoundToAppUnits(double value) { return RoundHalfAway(value); }
double AppUnitsToDouble(double value) { return value; }

// The point conversions return true on every path, so the result carries no failure. Their
// pointers are used unchecked and must be valid.
bool PointToMm(const GenPoint& point, double* x, double* y)
{
    *x = AppUnitsToMm(point.x);
    *y = AppUnitsToMm(point.y);
    return true;
}

bool PointToInches(const GenPoint& point, double* x, double* y)
{
    *x = AppUnitsToInches(point.x);
    *y = AppUnitsToInches(point.y);
    return true;
}

bool PointToMils(const GenPoint& point, double* x, double* y)
{
    *x = AppUnitsToMils(point.x);
    *y = AppUnitsToMils(point.y);
    return true;
}

bool MmToPoint(double x, double y, GenPoint* out)
{
    // Each coordinate is rounded and clamped on its own, so a point beyond the int range can
    // change direction as well as distance.
    out->Set(MmToAppUnits(x), MmToAppUnits(y));
    return true;
}

bool InchesToPoint(double x, double y, GenPoint* out)
{
    out->Set(InchesToAppUnits(x), InchesToAppUnits(y));
    return true;
}

bool MilsToPoint(double x, double y, GenPoint* out)
{
    out->Set(MilsToAppUnits(x), MilsToAppUnits(y));
    return true;
}

int UnitToAppUnits(int unit, double value)
{
    switch (unit) {
    case kUnitMil:
        return MilsToAppUnits(value);
    case kUnitInch:
        return InchesToAppUnits(value);
    case kUnitMm:
        return MmToAppUnits(value);
    case kUnitCm:
        return CmToAppUnits(value);
    // Handles mil to centimetre; app units land here as well and give 0.
    default:
        GEN_FAIL();
        return 0;
    }
}

double AppUnitsToUnit(int unit, int value)
{
    if (!GEN_CHECK(unit >= kUnitMil && unit <= kUnitCm))
        return 0.0;
    return ToUnit(unit, value);
}

bool FormatUnitValue(double appUnits, char* buf, int size, int unit, bool withSuffix, int precision,
                     bool usePrecision)
{
    if (!GEN_CHECK(unit >= kUnitMil && unit <= kUnitApp))
        return false;
    const int decimals = UnitDecimals(unit, precision, usePrecision);
    std::string text;
    if (unit == kUnitApp) {
        char printed[400];
        // printf reads a negative precision as if none were given and prints six decimals, so it
        // is raised to 0 first.
        std::snprintf(printed, sizeof printed, "%.*f", decimals < 0 ? 0 : decimals, appUnits);
        text = printed;
        if (withSuffix)
            text += "app";
    } else {
        text = FixedLayout(ToUnit(unit, appUnits), decimals);
        if (withSuffix)
            text += UnitName(unit);
    }
    return CopyOut(text, buf, size);
}

bool FormatLength(int appUnits, char* buf, int size, int unit, bool withSuffix)
{
    // The 0 matters for app units alone, which print as whole numbers; the other units ignore it
    // because usePrecision is false.
    return FormatUnitValue(appUnits, buf, size, unit, withSuffix, 0, false);
}

std::string LengthToString(int appUnits, int unit, bool withSuffix)
{
    // FormatUnitValue accepts mil to app, so the display unit has to be resolved before the call.
    if (unit == kUnitDisplay)
        unit = GetDisplayUnit();
    char buffer[50];
    if (!GEN_CHECK(FormatLength(appUnits, buffer, sizeof buffer, unit, withSuffix)))
        return {};
    return buffer;
}

char* FormatLengthTrimmed(int appUnits, char* buf, int size, bool withSuffix, bool withSeparator)
{
    int unit = GetDisplayUnit();
    // 254 app units are a tenth of a mil. A length off that grid is shown in millimetres, where
    // five decimals are exact, and the suffix is forced on because the unit is no longer the
    // configured one. For example, 1000 leaves a remainder of 238 and prints as 0.01mm.
    if ((unit == kUnitMil || unit == kUnitInch) && appUnits % 254 != 0) {
        unit = kUnitMm;
        withSuffix = true;
    }
    std::string text;
    if (unit >= kUnitApp || unit < kUnitMil) {
        text = std::to_string(appUnits);
        if (withSuffix)
            text += withSeparator ? " app" : "app";
    } else {
        static constexpr int kDecimals[] = {3, 6, 5, 6};
        text = FixedLayout(ToUnit(unit, appUnits), kDecimals[unit]);
        // Trimming stops at the point, and one zero is put back after it: 25400 in mils goes from
        // 10.000 to "10." and then to 10.0.
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text += '0';
        if (withSuffix)
            text += std::string(withSeparator ? " " : "") + UnitName(unit);
    }
    if (!GEN_CHECK(CopyOut(text, buf, size)))
        return nullptr;
    return buf;
}

std::string LengthToStringTrimmed(int appUnits, bool withSuffix, bool withSeparator)
{
    char buffer[100];
    return FormatLengthTrimmed(appUnits, buffer, sizeof buffer, withSuffix, withSeparator) ? buffer : "";
}

char* GetUnitSuffix(int unit, char* buf, int size)
{
    static const char* const kSuffixes[] = {"mils", "in", "mm", "cm", "app"};
    if (!GEN_CHECK(unit >= kUnitMil && unit <= kUnitApp) || !GEN_CHECK(buf && size > 0))
        return nullptr;
    // A short buffer gets a cut but terminated suffix, and the call still returns buf.
    std::snprintf(buf, static_cast<std::size_t>(size), "%s", kSuffixes[unit]);
    return buf;
}

bool ParseLength(const char* text, int* appUnits, int defaultUnit)
{
    if (!GEN_CHECK(text && appUnits) || std::strlen(text) >= kMaxText)
        return false;
    const char* at = text;
    while (IsWhite(*at))
        ++at;
    const char* numberStart = at;
    if (*at == '-')
        ++at;
    const char* digitsStart = at;
    while (IsDigit(*at))
        ++at;
    bool anyDigit = at != digitsStart;
    // The suffix must follow the digits directly: "10mm" passes and "10 mm" is refused. Blanks are
    // accepted before the number and after a suffix.
    if (anyDigit && !(*at == '\0' || *at == '"' || *at == '.' || IsSuffixStart(*at)))
        return false;
    if (*at == '.') {
        ++at;
        const char* fractionStart = at;
        while (IsDigit(*at))
            ++at;
        if (at != fractionStart) {
            anyDigit = true;
            if (!(*at == '\0' || *at == '"' || IsSuffixStart(*at)))
                return false;
        }
    }
    // Turns away "-" and ".", while "5." and ".5" both count as numbers.
    if (!anyDigit)
        return false;
    // Copies just the sign, digits and point, so strtod never meets an exponent or a word such as
    // "inf".
    const std::string number(numberStart, at);
    double factor = ReadSuffix(at);
    if (factor == 0.0)
        return false;
    while (IsWhite(*at))
        ++at;
    if (*at != '\0')
        return false;
    if (factor < 0.0) {
        factor = DefaultFactor(defaultUnit);
        if (factor == 0.0)
            return false;
    }
    // "1.5mm" gives 1.5 x 100000 = 150000, and a bare "10" with mils as the default gives 25400.
    const double value = std::strtod(number.c_str(), nullptr) * factor;
    // Values beyond the 32-bit range either way are refused.
    if (value > static_cast<double>(INT_MAX) || value < static_cast<double>(INT_MIN))
        return false;
    *appUnits = RoundHalfAway(value);
    return true;
}

int UnitFromName(const std::string& text)
{
    struct Name {
        const char* name;
        int unit;
    };
    // Searched in order, so each name comes before every shorter name inside it.
    static constexpr Name kNames[] = {
        {"millivolt", 17},   {"mvolt", 17},      {"milliamp", 22},   {"mamp", 22},         {"millihenry", 27},
        {"mhenry", 27},      {"millifarad", 32}, {"mfarad", 32},     {"millisecond", 37},  {"msecond", 37},
        {"milliwatt", 48},   {"mwatt", 48},      {"microfarad", 33}, {"ufarad", 33},       {"nanofarad", 34},
        {"nfarad", 34},      {"picofarad", 35},  {"pfarad", 35},     {"farad", 31},        {"mil", 0},
        {"inch", 1},         {"app", 4},         {"cm", 3},          {"mm", 2},            {"um", 9},
        {"nm", 10},          {"pm", 11},         {"meter", 8},       {"rad", 12},          {"deg", 13},
        {"ohm", 14},         {"mho", 15},        {"uvolt", 18},      {"microvolt", 18},    {"nvolt", 19},
        {"nanovolt", 19},    {"pvolt", 20},      {"picovolt", 20},   {"volt", 16},         {"microamp", 23},
        {"uamp", 23},        {"namp", 24},       {"nanoamp", 24},    {"pamp", 25},         {"picoamp", 25},
        {"amp", 21},         {"microhenry", 28}, {"uhenry", 28},     {"nanohenry", 29},    {"nhenry", 29},
        {"picohenry", 30},   {"phenry", 30},     {"henry", 26},      {"microsecond", 38},  {"usecond", 38},
        {"nanosecond", 39},  {"nsecond", 39},    {"picosecond", 40}, {"psecond", 40},      {"second", 36},
        {"megahertz", 46},   {"kilohertz", 45},  {"gigahertz", 54},  {"hertz", 44},        {"microwatt", 49},
        {"nanowatt", 50},    {"nwatt", 50},      {"picowatt", 51},   {"pwatt", 51},        {"watt", 47},
        {"fahrenheit", 55},  {"celsius", 56},    {"oz", 57},         {"ounce", 57},
    };
    std::string compact;
    // Only spaces are dropped and case is kept, so names in capitals do not match the lower-case
    // table.
    for (const char c : text)
        if (c != ' ')
            compact += c;
    // A name may stand anywhere in the text: "milliamps" stops at "milliamp" and gives 22, before
    // "mil" or "amp" is tried. A new entry must go above any shorter name it contains.
    for (const Name& name : kNames)
        if (compact.find(name.name) != std::string::npos)
            return name.unit;
    // A lone m has to be the whole text, since the letter also occurs inside many other names.
    return compact == "m" ? kUnitMetre : kUnitNone;
}

int TextToAppUnits(const char* text, int unit)
{
    if ((unit >= kUnitMil && unit <= kUnitApp) || (unit >= kUnitMetre && unit <= kUnitNanometre)) {
        int value = 0;
        // A refused text gives 0, the same as a real zero length. A caller that must tell them
        // apart needs ParseLength.
        return ParseLength(text, &value, unit) ? value : 0;
    }
    if (unit == kUnitOunce) {
        // A weight beyond the 32-bit range (or no number at all) reads as nothing.
        const double thickness = std::trunc(std::atof(text) * 3556);
        return thickness >= INT_MIN && thickness <= INT_MAX ? static_cast<int>(thickness) : 0;
    }
    GEN_FAIL();
    return 0;
}

// The configured display unit is asked for only when the unit or code names it.
int UnitToZubUnit(int unit)
{
    return zubprotocol::UnitToExchangeCode(unit, unit == kUnitDisplay ? GetDisplayUnit() : kUnitMil);
}

// Tests the incoming code where UnitToZubUnit tests the unit, so other codes convert without
// needing a configuration to be present.
int ZubUnitToUnit(int zubUnit)
{
    return zubprotocol::UnitFromExchangeCode(zubUnit,
                                             zubUnit == zubprotocol::kDisplayUnitCode ? GetDisplayUnit() : kUnitMil);
}
