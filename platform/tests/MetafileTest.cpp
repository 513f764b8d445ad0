/*
 * Builds small enhanced and Windows metafiles word by word, parses them, and plays them into a
 * RecordingDc whose text log is searched for the expected drawing calls. Windows pictures are
 * converted to enhanced ones first, so one player serves both formats. Other tests read back what
 * the recorders drew, spoil a few bytes to see a picture refused, or follow handles from keeping
 * to deletion. Fixed byte offsets tie the tests to the golden builders, so the two must change
 * together.
 */
#include "platform/EnhMetafile.h"
#include "platform/RecordingDc.h"
#include "platform/WinMetafile.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Golden pictures are typed as little-endian 32-bit words (and 16-bit words for the
// Windows format), field by field as the published layouts give them.
Bytes Words32(std::initializer_list<std::uint32_t> words)
{
    // Shifting the value out a byte at a time gives the same bytes on a host of either byte order:
    // 0x464D4520 goes out as 20 45 4D 46.
    Bytes out;
    for (std::uint32_t w : words) {
        out.push_back(static_cast<std::uint8_t>(w));
        out.push_back(static_cast<std::uint8_t>(w >> 8));
        out.push_back(static_cast<std::uint8_t>(w >> 16));
        out.push_back(static_cast<std::uint8_t>(w >> 24));
    }
    return out;
}

