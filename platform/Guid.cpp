/*
 * Creates random GUIDs and converts between stored bytes and registry text, with kTextOrder
 * mapping text positions to stored positions in both directions.
 */
#include "platform/Guid.h"

#include <cstdio>
#include <uuid/uuid.h>

namespace platform {
namespace {

// Byte order of the text form: Data1 to Data3 were stored little-endian, so their bytes
// are printed in reverse.
constexpr int kTextOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

Guid CreateGuid()
{
    uuid_t fresh;
    uuid_generate_random(fresh);
    Guid guid;
    // libuuid gives the big-endian (text-order) form; store Data1 to Data3 little-endian.
    for (int i = 0; i < 16; ++i)
        guid[static_cast<std::size_t>(kTextOrder[i])] = fresh[i];
    return guid;
}

std::string GuidToString(const Guid& guid)
{
    std::string text = "{";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        char hex[3];
        // Stored bytes 78 56 34 12 come out as 12345678.
        std::snprintf(hex, sizeof hex, "%02X", guid[static_cast<std::size_t>(kTextOrder[i])]);
        text += hex;
    }
    return text + "}";
}

bool GuidFromString(const std::string& text, Guid* guid)
{
    // 38 is 32 digits, 4 dashes and 2 braces. With the length fixed, the reads below stay inside
    // the text: the last digit pair sits at 35 and 36, just before the closing brace.
    if (text.size() != 38 || text.front() != '{' || text.back() != '}')
        return false;
    // Parsed into a local, so a text refused halfway leaves the caller's GUID as it was.
    Guid parsed{};
    std::size_t at = 1;
    for (int i = 0; i < 16; ++i) {
        // Dashes come before bytes 4, 6, 8 and 10, which makes groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            if (text[at] != '-')
                return false;
            ++at;
        }
        const int high = HexValue(text[at]);
        const int low = HexValue(text[at + 1]);
        if (high < 0 || low < 0)
            return false;
        parsed[static_cast<std::size_t>(kTextOrder[i])] = static_cast<std::uint8_t>(high * 16 + low);
        at += 2;
    }
    *guid = parsed;
    return true;
}

}  // namespace platform
