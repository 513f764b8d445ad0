/*
 * Holds the user options in memory and moves them between the INI file and two kinds of storage:
 * tables reached by index, and single named fields. The constructor fills just the named fields;
 * the tables stay empty until Load or InitTables sizes them, and Save and the string methods need
 * them sized. The changed flag decides whether Save writes at all. ExpandTemplate builds a text
 * from a mapped string, the parts of a path and one of the table strings.
 */
#include "cmn/core/ConfigMgr.h"

#include "cmn/core/AFilenameString.h"
#include "cmn/core/IniFile.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The place in a table is the option's index, so entries must not be reordered: kMetricDecimals is
// 4, which is key 7394 with a default of 3.
struct TableEntry {
    unsigned key;
    int defaultValue;  // a string id for the strings
};

constexpr TableEntry kSwitches[ConfigMgr::kSwitchCount] = {
    {7380, 1},  {7386, 0},  {7387, 1},  {7388, 1},  {7389, 1},  {7411, 0},  {7412, 0},  {25163, 0}, {25164, 0},
    {25169, 0}, {25172, 0}, {25165, 0}, {25168, 0}, {25170, 0}, {25166, 0}, {25167, 0}, {25171, 0},
};
constexpr TableEntry kIntegers[ConfigMgr::kIntegerCount] = {{7381, 0}, {7390, 3}, {7392, 1}, {7393, 20}, {7394, 3}};
constexpr TableEntry kStrings[ConfigMgr::kStringCount] = {{7382, 2029},  {7383, 2366},  {7413, 16146},
                                                          {7414, 16147}, {25204, 25208}, {25162, 25208}};
// Load and Save move just the odd places, here 1, 1, 1 and 0; the even places are not kept in the
// INI file.
constexpr std::uint8_t kLineModeDefaults[ConfigMgr::kLineModeCount] = {1, 1, 0, 1, 0, 1, 0, 0};

constexpr unsigned kKeyOption7361 = 7361;
constexpr unsigned kKeyLineModes = 7362;
constexpr unsigned kKeyCrossProbing = 7364;
constexpr unsigned kKeyOption7365 = 7365;
constexpr unsigned kKeyCursorStep = 7366;
constexpr unsigned kKeyRotationStep = 7369;
constexpr unsigned kKeyZoomFactor = 7370;
constexpr unsigned kKeyOption7371 = 7371;
constexpr unsigned kKeyDisplayUnit = 7372;
constexpr int kNameVariable = 25201;
constexpr int kDirVariable = 25202;
constexpr int kPathVariable = 25203;
constexpr int kNoPathText = 25208;
constexpr int kValueSize = 80;
constexpr int kStringSize = 256;

// Not owned: SetConfigMgr replaces the pointer without deleting the earlier manager.
ConfigMgr* g_configMgr = nullptr;

std::string LoadText(int id)
{
    char text[kStringSize] = "";
    GEN_CHECK(platform::LoadString(id, text, sizeof text));
    return text;
}

// The value of a named field; empty when the file has none.
std::string ReadField(const IniFile& ini, unsigned key)
{
    char value[kValueSize];
    ini.GetString(key, value, sizeof value, "");
    return value;
}

// A missing or non-numeric value leaves the field as it was, so defaults must be set beforehand.
// Just the low byte is kept: 257 is stored as 1.
void ReadByte(const IniFile& ini, unsigned key, std::uint8_t* field)
{
    const std::string value = ReadField(ini, key);
    int number = 0;
    if (!value.empty() && std::sscanf(value.c_str(), "%d", &number) == 1)
        *field = static_cast<std::uint8_t>(number & 0xFF);
}

void ReadInt(const IniFile& ini, unsigned key, std::int32_t* field)
{
    const std::string value = ReadField(ini, key);
    int number = 0;
    if (!value.empty() && std::sscanf(value.c_str(), "%d", &number) == 1)
        *field = number;
}

void WriteNumber(IniFile& ini, unsigned key, int value)
{
    // Fits the longest int, -2147483648, which takes 11 characters and the terminator.
    char text[12];
    std::snprintf(text, sizeof text, "%d", value);
    ini.WriteValue(key, text);
}

}  // namespace

ConfigMgr* GetConfigMgr()
{
    return g_configMgr;
}

void SetConfigMgr(ConfigMgr* manager)
{
    g_configMgr = manager;
}

// During construction the virtual call reaches this class's SetDefaults, not an override in a
// derived class.
ConfigMgr::ConfigMgr()
{
    SetDefaults();
}

ConfigMgr::~ConfigMgr() = default;

bool ConfigMgr::InitTables()
{
    switches.assign(kSwitchCount, 0);
    integers.assign(kIntegerCount, 0);
    strings.assign(kStringCount, std::string());
    return true;
}

