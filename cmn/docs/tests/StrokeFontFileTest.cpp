/*
 * Tests stroke fonts from the bytes of a file up to the list of faces a user can choose from.
 * FontData finds and decodes one font file, V3FntMgr keeps the loaded faces, and FontFndr builds
 * paths, checks the required fonts and lists the faces of two folders. StrokeFontFolder makes
 * those folders and installs the finder and manager for as long as it lives. Its UseFontFolder
 * call has to come before a load, because it tells the finder where the font folder is. Font files
 * are typed by hand, built by helpers, or damaged on purpose.
 */
#include "cmn/docs/FontData.h"
#include "cmn/docs/FontFndr.h"
#include "cmn/docs/V3FntMgr.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "platform/FileSystem.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testsupport::FontBytes;
using testsupport::StrokeFontFolder;

// A font of the codes 'A' and 'B', typed byte by byte.
FontBytes HandMadeFont()
{
    // The description "F" ends at 0x1A, and the next two bytes hold the header size, low byte
    // first: 0x0080 is 128. The header therefore has to start at byte 128, which the padding below
    // ensures.
    FontBytes file = {'F', 0x1A, 0x80, 0x00};
    file.resize(128, 0);
    // The code count 2 lies at byte 129, the first code 0x41 at 132, the top 10 at 136 and the
    // bottom -3 (0xFD) at 138. The offsets count from the start of the stroke data: B begins at 6,
    // after A's three words of two bytes.
    const FontBytes rest = {
        '+', 0x02, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x0A, 0x00, 0xFD, 'T', 'E', 'S', 'T', 0x00,  // header
        0x00, 0x00, 0x06, 0x00,                                                                    // offsets
        0x08, 0xFA,                                                                                // widths 8, -6
        0x81, 0x02, 0x83, 0xFF, 0x00, 0x00,                                                        // A
        0x80, 0x00, 0x00, 0x80, 0xFE, 0x85, 0x00, 0x00};                                           // B
    file.insert(file.end(), rest.begin(), rest.end());
    return file;
}

// A plain copy of a decoded stroke that the tests can write out and compare.
struct Stroke {
    int opcode;
    int x;
    int y;
};

std::vector<Stroke> StrokesOf(const FontData::Stroke* strokes, int count)
{
    // A null pointer gives an empty list, so a missing glyph shows up as a failed comparison and
    // not as a crash.
    std::vector<Stroke> out;
    for (int i = 0; strokes && i < count; ++i)
        out.push_back({strokes[i].opcode, strokes[i].x, strokes[i].y});
    return out;
}

// Comparing two vectors of strokes needs this operator.
bool operator==(const Stroke& a, const Stroke& b)
{
    return a.opcode == b.opcode && a.x == b.x && a.y == b.y;
}

TEST(StrokeFontFile, ASingleByteFontIsDecodedIntoGlyphStrokes)
{
    StrokeFontFolder folder;
    folder.UseFontFolder();
    folder.Write("HAND", HandMadeFont());
    FontData font;
    // The file is written as HAND and asked for as "hand", so the case of the name must not
    // matter.
    ASSERT_TRUE(font.Load("hand"));
    EXPECT_TRUE(font.loaded);
    EXPECT_STREQ(font.description, "F");
    // The height is top minus bottom, 10 - (-3) = 13. The last index is the first code plus the
    // count, 65 + 2 = 67, one past 'B'.
    EXPECT_EQ(font.cellHeight, 13);
    EXPECT_EQ(font.firstCode, 65);
    EXPECT_EQ(font.lastIndex, 67);
    EXPECT_EQ(font.doubleByte, 0);
    EXPECT_EQ(font.Top(), 10);
    EXPECT_EQ(font.Bottom(), -3);
    // Widths take one byte each; the cast reads 0xFA as -6.
    EXPECT_EQ(static_cast<std::int8_t>(font.Width('A')), 8);
    EXPECT_EQ(static_cast<std::int8_t>(font.Width('B')), -6);

    ASSERT_EQ(font.StrokeCount('A'), 3);
    // The second word of A is 0x83 0xFF. The low seven bits give x = 3 and y = 0x7F, which is -1
    // as a signed 7-bit number, and both top bits set give opcode 3.
    const std::vector<Stroke> a = {{2, 1, 2}, {3, 3, -1}, {0, 0, 0}};
    EXPECT_EQ(StrokesOf(font.Strokes('A'), 3), a);
    ASSERT_EQ(font.StrokeCount('B'), 4);
    // The word 0x00 0x80 has just the second top bit set, which gives opcode 1, so a word with
    // zero coordinates does not by itself end the glyph. In 0xFE 0x85, x is 0x7E, or -2, and y is
    // 5.
    const std::vector<Stroke> b = {{2, 0, 0}, {1, 0, 0}, {3, -2, 5}, {0, 0, 0}};
    EXPECT_EQ(StrokesOf(font.Strokes('B'), 4), b);
    EXPECT_EQ(font.Strokes('C'), nullptr);
    EXPECT_EQ(font.StrokeCount('C'), 0);
}

