#pragma once

#include "cmn/core/FileBuffer.h"

#include <array>
#include <cstdint>
#include <memory>

// One loaded stroke-font file. A single-byte font ("<face>.chr", the stroked-font
// layout of 256 codes) is decoded whole into per-glyph stroke arrays; the double-byte
// font "KANJI" keeps only its tables in memory and reads each glyph's strokes from
// its file on demand.
class FontData {
public:
    enum Opcode : std::uint8_t { kEnd = 0, kScan = 1, kMove = 2, kDraw = 3 };
    struct Stroke {
        std::uint8_t opcode;
        std::int8_t x;
        std::int8_t y;
    };

    static constexpr int kSingleByteCodes = 256;
    static constexpr int kKanjiGlyphs = 10000;
    static constexpr int kKanjiCellHeight = 32;
    static constexpr int kDescriptionSize = 128;
    static constexpr int kHeaderSize = 16;
    static constexpr int kKeptBlockSize = 100;
    // Stroke entries of one glyph, its end entry included.
    static constexpr int kMaxStrokes = 255;

    FontData() = default;
    FontData(const FontData&) = delete;
    FontData& operator=(const FontData&) = delete;
    ~FontData() = default;

    // Loads "<face>.chr" from the font directory, else from the program's directory.
    // A file that does not hold a whole, consistent font is refused.
    bool Load(const char* face);
    // The stroke entries of a glyph of the double-byte font read into `buffer` of
    // `capacity` entries; null for a glyph without strokes or one that cannot be read.
    const Stroke* ReadKanjiStrokes(int index, Stroke* buffer, int capacity) const;

    // Glyph tables by index: character code, or double-byte glyph index.
    int GlyphCount() const { return doubleByte ? kKanjiGlyphs : kSingleByteCodes; }
    std::uint8_t Width(int index) const { return index >= 0 && index < GlyphCount() ? widths[index] : 0; }
    int StrokeCount(int index) const { return index >= 0 && index < GlyphCount() ? strokeCounts[index] : 0; }
    // The decoded strokes of a single-byte font's code; null when it has none.
    const Stroke* Strokes(int code) const
    {
        return !doubleByte && code >= 0 && code < kSingleByteCodes ? glyphStrokes[code].get() : nullptr;
    }
    // Distance from the origin to the top of a capital and to the bottom of a descender
    // (negative), in font units.
    int Top() const { return static_cast<std::int8_t>(header[8]); }
    int Bottom() const { return static_cast<std::int8_t>(header[10]); }

    bool loaded = false;
    char description[kDescriptionSize] = {};
    // The file's bytes 128-143.
    std::uint8_t header[kHeaderSize] = {};
    std::uint8_t cellHeight = 0;
    std::int32_t firstCode = 0;
    std::int32_t lastIndex = 0;
    // 1 for the double-byte font.
    std::int32_t doubleByte = 0;
    std::unique_ptr<std::uint8_t[]> widths;
    std::unique_ptr<std::uint8_t[]> strokeCounts;
    std::array<std::unique_ptr<Stroke[]>, kSingleByteCodes> glyphStrokes;
    std::unique_ptr<std::int32_t[]> glyphPositions;
    std::unique_ptr<FileBuffer> glyphFile;
    std::uint8_t keptBlock[kKeptBlockSize] = {};
    std::uint8_t version = 0;

private:
    bool LoadSingleByte(FileBuffer& file, std::int64_t fileSize);
    bool DecodeGlyph(int code, const std::uint8_t* data, int dataSize, int offset);
    bool LoadKanji(FileBuffer& file, const char* path);
    void SetKanjiHeader();
};
