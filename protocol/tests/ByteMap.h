#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

// Hand-written maps of what a conversion writes: for each run of target bytes, either the
// source bytes it copies or the constant bytes it fills with. Tests feed patterned
// source bytes and compare every target byte with the map.
namespace bytemap {

using Bytes = std::vector<unsigned char>;

struct Run {
    int begin;
    int end;
    // Copies source[sourceBegin + i] to target[begin + i] when `fill` is empty; else
    // repeats `fill` over the run.
    int sourceBegin;
    Bytes fill;
};

inline Run Copy(int begin, int end, int sourceBegin)
{
    return {begin, end, sourceBegin, {}};
}

inline Run Zero(int begin, int end)
{
    return {begin, end, 0, {0}};
}

// A little-endian 32-bit word written as its four bytes.
inline Run Word(int offset, std::initializer_list<unsigned char> bytes)
{
    return {offset, offset + 4, 0, Bytes(bytes)};
}

using Map = std::vector<Run>;

// Source bytes with no zero byte, different at nearby offsets, so that a misplaced copy
// shows and every text copies whole.
inline Bytes Pattern(int size, int seed = 0)
{
    Bytes bytes(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>((i * 7 + seed) % 251 + 1);
    return bytes;
}

// `target` with the map's runs applied, reading from `source` at `sourceBase` and writing
// at `targetBase`; bytes outside the runs keep what `target` held.
inline Bytes Apply(const Map& map, const Bytes& source, int sourceBase, Bytes target, int targetBase = 0)
{
    for (const Run& run : map)
        for (int i = run.begin; i < run.end; ++i) {
            const int k = i - run.begin;
            target.at(static_cast<std::size_t>(targetBase + i)) =
                run.fill.empty() ? source.at(static_cast<std::size_t>(sourceBase + run.sourceBegin + k))
                                 : run.fill[static_cast<std::size_t>(k) % run.fill.size()];
        }
    return target;
}

// The conversions of the records whose 14000 layout differs from the current one, as
// their layouts give them: to the current layout, then back.
inline const Map kDiagramToCurrent = {Copy(0, 36, 0), Copy(36, 292, 36), Copy(292, 548, 292), Copy(548, 552, 548),
                                      Word(552, {0x38, 0x63, 0x00, 0x00})};
inline const Map kDiagramToV14000 = {Copy(0, 552, 0)};
inline const Map kDesignInfoToCurrent = {Copy(0, 700, 0), Zero(700, 800), Copy(800, 852, 700), Zero(852, 856)};
inline const Map kDesignInfoToV14000 = {Copy(0, 700, 0), Copy(700, 752, 800)};
inline const Map kPadShapeToCurrent = {Copy(0, 40, 0), Zero(40, 44)};
inline const Map kPadShapeToV14000 = {Copy(0, 40, 0)};
inline const Map kPadToCurrent = {Copy(0, 380, 0), Zero(380, 484)};
inline const Map kPadToV14000 = {Copy(0, 380, 0)};
inline const Map kPinToCurrent = {Copy(0, 396, 0), Zero(396, 496)};
inline const Map kPinToV14000 = {Copy(0, 396, 0)};
inline const Map kPointToCurrent = {Copy(0, 292, 0), Zero(292, 312), Word(312, {0xFF, 0xFF, 0xFF, 0xFF}),
                                    Zero(316, 320)};
inline const Map kPointToV14000 = {Copy(0, 292, 0), Word(292, {0xFF, 0xFF, 0xFF, 0xFF}),
                                   Word(296, {0xFF, 0xFF, 0xFF, 0xFF})};

}  // namespace bytemap
