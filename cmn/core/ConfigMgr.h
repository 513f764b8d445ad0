#pragma once

#include "platform/CString.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class AFilenameString;

// The program's user options: seventeen switches, five integers and six strings kept in
// tables under INI keys (string ids), a block of named fields, and further strings by key
// id. Loaded from the INI file's current section at start-up, written back when changed.
class ConfigMgr {
public:
    static constexpr int kSwitchCount = 17;
    // The modifier switch: set, Shift is the primary modifier and Ctrl the secondary one.
    static constexpr int kShiftPrimarySwitch = 1;
    static constexpr int kIntegerCount = 5;
    static constexpr int kStringCount = 6;
    static constexpr int kLineModeCount = 8;
    // The integer holding the number of decimals of metric lengths.
    static constexpr int kMetricDecimals = 4;

    ConfigMgr();
    virtual ~ConfigMgr();
    ConfigMgr(const ConfigMgr&) = delete;
    ConfigMgr& operator=(const ConfigMgr&) = delete;

    virtual void SetDefaults();
    virtual void Load();
    virtual void Save();
    virtual void Reserved() {}

    bool InitTables();
    // Copies string `index` (cut to size - 1) and answers its length.
    int GetString(int index, char* buffer, unsigned size) const;
    void SetString(int index, const char* value);
    bool GetSwitch(int index) const;
    int GetRotationStep() const { return rotationStep; }
    bool CopyTo(ConfigMgr* target) const;
    ConfigMgr* Clone() const;
    bool GetMappedString(int keyId, CString* out) const;
    void SetMappedString(int keyId, const CString& value);
    // Expands the further string `keyId` with the path variables of `path`.
    bool ExpandTemplate(int keyId, const AFilenameString& path, CString* out) const;

    std::vector<std::uint8_t> switches;
    std::vector<std::int32_t> integers;
    std::vector<std::string> strings;  // empty before Load
    bool changed = false;
    std::uint8_t option7361 = 1;
    std::uint8_t lineModes[kLineModeCount] = {};
    std::uint8_t crossProbing = 1;
    std::uint8_t option7365 = 1;
    std::int32_t cursorStep = 25;
    std::int32_t rotationStep = 450;
    float zoomFactor = 2.0f;
    std::int32_t option7371 = 100;
    std::int32_t displayUnit = 0;
    std::map<std::int32_t, CString> mappedStrings;
};

// The one configuration manager of the run (set up by the program's start-up); null
// before and after.
ConfigMgr* GetConfigMgr();
void SetConfigMgr(ConfigMgr* manager);
