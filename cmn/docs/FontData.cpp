#include "cmn/docs/FontData.h"

#include "cmn/core/Files.h"
#include "cmn/docs/FontFndr.h"
#include "cmn/docs/FontServices.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/FileSystem.h"
#include "platform/LittleEndian.h"

#include <climits>
#include <string>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char kKanjiFace[] = "KANJI";
constexpr int kPathSize = 260;
constexpr std::uint8_t kEndOfDescription = 0x1A;
constexpr int kHeaderSizeValue = 128;
// The glyph tables follow the 128 description bytes and the 16 header bytes.
constexpr int kTablesOffset = FontData::kDescriptionSize + FontData::kHeaderSize;
constexpr std::uint8_t kKanjiVersion = 1;
constexpr int kStrokeEntrySize = 3;

// The double-byte font's file: a first pass reads its tables, then glyphs are read
// one at a time through many small pages.
constexpr int kTablePages = 8;
constexpr int kTablePageSize = 4000;
constexpr int kGlyphPages = 100;
constexpr int kGlyphPageSize = 100;

// The fixed header the double-byte font is given.
constexpr int kKanjiCharacters = 254;
constexpr int kKanjiFirstCode = 1;
constexpr int kKanjiLastIndex = 9999;
constexpr int kKanjiTop = 25;
constexpr int kKanjiBottom = -7;

int SignExtend7(int value)
{
    return (value & 0x40) ? value - 0x80 : value;
}

// A stroke word: x in bits 0-6 and y in bits 8-14, signed; opcode bit 1 in bit 7 and
// opcode bit 0 in bit 15.
FontData::Stroke DecodeStrokeWord(std::uint16_t word)
{
    const int opcode = ((word >> 7) & 1) << 1 | ((word >> 15) & 1);
    return {static_cast<std::uint8_t>(opcode), static_cast<std::int8_t>(SignExtend7(word & 0x7F)),
            static_cast<std::int8_t>(SignExtend7((word >> 8) & 0x7F))};
}

// Font files are named as on a system whose names ignore case ("quality" finds
// "QUALITY.chr"): a path that does not exist as given is matched without regard to case.
bool ExistsIgnoringCase(char* path)
{
    if (FileExists(path, true))
        return true;
    if (std::strpbrk(path, "*?"))
        return false;
    std::vector<std::string> names;
    if (!platform::FindFiles(path, &names))
        return false;
    const char* separator = std::strrchr(path, '\\');
    const char* slash = std::strrchr(path, '/');
    if (!separator || (slash && slash > separator))
        separator = slash;
    const std::string directory(path, separator ? static_cast<std::size_t>(separator - path + 1) : 0);
    for (const std::string& name : names) {
        const std::string candidate = directory + name;
        if (candidate.size() < kPathSize && FileExists(candidate.c_str(), true)) {
            GenStrCopy(path, candidate.c_str(), kPathSize);
            return true;
        }
    }
    return false;
}

bool FindFontFile(const FontFndr& finder, const char* face, char* path)
{
    for (const bool programDir : {false, true}) {
        if (finder.GetFontPath(path, kPathSize, face, programDir) > 0 && ExistsIgnoringCase(path))
            return true;
    }
    return false;
}

}  // namespace

bool FontData::Load(const char* face)
{
    const FontFndr* finder = docs::GetFontServices().finder;
    if (!GEN_CHECK(finder) || !GEN_CHECK(face))
        return false;
    char path[kPathSize];
    if (!FindFontFile(*finder, face, path))
        return false;
    FileBuffer file;
    if (!file.Open(path, "rb", kTablePages, kTablePageSize))
        return false;
    if (GenStrCompareNoCase(face, kKanjiFace) == 0)
        return LoadKanji(file, path);
    return LoadSingleByte(file, platform::FileSize(path));
}

