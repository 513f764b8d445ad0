/*
 * Changes texts, builds key bytes and measures lines with free functions that keep no state
 * between calls. The text functions either return a changed copy or overwrite characters in place
 * without altering the length, and the geometry functions answer axis-parallel lines apart from
 * the rest.
 */
#include "translator/PADSUtils.h"

#include "platform/AsciiCase.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {
constexpr std::size_t kMaxText = 255;
}

double MaxFloat(double a, double b)
{
    return a > b ? a : b;
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string Upper(std::string_view text)
{
    return platform::AsciiUpper(std::string(text));
}

std::string Folded(std::string_view text)
{
    return platform::AsciiLower(std::string(text));
}

void AddNumber(std::string& key, double value)
{
    // Minus zero compares equal to 0 but has another sign bit, so it is overwritten first;
    // otherwise two equal values would give different keys.
    if (value == 0)
        value = 0;
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    key.append(bytes, sizeof value);
}

std::string EscapeQuotes(const std::string& s)
{
    std::string result;
    result.reserve(s.size() + 4);
    for (char c : s) {
        if (c == '\\' || c == '"')
            result += '\\';
        result += c;
    }
    if (result.size() > kMaxText)
        result.resize(kMaxText);
    return result;
}

bool ReplaceNonPrintable(std::string& s)
{
    bool replaced = false;
    for (char& c : s) {
        const auto byte = static_cast<unsigned char>(c);
        // This counts bytes, not characters: a letter of two UTF-8 bytes becomes "__".
        if (byte < 32 || byte > 126) {
            c = '_';
            replaced = true;
        }
    }
    return replaced;
}

void ReplaceChar(char c, std::string& s)
{
    for (char& at : s) {
        if (at == c)
            at = '_';
    }
}

void ReplaceDashes(std::string& s)
{
    ReplaceChar('-', s);
}

double DistanceBetween(double x1, double y1, double x2, double y2)
{
    if (y2 == y1)
        return std::fabs(x2 - x1);
    if (x2 == x1)
        return std::fabs(y2 - y1);
    return std::hypot(x2 - x1, y2 - y1);
}

double LineAngle(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (dx == 0 && dy == 0)
        return 0;
    if (dy == 0)
        return dx > 0 ? 0 : 1800;
    if (dx == 0)
        return dy > 0 ? 900 : 2700;
    // The acute angle to the x axis; the signs of dx and dy then place it in its quadrant. From
    // (0, 0) to (-1, 1) t is 45, which gives 180 - 45 = 135 degrees and the result 1350.
    const double t = std::fabs(std::atan(dy / dx)) * 180.0 / std::numbers::pi;
    double degrees;
    if (dx > 0 && dy >= 0)
        degrees = t;
    else if (dx < 0 && dy >= 0)
        degrees = 180 - t;
    else if (dx < 0)
        degrees = 180 + t;
    else
        degrees = 360 - t;
    return degrees * 10;
}