Bytes Words16(std::initializer_list<std::uint16_t> words)
{
    Bytes out;
    for (std::uint16_t w : words) {
        out.push_back(static_cast<std::uint8_t>(w));
        out.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// An 88-byte header: frame 25 x 12.5 mm on a reference of 4 pixels per millimetre, so the
// frame is 100 x 50 reference pixels; 264 bytes and 6 records in all.
Bytes GoldenHeader(std::uint32_t totalBytes, std::uint32_t records)
{
    // 1000 reference pixels over 250 mm give the 4 pixels per millimetre; the frame counts
    // hundredths of a millimetre, so 2500 is 25 mm. Nothing here computes the totals: a caller
    // that adds a record has to raise both.
    return Words32({1, 88, 0, 0, 99, 49, 0, 0, 2500, 1250, 0x464D4520, 0x10000, totalBytes, records,
                    2,  // two handles, reserved 0
                    0, 0, 0, 1000, 1000, 250, 250});
}

// A red pen 5 units wide, selected; a 16-bit polyline (0,0)-(100,50); the text "Hi" at
// (50,25) in UTF-16; the end.
Bytes GoldenEmf()
{
    // The records start at offsets 0, 88, 116, 128, 164 and 244 and end at 264; the tests below
    // change bytes by these offsets. The text record has 19 words before its string, hence the
    // string offset 76, and two UTF-16 units bring it to the declared 80 bytes.
    return Join({GoldenHeader(264, 6),
                 Words32({38, 28, 1, 0, 5, 0, 0x0000FF}),
                 Words32({37, 12, 1}),
                 Words32({87, 36, 0, 0, 100, 50, 2}), Words16({0, 0, 100, 50}),
                 Words32({84, 80, 0, 0, 0, 0, 1, 0, 0, 50, 25, 2, 76, 0, 0, 0, 0, 0, 0}),
                 Words16({'H', 'i'}),
                 Words32({14, 20, 0, 16, 20})});
}

std::vector<std::uint32_t> Types(const platform::EnhMetafile& picture)
{
    std::vector<std::uint32_t> types;
    for (const platform::EmfRecord& r : picture.Records())
        types.push_back(r.type);
    return types;
}

TEST(EnhMetafileTest, ReadsTheHeaderAndIndexesEveryRecord)
{
    const Bytes bytes = GoldenEmf();
    ASSERT_EQ(bytes.size(), 264u);
    const auto picture = platform::EnhMetafile::FromBytes(bytes.data(), bytes.size());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Header().frame, (platform::DcRect{0, 0, 2500, 1250}));
    EXPECT_EQ(picture->Header().handles, 2);
    // The header (1) and the end of file (14) count as records too, which makes 6 with the four
    // between them.
    EXPECT_EQ(Types(*picture), (std::vector<std::uint32_t>{1, 38, 37, 87, 84, 14}));
    EXPECT_TRUE(std::all_of(picture->Records().begin(), picture->Records().end(),
                            [](const platform::EmfRecord& r) { return r.wellFormed; }));
    EXPECT_EQ(picture->Description(), "");
}

TEST(EnhMetafileTest, RefusesBytesThatAreNotAWholePicture)
{
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    };
    // 264 is 0x0108, so bytes 48 and 49 set to 0x09 and 0x01 claim 265. Offset 88 + 4 is the size
    // field of the pen record, normally 28. Four description characters at offset 84 would take 8
    // bytes and end at 92, past the 88-byte header. The truncated case also lowers the byte count
    // to 100, so that count agrees with the data and the fault lies in the pen record, which wants
    // 28 bytes where 12 remain.
    const Case cases[] = {
        {"shorter than the header", [](Bytes& b) { b.resize(87); }},
        {"no signature", [](Bytes& b) { b[40] = 'X'; }},
        {"byte count past the data", [](Bytes& b) { b[48] = 0x09; b[49] = 0x01; }},
        {"record size not a multiple of 4", [](Bytes& b) { b[88 + 4] = 27; }},
        {"record size past the end", [](Bytes& b) { b[88 + 4] = 0; b[88 + 5] = 0x10; }},
        {"record size below 8", [](Bytes& b) { b[88 + 4] = 4; }},
        {"no end-of-file record", [](Bytes& b) { b[244] = 70; }},
        {"description outside the header", [](Bytes& b) { b[60] = 4; b[64] = 84; }},
        {"truncated after the header", [](Bytes& b) { b.resize(100); b[48] = 100; b[49] = 0; }},
    };
    for (const Case& c : cases) {
        Bytes bytes = GoldenEmf();
        c.spoil(bytes);
        std::string why;
        EXPECT_FALSE(platform::EnhMetafile::FromBytes(bytes.data(), bytes.size(), &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(EnhMetafileTest, RecordsWhoseCountsReachPastThemAreKeptButNeverPlayed)
{
    Bytes bytes = GoldenEmf();
    // The polyline starts at 88 + 28 + 12 = 128 with its count 24 bytes in; 200 points of 4 bytes
    // would need 800 bytes in a 36-byte record. The size field is untouched, so the next record
    // can still be found and the picture loads.
    bytes[88 + 40 + 24] = 200;  // the polyline claims 200 points in room for 2
    const auto picture = platform::EnhMetafile::FromBytes(bytes.data(), bytes.size());
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->Records()[3].wellFormed);
    platform::RecordingDc dc;
    platform::EmfPlayer(dc, *picture, {0, 0, 100, 50}).PlayAll();
    for (const std::string& line : dc.Log())
        EXPECT_EQ(line.rfind("Polyline", 0), std::string::npos) << line;
}

TEST(EnhMetafileTest, PlaysStretchedOntoTheTargetAndPutsTheContextBack)
{
    const Bytes bytes = GoldenEmf();
    const auto picture = platform::EnhMetafile::FromBytes(bytes.data(), bytes.size());
    ASSERT_TRUE(picture);
    platform::RecordingDc dc;
    const platform::DcPen before = dc.GetPen();
    platform::EmfPlayer(dc, *picture, {10, 20, 210, 120}).PlayAll();
    const std::vector<std::string>& log = dc.Log();
    // Twice the frame: the pen 5 wide becomes 10 pixels, (100,50) lands on (210,120).
    EXPECT_NE(std::find(log.begin(), log.end(), "SelectPen 0 10 0x0000ff"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Polyline 10 20 210 120"), log.end());
    // Text goes through the same mapping: 10 + 2 * 50 = 110 and 20 + 2 * 25 = 70.
    EXPECT_NE(std::find(log.begin(), log.end(), "TextOut 110 70 Hi"), log.end());
    EXPECT_EQ(dc.GetPen(), before);
}

TEST(EnhMetafileTest, DescriptionKeepsItsStringsAndNuls)
{
    // The NULs are added as single characters because a std::string made from a plain literal
    // stops at the first NUL, which would cut the text short.
    const std::string text = std::string("Tirvo Technologies, Inc.") + '\0' + "2540000 5080000" + '\0' + '\0';
    platform::EmfBuilder builder;
    const Bytes bytes = builder.Finish(text, {0, 0, 10, 10}, 96, 1);
    const auto picture = platform::EnhMetafile::FromBytes(bytes.data(), bytes.size());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Description(), text);
    EXPECT_EQ(picture->Header().descriptionChars, text.size());
}

TEST(EnhMetafileTest, ARecordingPlaysBackWhereItWasDrawn)
{
    platform::EmfRecordingDc recorder("", 96);
    // With the origin at (1,1) and a target the size of the window, playback only shifts:
    // (201,101) comes out as (200,100) and the pen stays 3 wide. An origin of 0 would let a
    // forgotten shift go unnoticed.
    recorder.SetWindowOrg(1, 1);
    recorder.SetWindowExt(200, 100);
    recorder.SelectPen({platform::kPenSolid, 3, 0x00FF00});
    recorder.MoveTo(1, 1);
    recorder.LineTo(201, 101);
    recorder.Rectangle(11, 11, 51, 31);
    // The window extent becomes the frame, in hundredths of a millimetre: 200 * 2540 / 96 =
    // 5291.67 rounds to 5292, and 100 * 2540 / 96 = 2645.83 to 2646.
    const auto picture = recorder.Close();
    ASSERT_TRUE(picture);
    // The frame is the window: 200 x 100 pixels at 96 per inch.
    EXPECT_EQ(picture->Header().frame, (platform::DcRect{0, 0, 5292, 2646}));
    platform::RecordingDc dc;
    platform::EmfPlayer(dc, *picture, {0, 0, 200, 100}).PlayAll();
    const std::vector<std::string>& log = dc.Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "LineTo 200 100"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Rectangle 10 10 50 30"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "SelectPen 0 3 0x00ff00"), log.end());
}

// A placeable picture with a box of 0,0-1000,500 at 1000 units per inch: a blue pen and
// a line from (0,0) to (1000,500).
Bytes GoldenPlaceableWmf()
{
    // Checksum: 0xCDD7 ^ 0x9AC6 ^ 0 ^ 0 ^ 0 ^ 1000 ^ 500 ^ 1000 ^ 0 ^ 0.
    const std::uint16_t checksum = 0xCDD7 ^ 0x9AC6 ^ 1000 ^ 500 ^ 1000;
    // Sizes in this format count 16-bit words: 9 for the header plus 8, 4, 5, 5 and 3 for the
    // records make the 34 declared, or 68 bytes after the 22-byte placeable header. Coordinates
    // are stored last parameter first, so 500, 1000 is y, then x.
    return Join({Words16({0xCDD7, 0x9AC6, 0, 0, 0, 1000, 500, 1000, 0, 0, checksum}),
                 // Header: memory, 9 words, version 3, 34 words in all, 1 object, largest 8.
                 Words16({1, 9, 0x0300, 34, 0, 1, 8, 0, 0}),
                 // CreatePenIndirect: 8 words, style 0, width (2,0), colour 0xFF0000.
                 Words16({8, 0, 0x02FA, 0, 2, 0, 0x0000, 0x00FF}),
                 Words16({4, 0, 0x012D, 0}),
                 Words16({5, 0, 0x0214, 0, 0}),
                 Words16({5, 0, 0x0213, 500, 1000}),
                 Words16({3, 0, 0x0000})});
}

TEST(WinMetafileTest, PlaceablePictureLoadsAtItsBoxAndPlays)
{
    const Bytes bytes = GoldenPlaceableWmf();
    ASSERT_EQ(bytes.size(), 22u + 68u);
    const auto windows = platform::WinMetafile::FromBytes(bytes.data(), bytes.size());
    ASSERT_TRUE(windows);
    EXPECT_TRUE(windows->IsPlaceable());
    EXPECT_EQ(windows->Placeable().right, 1000);
    EXPECT_EQ(windows->Bytes().size(), 68u);
    const auto picture = platform::ConvertToEnhMetafile(*windows);
    ASSERT_TRUE(picture);
    // One inch by half an inch.
    EXPECT_EQ(picture->Header().frame, (platform::DcRect{0, 0, 2540, 1270}));
    platform::RecordingDc dc;
    platform::EmfPlayer(dc, *picture, {0, 0, 200, 100}).PlayAll();
    const std::vector<std::string>& log = dc.Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "MoveTo 0 0"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "LineTo 200 100"), log.end());
    // The pen is 2 units wide and the scale is 200 / 1000, which gives 0.4 of a pixel; the log
    // must still show a width of 1.
    EXPECT_NE(std::find(log.begin(), log.end(), "SelectPen 0 1 0xff0000"), log.end());
}

TEST(WinMetafileTest, RefusesBytesThatAreNotAWholePicture)
{
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    };
    // Offsets count from the end of the 22-byte placeable header: 2 is the header size, 6 the low
    // byte of the total size, 18 the size of the first record. The end record fills the last 6
    // bytes, with its function number at 62 + 4 = 66. A length of 30 is past the placeable header
    // but short of the 40 bytes both headers need.
    const Case cases[] = {
        {"placeable but shorter than both headers", [](Bytes& b) { b.resize(30); }},
        {"header size other than 9 words", [](Bytes& b) { b[22 + 2] = 8; }},
        {"size in words past the data", [](Bytes& b) { b[22 + 6] = 35; }},
        {"record shorter than 3 words", [](Bytes& b) { b[22 + 18] = 2; }},
        {"record past the end", [](Bytes& b) { b[22 + 18] = 40; }},
        {"no end record", [](Bytes& b) { b[22 + 66] = 0x1E; }},
    };
    for (const Case& c : cases) {
        Bytes bytes = GoldenPlaceableWmf();
        c.spoil(bytes);
        EXPECT_FALSE(platform::WinMetafile::FromBytes(bytes.data(), bytes.size())) << c.what;
    }
}

TEST(WinMetafileTest, PlaceableHeaderBytes)
{
    // Words are stored low byte first: the right edge 301 is 0x012D, written 2D 01, and the
    // checksum 0x55C8 is written C8 55.
    const Bytes expected = {0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x2D,
                            0x01, 0x1F, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x55};
    // 0xCDD7 ^ 0x9AC6 ^ 0 ^ 1 ^ 2 ^ 0x012D ^ 0x001F ^ 0x03E8 ^ 0 ^ 0 = 0x55C8.
    EXPECT_EQ(platform::EncodePlaceableHeader({1, 2, 301, 31, 1000}), expected);
}

TEST(WinMetafileTest, ARecordingReadsBackRecordForRecord)
{
    platform::WmfRecordingDc recorder;
    recorder.SetWindowOrg(0, 0);
    recorder.SetWindowExt(100, 50);
    recorder.SelectPen({platform::kPenSolid, 1, 0x0000FF});
    recorder.SelectPen({platform::kPenDash, 1, 0x00FF00});
    recorder.MoveTo(0, 0);
    recorder.LineTo(100, 50);
    // Three characters fill an odd number of bytes while records are counted in whole words, so
    // the string needs a padding byte, which must not come back as text.
    recorder.TextOut(5, 6, "odd");
    const auto windows = recorder.Close();
    ASSERT_TRUE(windows);
    const auto picture = platform::ConvertToEnhMetafile(*windows);
    ASSERT_TRUE(picture);
    platform::RecordingDc dc;
    platform::EmfPlayer(dc, *picture, {0, 0, 100, 50}).PlayAll();
    const std::vector<std::string>& log = dc.Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "LineTo 100 50"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "TextOut 5 6 odd"), log.end());
    // The second pen replaced the first in the object table.
    EXPECT_NE(std::find(log.begin(), log.end(), "SelectPen 1 1 0x00ff00"), log.end());
}