bool FontData::LoadSingleByte(FileBuffer& file, std::int64_t fileSize)
{
    widths = std::make_unique<std::uint8_t[]>(kSingleByteCodes);
    strokeCounts = std::make_unique<std::uint8_t[]>(kSingleByteCodes);

    std::uint8_t first[kDescriptionSize];
    if (!file.Read(first, sizeof first))
        return false;
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(first, kEndOfDescription, sizeof first));
    if (!end)
        return false;
    // The header-size word after the end mark must lie within the 128 bytes too.
    const int endAt = static_cast<int>(end - first);
    if (endAt + 2 >= kDescriptionSize || platform::ReadLE16(first + endAt + 1) != kHeaderSizeValue)
        return false;
    std::memcpy(description, first, static_cast<std::size_t>(endAt));
    description[endAt] = '\0';

    if (!file.Read(header, sizeof header))
        return false;
    const int count = static_cast<std::int16_t>(platform::ReadLE16(header + 1));
    const int firstOfFile = static_cast<std::int8_t>(header[4]);
    // The tables are indexed by the codes 0-255.
    if (count < 0 || firstOfFile < 0 || firstOfFile + count > kSingleByteCodes)
        return false;
    cellHeight = static_cast<std::uint8_t>(std::abs(Top()) + std::abs(Bottom()));
    firstCode = firstOfFile;
    lastIndex = firstOfFile + count;

    // Glyph offsets, then advance widths, then the stroke data up to the end of the file.
    std::vector<std::uint8_t> tables(static_cast<std::size_t>(3 * count));
    if (count > 0 && !file.Read(tables.data(), 3 * count))
        return false;
    const std::int64_t dataSize = fileSize - kTablesOffset - 3 * count;
    if (dataSize < 0 || dataSize > INT_MAX)
        return false;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(dataSize));
    if (dataSize > 0 && !file.Read(data.data(), static_cast<int>(dataSize)))
        return false;

    for (int code = firstOfFile; code < lastIndex; ++code) {
        const int slot = code - firstOfFile;
        widths[code] = tables[static_cast<std::size_t>(2 * count + slot)];
        const int offset = static_cast<std::int16_t>(platform::ReadLE16(&tables[static_cast<std::size_t>(2 * slot)]));
        // Offset 0 means no glyph, except for the first code, whose glyph starts there.
        if (offset == 0 && code != firstOfFile)
            continue;
        if (!DecodeGlyph(code, data.data(), static_cast<int>(dataSize), offset))
            return false;
    }
    loaded = true;
    return true;
}

// A glyph's stroke words run from its offset to the first word of opcode 0; one that
// lies outside the stroke data, never ends there, or outgrows the tables is refused.
bool FontData::DecodeGlyph(int code, const std::uint8_t* data, int dataSize, int offset)
{
    if (offset < 0)
        return false;
    int count = 0;
    bool ended = false;
    for (int at = offset; !ended && at + 1 < dataSize && count < kMaxStrokes; at += 2) {
        ++count;
        ended = DecodeStrokeWord(platform::ReadLE16(data + at)).opcode == kEnd;
    }
    if (!ended)
        return false;
    glyphStrokes[code] = std::make_unique<Stroke[]>(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        glyphStrokes[code][i] = DecodeStrokeWord(platform::ReadLE16(data + offset + 2 * i));
    strokeCounts[code] = static_cast<std::uint8_t>(count);
    return true;
}

void FontData::SetKanjiHeader()
{
    std::memset(header, 0, sizeof header);
    header[0] = '+';
    platform::WriteLE16(header + 1, kKanjiCharacters);
    header[4] = kKanjiFirstCode;
    header[8] = static_cast<std::uint8_t>(kKanjiTop);
    header[10] = static_cast<std::uint8_t>(kKanjiBottom);
    std::memcpy(header + 11, "KANJ", 4);
    cellHeight = kKanjiCellHeight;
    firstCode = kKanjiFirstCode;
    lastIndex = kKanjiLastIndex;
}

bool FontData::LoadKanji(FileBuffer& file, const char* path)
{
    doubleByte = 1;
    SetKanjiHeader();
    glyphPositions = std::make_unique<std::int32_t[]>(kKanjiGlyphs);
    widths = std::make_unique<std::uint8_t[]>(kKanjiGlyphs);
    strokeCounts = std::make_unique<std::uint8_t[]>(kKanjiGlyphs);

    // A file cut short or of another version is a bad font, not a fault of the program.
    if (!file.Read(&version, 1) || version != kKanjiVersion)
        return false;
    std::vector<std::uint8_t> positions(4 * kKanjiGlyphs);
    if (!file.Read(keptBlock, sizeof keptBlock) || !file.Read(positions.data(), 4 * kKanjiGlyphs) ||
        !file.Read(widths.get(), kKanjiGlyphs) || !file.Read(strokeCounts.get(), kKanjiGlyphs))
        return false;
    for (int i = 0; i < kKanjiGlyphs; ++i)
        glyphPositions[i] = platform::ReadLE32Signed(&positions[static_cast<std::size_t>(4 * i)]);
    file.Close();

    auto glyphs = std::make_unique<FileBuffer>();
    if (!glyphs->Open(path, "rb", kGlyphPages, kGlyphPageSize))
        return false;
    glyphFile = std::move(glyphs);
    loaded = true;
    return true;
}

const FontData::Stroke* FontData::ReadKanjiStrokes(int index, Stroke* buffer, int capacity) const
{
    if (!doubleByte || !glyphFile || index < 0 || index >= kKanjiGlyphs)
        return nullptr;
    const int count = strokeCounts[index];
    if (!GEN_CHECK(buffer && count <= capacity))
        return nullptr;
    if (count == 0 || glyphPositions[index] <= 0)
        return nullptr;
    std::uint8_t bytes[kMaxStrokes * kStrokeEntrySize];
    // A glyph that lies past the end of the file is a damaged font: it has no strokes.
    if (!glyphFile->ReadAt(bytes, count * kStrokeEntrySize, glyphPositions[index]))
        return nullptr;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* entry = bytes + kStrokeEntrySize * i;
        buffer[i] = {entry[0], static_cast<std::int8_t>(entry[1]), static_cast<std::int8_t>(entry[2])};
    }
    return buffer;
}