void ConfigMgr::SetDefaults()
{
    option7361 = 1;
    std::memcpy(lineModes, kLineModeDefaults, sizeof lineModes);
    crossProbing = 1;
    option7365 = 1;
    cursorStep = 25;
    rotationStep = 450;
    zoomFactor = 2.0f;
    option7371 = 100;
    displayUnit = 0;
}

void ConfigMgr::Load()
{
    changed = false;
    if (switches.size() != kSwitchCount)
        InitTables();
    IniFile* ini = GetIniFile();
    // Lives to the end of the method, since ini may point to it when there is no INI file; the
    // reads below then need no null test.
    IniFile closed;
    if (!GEN_CHECK(ini))
        ini = &closed;
    // A table value missing from the file goes back to its default, even on a second Load. The
    // named fields further down keep their present value instead.
    for (int i = 0; i < kSwitchCount; ++i) {
        bool value = false;
        switches[i] = ini->GetBool(kSwitches[i].key, &value) ? value : static_cast<std::uint8_t>(kSwitches[i].defaultValue);
    }
    for (int i = 0; i < kIntegerCount; ++i) {
        int value = 0;
        integers[i] = ini->GetInt(kIntegers[i].key, &value) ? value : kIntegers[i].defaultValue;
    }
    for (int i = 0; i < kStringCount; ++i) {
        char value[kStringSize];
        strings[i] = ini->HasValue(kStrings[i].key, value, sizeof value) ? std::string(value)
                                                                          : LoadText(kStrings[i].defaultValue);
    }
    ReadByte(*ini, kKeyOption7361, &option7361);
    if (const std::string modes = ReadField(*ini, kKeyLineModes); !modes.empty()) {
        int odd[4] = {lineModes[1], lineModes[3], lineModes[5], lineModes[7]};
        // A value with fewer than four numbers sets the last one to 1, whatever it was: "1 0 1"
        // gives lineModes[1], [3], [5] and [7] the values 1, 0, 1 and 1.
        if (std::sscanf(modes.c_str(), "%d %d %d %d", &odd[0], &odd[1], &odd[2], &odd[3]) < 4) {
            std::sscanf(modes.c_str(), "%d %d %d", &odd[0], &odd[1], &odd[2]);
            odd[3] = 1;
        }
        for (int k = 0; k < 4; ++k)
            lineModes[2 * k + 1] = static_cast<std::uint8_t>(odd[k] & 0xFF);
    }
    ReadByte(*ini, kKeyCrossProbing, &crossProbing);
    ReadByte(*ini, kKeyOption7365, &option7365);
    ReadInt(*ini, kKeyCursorStep, &cursorStep);
    ReadInt(*ini, kKeyRotationStep, &rotationStep);
    if (const std::string zoom = ReadField(*ini, kKeyZoomFactor); !zoom.empty()) {
        float factor = 0.0f;
        // A factor of 1 or less is ignored and the present one stays.
        if (std::sscanf(zoom.c_str(), "%f", &factor) == 1 && factor > 1.0f)
            zoomFactor = factor;
    }
    ReadInt(*ini, kKeyOption7371, &option7371);
    ReadInt(*ini, kKeyDisplayUnit, &displayUnit);
}

void ConfigMgr::Save()
{
    // SetString raises the flag itself; code that writes the public fields directly has to raise
    // it too, or nothing is saved.
    if (!changed)
        return;
    IniFile* ini = GetIniFile();
    // The loops below index the tables, so saving before they are sized is refused, and changed
    // stays set.
    if (!GEN_CHECK(ini) || !GEN_CHECK(switches.size() == kSwitchCount))
        return;
    for (int i = 0; i < kSwitchCount; ++i)
        ini->WriteBool(kSwitches[i].key, switches[i] != 0);
    for (int i = 0; i < kIntegerCount; ++i)
        ini->WriteInt(kIntegers[i].key, integers[i]);
    for (int i = 0; i < kStringCount; ++i)
        ini->WriteValue(kStrings[i].key, strings[i].c_str());
    WriteNumber(*ini, kKeyOption7361, option7361);
    char modes[48];
    // Writes all four numbers, so reading them back does not fall into the shorter form that
    // forces the last to 1.
    std::snprintf(modes, sizeof modes, "%d %d %d %d", lineModes[1], lineModes[3], lineModes[5], lineModes[7]);
    ini->WriteValue(kKeyLineModes, modes);
    WriteNumber(*ini, kKeyCrossProbing, crossProbing);
    WriteNumber(*ini, kKeyOption7365, option7365);
    WriteNumber(*ini, kKeyCursorStep, cursorStep);
    WriteNumber(*ini, kKeyRotationStep, rotationStep);
    char zoom[64];
    std::snprintf(zoom, sizeof zoom, "%f", static_cast<double>(zoomFactor));
    ini->WriteValue(kKeyZoomFactor, zoom);
    WriteNumber(*ini, kKeyOption7371, option7371);
    WriteNumber(*ini, kKeyDisplayUnit, displayUnit);
    for (const auto& [key, value] : mappedStrings)
        ini->WriteValue(static_cast<unsigned>(key), value.GetString());
    changed = false;
}