TEST(StrokeFontFile, OnlyTheFirstCodeHasAGlyphAtOffsetZero)
{
    using testsupport::DrawTo;
    using testsupport::GlyphEnd;
    using testsupport::MoveTo;
    using testsupport::Words;
    StrokeFontFolder folder;
    folder.UseFontFolder();
    // 'B' and 'C' both name offset 0: 'B', the first code, owns the glyph there.
    folder.Write("ZERO", testsupport::SingleByteFontFile(
                             'B', 3, 10, -3, {{'B', 5, Words({MoveTo(1, 1), DrawTo(2, 2), GlyphEnd()})}}));
    FontData font;
    ASSERT_TRUE(font.Load("ZERO"));
    // The end word counts as a stroke, which makes three with the move and the draw.
    EXPECT_EQ(font.StrokeCount('B'), 3);
    EXPECT_EQ(font.StrokeCount('C'), 0);
    EXPECT_EQ(font.Strokes('C'), nullptr);
    EXPECT_EQ(font.Width('C'), 0);
}

TEST(StrokeFontFile, TheFontFolderComesBeforeTheProgramFolder)
{
    using testsupport::GlyphEnd;
    using testsupport::MoveTo;
    using testsupport::Words;
    StrokeFontFolder folder;
    folder.UseFontFolder();
    // The widths 1, 2 and 3 mark the three files, so the width read later tells which one was
    // loaded.
    folder.Write("BOTH", testsupport::SingleByteFontFile('A', 1, 10, -3, {{'A', 1, Words({MoveTo(0, 0), GlyphEnd()})}}));
    folder.Write("BOTH", testsupport::SingleByteFontFile('A', 1, 10, -3, {{'A', 2, Words({MoveTo(0, 0), GlyphEnd()})}}),
                 true);
    folder.Write("ONLYPROG",
                 testsupport::SingleByteFontFile('A', 1, 10, -3, {{'A', 3, Words({MoveTo(0, 0), GlyphEnd()})}}), true);
    FontData both;
    ASSERT_TRUE(both.Load("BOTH"));
    EXPECT_EQ(both.Width('A'), 1);
    FontData programOnly;
    ASSERT_TRUE(programOnly.Load("ONLYPROG"));
    EXPECT_EQ(programOnly.Width('A'), 3);
    FontData missing;
    EXPECT_FALSE(missing.Load("NOWHERE"));
}

TEST(StrokeFontFile, MalformedFilesAreRefusedWithoutReadingPastThem)
{
    struct Case {
        const char* what;
        FontBytes bytes;
    };
    const FontBytes good = HandMadeFont();
    // Overwrites bytes in a copy of the good font without changing its length, so the new bytes
    // have to fit inside the file.
    auto changed = [&](std::size_t at, std::initializer_list<unsigned char> bytes) {
        FontBytes file = good;
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<long>(at));
        return file;
    };
    // Keeps the first bytes of the good font; the size must not exceed the font's own.
    auto cut = [&](std::size_t size) { return FontBytes(good.begin(), good.begin() + static_cast<long>(size)); };
    // With the end mark at byte 126, the size word takes bytes 127 and 128, and the second of
    // these is already outside the description.
    FontBytes lateMark(128, 'x');
    lateMark[126] = 0x1A;
    lateMark[127] = 0x80;
    lateMark.insert(lateMark.end(), good.begin() + 128, good.end());
    FontBytes longGlyph = testsupport::SingleByteFontFile(
        'A', 1, 10, -3, {{'A', 1, FontBytes(2 * 255, 0x80)}});  // 255 moves, then no room for the end

    // The positions follow the hand-made font's layout and have to change with it. At 129, 0xFFFF
    // is a count of -1, and 0xC0 is 192 codes, which from 65 on end beyond 256. At 132, first code
    // 255 leaves no room for a second one. At 146, B's offset becomes 64 with 14 bytes of stroke
    // data, or 0x8000, which is negative.
    const Case kCases[] = {
        {"no end mark in the description", changed(1, {'x'})},
        {"header size word beyond the first 128 bytes", lateMark},
        {"header size other than 128", changed(2, {0x7F})},
        {"negative character count", changed(129, {0xFF, 0xFF})},
        {"codes beyond 255", changed(132, {0xFF})},
        {"first code and count beyond 256", changed(129, {0xC0, 0x00})},
        {"glyph offset beyond the stroke data", changed(146, {0x40, 0x00})},
        {"negative glyph offset", changed(146, {0x00, 0x80})},
        {"glyph without its end word", cut(good.size() - 2)},
        {"glyph of more than 255 strokes", longGlyph},
        {"file cut inside the tables", cut(147)},
        {"file cut inside the header", cut(140)},
        {"file shorter than the description", cut(60)},
    };
    StrokeFontFolder folder;
    folder.UseFontFolder();
    for (const Case& c : kCases) {
        folder.Write("BAD", c.bytes);
        // A new object for each case, so that the loaded flag cannot come from an earlier one.
        FontData font;
        EXPECT_FALSE(font.Load("BAD")) << c.what;
        EXPECT_FALSE(font.loaded) << c.what;
    }
}

