#pragma once

#include "cmn/core/VaskoArray.h"

#include <cstdint>

// A design configuration file ("design.cfg"): lines of a keyword, a number and a value
// separated by blanks. Two keyword kinds (A and B) are lists numbered from 1; a third
// keyword holds a single value. The list owns its lines (heap C strings, kept without
// their line ends). Saving replaces this list's kind in the file and keeps the others.
class RuxodCfg : public VaskoArray {
public:
    explicit RuxodCfg(int mode);
    ~RuxodCfg() override;
    RuxodCfg(const RuxodCfg&) = delete;
    RuxodCfg& operator=(const RuxodCfg&) = delete;

    bool Load(const char* path);
    bool Save(const char* path);
    bool AddEntryA(const char* path);
    bool AddEntryB(const char* path);
    bool FindFirstA(char* buffer, int size);
    bool FindNextA(char* buffer, int size);
    bool FindFirstB(char* buffer, int size);
    bool FindNextB(char* buffer, int size);
    bool FindValue(char* buffer, int size);

private:
    bool AddEntry(int keywordId, std::int16_t* counter, const char* path);
    bool FindEntry(int keywordId, std::int16_t* cursor, bool first, char* buffer, int size);
    bool AddLine(const char* text);

    std::int16_t m_cursorA = 0;
    std::int16_t m_cursorB = 0;
    std::int16_t m_counterA = 1;
    std::int16_t m_counterB = 1;
    std::int32_t m_mode;
};
