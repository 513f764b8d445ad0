#pragma once

#include <cstdint>

// Shift-JIS double-byte text: a lead byte (0x81-0x9F, 0xE0-0xFC) and the byte after it
// are one character.

// The first byte equal to `character`, never a trail byte; null when absent.
const char* DbcsStrChr(const char* text, int character);
bool DbcsHasDoubleByte(const char* text);

// The stroke font's glyph index of a double-byte code (lead byte high, trail byte
// low): 256 single-byte glyphs first, then 96 cells per JIS row. 0xFFFF when the code
// has no glyph.
std::uint16_t DbcsToKanjiIndex(std::uint16_t code);