TEST(StrokeFontFile, TheDoubleByteFontReadsGlyphsOnDemand)
{
    StrokeFontFolder folder;
    folder.UseFontFolder();
    // Each entry is three bytes, opcode, x and y, so glyph 300 has three strokes. Here a
    // coordinate fills its whole byte: 0xFE is -2. Glyph 301 has a width but no strokes, and 9999
    // is the last index of the tables.
    folder.Write("KANJI", testsupport::KanjiFontFile({{300, 20, {2, 1, 2, 3, 0xFE, 0x05, 0, 0, 0}},
                                                     {301, 7, {}},
                                                     {9999, 9, {2, 0, 0, 0, 0, 0}}}));
    FontData font;
    ASSERT_TRUE(font.Load("kanji"));
    EXPECT_EQ(font.doubleByte, 1);
    EXPECT_EQ(font.version, 1);
    EXPECT_EQ(font.cellHeight, 32);
    EXPECT_EQ(font.firstCode, 1);
    EXPECT_EQ(font.lastIndex, 9999);
    EXPECT_EQ(font.Top(), 25);
    EXPECT_EQ(font.Bottom(), -7);
    EXPECT_EQ(font.Width(300), 20);
    // The count is known once the font is loaded; the strokes themselves are read later into a
    // buffer the caller provides.
    EXPECT_EQ(font.StrokeCount(300), 3);

    FontData::Stroke buffer[FontData::kMaxStrokes];
    const std::vector<Stroke> expected = {{2, 1, 2}, {3, -2, 5}, {0, 0, 0}};
    EXPECT_EQ(StrokesOf(font.ReadKanjiStrokes(300, buffer, FontData::kMaxStrokes), 3), expected);
    EXPECT_NE(font.ReadKanjiStrokes(9999, buffer, FontData::kMaxStrokes), nullptr);
    // No strokes, and an index outside the tables.
    EXPECT_EQ(font.ReadKanjiStrokes(301, buffer, FontData::kMaxStrokes), nullptr);
    EXPECT_EQ(font.ReadKanjiStrokes(10000, buffer, FontData::kMaxStrokes), nullptr);
    // Three strokes do not fit a limit of 2: the call raises one assert and returns null instead
    // of a cut glyph.
    EXPECT_ASSERTS(1, EXPECT_EQ(font.ReadKanjiStrokes(300, buffer, 2), nullptr));
}

TEST(StrokeFontFile, ADoubleByteGlyphOutsideTheFileIsNotRead)
{
    StrokeFontFolder folder;
    folder.UseFontFolder();
    FontBytes file = testsupport::KanjiFontFile({{300, 20, {2, 1, 2, 0, 0, 0}}});
    // The glyph's entries are cut off the end of the file.
    file.resize(file.size() - 4);
    folder.Write("KANJI", file);
    FontData font;
    // Loading succeeds because the tables are whole. Just two of the glyph's six bytes are left,
    // which shows when the glyph is read.
    ASSERT_TRUE(font.Load("KANJI"));
    FontData::Stroke buffer[FontData::kMaxStrokes];
    EXPECT_EQ(font.ReadKanjiStrokes(300, buffer, FontData::kMaxStrokes), nullptr);
}

