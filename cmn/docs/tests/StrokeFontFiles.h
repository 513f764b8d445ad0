#pragma once

#include "cmn/docs/FontFndr.h"
#include "cmn/docs/FontServices.h"
#include "cmn/docs/V3FntMgr.h"
#include "testsupport/TempDir.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Stroke-font files made in the tests, and a font folder with a finder and a manager
// installed as the program's.
namespace testsupport {

using FontBytes = std::vector<unsigned char>;

// One glyph of a single-byte font: its code, advance width and stroke words as bytes.
struct StrokeGlyph {
    int code;
    int width;
    FontBytes words;
};

// Stroke words by hand: x in bits 0-6, y in bits 8-14, opcode bit 1 in bit 7 and bit 0
// in bit 15.
inline FontBytes MoveTo(int x, int y)
{
    return {static_cast<unsigned char>((x & 0x7F) | 0x80), static_cast<unsigned char>(y & 0x7F)};
}
inline FontBytes DrawTo(int x, int y)
{
    return {static_cast<unsigned char>((x & 0x7F) | 0x80), static_cast<unsigned char>((y & 0x7F) | 0x80)};
}
inline FontBytes GlyphEnd()
{
    return {0, 0};
}
inline FontBytes Words(std::initializer_list<FontBytes> parts)
{
    FontBytes words;
    for (const FontBytes& part : parts)
        words.insert(words.end(), part.begin(), part.end());
    return words;
}

// A single-byte stroke-font file of codes first .. first + count - 1; codes without a
// glyph get offset 0.
inline FontBytes SingleByteFontFile(int first, int count, int top, int bottom, const std::vector<StrokeGlyph>& glyphs)
{
    FontBytes file(128, 0);
    const std::string description = "Test stroke font";
    std::copy(description.begin(), description.end(), file.begin());
    file[description.size()] = 0x1A;
    file[description.size() + 1] = 128;
    const FontBytes header = {'+', static_cast<unsigned char>(count & 0xFF), static_cast<unsigned char>(count >> 8), 0,
                              static_cast<unsigned char>(first), 0, 0, 0, static_cast<unsigned char>(top), 0,
                              static_cast<unsigned char>(bottom), 'T', 'E', 'S', 'T', 0};
    file.insert(file.end(), header.begin(), header.end());
    FontBytes offsets(static_cast<std::size_t>(2 * count), 0);
    FontBytes widths(static_cast<std::size_t>(count), 0);
    FontBytes data;
    for (const StrokeGlyph& glyph : glyphs) {
        const std::size_t slot = static_cast<std::size_t>(glyph.code - first);
        offsets[2 * slot] = static_cast<unsigned char>(data.size() & 0xFF);
        offsets[2 * slot + 1] = static_cast<unsigned char>(data.size() >> 8);
        widths[slot] = static_cast<unsigned char>(glyph.width);
        data.insert(data.end(), glyph.words.begin(), glyph.words.end());
    }
    file.insert(file.end(), offsets.begin(), offsets.end());
    file.insert(file.end(), widths.begin(), widths.end());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// One glyph of the double-byte font: its index, advance width and stroke entries
// {opcode, x, y}.
struct KanjiGlyph {
    int index;
    int width;
    FontBytes entries;
};

inline FontBytes KanjiFontFile(const std::vector<KanjiGlyph>& glyphs, unsigned char version = 1)
{
    constexpr std::size_t kGlyphs = 10000;
    constexpr std::size_t kPositions = 101;
    constexpr std::size_t kWidths = kPositions + 4 * kGlyphs;
    constexpr std::size_t kCounts = kWidths + kGlyphs;
    FontBytes file(kCounts + kGlyphs, 0);
    file[0] = version;
    for (const KanjiGlyph& glyph : glyphs) {
        const std::size_t index = static_cast<std::size_t>(glyph.index);
        const std::size_t position = file.size();
        for (int byte = 0; byte < 4; ++byte)
            file[kPositions + 4 * index + static_cast<std::size_t>(byte)] =
                static_cast<unsigned char>(position >> (8 * byte));
        file[kWidths + index] = static_cast<unsigned char>(glyph.width);
        file[kCounts + index] = static_cast<unsigned char>(glyph.entries.size() / 3);
        file.insert(file.end(), glyph.entries.begin(), glyph.entries.end());
    }
    return file;
}

// A font folder and a program folder, with the program's finder and manager looking
// at them for the lifetime of the object.
class StrokeFontFolder {
public:
    StrokeFontFolder()
        : fonts(dir.File("fonts")), program(dir.File("program")), finder(nullptr), manager(std::make_unique<V3FntMgr>())
    {
        std::filesystem::create_directory(fonts);
        std::filesystem::create_directory(program);
        finder.SetProgramDirectory(program.c_str());
        docs::GetFontServices().finder = &finder;
        docs::GetFontServices().manager = manager.get();
    }
    ~StrokeFontFolder()
    {
        docs::GetFontServices().finder = nullptr;
        docs::GetFontServices().manager = nullptr;
        docs::GetFontServices().wideOutlines = false;
    }
    StrokeFontFolder(const StrokeFontFolder&) = delete;
    StrokeFontFolder& operator=(const StrokeFontFolder&) = delete;

    // Writes the face's file into a folder (the font folder by default).
    void Write(const std::string& face, const FontBytes& bytes, bool inProgramFolder = false) const
    {
        const std::string path = (inProgramFolder ? program : fonts) + "/" + face + ".chr";
        WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    }
    // Sets the font folder as the finder's font directory.
    void UseFontFolder()
    {
        Write("QUALITY", SingleByteFontFile(65, 1, 10, -3, {{65, 8, Words({MoveTo(0, 0), DrawTo(1, 1), GlyphEnd()})}}));
        Write("BASIC", SingleByteFontFile(65, 1, 10, -3, {}), true);
        Write("LCOM", SingleByteFontFile(65, 1, 10, -3, {}), true);
        finder.CheckRequiredFonts(fonts.c_str());
    }

    TempDir dir;
    std::string fonts;
    std::string program;
    FontFndr finder;
    std::unique_ptr<V3FntMgr> manager;
};

}  // namespace testsupport