// Keeps the lines a recorder's text box hands to TextOut.
template <typename Recorder>
class TextOutLog : public Recorder {
public:
    using Recorder::Recorder;
    // Takes the place of the recorder's own TextOut and passes nothing on to the metafile;
    // DrawTextEx has to come through this virtual call for a line to be seen.
    void TextOut(int x, int y, std::string_view text) override
    {
        lines.push_back(std::to_string(x) + " " + std::to_string(y) + " " + std::string(text));
    }
    std::vector<std::string> lines;
};

template <typename Recorder>
void ExpectTextBoxLayout(TextOutLog<Recorder>& recorder, const char* format)
{
    platform::TextMetrics metrics;
    ASSERT_TRUE(recorder.GetTextMetrics(&metrics)) << format;
    const int h = metrics.height;
    const platform::DcRect box{10, 20, 200, 100};
    auto at = [](int y, const char* text) { return "10 " + std::to_string(y) + " " + text; };
    struct Case {
        const char* text;
        unsigned flags;
        std::vector<std::string> expected;
    };
    // CR LF, a lone CR and a lone LF each count as one break. With a text height of 16, say, the
    // four lines would start at 20, 36, 52 and 68, and a single bottom line at 100 - 16 = 84.
    const Case cases[] = {
        {"a\r\nb\rc\nd", 0, {at(20, "a"), at(20 + h, "b"), at(20 + 2 * h, "c"), at(20 + 3 * h, "d")}},
        // Several lines start at the top even when the bottom is asked for.
        {"a\nb", platform::kDtBottom, {at(20, "a"), at(20 + h, "b")}},
        {"one", platform::kDtBottom, {at(100 - h, "one")}},
        // A single-line box keeps its breaks in its one line, on the bottom.
        {"a\r\nb", platform::kDtSingleLine | platform::kDtBottom, {at(100 - h, "a\r\nb")}},
    };
    for (const Case& c : cases) {
        recorder.lines.clear();
        recorder.DrawTextEx(c.text, box, c.flags);
        EXPECT_EQ(recorder.lines, c.expected) << format << ": " << c.text;
    }
}