// A broken file is the file's fault: refused without a failed check.
TEST(StrokeFontFile, ABrokenDoubleByteFileIsRefused)
{
    StrokeFontFolder folder;
    folder.UseFontFolder();
    // Without glyphs the file ends with its stroke counts, so removing the last byte cuts that
    // table. The positions start at byte 101 and take 40000 bytes, so a cut at 1000 falls among
    // them.
    const FontBytes good = testsupport::KanjiFontFile({});
    const FontBytes wrongVersion = testsupport::KanjiFontFile({}, 2);
    const FontBytes cutInPositions(good.begin(), good.begin() + 1000);
    const FontBytes cutInCounts(good.begin(), good.end() - 1);
    for (const FontBytes* bytes : {&wrongVersion, &cutInPositions, &cutInCounts}) {
        folder.Write("KANJI", *bytes);
        FontData font;
        EXPECT_FALSE(font.Load("KANJI"));
        EXPECT_FALSE(font.loaded);
    }
}

TEST(StrokeFontManager, FacesAreLoadedOnceAndMatchedWithoutCase)
{
    StrokeFontFolder folder;
    folder.UseFontFolder();
    V3FntMgr& manager = *folder.manager;
    ASSERT_TRUE(manager.Load("QUALITY"));
    // Faces are numbered from 0 in the order they were loaded.
    EXPECT_EQ(manager.Find("QUALITY"), 0);
    EXPECT_TRUE(manager.Load("quality"));
    EXPECT_EQ(manager.GetCount(), 1);
    // Both spellings give the same pointer, so one face has one set of font data.
    EXPECT_EQ(manager.GetFontData("Quality"), manager.GetFontData("QUALITY"));
    EXPECT_EQ(manager.GetFontData("OTHER"), nullptr);
    // A failed load takes no place in the table.
    EXPECT_FALSE(manager.Load("MISSING"));
    EXPECT_EQ(manager.GetCount(), 1);
    // An empty name is treated as a wrong call and asserts, while a face without a file just
    // fails.
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.Load("")));
}

TEST(StrokeFontManager, ALongFaceIsEnteredAndFoundByItsFirstEightCharacters)
{
    StrokeFontFolder folder;
    folder.UseFontFolder();
    // The file carries the full name of twelve characters, while the manager's entry answers to
    // "LONGFACE".
    folder.Write("LONGFACENAME", HandMadeFont());
    V3FntMgr& manager = *folder.manager;
    ASSERT_TRUE(manager.Load("LONGFACENAME"));
    EXPECT_EQ(manager.Find("LONGFACE"), 0);
    EXPECT_EQ(manager.Find("longfacename"), 0);
    ASSERT_NE(manager.GetFontData("LONGFACENAME"), nullptr);
    // Asking again does not load it a second time.
    EXPECT_TRUE(manager.Load("LONGFACENAME"));
    EXPECT_EQ(manager.GetCount(), 1);
}

TEST(StrokeFontManager, ATwentyFirstFaceIsRefused)
{
    StrokeFontFolder folder;
    folder.UseFontFolder();
    V3FntMgr& manager = *folder.manager;
    // Writes one file more than the manager can hold, so that the last face is refused for lack of
    // room and not for lack of a file.
    for (int i = 0; i <= V3FntMgr::kMaxFonts; ++i)
        folder.Write("F" + std::to_string(i), HandMadeFont());
    for (int i = 0; i < V3FntMgr::kMaxFonts; ++i)
        ASSERT_TRUE(manager.Load(("F" + std::to_string(i)).c_str())) << i;
    // The name is written out and has to match kMaxFonts: F0 to F19 fill the twenty places.
    EXPECT_FALSE(manager.Load("F20"));
    EXPECT_EQ(manager.GetCount(), V3FntMgr::kMaxFonts);
    // A full table still accepts a face it already holds.
    EXPECT_TRUE(manager.Load("F3"));
}

TEST(FontFinder, FontPathsJoinDirectoryFaceAndExtension)
{
    FontFndr finder(nullptr);
    char path[64];
    // No directory has been set yet, so there is no path to build and the length is 0.
    EXPECT_EQ(finder.GetFontPath(path, sizeof path, "QUALITY", false), 0);
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    finder.SetProgramDirectory("/prog/");
    // The check fails because the fonts are not there, but it still sets the font directory, which
    // the paths below depend on. The answer queued above is for the error box it shows.
    EXPECT_FALSE(finder.CheckRequiredFonts("C:\\fonts"));

    // Directory 8, separator 1, face 7 and extension 4 make 20 characters, not counting the
    // terminator.
    EXPECT_EQ(finder.GetFontPath(path, sizeof path, "QUALITY", false), 20);
    EXPECT_STREQ(path, "C:\\fonts\\QUALITY.chr");
    finder.GetFontPath(path, sizeof path, "BASIC", true);
    // The directory already ends in a separator, so no second one is added.
    EXPECT_STREQ(path, "/prog/BASIC.chr");
    char small[8];
    // A buffer of 8 holds 7 characters and the terminator; the result is the length written, not
    // the length needed.
    EXPECT_EQ(finder.GetFontPath(small, sizeof small, "QUALITY", false), 7);
    EXPECT_STREQ(small, "C:\\font");
    EXPECT_ASSERTS(1, EXPECT_EQ(finder.GetFontPath(path, sizeof path, nullptr, false), 0));
}