// Before the tables are sized each index is refused. A refusal answers 0, as an empty string does,
// but leaves the buffer untouched.
int ConfigMgr::GetString(int index, char* buffer, unsigned size) const
{
    if (!GEN_CHECK(index >= 0 && index < static_cast<int>(strings.size())) || !GEN_CHECK(buffer && size > 0))
        return 0;
    const std::string& text = strings[static_cast<std::size_t>(index)];
    GEN_CHECK(size >= text.size());
    const std::size_t length = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

void ConfigMgr::SetString(int index, const char* value)
{
    if (!GEN_CHECK(index >= 0 && index < static_cast<int>(strings.size())) || !GEN_CHECK(value))
        return;
    strings[static_cast<std::size_t>(index)] = value;
    changed = true;
}

// Reads lineModes, not the switches table, so the index runs from 0 to 7.
bool ConfigMgr::GetSwitch(int index) const
{
    if (!GEN_CHECK(index >= 0 && index < kLineModeCount))
        return false;
    return lineModes[index] != 0;
}

// A new field must be added here too, or Clone loses it. The changed flag is copied as well, so a
// copy of unsaved options still counts as unsaved.
bool ConfigMgr::CopyTo(ConfigMgr* target) const
{
    if (!GEN_CHECK(target) || target == this)
        return true;
    target->switches = switches;
    target->integers = integers;
    target->strings = strings;
    target->changed = changed;
    target->option7361 = option7361;
    std::memcpy(target->lineModes, lineModes, sizeof lineModes);
    target->crossProbing = crossProbing;
    target->option7365 = option7365;
    target->cursorStep = cursorStep;
    target->rotationStep = rotationStep;
    target->zoomFactor = zoomFactor;
    target->option7371 = option7371;
    target->displayUnit = displayUnit;
    target->mappedStrings = mappedStrings;
    return true;
}

// The caller owns the copy, which is a plain ConfigMgr even when made from a derived object.
ConfigMgr* ConfigMgr::Clone() const
{
    auto* copy = new ConfigMgr();
    CopyTo(copy);
    return copy;
}

bool ConfigMgr::GetMappedString(int keyId, CString* out) const
{
    const auto found = mappedStrings.find(keyId);
    if (found == mappedStrings.end())
        return false;
    *out = found->second;
    return true;
}

void ConfigMgr::SetMappedString(int keyId, const CString& value)
{
    mappedStrings[keyId] = value;
}

bool ConfigMgr::ExpandTemplate(int keyId, const AFilenameString& path, CString* out) const
{
    CString pattern;
    if (!GetMappedString(keyId, &pattern) || pattern.IsEmpty())
        return false;
    // Trailing backslashes go, so the pattern supplies its own separator; "C:\" becomes "C:".
    std::string directory = path.GetDriveDir().str();
    while (!directory.empty() && directory.back() == '\\')
        directory.pop_back();
    // The size test covers the time before Load. String 4 defaults to the same text that is
    // compared here, so an unset path counts as empty, and a pattern that refers to it fails
    // below.
    std::string third = strings.size() > 4 ? strings[4] : std::string();
    if (platform::AsciiEqualNoCase(third, LoadText(kNoPathText)))
        third.clear();
    // The names are compared with their brackets and case-sensitively, so the string table texts
    // must contain "<" and ">".
    const std::pair<std::string, std::string> variables[] = {
        {LoadText(kDirVariable), directory},
        {LoadText(kNameVariable), path.GetName().str()},
        {LoadText(kPathVariable), third},
    };
    // Collects a reference from "<" to ">" and then replaces it. An unknown one is copied as it
    // stands, but a known one with an empty value fails the whole expansion, as do a "<" inside a
    // reference and a stray ">", as in "a>b". The result is built apart, so out is untouched on
    // failure.
    std::string result;
    std::string reference;
    bool inReference = false;
    for (const char c : pattern.view()) {
        if (c == '<') {
            if (inReference)
                return false;
            inReference = true;
            reference = "<";
        } else if (c == '>') {
            if (!inReference)
                return false;
            inReference = false;
            reference += '>';
            const auto known = std::find_if(std::begin(variables), std::end(variables),
                                            [&](const auto& variable) { return variable.first == reference; });
            if (known == std::end(variables)) {
                result += reference;
            } else {
                if (known->second.empty())
                    return false;
                result += known->second;
            }
        } else if (inReference) {
            reference += c;
        } else {
            result += c;
        }
    }
    *out = CString(result);
    return true;
}
