#pragma once

#include "cmn/formula/Unit.h"

#include <string_view>

// The unit words both grammars read, in the order of their tokens and unit
// productions ("in" and "inch" both name the inch).
namespace unitwords {

struct UnitWord {
    const char* word;
    Unit unit;
};

inline constexpr UnitWord kUnitWords[] = {
    {"mil", UnitMil}, {"in", UnitInch}, {"inch", UnitInch}, {"m", UnitM}, {"cm", UnitCm},
    {"mm", UnitMm}, {"um", UnitUm}, {"nm", UnitNm}, {"pm", UnitPm}, {"Ohm", UnitOhm},
    {"mho", UnitMho}, {"V", UnitV}, {"mV", UnitMV}, {"uV", UnitUV}, {"nV", UnitNV},
    {"pV", UnitPV}, {"A", UnitA}, {"mA", UnitMA}, {"uA", UnitUA}, {"nA", UnitNA},
    {"pA", UnitPA}, {"H", UnitH}, {"mH", UnitMH}, {"uH", UnitUH}, {"nH", UnitNH},
    {"pH", UnitPH}, {"F", UnitF}, {"mF", UnitMF}, {"uF", UnitUF}, {"nF", UnitNF},
    {"pF", UnitPF}, {"s", UnitS}, {"ms", UnitMs}, {"us", UnitUs}, {"ns", UnitNs},
    {"ps", UnitPs}, {"W", UnitW}, {"mW", UnitMW}, {"uW", UnitUW}, {"nW", UnitNW},
    {"pW", UnitPW}, {"Hz", UnitHz}, {"KHz", UnitKHz}, {"MHz", UnitMHz}, {"GHz", UnitGHz},
    {"rad", UnitRad}, {"deg", UnitDeg},
};

inline constexpr int kUnitWordCount = static_cast<int>(sizeof kUnitWords / sizeof kUnitWords[0]);
static_assert(kUnitWordCount == 47);

// The position of `word` in the list (case-sensitive: mV and MV differ), or -1.
inline int Find(std::string_view word)
{
    for (int i = 0; i < kUnitWordCount; ++i) {
        if (word == kUnitWords[i].word)
            return i;
    }
    return -1;
}

}  // namespace unitwords