TEST(FontFinder, RequiredFontsAreLookedForInBothFolders)
{
    StrokeFontFolder folder;
    const FontBytes font = HandMadeFont();
    // The folders are filled by hand here because UseFontFolder would supply all the required
    // fonts.
    folder.Write("BASIC", font, true);
    {
        // QUALITY nowhere: an error naming the program folder's path, and no start.
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        EXPECT_FALSE(folder.finder.CheckRequiredFonts(folder.fonts.c_str()));
        // LCOM is missing as well, yet there is a single box, the one about QUALITY.
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].request.icon, platform::MessageBoxIcon::Error);
        EXPECT_NE(boxes.Boxes()[0].request.text.find(platform::ShownPath(folder.program + "\\QUALITY.chr")), std::string::npos)
            << "named by its path on this system: " << boxes.Boxes()[0].request.text;
    }
    folder.Write("QUALITY", font);
    {
        // BASIC lies in the program folder; LCOM is missing and only warned about.
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        EXPECT_TRUE(folder.finder.CheckRequiredFonts(folder.fonts.c_str()));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].request.icon, platform::MessageBoxIcon::Warning);
        EXPECT_NE(boxes.Boxes()[0].request.text.find("LCOM.chr"), std::string::npos);
    }
}

// Walks the whole list and checks each entry on the way, so every test that lists faces checks
// these fields too.
std::vector<std::string> ListedFaces(FontFndr& finder)
{
    std::vector<std::string> faces;
    FontEntry entry{};
    for (bool more = finder.GetFirst(&entry); more; more = finder.GetNext(&entry)) {
        EXPECT_EQ(entry.available, 1);
        // A face is added after its check, so an empty list means the first entry, the vector
        // font, which has technology 1; the faces from files have 3.
        EXPECT_EQ(entry.technology, faces.empty() ? 1 : 3);
        faces.push_back(entry.face);
    }
    return faces;
}

TEST(FontFinder, TheListHasTheVectorFontThenTheFacesOfBothFolders)
{
    StrokeFontFolder folder;
    folder.UseFontFolder();
    // A face name is listed with at most 31 characters, so the 40 letters come back as 31.
    folder.Write(std::string(40, 'W'), HandMadeFont());
    // Its extension is not .chr, so it must not appear among the faces.
    testsupport::WriteFileBytes(folder.fonts + "/notes.txt", "x");
    std::vector<std::string> faces = ListedFaces(folder.finder);
    ASSERT_EQ(faces.size(), 5u);
    EXPECT_EQ(faces[0], "Modern");
    // The order of files within a folder is not fixed, so each folder's two faces are sorted
    // before they are compared. The order of the folders is checked by position: 1 and 2 for the
    // font folder, 3 and 4 for the program folder.
    std::vector<std::string> fromFonts(faces.begin() + 1, faces.begin() + 3);
    std::sort(fromFonts.begin(), fromFonts.end());
    EXPECT_EQ(fromFonts, (std::vector<std::string>{"QUALITY", std::string(31, 'W')}));
    std::vector<std::string> fromProgram(faces.begin() + 3, faces.end());
    std::sort(fromProgram.begin(), fromProgram.end());
    EXPECT_EQ(fromProgram, (std::vector<std::string>{"BASIC", "LCOM"}));

    // The list is made once: a face added later is not listed.
    folder.Write("LATER", HandMadeFont());
    EXPECT_EQ(ListedFaces(folder.finder).size(), 5u);
}

TEST(FontFinder, AProgramFolderThatIsTheFontFolderIsListedOnce)
{
    StrokeFontFolder folder;
    folder.Write("QUALITY", HandMadeFont());
    folder.Write("BASIC", HandMadeFont());
    folder.Write("LCOM", HandMadeFont());
    // The same folder, written with a trailing separator.
    const std::string sameFolder = folder.fonts + "/";
    folder.finder.SetProgramDirectory(sameFolder.c_str());
    ASSERT_TRUE(folder.finder.CheckRequiredFonts(folder.fonts.c_str()));
    // The vector font and three faces make 4; listing the folder twice would give 7.
    EXPECT_EQ(ListedFaces(folder.finder).size(), 4u);
}

}  // namespace