TEST(MetafileRecordingTest, BothFormatsLayATextBoxOutLineByLine)
{
    // The recorders measure text with the screen's fonts.
    testsupport::EnsureQtApplication();
    TextOutLog<platform::EmfRecordingDc> enhanced("", 96);
    ExpectTextBoxLayout(enhanced, "enhanced");
    TextOutLog<platform::WmfRecordingDc> windows(96);
    ExpectTextBoxLayout(windows, "windows");
}

TEST(WinMetafileTest, HandlesStandForPicturesUntilDeleted)
{
    const Bytes bytes = GoldenPlaceableWmf();
    const auto first = platform::WinMetafile::FromBytes(bytes.data(), bytes.size());
    const auto second = platform::WinMetafile::FromBytes(bytes.data(), bytes.size());
    const std::uint32_t a = platform::KeepWinMetafile(first);
    const std::uint32_t b = platform::KeepWinMetafile(second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(platform::WinMetafileOf(b), second);
    platform::DeleteWinMetafile(a);
    EXPECT_FALSE(platform::WinMetafileOf(a));
    EXPECT_EQ(platform::WinMetafileOf(b), second);
    // A freed handle is handed out again.
    EXPECT_EQ(platform::KeepWinMetafile(first), a);
    // Zero is the answer for no picture, which is why live handles are checked against it above.
    EXPECT_EQ(platform::KeepWinMetafile(nullptr), 0u);
    platform::DeleteWinMetafile(a);
    platform::DeleteWinMetafile(b);
}

TEST(EnhMetafileTest, HandlesStandForPicturesUntilDeleted)
{
    const Bytes bytes = GoldenEmf();
    const auto picture = platform::EnhMetafile::FromBytes(bytes.data(), bytes.size());
    const std::uint32_t handle = platform::KeepEnhMetafile(picture);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(platform::EnhMetafileOf(handle), picture);
    platform::DeleteEnhMetafile(handle);
    EXPECT_FALSE(platform::EnhMetafileOf(handle));
    // Zero looks up as no picture, just like a deleted handle.
    EXPECT_FALSE(platform::EnhMetafileOf(0));
}

}  // namespace
